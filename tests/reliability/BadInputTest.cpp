// Damaged, hostile and oversized text files for every reader: each gives
// its documented result, and a bad reference file costs the update command
// nothing but its messages.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <memory>
#include <ostream>

#include "calibrator/PortSetting.h"
#include "tests/reliability/ReliabilityFixtures.h"
#include "updater/data/MessageTable.h"

namespace tvx::test {
namespace {

constexpr const char* kFileFormat = "Error: File format.";

std::string PaperAndTwoPatches(const std::string& tail)
{
    return "#\t3\r\n  0\t  0\t  0\t  0\t96.4300\t100.0000\t82.5100\r\n255\t  0\t  0\t  "
           "0\t20.0000\t30.0000\t50.0000\r\n" +
           tail;
}

struct MeasurementCase {
    const char* name;
    std::string bytes;
    int readResult;
    // What the update shows with these bytes as the reference file; a
    // reason alone stands for the message naming the reference file with it.
    std::vector<std::string> updateMessages;
};

void PrintTo(const MeasurementCase& c, std::ostream* os) { *os << c.name; }

class BadMeasurementFiles : public ::testing::TestWithParam<MeasurementCase> {};

TEST_P(BadMeasurementFiles, GiveTheReadersResult)
{
    const fs::path dir = MakeFolder("measurement");
    WriteBytes(dir / "m.txt", GetParam().bytes);
    std::FILE* file = std::fopen((dir / "m.txt").string().c_str(), "rb");
    ASSERT_NE(file, nullptr);
    auto set = std::make_unique<MeasurementSet>();
    EXPECT_EQ(ReadMeasurementSet(file, *set), GetParam().readResult);
    std::fclose(file);
    fs::remove_all(dir);
}

TEST_P(BadMeasurementFiles, AsReferenceFileStopTheUpdateAndKeepTheOutput)
{
    UpdateFolder folder(MakeFolder("reference"));
    WriteBytes(folder.BaseProfile(), std::string("never read"));
    WriteBytes(folder.ReferenceFile(), GetParam().bytes);
    const auto before = test::FolderEntries(folder.dir);

    EXPECT_EQ(folder.Run(), UpdateOutcome::Failed);
    std::vector<std::string> expected = GetParam().updateMessages;
    if (expected.front() == kFileFormat || expected.front() == kTextUnknownFormat) {
        expected.front() =
            std::string(kTextReferenceUnreadable) + "\n" + folder.ReferenceFile().string() + "\n" + expected.front();
    }
    EXPECT_EQ(folder.host.messages, expected);
    EXPECT_EQ(test::FileText(folder.Output()), kPreviousOutput);
    EXPECT_EQ(test::FolderEntries(folder.dir), before);
    fs::remove_all(folder.dir);
}

const std::vector<std::string> kUnreadable = {kFileFormat};
const std::vector<std::string> kNotOurs = {kTextUnknownFormat};

INSTANTIATE_TEST_SUITE_P(
    Files, BadMeasurementFiles,
    ::testing::Values(
        MeasurementCase{"Empty", "", 0, kNotOurs},
        MeasurementCase{"TruncatedInsideAPatch", PaperAndTwoPatches("  0\t255\t  0\t  0\t40.0"), 0, kUnreadable},
        MeasurementCase{"TruncatedBeforeTheLastSeparator", PaperAndTwoPatches("0 255 0 0 40 50 60"), 0, kUnreadable},
        MeasurementCase{"Binary", BinaryNoise(4096), 0, kNotOurs},
        MeasurementCase{"CountAboveCapacity", "#\t1501\r\n" + PaperAndTwoPatches(""), 0, kUnreadable},
        MeasurementCase{"CountBeyond32Bits", "#\t99999999999999999999\r\n", 0, kUnreadable},
        MeasurementCase{"ValueTokenOf300Characters", "#\t1\r\n0 0 0 0 " + std::string(300, '9') + " 1 2\r\n", 0,
                        kUnreadable},
        MeasurementCase{"MegabyteOfDigits", "#\t1\r\n" + std::string(1 << 20, '7') + "\r\n", 0, kUnreadable},
        // A token that is not a number fails the read: taken as 0 it would
        // pass a damaged file on as data.
        MeasurementCase{"NonNumericValues", "#\t1\r\nC M Y K X Y Z\r\n", 0, kUnreadable},
        MeasurementCase{"NanAndInfinity", PaperAndTwoPatches("0 0 255 0 nan inf -inf\r\n"), 0, kUnreadable},
        // Numbers no instrument gives read, and the update refuses them.
        MeasurementCase{"ZeroY",
                        PaperAndTwoPatches("0 0 255 0 1.0 0.0 2.0\r\n"),
                        1,
                        {std::string(MessageText(kResultUnusableMeasurements)) + "\nReference set, patch 3: Y = 0"}},
        MeasurementCase{"ValuesBeyondFloat",
                        PaperAndTwoPatches("0 0 255 0 1e39 -1e39 1e300\r\n"),
                        1,
                        {std::string(MessageText(kResultUnusableMeasurements)) + "\nReference set, patch 3: X = inf"}}),
    [](const auto& info) { return std::string(info.param.name); });

struct SettingCase {
    const char* name;
    std::string bytes;
};

const SettingCase kSettingCases[] = {
    {"Binary", BinaryNoise(2048)},
    {"NulBytes", std::string(64, '\0')},
    {"SignsWithoutDigits", "-\r\n+\r\n-+\r\n"},
    {"MegabyteOfDigits", std::string(1 << 20, '9') + "\r\n"},
    {"MegabyteOfBlanks", std::string(1 << 20, ' ')},
};

bool SameSettings(const Preferences& a, const Preferences& b)
{
    return a.channels == b.channels && a.colorMode == b.colorMode && a.levelCount == b.levelCount &&
           a.instrument == b.instrument && a.chartKind == b.chartKind && a.curveSet == b.curveSet &&
           std::equal(&a.levels[0][0], &a.levels[0][0] + sizeof a.levels, &b.levels[0][0]) &&
           std::equal(std::begin(a.levelCounts), std::end(a.levelCounts), std::begin(b.levelCounts)) &&
           a.serialPort == b.serialPort && a.baseProfile == b.baseProfile;
}

// Whatever the damage, the settings fall back to their defaults and the
// file counts as read.
TEST(BadSettingFiles, PreferenceFileKeepsTheDefaults)
{
    const fs::path dir = MakeFolder("tonvxset");
    Preferences defaults;
    SetDefaultPreferences(defaults);
    for (const SettingCase& c : kSettingCases) {
        SCOPED_TRACE(c.name);
        WriteBytes(dir / "Tonvxset.ini", c.bytes);
        Preferences read;
        SetDefaultPreferences(read);
        EXPECT_EQ(ReadPreferenceFile(read, dir.string()), 1);
        EXPECT_EQ(read.calibrationPending, 0);
        EXPECT_TRUE(SameSettings(read, defaults));
    }
    fs::remove_all(dir);
}

TEST(BadSettingFiles, PortSettingKeepsPortOne)
{
    const fs::path dir = MakeFolder("mirelset");
    for (const SettingCase& c : kSettingCases) {
        SCOPED_TRACE(c.name);
        WriteBytes(dir / "Mirelset.ini", c.bytes);
        storedPort = 4;
        EXPECT_EQ(ReadPortSetting(dir.string()), 1);
        EXPECT_EQ(storedPort, 1);
    }
    fs::remove_all(dir);
}

// A damaged list may name anything, but never more slots than the table
// has nor a path longer than a slot holds.
TEST(BadSettingFiles, BaseProfileListStaysWithinTheTable)
{
    const fs::path dir = MakeFolder("prname");
    fs::create_directories(dir / "Profile folder");
    std::string manyLongGroups;
    for (int i = 0; i < 40; ++i) manyLongGroups += std::string(239, 'n') + " " + std::string(240, 'p') + " r\r\n";
    const std::pair<const char*, std::string> cases[] = {
        {"Binary", BinaryNoise(64 * 1024)},
        {"OneMegabyteWord", std::string(1 << 20, 'w')},
        {"ManyGroupsOfLongestWords", manyLongGroups},
    };
    for (const auto& [name, bytes] : cases) {
        SCOPED_TRACE(name);
        WriteBytes(dir / "Profile folder" / "PrName.ini", bytes);
        BaseProfileTable table;
        std::vector<std::string> names;
        SetDefaultBaseProfiles(table, names);
        EXPECT_EQ(ReadBaseProfileList(dir.string(), table, names), 1);
        EXPECT_LE(names.size(), std::size_t(kBaseProfileSlots));
        for (int slot = 0; slot < kBaseProfileSlots; ++slot) {
            EXPECT_LE(table.profilePath[slot].size(), 255u);
            EXPECT_LE(table.referencePath[slot].size(), 255u);
        }
    }
    fs::remove_all(dir);
}

}  // namespace
}  // namespace tvx::test
