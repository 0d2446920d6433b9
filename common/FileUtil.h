// File helpers every program uses: safe replacement of files we write,
// joining and resolving paths, opening only regular files.
#pragma once

#include <cstdio>
#include <functional>
#include <string>

namespace tvx {

// Writes a file so that a failure never leaves a truncated file or destroys
// the previous one: `write` fills a temporary file in the target's folder
// (binary mode, returns 1 on success); only after it succeeded and the data
// was flushed and closed is the temporary file renamed over `path`. On any
// failure the temporary file is removed, `path` is untouched and 0 returns.
int SaveFileAtomically(const std::string& path, const std::function<int(std::FILE*)>& write);

// Test hook: when set, the next SaveFileAtomically calls fail as if their
// final flush had failed (the disk was full), after `write` ran.
void SetSaveFaultForTesting(bool fail);

// Joins a folder and a name with the platform separator.
std::string JoinPath(const std::string& folder, const std::string& name);

// Turns a stored path whose parts are separated by backslashes (as the
// files and settings spell them) into a platform path below `base`, finding
// each part without regard to case when the exact spelling does not exist.
std::string ResolvePath(const std::string& base, const std::string& storedPath);

// The part of a path after its last separator (backslash or slash).
std::string BaseName(const std::string& path);

bool IsRegularFile(const std::string& path);

// fopen that refuses anything but a regular file (on Linux fopen of a
// folder succeeds, which readers would take for an empty or broken file).
std::FILE* OpenRegularFile(const std::string& path, const char* mode);

}  // namespace tvx
