#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <limits>
#include <vector>

#include "color/ColorConv.h"
#include "color/Lattice.h"
#include "common/Fault.h"
#include "tests/updater/engine/EngineFixtures.h"
#include "updater/data/PlausibleValues.h"
#include "updater/engine/Corrections.h"
#include "updater/engine/GridRebuild.h"
#include "updater/engine/ResidualModel.h"
#include "updater/engine/Sampling.h"

namespace tvx {
namespace {

namespace fs = std::filesystem;

constexpr std::uint8_t kCurveSentinel = 0xA5;
constexpr float kGridSentinel = -123.0f;

class CorrectionsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        workDir = test::MakeTempFolder(::testing::UnitTest::GetInstance()->current_test_info()->name()).string();
        fs::create_directories(fs::path(workDir) / "Profile folder");
        ASSERT_EQ(test::WriteModelProfile((fs::path(workDir) / "Profile folder" / "EURO").string(), 0.0), 1);
        SetDefaultPreferences(preferences);
        ResetBuffers();
    }
    void TearDown() override { fs::remove_all(workDir); }

    void ResetBuffers()
    {
        std::fill(std::begin(curves), std::end(curves), kCurveSentinel);
        grid.assign(kGridSize, ColorTriple{{kGridSentinel, kGridSentinel, kGridSentinel}});
        mediaWhite = ColorTriple{{0.0f, 0.0f, 0.0f}};
    }

    int Run(const MeasurementSet& reference, const MeasurementSet& current,
            const std::string& profile = "Profile folder\\EURO")
    {
        return ComputeCorrections(reference, current, workDir, profile, Buffers(), mediaWhite, OptionsOf(preferences));
    }

    bool CurvesUntouched(int from = 0) const
    {
        return std::all_of(curves + from, std::end(curves), [](std::uint8_t b) { return b == kCurveSentinel; });
    }
    bool GridUntouched() const
    {
        return std::all_of(grid.begin(), grid.end(), [](const ColorTriple& t) { return t[0] == kGridSentinel; });
    }
    WorkBuffers Buffers() { return {curves, GridBuffer(grid)}; }
    const std::uint8_t* Curve(int set, int ink) const { return curves + CurveOffset(set, ink); }

    std::string workDir;
    Preferences preferences;
    std::uint8_t curves[kCurveBufferSize];
    std::vector<ColorTriple> grid;
    ColorTriple mediaWhite{};
};

// Bitwise, so that a NaN white counts as passed on too.
void ExpectMediaWhite(const ColorTriple& white, const MeasurementSet& set)
{
    EXPECT_EQ(std::memcmp(white.v, set.xyz[0], sizeof white.v), 0);
}

TEST_F(CorrectionsTest, IdenticalSetsGiveIdentityCurves)
{
    for (const int chartKind : {kCustomChart, kChart35, kChart140}) {
        SCOPED_TRACE(chartKind);
        preferences.chartKind = chartKind;
        ResetBuffers();
        const MeasurementSet set = test::ChartSet(chartKind, 0.0);
        ASSERT_EQ(Run(set, set), kEngineOk);
        ExpectMediaWhite(mediaWhite, set);
        for (int s = 0; s < 2; ++s) {
            for (int ink = 0; ink < 4; ++ink) {
                const std::uint8_t* curve = Curve(s, ink);
                for (int i = 0; i <= 250; ++i) ASSERT_EQ(curve[i], i) << s << " " << ink << " " << i;
                const int top[] = {250, 251, 252, 253, 253};
                for (int i = 0; i < 5; ++i) ASSERT_EQ(curve[251 + i], top[i]);
            }
        }
        EXPECT_EQ(GridUntouched(), chartKind == kCustomChart);
    }
}

