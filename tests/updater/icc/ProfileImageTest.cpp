#include <gtest/gtest.h>

#include <cstdio>

#include "common/Fault.h"
#include "common/TryAlloc.h"
#include "tests/updater/icc/ProfileChecks.h"
#include "tests/updater/icc/TestProfiles.h"
#include "updater/icc/ProfileImage.h"

namespace tvx::test {
namespace {

// Three tags: "aaaa" of 10 bytes (not a multiple of 4), "bbbb" of 8, "cccc" of 6.
ProfileImage ThreeTags()
{
    ProfileImage image = NewProfileImage(MakeProfileHeader(Signature("prtr"), Signature("CMYK"), Signature("Lab "), 0));
    const std::vector<std::uint8_t> a(10, 0xAA), b(8, 0xBB), c(6, 0xCC);
    AddTag(image, Signature("aaaa"), a.data(), a.size());
    AddTag(image, Signature("bbbb"), b.data(), b.size());
    AddTag(image, Signature("cccc"), c.data(), c.size());
    return image;
}

std::uint32_t OffsetOf(const ProfileImage& image, const char (&signature)[5])
{
    return FindTag(image, Signature(signature))->offset;
}

// Bytes of the data block that belong to no tag.
std::vector<std::uint8_t> FreeBytes(const ProfileImage& image)
{
    std::vector<bool> owned(image.data.size());
    for (const TagEntry& tag : image.tags)
        for (std::uint32_t i = 0; i < tag.size; ++i) owned[tag.offset - image.dataBase + i] = true;
    std::vector<std::uint8_t> free;
    for (std::size_t i = 0; i < owned.size(); ++i)
        if (!owned[i]) free.push_back(image.data[i]);
    return free;
}

TEST(ProfileImage, WritesHeaderFieldsAndReadsBackTheSameImage)
{
    ProfileImage image = MakeProfile(ProfileOptions{});
    image.header.renderingIntent = 3;
    image.header.attributes = 0x0102030405060708ULL;
    image.header.dateTime[0] = 2001;
    image.header.dateTime[5] = 9;
    const std::vector<std::uint8_t> bytes = ProfileBytes(image);
    EXPECT_TRUE(WellFormed(bytes));
    EXPECT_EQ(bytes.size(), 128 + 4 + 12 * image.tags.size() + DataExtent(image));
    EXPECT_EQ(GetU32(bytes.data() + 64), 3u);
    EXPECT_EQ(GetU32(bytes.data() + 56), 0x01020304u);
    EXPECT_EQ(GetU32(bytes.data() + 60), 0x05060708u);
    EXPECT_EQ(GetU16(bytes.data() + 24), 2001);
    EXPECT_EQ(GetU16(bytes.data() + 34), 9);
    EXPECT_EQ(GetU32(bytes.data() + 36), Signature("acsp"));

    ProfileImage read;
    ASSERT_EQ(ReadProfileImage(bytes.data(), bytes.size(), read), kImageOk);
    EXPECT_EQ(read.header.attributes, image.header.attributes);
    EXPECT_EQ(read.header.illuminant[2], image.header.illuminant[2]);
    EXPECT_EQ(ProfileBytes(read), bytes);
    EXPECT_TRUE(OpensInLittleCms(bytes));
    EXPECT_TRUE(ReadsInIccdump(bytes));
}

TEST(ProfileImage, ReadsFromAFileAndZeroesHeaderBytes80To127)
{
    std::vector<std::uint8_t> bytes = ProfileBytes(MakeProfile(ProfileOptions{}));
    for (std::size_t i = 80; i < 128; ++i) bytes[i] = 0x5A;  // a creator and an ID written by someone else
    std::FILE* file = fmemopen(bytes.data(), bytes.size(), "rb");
    ProfileImage image;
    ASSERT_EQ(ReadProfileImage(file, image), kImageOk);
    std::fclose(file);
    const std::vector<std::uint8_t> written = ProfileBytes(image);
    EXPECT_TRUE(WellFormed(written));
    EXPECT_TRUE(std::equal(written.begin() + 128, written.end(), bytes.begin() + 128));
}

struct BadFile {
    const char* name;
    void (*spoil)(std::vector<std::uint8_t>&);
};

class ProfileImageRejects : public ::testing::TestWithParam<BadFile> {};

TEST_P(ProfileImageRejects, FromMemoryAndFromFile)
{
    std::vector<std::uint8_t> bytes = ProfileBytes(ThreeTags());
    GetParam().spoil(bytes);
    ProfileImage image;
    image.tags.push_back(TagEntry{1, 2, 3});  // a failed read leaves the image as it was
    EXPECT_EQ(ReadProfileImage(bytes.data(), bytes.size(), image), kImageFailed);
    std::FILE* file = bytes.empty() ? nullptr : fmemopen(bytes.data(), bytes.size(), "rb");
    if (file != nullptr) {
        EXPECT_EQ(ReadProfileImage(file, image), kImageFailed);
        std::fclose(file);
    }
    ASSERT_EQ(image.tags.size(), 1u);
    EXPECT_EQ(image.tags[0].offset, 2u);
}

void PutAt(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint32_t value) { PutU32(bytes.data() + at, value); }

INSTANTIATE_TEST_SUITE_P(
    Cases, ProfileImageRejects,
    ::testing::Values(BadFile{"ShortHeader", [](auto& b) { b.resize(100); }},
                      BadFile{"ShortTable", [](auto& b) { b.resize(132 + 20); }},
                      BadFile{"ShortData", [](auto& b) { b.pop_back(); }},
                      BadFile{"UnknownDeviceClass", [](auto& b) { PutAt(b, 12, Signature("prnt")); }},
                      BadFile{"HugeTagCount", [](auto& b) { PutAt(b, 128, 0xFFFFFFFF); }},
                      BadFile{"TagInsideTheTable", [](auto& b) { PutAt(b, 132 + 4, 140); }},
                      BadFile{"TagPastFourGigabytes", [](auto& b) { PutAt(b, 132 + 8, 0xFFFFFFF0); }},
                      BadFile{"TagPastTheFile", [](auto& b) { PutAt(b, 132 + 4, 0x7FFFFFFF); }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ProfileImage, TagsWithoutDataWriteAndReadBack)
{
    for (std::uint32_t gap : {0u, 16u}) {
        SCOPED_TRACE(gap);
        ProfileImage image =
            NewProfileImage(MakeProfileHeader(Signature("prtr"), Signature("CMYK"), Signature("Lab "), 0));
        ASSERT_EQ(AddTag(image, Signature("A2B0"), nullptr, 0), kImageOk);
        image.tags[0].offset += gap;  // the empty block behind a gap
        image.dataBase += gap;
        const std::vector<std::uint8_t> bytes = ProfileBytes(image);
        ASSERT_EQ(bytes.size(), 144u + gap);
        std::FILE* file = std::tmpfile();
        ASSERT_EQ(WriteProfileImage(file, image), kImageOk);
        EXPECT_EQ(std::ftell(file), static_cast<long>(bytes.size()));
        std::fclose(file);
        ProfileImage read;
        ASSERT_EQ(ReadProfileImage(bytes.data(), bytes.size(), read), kImageOk);
        EXPECT_EQ(ProfileBytes(read), bytes);
    }
}

TEST(ProfileImage, AcceptsEverySevenDeviceClasses)
{
    for (const auto& cls : {"scnr", "mntr", "prtr", "link", "spac", "abst", "nmcl"}) {
        SCOPED_TRACE(cls);
        std::vector<std::uint8_t> bytes = ProfileBytes(ThreeTags());
        PutU32(bytes.data() + 12, GetU32(reinterpret_cast<const std::uint8_t*>(cls)));
        ProfileImage image;
        EXPECT_EQ(ReadProfileImage(bytes.data(), bytes.size(), image), kImageOk);
    }
}

TEST(ProfileImage, KeepsTagDataWhereItIsWhenTheBlockDoesNotFollowTheTable)
{
    std::vector<std::uint8_t> bytes = ProfileBytes(ThreeTags());
    // Move all data 16 bytes back, leaving a gap behind the table.
    bytes.insert(bytes.begin() + 132 + 36, 16, 0x77);
    for (int i = 0; i < 3; ++i) PutU32(bytes.data() + 132 + 12 * i + 4, GetU32(bytes.data() + 132 + 12 * i + 4) + 16);
    PutU32(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
    ProfileImage image;
    ASSERT_EQ(ReadProfileImage(bytes.data(), bytes.size(), image), kImageOk);
    EXPECT_EQ(image.dataBase, 132u + 36 + 16);
    std::uint8_t first = 0;
    ASSERT_EQ(ReadTagBytes(image, Signature("aaaa"), 9, 1, &first), kImageOk);
    EXPECT_EQ(first, 0xAA);
    std::vector<std::uint8_t> written = ProfileBytes(image);
    ASSERT_EQ(written.size(), bytes.size());
    EXPECT_TRUE(std::all_of(written.begin() + 168, written.begin() + 184, [](auto v) { return v == 0; }));
    std::fill(bytes.begin() + 168, bytes.begin() + 184, 0);
    EXPECT_EQ(written, bytes);
}

TEST(ProfileImage, LooksUpTheFirstOfTwoEntriesWithOneSignature)
{
    ProfileImage image = ThreeTags();
    image.tags[2].signature = Signature("aaaa");
    EXPECT_EQ(FindTag(image, Signature("aaaa")), &image.tags[0]);
    ASSERT_EQ(ResizeTag(image, Signature("aaaa"), 30), kImageOk);
    EXPECT_EQ(image.tags[0].size, 30u);
    EXPECT_EQ(image.tags[2].size, 6u);
}

TEST(ProfileImage, TagByteAccessStaysInsideTheTag)
{
    ProfileImage image = ThreeTags();
    std::uint8_t buffer[12] = {};
    const std::uint8_t source[4] = {1, 2, 3, 4};
    EXPECT_EQ(ReadTagBytes(image, Signature("zzzz"), 0, 1, buffer), kImageFailed);
    EXPECT_EQ(WriteTagBytes(image, Signature("zzzz"), 0, 4, source), kImageFailed);
    EXPECT_EQ(ReadTagBytes(image, Signature("bbbb"), 0, 9, buffer), kImageFailed);  // 8-byte tag
    EXPECT_EQ(WriteTagBytes(image, Signature("bbbb"), 5, 4, source), kImageFailed);
    EXPECT_EQ(ReadTagBytes(image, Signature("bbbb"), SIZE_MAX, 2, buffer), kImageFailed);
    EXPECT_EQ(buffer[0], 0);
    EXPECT_TRUE(std::all_of(image.data.begin() + 12, image.data.begin() + 20, [](auto v) { return v == 0xBB; }));
    ASSERT_EQ(WriteTagBytes(image, Signature("bbbb"), 4, 4, source), kImageOk);
    ASSERT_EQ(ReadTagBytes(image, Signature("bbbb"), 2, 6, buffer), kImageOk);
    EXPECT_EQ(std::vector<std::uint8_t>(buffer, buffer + 6), (std::vector<std::uint8_t>{0xBB, 0xBB, 1, 2, 3, 4}));
}

struct SpliceCase {
    const char* name;
    bool replace;             // ReplaceTagData, else ResizeTag
    std::uint32_t newLength;  // of "aaaa" (10 bytes, padded to 12)
    int laterShift;           // expected move of "bbbb" and "cccc"
};

class TagSplicing : public ::testing::TestWithParam<SpliceCase> {};

TEST_P(TagSplicing, MovesLaterTagsByThePaddedDifference)
{
    const SpliceCase& c = GetParam();
    ProfileImage image = ThreeTags();
    const ProfileImage before = image;
    const std::vector<std::uint8_t> source(c.newLength, 0x11);
    const int result = c.replace ? ReplaceTagData(image, Signature("aaaa"), c.newLength, source.data())
                                 : ResizeTag(image, Signature("aaaa"), c.newLength);
    ASSERT_EQ(result, kImageOk);
    EXPECT_EQ(FindTag(image, Signature("aaaa"))->size, c.newLength);
    EXPECT_EQ(OffsetOf(image, "aaaa"), OffsetOf(before, "aaaa"));
    EXPECT_EQ(OffsetOf(image, "bbbb"), OffsetOf(before, "bbbb") + c.laterShift);
    EXPECT_EQ(OffsetOf(image, "cccc"), OffsetOf(before, "cccc") + c.laterShift);
    EXPECT_EQ(TagBytes(image, "bbbb"), TagBytes(before, "bbbb"));
    EXPECT_EQ(TagBytes(image, "cccc"), TagBytes(before, "cccc"));
    std::vector<std::uint8_t> expected = c.replace ? source : TagBytes(before, "aaaa");
    expected.resize(c.newLength, 0);
    EXPECT_EQ(TagBytes(image, "aaaa"), expected);
    const std::vector<std::uint8_t> free = FreeBytes(image);
    EXPECT_TRUE(std::all_of(free.begin(), free.end(), [](auto v) { return v == 0; }));
    EXPECT_TRUE(WellFormed(ProfileBytes(image)));
}

INSTANTIATE_TEST_SUITE_P(Cases, TagSplicing,
                         ::testing::Values(SpliceCase{"ReplaceLonger", true, 124, 112},
                                           SpliceCase{"ReplaceShorter", true, 3, -8},
                                           SpliceCase{"ReplaceInsidePadding", true, 12, 0},
                                           SpliceCase{"ResizeLonger", false, 21, 12},
                                           SpliceCase{"ResizeInsidePadding", false, 11, 0},
                                           SpliceCase{"ResizeShorterKeepsOffsets", false, 2, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(TagSplicing, MovesByTheRawDifferenceWhenALaterTagStartsInsideThePadding)
{
    ProfileImage image = ThreeTags();
    image.tags[1].offset -= 2;  // "bbbb" now starts right behind the 10 bytes of "aaaa"
    const std::uint32_t before = OffsetOf(image, "bbbb");
    const std::vector<std::uint8_t> source(17, 1);
    ASSERT_EQ(ReplaceTagData(image, Signature("aaaa"), 17, source.data()), kImageOk);
    EXPECT_EQ(OffsetOf(image, "bbbb"), before + 7);
    EXPECT_GE(OffsetOf(image, "bbbb"), OffsetOf(image, "aaaa") + 17);
}

TEST(TagSplicing, ShrinkingTheLastTagShortensTheFile)
{
    ProfileImage image = ThreeTags();
    const std::size_t length = ProfileBytes(image).size();
    ASSERT_EQ(ResizeTag(image, Signature("cccc"), 2), kImageOk);
    const std::vector<std::uint8_t> bytes = ProfileBytes(image);
    EXPECT_EQ(bytes.size(), length - 4);
    EXPECT_TRUE(WellFormed(bytes));
}

// Exact twins are one block: they keep pace with the tag that changes, so
// none is left with a length its block no longer has.
TEST(TagSplicing, TagsSharingTheBlockKeepPace)
{
    ProfileImage image = ThreeTags();
    ASSERT_EQ(AddSharedTag(image, Signature("twin"), Signature("bbbb")), kImageOk);
    EXPECT_EQ(OffsetOf(image, "twin"), OffsetOf(image, "bbbb"));
    const std::vector<std::uint8_t> shared = TagBytes(image, "bbbb");
    ASSERT_EQ(ResizeTag(image, Signature("bbbb"), 40), kImageOk);
    EXPECT_EQ(OffsetOf(image, "twin"), OffsetOf(image, "bbbb"));
    EXPECT_EQ(TagBytes(image, "twin"), TagBytes(image, "bbbb"));
    EXPECT_TRUE(std::equal(shared.begin(), shared.end(), TagBytes(image, "twin").begin()));
    EXPECT_EQ(OffsetOf(image, "cccc"), OffsetOf(image, "bbbb") + 40);
    ASSERT_EQ(ResizeTag(image, Signature("bbbb"), 4), kImageOk);
    EXPECT_EQ(TagBytes(image, "twin"), std::vector<std::uint8_t>(shared.begin(), shared.begin() + 4));
    const std::vector<std::uint8_t> free = FreeBytes(image);
    EXPECT_TRUE(std::all_of(free.begin(), free.end(), [](auto v) { return v == 0; }));
    // A shorter replacement moves the tags behind it down; the twin must not
    // reach into them.
    const std::vector<std::uint8_t> cccc = TagBytes(image, "cccc");
    const std::uint8_t two[2] = {7, 7};
    ASSERT_EQ(ReplaceTagData(image, Signature("bbbb"), 2, two), kImageOk);
    EXPECT_EQ(TagBytes(image, "twin"), std::vector<std::uint8_t>(two, two + 2));
    EXPECT_EQ(TagBytes(image, "cccc"), cccc);
    EXPECT_EQ(CheckTagLayout(image), kImageOk);
}

// Tags that overlap without being twins get their own copy of their data,
// the smaller one moving; the layout check refuses such overlaps and takes
// twins.
TEST(TagSplicing, OverlappingTagsAreSeparated)
{
    ProfileImage image = ThreeTags();
    ASSERT_EQ(AddSharedTag(image, Signature("twin"), Signature("bbbb")), kImageOk);
    EXPECT_EQ(CheckTagLayout(image), kImageOk);
    const ProfileImage unchanged = image;
    ASSERT_EQ(SeparateOverlappingTags(image), kImageOk);
    EXPECT_EQ(ProfileBytes(image), ProfileBytes(unchanged)) << "an image without overlaps must stay as it is";

    const std::uint8_t four[4] = {};
    ASSERT_EQ(AddTag(image, Signature("innr"), four, 4), kImageOk);
    FindTag(image, Signature("innr"))->offset = OffsetOf(image, "bbbb") + 4;
    const std::vector<std::uint8_t> bbbb = TagBytes(image, "bbbb");
    const std::vector<std::uint8_t> innr = TagBytes(image, "innr");
    EXPECT_EQ(CheckTagLayout(image), kImageFailed);
    ASSERT_EQ(SeparateOverlappingTags(image), kImageOk);
    EXPECT_EQ(CheckTagLayout(image), kImageOk);
    EXPECT_EQ(OffsetOf(image, "twin"), OffsetOf(image, "bbbb"));
    EXPECT_EQ(TagBytes(image, "bbbb"), bbbb);
    EXPECT_EQ(TagBytes(image, "innr"), innr);
    EXPECT_EQ(OffsetOf(image, "innr") % 4, 0u);
    EXPECT_TRUE(WellFormed(ProfileBytes(image)));
}

TEST(TagSplicing, FailsCleanlyForAnAbsentTagOrMissingMemory)
{
    ProfileImage image = ThreeTags();
    const std::vector<std::uint8_t> before = ProfileBytes(image);
    const std::uint8_t source[40] = {};
    EXPECT_EQ(ResizeTag(image, Signature("zzzz"), 4), kImageFailed);
    EXPECT_EQ(ReplaceTagData(image, Signature("zzzz"), 4, source), kImageFailed);
    {
        const InjectedFault noMemory(Fault::Allocation, 0, /*once=*/true);
        EXPECT_EQ(ResizeTag(image, Signature("aaaa"), 40), kImageNoMemory);
    }
    {
        const InjectedFault noMemory(Fault::Allocation, 1, /*once=*/true);
        EXPECT_EQ(ReplaceTagData(image, Signature("aaaa"), 40, source), kImageNoMemory);
    }
    ProfileImage copy;
    {
        const InjectedFault noMemory(Fault::Allocation, 0, /*once=*/true);
        EXPECT_EQ(CopyProfileImage(image, copy), kImageNoMemory);
    }
    EXPECT_TRUE(copy.tags.empty());
    EXPECT_EQ(ProfileBytes(image), before);
    ASSERT_EQ(CopyProfileImage(image, copy), kImageOk);
    EXPECT_EQ(ProfileBytes(copy), before);
}

TEST(ProfileBuilding, PlacesEachTagAlignedBehindTheTable)
{
    const ProfileImage image = ThreeTags();
    EXPECT_EQ(image.dataBase, 132u + 36);
    EXPECT_EQ(OffsetOf(image, "aaaa"), 168u);
    EXPECT_EQ(OffsetOf(image, "bbbb"), 180u);
    EXPECT_EQ(OffsetOf(image, "cccc"), 188u);
    EXPECT_EQ(DataExtent(image), 26u);
    EXPECT_EQ(TagBytes(image, "aaaa"), std::vector<std::uint8_t>(10, 0xAA));
    EXPECT_EQ(TagBytes(image, "cccc"), std::vector<std::uint8_t>(6, 0xCC));
}

}  // namespace
}  // namespace tvx::test
