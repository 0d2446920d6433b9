#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "common/Fault.h"
#include "common/FileUtil.h"
#include "tests/Portable.h"
#include "tests/TestFiles.h"
#include "updater/data/Preferences.h"

namespace tvx {
namespace {

// A fresh working folder per test, removed afterwards.
class WorkFolder : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir = tvx::test::MakeTempFolder("prefs");
        ASSERT_FALSE(dir.empty());
    }
    void TearDown() override { std::filesystem::remove_all(dir); }

    void Write(const std::string& name, const std::string& text) const
    {
        std::filesystem::create_directories(std::filesystem::path(dir / name).parent_path());
        std::ofstream(dir / name, std::ios::binary) << text;
    }
    std::string Read(const std::string& name) const { return test::FileText(dir / name); }
    std::string Dir() const { return dir.string(); }

    std::filesystem::path dir;
};

Preferences Defaults()
{
    Preferences p;
    SetDefaultPreferences(p);
    return p;
}

// Every stored field; calibrationPending is checked on its own.
void ExpectSameStoredFields(const Preferences& a, const Preferences& b)
{
    EXPECT_EQ(a.levelCount, b.levelCount);
    EXPECT_EQ(a.instrument, b.instrument);
    EXPECT_EQ(a.chartKind, b.chartKind);
    EXPECT_EQ(a.channels, b.channels);
    EXPECT_EQ(a.curveSet, b.curveSet);
    EXPECT_EQ(a.serialPort, b.serialPort);
    EXPECT_EQ(a.baseProfile, b.baseProfile);
    EXPECT_EQ(a.levelCounts[0], b.levelCounts[0]);
    EXPECT_EQ(0, std::memcmp(a.levels[0], b.levels[0], sizeof a.levels[0]));
    EXPECT_EQ(a.preciseUpdate, b.preciseUpdate);
    EXPECT_EQ(a.readingsPerPatch, b.readingsPerPatch);
    EXPECT_EQ(a.paperReadings, b.paperReadings);
}

std::string Lines(const std::vector<const char*>& values, const char* end = "\r\n")
{
    std::string text;
    for (const char* v : values) text += std::string(v) + end;
    return text;
}

TEST(SetDefaultPreferences, RestoresEveryDefaultButKeepsCalibrationPending)
{
    Preferences p;
    std::memset(static_cast<void*>(&p), 0x5A, sizeof p);
    SetDefaultPreferences(p);
    EXPECT_EQ(p.channels, 4);
    EXPECT_EQ(p.colorMode, 0);
    EXPECT_EQ(p.levelCount, 6);
    EXPECT_EQ(p.instrument, 0);
    EXPECT_EQ(p.chartKind, kChart35);
    EXPECT_EQ(p.curveSet, 1);
    EXPECT_EQ(p.serialPort, 1);
    EXPECT_EQ(p.baseProfile, 0);
    EXPECT_EQ(p.preciseUpdate, 0);
    EXPECT_EQ(p.calibrationPending, 0x5A);
    const std::uint8_t ramp[21] = {0, 10, 20, 40, 70, 100};
    const std::uint8_t zeros[21] = {};
    for (int row = 0; row < 4; ++row) {
        SCOPED_TRACE(row);
        EXPECT_EQ(p.levelCounts[row], 6);
        EXPECT_EQ(0, std::memcmp(p.levels[row], row < 3 ? ramp : zeros, 21));
    }
}

TEST_F(WorkFolder, MissingFileKeepsDefaultsAndAsksForCalibration)
{
    Preferences p = Defaults();
    EXPECT_EQ(ReadPreferenceFile(p, Dir()), 0);
    EXPECT_EQ(p.calibrationPending, 0xFF);
    ExpectSameStoredFields(p, Defaults());

    // A folder of that name is no file either.
    std::filesystem::create_directory(dir / "Tonvxset.ini");
    EXPECT_EQ(ReadPreferenceFile(p, Dir()), 0);
    EXPECT_EQ(p.calibrationPending, 0xFF);
}