TEST_F(CorrectionsTest, DotGainBendsTheCurvesAndTheGrid)
{
    preferences.chartKind = kChart35;
    const MeasurementSet reference = test::ChartSet(kChart35, 0.0);
    const MeasurementSet current = test::ChartSet(kChart35, 0.2);
    ASSERT_EQ(Run(reference, current), kEngineOk);
    for (int ink = 0; ink < 4; ++ink) {
        SCOPED_TRACE(ink);
        // The press now prints darker mid tones: its value 128 matches a
        // higher reference value, and the reference's 128 needs less ink.
        EXPECT_GT(Curve(0, ink)[128], 140);
        EXPECT_LT(Curve(1, ink)[128], 116);
        for (int i = 1; i < 256; ++i) ASSERT_GE(Curve(0, ink)[i], Curve(0, ink)[i - 1]);
    }
    // Prediction minus measurement: the mid tones measure darker than the
    // profile predicts, so their lightness correction is positive.
    EXPECT_GT(grid[GridIndex(NodeOf(102), 0, 0, 0)][0], 0.5f);
    EXPECT_EQ(grid[0][0], 0.0f) << "the paper node is fixed at the white's zero difference";
}

TEST_F(CorrectionsTest, ResultsAreDeterministic)
{
    preferences.chartKind = kChart140;
    const MeasurementSet reference = test::ChartSet(kChart140, 0.0);
    const MeasurementSet current = test::ChartSet(kChart140, 0.1);
    ASSERT_EQ(Run(reference, current), kEngineOk);
    const std::vector<std::uint8_t> firstCurves(curves, curves + kCurveBufferSize);
    const std::vector<ColorTriple> firstGrid = grid;
    ResetBuffers();
    ASSERT_EQ(Run(reference, current), kEngineOk);
    EXPECT_EQ(std::memcmp(firstCurves.data(), curves, kCurveBufferSize), 0);
    EXPECT_EQ(std::memcmp(firstGrid.data(), grid.data(), kGridSize * sizeof(ColorTriple)), 0);
}

TEST_F(CorrectionsTest, CustomChartReadsNoProfile)
{
    preferences.chartKind = kCustomChart;
    const MeasurementSet set = test::ChartSet(kCustomChart, 0.0);
    EXPECT_EQ(Run(set, set, "Profile folder\\MISSING"), kEngineOk);
    EXPECT_TRUE(GridUntouched());
    EXPECT_FALSE(CurvesUntouched());
}

TEST_F(CorrectionsTest, BaseProfileFoundWithoutRegardToCase)
{
    preferences.chartKind = kChart35;
    const MeasurementSet set = test::ChartSet(kChart35, 0.0);
    EXPECT_EQ(Run(set, set, "profile FOLDER\\euro"), kEngineOk);
    EXPECT_FALSE(GridUntouched());
}

TEST_F(CorrectionsTest, FailuresLeaveBothBuffersAlone)
{
    preferences.chartKind = kChart140;
    const MeasurementSet reference = test::ChartSet(kChart140, 0.0);
    const MeasurementSet current = test::ChartSet(kChart140, 0.1);

    EXPECT_EQ(Run(reference, current, "Profile folder\\MISSING"), kEngineSamplingFailed);
    EXPECT_TRUE(CurvesUntouched());
    EXPECT_TRUE(GridUntouched());
    ExpectMediaWhite(mediaWhite, current);

    ResetBuffers();
    const InjectedFault noMemory(Fault::EngineGrids);
    EXPECT_EQ(Run(reference, current), kEngineNoMemory);
    EXPECT_TRUE(CurvesUntouched());
    EXPECT_TRUE(GridUntouched());
    ExpectMediaWhite(mediaWhite, current);
}

