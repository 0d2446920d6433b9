#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "color/ColorConv.h"
#include "updater/data/CgatsFile.h"
#include "updater/data/ChartLayouts.h"

namespace tvx {
namespace {

constexpr const char* kFogra39 = "/usr/share/color/icc/FOGRA39L.ti3";

ChartLayout LayoutOf(int chartKind, int levelCount = 6)
{
    Preferences preferences;
    SetDefaultPreferences(preferences);
    if (levelCount == 2) {
        preferences.levelCounts[0] = preferences.levelCount = 2;
        preferences.levels[0][1] = 100;
    }
    ChartLayout layout;
    EXPECT_EQ(1, ChartLayoutForKind(chartKind, preferences, layout));
    return layout;
}

// A CGATS file with the given fields and rows, as other tools write them.
std::string Cgats(const std::string& fields, const std::string& rows)
{
    int fieldCount = 0, sets = 0;
    std::string::size_type at = 0;
    while ((at = fields.find_first_not_of(' ', at)) != std::string::npos) {
        ++fieldCount;
        at = fields.find(' ', at);
    }
    for (const char c : rows) sets += c == '\n';
    return "CTI3\n# written by another tool\nORIGINATOR \"test\"\nNUMBER_OF_FIELDS " + std::to_string(fieldCount) +
           "\nBEGIN_DATA_FORMAT\n" + fields + "\nEND_DATA_FORMAT\nNUMBER_OF_SETS " + std::to_string(sets) +
           "\nBEGIN_DATA\n" + rows + "END_DATA\n";
}

// The custom chart without steps (paper, then each ink solid) in another
// order, the paper measured twice and one patch that is not on the chart.
constexpr const char* kSmallRows =
    "0 0 100 0 80 85 10\n"
    "0 0 0 0 90 92 80\n"
    "100 0 0 0 15 22 50\n"
    "50 50 0 0 1 2 3\n"
    "0 0 0 100 2 2 2\n"
    "0 100 0 0 30 15 14\n"
    "0 0 0 0 92 94 82\n";

struct ReadResult {
    int ok;
    std::string message;
    std::unique_ptr<MeasurementSet> set = std::make_unique<MeasurementSet>();
};

ReadResult Read(const std::string& text, const ChartLayout& layout, const char* name = "Custom Chart")
{
    ReadResult result;
    result.ok = ReadCgatsMeasurements(text, layout, name, *result.set, result.message);
    return result;
}

TEST(CgatsFileTest, PercentValuesBecomeTheChartsDeviceBytes)
{
    const struct {
        double percent;
        int byte;
    } cases[] = {{0, 0},        {10, 25},       {30, 76},     {50, 128},  {100, 255},  {9.8039, 25},
                 {29.8039, 76}, {50.1961, 128}, {10.001, 25}, {-0.1, -1}, {100.5, -1}, {NAN, -1}};
    for (const auto& c : cases) EXPECT_EQ(c.byte, PercentValueToByte(c.percent)) << c.percent;
    // Every byte survives the writer's percentage with four decimals.
    for (int b = 0; b < 256; ++b) {
        char text[32];
        std::snprintf(text, sizeof text, "%.4f", b * 100.0 / 255.0);
        EXPECT_EQ(b, PercentValueToByte(std::strtod(text, nullptr))) << b;
    }
}

TEST(CgatsFileTest, PatchesAreMatchedByDeviceValuesAveragedAndExtrasIgnored)
{
    const ChartLayout layout = LayoutOf(kCustomChart, 2);
    const ReadResult xyz = Read(Cgats("CMYK_C CMYK_M CMYK_Y CMYK_K XYZ_X XYZ_Y XYZ_Z", kSmallRows), layout);
    ASSERT_EQ(1, xyz.ok) << xyz.message;
    ASSERT_EQ(5, xyz.set->count);
    const float expected[5][3] = {{91, 93, 81}, {15, 22, 50}, {30, 15, 14}, {80, 85, 10}, {2, 2, 2}};
    for (int e = 0; e < 5; ++e) {
        for (int ink = 0; ink < 4; ++ink) EXPECT_EQ(layout.elements[e].cmyk[ink], xyz.set->cmyk[e][ink]);
        for (int i = 0; i < 3; ++i) EXPECT_FLOAT_EQ(expected[e][i], xyz.set->xyz[e][i]) << e << " " << i;
    }

    // The same readings on the 0..1 scale, with SAMPLE_ID, come out the same.
    std::string unitRows;
    for (const char* line = kSmallRows; *line;) {
        double v[7];
        int used = 0;
        std::sscanf(line, "%lf %lf %lf %lf %lf %lf %lf\n%n", &v[0], &v[1], &v[2], &v[3], &v[4], &v[5], &v[6], &used);
        char row[160];
        std::snprintf(row, sizeof row, "A%d %g %g %g %g %g %g %g\n", used, v[0], v[1], v[2], v[3], v[4] / 100,
                      v[5] / 100, v[6] / 100);
        unitRows += row;
        line += used;
    }
    const ReadResult unit = Read(Cgats("SAMPLE_ID CMYK_C CMYK_M CMYK_Y CMYK_K XYZ_X XYZ_Y XYZ_Z", unitRows), layout);
    ASSERT_EQ(1, unit.ok) << unit.message;
    for (int e = 0; e < 5; ++e) {
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(xyz.set->xyz[e][i], unit.set->xyz[e][i], 1e-4);
    }
}

TEST(CgatsFileTest, LabOnlyFilesAreTakenAsD50)
{
    const ColorTriple labs[5] = {{{95, 0, -2}}, {{55, -37, -50}}, {{48, 74, -3}}, {{89, -5, 93}}, {{16, 0, 0}}};
    const char* inks[5] = {"0 0 0 0", "100 0 0 0", "0 100 0 0", "0 0 100 0", "0 0 0 100"};
    std::string rows;
    for (int e = 0; e < 5; ++e) {
        rows += std::string(inks[e]) + " " + std::to_string(labs[e][0]) + " " + std::to_string(labs[e][1]) + " " +
                std::to_string(labs[e][2]) + "\n";
    }
    const ReadResult lab =
        Read(Cgats("CMYK_C CMYK_M CMYK_Y CMYK_K LAB_L LAB_A LAB_B", rows), LayoutOf(kCustomChart, 2));
    ASSERT_EQ(1, lab.ok) << lab.message;
    for (int e = 0; e < 5; ++e) {
        const ColorTriple back =
            XyzToLab(ColorTriple{{lab.set->xyz[e][0], lab.set->xyz[e][1], lab.set->xyz[e][2]}}, D50White100);
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(labs[e][i], back[i], 1e-3) << e;
    }
    EXPECT_NEAR(lab.set->xyz[0][1], 87.62, 0.01);  // L* 95 on the white Y = 100 scale
}

TEST(CgatsFileTest, WrittenFilesReadBackForEveryChart)
{
    for (const int kind : {kCustomChart, kChart35, kChart140}) {
        const ChartLayout layout = LayoutOf(kind);
        auto set = std::make_unique<MeasurementSet>();
        set->count = layout.count;
        for (int e = 0; e < layout.count; ++e) {
            for (int ink = 0; ink < 4; ++ink) set->cmyk[e][ink] = layout.elements[e].cmyk[ink];
            for (int i = 0; i < 3; ++i) set->xyz[e][i] = float(90.0 - e * 0.56789 - i * 3.14159);
        }
        std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::tmpfile(), &std::fclose);
        ASSERT_EQ(1, WriteCgatsMeasurementSet(file.get(), *set));
        std::rewind(file.get());
        std::string text;
        for (int c; (c = std::fgetc(file.get())) != EOF;) text += char(c);
        EXPECT_EQ(0u, text.rfind("CTI3\r\n", 0));
        EXPECT_TRUE(IsCgatsText(text));

        const ReadResult back = Read(text, layout, ChartName(kind));
        ASSERT_EQ(1, back.ok) << back.message;
        ASSERT_EQ(set->count, back.set->count);
        for (int e = 0; e < set->count; ++e) {
            for (int ink = 0; ink < 4; ++ink) EXPECT_EQ(set->cmyk[e][ink], back.set->cmyk[e][ink]);
            for (int i = 0; i < 3; ++i)
                EXPECT_NEAR(set->xyz[e][i], back.set->xyz[e][i], 0.5e-4 + 1e-5) << kind << " " << e;
        }
    }
}

TEST(CgatsFileTest, TheShippedFogra39SetReadsForTheTableCharts)
{
    std::ifstream in(kFogra39, std::ios::binary);
    if (!in) GTEST_SKIP() << kFogra39 << " is not installed (icc-profiles-free)";
    const std::string text{std::istreambuf_iterator<char>(in), {}};
    ASSERT_TRUE(IsCgatsText(text));
    for (const int kind : {kChart35, kChart140}) {
        const ReadResult fogra = Read(text, LayoutOf(kind), ChartName(kind));
        ASSERT_EQ(1, fogra.ok) << fogra.message;
        EXPECT_EQ(kind == kChart35 ? 35 : 140, fogra.set->count);
        // Sample 10 of the file is C 10 %, element 1 of both charts.
        EXPECT_FLOAT_EQ(75.23f, fogra.set->xyz[1][0]);
        EXPECT_FLOAT_EQ(79.55f, fogra.set->xyz[1][1]);
        EXPECT_FLOAT_EQ(73.29f, fogra.set->xyz[1][2]);
        EXPECT_NEAR(87.6f, fogra.set->xyz[0][1], 0.5f);  // the paper, averaged over its repeats
    }
}

TEST(CgatsFileTest, AFileWithoutAChartPatchNamesTheChartAndTheDeviceValues)
{
    std::string rows = kSmallRows;
    rows.erase(rows.find("0 0 0 100 2 2 2\n"), 16);
    const ReadResult missing =
        Read(Cgats("CMYK_C CMYK_M CMYK_Y CMYK_K XYZ_X XYZ_Y XYZ_Z", rows), LayoutOf(kCustomChart, 2));
    EXPECT_EQ(0, missing.ok);
    EXPECT_EQ("Error: The file lacks patches of the Custom Chart (C M Y K): 0 0 0 255.", missing.message);
    EXPECT_EQ(0, missing.set->count);  // untouched

    const ReadResult many = Read(Cgats("CMYK_C CMYK_M CMYK_Y CMYK_K XYZ_X XYZ_Y XYZ_Z", "0 0 0 0 90 92 80\n"),
                                 LayoutOf(kChart140), "140 Colors Chart");
    EXPECT_EQ(0, many.ok);
    EXPECT_EQ(
        0u, many.message.find("Error: The file lacks patches of the 140 Colors Chart (C M Y K): 25 0 0 0, 51 0 0 0,"));
    EXPECT_NE(std::string::npos, many.message.find(" and 131 more."));
}

TEST(CgatsFileTest, HostileFilesFailCleanly)
{
    const std::string good = Cgats("CMYK_C CMYK_M CMYK_Y CMYK_K XYZ_X XYZ_Y XYZ_Z", kSmallRows);
    // `good` with each (from, to) pair replaced in turn.
    const auto replaced = [&](const auto&... fromTo) {
        std::string text = good;
        const std::string pairs[] = {fromTo...};
        for (std::size_t i = 0; i + 1 < std::size(pairs); i += 2)
            text.replace(text.find(pairs[i]), pairs[i].size(), pairs[i + 1]);
        return text;
    };
    const struct {
        const char* name;
        std::string text;
    } cases[] = {
        {"empty", ""},
        {"junk", "BEGIN_DATA_FORMAT\n\x01\x02\xff junk \"unterminated\n"},
        {"huge set count", replaced("NUMBER_OF_SETS 7", "NUMBER_OF_SETS 30000")},
        {"huge field count", replaced("NUMBER_OF_FIELDS 7", "NUMBER_OF_FIELDS 32000")},
        {"count beyond int", replaced("NUMBER_OF_SETS 7", "NUMBER_OF_SETS 99999999999999999999")},
        {"negative count", replaced("NUMBER_OF_SETS 7", "NUMBER_OF_SETS -7")},
        {"fewer rows than announced", replaced("NUMBER_OF_SETS 7", "NUMBER_OF_SETS 8")},
        {"no XYZ or Lab", Cgats("CMYK_C CMYK_M CMYK_Y CMYK_K RGB_R RGB_G RGB_B", kSmallRows)},
        {"no K", Cgats("CMYK_C CMYK_M CMYK_Y XYZ_X XYZ_Y XYZ_Z", "0 0 0 90 92 80\n")},
        {"value not a number", replaced("0 0 0 100 2 2 2", "0 0 0 100 2 x 2")},
        {"value out of range", replaced("0 0 0 100 2 2 2", "0 0 0 100 2 1e300 2")},
        {"Lab beyond any reflectance",
         replaced("XYZ_X XYZ_Y XYZ_Z", "LAB_L LAB_A LAB_B", "0 0 0 100 2 2 2", "0 0 0 100 400 0 0")},
        {"0..1 scale beyond any reflectance", replaced("0 0 0 0 90 92 80", "0 0 0 0 .9 .92 .8", "0 0 0 0 92 94 82",
                                                       "0 0 0 0 .9 .92 .8", "0 0 0 100 2 2 2", "0 0 0 100 20 2 2")},
        {"paper too dark for paper",
         replaced("0 0 0 0 90 92 80", "0 0 0 0 .01 .01 .01", "0 0 0 0 92 94 82", "0 0 0 0 .01 .01 .01")},
        {"cut off inside a row", good.substr(0, good.find("0 0 0 100 2 2 2") + 11)},
    };
    for (const auto& c : cases) {
        const ReadResult result = Read(c.text, LayoutOf(kCustomChart, 2));
        EXPECT_EQ(0, result.ok) << c.name;
        EXPECT_EQ(0, result.set->count) << c.name;
        EXPECT_EQ(0u, result.message.find("Error: File format.")) << c.name << ": " << result.message;
    }
}

TEST(CgatsFileTest, OnlyCgatsTextIsTakenForCgats)
{
    EXPECT_TRUE(IsCgatsText("# comment first\r\nCTI3\r\n  BEGIN_DATA_FORMAT\r\n"));
    EXPECT_FALSE(IsCgatsText("#\t1\r\n  0\t  0\t  0\t  0\t90.0000\t92.0000\t80.0000\r\n"));
    EXPECT_FALSE(IsCgatsText("#\t1\r\nXBEGIN_DATA_FORMAT BEGIN_DATA_FORMATS\r\n"));
}

}  // namespace
}  // namespace tvx
