#include <gtest/gtest.h>

#include "tests/tools/press/PressTestData.h"
#include "tools/press/PressData.h"

namespace tvx {
namespace {

TEST(LoadPressData, ReadsASmallFileInFieldOrder)
{
    TempCgats file("small.ti3", CgatsText("SAMPLE_ID XYZ_X XYZ_Y XYZ_Z CMYK_K CMYK_Y CMYK_M CMYK_C", 2,
                                          "1 84.5 87.6 74.6 0 0 0 0\n"
                                          "2 15.2 22.1 51.9 10 20 30 100\n"));
    PressData data;
    ASSERT_EQ(LoadPressData(file.Path(), data), 1);
    EXPECT_EQ(data.name, "tiny");
    ASSERT_EQ(data.samples.size(), 2u);
    const PressSample& s = data.samples[1];
    EXPECT_EQ(s.cmyk[0], 100.0);
    EXPECT_EQ(s.cmyk[1], 30.0);
    EXPECT_EQ(s.cmyk[2], 20.0);
    EXPECT_EQ(s.cmyk[3], 10.0);
    EXPECT_DOUBLE_EQ(s.xyz[0], 15.2);
    EXPECT_DOUBLE_EQ(s.xyz[2], 51.9);
}

TEST(LoadPressData, RejectsBrokenFiles)
{
    struct Case {
        const char* name;
        std::string text;
    };
    const std::string paper = "1 0 0 0 0 84.5 87.6 74.6\n";
    const Case cases[] = {
        {"no XYZ_Z field", CgatsText("SAMPLE_ID CMYK_C CMYK_M CMYK_Y CMYK_K XYZ_X XYZ_Y LAB_L", 1, paper)},
        {"tint above 100", CgatsText(kCgatsFields, 1, "1 120 0 0 0 84.5 87.6 74.6\n")},
        {"negative XYZ", CgatsText(kCgatsFields, 1, "1 0 0 0 0 84.5 -87.6 74.6\n")},
        {"fewer rows than announced", CgatsText(kCgatsFields, 3, paper + "2 0 0 0 100 2 2 2\n")},
        {"not CGATS", "just some text\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempCgats file("broken.ti3", c.text);
        PressData data;
        data.name = "stale";
        EXPECT_EQ(LoadPressData(file.Path(), data), 0);
        EXPECT_TRUE(data.samples.empty());
    }
}

TEST(LoadPressData, RejectsMissingFileAndFolder)
{
    PressData data;
    EXPECT_EQ(LoadPressData(testing::TempDir() + "/no-such.ti3", data), 0);
    EXPECT_EQ(LoadPressData(testing::TempDir(), data), 0);
}

TEST(LoadPressData, ReadsTheInstalledCharacterisationSets)
{
    struct Case {
        PressStandard standard;
        const char* name;
        double paper[3];
    };
    const Case cases[] = {
        {PressStandard::Fogra39, "FOGRA39L", {84.48, 87.62, 74.57}},
        {PressStandard::Tr003, "TR003", {78.9, 81.83, 67.53}},  // no DESCRIPTOR: the file name
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (!StandardInstalled(c.standard)) GTEST_SKIP() << "icc-profiles-free is not installed";
        PressData data;
        ASSERT_EQ(LoadPressData(StandardPath(c.standard), data), 1);
        EXPECT_EQ(data.name, c.name);
        ASSERT_EQ(data.samples.size(), 1617u);
        for (int i = 0; i < 4; ++i) EXPECT_EQ(data.samples[0].cmyk[i], 0.0);
        for (int i = 0; i < 3; ++i) EXPECT_DOUBLE_EQ(data.samples[0].xyz[i], c.paper[i]);
    }
}

}  // namespace
}  // namespace tvx
