// What tests need of the system, in the same form on POSIX and Windows:
// environment variables, the reasons a failed save gives, and commands
// run through the system's shell.
#pragma once

#ifdef _WIN32
#include "common/WinText.h"
#else
#include <sys/wait.h>

#include <cerrno>
#include <cstring>
#endif

#include <cstdlib>
#include <string>

namespace tvx::test {

inline void SetEnv(const char* name, const std::string& value)
{
#ifdef _WIN32
    _putenv_s(name, value.c_str());
#else
    setenv(name, value.c_str(), 1);
#endif
}

inline void UnsetEnv(const char* name)
{
#ifdef _WIN32
    // An empty value removes the variable on Windows.
    _putenv_s(name, "");
#else
    unsetenv(name);
#endif
}

// The reason shown for a file in a folder that does not exist, and for a
// full disk: the C library's texts on POSIX, the system's on Windows,
// where the save works through the Windows API.
inline std::string MissingFolderReason()
{
#ifdef _WIN32
    return SystemErrorText(3);  // ERROR_PATH_NOT_FOUND, without all of windows.h
#else
    return std::strerror(ENOENT);
#endif
}

inline std::string DiskFullReason()
{
#ifdef _WIN32
    return SystemErrorText(112);  // ERROR_DISK_FULL
#else
    return std::strerror(ENOSPC);
#endif
}

// Whether the tools of other projects the tests compare against
// (ArgyllCMS, Poppler) can be run: they are installed here as Linux
// programs, which a Windows program cannot start.
#ifdef _WIN32
inline constexpr bool kLinuxToolsRun = false;
#else
inline constexpr bool kLinuxToolsRun = true;
#endif

// Runs `command`, written for the POSIX shell with single-quoted words,
// redirections and /dev/null; returns its exit status, -1 when it did not
// end by itself. On Windows cmd.exe runs it, the quotes made double and the
// null device NUL (backslashes before a quote doubled, or a folder's
// closing backslash would escape it); the outer pair of quotes keeps
// cmd.exe from taking the line's first and last quotes away, and the wide
// form carries UTF-8 arguments whole, past the ANSI code page.
inline int RunCommand(const std::string& command)
{
#ifdef _WIN32
    std::string line = "\"";
    for (std::size_t at = 0; at < command.size(); ++at) {
        if (command.compare(at, 9, "/dev/null") == 0) {
            line += "NUL";
            at += 8;
        } else if (command[at] == '\'') {
            line.append(line.size() - line.find_last_not_of('\\') - 1, '\\');
            line += '"';
        } else {
            line += command[at];
        }
    }
    return _wsystem(WideFromUtf8(line + "\"").c_str());
#else
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
#endif
}

// Text a program wrote to a standard stream, which Windows opens in text
// mode: its line ends made "\n" as on POSIX.
inline std::string StreamText(std::string text)
{
#ifdef _WIN32
    std::string lines;
    for (std::size_t at = 0; at < text.size(); ++at)
        if (text.compare(at, 2, "\r\n") != 0) lines += text[at];
    return lines;
#else
    return text;
#endif
}

}  // namespace tvx::test
