#include "calibrator/DensityLayout.h"

#include <algorithm>
#include <cmath>

namespace tvx {

namespace {

struct LayoutTables {
    std::int8_t steps[kPatchSets][kMaxLayoutRows][kLayoutColumns];
    std::int8_t inks[kPatchSets][kMaxLayoutRows][kLayoutColumns];
};

// Each ink's block starts with a row headed by the ink's name; the rows
// after it are headed by empty labels and carry ten steps each until the
// ink's steps run out.
constexpr LayoutTables BuildLayouts()
{
    LayoutTables t{};
    for (int set = 0; set < kPatchSets; ++set) {
        const int rowsPerInk = LayoutRows[set] / 4;
        for (int row = 0; row < kMaxLayoutRows; ++row)
            for (int column = 0; column < kLayoutColumns; ++column) {
                t.steps[set][row][column] = kEmptyLabel;
                t.inks[set][row][column] = 0;
            }
        for (int ink = 1; ink <= 4; ++ink)
            for (int blockRow = 0; blockRow < rowsPerInk; ++blockRow) {
                const int row = (ink - 1) * rowsPerInk + blockRow;
                if (blockRow == 0) t.steps[set][row][0] = static_cast<std::int8_t>(-1 - ink);
                for (int column = 1; column < kLayoutColumns; ++column) {
                    const int step = blockRow * 10 + column;
                    if (step > StepCount[set]) break;
                    t.steps[set][row][column] = static_cast<std::int8_t>(step);
                    t.inks[set][row][column] = static_cast<std::int8_t>(ink);
                }
            }
    }
    return t;
}

constexpr LayoutTables kLayouts = BuildLayouts();

}  // namespace

const std::int8_t (&DensityLayout)[kPatchSets][kMaxLayoutRows][kLayoutColumns] = kLayouts.steps;
const std::int8_t (&DensityInk)[kPatchSets][kMaxLayoutRows][kLayoutColumns] = kLayouts.inks;

int PatchCellsInRows(int patchSet, int rowCount)
{
    int count = 0;
    for (int row = 0; row < std::min(rowCount, kMaxLayoutRows); ++row)
        for (int column = 0; column < kLayoutColumns; ++column)
            if (DensityLayout[patchSet][row][column] >= 1) ++count;
    return count;
}

int OwnDensityIndex(int ink)
{
    switch (ink) {
        case 1:
            return 2;
        case 2:
            return 1;
        case 3:
            return 0;
        default:
            return 3;
    }
}

ui::TColor DensityDisplayColor(int ink, const float density[4])
{
    double d = density[OwnDensityIndex(ink)];
    // A negative density counts as paper; so does a reading that is not a
    // number, which would otherwise reach the integer conversion below.
    if (!(d > 0)) d = 0;
    const double reflectance = std::clamp(std::pow(10.0, 0.1 - d), 0.0, 1.0);
    double red = 1, green = 1, blue = 1;
    if (ink == 1 || ink == 4) red = reflectance;
    if (ink == 2 || ink == 4) green = reflectance;
    if (ink == 3 || ink == 4) blue = reflectance;
    return ui::RGBColor(static_cast<int>(255 * red), static_cast<int>(255 * green), static_cast<int>(255 * blue));
}

}  // namespace tvx
