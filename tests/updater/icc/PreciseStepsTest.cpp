// The grid correction and the two rewrite steps of the precise update.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "color/ColorConv.h"
#include "color/Lattice.h"
#include "tests/updater/icc/ProfileChecks.h"
#include "tests/updater/icc/TestProfiles.h"
#include "updater/icc/IccTags.h"
#include "updater/icc/Rewriter.h"

namespace tvx::test {
namespace {

std::tm SomeDay()
{
    std::tm now{};
    now.tm_year = 124;
    now.tm_mon = 5;
    now.tm_mday = 1;
    return now;
}

// A correction that is linear in the lattice indices: the quadrilinear
// blend reproduces it exactly at any position between the nodes.
std::vector<ColorTriple> LinearCorrection()
{
    std::vector<ColorTriple> grid(kGridSize);
    for (int c = 0; c < 11; ++c)
        for (int m = 0; m < 11; ++m)
            for (int y = 0; y < 11; ++y)
                for (int k = 0; k < 11; ++k)
                    grid[GridIndex(c, m, y, k)] = ColorTriple{{0.5f * c - 0.25f * k, 0.3f * m, -0.2f * y + 0.1f * k}};
    return grid;
}

ColorTriple LinearAt(double c, double m, double y, double k)
{
    return ColorTriple{{float(0.5 * c - 0.25 * k), float(0.3 * m), float(-0.2 * y + 0.1 * k)}};
}

std::size_t Nodes(int points) { return std::size_t(points) * points * points * points; }

TEST(CorrectLutGrid, ElevenNodeLut8MatchesTheStandardCorrection)
{
    std::vector<std::uint8_t> standard(kGrid8Bytes);
    for (std::size_t i = 0; i < standard.size(); ++i) standard[i] = static_cast<std::uint8_t>(i * 13 + i / 7);
    std::vector<std::uint8_t> precise = standard;
    const std::vector<ColorTriple> correction = LinearCorrection();
    CorrectGrid8(standard.data(), GridView(correction));
    CorrectLutGrid8(precise.data(), EvenGridAxes(11), GridView(correction));
    EXPECT_EQ(precise, standard);
}

// 16-bit grids of several sizes, mid-grey everywhere: each node moves by
// the linear correction at its own position, to the nearest code.
TEST(CorrectLutGrid, Lut16NodesTakeTheBlendAtTheirPosition)
{
    const std::vector<ColorTriple> correction = LinearCorrection();
    for (int points : {2, 3, 9, 17}) {
        SCOPED_TRACE(points);
        std::vector<std::uint16_t> grid(Nodes(points) * 3);
        for (std::size_t n = 0; n < Nodes(points); ++n) {
            grid[3 * n] = 32640;  // L* 50
            grid[3 * n + 1] = grid[3 * n + 2] = 0x8000;
        }
        CorrectLutGrid16(grid.data(), EvenGridAxes(points), GridView(correction));
        const double step = 10.0 / (points - 1);
        std::size_t n = 0;
        for (int c = 0; c < points; ++c)
            for (int m = 0; m < points; ++m)
                for (int y = 0; y < points; ++y)
                    for (int k = 0; k < points; ++k, ++n) {
                        const ColorTriple delta = LinearAt(c * step, m * step, y * step, k * step);
                        ASSERT_EQ(grid[3 * n], std::lround((50.0 - delta[0]) * 652.8)) << n;
                        ASSERT_EQ(grid[3 * n + 1], std::lround((128.0 - delta[1]) * 256)) << n;
                        ASSERT_EQ(grid[3 * n + 2], std::lround((128.0 - delta[2]) * 256)) << n;
                    }
    }
}

TEST(CorrectLutGrid, Lut16KeepsUncorrectedCodesAndClips)
{
    struct Case {
        const char* name;
        ColorTriple delta;
        std::uint16_t in[3];
        std::uint16_t out[3];
    };
    const Case cases[] = {
        {"NoCorrectionKeepsOddCodes", {{0, 0, 0}}, {12345, 1, 65279}, {12345, 1, 65279}},
        {"BelowTheRange", {{150, 300, 300}}, {1000, 30000, 40000}, {0, 0, 0}},
        {"AboveTheRange", {{-150, -300, -300}}, {65000, 30000, 40000}, {65280, 65280, 65280}},
        {"CodesAboveTheClippingRange", {{0, 0, 0}}, {65535, 65535, 65535}, {65280, 65280, 65280}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<ColorTriple> correction(kGridSize, c.delta);
        std::vector<std::uint16_t> grid(Nodes(2) * 3);
        for (std::size_t n = 0; n < Nodes(2); ++n) std::copy(c.in, c.in + 3, grid.begin() + 3 * n);
        CorrectLutGrid16(grid.data(), EvenGridAxes(2), GridView(correction));
        for (std::size_t n = 0; n < Nodes(2); ++n)
            EXPECT_EQ(std::vector<std::uint16_t>(grid.begin() + 3 * n, grid.begin() + 3 * n + 3),
                      std::vector<std::uint16_t>(c.out, c.out + 3));
    }
}

// Stage 1 of a profile, and the end of the precise update on it.
class PreciseRewrite : public ::testing::Test {
protected:
    void SetUp() override
    {
        curves = TestCurves();
        prefs.chartKind = kChart140;
    }
    std::vector<std::uint8_t> curves;
    Preferences prefs;
};

// Whatever the curve set preference: the intermediate profile always takes
// the set 0 curves themselves, as the custom chart update does with set 1.
TEST_F(PreciseRewrite, Stage1ReindexesOnlyTheA2BInputTables)
{
    for (bool lut16 : {false, true}) {
        for (int curveSet : {0, 1}) {
            SCOPED_TRACE(std::string(lut16 ? "lut16" : "lut8") + " curve set " + std::to_string(curveSet));
            prefs.curveSet = curveSet;
            ProfileOptions options;
            options.lut16 = lut16;
            if (lut16) options.a2bInputEntries = 64;
            const ProfileImage base = MakeProfile(options);
            ProfileImage stage1;
            ASSERT_EQ(BuildStage1Image(CurveView(curves), base, stage1, OptionsOf(prefs)), kRewriteOk);
            Preferences custom = prefs;
            custom.chartKind = kCustomChart;
            custom.curveSet = 1;
            ProfileImage customOut;
            ASSERT_EQ(RewriteProfileImage(BuffersOf(curves, std::vector<ColorTriple>(kGridSize)), base, customOut,
                                          "x.icm", ColorTriple{}, OptionsOf(custom), SomeDay()),
                      kRewriteOk);
            for (const char* tag : {"A2B0", "A2B1", "A2B2"}) EXPECT_EQ(TagBytes(stage1, tag), TagBytes(customOut, tag));
            for (const char* tag : {"B2A0", "B2A1", "B2A2", "desc", "wtpt", "cprt"})
                EXPECT_EQ(TagBytes(stage1, tag), TagBytes(base, tag)) << tag;
            EXPECT_EQ(stage1.header.dateTime[0], base.header.dateTime[0]);
        }
    }
}

TEST_F(PreciseRewrite, EndCorrectsEveryA2BGridAndTreatsDescriptionAndWhiteAsTheStandardUpdate)
{
    struct Case {
        const char* name;
        bool lut16;
        int grid;
    };
    const Case cases[] = {{"Lut8Of11", false, 11}, {"Lut8Of9", false, 9}, {"Lut16Of11", true, 11}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ProfileOptions options;
        options.lut16 = c.lut16;
        options.a2bGrid = c.grid;
        ProfileImage stage1;
        ASSERT_EQ(BuildStage1Image(CurveView(curves), MakeProfile(options), stage1, OptionsOf(prefs)), kRewriteOk);
        const std::vector<ColorTriple> darker(kGridSize, ColorTriple{{-4.0f, 0.0f, 0.0f}});
        const ColorTriple white{{90.0f, 95.0f, 80.0f}};
        ProfileImage precise, standard;
        ASSERT_EQ(RewritePreciseImage(BuffersOf(curves, darker), MakeProfile(options), stage1, precise, "P.icm", white,
                                      OptionsOf(prefs), SomeDay()),
                  kRewriteOk);
        ASSERT_EQ(RewriteProfileImage(BuffersOf(curves, darker), stage1, standard, "P.icm", white, OptionsOf(prefs),
                                      SomeDay()),
                  kRewriteOk);
        for (const char* tag : {"desc", "wtpt", "cprt"})
            EXPECT_EQ(TagBytes(precise, tag), TagBytes(standard, tag)) << tag;

        const std::vector<std::uint8_t> before = TagBytes(stage1, "A2B0");
        const std::vector<std::uint8_t> after = TagBytes(precise, "A2B0");
        ASSERT_EQ(before.size(), after.size());
        const int in = 4, out = 3;
        const LutLayout layout = c.lut16 ? Lut16Layout(in, out, c.grid, 256, 256) : Lut8Layout(in, out, c.grid);
        // Tables stay as stage 1 made them; the lightness of every node rises.
        EXPECT_TRUE(std::equal(before.begin(), before.begin() + layout.grid, after.begin()));
        EXPECT_TRUE(
            std::equal(before.begin() + layout.outputTables, before.end(), after.begin() + layout.outputTables));
        const std::size_t width = c.lut16 ? 2 : 1;
        for (std::size_t node = 0; node < GridNodes(c.grid, in); ++node) {
            const std::size_t at = layout.grid + node * out * width;
            const double l0 = c.lut16 ? (before[at] << 8 | before[at + 1]) / 652.8 : before[at] / 2.55;
            const double l1 = c.lut16 ? (after[at] << 8 | after[at + 1]) / 652.8 : after[at] / 2.55;
            if (l0 < 95.0) {
                ASSERT_NEAR(l1 - l0, 4.0, c.lut16 ? 0.01 : 0.4) << node;
            }
        }
        EXPECT_TRUE(OpensInLittleCms(ProfileBytes(precise)));
    }
}

// Re-indexed input tables move the grid nodes off the even spread: a node
// takes the correction of the device value that reaches it.
TEST_F(PreciseRewrite, NodesTakeTheCorrectionAtTheDeviceValueThatReachesThem)
{
    // Set 0 of ink 0 halves: device 2v reads the table at v, so grid node i
    // of 11 is reached from twice its device value, up to 255.
    for (int i = 0; i < 256; ++i) curves[i] = static_cast<std::uint8_t>(i / 2);
    prefs.curveSet = 1;
    ProfileOptions options;
    ProfileImage stage1, precise;
    const ProfileImage base = MakeProfile(options);
    ASSERT_EQ(BuildStage1Image(CurveView(curves), base, stage1, OptionsOf(prefs)), kRewriteOk);
    const std::vector<ColorTriple> correction = LinearCorrection();
    ASSERT_EQ(RewritePreciseImage(BuffersOf(curves, correction), base, stage1, precise, "P.icm", ColorTriple{},
                                  OptionsOf(prefs), SomeDay()),
              kRewriteOk);
    const std::vector<std::uint8_t> before = TagBytes(stage1, "A2B0");
    const std::vector<std::uint8_t> after = TagBytes(precise, "A2B0");
    const LutLayout layout = Lut8Layout(4, 3, 11);
    // Node c lies at table value 25.5 c; the halved table first reaches it
    // at these device values (between two entries where it steps over it),
    // and never beyond 127, so nodes 5 to 10 belong to device value 255.
    const double device[11] = {0, 51.5, 102, 153.5, 204, 255, 255, 255, 255, 255, 255};
    for (int c = 0; c <= 10; ++c) {
        SCOPED_TRACE(c);
        const std::size_t at = layout.grid + 3 * (std::size_t(c) * 1331);  // node (c, 0, 0, 0)
        const double expected = LinearAt(device[c] * 10 / 255, 0, 0, 0)[0];
        EXPECT_NEAR(before[at] / 2.55 - after[at] / 2.55, expected, 0.4);
    }
}

}  // namespace
}  // namespace tvx::test
