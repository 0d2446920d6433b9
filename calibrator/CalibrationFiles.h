// Mirelta's two outputs for the printer's calibration software: the
// measurement table of the colorimetric groups and the density calibration
// file of group C. Text with CR LF line ends, numbers as in the "C" locale
// whatever the user's locale is.
#pragma once

#include <array>
#include <span>
#include <string>

namespace tvx {

using PatchXyz = std::array<float, 3>;      // X, Y, Z with white Y = 1
using PatchDensity = std::array<float, 4>;  // d1..d4 as the instrument reports them

// "%*.*f" under the "C" locale: at least `width` characters, right-aligned.
std::string FormatFixed(double value, int width, int decimals);

// The header line, then X, Y, Z x 100 of every patch in number order.
std::string MeasurementTableText(std::span<const PatchXyz> patches);

// The four header lines, then one line per step with the cyan, magenta,
// yellow and black density of that step. `densities` holds one reading per
// measurement position of the set, in layout order.
std::string DensityFileText(int patchSet, std::span<const PatchDensity> densities);

// Replace `path` with the text; 1 on success, 0 when anything failed (the
// previous file then stays as it was).
int WriteMeasurementTable(const std::string& path, std::span<const PatchXyz> patches);
int WriteDensityFile(const std::string& path, int patchSet, std::span<const PatchDensity> densities);

}  // namespace tvx
