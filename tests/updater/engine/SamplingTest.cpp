#include <gtest/gtest.h>
#include <lcms2.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "color/ColorConv.h"
#include "color/Lattice.h"
#include "tests/TestFiles.h"
#include "tests/updater/engine/EngineFixtures.h"
#include "updater/engine/Sampling.h"

namespace tvx {
namespace {

namespace fs = std::filesystem;

class SamplingTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir = test::MakeTempFolder(::testing::UnitTest::GetInstance()->current_test_info()->name()).string();
        linear = (fs::path(dir) / "linear.icc").string();
        ASSERT_EQ(test::WriteLinearProfile(linear), 1);
        grid.assign(kGridSize, ColorTriple{{-7.0f, -7.0f, -7.0f}});
    }
    void TearDown() override { fs::remove_all(dir); }

    // What the node's Lab bytes (255 - K, C, M) decode to.
    static ColorTriple ExpectedNode(int c, int m, int k)
    {
        const ColorTriple xyz =
            LabToXyz(DecodeLab8(static_cast<std::uint8_t>(255 - NodeValue(k)), static_cast<std::uint8_t>(NodeValue(c)),
                                static_cast<std::uint8_t>(NodeValue(m))),
                     D50White);
        return ColorTriple{{static_cast<float>(xyz[0] * 100.0), static_cast<float>(xyz[1] * 100.0),
                            static_cast<float>(xyz[2] * 100.0)}};
    }

    void ExpectLinearGrid() const
    {
        for (int c = 0; c < kLatticeNodes; ++c)
            for (int m = 0; m < kLatticeNodes; ++m)
                for (int y = 0; y < kLatticeNodes; ++y)
                    for (int k = 0; k < kLatticeNodes; ++k) {
                        const ColorTriple expected = ExpectedNode(c, m, k);
                        const ColorTriple& got = grid[GridIndex(c, m, y, k)];
                        for (int j = 0; j < 3; ++j) {
                            ASSERT_EQ(got[j], expected[j]) << c << " " << m << " " << y << " " << k << " [" << j << "]";
                        }
                    }
    }

    bool GridUntouched() const
    {
        for (const ColorTriple& t : grid) {
            if (t[0] != -7.0f || t[1] != -7.0f || t[2] != -7.0f) return false;
        }
        return true;
    }

    std::string dir;
    std::string linear;
    std::vector<ColorTriple> grid;
};

TEST_F(SamplingTest, EveryNodeLandsAtItsGridIndex)
{
    ASSERT_EQ(SampleBaseProfile(linear, "", GridBuffer(grid)), 0);
    // The first line is (0, 0, 0, k): paper white at index 0, down to the
    // solid black at GridIndex(0, 0, 0, 10).
    EXPECT_FLOAT_EQ(grid[0][1], 100.0f);
    EXPECT_LT(grid[GridIndex(0, 0, 0, 10)][1], 0.01f);
    ExpectLinearGrid();
}

TEST_F(SamplingTest, LabProfileFromTheProfileFolderIsFoundWithoutRegardToCase)
{
    fs::create_directories(fs::path(dir) / "Profile folder");
    EXPECT_EQ(LabProfilePath(dir), "") << "no file: the built-in profile";
    cmsHPROFILE lab = cmsCreateLab2Profile(nullptr);
    ASSERT_TRUE(cmsSaveProfileToFile(lab, (fs::path(dir) / "Profile folder" / "LAB").string().c_str()));
    cmsCloseProfile(lab);
    const std::string found = LabProfilePath(dir);
    EXPECT_EQ(fs::path(found).filename(), "LAB");
    ASSERT_EQ(SampleBaseProfile(linear, found, GridBuffer(grid)), 0);
    ExpectLinearGrid();
}