TEST_F(WorkFolder, WrittenFileHasSixteenCrLfLinesAndReadsBack)
{
    Preferences written = Defaults();
    written.preciseUpdate = 1;
    written.levelCount = 4;
    written.chartKind = kChart140;
    written.curveSet = 0;
    written.serialPort = 3;
    written.baseProfile = 7;
    written.levelCounts[0] = 4;
    const std::uint8_t row[6] = {0, 30, 60, 100, 200, 5};  // entries past the count are kept as they are
    std::memcpy(written.levels[0], row, sizeof row);
    ASSERT_EQ(WritePreferenceFile(written, Dir()), 1);
    // Line 4 repeats line 3; levels go out as signed bytes; the precise
    // update's flag comes last, where a 15-line reader does not look.
    EXPECT_EQ(Read("Tonvxset.ini"),
              Lines({"4", "0", "2", "2", "4", "0", "3", "7", "4", "0", "30", "60", "100", "-56", "5", "1"}));

    Preferences read = Defaults();
    ASSERT_EQ(ReadPreferenceFile(read, Dir()), 1);
    EXPECT_EQ(read.calibrationPending, 0);
    ExpectSameStoredFields(read, written);
}

// The reading counts take two more lines only while one of them is not 1:
// a user who never asks for more keeps the 16-line file, byte for byte, and
// going back to 1 and 1 brings it back.
TEST_F(WorkFolder, ReadingCountsAddTwoLinesOnlyWhenNotOne)
{
    const std::string sixteenLines =
        Lines({"6", "0", "1", "1", "4", "1", "1", "0", "6", "0", "10", "20", "40", "70", "100", "0"});
    ASSERT_EQ(WritePreferenceFile(Defaults(), Dir()), 1);
    EXPECT_EQ(Read("Tonvxset.ini"), sixteenLines);

    struct Case {
        int perPatch, paper;
        const char* extra;
    };
    for (const Case& c : {Case{3, 1, "3\r\n1\r\n"}, Case{1, 5, "1\r\n5\r\n"}, Case{9, 9, "9\r\n9\r\n"}}) {
        SCOPED_TRACE(c.extra);
        Preferences written = Defaults();
        written.readingsPerPatch = c.perPatch;
        written.paperReadings = c.paper;
        ASSERT_EQ(WritePreferenceFile(written, Dir()), 1);
        EXPECT_EQ(Read("Tonvxset.ini"), sixteenLines + c.extra);
        Preferences read = Defaults();
        ASSERT_EQ(ReadPreferenceFile(read, Dir()), 1);
        ExpectSameStoredFields(read, written);
    }
    ASSERT_EQ(WritePreferenceFile(Defaults(), Dir()), 1);
    EXPECT_EQ(Read("Tonvxset.ini"), sixteenLines);
}

TEST_F(WorkFolder, FailedWriteKeepsThePreviousFile)
{
    ASSERT_EQ(WritePreferenceFile(Defaults(), Dir()), 1);
    const std::string before = Read("Tonvxset.ini");
    Preferences changed = Defaults();
    changed.serialPort = 4;
    {
        const InjectedFault diskFull(Fault::Save);
        EXPECT_EQ(WritePreferenceFile(changed, Dir()), 0);
    }
    EXPECT_EQ(Read("Tonvxset.ini"), before);
    EXPECT_EQ(WritePreferenceFile(changed, Dir() + "/missing-folder"), 0);
}

// A file and the fields it should produce from the defaults.
struct ReadCase {
    const char* name;
    std::string text;
    void (*expect)(Preferences&);  // turns the defaults into the expected record
};

class PreferenceFileCases : public ::testing::TestWithParam<ReadCase> {};

TEST_P(PreferenceFileCases, Read)
{
    const std::string folder = tvx::test::MakeTempFolder(std::string("pref-") + GetParam().name).string();
    std::ofstream(folder + "/Tonvxset.ini", std::ios::binary) << GetParam().text;
    Preferences read = Defaults();
    EXPECT_EQ(ReadPreferenceFile(read, folder), 1);
    EXPECT_EQ(read.calibrationPending, 0);
    Preferences expected = Defaults();
    GetParam().expect(expected);
    ExpectSameStoredFields(read, expected);
    std::filesystem::remove_all(folder);
}

const std::vector<const char*> kValid = {"4", "0", "0", "0", "4", "0", "2", "1", "4", "0", "30", "60", "100", "0", "0"};

