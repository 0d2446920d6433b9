#include <gtest/gtest.h>
#include <lcms2.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <ostream>

#include "color/ColorConv.h"
#include "color/Lattice.h"
#include "common/Fault.h"
#include "common/FileUtil.h"
#include "common/TryAlloc.h"
#include "tests/TestFiles.h"
#include "tests/updater/icc/ProfileChecks.h"
#include "tests/updater/icc/TestProfiles.h"
#include "updater/icc/Rewriter.h"

namespace tvx::test {
namespace {

constexpr ColorTriple kPaperWhite{{96.43f, 100.0f, 82.51f}};

std::tm MarchFifth2001()
{
    std::tm now{};
    now.tm_year = 101;
    now.tm_mon = 2;
    now.tm_mday = 5;
    now.tm_hour = 14;
    now.tm_min = 7;
    now.tm_sec = 9;
    return now;
}

Preferences Prefs(int chartKind, int curveSet)
{
    Preferences prefs;
    prefs.chartKind = chartKind;
    prefs.curveSet = curveSet;
    return prefs;
}

std::vector<ColorTriple> UniformCorrection(float dl, float da, float db)
{
    return std::vector<ColorTriple>(kGridSize, ColorTriple{{dl, da, db}});
}

std::vector<std::uint8_t> Slice(const std::vector<std::uint8_t>& bytes, std::size_t from, std::size_t length)
{
    return std::vector<std::uint8_t>(bytes.begin() + from, bytes.begin() + from + length);
}

// Runs the rewriter the way the update command does: the base profile from
// a file, the output through the atomic save into a temporary folder.
class RewriterTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder_ = tvx::test::MakeTempFolder("rewriter");
        ASSERT_FALSE(folder_.empty());
        curves_ = TestCurves();
    }
    void TearDown() override { std::filesystem::remove_all(folder_); }

    // Rewrites `base`; on success `out` holds the written profile.
    int Rewrite(const ProfileImage& base, const Preferences& prefs, const std::vector<ColorTriple>& grid,
                std::vector<std::uint8_t>& out, const std::string& name = "Paper A.new.icm")
    {
        std::vector<std::uint8_t> baseBytes = ProfileBytes(base);
        return RewriteBytes(baseBytes, prefs, grid, out, name);
    }

    int RewriteBytes(std::vector<std::uint8_t>& baseBytes, const Preferences& prefs,
                     const std::vector<ColorTriple>& grid, std::vector<std::uint8_t>& out,
                     const std::string& name = "Paper A.new.icm")
    {
        const std::string path = JoinPath(folder_, name);
        std::FILE* baseFile = fmemopen(baseBytes.data(), baseBytes.size(), "rb");
        int result = -1;
        SaveFileAtomically(path, [&](std::FILE* output) {
            result = RewriteProfile(BuffersOf(curves_, grid), baseFile, output, path, kPaperWhite, OptionsOf(prefs),
                                    MarchFifth2001());
            return result == kRewriteOk ? 1 : 0;
        });
        std::fclose(baseFile);
        out = test::FileBytes(path);
        return result;
    }

    std::string folder_;
    std::vector<std::uint8_t> curves_;
};

// The bytes behind the tag table that belong to no tag and are not the
// padding that aligns the next tag.
std::vector<std::uint8_t> UnusedBytes(const std::vector<std::uint8_t>& bytes)
{
    const std::uint32_t count = GetU32(bytes.data() + 128);
    std::vector<bool> used(bytes.size() + 4);
    for (std::uint32_t i = 0; i < 132 + 12 * count; ++i) used[i] = true;
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::uint32_t offset = GetU32(bytes.data() + 132 + 12 * i + 4);
        const std::uint32_t size = GetU32(bytes.data() + 132 + 12 * i + 8);
        for (std::uint32_t j = offset; j < offset + (size + 3) / 4 * 4; ++j) used[j] = true;
    }
    std::vector<std::uint8_t> unused;
    for (std::size_t i = 0; i < bytes.size(); ++i)
        if (!used[i]) unused.push_back(bytes[i]);
    return unused;
}

ProfileImage Read(const std::vector<std::uint8_t>& bytes)
{
    ProfileImage image;
    EXPECT_EQ(ReadProfileImage(bytes.data(), bytes.size(), image), kImageOk);
    return image;
}

struct ValidCase {
    const char* name;
    ProfileOptions options;
    int chartKind;
    int curveSet;
};

