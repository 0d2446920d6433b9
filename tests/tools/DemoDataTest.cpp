#include <gtest/gtest.h>
#include <lcms2.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "tests/TestFiles.h"
#include "tools/demo/DemoData.h"
#include "tools/press/PressDefaults.h"
#include "tools/press/PressDrift.h"
#include "updater/app/Verify.h"
#include "updater/data/ChartLayouts.h"
#include "updater/icc/ProfileImage.h"
#include "updater/icc/RewriteSteps.h"

namespace tvx {
namespace {

namespace fs = std::filesystem;

std::unique_ptr<MeasurementSet> ReadSet(const fs::path& path)
{
    auto set = std::make_unique<MeasurementSet>();
    std::FILE* file = std::fopen(path.string().c_str(), "rb");
    EXPECT_NE(file, nullptr) << path;
    if (file == nullptr) return set;
    EXPECT_EQ(ReadMeasurementSet(file, *set), 1) << path;
    std::fclose(file);
    return set;
}

VerifyResult VerifyFile(const fs::path& profile, const fs::path& measurements)
{
    VerifyResult result;
    EXPECT_TRUE(VerifyProfile(profile.string(), *ReadSet(measurements), result)) << profile << " " << measurements;
    return result;
}

// A generated folder per option set, removed at the end of the program.
class DemoFolder {
public:
    explicit DemoFolder(const std::string& name, const DemoOptions& options = {})
        : dir(tvx::test::MakeTempFolder("demo-" + name))
    {
        fs::remove_all(dir);
        std::string error;
        result = WriteDemoData(dir.string(), options, notes, error);
        EXPECT_EQ(result, 1) << error;
    }
    ~DemoFolder() { fs::remove_all(dir); }
    fs::path Profiles() const { return dir / "Profile folder"; }

    fs::path dir;
    int result = 0;
    std::vector<std::string> notes;
};

const char* const kFiles[] = {"Profile folder/PrName.ini",
                              "Profile folder/EURO",
                              "Profile folder/EURO.cal",
                              "Profile folder/SWOP",
                              "Profile folder/SWOP.cal",
                              "Profile folder/Lab",
                              "drift-custom.txt",
                              "drift-35.txt",
                              "drift-140.txt",
                              "drift-heldout.txt",
                              "drift2-custom.txt",
                              "drift2-35.txt",
                              "drift2-140.txt",
                              "drift2-heldout.txt",
                              "paper-custom.txt",
                              "paper-35.txt",
                              "paper-140.txt",
                              "paper-heldout.txt"};

class DemoDataTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { folder = new DemoFolder("lut8"); }
    static void TearDownTestSuite() { delete folder; }
    static DemoFolder* folder;
};
DemoFolder* DemoDataTest::folder = nullptr;

TEST_F(DemoDataTest, WritesEveryFileAndTheBaseProfileListWithCrLf)
{
    EXPECT_TRUE(folder->notes.empty()) << "the installed press data should be found";
    for (const char* name : kFiles) EXPECT_TRUE(fs::is_regular_file(folder->dir / name)) << name;
    const std::vector<std::uint8_t> list = test::FileBytes(folder->Profiles() / "PrName.ini");
    EXPECT_EQ(std::string(list.begin(), list.end()), "EURO\r\nEURO\r\nEURO.cal\r\nSWOP\r\nSWOP\r\nSWOP.cal\r\n");
}

TEST_F(DemoDataTest, MeasurementFilesHoldTheirChartsInSetOrder)
{
    struct Case {
        const char* file;
        int count;
        int chartKind;  // -1: held-out patches
    };
    const Case cases[] = {{"Profile folder/EURO.cal", 140, kChart140},
                          {"Profile folder/SWOP.cal", 35, kChart35},
                          {"drift-custom.txt", 21, kCustomChart},
                          {"drift-35.txt", 35, kChart35},
                          {"drift-140.txt", 140, kChart140},
                          {"drift-heldout.txt", 501, -1},
                          {"drift2-custom.txt", 21, kCustomChart},
                          {"drift2-140.txt", 140, kChart140},
                          {"drift2-heldout.txt", 501, -1}};
    Preferences preferences;
    SetDefaultPreferences(preferences);
    auto layout = std::make_unique<ChartLayout>();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const auto set = ReadSet(folder->dir / c.file);
        ASSERT_EQ(set->count, c.count);
        EXPECT_EQ(set->cmyk[0][0] | set->cmyk[0][1] | set->cmyk[0][2] | set->cmyk[0][3], 0) << "paper first";
        EXPECT_GT(set->xyz[0][1], 80.0f);
        if (c.chartKind < 0) {
            int totalInk = 0;
            for (int q = 1; q < set->count; ++q)
                totalInk = std::max(totalInk, set->cmyk[q][0] + set->cmyk[q][1] + set->cmyk[q][2] + set->cmyk[q][3]);
            EXPECT_LE(totalInk, 320 * 255 / 100);
            continue;
        }
        ASSERT_EQ(ChartLayoutForKind(c.chartKind, preferences, *layout), 1);
        for (int q = 0; q < set->count; ++q) {
            for (int ink = 0; ink < 4; ++ink) ASSERT_EQ(set->cmyk[q][ink], layout->elements[q].cmyk[ink]) << q;
        }
    }
}

