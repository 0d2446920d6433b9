#include "tools/press/PressData.h"

#include <lcms2.h>

#include <cmath>

#include "common/FileUtil.h"

namespace tvx {

namespace {

constexpr const char* kFields[7] = {"CMYK_C", "CMYK_M", "CMYK_Y", "CMYK_K", "XYZ_X", "XYZ_Y", "XYZ_Z"};

// A characterisation chart never holds more; a larger count is a broken file.
constexpr double kMaxSets = 100000;

// Reflective XYZ above this is no print measurement (white Y = 100, with
// room for optical brighteners).
constexpr double kMaxXyz = 200.0;

std::string StemOf(const std::string& path)
{
    std::string name = BaseName(path);
    std::string::size_type dot = name.find_last_of('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}

// Reads one cell; an absent cell or a value outside lo..hi fails, since
// cmsIT8GetDataRowColDbl alone turns both into a plausible 0.
int ReadCell(cmsHANDLE it8, int row, int col, double lo, double hi, double& value)
{
    if (cmsIT8GetDataRowCol(it8, row, col) == nullptr) return 0;
    value = cmsIT8GetDataRowColDbl(it8, row, col);
    return std::isfinite(value) && value >= lo && value <= hi ? 1 : 0;
}

int ReadSample(cmsHANDLE it8, int row, const int cols[7], PressSample& s)
{
    for (int i = 0; i < 4; ++i)
        if (!ReadCell(it8, row, cols[i], 0.0, 100.0, s.cmyk[i])) return 0;
    for (int i = 0; i < 3; ++i)
        if (!ReadCell(it8, row, cols[4 + i], 0.0, kMaxXyz, s.xyz[i])) return 0;
    return 1;
}

int ReadTable(cmsHANDLE it8, PressData& data)
{
    int cols[7];
    for (int i = 0; i < 7; ++i) {
        cols[i] = cmsIT8FindDataFormat(it8, kFields[i]);
        if (cols[i] < 0) return 0;
    }
    double sets = cmsIT8GetPropertyDbl(it8, "NUMBER_OF_SETS");
    if (!(sets >= 1 && sets <= kMaxSets)) return 0;
    data.samples.resize(static_cast<std::size_t>(sets));
    for (int row = 0; row < static_cast<int>(sets); ++row)
        if (!ReadSample(it8, row, cols, data.samples[row])) return 0;
    return 1;
}

}  // namespace

int LoadPressData(const std::string& path, PressData& data)
{
    data = PressData{};
    // fopen of a folder succeeds on Linux; only a regular file is a data set.
    if (!IsRegularFile(path)) return 0;
    cmsHANDLE it8 = cmsIT8LoadFromFile(nullptr, path.c_str());
    if (it8 == nullptr) return 0;
    int ok = ReadTable(it8, data);
    const char* descriptor = cmsIT8GetProperty(it8, "DESCRIPTOR");
    data.name = descriptor != nullptr && *descriptor ? descriptor : StemOf(path);
    cmsIT8Free(it8);
    if (!ok) data = PressData{};
    return ok;
}

}  // namespace tvx
