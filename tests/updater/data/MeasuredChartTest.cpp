// The measured chart: what a chart measured elsewhere must hold, how it
// becomes a set, and how its reference is matched to it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "tests/TestFiles.h"
#include "updater/data/ChartLayouts.h"
#include "updater/data/MeasuredChart.h"

namespace tvx {
namespace {

CgatsPatch Patch(int c, int m, int y, int k, double lightness)
{
    return CgatsPatch{{std::uint8_t(c), std::uint8_t(m), std::uint8_t(y), std::uint8_t(k)},
                      {lightness * 0.9642, lightness, lightness * 0.8249}};
}

// The paper, then `steps` of every ink (bytes), then a few overprints.
std::vector<CgatsPatch> Wedge(const std::vector<int>& steps)
{
    std::vector<CgatsPatch> patches{Patch(0, 0, 0, 0, 95.0)};
    for (int ink = 0; ink < 4; ++ink) {
        for (const int step : steps) {
            int v[4] = {0, 0, 0, 0};
            v[ink] = step;
            patches.push_back(Patch(v[0], v[1], v[2], v[3], 90.0 - step * 0.3));
        }
    }
    patches.push_back(Patch(255, 255, 0, 0, 20.0));
    patches.push_back(Patch(128, 100, 100, 0, 50.0));
    return patches;
}

TEST(MeasuredChartTest, ChartsThatCannotMakeToneCurvesAreRefusedWithWhatTheyLack)
{
    struct Case {
        const char* name;
        std::vector<CgatsPatch> patches;
        const char* message;
    };
    std::vector<CgatsPatch> noPaper = Wedge({64, 128, 255});
    noPaper.erase(noPaper.begin());
    std::vector<CgatsPatch> shortCyan = Wedge({64, 128, 255});
    shortCyan.erase(shortCyan.begin() + 1);
    std::vector<CgatsPatch> noBlack = Wedge({64, 128, 255});
    noBlack.erase(noBlack.begin() + 10, noBlack.begin() + 13);
    const Case cases[] = {
        {"no paper", noPaper, "Error: The measured chart holds no paper white (C M Y K 0 0 0 0)."},
        {"two cyan steps", shortCyan,
         "Error: The measured chart needs at least 3 steps of each single ink, 100 % among them; it holds cyan: 2 "
         "steps."},
        {"no solids", Wedge({64, 128, 200}),
         "Error: The measured chart needs at least 3 steps of each single ink, 100 % among them; it holds cyan: 3 "
         "steps, none at 100 %; magenta: 3 steps, none at 100 %; yellow: 3 steps, none at 100 %; black: 3 steps, "
         "none at 100 %."},
        {"no black", noBlack,
         "Error: The measured chart needs at least 3 steps of each single ink, 100 % among them; it holds black: no "
         "step."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto set = std::make_unique<MeasurementSet>();
        set->count = 7;
        std::string message, note;
        EXPECT_EQ(BuildMeasuredChart(c.patches, *set, message, note), 0);
        EXPECT_EQ(message, c.message);
        EXPECT_EQ(set->count, 7) << "a refused chart leaves the set as it was";
    }
}

TEST(MeasuredChartTest, RepeatsAreAveragedAndThePaperComesFirst)
{
    std::vector<CgatsPatch> patches = Wedge({64, 128, 255});
    // The paper measured twice, the second time last; a step measured twice.
    patches.push_back(Patch(0, 0, 0, 0, 97.0));
    patches.push_back(Patch(64, 0, 0, 0, 80.0));
    std::rotate(patches.begin(), patches.begin() + 1, patches.end() - 2);
    auto set = std::make_unique<MeasurementSet>();
    set->kind = 5;
    std::string message, note;
    ASSERT_EQ(BuildMeasuredChart(patches, *set, message, note), 1) << message;
    EXPECT_EQ(message, "");
    EXPECT_EQ(note, "");
    EXPECT_EQ(set->kind, 5);
    ASSERT_EQ(set->count, 1 + 12 + 2);
    const std::uint8_t paper[4] = {0, 0, 0, 0};
    EXPECT_EQ(std::memcmp(set->cmyk[0], paper, 4), 0);
    EXPECT_FLOAT_EQ(set->xyz[0][1], 96.0f);
    const std::uint8_t first[4] = {64, 0, 0, 0};
    EXPECT_EQ(std::memcmp(set->cmyk[1], first, 4), 0);
    EXPECT_FLOAT_EQ(set->xyz[1][1], float((90.0 - 64 * 0.3 + 80.0) / 2));
    const std::uint8_t last[4] = {128, 100, 100, 0};
    EXPECT_EQ(std::memcmp(set->cmyk[14], last, 4), 0);
}

TEST(MeasuredChartTest, ValuesOnTheUnitScaleAreBroughtToWhite100)
{
    std::vector<CgatsPatch> patches = Wedge({64, 128, 255});
    for (CgatsPatch& patch : patches) {
        for (double& v : patch.xyz) v /= 100.0;
    }
    auto set = std::make_unique<MeasurementSet>();
    std::string message, note;
    ASSERT_EQ(BuildMeasuredChart(patches, *set, message, note), 1) << message;
    EXPECT_NEAR(set->xyz[0][1], 95.0f, 1e-4);
    EXPECT_NEAR(set->xyz[set->count - 1][1], 50.0f, 1e-4);
}

// An IT8.7/4 set holds 21 steps of an ink and about 1600 patches: more than
// a tone curve and a set take. The closest steps and evenly spread other
// patches go, and the user is told.
TEST(MeasuredChartTest, LargeChartsAreThinnedToWhatASetHolds)
{
    const std::vector<int> steps = {5,   8,   13,  18,  25,  38,  51,  64,  76,  102, 127,
                                    140, 153, 178, 191, 204, 217, 229, 242, 250, 255};
    std::vector<CgatsPatch> patches = Wedge(steps);
    for (int i = 0; i < 1500; ++i) patches.push_back(Patch(1 + i % 200, 1 + i / 200, 30, 0, 40.0));
    auto set = std::make_unique<MeasurementSet>();
    std::string message, note;
    ASSERT_EQ(BuildMeasuredChart(patches, *set, message, note), 1) << message;
    EXPECT_EQ(set->count, kMaxPatches);
    EXPECT_EQ(note,
              "Note: 8 single-ink steps left out (a tone curve takes at most 19 steps per ink); 79 other patches left "
              "out (a set holds at most 1500 patches).");
    std::vector<int> cyan;
    for (int p = 0; p < set->count; ++p) {
        if (set->cmyk[p][0] != 0 && set->cmyk[p][1] == 0 && set->cmyk[p][2] == 0 && set->cmyk[p][3] == 0)
            cyan.push_back(set->cmyk[p][0]);
    }
    // 5 lies closest to its neighbours (0 and 8), then 13 (8 and 18).
    EXPECT_EQ(cyan, (std::vector<int>{8, 18, 25, 38, 51, 64, 76, 102, 127, 140, 153, 178, 191, 204, 217, 229, 242, 250,
                                      255}));
    // The other patches kept spread over the whole run, its last ones too.
    EXPECT_EQ(set->cmyk[kMaxPatches - 1][1], 8);
}

// Scored whole, a file keeps every patch, however many: the paper first,
// then the rest in file order, repeats averaged, on the scale white Y = 100.
TEST(MeasuredChartTest, WholeChartKeepsEveryPatchWithThePaperFirst)
{
    std::vector<CgatsPatch> patches;
    for (int i = 1; i <= 1600; ++i) patches.push_back(Patch(i % 256, i / 256, 7, 0, 0.5));
    patches.push_back(Patch(0, 0, 0, 0, 0.9));
    patches.push_back(Patch(1, 0, 7, 0, 0.3));  // a second reading of the first patch
    std::vector<CgatsPatch> chart;
    std::string message;
    ASSERT_EQ(1, BuildWholeChart(patches, chart, message));
    ASSERT_EQ(chart.size(), 1601u);
    EXPECT_EQ(message, "");
    const std::uint8_t first[4] = {1, 0, 7, 0}, last[4] = {1600 % 256, 1600 / 256, 7, 0};
    EXPECT_EQ(0, chart[0].cmyk[0] | chart[0].cmyk[1] | chart[0].cmyk[2] | chart[0].cmyk[3]);
    EXPECT_DOUBLE_EQ(chart[0].xyz[1], 90.0);
    EXPECT_TRUE(std::equal(first, first + 4, chart[1].cmyk));
    EXPECT_DOUBLE_EQ(chart[1].xyz[1], 40.0);
    EXPECT_TRUE(std::equal(last, last + 4, chart[1600].cmyk));
    EXPECT_DOUBLE_EQ(chart[1600].xyz[1], 50.0);

    patches.pop_back();
    patches.pop_back();
    EXPECT_EQ(0, BuildWholeChart(patches, chart, message));
    EXPECT_EQ(message, "Error: The file holds no paper white (C M Y K 0 0 0 0).");
}

// A file holds one of the three charts only with exactly its patches, in
// any order; the custom chart with the levels in force.
TEST(MeasuredChartTest, MatchedChartIsTheOneWithExactlyTheFilesPatches)
{
    Preferences preferences;
    SetDefaultPreferences(preferences);
    Preferences fiveSteps = preferences;
    const std::uint8_t levels[] = {0, 5, 30, 50, 75, 100};
    std::copy(std::begin(levels), std::end(levels), fiveSteps.levels[0]);
    const auto chartOf = [](int kind, const Preferences& p) {
        ChartLayout layout;
        EXPECT_EQ(1, ChartLayoutForKind(kind, p, layout));
        std::vector<CgatsPatch> chart;
        for (int e = 0; e < layout.count; ++e) {
            const std::uint8_t* v = layout.elements[e].cmyk;
            chart.push_back(Patch(v[0], v[1], v[2], v[3], 50.0));
        }
        return chart;
    };
    std::vector<CgatsPatch> reversed = chartOf(kChart140, preferences);
    std::reverse(reversed.begin(), reversed.end());
    std::vector<CgatsPatch> extra = chartOf(kChart35, preferences);
    extra.push_back(Patch(1, 2, 3, 4, 50.0));
    std::vector<CgatsPatch> lacking = chartOf(kChart35, preferences);
    lacking.pop_back();
    struct Case {
        const char* name;
        std::vector<CgatsPatch> chart;
        const Preferences& preferences;
        int kind;
    };
    const Case cases[] = {
        {"35", chartOf(kChart35, preferences), preferences, kChart35},
        {"140 reversed", reversed, preferences, kChart140},
        {"custom", chartOf(kCustomChart, preferences), preferences, kCustomChart},
        {"custom of other levels", chartOf(kCustomChart, fiveSteps), preferences, kMeasuredChart},
        {"custom of the levels in force", chartOf(kCustomChart, fiveSteps), fiveSteps, kCustomChart},
        {"35 and one more", extra, preferences, kMeasuredChart},
        {"35 less one", lacking, preferences, kMeasuredChart},
        {"a wedge", Wedge({64, 128, 255}), preferences, kMeasuredChart},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.kind, MatchedChartKind(c.chart, c.preferences));
    }
}

TEST(MeasuredChartTest, ReferenceIsMatchedToTheChartsDeviceValues)
{
    const std::vector<CgatsPatch> measured = Wedge({64, 128, 255});
    auto chart = std::make_unique<MeasurementSet>();
    std::string message, note;
    ASSERT_EQ(BuildMeasuredChart(measured, *chart, message, note), 1);

    // The same chart in reverse order, with one patch twice and one extra.
    std::vector<CgatsPatch> reference(measured.rbegin(), measured.rend());
    for (CgatsPatch& patch : reference) patch.xyz[1] += 1.0;
    reference.push_back(Patch(255, 255, 0, 0, 23.0));
    reference.push_back(Patch(1, 2, 3, 4, 60.0));
    auto matched = std::make_unique<MeasurementSet>();
    ASSERT_EQ(MatchChartReference(reference, *chart, *matched, message), 1) << message;
    ASSERT_EQ(matched->count, chart->count);
    EXPECT_EQ(std::memcmp(matched->cmyk, chart->cmyk, 4 * std::size_t(chart->count)), 0);
    for (int p = 0; p < chart->count; ++p) {
        SCOPED_TRACE(p);
        const bool twice = chart->cmyk[p][0] == 255 && chart->cmyk[p][1] == 255;
        EXPECT_FLOAT_EQ(matched->xyz[p][1], twice ? (21.0f + 23.0f) / 2 : chart->xyz[p][1] + 1.0f);
    }

    // A reference of another chart names what it lacks.
    reference = Wedge({64, 128, 255});
    reference.erase(reference.begin() + 2);
    reference.pop_back();
    matched->count = 3;
    EXPECT_EQ(MatchChartReference(reference, *chart, *matched, message), 0);
    EXPECT_EQ(message,
              "Error: The reference does not match the measured chart; it lacks (C M Y K): 50 0 0 0, 50 "
              "39.2 39.2 0.");
    EXPECT_EQ(matched->count, 3);
}

// CGATS and our own format give the same patches.
TEST(MeasuredChartTest, PatchFilesReadInBothFormats)
{
    const auto dir = tvx::test::MakeTempFolder("measured-chart");
    const auto own = dir / "own.txt";
    const auto cgats = dir / "cgats.ti3";
    std::ofstream(own, std::ios::binary) << "#\t2\r\n  0\t  0\t  0\t  0\t95.0000\t96.0000\t80.0000\r\n"
                                         << "255\t  0\t  0\t  0\t15.0000\t20.0000\t50.0000\r\n";
    std::ofstream(cgats, std::ios::binary) << "CTI3\nNUMBER_OF_FIELDS 7\nBEGIN_DATA_FORMAT\n"
                                           << "CMYK_C CMYK_M CMYK_Y CMYK_K XYZ_X XYZ_Y XYZ_Z\nEND_DATA_FORMAT\n"
                                           << "NUMBER_OF_SETS 2\nBEGIN_DATA\n0 0 0 0 95 96 80\n"
                                           << "100 0 0 0 15 20 50\nEND_DATA\n";
    std::vector<CgatsPatch> fromOwn, fromCgats;
    std::string message;
    ASSERT_EQ(LoadPatchFile(own.string(), fromOwn, message), LoadResult::Ok);
    ASSERT_EQ(LoadPatchFile(cgats.string(), fromCgats, message), LoadResult::Ok) << message;
    ASSERT_EQ(fromOwn.size(), 2u);
    ASSERT_EQ(fromCgats.size(), 2u);
    for (std::size_t p = 0; p < 2; ++p) {
        EXPECT_EQ(std::memcmp(fromOwn[p].cmyk, fromCgats[p].cmyk, 4), 0);
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(fromOwn[p].xyz[i], fromCgats[p].xyz[i], 1e-4);
    }
    EXPECT_EQ(LoadPatchFile((dir / "no-such-measured-chart").string(), fromOwn, message), LoadResult::CannotOpen);
    EXPECT_EQ(message, "");
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace tvx
