#include "calibrator/CalibrationFiles.h"

#include <charconv>
#include <cstdio>

#include "calibrator/DensityLayout.h"
#include "common/FileUtil.h"

namespace tvx {

namespace {

constexpr const char* kLineEnd = "\r\n";

int SaveText(const std::string& path, const std::string& text)
{
    return SaveFileAtomically(
        path, [&](std::FILE* file) { return std::fwrite(text.data(), 1, text.size(), file) == text.size() ? 1 : 0; });
}

// Row k - 1 holds step k; each ink fills only its own column, taken from
// the reading at the measurement position of the cell numbered k.
using StepTable = std::array<PatchDensity, kMaxDensityPatches>;

StepTable BuildStepTable(int patchSet, std::span<const PatchDensity> densities)
{
    StepTable steps{};
    std::size_t position = 0;
    for (int row = 0; row < LayoutRows[patchSet]; ++row)
        for (int column = 0; column < kLayoutColumns; ++column) {
            const int step = DensityLayout[patchSet][row][column];
            if (step < 1) continue;
            if (position >= densities.size()) return steps;
            const int own = OwnDensityIndex(DensityInk[patchSet][row][column]);
            steps[step - 1][own] = densities[position][own];
            ++position;
        }
    return steps;
}

}  // namespace

std::string FormatFixed(double value, int width, int decimals)
{
    char digits[512];
    const auto result = std::to_chars(digits, digits + sizeof digits, value, std::chars_format::fixed, decimals);
    std::string text(digits, result.ec == std::errc() ? result.ptr : digits);
    if (static_cast<int>(text.size()) < width) text.insert(0, width - text.size(), ' ');
    return text;
}

std::string MeasurementTableText(std::span<const PatchXyz> patches)
{
    std::string text = std::string("# KAVLO Mirelta Ver.2.0.0") + kLineEnd;
    for (const PatchXyz& xyz : patches) {
        text += FormatFixed(xyz[0] * 100.0, 5, 3) + "\t";
        text += FormatFixed(xyz[1] * 100.0, 5, 3) + "\t";
        text += FormatFixed(xyz[2] * 100.0, 5, 3) + kLineEnd;
    }
    return text;
}

std::string DensityFileText(int patchSet, std::span<const PatchDensity> densities)
{
    const StepTable steps = BuildStepTable(patchSet, densities);
    std::string text = std::string("#!EFI 3") + kLineEnd;
    text += std::string("# EFI ColorWise 2.0 Data") + kLineEnd;
    text += std::string(patchSet == 0 ? "type: 1DST21" : "type: 1DST34") + kLineEnd;
    text += std::string("# Cyan Magent Yellow Black") + kLineEnd;
    // Cyan, magenta, yellow, black: the columns d3, d2, d1, d4.
    constexpr int kInkColumns[4] = {2, 1, 0, 3};
    for (int k = 1; k <= StepCount[patchSet]; ++k) {
        text += std::to_string(k);
        for (int column : kInkColumns) text += " " + FormatFixed(steps[k - 1][column], 6, 4);
        text += kLineEnd;
    }
    return text;
}

int WriteMeasurementTable(const std::string& path, std::span<const PatchXyz> patches)
{
    return SaveText(path, MeasurementTableText(patches));
}

int WriteDensityFile(const std::string& path, int patchSet, std::span<const PatchDensity> densities)
{
    return SaveText(path, DensityFileText(patchSet, densities));
}

}  // namespace tvx