TEST_F(SamplingTest, EvaluatesAProfileHeldInMemoryAtGivenColours)
{
    // Off the lattice, in any order: the linear profile gives each colour's
    // L* = (255 - K) x 100 / 255, a* = C - 128, b* = M - 128.
    const std::uint8_t cmyk[][4] = {{13, 200, 7, 99}, {0, 0, 0, 0}, {255, 255, 255, 255}, {26, 51, 90, 230}};
    const std::vector<std::uint8_t> bytes = test::FileBytes(linear);
    ASSERT_EQ(SampleProfileColorsFromMemory(bytes.data(), bytes.size(), "", cmyk, 4, grid.data()), 0);
    for (int i = 0; i < 4; ++i) {
        const ColorTriple lab = XyzToLab(grid[i], D50White100);
        EXPECT_NEAR(lab[0], (255 - cmyk[i][3]) * 100.0 / 255.0, 0.01) << i;
        EXPECT_NEAR(lab[1], cmyk[i][0] - 128.0, 0.01) << i;
        EXPECT_NEAR(lab[2], cmyk[i][1] - 128.0, 0.01) << i;
    }
    EXPECT_EQ(grid[4][0], -7.0f) << "nothing past the colours asked for";

    // Not through the 8-bit encoding: between two nodes of a smooth profile
    // the colour falls between the encoding's steps.
    const std::string model = (fs::path(dir) / "model.icc").string();
    ASSERT_EQ(test::WriteModelProfile(model, 0.0), 1);
    const std::vector<std::uint8_t> modelBytes = test::FileBytes(model);
    const std::uint8_t between[1][4] = {{40, 90, 140, 20}};
    ASSERT_EQ(SampleProfileColorsFromMemory(modelBytes.data(), modelBytes.size(), "", between, 1, grid.data()), 0);
    const ColorTriple lab = XyzToLab(grid[0], D50White100);
    const double steps[3] = {lab[0] * 2.55, lab[1], lab[2]};
    EXPECT_TRUE(
        std::any_of(std::begin(steps), std::end(steps), [](double v) { return std::fabs(v - std::round(v)) > 0.02; }))
        << lab[0] << " " << lab[1] << " " << lab[2];
}

TEST_F(SamplingTest, UnusableProfilesFailBeforeAnyNodeIsWritten)
{
    const std::string garbage = (fs::path(dir) / "garbage").string();
    std::ofstream(garbage) << "not an ICC profile at all";
    const std::string rgb = (fs::path(dir) / "srgb.icc").string();
    cmsHPROFILE srgb = cmsCreate_sRGBProfile();
    ASSERT_TRUE(cmsSaveProfileToFile(srgb, rgb.c_str()));
    cmsCloseProfile(srgb);
    struct Case {
        const char* name;
        std::string base, lab;
    };
    const Case cases[] = {
        {"MissingBase", (fs::path(dir) / "missing").string(), ""},
        {"BaseIsAFolder", dir, ""},
        {"BaseNotAProfile", garbage, ""},
        {"BaseNotCmyk", rgb, ""},
        {"LabNotAProfile", linear, garbage},
        {"LabMissing", linear, (fs::path(dir) / "missing").string()},
        {"LabNotCielab", linear, rgb},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SampleBaseProfile(c.base, c.lab, GridBuffer(grid)), -1);
        EXPECT_TRUE(GridUntouched());
    }
    const std::uint8_t paper[1][4] = {};
    EXPECT_EQ(SampleProfileColorsFromMemory("short", 5, "", paper, 1, grid.data()), -1);
    EXPECT_EQ(SampleProfileColorsFromMemory(nullptr, 0, "", paper, 1, grid.data()), -1);
    const std::vector<std::uint8_t> bytes = test::FileBytes(garbage);
    EXPECT_EQ(SampleProfileColorsFromMemory(bytes.data(), bytes.size(), "", paper, 1, grid.data()), -1);
    EXPECT_TRUE(GridUntouched());
}

}  // namespace
}  // namespace tvx
