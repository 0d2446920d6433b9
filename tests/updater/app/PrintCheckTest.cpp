// The colour check: its separation through a profile, the page and the
// ArgyllCMS target it is printed from, and the comparison of its readings
// with the colours asked for.
#include <gtest/gtest.h>
#include <lcms2.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "color/ColorConv.h"
#include "common/FileUtil.h"
#include "tests/TestFiles.h"
#include "tests/updater/engine/EngineFixtures.h"
#include "tools/demo/DemoProfile.h"
#include "tools/press/PressDefaults.h"
#include "tools/press/PressDrift.h"
#include "updater/app/PrintCheck.h"
#include "updater/data/ChartLayouts.h"

namespace tvx {
namespace {

namespace fs = std::filesystem;

// A press model and the demo profile made from it, built once: the check
// needs a real separation, and the model prints it.
class PrintCheckTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        press = new PressModel(LoadStandardPress(PressStandard::Fogra39));
        profile = new std::vector<std::uint8_t>(BuildDemoProfile(*press, DemoProfileOptions{"Press", false}));
    }
    static void TearDownTestSuite()
    {
        delete press;
        delete profile;
    }
    void SetUp() override { ASSERT_TRUE(BuildPrintCheckMemory(profile->data(), profile->size(), "Press", check)); }

    // What `model` prints of every patch, in page order.
    std::vector<CgatsPatch> Printed(const PressModel& model) const
    {
        std::vector<CgatsPatch> readings;
        for (const CheckPatch& patch : check.patches) {
            CgatsPatch reading{};
            std::memcpy(reading.cmyk, patch.cmyk, 4);
            const PressXyz xyz = PredictXyzBytes(model, patch.cmyk);
            for (int i = 0; i < 3; ++i) reading.xyz[i] = xyz[i];
            readings.push_back(reading);
        }
        return readings;
    }

    static inline PressModel* press = nullptr;
    static inline std::vector<std::uint8_t>* profile = nullptr;
    PrintCheck check;
};

double DeltaE00(const double a[3], const double b[3])
{
    const cmsCIELab x{a[0], a[1], a[2]}, y{b[0], b[1], b[2]};
    return cmsCIE2000DeltaE(&x, &y, 1, 1, 1);
}

// The aims are colours a coated press can print: the profile separates
// every one to device values whose own prediction lands close to it, and
// the paper stays unprinted.
TEST_F(PrintCheckTest, SeparatesEveryAimToAColourThePressCanPrint)
{
    ASSERT_EQ(check.patches.size(), std::size_t{kCheckAimCount});
    EXPECT_STREQ(kCheckAims[0].name, "paper");
    EXPECT_EQ(std::vector<int>(check.patches[0].cmyk, check.patches[0].cmyk + 4), (std::vector<int>{0, 0, 0, 0}));
    double sum = 0;
    for (const CheckPatch& patch : check.patches) {
        SCOPED_TRACE(kCheckAims[std::size_t(patch.element)].name);
        EXPECT_TRUE(std::equal(patch.aim, patch.aim + 3, kCheckAims[std::size_t(patch.element)].lab));
        const double dE = DeltaE00(patch.aim, patch.predicted);
        EXPECT_LT(dE, 3.0);
        sum += dE;
    }
    EXPECT_LT(sum / kCheckAimCount, 1.0);
    // Colours apart are separated apart: no two aims share their ink.
    for (std::size_t a = 1; a < check.patches.size(); ++a) {
        for (std::size_t b = a + 1; b < check.patches.size(); ++b)
            EXPECT_NE(0, std::memcmp(check.patches[a].cmyk, check.patches[b].cmyk, 4)) << a << " " << b;
    }
}