std::string ValidWith(std::size_t line, const char* value)
{
    std::vector<const char*> values = kValid;
    values[line - 1] = value;
    return Lines(values);
}

void AsValid(Preferences& p)
{
    p.levelCount = 4;
    p.chartKind = kCustomChart;
    p.curveSet = 0;
    p.serialPort = 2;
    p.baseProfile = 1;
    p.levelCounts[0] = 4;
    const std::uint8_t row[6] = {0, 30, 60, 100, 0, 0};
    std::memcpy(p.levels[0], row, sizeof row);
}

// The valid file with the custom level settings back at their defaults.
void AsValidWithDefaultLevels(Preferences& p)
{
    AsValid(p);
    const Preferences defaults;
    p.levelCounts[0] = 6;
    std::memcpy(p.levels[0], defaults.levels[0], sizeof p.levels[0]);
}

INSTANTIATE_TEST_SUITE_P(
    Files, PreferenceFileCases,
    ::testing::Values(ReadCase{"Valid", Lines(kValid), AsValid}, ReadCase{"LfOnly", Lines(kValid, "\n"), AsValid},
                      // A file of the 15-line format reads as the standard update.
                      ReadCase{"FifteenLinesLeavePreciseOff", Lines(kValid), AsValid},
                      ReadCase{"SixteenthLineSetsPrecise", Lines(kValid) + "1\r\n",
                               [](Preferences& p) {
                                   AsValid(p);
                                   p.preciseUpdate = 1;
                               }},
                      ReadCase{"PreciseTwoFallsBackToOff", Lines(kValid) + "2\r\n", AsValid},
                      ReadCase{"ExtraLinesIgnored", Lines(kValid) + "1\r\n99\r\n",
                               [](Preferences& p) {
                                   AsValid(p);
                                   p.preciseUpdate = 1;
                               }},
                      ReadCase{"ReadingCounts", Lines(kValid) + "0\r\n3\r\n4\r\n",
                               [](Preferences& p) {
                                   AsValid(p);
                                   p.readingsPerPatch = 3;
                                   p.paperReadings = 4;
                               }},
                      ReadCase{"ReadingsWithoutPaperLineKeepOnePaperReading", Lines(kValid) + "0\r\n2\r\n",
                               [](Preferences& p) {
                                   AsValid(p);
                                   p.readingsPerPatch = 2;
                               }},
                      ReadCase{"ReadingCountsOutOfRangeFallBackToOne", Lines(kValid) + "0\r\n0\r\n10\r\n",
                               AsValid},
                      ReadCase{"Line4OverridesLine3", ValidWith(4, "2"),
                               [](Preferences& p) {
                                   AsValid(p);
                                   p.chartKind = kChart140;
                               }},
                      ReadCase{"EightLinesKeepLevelDefaults", Lines({"4", "0", "0", "0", "4", "0", "2", "1"}),
                               [](Preferences& p) { AsValidWithDefaultLevels(p); }},
                      ReadCase{"DamageKeepsDefaultsFromThereOn", Lines({"3", "0", "x1", "0", "4", "0", "2"}),
                               [](Preferences& p) { p.levelCount = 3; }},
                      ReadCase{"PartialNumberStopsAtTheRest", "5\r\n0\r\n2abc\r\n0\r\n",
                               [](Preferences& p) {
                                   p.levelCount = 5;
                                   p.chartKind = kChart140;
                               }},
                      ReadCase{"Empty", "", [](Preferences&) {}},
                      ReadCase{"ChartKindTooHigh", ValidWith(4, "3"),
                               [](Preferences& p) {
                                   AsValid(p);
                                   p.chartKind = kChart35;
                               }},
                      ReadCase{"ChartKindNegative", ValidWith(4, "-1"),
                               [](Preferences& p) {
                                   AsValid(p);
                                   p.chartKind = kChart35;
                               }},
                      ReadCase{"LevelCountTooHigh", ValidWith(1, "7"),
                               [](Preferences& p) {
                                   AsValid(p);
                                   p.levelCount = 6;
                               }},
                      ReadCase{"LevelCountTooLow", ValidWith(1, "1"),
                               [](Preferences& p) {
                                   AsValid(p);
                                   p.levelCount = 6;
                               }},
                      ReadCase{"LevelCountHuge", ValidWith(1, "99999999999999"),
                               [](Preferences& p) {
                                   AsValid(p);
                                   p.levelCount = 6;
                               }},
                      ReadCase{"SerialPortZero", ValidWith(7, "0"),
                               [](Preferences& p) {
                                   AsValid(p);
                                   p.serialPort = 1;
                               }},
                      ReadCase{"SerialPortFive", ValidWith(7, "5"),
                               [](Preferences& p) {
                                   AsValid(p);
                                   p.serialPort = 1;
                               }},
                      ReadCase{"CurveSetTwo", ValidWith(6, "2"),
                               [](Preferences& p) {
                                   AsValid(p);
                                   p.curveSet = 1;
                               }},
                      ReadCase{"BaseProfileLeftToTheMainWindow", ValidWith(8, "99"),
                               [](Preferences& p) {
                                   AsValid(p);
                                   p.baseProfile = 99;
                               }},
                      ReadCase{"CustomCountTooHigh", ValidWith(9, "7"), AsValidWithDefaultLevels},
                      ReadCase{"CustomLevelsNotRising", ValidWith(12, "30"), AsValidWithDefaultLevels},
                      ReadCase{"CustomLevelsNotFromZero", ValidWith(10, "5"), AsValidWithDefaultLevels},
                      ReadCase{"CustomLevelsNotEndingAt100", ValidWith(13, "90"), AsValidWithDefaultLevels},
                      // 356 keeps its lowest byte, 100, so the row is still valid.
                      ReadCase{"LevelsKeepTheirLowestByte", ValidWith(13, "356"), AsValid},
                      ReadCase{"CustomLevelsOfACountOfSix", ValidWith(9, "6"), AsValidWithDefaultLevels}),
    [](const ::testing::TestParamInfo<ReadCase>& info) { return std::string(info.param.name); });

