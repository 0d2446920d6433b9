#include <gtest/gtest.h>

#include <filesystem>

#include "calibrator/PortSetting.h"
#include "common/Fault.h"
#include "common/FileUtil.h"
#include "tests/instrument/TempFiles.h"

namespace tvx::test {
namespace {

struct ReadCase {
    const char* name;
    const char* content;  // nullptr: no file
    int result;
    int port;
    int readings = 1;
};

class ReadPortSettingTest : public ::testing::TestWithParam<ReadCase> {};

TEST_P(ReadPortSettingTest, ReadsTheNumberOrKeepsPortOne)
{
    const auto folder = MakeTempFolder("mirelset");
    if (GetParam().content) WriteText(folder / "Mirelset.ini", GetParam().content);
    storedPort = 9;
    storedReadings = 9;
    EXPECT_EQ(ReadPortSetting(folder.string()), GetParam().result);
    EXPECT_EQ(storedPort, GetParam().port);
    EXPECT_EQ(storedReadings, GetParam().readings);
    std::filesystem::remove_all(folder);
}

// Out-of-range ports come back as read; the start-up decides what they
// mean. A readings count outside 1 to 9, or none, counts as 1.
INSTANTIATE_TEST_SUITE_P(
    Files, ReadPortSettingTest,
    ::testing::Values(ReadCase{"Missing", nullptr, 0, 1}, ReadCase{"Three", "3\r\n", 1, 3},
                      ReadCase{"WithoutLineEnd", "4", 1, 4}, ReadCase{"LeadingBlanks", "  \r\n 2\r\n", 1, 2},
                      ReadCase{"Seven", "7\r\n", 1, 7}, ReadCase{"Negative", "-1\r\n", 1, -1},
                      ReadCase{"Empty", "", 1, 1}, ReadCase{"NotANumber", "port\r\n", 1, 1},
                      ReadCase{"TooLarge", "99999999999999999999\r\n", 1, 1},
                      ReadCase{"Readings", "3\r\n4\r\n", 1, 3, 4}, ReadCase{"ReadingsWithLf", "2\n9\n", 1, 2, 9},
                      ReadCase{"ReadingsZero", "3\r\n0\r\n", 1, 3, 1}, ReadCase{"ReadingsTen", "3\r\n10\r\n", 1, 3, 1},
                      ReadCase{"ReadingsNotANumber", "3\r\nx\r\n", 1, 3, 1},
                      ReadCase{"ReadingsAfterBadPort", "port\r\n4\r\n", 1, 1, 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PortSettingTest, FolderInPlaceOfTheFileDoesNotOpen)
{
    const auto folder = MakeTempFolder("mirelset");
    std::filesystem::create_directory(folder / "Mirelset.ini");
    EXPECT_EQ(ReadPortSetting(folder.string()), 0);
    EXPECT_EQ(storedPort, 1);
    std::filesystem::remove_all(folder);
}

// One reading per patch keeps the one-line file; more add a second line.
TEST(PortSettingTest, WritesTheNumbersAndLineEndsAndReadsThemBack)
{
    const struct {
        int readings;
        const char* text;
    } cases[] = {{1, "3\r\n"}, {4, "3\r\n4\r\n"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.readings);
        const auto folder = MakeTempFolder("mirelset");
        storedPort = 3;
        storedReadings = c.readings;
        ASSERT_EQ(WritePortSetting(folder.string()), 1);
        EXPECT_EQ(FileText(folder / "Mirelset.ini"), c.text);
        storedPort = 1;
        storedReadings = 7;
        EXPECT_EQ(ReadPortSetting(folder.string()), 1);
        EXPECT_EQ(storedPort, 3);
        EXPECT_EQ(storedReadings, c.readings);
        std::filesystem::remove_all(folder);
    }
    storedReadings = 1;
}

TEST(PortSettingTest, FailedWriteKeepsThePreviousFile)
{
    const auto folder = MakeTempFolder("mirelset");
    WriteText(folder / "Mirelset.ini", "2\r\n");
    storedPort = 4;
    {
        const InjectedFault diskFull(Fault::Save);
        EXPECT_EQ(WritePortSetting(folder.string()), 0);
    }
    EXPECT_EQ(ReadLines(folder / "Mirelset.ini"), std::vector<std::string>{"2\r"});
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), {}), 1) << "no temporary file left";
    std::filesystem::remove_all(folder);
}

TEST(PortSettingTest, MissingFolderCannotBeWritten)
{
    storedPort = 2;
    EXPECT_EQ(WritePortSetting("/nonexistent-mirelta-folder"), 0);
}

}  // namespace
}  // namespace tvx::test