TEST_F(CorrectionsTest, UnusableSetsAreRefused)
{
    preferences.chartKind = kChart35;
    const MeasurementSet good = test::ChartSet(kChart35, 0.0);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* name;
        void (*spoil)(MeasurementSet&, float);
        int channels;
    };
    const Case cases[] = {
        {"NoChannels", [](MeasurementSet&, float) {}, 0},
        {"FiveChannels", [](MeasurementSet&, float) {}, 5},
        {"Empty", [](MeasurementSet& s, float) { s.count = 0; }, 4},
        {"CountPastCapacity", [](MeasurementSet& s, float) { s.count = kMaxPatches + 1; }, 4},
        {"WhiteXZero", [](MeasurementSet& s, float) { s.xyz[0][0] = 0.0f; }, 4},
        {"WhiteYNegative", [](MeasurementSet& s, float) { s.xyz[0][1] = -1.0f; }, 4},
        {"WhiteZNotANumber", [](MeasurementSet& s, float n) { s.xyz[0][2] = n; }, 4},
        {"WhiteXTiny", [](MeasurementSet& s, float) { s.xyz[0][0] = 1e-45f; }, 4},
        {"WhiteXHuge", [](MeasurementSet& s, float) { s.xyz[0][0] = 3e38f; }, 4},
        {"PatchOf1e30", [](MeasurementSet& s, float) { s.xyz[7][0] = 1e30f; }, 4},
        {"PatchInfinite", [](MeasurementSet& s, float) { s.xyz[7][1] = std::numeric_limits<float>::infinity(); }, 4},
        {"PatchNotANumber", [](MeasurementSet& s, float n) { s.xyz[7][2] = n; }, 4},
        {"PaperNotWhite", [](MeasurementSet& s, float) { s.cmyk[0][2] = 5; }, 4},
        {"SecondWhite", [](MeasurementSet& s, float) { std::memset(s.cmyk[34], 0, 4); }, 4},
        {"RepeatedInkValue", [](MeasurementSet& s, float) { s.cmyk[2][0] = s.cmyk[1][0]; }, 4},
        {"TwentyOneMagentaPoints",
         [](MeasurementSet& s, float) {
             for (int v = 1; s.count < 35 + 16; ++v) {
                 std::memset(s.cmyk[s.count], 0, 4);
                 s.cmyk[s.count][1] = static_cast<std::uint8_t>(v * 3);  // 3..48, beside 25 and 51
                 s.xyz[s.count][1] = 90.0f;
                 ++s.count;
             }
         },
         4},
    };
    for (const Case& c : cases) {
        for (const bool spoilReference : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (spoilReference ? " in reference" : " in new set"));
            MeasurementSet spoiled = good;
            c.spoil(spoiled, nan);
            preferences.channels = c.channels;
            ResetBuffers();
            const int result = spoilReference ? Run(spoiled, good) : Run(good, spoiled);
            EXPECT_EQ(result, kEngineUnusableSet);
            EXPECT_TRUE(CurvesUntouched());
            EXPECT_TRUE(GridUntouched());
            ExpectMediaWhite(mediaWhite, spoilReference ? good : spoiled);
        }
    }
}

// Values are plausible above 0 up to 250 on the sets' scale, the paper
// white's above 1; the first that is not is named by patch, component and
// value.
TEST(ImplausibleValues, AreFoundAtTheirPlace)
{
    const float inf = std::numeric_limits<float>::infinity();
    const struct {
        int patch;
        int component;
        float value;
        bool found;
    } cases[] = {
        {5, 0, 0.001f, false}, {5, 1, 250.0f, false}, {0, 1, 1.01f, false}, {5, 2, -0.01f, true}, {5, 1, 0.0f, true},
        {5, 0, -0.0f, true},   {5, 0, 250.1f, true},  {0, 0, 1.0f, true},   {3, 1, inf, true},    {3, 1, -inf, true},
        {0, 2, 0.0f, true},    {34, 2, 251.0f, true}, {35, 0, inf, false},  // past the count: not data
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.patch) + " " + std::to_string(c.component) + " " + std::to_string(c.value));
        MeasurementSet set = test::ChartSet(kChart35, 0.0);
        set.xyz[c.patch][c.component] = c.value;
        ImplausibleValue bad;
        ASSERT_EQ(FindImplausibleValue(set, bad), c.found);
        if (!c.found) continue;
        EXPECT_EQ(bad.patch, c.patch);
        EXPECT_EQ(bad.component, c.component);
        EXPECT_EQ(bad.value, c.value);
    }
}