// ----- base profile list -----

struct ProfileListCase {
    const char* name;
    std::string text;
    std::vector<std::string> names;
    std::vector<std::pair<std::string, std::string>> slots;  // first slots in order
};

TEST(SetDefaultBaseProfiles, HoldsTheThreeBuiltInProfiles)
{
    BaseProfileTable table;
    table.profilePath[5] = "stale";
    std::vector<std::string> names = {"stale"};
    SetDefaultBaseProfiles(table, names);
    EXPECT_EQ(names, (std::vector<std::string>{"JapanColor", "SWOP", "EURO"}));
    EXPECT_EQ(table.profilePath[0], "Profile folder\\JapanColor");
    EXPECT_EQ(table.referencePath[0], "Profile folder\\JapanColor.cal");
    EXPECT_EQ(table.profilePath[2], "Profile folder\\EURO");
    EXPECT_EQ(table.referencePath[2], "Profile folder\\EURO.cal");
    for (int slot = 3; slot < kBaseProfileSlots; ++slot) {
        EXPECT_EQ(table.profilePath[slot], "") << slot;
        EXPECT_EQ(table.referencePath[slot], "") << slot;
    }
}

TEST_F(WorkFolder, MissingProfileListKeepsTheBuiltInSlots)
{
    BaseProfileTable table;
    std::vector<std::string> names;
    SetDefaultBaseProfiles(table, names);
    EXPECT_EQ(ReadBaseProfileList(Dir(), table, names), 0);
    EXPECT_EQ(names.size(), 3u);
    EXPECT_EQ(table.referencePath[1], "Profile folder\\SWOP.cal");
}

TEST_F(WorkFolder, ProfileListIsFoundWithoutRegardToCase)
{
    Write("profile FOLDER/prname.INI", "A a.icm a.cal\r\n");
    BaseProfileTable table;
    std::vector<std::string> names;
    SetDefaultBaseProfiles(table, names);
    EXPECT_EQ(ReadBaseProfileList(Dir(), table, names), 1);
    EXPECT_EQ(names, std::vector<std::string>{"A"});
}

class ProfileListCases : public WorkFolder, public ::testing::WithParamInterface<ProfileListCase> {};

