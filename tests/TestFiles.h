// Files read back whole in tests, the names in a folder, and a folder of
// its own for a test.
#pragma once

#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace tvx::test {

// A new, empty folder under the system's temporary folder, named
// "tvx-<tag>-" and six characters mkdtemp picks so that no other test, case
// or run, even one at the same time, has it. Others may read it, as in a
// folder made the usual way (a test may run a step as another user). The
// test removes it.
inline std::filesystem::path MakeTempFolder(std::string tag)
{
    for (char& c : tag)
        if (c == '/') c = '_';
#ifdef _WIN32
    // No mkdtemp: a random name, taken only if the folder is new.
    std::random_device random;
    for (int attempt = 0; attempt < 100; ++attempt) {
        const auto folder = std::filesystem::temp_directory_path() / ("tvx-" + tag + "-" + std::to_string(random()));
        std::error_code error;
        if (std::filesystem::create_directory(folder, error)) return folder;
    }
    return {};
#else
    std::string pattern = (std::filesystem::temp_directory_path() / ("tvx-" + tag + "-XXXXXX")).string();
    if (mkdtemp(pattern.data()) == nullptr) return {};
    std::filesystem::permissions(pattern, std::filesystem::perms::owner_all | std::filesystem::perms::group_read |
                                              std::filesystem::perms::group_exec | std::filesystem::perms::others_read |
                                              std::filesystem::perms::others_exec);
    return pattern;
#endif
}

inline std::string FileText(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

inline std::vector<std::uint8_t> FileBytes(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// The names in a folder, to show that a failed save left nothing behind.
inline std::set<std::string> FolderEntries(const std::filesystem::path& folder)
{
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return names;
}

// Writes `major` into the version field of the ICC profile at `path`
// (header byte 8), the rest of the file as it was.
inline void SetProfileVersion(const std::filesystem::path& path, std::uint8_t major)
{
    std::fstream file(path, std::ios::binary | std::ios::in | std::ios::out);
    file.seekp(8);
    file.put(static_cast<char>(major));
}

}  // namespace tvx::test
