// Shared helpers of the press tests: the installed characterisation sets and
// small CGATS files written by the test.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "tests/TestFiles.h"
#include "tools/press/PressDefaults.h"

namespace tvx {

inline std::string StandardPath(PressStandard standard)
{
    return std::string(kPressDataFolder) + "/" + PressDataFileName(standard);
}

inline bool StandardInstalled(PressStandard standard)
{
    return std::filesystem::is_regular_file(StandardPath(standard));
}

// A CGATS file in a temporary folder of its own, removed with the object.
class TempCgats {
public:
    TempCgats(const std::string& name, const std::string& text)
        : folder_(test::MakeTempFolder("cgats")), path_(folder_ / name)
    {
        std::FILE* f = std::fopen(path_.string().c_str(), "wb");
        if (f != nullptr) {
            std::fwrite(text.data(), 1, text.size(), f);
            std::fclose(f);
        }
    }
    ~TempCgats() { std::filesystem::remove_all(folder_); }
    std::string Path() const { return path_.string(); }

private:
    std::filesystem::path folder_;
    std::filesystem::path path_;
};

// Header and data of a CGATS file holding the given rows (C M Y K X Y Z each).
inline std::string CgatsText(const std::string& fields, int sets, const std::string& rows)
{
    return "CTI3\n\nDESCRIPTOR \"tiny\"\nNUMBER_OF_FIELDS 8\nBEGIN_DATA_FORMAT\n" + fields +
           "\nEND_DATA_FORMAT\nNUMBER_OF_SETS " + std::to_string(sets) + "\nBEGIN_DATA\n" + rows + "END_DATA\n";
}

inline const char* kCgatsFields = "SAMPLE_ID CMYK_C CMYK_M CMYK_Y CMYK_K XYZ_X XYZ_Y XYZ_Z";

}  // namespace tvx