// The update rewrites these tags in place, so their types and shapes matter.
TEST_F(DemoDataTest, ProfilesAreVersion2PrinterProfilesWithTheUpdatableTables)
{
    for (const char* name : {"EURO", "SWOP"}) {
        SCOPED_TRACE(name);
        const std::vector<std::uint8_t> bytes = test::FileBytes(folder->Profiles() / name);
        cmsHPROFILE profile = cmsOpenProfileFromMem(bytes.data(), static_cast<cmsUInt32Number>(bytes.size()));
        ASSERT_NE(profile, nullptr);
        EXPECT_EQ(cmsGetDeviceClass(profile), cmsSigOutputClass);
        EXPECT_EQ(cmsGetColorSpace(profile), cmsSigCmykData);
        EXPECT_EQ(cmsGetPCS(profile), cmsSigLabData);
        EXPECT_LT(cmsGetProfileVersion(profile), 3.0);
        cmsCloseProfile(profile);

        ProfileImage image;
        ASSERT_EQ(ReadProfileImage(bytes.data(), bytes.size(), image), kImageOk);
        for (std::uint32_t tag : {Signature("A2B0"), Signature("A2B1"), Signature("A2B2")}) {
            LutHead head;
            ASSERT_EQ(ReadLutHead(image, tag, head), 0) << tag;
            EXPECT_EQ(head.type, Signature("mft1")) << tag;
            EXPECT_EQ(head.inputs, 4);
            EXPECT_EQ(head.outputs, 3);
            EXPECT_EQ(head.gridPoints, 11);
        }
        for (std::uint32_t tag : {Signature("B2A0"), Signature("B2A1"), Signature("B2A2")}) {
            LutHead head;
            ASSERT_EQ(ReadLutHead(image, tag, head), 0) << tag;
            EXPECT_EQ(head.inputs, 3);
            EXPECT_EQ(head.outputs, 4);
        }
        for (std::uint32_t tag : {Signature("desc"), Signature("wtpt"), Signature("cprt")})
            EXPECT_NE(FindTag(image, tag), nullptr) << tag;
    }
}

TEST_F(DemoDataTest, WhitePointIsThePaperOfTheReferenceFile)
{
    const std::vector<std::uint8_t> bytes = test::FileBytes(folder->Profiles() / "EURO");
    cmsHPROFILE profile = cmsOpenProfileFromMem(bytes.data(), static_cast<cmsUInt32Number>(bytes.size()));
    ASSERT_NE(profile, nullptr);
    const auto* white = static_cast<const cmsCIEXYZ*>(cmsReadTag(profile, cmsSigMediaWhitePointTag));
    ASSERT_NE(white, nullptr);
    const auto reference = ReadSet(folder->Profiles() / "EURO.cal");
    EXPECT_NEAR(white->X * 100, reference->xyz[0][0], 0.01);
    EXPECT_NEAR(white->Y * 100, reference->xyz[0][1], 0.01);
    EXPECT_NEAR(white->Z * 100, reference->xyz[0][2], 0.01);
    EXPECT_LT(white->Y, 0.99) << "a real paper, not the D50 white";
    const auto* description = static_cast<const cmsMLU*>(cmsReadTag(profile, cmsSigProfileDescriptionTag));
    char text[256] = {};
    ASSERT_NE(description, nullptr);
    cmsMLUgetASCII(description, "en", "US", text, sizeof text);
    EXPECT_NE(std::string(text).find("FOGRA39L"), std::string::npos) << text;
    cmsCloseProfile(profile);
}

// The A2B tables are the model at the lattice nodes: between them only the
// interpolation and the 8-bit rounding separate them from the model.
TEST_F(DemoDataTest, BaseProfilesPredictTheirReferenceFilesAndNotTheDriftedPress)
{
    for (const char* name : {"EURO", "SWOP"}) {
        SCOPED_TRACE(name);
        const VerifyResult own =
            VerifyFile(folder->Profiles() / name, folder->Profiles() / (std::string(name) + ".cal"));
        EXPECT_LT(own.mean, 0.5);
        EXPECT_LT(own.max, 1.5);
    }
    for (const char* drift : {"drift-heldout.txt", "drift2-heldout.txt"}) {
        const VerifyResult drifted = VerifyFile(folder->Profiles() / "EURO", folder->dir / drift);
        EXPECT_GT(drifted.mean, 1.5) << drift;
    }
}

