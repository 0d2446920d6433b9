// A press characterisation data set: CMYK tints in percent with the XYZ
// measured on each patch (white Y = 100), as read from a CGATS file.
#pragma once

#include <string>
#include <vector>

namespace tvx {

struct PressXyz {
    double v[3];
    double& operator[](int i) { return v[i]; }
    double operator[](int i) const { return v[i]; }
};

struct PressSample {
    double cmyk[4];  // percent, 0..100
    PressXyz xyz;    // white Y = 100
};

struct PressData {
    std::string name;  // the file's DESCRIPTOR, else its file name without extension
    std::vector<PressSample> samples;
};

// Reads a CGATS file with the fields CMYK_C..CMYK_K and XYZ_X..XYZ_Z.
// Returns 1 on success; 0 when the file does not parse, a field is missing,
// or any value is out of range (tints outside 0..100, XYZ negative or not a
// number), leaving data empty.
int LoadPressData(const std::string& path, PressData& data);

}  // namespace tvx