class RewrittenProfiles : public RewriterTest, public ::testing::WithParamInterface<ValidCase> {};

TEST_P(RewrittenProfiles, AreWellFormedAndOpenInOtherReaders)
{
    const ValidCase& c = GetParam();
    std::vector<std::uint8_t> out;
    ASSERT_EQ(Rewrite(MakeProfile(c.options), Prefs(c.chartKind, c.curveSet), UniformCorrection(4, -3, 2), out),
              kRewriteOk);
    EXPECT_TRUE(WellFormed(out));
    EXPECT_TRUE(OpensInLittleCms(out));
    EXPECT_TRUE(ReadsInIccdump(out));
}

ProfileOptions Lut16(int inputEntries, int outputEntries, bool shared = false)
{
    ProfileOptions o;
    o.lut16 = true;
    o.a2bGrid = 5;
    o.b2aGrid = 5;
    o.a2bInputEntries = inputEntries;
    o.b2aOutputEntries = outputEntries;
    o.sharedTables = shared;
    return o;
}

ProfileOptions Lut8(bool shared = false, std::string description = "Base profile")
{
    ProfileOptions o;
    o.sharedTables = shared;
    o.oldDescription = std::move(description);
    return o;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RewrittenProfiles,
    ::testing::Values(ValidCase{"Lut8Chart35", Lut8(), kChart35, 1}, ValidCase{"Lut8Custom", Lut8(), kCustomChart, 0},
                      ValidCase{"Lut8SharedChart140", Lut8(true), kChart140, 1},
                      ValidCase{"Lut8LongOldDescription", Lut8(false, std::string(200, 'd')), kChart35, 0},
                      ValidCase{"Lut16Entries4096", Lut16(4096, 4096), kChart35, 1},
                      ValidCase{"Lut16Entries2", Lut16(2, 2), kCustomChart, 0},
                      ValidCase{"Lut16Shared", Lut16(2, 256, true), kChart35, 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RewriterTest, GridCorrectionChangesOnlyTheGridBytesOfTheLut8Tables)
{
    const ProfileImage base = MakeProfile(Lut8());
    const std::vector<std::uint8_t> a2b = TagBytes(base, "A2B0");
    const LutLayout layout = Lut8Layout(4, 3, 11);
    ASSERT_EQ(layout.end, a2b.size());
    for (float delta : {0.0f, 6.5f}) {
        SCOPED_TRACE(delta);
        std::vector<std::uint8_t> out;
        ASSERT_EQ(Rewrite(base, Prefs(kChart35, 0), UniformCorrection(delta, -delta, delta), out), kRewriteOk);
        const ProfileImage image = Read(out);
        for (const auto& sig : {"A2B0", "A2B1", "A2B2"}) {
            SCOPED_TRACE(sig);
            const std::vector<std::uint8_t> tag = TagBytes(image, sig);
            ASSERT_EQ(tag.size(), a2b.size());
            EXPECT_EQ(Slice(tag, 0, layout.grid), Slice(a2b, 0, layout.grid));
            EXPECT_EQ(Slice(tag, layout.outputTables, 768), Slice(a2b, layout.outputTables, 768));
            std::size_t changed = 0;
            for (std::size_t i = layout.grid; i < layout.outputTables; ++i) changed += tag[i] != a2b[i];
            if (delta == 0.0f)
                EXPECT_EQ(changed, 0u);
            else
                EXPECT_GT(changed, kGrid8Bytes / 2);
        }
    }
}

TEST_F(RewriterTest, GridCorrectionIsSubtractedAtTheMatchingNode)
{
    std::vector<ColorTriple> grid = UniformCorrection(0, 0, 0);
    grid[GridIndex(10, 0, 0, 0)] = ColorTriple{{5.0f, -4.0f, 3.0f}};  // cyan solid
    std::vector<std::uint8_t> out;
    ASSERT_EQ(Rewrite(MakeProfile(Lut8()), Prefs(kChart140, 1), grid, out), kRewriteOk);
    const std::vector<std::uint8_t> before = TagBytes(MakeProfile(Lut8()), "A2B0");
    const std::vector<std::uint8_t> after = TagBytes(Read(out), "A2B0");
    const std::size_t node = Lut8Layout(4, 3, 11).grid + 3 * (10 * 1331);
    EXPECT_EQ(after[node], EncodeL8(DecodeLab8(before[node], 0, 0)[0] - 5.0));
    EXPECT_EQ(after[node + 1], before[node + 1] + 4);
    EXPECT_EQ(after[node + 2], before[node + 2] - 3);
    const std::uint8_t cyan[4] = {255, 0, 0, 0};
    EXPECT_NEAR(PredictLab(out, 0, cyan)[0], PredictLab(ProfileBytes(MakeProfile(Lut8())), 0, cyan)[0] - 5.0, 0.5);
}

TEST_F(RewriterTest, OutputTablesGoThroughCurveSetOne)
{
    for (bool wide : {false, true}) {
        SCOPED_TRACE(wide);
        const ProfileOptions options = wide ? Lut16(256, 256) : Lut8();
        std::vector<std::uint8_t> out;
        ASSERT_EQ(Rewrite(MakeProfile(options), Prefs(kChart35, 0), UniformCorrection(0, 0, 0), out), kRewriteOk);
        const std::vector<std::uint8_t> tag = TagBytes(Read(out), "B2A2");
        const LutLayout layout = wide ? Lut16Layout(3, 4, 5, 256, 256) : Lut8Layout(3, 4, 5);
        ASSERT_EQ(tag.size(), layout.end);
        for (int c = 0; c < 4; ++c)
            for (int i = 0; i < 256; ++i) {
                const std::uint8_t w = curves_[(4 + c) * 256 + i];  // identity table: entry i holds i
                if (wide)
                    ASSERT_EQ(GetU16(tag.data() + layout.outputTables + 2 * (256 * c + i)), 257 * w) << c << " " << i;
                else
                    ASSERT_EQ(tag[layout.outputTables + 256 * c + i], w) << c << " " << i;
            }
    }
}

TEST_F(RewriterTest, CustomChartReindexesLut8InputTablesAndKeepsTheGrid)
{
    for (int curveSet : {0, 1}) {
        SCOPED_TRACE(curveSet);
        const ProfileImage base = MakeProfile(Lut8());
        std::vector<std::uint8_t> out;
        ASSERT_EQ(Rewrite(base, Prefs(kCustomChart, curveSet), UniformCorrection(9, 9, 9), out), kRewriteOk);
        const std::vector<std::uint8_t> tag = TagBytes(Read(out), "A2B1");
        const std::vector<std::uint8_t> before = TagBytes(base, "A2B1");
        const LutLayout layout = Lut8Layout(4, 3, 11);
        const std::size_t gridAndOutput = layout.end - layout.grid;
        EXPECT_EQ(Slice(tag, layout.grid, gridAndOutput), Slice(before, layout.grid, gridAndOutput));
        for (int c = 0; c < 4; ++c) {
            std::uint8_t expected[256];
            InputIndexMap(CurveView(curves_), c, curveSet, expected);
            EXPECT_TRUE(std::equal(expected, expected + 256, tag.begin() + 48 + 256 * c));
        }
        // Set 0 of channel 0 tops out at 200: higher values map to 255 only through the inverse.
        EXPECT_EQ(tag[48 + 255], curveSet == 0 ? 255 : 200);
    }
}

TEST_F(RewriterTest, Lut16InputTablesBecome256EntriesAndTheBlockFollows)
{
    struct Case {
        int entries;
        std::int64_t growth;
    };
    for (const Case& c : {Case{4096, -2 * 4 * 3840}, Case{2, 2 * 4 * 254}}) {
        SCOPED_TRACE(c.entries);
        const ProfileImage base = MakeProfile(Lut16(c.entries, 256));
        std::vector<std::uint8_t> out;
        ASSERT_EQ(Rewrite(base, Prefs(kChart35, 1), UniformCorrection(0, 0, 0), out), kRewriteOk);
        const ProfileImage image = Read(out);
        const std::vector<std::uint8_t> before = TagBytes(base, "A2B0");
        const std::vector<std::uint8_t> after = TagBytes(image, "A2B0");
        ASSERT_EQ(static_cast<std::int64_t>(after.size()), static_cast<std::int64_t>(before.size()) + c.growth);
        EXPECT_EQ(GetU16(after.data() + 48), 256);
        const LutLayout old = Lut16Layout(4, 3, 5, c.entries, 256);
        EXPECT_EQ(Slice(after, 52 + 2048, old.end - old.grid), Slice(before, old.grid, old.end - old.grid));
        // Growing moves every later tag; shrinking leaves the offsets.
        const auto offset = [](const ProfileImage& i, const char* s) {
            return static_cast<std::int64_t>(FindTag(i, Sig(s))->offset);
        };
        const std::int64_t step = std::max<std::int64_t>(c.growth, 0);
        for (const auto& [sig, moves] :
             {std::pair{"A2B1", 1}, std::pair{"A2B2", 2}, std::pair{"B2A0", 3}, std::pair{"cprt", 3}}) {
            SCOPED_TRACE(sig);
            EXPECT_EQ(offset(image, sig) - offset(image, "A2B0"),
                      offset(base, sig) - offset(base, "A2B0") + moves * step);
        }
    }
}

TEST_F(RewriterTest, Lut16OutputTablesAreResampledTo256Entries)
{
    const ProfileImage base = MakeProfile(Lut16(256, 2));
    std::vector<std::uint8_t> out;
    ASSERT_EQ(Rewrite(base, Prefs(kChart35, 1), UniformCorrection(0, 0, 0), out), kRewriteOk);
    const std::vector<std::uint8_t> tag = TagBytes(Read(out), "B2A0");
    const LutLayout layout = Lut16Layout(3, 4, 5, 256, 256);
    ASSERT_EQ(tag.size(), layout.end);
    EXPECT_EQ(GetU16(tag.data() + 50), 256);
    for (int c = 0; c < 4; ++c) {
        // The two-entry ramp 0..65535 resamples to about 257 i; i = 255 keeps the top.
        EXPECT_EQ(GetU16(tag.data() + layout.outputTables + 2 * (256 * c + 255)), 257 * curves_[(4 + c) * 256 + 255]);
        EXPECT_EQ(GetU16(tag.data() + layout.outputTables + 2 * (256 * c)), 257 * curves_[(4 + c) * 256]);
    }
}

TEST_F(RewriterTest, SharedBlocksAreRewrittenOnce)
{
    for (const ProfileOptions& options : {Lut16(2, 2, true), Lut16(4096, 4096, true), Lut8(true)}) {
        SCOPED_TRACE(options.lut16 ? options.a2bInputEntries : 0);
        ProfileOptions separate = options;
        separate.sharedTables = false;
        for (int chartKind : {kCustomChart, kChart35}) {
            SCOPED_TRACE(chartKind);
            std::vector<std::uint8_t> shared, unshared;
            const auto grid = UniformCorrection(3, 2, -2);
            ASSERT_EQ(Rewrite(MakeProfile(options), Prefs(chartKind, 0), grid, shared), kRewriteOk);
            ASSERT_EQ(Rewrite(MakeProfile(separate), Prefs(chartKind, 0), grid, unshared), kRewriteOk);
            const ProfileImage image = Read(shared);
            const ProfileImage reference = Read(unshared);
            for (const auto& [first, twin] : {std::pair{"A2B0", "A2B1"}, std::pair{"A2B0", "A2B2"},
                                              std::pair{"B2A0", "B2A1"}, std::pair{"B2A0", "B2A2"}}) {
                SCOPED_TRACE(twin);
                EXPECT_EQ(FindTag(image, Sig(twin))->offset, FindTag(image, Sig(first))->offset);
                EXPECT_EQ(FindTag(image, Sig(twin))->size, FindTag(image, Sig(first))->size);
                EXPECT_EQ(TagBytes(image, twin), TagBytes(reference, twin));
            }
            const std::uint8_t cmyk[4] = {30, 120, 200, 40};
            for (int intent = 0; intent < 3; ++intent) {
                const ColorTriple a = PredictLab(shared, intent, cmyk);
                const ColorTriple b = PredictLab(unshared, intent, cmyk);
                for (int i = 0; i < 3; ++i) EXPECT_NEAR(a[i], b[i], 1e-6) << intent;
            }
            EXPECT_TRUE(WellFormed(shared));
            // Each block changes length once, where the separate tables do three times.
            const std::vector<std::uint8_t> unused = UnusedBytes(shared);
            EXPECT_EQ(3 * unused.size(), UnusedBytes(unshared).size());
            EXPECT_TRUE(std::all_of(unused.begin(), unused.end(), [](auto v) { return v == 0; }));
        }
    }
}

// The signatures of the tags LittleCMS reads from the profile.
std::vector<std::uint32_t> TagsLittleCmsReads(const std::vector<std::uint8_t>& bytes)
{
    std::vector<std::uint32_t> readable;
    cmsHPROFILE profile = cmsOpenProfileFromMem(bytes.data(), static_cast<cmsUInt32Number>(bytes.size()));
    if (profile == nullptr) return readable;
    for (cmsInt32Number i = 0; i < cmsGetTagCount(profile); ++i) {
        const cmsTagSignature signature = cmsGetTagSignature(profile, static_cast<cmsUInt32Number>(i));
        if (cmsReadTag(profile, signature) != nullptr) readable.push_back(signature);
    }
    cmsCloseProfile(profile);
    return readable;
}

// The same tags, each with its own copy of its data.
ProfileImage Unshared(const ProfileImage& image)
{
    ProfileImage copy = NewProfileImage(image.header);
    for (const TagEntry& tag : image.tags) {
        ByteReader view;
        EXPECT_EQ(TagView(image, tag.signature, view), kImageOk);
        EXPECT_EQ(AddTag(copy, tag.signature, view.Data(), view.Size()), kImageOk);
    }
    return copy;
}

// Points tag `moved` at `length` bytes of tag `host`'s data from `at`, after
// copying `moved`'s own data there, so both tags still read as before.
void PlaceInside(ProfileImage& image, const char* moved, const char* host, std::uint32_t at)
{
    const std::vector<std::uint8_t> bytes = TagBytes(image, moved);
    ASSERT_EQ(WriteTagBytes(image, Sig(host), at, bytes.size(), bytes.data()), kImageOk);
    FindTag(image, Sig(moved))->offset = FindTag(image, Sig(host))->offset + at;
}

struct SharingCase {
    const char* name;
    ProfileOptions options;
    std::function<void(ProfileImage&)> share;
    // Exact twins of a rewritten tag: they take its new data.
    std::vector<std::pair<const char*, const char*>> followers;
};

void PrintTo(const SharingCase& c, std::ostream* os) { *os << c.name; }

class SharedTagData : public RewriterTest, public ::testing::WithParamInterface<SharingCase> {};

// Well-formed profiles whose tags share bytes without being twins once
// came out with tags written into each other and success. Every tag must
// come out as it does when it has its data to itself, exact twins must
// follow the tag they share with, and what LittleCMS read in the base it
// must read in the update.
TEST_P(SharedTagData, EveryTagKeepsItsOwnContent)
{
    const SharingCase& c = GetParam();
    ProfileImage base = MakeProfile(c.options);
    c.share(base);
    const std::vector<std::uint8_t> baseBytes = ProfileBytes(base);
    ASSERT_EQ(CheckTagLayout(base), c.followers.empty() ? kImageFailed : kImageOk);
    for (const int chartKind : {kCustomChart, kChart35}) {
        SCOPED_TRACE(chartKind);
        const UpdateOptions prefs = OptionsOf(Prefs(chartKind, 1));
        const auto grid = UniformCorrection(3, 2, -2);
        ProfileImage shared;
        ProfileImage separate;
        ASSERT_EQ(RewriteProfileImage(BuffersOf(curves_, grid), Read(baseBytes), shared, "Paper A.icm", kPaperWhite,
                                      prefs, MarchFifth2001()),
                  kRewriteOk);
        ASSERT_EQ(RewriteProfileImage(BuffersOf(curves_, grid), Unshared(base), separate, "Paper A.icm", kPaperWhite,
                                      prefs, MarchFifth2001()),
                  kRewriteOk);
        EXPECT_EQ(CheckTagLayout(shared), kImageOk);
        for (const TagEntry& tag : base.tags) {
            std::string signature(4, ' ');
            for (int i = 0; i < 4; ++i) signature[i] = static_cast<char>(tag.signature >> (24 - 8 * i));
            SCOPED_TRACE(signature);
            const char* leader = signature.c_str();
            for (const auto& [follower, twin] : c.followers)
                if (signature == follower) leader = twin;
            EXPECT_EQ(TagBytes(shared, signature.c_str()), TagBytes(separate, leader));
        }
        std::vector<std::uint8_t> written;
        ASSERT_EQ(WriteProfileImage(shared, written), kImageOk);
        EXPECT_TRUE(WellFormed(written));
        if (OpensInLittleCms(baseBytes)) {
            EXPECT_TRUE(OpensInLittleCms(written));
        }
        const std::vector<std::uint32_t> readable = TagsLittleCmsReads(written);
        for (const std::uint32_t signature : TagsLittleCmsReads(baseBytes))
            EXPECT_NE(std::find(readable.begin(), readable.end(), signature), readable.end()) << signature;
    }
}

void Twin(ProfileImage& image, const char* twin, const char* of)
{
    ASSERT_EQ(AddSharedTag(image, Sig(twin), Sig(of)), kImageOk);
}

INSTANTIATE_TEST_SUITE_P(
    Variants, SharedTagData,
    ::testing::Values(
        SharingCase{"DescriptionAndDeviceModelShareOneBlock",
                    Lut8(),
                    [](ProfileImage& image) { Twin(image, "dmdd", "desc"); },
                    {{"dmdd", "desc"}}},
        SharingCase{
            "DescriptionInsideALut", Lut8(), [](ProfileImage& image) { PlaceInside(image, "desc", "A2B0", 48); }, {}},
        SharingCase{"LutPointingAtTheDescription",
                    Lut8(),
                    [](ProfileImage& image) {
                        TagEntry* a2b1 = FindTag(image, Sig("A2B1"));
                        *a2b1 = *FindTag(image, Sig("desc"));
                        a2b1->signature = Sig("A2B1");
                    },
                    {{"A2B1", "desc"}}},
        SharingCase{
            "LutStartingAtTheDescription",
            Lut8(),
            [](ProfileImage& image) { FindTag(image, Sig("A2B1"))->offset = FindTag(image, Sig("desc"))->offset; },
            {}},
        SharingCase{"TagInsideACorrectedGrid",
                    Lut8(),
                    [](ProfileImage& image) {
                        const std::vector<std::uint8_t> bytes(64, 0x5A);
                        ASSERT_EQ(AddTag(image, Sig("priv"), bytes.data(), bytes.size()), kImageOk);
                        PlaceInside(image, "priv", "A2B0", 48 + 4 * 256 + 300);
                    },
                    {}},
        SharingCase{"TagAcrossTheWhitePointAndTheNextTag",
                    Lut8(),
                    [](ProfileImage& image) {
                        const TagEntry wtpt = *FindTag(image, Sig("wtpt"));
                        const std::vector<std::uint8_t> bytes(wtpt.size, 0);
                        ASSERT_EQ(AddTag(image, Sig("priv"), bytes.data(), bytes.size()), kImageOk);
                        TagEntry* priv = FindTag(image, Sig("priv"));
                        priv->offset = wtpt.offset + 8;
                    },
                    {}},
        SharingCase{"TwinOutsideTheListOfAResizedA2BLut16",
                    Lut16(4096, 256),
                    [](ProfileImage& image) { Twin(image, "pre0", "A2B0"); },
                    {{"pre0", "A2B0"}}},
        SharingCase{"TwinOutsideTheListOfAResizedB2ALut16",
                    Lut16(256, 2),
                    [](ProfileImage& image) { Twin(image, "pre1", "B2A0"); },
                    {{"pre1", "B2A0"}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RewriterTest, DescriptionDateAndHeader)
{
    for (const std::string& old : {std::string("Base profile"), std::string(200, 'd')}) {
        SCOPED_TRACE(old.size());
        ProfileImage base = MakeProfile(Lut8(false, old));
        base.header.renderingIntent = 2;
        std::vector<std::uint8_t> out;
        ASSERT_EQ(Rewrite(base, Prefs(kChart35, 0), UniformCorrection(0, 0, 0), out), kRewriteOk);
        const ProfileImage image = Read(out);
        const std::vector<std::uint8_t> desc = TagBytes(image, "desc");
        ASSERT_EQ(desc.size(), 124u);
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(desc.data() + 12)), "Paper A");
        const std::int64_t oldPadded = (91 + old.size() + 3) / 4 * 4;
        for (const auto& sig : {"A2B0", "B2A2", "wtpt", "cprt"}) {
            SCOPED_TRACE(sig);
            EXPECT_EQ(std::int64_t{FindTag(image, Sig(sig))->offset},
                      std::int64_t{FindTag(base, Sig(sig))->offset} + 124 - oldPadded);
        }
        EXPECT_EQ(TagBytes(image, "cprt"), TagBytes(base, "cprt"));
        EXPECT_EQ(TagBytes(image, "wtpt"), TagBytes(base, "wtpt"));  // curve set 0
        const std::uint16_t date[6] = {2001, 3, 5, 14, 7, 9};
        EXPECT_TRUE(std::equal(date, date + 6, image.header.dateTime));
        EXPECT_EQ(image.header.renderingIntent, 2u);
        EXPECT_EQ(image.header.attributes, base.header.attributes);
        EXPECT_TRUE(WellFormed(out));
    }
}

TEST_F(RewriterTest, CurveSetOneReplacesTheMediaWhite)
{
    std::vector<std::uint8_t> out;
    ASSERT_EQ(Rewrite(MakeProfile(Lut8()), Prefs(kChart35, 1), UniformCorrection(0, 0, 0), out), kRewriteOk);
    const std::vector<std::uint8_t> wtpt = TagBytes(Read(out), "wtpt");
    ASSERT_EQ(wtpt.size(), 20u);
    EXPECT_EQ(GetU32(wtpt.data()), Signature("XYZ "));
    EXPECT_EQ(static_cast<std::int32_t>(GetU32(wtpt.data() + 8)), static_cast<std::int32_t>(0.9643 * 65536));
    EXPECT_EQ(static_cast<std::int32_t>(GetU32(wtpt.data() + 12)), 65536);
    EXPECT_EQ(static_cast<std::int32_t>(GetU32(wtpt.data() + 16)), static_cast<std::int32_t>(0.8251 * 65536));
}

TEST_F(RewriterTest, TablesOfOtherShapesAreLeftAsCopied)
{
    struct Case {
        const char* name;
        ProfileOptions options;
        int chartKind;
    };
    ProfileOptions grid9 = Lut8();
    grid9.a2bGrid = 9;
    const Case cases[] = {{"Lut8Grid9", grid9, kChart35}, {"UnknownChartKind", Lut8(), 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ProfileImage base = MakeProfile(c.options);
        std::vector<std::uint8_t> out;
        ASSERT_EQ(Rewrite(base, Prefs(c.chartKind, 1), UniformCorrection(5, 5, 5), out), kRewriteOk);
        EXPECT_EQ(TagBytes(Read(out), "A2B0"), TagBytes(base, "A2B0"));
    }
    // An A2B0 of another type, and one with three inputs.
    ProfileImage base = MakeProfile(Lut8());
    const std::vector<std::uint8_t> b2a = TagBytes(base, "B2A0");
    const std::vector<std::uint8_t> text = BuildTextTag("not a table");
    ASSERT_EQ(ReplaceTagData(base, Signature("A2B0"), static_cast<std::uint32_t>(text.size()), text.data()), kImageOk);
    ASSERT_EQ(ReplaceTagData(base, Signature("A2B1"), static_cast<std::uint32_t>(b2a.size()), b2a.data()), kImageOk);
    std::vector<std::uint8_t> out;
    ASSERT_EQ(Rewrite(base, Prefs(kCustomChart, 1), UniformCorrection(0, 0, 0), out), kRewriteOk);
    EXPECT_EQ(TagBytes(Read(out), "A2B0"), text);
    EXPECT_EQ(TagBytes(Read(out), "A2B1"), b2a);
}

TEST_F(RewriterTest, ProfileWithoutDescriptionKeepsItsTags)
{
    ProfileOptions options = Lut8();
    options.withDescription = false;
    std::vector<std::uint8_t> out;
    ASSERT_EQ(Rewrite(MakeProfile(options), Prefs(kChart35, 1), UniformCorrection(0, 0, 0), out), kRewriteOk);
    const ProfileImage image = Read(out);
    EXPECT_EQ(FindTag(image, Signature("desc")), nullptr);
    EXPECT_EQ(image.tags.size(), 8u);
    EXPECT_TRUE(OpensInLittleCms(out));
}

struct FailureCase {
    const char* name;
    void (*spoil)(std::vector<std::uint8_t>& bytes, Preferences& prefs);
};

class RewriterFailures : public RewriterTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(RewriterFailures, GiveFourteenAndLeaveTheOldFile)
{
    const std::string path = JoinPath(folder_, "Paper A.new.icm");
    std::ofstream(path) << "previous profile";
    ProfileOptions options = Lut8();
    std::vector<std::uint8_t> bytes = ProfileBytes(MakeProfile(options));
    Preferences prefs = Prefs(kChart35, 1);
    GetParam().spoil(bytes, prefs);
    std::vector<std::uint8_t> out;
    EXPECT_EQ(RewriteBytes(bytes, prefs, UniformCorrection(0, 0, 0), out), kRewriteFailed);
    EXPECT_EQ(std::string(out.begin(), out.end()), "previous profile");
}

void PutAt(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint32_t value) { PutU32(bytes.data() + at, value); }

// Offset of the first table entry with `signature` in profile bytes.
std::size_t TagOffsetIn(const std::vector<std::uint8_t>& bytes, const char* signature)
{
    for (std::uint32_t i = 0; i < GetU32(bytes.data() + 128); ++i)
        if (GetU32(bytes.data() + 132 + 12 * i) == Sig(signature)) return GetU32(bytes.data() + 132 + 12 * i + 4);
    return 0;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RewriterFailures,
    ::testing::Values(
        FailureCase{"UnknownDeviceClass", [](auto& b, auto&) { PutAt(b, 12, Signature("abcd")); }},
        FailureCase{"TruncatedProfile", [](auto& b, auto&) { b.resize(b.size() - 30); }},
        FailureCase{"B2AWithThreeOutputs", [](auto& b, auto&) { b[TagOffsetIn(b, "B2A1") + 9] = 3; }},
        FailureCase{"B2ATooShortForItsGrid", [](auto& b, auto&) { b[TagOffsetIn(b, "B2A0") + 10] = 200; }},
        FailureCase{"A2BTooShortForItsGrid",
                    [](auto& b, auto& p) {
                        b[TagOffsetIn(b, "A2B0") + 10] = 12;
                        p.chartKind = kCustomChart;
                    }},
        FailureCase{"FiveChannels", [](auto&, auto& p) { p.channels = 5; }},
        // Tables that cannot be what they claim: copying them would hand on
        // a profile no colour engine opens as an updated one.
        FailureCase{"A2BGridOfZero", [](auto& b, auto&) { b[TagOffsetIn(b, "A2B0") + 10] = 0; }},
        FailureCase{"A2BWithoutInputs", [](auto& b, auto&) { b[TagOffsetIn(b, "A2B1") + 8] = 0; }},
        FailureCase{"B2AWithFourInputsBeyondItsTag", [](auto& b, auto&) { b[TagOffsetIn(b, "B2A2") + 8] = 4; }},
        FailureCase{"B2AGridOverflowingOn15Inputs",
                    [](auto& b, auto&) {
                        b[TagOffsetIn(b, "B2A0") + 8] = 15;
                        b[TagOffsetIn(b, "B2A0") + 10] = 255;
                    }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RewriterTest, MissingFilesGiveFourteen)
{
    std::vector<std::uint8_t> bytes = ProfileBytes(MakeProfile(Lut8()));
    std::FILE* base = fmemopen(bytes.data(), bytes.size(), "rb");
    std::FILE* output = std::tmpfile();
    const auto grid = UniformCorrection(0, 0, 0);
    const Preferences prefs;
    EXPECT_EQ(RewriteProfile(BuffersOf(curves_, grid), nullptr, output, "x.icm", kPaperWhite, OptionsOf(prefs)),
              kRewriteFailed);
    EXPECT_EQ(RewriteProfile(BuffersOf(curves_, grid), base, nullptr, "x.icm", kPaperWhite, OptionsOf(prefs)),
              kRewriteFailed);
    EXPECT_EQ(std::ftell(output), 0);
    std::fclose(base);
    std::fclose(output);
}

TEST_F(RewriterTest, EveryFailedAllocationGivesThirtySeven)
{
    const ProfileImage base = MakeProfile(Lut16(2, 2, true));
    const auto grid = UniformCorrection(1, 1, 1);
    const std::tm now = MarchFifth2001();
    int result = kRewriteNoMemory;
    int allocations = 0;
    for (; result == kRewriteNoMemory && allocations < 200; ++allocations) {
        const InjectedFault noMemory(Fault::Allocation, allocations, /*once=*/true);
        ProfileImage output;
        result = RewriteProfileImage(BuffersOf(curves_, grid), base, output, "a.icm", kPaperWhite,
                                     OptionsOf(Prefs(kCustomChart, 0)), now);
    }
    EXPECT_EQ(result, kRewriteOk);
    EXPECT_GT(allocations, 5);  // workBuffer, the copy, each splice
}

}  // namespace
}  // namespace tvx::test