TEST_P(ProfileListCases, Read)
{
    Write("Profile folder/PrName.ini", GetParam().text);
    BaseProfileTable table;
    std::vector<std::string> names;
    SetDefaultBaseProfiles(table, names);
    ASSERT_EQ(ReadBaseProfileList(Dir(), table, names), 1);
    EXPECT_EQ(names, GetParam().names);
    for (std::size_t slot = 0; slot < GetParam().slots.size(); ++slot) {
        SCOPED_TRACE(slot);
        EXPECT_EQ(table.profilePath[slot], GetParam().slots[slot].first);
        EXPECT_EQ(table.referencePath[slot], GetParam().slots[slot].second);
    }
}

std::string Groups(int count)
{
    std::string text;
    for (int i = 0; i < count; ++i) {
        const std::string n = std::to_string(i);
        text += "N" + n + "\r\nP" + n + "\r\nR" + n + "\r\n";
    }
    return text;
}

const std::pair<std::string, std::string> kJapanColor = {"Profile folder\\JapanColor",
                                                         "Profile folder\\JapanColor.cal"};
const std::pair<std::string, std::string> kEuro = {"Profile folder\\EURO", "Profile folder\\EURO.cal"};
std::pair<std::string, std::string> Slot(const std::string& profile, const std::string& reference)
{
    return {"Profile folder\\" + profile, "Profile folder\\" + reference};
}

INSTANTIATE_TEST_SUITE_P(
    Lists, ProfileListCases,
    ::testing::Values(ProfileListCase{"TwoGroups",
                                      "Fogra\r\nfogra.icm\r\nfogra.cal\r\nGravure\r\ngrav.icm\r\ngrav.cal\r\n",
                                      {"Fogra", "Gravure"},
                                      {Slot("fogra.icm", "fogra.cal"), Slot("grav.icm", "grav.cal"), kEuro}},
                      ProfileListCase{"Empty", "", {}, {kJapanColor}},
                      ProfileListCase{"AnyWhiteSpaceSeparates",
                                      "  A\ta.icm  a.cal\nB b.icm\r\n\r\nb.cal",
                                      {"A", "B"},
                                      {Slot("a.icm", "a.cal"), Slot("b.icm", "b.cal"), kEuro}},
                      ProfileListCase{"IncompleteLastGroupDropped",
                                      "A a.icm a.cal B b.icm\r\n",
                                      {"A"},
                                      {Slot("a.icm", "a.cal"), Slot("SWOP", "SWOP.cal")}},
                      ProfileListCase{"StopsAfter25Groups",
                                      Groups(30),
                                      [] {
                                          std::vector<std::string> names;
                                          for (int i = 0; i < 25; ++i) names.push_back("N" + std::to_string(i));
                                          return names;
                                      }(),
                                      {Slot("P0", "R0"), Slot("P1", "R1"), Slot("P2", "R2"), Slot("P3", "R3")}},
                      ProfileListCase{"WordOf240Fits",
                                      "A " + std::string(240, 'p') + " a.cal\r\n",
                                      {"A"},
                                      {Slot(std::string(240, 'p'), "a.cal")}},
                      ProfileListCase{"GroupWithLongerWordDropped",
                                      "A a.icm " + std::string(241, 'r') + "\r\nB b.icm b.cal\r\n",
                                      {"B"},
                                      {Slot("b.icm", "b.cal"), Slot("SWOP", "SWOP.cal")}}),
    [](const ::testing::TestParamInfo<ProfileListCase>& info) { return std::string(info.param.name); });

TEST_F(WorkFolder, TwentyFifthSlotTakesTheTwentyFifthGroup)
{
    Write("Profile folder/PrName.ini", Groups(26));
    BaseProfileTable table;
    std::vector<std::string> names;
    SetDefaultBaseProfiles(table, names);
    ASSERT_EQ(ReadBaseProfileList(Dir(), table, names), 1);
    ASSERT_EQ(names.size(), 25u);
    EXPECT_EQ(names[24], "N24");
    EXPECT_EQ(table.profilePath[24], "Profile folder\\P24");
    EXPECT_EQ(table.referencePath[24], "Profile folder\\R24");
}

}  // namespace
}  // namespace tvx
