#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "color/ColorConv.h"
#include "tests/TestFiles.h"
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
    EXPECT_EQ("Error: The file lacks patches of the Custom Chart (C M Y K): 0 0 0 100.", missing.message);
    EXPECT_EQ(0, missing.set->count);  // untouched

    const ReadResult many = Read(Cgats("CMYK_C CMYK_M CMYK_Y CMYK_K XYZ_X XYZ_Y XYZ_Z", "0 0 0 0 90 92 80\n"),
                                 LayoutOf(kChart140), "140 Colors Chart");
    EXPECT_EQ(0, many.ok);
    EXPECT_EQ(
        0u, many.message.find("Error: The file lacks patches of the 140 Colors Chart (C M Y K): 10 0 0 0, 20 0 0 0,"));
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

TEST(CgatsFileTest, BrokenFilesSayWhyOnALineOfTheirOwn)
{
    const std::string good = Cgats("CMYK_C CMYK_M CMYK_Y CMYK_K XYZ_X XYZ_Y XYZ_Z", kSmallRows);
    const auto replaced = [&](const std::string& from, const std::string& to) {
        std::string text = good;
        return text.replace(text.find(from), from.size(), to);
    };
    const struct {
        const char* name;
        std::string text;
        const char* message;
    } cases[] = {
        // Cut off after the sixth of seven rows, as a copy that broke off.
        {"Truncated", good.substr(0, good.find("0 30 15 14\n") + 11),
         "Error: File format.\nLine 16, Count mismatch. NUMBER_OF_SETS was 7, found 6"},
        {"SetCountAbove", replaced("NUMBER_OF_SETS 7", "NUMBER_OF_SETS 8"),
         "Error: File format.\nLine 18, Count mismatch. NUMBER_OF_SETS was 8, found 7"},
        {"FieldCountAbove", replaced("NUMBER_OF_FIELDS 7", "NUMBER_OF_FIELDS 8"),
         "Error: File format.\nLine 8, Count mismatch. NUMBER_OF_FIELDS was 8, found 7"},
        {"CommaDecimals", replaced("0 0 0 100 2 2 2", "0 0 0 100 2,5 2 2"),
         "Error: File format.\nRow 5 of the data, field XYZ_X: not a number (a decimal comma? CGATS numbers take a "
         "point)."},
        {"Letter", replaced("0 0 0 100 2 2 2", "0 0 0 100 2 x 2"),
         "Error: File format.\nRow 5 of the data, field XYZ_Y: not a number."},
        {"Huge", replaced("0 0 0 100 2 2 2", "0 0 0 100 2 2 5000"),
         "Error: File format.\nRow 5 of the data, field XYZ_Z: 5000 lies outside the range of a reading."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ReadResult result = Read(c.text, LayoutOf(kCustomChart, 2));
        EXPECT_EQ(0, result.ok);
        EXPECT_EQ(c.message, result.message);
    }
}

TEST(CgatsFileTest, AByteOrderMarkIsSkipped)
{
    const std::string text = "\xEF\xBB\xBF" + Cgats("CMYK_C CMYK_M CMYK_Y CMYK_K XYZ_X XYZ_Y XYZ_Z", kSmallRows);
    const ReadResult result = Read(text, LayoutOf(kCustomChart, 2));
    EXPECT_EQ(1, result.ok) << result.message;
    EXPECT_FLOAT_EQ(22.0f, result.set->xyz[1][1]);  // cyan
}

// Reflectance factors of the two-level custom chart's patches (paper, the
// four solids), smooth as printed inks are.
double Reflectance(int patch, int nm)
{
    const double x = nm;
    switch (patch) {
        case 0:
            return 0.88 - 0.10 * std::exp(-std::pow((x - 400) / 30, 2));
        case 1:
            return 0.08 + 0.70 / (1 + std::exp((x - 560) / 18));
        case 2:
            return 0.06 + 0.82 / (1 + std::exp(-(x - 600) / 14)) + 0.30 * std::exp(-std::pow((x - 420) / 35, 2));
        case 3:
            return 0.05 + 0.83 / (1 + std::exp(-(x - 505) / 12));
        default:
            return 0.03;
    }
}

constexpr const char* kPatchPercent[5] = {"0 0 0 0", "100 0 0 0", "0 100 0 0", "0 0 100 0", "0 0 0 100"};

// A CGATS file of the chart's spectra: fields `prefix` + wavelength from
// `firstNm` to `lastNm`, values times `scale`; `filter` changes each
// spectrum before it is written.
std::string SpectralCgats(const std::string& prefix, int firstNm, int lastNm, int stepNm, double scale,
                          const std::string& extraFields = "", const std::string& extraValues = "",
                          void (*filter)(std::vector<double>&) = nullptr)
{
    std::string fields = "CMYK_C CMYK_M CMYK_Y CMYK_K" + extraFields;
    for (int nm = firstNm; nm <= lastNm; nm += stepNm) fields += " " + prefix + std::to_string(nm);
    std::string rows;
    for (int patch = 0; patch < 5; ++patch) {
        std::vector<double> spectrum;
        for (int nm = firstNm; nm <= lastNm; nm += stepNm) spectrum.push_back(Reflectance(patch, nm));
        if (filter != nullptr) filter(spectrum);
        rows += std::string(kPatchPercent[patch]) + extraValues;
        for (const double value : spectrum) rows += " " + std::to_string(value * scale);
        rows += "\n";
    }
    return Cgats(fields, rows);
}

// The bandpass correction of ASTM E308 (Stearns): what a spectrum measured
// with a 10 nm triangular bandpass is, corrected.
void CorrectBandpass(std::vector<double>& r)
{
    const std::vector<double> m = r;
    const std::size_t n = m.size();
    r[0] = 1.083 * m[0] - 0.083 * m[1];
    r[n - 1] = 1.083 * m[n - 1] - 0.083 * m[n - 2];
    for (std::size_t i = 1; i + 1 < n; ++i) r[i] = -0.083 * m[i - 1] + 1.166 * m[i] - 0.083 * m[i + 1];
}

std::vector<CgatsPatch> Patches(const std::string& text)
{
    std::vector<CgatsPatch> patches;
    std::string message;
    EXPECT_EQ(1, ReadCgatsPatches(text, patches, message)) << message;
    return patches;
}

TEST(CgatsFileTest, SpectraBecomeXyzUnderD50AsArgyllComputesThem)
{
    if (std::system("command -v spec2cie >/dev/null 2>&1") != 0) GTEST_SKIP() << "ArgyllCMS spec2cie not installed";
    // The weights have the bandpass correction built in; ArgyllCMS weights
    // a spectrum as it is. So it is given the corrected spectra, and the two
    // must agree to the weights' rounding.
    const std::filesystem::path dir = std::filesystem::path(::testing::TempDir()) / "tvx-spec2cie";
    std::filesystem::create_directories(dir);
    // spec2cie wants the keywords ArgyllCMS writes.
    std::string argyllFile = SpectralCgats("SPEC_", 380, 730, 10, 100.0, "", "", &CorrectBandpass);
    argyllFile.insert(
        argyllFile.find('\n') + 1,
        "KEYWORD \"DEVICE_CLASS\"\nDEVICE_CLASS \"OUTPUT\"\nKEYWORD \"COLOR_REP\"\nCOLOR_REP \"CMYK_XYZ\"\n"
        "KEYWORD \"SPECTRAL_BANDS\"\nSPECTRAL_BANDS \"36\"\nKEYWORD \"SPECTRAL_START_NM\"\n"
        "SPECTRAL_START_NM \"380.0\"\nKEYWORD \"SPECTRAL_END_NM\"\nSPECTRAL_END_NM \"730.0\"\n");
    std::ofstream(dir / "in.ti3") << argyllFile;
    const std::string command =
        "spec2cie '" + (dir / "in.ti3").string() + "' '" + (dir / "out.ti3").string() + "' >/dev/null 2>&1";
    ASSERT_EQ(0, std::system(command.c_str()));
    std::ifstream in(dir / "out.ti3", std::ios::binary);
    const std::vector<CgatsPatch> argyll = Patches(std::string(std::istreambuf_iterator<char>(in), {}));
    ASSERT_EQ(5u, argyll.size());

    const struct {
        const char* name;
        std::string text;
        double tolerance;
    } files[] = {
        {"ArgyllPercent", SpectralCgats("SPEC_", 380, 730, 10, 100.0), 0.05},
        {"Cgats17Factors", SpectralCgats("SPECTRAL_NM", 380, 730, 10, 1.0), 0.05},
        // Without 380-390 nm and 710-730 nm the ends stand in for them.
        {"From400To700", SpectralCgats("SPECTRAL_NM_", 400, 700, 10, 1.0), 0.15},
    };
    for (const auto& file : files) {
        SCOPED_TRACE(file.name);
        const std::vector<CgatsPatch> ours = Patches(file.text);
        ASSERT_EQ(5u, ours.size());
        for (int p = 0; p < 5; ++p) {
            for (int i = 0; i < 3; ++i) EXPECT_NEAR(argyll[p].xyz[i], ours[p].xyz[i], file.tolerance) << p << " " << i;
        }
    }
}

// spectra-5nm.ti3 holds designed reflectance curves of a paper, the inks
// and three overprints at 5 nm from 380 to 730 nm, in percent;
// spectra-5nm-spec2cie.ti3 is what ArgyllCMS 2.3.1 makes of it with its own
// CIE tables and its defaults D50 and the 1931 2° observer:
//   spec2cie -n spectra-5nm.ti3 spectra-5nm-spec2cie.ti3
// Made once and kept, so that the check needs no ArgyllCMS.
TEST(CgatsFileTest, FiveNmSpectraBecomeTheXyzArgyllComputes)
{
    const std::filesystem::path data(TVX_TEST_DATA);
    const std::vector<CgatsPatch> ours = Patches(testing::FileText(data / "spectra-5nm.ti3"));
    const std::vector<CgatsPatch> argyll = Patches(testing::FileText(data / "spectra-5nm-spec2cie.ti3"));
    ASSERT_EQ(8u, ours.size());
    ASSERT_EQ(ours.size(), argyll.size());
    for (std::size_t p = 0; p < ours.size(); ++p) {
        SCOPED_TRACE(p);
        for (int c = 0; c < 4; ++c) EXPECT_EQ(argyll[p].cmyk[c], ours[p].cmyk[c]);
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(argyll[p].xyz[i], ours[p].xyz[i], 0.05) << i;
    }
}

TEST(CgatsFileTest, XyzOrLabWinOverTheFilesSpectra)
{
    // Deliberately not the spectra's colour: the file's own XYZ must win.
    const std::vector<CgatsPatch> patches =
        Patches(SpectralCgats("SPEC_", 380, 730, 10, 100.0, " XYZ_X XYZ_Y XYZ_Z", " 11 22 33"));
    ASSERT_EQ(5u, patches.size());
    for (const CgatsPatch& patch : patches) {
        EXPECT_DOUBLE_EQ(11.0, patch.xyz[0]);
        EXPECT_DOUBLE_EQ(33.0, patch.xyz[2]);
    }
    const std::vector<CgatsPatch> lab =
        Patches(SpectralCgats("SPEC_", 380, 730, 10, 100.0, " LAB_L LAB_A LAB_B", " 100 0 0"));
    EXPECT_NEAR(D50White100.v[2], lab[0].xyz[2], 0.01);
}

TEST(CgatsFileTest, SpectraOfOtherStepsOrRangesAreRefusedWithTheirRange)
{
    const struct {
        const char* name;
        std::string text;
        const char* message;
    } cases[] = {
        {"TwentyNm", SpectralCgats("SPEC_", 380, 720, 20, 100.0),
         "Error: File format. The spectral data run from 380 to 720 nm in 20 nm steps; spectra are read in 5 or 10 nm "
         "steps "
         "from 360 to 400 nm up to 700 to 780 nm."},
        {"From420", SpectralCgats("SPEC_", 420, 730, 10, 100.0),
         "Error: File format. The spectral data run from 420 to 730 nm in 10 nm steps; spectra are read in 5 or 10 nm "
         "steps from 360 to 400 nm up to 700 to 780 nm."},
        {"Uneven", Cgats("CMYK_C CMYK_M CMYK_Y CMYK_K SPEC_400 SPEC_410 SPEC_430", "0 0 0 0 90 90 90\n"),
         "Error: File format. The spectral data run from 400 to 430 nm in uneven steps; spectra are read in 5 or 10 nm "
         "steps from 360 to 400 nm up to 700 to 780 nm."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<CgatsPatch> patches;
        std::string message;
        EXPECT_EQ(0, ReadCgatsPatches(c.text, patches, message));
        EXPECT_EQ(c.message, message);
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