// A printer of fewer inks fills the first slots of each four-ink set, where
// the rewriter, the view and the curve table read them; the slots of the
// missing inks keep what they held. Packing set 1 right after set 0 would
// hand the rewriter another ink's curve.
TEST_F(CorrectionsTest, FewerChannelsFillTheirSlotsOfEachFourInkSet)
{
    preferences.chartKind = kCustomChart;
    preferences.channels = 2;
    const MeasurementSet set = test::ChartSet(kCustomChart, 0.0);
    const PatchSampler exact = [](CurveView, const MeasurementSet& patches, ColorTriple* xyz) {
        for (int p = 0; p < patches.count; ++p)
            xyz[p] = ColorTriple{{patches.xyz[p][0], patches.xyz[p][1], patches.xyz[p][2]}};
        return 0;
    };
    for (const bool precise : {false, true}) {
        SCOPED_TRACE(precise ? "precise" : "standard");
        ResetBuffers();
        const int result =
            precise ? ComputeCorrectionsPrecise(set, set, exact, Buffers(), mediaWhite, OptionsOf(preferences))
                    : Run(set, set);
        ASSERT_EQ(result, kEngineOk);
        for (int curveSet = 0; curveSet < 2; ++curveSet) {
            for (int ink = 0; ink < 4; ++ink) {
                const std::uint8_t* curve = Curve(curveSet, ink);
                const bool filled = ink < preferences.channels;
                EXPECT_EQ(curve[100], filled ? 100 : kCurveSentinel) << curveSet << " " << ink;
                EXPECT_EQ(curve[255] == kCurveSentinel, !filled) << curveSet << " " << ink;
            }
        }
    }
}

}  // namespace
}  // namespace tvx