TEST_F(PrintCheckTest, RefusesProfilesThatCannotSeparateToCmyk)
{
    cmsHPROFILE srgb = cmsCreate_sRGBProfile();
    cmsUInt32Number size = 0;
    cmsSaveProfileToMem(srgb, nullptr, &size);
    std::vector<std::uint8_t> srgbBytes(size);
    cmsSaveProfileToMem(srgb, srgbBytes.data(), &size);
    cmsCloseProfile(srgb);
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
    };
    const Case cases[] = {
        {"the CIELAB profile", BuildLabProfile()},
        {"a display profile", srgbBytes},
        {"a truncated output profile", std::vector<std::uint8_t>(profile->begin(), profile->begin() + 400)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PrintCheck refused;
        EXPECT_FALSE(BuildPrintCheckMemory(c.bytes.data(), c.bytes.size(), "x", refused));
    }
}

// Printed on the press the profile describes, the check lands near its
// aims; on a press that drifted it shows the drift, worst where the drift
// is (cyan-rich colours).
TEST_F(PrintCheckTest, PrintOfThePressOfTheProfileMatchesAndADriftedPressDoesNot)
{
    VerifyResult same, drifted;
    std::string message;
    ASSERT_TRUE(VerifyPrintCheck(check, Printed(*press), same, message)) << message;
    EXPECT_LT(same.mean, 1.0);
    EXPECT_LT(same.max, 3.0);

    PressModel moved;
    ASSERT_EQ(1, DriftPress(*press, CyanMagentaDrift(), moved));
    ASSERT_TRUE(VerifyPrintCheck(check, Printed(moved), drifted, message)) << message;
    EXPECT_GT(drifted.mean, same.mean + 1.0);
    const PatchError worst = WorstPatches(drifted, 1).at(0);
    EXPECT_GT(check.patches[std::size_t(worst.element)].cmyk[0], 100) << kCheckAims[std::size_t(worst.element)].name;
}

// Readings of the aims themselves, on a paper of its own colour: how they
// are ordered, repeated or mixed with other patches does not matter, the
// paper scales them to D50, and a patch printed off is found.
TEST_F(PrintCheckTest, ReadingsAreMatchedByInkAndScaledThroughThePaper)
{
    constexpr double kPaper[3] = {0.93, 0.97, 0.85};  // a yellowish paper, the 0..1 scale
    const auto reading = [&](int element, double lightnessShift) {
        const CheckPatch& patch = check.patches[std::size_t(element)];
        CgatsPatch r{};
        std::memcpy(r.cmyk, patch.cmyk, 4);
        const ColorTriple lab{{float(patch.aim[0] + lightnessShift), float(patch.aim[1]), float(patch.aim[2])}};
        const ColorTriple xyz = LabToXyz(lab, D50White);
        for (int i = 0; i < 3; ++i) r.xyz[i] = xyz[i] * kPaper[i] / D50White[i];
        return r;
    };
    std::vector<CgatsPatch> readings;
    for (int e = kCheckAimCount - 1; e >= 0; --e) readings.push_back(reading(e, 0.0));
    readings.push_back(reading(0, 0.0));                              // printtarg's filler patches are paper
    readings.push_back(CgatsPatch{{255, 255, 255, 255}, {1, 1, 1}});  // no patch of the check
    VerifyResult result;
    std::string message;
    ASSERT_TRUE(VerifyPrintCheck(check, readings, result, message)) << message;
    EXPECT_LT(result.max, 0.01);
    ASSERT_EQ(result.patches.size(), std::size_t{kCheckAimCount - 1});

    // Grey 50 printed 3 lighter: CIEDE2000 of a lightness step of 3 around
    // L* 51.5 is 3 / (1 + 0.015 × 1.5² / sqrt(20 + 1.5²)).
    constexpr int kGrey50 = 6;
    ASSERT_STREQ(kCheckAims[kGrey50].name, "grey 50");
    readings[kCheckAimCount - 1 - kGrey50] = reading(kGrey50, 3.0);
    ASSERT_TRUE(VerifyPrintCheck(check, readings, result, message)) << message;
    const PatchError worst = WorstPatches(result, 1).at(0);
    EXPECT_EQ(worst.element, kGrey50);
    EXPECT_NEAR(worst.deltaE, 2.979, 0.002);
    EXPECT_NEAR(result.max, worst.deltaE, 1e-9);
    EXPECT_NEAR(result.mean, worst.deltaE / (kCheckAimCount - 1), 0.005);

    // Read twice, once too light and once too dark: the mean reading counts
    // (a mean in XYZ, so not quite the aim's lightness).
    readings.push_back(reading(kGrey50, -3.0));
    ASSERT_TRUE(VerifyPrintCheck(check, readings, result, message)) << message;
    EXPECT_LT(result.max, 0.2);
}

