// What tests need of the system, in the same form on POSIX and Windows:
// environment variables and a fresh folder of their own.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>

namespace tvx::testing {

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

// A new empty folder under the system's temporary folder, its name
// starting with `prefix`.
inline std::filesystem::path MakeTempFolder(const std::string& prefix)
{
    std::random_device random;
    for (;;) {
        const auto folder = std::filesystem::temp_directory_path() / (prefix + std::to_string(random()));
        if (std::filesystem::create_directory(folder)) return folder;
    }
}

}  // namespace tvx::testing