namespace tvx {
namespace {

// A sampler whose profile is 2 units of L* lighter than measured at every
// patch.
PatchSampler LighterSampler()
{
    return [](CurveView, const MeasurementSet& patches, ColorTriple* xyz) {
        for (int p = 0; p < patches.count; ++p) {
            ColorTriple lab =
                XyzToLab(ColorTriple{{patches.xyz[p][0], patches.xyz[p][1], patches.xyz[p][2]}}, D50White100);
            lab[0] += 2.0f;
            const ColorTriple unit = LabToXyz(lab, D50White);
            xyz[p] = ColorTriple{{unit[0] * 100.0f, unit[1] * 100.0f, unit[2] * 100.0f}};
        }
        return 0;
    };
}

// The precise driver hands the sampler the new set's own patches and curves
// finished without the usual pull of the top towards 253, and builds the
// grid from the sampler's prediction at each patch.
TEST_F(CorrectionsTest, PreciseDriverMeasuresWhatTheSampledProfileLeavesAtThePatches)
{
    preferences.chartKind = kChart140;
    const MeasurementSet same = test::ChartSet(kChart140, 0.0);
    ASSERT_EQ(Run(same, same), kEngineOk);
    const std::vector<std::uint8_t> standardCurves(curves, curves + kCurveBufferSize);

    // A sampler whose profile predicts every patch as measured: nothing is
    // left to correct, anywhere on the lattice.
    ResetBuffers();
    std::vector<std::uint8_t> seenCurves;
    int seenCount = 0;
    const PatchSampler exact = [&](CurveView given, const MeasurementSet& patches, ColorTriple* xyz) {
        seenCurves.assign(given.begin(), given.end());
        seenCount = patches.count;
        for (int p = 0; p < patches.count; ++p)
            xyz[p] = ColorTriple{{patches.xyz[p][0], patches.xyz[p][1], patches.xyz[p][2]}};
        return 0;
    };
    ASSERT_EQ(ComputeCorrectionsPrecise(same, same, exact, Buffers(), mediaWhite, OptionsOf(preferences)), kEngineOk);
    EXPECT_EQ(seenCount, same.count);
    EXPECT_TRUE(std::all_of(grid.begin(), grid.end(),
                            [](const ColorTriple& t) { return t[0] == 0.0f && t[1] == 0.0f && t[2] == 0.0f; }));
    // Equal sets: the sampled profile sees identity curves, ends included,
    // while curveBuffer gets the usual ones.
    for (int i = 0; i < 2 * preferences.channels * 256; ++i) ASSERT_EQ(seenCurves[i], i % 256) << i;
    EXPECT_EQ(std::vector<std::uint8_t>(curves, curves + kCurveBufferSize), standardCurves);
    ExpectMediaWhite(mediaWhite, same);

    // A profile 2 units of L* too light at every patch but the paper: the
    // grid carries that residual at the patches' nodes.
    ResetBuffers();
    const PatchSampler lighter = LighterSampler();
    ASSERT_EQ(ComputeCorrectionsPrecise(same, same, lighter, Buffers(), mediaWhite, OptionsOf(preferences)), kEngineOk);
    EXPECT_EQ(grid[0][0], 0.0f) << "the paper is the white by definition";
    for (const LatticeNode& n : {LatticeNode{10, 0, 0, 0}, LatticeNode{0, 0, 0, 10}, LatticeNode{10, 10, 10, 10}}) {
        EXPECT_NEAR(grid[GridIndex(n[0], n[1], n[2], n[3])][0], 2.0f, 1e-3f) << n[0] << n[1] << n[2] << n[3];
    }
}

TEST_F(CorrectionsTest, PreciseDriverFailuresAndTheCustomChart)
{
    const MeasurementSet reference = test::ChartSet(kChart35, 0.0);
    const MeasurementSet current = test::ChartSet(kChart35, 0.1);
    int calls = 0;
    const PatchSampler failing = [&](CurveView, const MeasurementSet&, ColorTriple*) {
        ++calls;
        return -1;
    };
    preferences.chartKind = kChart35;
    EXPECT_EQ(ComputeCorrectionsPrecise(reference, current, failing, Buffers(), mediaWhite, OptionsOf(preferences)),
              kEngineSamplingFailed);
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(CurvesUntouched()) << "the curves built for the sampler must not reach curveBuffer";
    EXPECT_TRUE(GridUntouched());

    {
        const InjectedFault noMemory(Fault::EngineGrids);
        EXPECT_EQ(ComputeCorrectionsPrecise(reference, current, failing, Buffers(), mediaWhite, OptionsOf(preferences)),
                  kEngineNoMemory);
    }
    EXPECT_TRUE(CurvesUntouched());

    // The custom chart makes no grid, so nothing is sampled.
    preferences.chartKind = kCustomChart;
    const MeasurementSet custom = test::ChartSet(kCustomChart, 0.1);
    EXPECT_EQ(ComputeCorrectionsPrecise(custom, custom, failing, Buffers(), mediaWhite, OptionsOf(preferences)),
              kEngineOk);
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(CurvesUntouched());
    EXPECT_TRUE(GridUntouched());
}

// A measured chart takes the precise way with its patches gathered onto the
// lattice: on the nodes it is the 140-colour chart; off them the residual
// still reaches the nodes nearest the patches, the solids included.
TEST_F(CorrectionsTest, MeasuredChartGathersItsPatchesWhereverTheyLie)
{
    const PatchSampler lighter = LighterSampler();
    const MeasurementSet reference = test::ChartSet(kChart140, 0.0);
    const MeasurementSet current = test::ChartSet(kChart140, 0.1);
    preferences.chartKind = kChart140;
    ASSERT_EQ(ComputeCorrectionsPrecise(reference, current, lighter, Buffers(), mediaWhite, OptionsOf(preferences)),
              kEngineOk);
    const std::vector<std::uint8_t> chartCurves(curves, curves + kCurveBufferSize);
    const std::vector<ColorTriple> chartGrid = grid;

    ResetBuffers();
    preferences.chartKind = kMeasuredChart;
    ASSERT_EQ(ComputeCorrectionsPrecise(reference, current, lighter, Buffers(), mediaWhite, OptionsOf(preferences)),
              kEngineOk);
    EXPECT_EQ(std::vector<std::uint8_t>(curves, curves + kCurveBufferSize), chartCurves);
    EXPECT_EQ(std::memcmp(grid.data(), chartGrid.data(), sizeof(ColorTriple) * kGridSize), 0);

    // Every ink value 7 below its node: the solids at 248. Taken at the
    // node below, node 10 of each ink would only be extrapolated.
    MeasurementSet shifted = current;
    for (int p = 0; p < shifted.count; ++p) {
        for (std::uint8_t& v : shifted.cmyk[p]) v = v == 0 ? 0 : std::uint8_t(v - 7);
    }
    ResetBuffers();
    ASSERT_EQ(ComputeCorrectionsPrecise(shifted, shifted, lighter, Buffers(), mediaWhite, OptionsOf(preferences)),
              kEngineOk);
    EXPECT_EQ(grid[0][0], 0.0f);
    for (const LatticeNode& n : {LatticeNode{10, 0, 0, 0}, LatticeNode{0, 10, 10, 0}, LatticeNode{0, 0, 0, 10}}) {
        EXPECT_NEAR(grid[GridIndex(n[0], n[1], n[2], n[3])][0], 2.0f, 1e-3f) << n[0] << n[1] << n[2] << n[3];
    }
}

}  // namespace
}  // namespace tvx