// The inverse's accuracy is not the point, but it must be sane: darker
// greys take more ink and more black, and a grey comes back close to itself.
TEST_F(DemoDataTest, InverseTablesRunMonotoneAlongTheGreys)
{
    const std::vector<std::uint8_t> bytes = test::FileBytes(folder->Profiles() / "EURO");
    cmsHPROFILE profile = cmsOpenProfileFromMem(bytes.data(), static_cast<cmsUInt32Number>(bytes.size()));
    cmsHPROFILE lab = cmsCreateLab2Profile(nullptr);
    cmsHTRANSFORM toCmyk = cmsCreateTransform(lab, TYPE_Lab_DBL, profile, TYPE_CMYK_DBL, INTENT_PERCEPTUAL, 0);
    cmsHTRANSFORM toLab = cmsCreateTransform(profile, TYPE_CMYK_DBL, lab, TYPE_Lab_DBL, INTENT_PERCEPTUAL, 0);
    ASSERT_NE(toCmyk, nullptr);
    ASSERT_NE(toLab, nullptr);
    double previousInk = -1, previousBlack = -1;
    for (double lightness = 98; lightness >= 20; lightness -= 6) {
        SCOPED_TRACE(lightness);
        const cmsCIELab grey{lightness, 0, 0};
        double cmyk[4];
        cmsDoTransform(toCmyk, &grey, cmyk, 1);
        const double ink = cmyk[0] + cmyk[1] + cmyk[2] + cmyk[3];
        EXPECT_GT(ink, previousInk);
        EXPECT_GE(cmyk[3], previousBlack - 0.5);
        previousInk = ink;
        previousBlack = cmyk[3];
        cmsCIELab back;
        cmsDoTransform(toLab, cmyk, &back, 1);
        EXPECT_LT(cmsCIE2000DeltaE(&grey, &back, 1, 1, 1), 2.0);
    }
    cmsDeleteTransform(toCmyk);
    cmsDeleteTransform(toLab);
    cmsCloseProfile(lab);
    cmsCloseProfile(profile);
}

TEST_F(DemoDataTest, GenerationIsDeterministic)
{
    DemoFolder again("again");
    ASSERT_EQ(again.result, 1);
    for (const char* name : kFiles) {
        SCOPED_TRACE(name);
        const std::vector<std::uint8_t> first = test::FileBytes(folder->dir / name);
        EXPECT_FALSE(first.empty());
        EXPECT_TRUE(first == test::FileBytes(again.dir / name));
    }
}

// Without the characterisation files the presses fall back to defaults, the
// caller is told, and the folder is complete all the same; lut16 A2B tables
// hold the same model.
TEST(DemoDataOptionsTest, Lut16TablesAndMissingPressData)
{
    const fs::path empty = tvx::test::MakeTempFolder("demo-nodata");
    DemoOptions options;
    options.lut16 = true;
    options.pressDataFolder = empty.string();
    DemoFolder folder("lut16", options);
    fs::remove_all(empty);
    ASSERT_EQ(folder.result, 1);
    ASSERT_EQ(folder.notes.size(), 2u);
    EXPECT_NE(folder.notes[0].find("FOGRA39L.ti3"), std::string::npos) << folder.notes[0];
    EXPECT_NE(folder.notes[1].find("TR003.ti3"), std::string::npos) << folder.notes[1];
    for (const char* name : kFiles) EXPECT_TRUE(fs::is_regular_file(folder.dir / name)) << name;

    const std::vector<std::uint8_t> bytes = test::FileBytes(folder.Profiles() / "EURO");
    ProfileImage image;
    ASSERT_EQ(ReadProfileImage(bytes.data(), bytes.size(), image), kImageOk);
    LutHead head;
    ASSERT_EQ(ReadLutHead(image, Signature("A2B0"), head), 0);
    EXPECT_EQ(head.type, Signature("mft2"));
    EXPECT_EQ(head.gridPoints, 11);
    const VerifyResult own = VerifyFile(folder.Profiles() / "EURO", folder.Profiles() / "EURO.cal");
    EXPECT_LT(own.mean, 0.3);
    EXPECT_LT(own.max, 1.0);
}

}  // namespace
}  // namespace tvx
