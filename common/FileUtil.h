// File helpers every program uses: safe replacement of files we write,
// joining and resolving paths, opening only regular files.
#pragma once

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace tvx {

// Writes a file so that a failure never leaves a truncated file or destroys
// the previous one: `write` fills a temporary file in the target's folder
// (binary mode, returns 1 on success); only after it succeeded and the data
// reached the disk is the temporary file renamed over the target. On any
// failure the target is untouched and 0 returns.
// - A symlink is followed: the file it names is replaced, the link stays.
// - A target that exists but is no regular file (device, FIFO, socket,
//   folder), or that the caller may not write, fails before anything is
//   created.
// - The replacement keeps the old file's mode and, where the caller may
//   set them, its owner and group.
// - The temporary file has no name until just before the rename (a short
//   fixed-length one where the file system cannot make unnamed files), so
//   any legal target name works and a killed process leaves nothing behind
//   but, at worst, a temporary name the next save in the folder removes.
// - A file with several hard links, and an existing writable file in a
//   folder that cannot take a temporary file, are written in place from
//   content first built in memory, with the space for it reserved before
//   the first old byte changes and the old bytes written back should the
//   overwrite still fail.
int SaveFileAtomically(const std::string& path, const std::function<int(std::FILE*)>& write);

// "<path>: <reason>" of the last SaveFileAtomically call on this thread
// that failed for a reason of the system's (empty after a success, or when
// only the writer reported failure).
std::string LastSaveFailure();
// Forgets it: for a writer that can fail before it reaches the save, so
// that an earlier save's reason is not shown for its failure.
void ClearSaveFailure();
// `text` and, on a line of its own, LastSaveFailure() when there is one
// (bytes that are no printable text escaped): how every save failure is
// shown.
std::string SaveFailureMessage(const std::string& text);

// Joins a folder and a name with the platform separator.
std::string JoinPath(const std::string& folder, const std::string& name);

// Turns a stored path whose parts are separated by backslashes (as the
// files and settings spell them) into a platform path below `base`, finding
// each part without regard to case when the exact spelling does not exist.
std::string ResolvePath(const std::string& base, const std::string& storedPath);

// The part of a path after its last separator (backslash or slash).
std::string BaseName(const std::string& path);

// The file name's extension in lower case, without its dot ("" when none):
// what decides a file type the user asked for by name.
std::string LowerExtension(const std::string& path);

bool IsRegularFile(const std::string& path);

// Whether two names reach one file: the same device and inode when both
// exist (through symlinks, hard links or any spelling), else the same
// path once made absolute and resolved as far as it exists.
bool SameFile(const std::string& a, const std::string& b);

// fopen that refuses anything but a regular file (on Linux fopen of a
// folder succeeds, which readers would take for an empty or broken file).
std::FILE* OpenRegularFile(const std::string& path, const char* mode);

// fopen of a UTF-8 path (on Windows through the wide API, so that names
// outside the ANSI code page open too).
std::FILE* OpenFile(const std::string& path, const char* mode);

// A UTF-8 path for std::filesystem (on POSIX the bytes as they are).
std::filesystem::path FileSystemPath(const std::string& path);

// Makes `stream` write bytes as they are: on Windows text mode would turn
// every LF of a file written to standard output into CR LF.
void UseBinaryMode(std::FILE* stream);

// The folder of the running program, or "" when it cannot be found.
std::string ProgramFolder();

// An environment variable's value in UTF-8, "" when it is unset. Windows
// keeps the environment in UTF-16; getenv would hand back its ANSI code page
// form, in which a path with characters outside that page names no file.
std::string EnvironmentValue(const char* name);

// The program's arguments in UTF-8 (on Windows taken from the wide command
// line, not from the ANSI code page's argv).
std::vector<std::string> Utf8Arguments(int argc, char** argv);

}  // namespace tvx