namespace tvx {
namespace {

// A sparse measured chart (the 35-colour chart's patches) has the base
// profile sampled at every lattice node as well, before the grid is
// written: a sampling that fails there leaves both buffers untouched.
TEST_F(CorrectionsTest, SparseMeasuredChartSamplesTheLatticeBeforeTheGrid)
{
    const MeasurementSet reference = test::ChartSet(kChart35, 0.0);
    const MeasurementSet current = test::ChartSet(kChart35, 0.1);
    ASSERT_TRUE(SparseChart(PatchDistances(current, current.count)));
    preferences.chartKind = kMeasuredChart;
    std::vector<std::array<std::uint8_t, 4>> seen;
    int calls = 0;
    int failAt = 0;
    const PatchSampler lighter = LighterSampler();
    const PatchSampler recording = [&](CurveView given, const MeasurementSet& patches, ColorTriple* xyz) {
        if (++calls == failAt) return -1;
        if (calls > 1) {
            for (int p = 0; p < patches.count; ++p)
                seen.push_back({patches.cmyk[p][0], patches.cmyk[p][1], patches.cmyk[p][2], patches.cmyk[p][3]});
        }
        return lighter(given, patches, xyz);
    };
    ASSERT_EQ(ComputeCorrectionsPrecise(reference, current, recording, Buffers(), mediaWhite, OptionsOf(preferences)),
              kEngineOk);
    ASSERT_EQ(seen.size(), static_cast<std::size_t>(kGridSize));
    for (const LatticeNode& n : {LatticeNode{0, 0, 0, 0}, LatticeNode{3, 0, 7, 1}, LatticeNode{10, 10, 10, 10}}) {
        const std::array<std::uint8_t, 4> expected{std::uint8_t(NodeValue(n[0])), std::uint8_t(NodeValue(n[1])),
                                                   std::uint8_t(NodeValue(n[2])), std::uint8_t(NodeValue(n[3]))};
        EXPECT_EQ(seen[static_cast<std::size_t>(GridIndex(n[0], n[1], n[2], n[3]))], expected);
    }
    EXPECT_EQ(grid[0][0], 0.0f);

    for (const int failing : {2, calls}) {
        ResetBuffers();
        calls = 0;
        failAt = failing;
        EXPECT_EQ(
            ComputeCorrectionsPrecise(reference, current, recording, Buffers(), mediaWhite, OptionsOf(preferences)),
            kEngineSamplingFailed)
            << failing;
        EXPECT_TRUE(GridUntouched());
        EXPECT_TRUE(CurvesUntouched());
    }
}

}  // namespace
}  // namespace tvx
