#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "calibrator/CalibrationFiles.h"
#include "calibrator/DensityLayout.h"

namespace tvx::test {
namespace {

std::vector<std::string> SplitCrLf(const std::string& text)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2)
        lines.push_back(text.substr(start, end - start));
    EXPECT_EQ(start, text.size()) << "every line ends with CR LF";
    return lines;
}

// The process locale stays "C" in tests, so printf is the reference.
TEST(FormatFixedTest, MatchesPrintfInTheCLocale)
{
    const double values[] = {0.0,     -0.0,   96.43f * 100.0, 0.9643f * 100.0, 100.0,   82.51, 5.12,  0.00005,
                             0.99995, 9.9995, -0.5,           1234567.891,     -12.345, 1e-9,  0.125, 2.5e-4};
    for (int decimals : {3, 4})
        for (double value : values) {
            const int width = decimals + 2;
            char expected[64];
            std::snprintf(expected, sizeof expected, "%*.*f", width, decimals, value);
            SCOPED_TRACE(expected);
            EXPECT_EQ(FormatFixed(value, width, decimals), expected);
        }
}

TEST(MeasurementTableTest, HeaderThenOneLinePerPatchOnTheHundredScale)
{
    std::vector<PatchXyz> patches(28, PatchXyz{0.5f, 0.25f, 0.125f});
    patches[0] = {0.9643f, 1.0f, 0.8251f};
    patches[1] = {0.0512f, 0.0034f, 0.0f};
    patches[27] = {0.2f, 0.3f, 0.4f};
    const auto lines = SplitCrLf(MeasurementTableText(patches));
    ASSERT_EQ(lines.size(), 29u);
    EXPECT_EQ(lines[0], "# KAVLO Mirelta Ver.2.0.0");
    EXPECT_EQ(lines[1], "96.430\t100.000\t82.510");
    EXPECT_EQ(lines[2], "5.120\t0.340\t0.000");
    EXPECT_EQ(lines[3], "50.000\t25.000\t12.500");
    EXPECT_EQ(lines[28], "20.000\t30.000\t40.000");
}

// Reading at measurement position p: d1..d4 all different, so a value taken
// from the wrong position or the wrong density shows.
PatchDensity ReadingAt(int p) { return {0.001f * p, 1.0f + 0.001f * p, 2.0f + 0.001f * p, 3.0f + 0.001f * p}; }

class DensityFileTest : public ::testing::TestWithParam<int> {};

TEST_P(DensityFileTest, OneLinePerStepWithEachInksOwnDensity)
{
    const int set = GetParam();
    const int steps = StepCount[set];
    std::vector<PatchDensity> densities;
    for (int p = 0; p < 4 * steps; ++p) densities.push_back(ReadingAt(p));

    const auto lines = SplitCrLf(DensityFileText(set, densities));
    ASSERT_EQ(lines.size(), std::size_t(4 + steps));
    EXPECT_EQ(lines[0], "#!EFI 3");
    EXPECT_EQ(lines[1], "# EFI ColorWise 2.0 Data");
    EXPECT_EQ(lines[2], set == 0 ? "type: 1DST21" : "type: 1DST34");
    EXPECT_EQ(lines[3], "# Cyan Magent Yellow Black");
    // Positions run cyan steps, then magenta, yellow and black; cyan is
    // reported in d3, magenta in d2, yellow in d1, black in d4.
    for (int k = 1; k <= steps; ++k) {
        char expected[128];
        std::snprintf(expected, sizeof expected, "%d %6.4f %6.4f %6.4f %6.4f", k, ReadingAt(k - 1)[2],
                      ReadingAt(steps + k - 1)[1], ReadingAt(2 * steps + k - 1)[0], ReadingAt(3 * steps + k - 1)[3]);
        EXPECT_EQ(lines[3 + k], expected) << "step " << k;
    }
}

INSTANTIATE_TEST_SUITE_P(PatchSets, DensityFileTest, ::testing::Values(0, 1),
                         [](const auto& info) { return info.param == 0 ? "Steps21" : "Steps34"; });

TEST(DensityFileTest, CyanStepWritesOnlyItsD3)
{
    std::vector<PatchDensity> densities(84, PatchDensity{});
    densities[0] = {0.05f, 0.31f, 1.25f, 0.42f};
    const auto lines = SplitCrLf(DensityFileText(0, densities));
    EXPECT_EQ(lines[4], "1 1.2500 0.0000 0.0000 0.0000");
}

}  // namespace
}  // namespace tvx::test
