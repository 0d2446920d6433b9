// Damaged and hostile base profiles: the profile reader refuses what does
// not fit the file, and an update from any of them shows the rewriter's
// failure and leaves the existing output file as it was.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <ostream>

#include "tests/reliability/ReliabilityFixtures.h"
#include "tests/updater/icc/ProfileChecks.h"
#include "tests/updater/icc/TestProfiles.h"
#include "updater/data/MessageTable.h"
#include "updater/icc/ProfileImage.h"

namespace tvx::test {
namespace {

using Bytes = std::vector<std::uint8_t>;

void PutU32(Bytes& b, std::size_t at, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<std::uint8_t>(value >> (24 - 8 * i));
}

std::uint32_t GetU32(const Bytes& b, std::size_t at)
{
    return std::uint32_t(b[at]) << 24 | std::uint32_t(b[at + 1]) << 16 | std::uint32_t(b[at + 2]) << 8 | b[at + 3];
}

// Position of the tag table entry of `signature` (signature, offset, size).
std::size_t EntryOf(const Bytes& b, const char* signature)
{
    const std::uint32_t count = GetU32(b, 128);
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::size_t entry = 132 + 12 * i;
        if (std::memcmp(&b[entry], signature, 4) == 0) return entry;
    }
    ADD_FAILURE() << "no tag " << signature;
    return 0;
}

std::size_t DataOf(const Bytes& b, const char* signature) { return GetU32(b, EntryOf(b, signature) + 4); }

// Sets the lut header bytes (8: inputs, 9: outputs, 10: grid points) of
// every tag in `signatures`, so shared and separate tables alike change.
std::function<void(Bytes&)> LutBytes(std::vector<const char*> signatures, int inputs, int outputs, int grid)
{
    return [=](Bytes& b) {
        for (const char* sig : signatures) {
            const std::size_t at = DataOf(b, sig);
            if (inputs >= 0) b[at + 8] = static_cast<std::uint8_t>(inputs);
            if (outputs >= 0) b[at + 9] = static_cast<std::uint8_t>(outputs);
            if (grid >= 0) b[at + 10] = static_cast<std::uint8_t>(grid);
        }
    };
}

// lut16 table entry counts: input at byte 48, output at byte 50.
std::function<void(Bytes&)> Lut16Entries(const char* signature, int inputEntries, int outputEntries)
{
    return [=](Bytes& b) {
        const std::size_t at = DataOf(b, signature);
        if (inputEntries >= 0) b[at + 48] = inputEntries >> 8, b[at + 49] = inputEntries & 0xFF;
        if (outputEntries >= 0) b[at + 50] = outputEntries >> 8, b[at + 51] = outputEntries & 0xFF;
    };
}

Bytes Lut8Profile() { return test::ProfileBytes(test::MakeProfile(test::ProfileOptions{})); }

Bytes Lut16Profile()
{
    test::ProfileOptions options;
    options.lut16 = true;
    options.a2bGrid = 3;
    options.b2aGrid = 3;
    return test::ProfileBytes(test::MakeProfile(options));
}

struct ProfileCase {
    const char* name;
    std::function<Bytes()> base;
    std::function<void(Bytes&)> damage;
    bool readable;  // ReadProfileImage takes the bytes; only the tables are wrong
};

void PrintTo(const ProfileCase& c, std::ostream* os) { *os << c.name; }

class BadProfiles : public ::testing::TestWithParam<ProfileCase> {};

TEST_P(BadProfiles, GiveTheDocumentedFailure)
{
    Bytes bytes = GetParam().base();
    GetParam().damage(bytes);
    ProfileImage image;
    EXPECT_EQ(ReadProfileImage(bytes.data(), bytes.size(), image), GetParam().readable ? kImageOk : 1);

    UpdateFolder folder(MakeFolder("profile"));
    WriteBytes(folder.BaseProfile(), bytes);
    const auto before = test::FolderEntries(folder.dir);
    EXPECT_EQ(folder.Run(), UpdateOutcome::Failed);
    EXPECT_EQ(folder.host.messages, std::vector<std::string>{MessageText(kResultProfileNotProduced)});
    EXPECT_TRUE(test::FileText(folder.Output()) == kPreviousOutput) << "the previous output was replaced";
    EXPECT_EQ(test::FolderEntries(folder.dir), before);
    fs::remove_all(folder.dir);
}

// The sound profile updates: the failures above come from the damage.
TEST(BadProfiles, UndamagedBaseProfilesUpdate)
{
    for (const auto& base : {Lut8Profile, Lut16Profile}) {
        UpdateFolder folder(MakeFolder("sound"));
        WriteBytes(folder.BaseProfile(), base());
        EXPECT_EQ(folder.Run(), UpdateOutcome::Updated);
        EXPECT_TRUE(folder.host.messages.empty());
        EXPECT_FALSE(test::FileText(folder.Output()) == kPreviousOutput) << "no profile written";
        fs::remove_all(folder.dir);
    }
}

// A long output name (a path beyond the old 255-character buffers, a name
// whose description does not fit the old text buffer) still gives a
// profile other readers open.
TEST(BadProfiles, LongOutputNameGivesAWellFormedProfile)
{
    UpdateFolder folder(MakeFolder("longname"));
    WriteBytes(folder.BaseProfile(), Lut8Profile());
    const fs::path deep = folder.dir / std::string(120, 'd') / std::string(120, 'e');
    fs::create_directories(deep);
    folder.host.output = (deep / (std::string(240, 'n') + ".icm")).string();
    ASSERT_GT(folder.host.output.size(), 500u);
    EXPECT_EQ(folder.Run(), UpdateOutcome::Updated);
    const std::string text = test::FileText(folder.host.output);
    const Bytes written(text.begin(), text.end());
    EXPECT_TRUE(test::WellFormed(written));
    EXPECT_TRUE(test::OpensInLittleCms(written));
    fs::remove_all(folder.dir);
}

const std::vector<const char*> kA2B = {"A2B0", "A2B1", "A2B2"};
const std::vector<const char*> kB2A = {"B2A0", "B2A1", "B2A2"};

INSTANTIATE_TEST_SUITE_P(
    Profiles, BadProfiles,
    ::testing::Values(
        ProfileCase{"Empty", Lut8Profile, [](Bytes& b) { b.clear(); }, false},
        ProfileCase{"TruncatedInTheHeader", Lut8Profile, [](Bytes& b) { b.resize(64); }, false},
        ProfileCase{"TruncatedInTheTagTable", Lut8Profile, [](Bytes& b) { b.resize(140); }, false},
        ProfileCase{"TruncatedInTheTagData", Lut8Profile, [](Bytes& b) { b.resize(b.size() - 1000); }, false},
        ProfileCase{"Binary", Lut8Profile,
                    [](Bytes& b) {
                        const std::string noise = BinaryNoise(b.size());
                        b.assign(noise.begin(), noise.end());
                    },
                    false},
        ProfileCase{"TagCountAboveAnyFile", Lut8Profile, [](Bytes& b) { PutU32(b, 128, 0x0FFFFFFF); }, false},
        ProfileCase{"TagSizeBeyondTheFile", Lut8Profile,
                    [](Bytes& b) { PutU32(b, EntryOf(b, "B2A0") + 8, std::uint32_t(b.size()) * 2); }, false},
        ProfileCase{"TagOffsetBeyondTheFile", Lut8Profile,
                    [](Bytes& b) { PutU32(b, EntryOf(b, "A2B1") + 4, 0xFFFFFF00); }, false},
        ProfileCase{"Lut8GridOf255", Lut8Profile, LutBytes(kA2B, -1, -1, 255), true},
        ProfileCase{"Lut8OutputsBeyondTheTag", Lut8Profile, LutBytes(kA2B, -1, 15, -1), true},
        ProfileCase{"Lut16GridOf255", Lut16Profile, LutBytes(kA2B, -1, -1, 255), true},
        ProfileCase{"Lut16InputEntriesZero", Lut16Profile, Lut16Entries("A2B0", 0, -1), true},
        ProfileCase{"Lut16InputEntries65535", Lut16Profile, Lut16Entries("A2B0", 65535, -1), true},
        ProfileCase{"Lut16OutputEntriesOne", Lut16Profile, Lut16Entries("B2A0", -1, 1), true}),
    [](const auto& info) { return std::string(info.param.name); });

// Tables that fit their tags but cannot be tables: the rewriter once
// copied them and reported an update LittleCMS would not open.
INSTANTIATE_TEST_SUITE_P(
    Shapes, BadProfiles,
    ::testing::Values(ProfileCase{"Lut8GridOfZero", Lut8Profile, LutBytes(kA2B, -1, -1, 0), true},
                      ProfileCase{"Lut8GridOf255On15InputsOverflows", Lut8Profile, LutBytes(kB2A, 15, -1, 255), true},
                      ProfileCase{"Lut8B2AWithFourInputs", Lut8Profile, LutBytes(kB2A, 4, -1, -1), true},
                      ProfileCase{"Lut8A2BWithoutInputs", Lut8Profile, LutBytes(kA2B, 0, -1, -1), true},
                      ProfileCase{"Lut16GridOfZero", Lut16Profile, LutBytes(kB2A, -1, -1, 0), true}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tvx::test
