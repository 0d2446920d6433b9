// Between the portable file helpers and the platform's own file
// (FileSave.cpp on POSIX, FileSaveWin.cpp on Windows).
#pragma once

#include <string>

namespace tvx {

#ifdef _WIN32
constexpr char kPathSeparator = '\\';
#else
constexpr char kPathSeparator = '/';
#endif

// Records "<path>: <reason>" for LastSaveFailure; returns 0 (a failed save).
int SaveFailed(const std::string& path, const std::string& reason);

// The entry of `folder` that equals `part` without regard to case, or
// `part` itself when the exact name exists or nothing matches.
std::string MatchNoCase(const std::string& folder, const std::string& part);

}  // namespace tvx