TEST_F(PrintCheckTest, ReadingsWithoutAPatchOrWithoutPaperAreRefused)
{
    std::vector<CgatsPatch> all = Printed(*press);
    struct Case {
        const char* name;
        int dropped;        // element left out, or -1
        bool darkPaper;     // the paper read as black
        const char* found;  // in the message
    };
    // Named in percent, as the user's files give device values.
    const std::string lostInk = DevicePercentText(check.patches[12].cmyk);
    const Case cases[] = {
        {"a patch not read", 12, false, lostInk.c_str()},
        {"no paper", 0, false, "0 0 0 0"},
        {"black paper", -1, true, "too dark"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<CgatsPatch> readings = all;
        if (c.dropped >= 0) readings.erase(readings.begin() + c.dropped);
        if (c.darkPaper) std::fill(readings[0].xyz, readings[0].xyz + 3, 0.0);
        VerifyResult result;
        std::string message;
        EXPECT_FALSE(VerifyPrintCheck(check, readings, result, message));
        EXPECT_NE(message.find(c.found), std::string::npos) << message;
    }
}

// The readings of the check in our own format and as CGATS (as ArgyllCMS
// writes them) read alike; the target, written by mistake for the
// readings, is refused.
TEST_F(PrintCheckTest, ReadsOwnFormatAndCgatsAlike)
{
    const fs::path folder = test::MakeTempFolder("print-check-read");
    auto set = std::make_unique<MeasurementSet>();
    const std::vector<CgatsPatch> printed = Printed(*press);
    set->count = int(printed.size());
    for (std::size_t e = 0; e < printed.size(); ++e) {
        std::memcpy(set->cmyk[e], printed[e].cmyk, 4);
        for (int i = 0; i < 3; ++i) set->xyz[e][i] = float(printed[e].xyz[i]);
    }
    const std::string own = (folder / "check.txt").string(), cgats = (folder / "check.ti3").string();
    const std::string target = (folder / "check.ti1").string();
    ASSERT_EQ(1, SaveFileAtomically(own, [&set](std::FILE* f) { return WriteMeasurementSet(f, *set); }));
    ASSERT_EQ(1, SaveFileAtomically(cgats, [&set](std::FILE* f) { return WriteCgatsMeasurementSet(f, *set); }));
    ASSERT_EQ(1, WritePrintCheckTarget(target, check));
    for (const std::string& path : {own, cgats}) {
        SCOPED_TRACE(path);
        std::vector<CgatsPatch> read;
        std::string message;
        ASSERT_TRUE(ReadCheckMeasurements(path, read, message)) << message;
        ASSERT_EQ(read.size(), printed.size());
        for (std::size_t e = 0; e < read.size(); ++e) {
            EXPECT_EQ(0, std::memcmp(read[e].cmyk, printed[e].cmyk, 4)) << e;
            for (int i = 0; i < 3; ++i) EXPECT_NEAR(read[e].xyz[i], printed[e].xyz[i], 1e-3) << e;
        }
    }
    std::vector<CgatsPatch> read;
    std::string message;
    EXPECT_FALSE(ReadCheckMeasurements(target, read, message));
    EXPECT_NE(message.find("CTI1"), std::string::npos) << message;
    fs::remove_all(folder);
}

// The page holds every patch once, labelled, inside the paper's margins
// and without overlap, on both paper sizes.
TEST_F(PrintCheckTest, PageHoldsEveryPatchApartInsideThePaper)
{
    for (const PaperSize paper : {PaperSize::A4, PaperSize::Letter}) {
        ChartPage page;
        BuildPrintCheckPage(check, paper, page);
        ASSERT_EQ(page.patches.size(), check.patches.size());
        EXPECT_NE(
            std::find_if(page.texts.begin(), page.texts.end(), [](const PageText& t) { return t.text == "Press"; }),
            page.texts.end());
        for (std::size_t i = 0; i < page.patches.size(); ++i) {
            const PagePatch& a = page.patches[i];
            SCOPED_TRACE(a.element);
            EXPECT_EQ(0, std::memcmp(a.cmyk, check.patches[i].cmyk, 4));
            EXPECT_GE(std::min(a.x, a.y), 10.0);
            EXPECT_LE(a.x + kChartPatchMm, page.width - 10.0);
            EXPECT_LE(a.y + kChartPatchMm, page.height - 10.0);
            for (std::size_t j = i + 1; j < page.patches.size(); ++j) {
                const PagePatch& b = page.patches[j];
                const bool apart = a.x + kChartPatchMm <= b.x + 1e-9 || b.x + kChartPatchMm <= a.x + 1e-9 ||
                                   a.y + kChartPatchMm <= b.y + 1e-9 || b.y + kChartPatchMm <= a.y + 1e-9;
                EXPECT_TRUE(apart) << j;
            }
            const std::string label = a.element ? std::to_string(a.element) : "W";
            EXPECT_NE(std::find_if(page.texts.begin(), page.texts.end(),
                                   [&](const PageText& t) { return t.text == label && t.y <= a.y && t.x > a.x; }),
                      page.texts.end());
        }
    }
}

// The target gives back the exact device values, carries each aim and
// names the profile.
TEST_F(PrintCheckTest, TargetCarriesTheDeviceValuesAndTheAims)
{
    const fs::path folder = test::MakeTempFolder("print-check-target");
    const std::string path = (folder / "check.ti1").string();
    check.profileName = "Press \"7\"";  // a quote would end the CGATS string
    ASSERT_EQ(1, WritePrintCheckTarget(path, check));
    cmsHANDLE it8 = cmsIT8LoadFromFile(nullptr, path.c_str());
    ASSERT_NE(it8, nullptr);
    EXPECT_STREQ(cmsIT8GetProperty(it8, "PROFILE"), "Press _7_");
    ASSERT_EQ(cmsIT8TableCount(it8), 2u);
    cmsIT8SetTable(it8, 0);
    ASSERT_EQ(cmsIT8GetPropertyDbl(it8, "NUMBER_OF_SETS"), double(kCheckAimCount));
    constexpr const char* kInk[4] = {"CMYK_C", "CMYK_M", "CMYK_Y", "CMYK_K"};
    constexpr const char* kLab[3] = {"LAB_L", "LAB_A", "LAB_B"};
    for (int row = 0; row < kCheckAimCount; ++row) {
        SCOPED_TRACE(row);
        for (int i = 0; i < 4; ++i) {
            const double percent = cmsIT8GetDataRowColDbl(it8, row, cmsIT8FindDataFormat(it8, kInk[i]));
            EXPECT_EQ(PercentValueToByte(percent), check.patches[std::size_t(row)].cmyk[i]);
        }
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(cmsIT8GetDataRowColDbl(it8, row, cmsIT8FindDataFormat(it8, kLab[i])),
                        kCheckAims[std::size_t(row)].lab[i], 0.005);
    }
    cmsIT8SetTable(it8, 1);
    EXPECT_STREQ(cmsIT8GetProperty(it8, "DENSITY_EXTREME_VALUES"), "8");
    cmsIT8Free(it8);
    fs::remove_all(folder);
}

}  // namespace
}  // namespace tvx
