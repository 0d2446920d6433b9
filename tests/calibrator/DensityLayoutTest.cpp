#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "calibrator/CalibrationFiles.h"
#include "calibrator/DensityLayout.h"

namespace tvx::test {
namespace {

class DensityLayoutTest : public ::testing::TestWithParam<int> {};

// Walking the layout in order meets each ink's steps 1..S once, in order,
// in the ink's own block of rows headed by its name.
TEST_P(DensityLayoutTest, EachInkHasItsStepsInOrderInItsOwnBlock)
{
    const int set = GetParam();
    const int rowsPerInk = set == 0 ? 3 : 4;
    std::vector<int> nextStep(5, 1);
    int patches = 0;
    for (int row = 0; row < kMaxLayoutRows; ++row) {
        SCOPED_TRACE("row " + std::to_string(row));
        const int blockInk = row < LayoutRows[set] ? row / rowsPerInk + 1 : 0;
        const int head = DensityLayout[set][row][0];
        EXPECT_EQ(head, blockInk != 0 && row % rowsPerInk == 0 ? -1 - blockInk : kEmptyLabel);
        EXPECT_EQ(DensityInk[set][row][0], 0);
        for (int column = 1; column < kLayoutColumns; ++column) {
            const int value = DensityLayout[set][row][column];
            const int ink = DensityInk[set][row][column];
            if (value < 1) {
                EXPECT_EQ(value, kEmptyLabel);
                EXPECT_EQ(ink, 0);
                continue;
            }
            ++patches;
            ASSERT_EQ(ink, blockInk);
            EXPECT_EQ(value, nextStep[ink]++);
        }
    }
    for (int ink = 1; ink <= 4; ++ink) EXPECT_EQ(nextStep[ink], StepCount[set] + 1);
    EXPECT_EQ(patches, 4 * StepCount[set]);
    EXPECT_EQ(PatchCellsInRows(set, LayoutRows[set]), 4 * StepCount[set]);
    EXPECT_EQ(PatchCellsInRows(set, kMaxLayoutRows), 4 * StepCount[set]);
}

INSTANTIATE_TEST_SUITE_P(PatchSets, DensityLayoutTest, ::testing::Values(0, 1),
                         [](const auto& info) { return info.param == 0 ? "Steps21" : "Steps34"; });

TEST(DensityLayoutTest, LastRowOfAnInkHoldsTheRemainingSteps)
{
    // Patch set 0, cyan's third row: step 21 alone.
    EXPECT_EQ(DensityLayout[0][2][1], 21);
    EXPECT_EQ(DensityLayout[0][2][2], kEmptyLabel);
    // Patch set 1, black's fourth row: steps 31 to 34, then empty cells.
    for (int column = 1; column <= 4; ++column) EXPECT_EQ(DensityLayout[1][15][column], 30 + column);
    EXPECT_EQ(DensityLayout[1][15][5], kEmptyLabel);
    EXPECT_EQ(PatchCellsInRows(0, 3), 21);
    EXPECT_EQ(PatchCellsInRows(1, 5), 44);
}

struct ColourCase {
    const char* name;
    int ink;
    PatchDensity density;
    ui::TColor colour;
};

class DensityDisplayColorTest : public ::testing::TestWithParam<ColourCase> {};

TEST_P(DensityDisplayColorTest, InkChannelsFollowTheOwnDensity)
{
    EXPECT_EQ(DensityDisplayColor(GetParam().ink, GetParam().density.data()), GetParam().colour);
}

// 10^(0.1 - 1.1) x 255 = 25.5, truncated to 25.
INSTANTIATE_TEST_SUITE_P(
    Densities, DensityDisplayColorTest,
    ::testing::Values(ColourCase{"CyanBelowPaper", 1, {2, 2, 0.05f, 2}, ui::RGBColor(255, 255, 255)},
                      ColourCase{"CyanOnePointOne", 1, {0, 0, 1.1f, 0}, ui::RGBColor(25, 255, 255)},
                      ColourCase{"MagentaUsesD2", 2, {0, 1.1f, 0, 0}, ui::RGBColor(255, 25, 255)},
                      ColourCase{"YellowUsesD1", 3, {1.1f, 0, 0, 0}, ui::RGBColor(255, 255, 25)},
                      ColourCase{"BlackUsesD4", 4, {0, 0, 0, 1.1f}, ui::RGBColor(25, 25, 25)},
                      ColourCase{"NegativeCountsAsZero", 1, {0, 0, -0.3f, 0}, ui::RGBColor(255, 255, 255)},
                      ColourCase{"VeryDense", 4, {0, 0, 0, 9.0f}, ui::RGBColor(0, 0, 0)},
                      ColourCase{"NotANumberCountsAsPaper", 3, {NAN, 0, 0, 0}, ui::RGBColor(255, 255, 255)}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tvx::test
