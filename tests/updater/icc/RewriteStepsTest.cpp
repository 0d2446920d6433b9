#include <gtest/gtest.h>

#include <numeric>

#include "color/Lattice.h"
#include "updater/icc/BigEndian.h"
#include "updater/icc/RewriteSteps.h"

namespace tvx::test {
namespace {

TEST(DescriptionTag, PaperANewIcmGivesThe124ByteTag)
{
    EXPECT_EQ(DescriptionText("C:\\Profiles\\Paper A.new.icm"), "Paper A");
    EXPECT_EQ(DescriptionText("/home/print/Paper A.new.icm"), "Paper A");
    EXPECT_EQ(DescriptionText("NoExtension"), "NoExtension");
    EXPECT_EQ(DescriptionText("dir.v2\\.icm"), "");

    std::vector<std::uint8_t> buffer(kWorkBufferSize, 0xEE);
    ASSERT_EQ(BuildDescriptionTag(buffer, "Paper A"), 124u);
    const std::uint8_t* tag = buffer.data();
    EXPECT_EQ(GetU32(tag), Signature("desc"));
    EXPECT_EQ(GetU32(tag + 4), 0u);
    EXPECT_EQ(GetU32(tag + 8), 8u);  // ASCII count
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(tag + 12)), "Paper A");
    EXPECT_EQ(GetU32(tag + 20), 0u);  // Unicode language
    EXPECT_EQ(GetU32(tag + 24), 8u);  // Unicode count: the 7 characters and the zero
    const std::uint8_t unicode[16] = {0, 'P', 0, 'a', 0, 'p', 0, 'e', 0, 'r', 0, ' ', 0, 'A', 0, 0};
    EXPECT_TRUE(std::equal(unicode, unicode + 16, tag + 28));
    EXPECT_EQ(GetU16(tag + 44), 0);
    EXPECT_EQ(GetU16(tag + 46), 0);  // ScriptCode code
    EXPECT_EQ(tag[48], 8);           // ScriptCode count
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(tag + 49)), "Paper A");
    EXPECT_TRUE(std::all_of(tag + 56, tag + 124, [](auto v) { return v == 0; }));
}

TEST(DescriptionTag, UnicodeFormOfJapaneseNames)
{
    struct Case {
        const char* name;
        std::string text;
        std::vector<std::uint8_t> unicode;
    };
    const Case cases[] = {
        // U+8272 as UTF-8 (3 bytes) and as code page 932 (2 bytes): zero-padded to 2n + 2.
        {"Utf8", "\xE8\x89\xB2", {0x82, 0x72, 0, 0, 0, 0, 0, 0}},
        {"Cp932", "\x90\x46", {0x82, 0x72, 0, 0, 0, 0}},
        {"Cp932Mixed", "A\x90\x46", {0, 'A', 0x82, 0x72, 0, 0, 0, 0}},
        // A four-byte UTF-8 character is a surrogate pair: exactly 2n bytes.
        {"Utf8Astral", "\xF0\x9F\x96\xA8", {0xD8, 0x3D, 0xDD, 0xA8, 0, 0, 0, 0, 0, 0}},
        // Neither UTF-8 nor code page 932: the text ends at the bad byte.
        {"Invalid", "A\xFF", {0, 'A', 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(UnicodeDescription(c.text), c.unicode);
        std::vector<std::uint8_t> buffer;
        const std::size_t n = c.text.size();
        ASSERT_EQ(BuildDescriptionTag(buffer, c.text), 96 + 4 * n);
        EXPECT_TRUE(std::equal(c.unicode.begin(), c.unicode.end(), buffer.begin() + 21 + n));
    }
}

// Readers take the Unicode count as the units up to the zero that ends
// them, and the ScriptCode count as at most its 67-byte field: longer names
// are cut there alone, and names of up to 66 bytes keep the layout above.
TEST(DescriptionTag, CountsFitWhatIsWrittenForEveryName)
{
    const std::string hp = "HP_Indigo_7900_Fogra39_coated_150gsm_recalibrated_after_service_2025";
    struct Case {
        const char* name;
        std::string text;
        std::size_t length;
        std::uint32_t unicodeCount;
        std::size_t scriptBytes;  // name bytes in the ScriptCode part
    };
    const Case cases[] = {
        {"Empty", "", 96, 1, 0},
        {"SixtySixBytes", std::string(66, 'x'), 96 + 4 * 66, 67, 66},
        {"SixtySevenBytes", std::string(67, 'x'), 162 + 3 * 67, 68, 66},
        {"PressName", hp, 162 + 3 * hp.size(), static_cast<std::uint32_t>(hp.size() + 1), 66},
        {"ThreeHundredBytes", std::string(300, 'x'), 162 + 900, 301, 66},
        // Three UTF-8 bytes, one Unicode character.
        {"Utf8", "A\xE8\x89\xB2", 96 + 16, 3, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::size_t n = c.text.size();
        std::vector<std::uint8_t> buffer;
        ASSERT_EQ(BuildDescriptionTag(buffer, c.text), c.length);
        const std::uint8_t* tag = buffer.data();
        EXPECT_EQ(GetU32(tag + 8), n + 1);
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(tag + 12)), c.text);
        EXPECT_EQ(GetU32(tag + 17 + n), c.unicodeCount);
        // The last unit counted is the zero, every one before it is not.
        const std::uint8_t* units = tag + 21 + n;
        EXPECT_EQ(GetU16(units + 2 * (c.unicodeCount - 1)), 0);
        for (std::uint32_t u = 0; u + 1 < c.unicodeCount; ++u) EXPECT_NE(GetU16(units + 2 * u), 0) << u;
        EXPECT_EQ(tag[27 + 3 * n], c.scriptBytes + 1);
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(tag + 28 + 3 * n)), c.text.substr(0, c.scriptBytes));
        EXPECT_TRUE(std::all_of(tag + 28 + 3 * n + c.scriptBytes, tag + c.length, [](auto v) { return v == 0; }));
    }
}

TEST(ToneCurves, InverseCurveFindsTheFirstEntryReachingEachValue)
{
    std::uint8_t curve[256];
    std::uint8_t inverse[256];
    for (int i = 0; i < 256; ++i) curve[i] = static_cast<std::uint8_t>(i / 2);  // reaches 0..127
    InverseCurve(curve, inverse);
    EXPECT_EQ(inverse[0], 0);
    EXPECT_EQ(inverse[1], 2);
    EXPECT_EQ(inverse[127], 254);
    EXPECT_EQ(inverse[128], 255);  // never reached
    EXPECT_EQ(inverse[255], 255);
    std::iota(curve, curve + 256, 0);
    InverseCurve(curve, inverse);
    EXPECT_TRUE(std::equal(curve, curve + 256, inverse));
}

TEST(ToneCurves, InputIndexMapUsesSetZeroOrItsInverse)
{
    std::vector<std::uint8_t> curves(kCurveBufferSize);
    for (int i = 0; i < 256; ++i) curves[256 + i] = static_cast<std::uint8_t>(i / 2);  // set 0, channel 1
    std::uint8_t map[256];
    InputIndexMap(CurveView(curves), 1, 1, map);
    EXPECT_EQ(map[200], 100);
    InputIndexMap(CurveView(curves), 1, 0, map);
    EXPECT_EQ(map[100], 200);
    EXPECT_EQ(map[200], 255);
}

TEST(ToneCurves, TablesAreMappedAndReindexed)
{
    std::uint8_t curve[256];
    for (int i = 0; i < 256; ++i) curve[i] = static_cast<std::uint8_t>(255 - i);
    std::uint8_t table8[256];
    std::uint16_t table16[256];
    for (int i = 0; i < 256; ++i) {
        table8[i] = static_cast<std::uint8_t>(i / 4);
        table16[i] = static_cast<std::uint16_t>(i * 256 + 255);
    }
    MapOutputTable8(table8, curve);
    EXPECT_EQ(table8[0], 255);
    EXPECT_EQ(table8[255], 255 - 63);
    MapOutputTable16(table16, curve);
    for (int i = 0; i < 256; ++i) ASSERT_EQ(table16[i], 257 * (255 - i)) << i;

    std::uint8_t map[256];
    for (int i = 0; i < 256; ++i) {
        map[i] = static_cast<std::uint8_t>(i / 2);
        table8[i] = static_cast<std::uint8_t>(255 - i);
        table16[i] = static_cast<std::uint16_t>(1000 + i);
    }
    ReindexInputTable8(table8, map);
    ReindexInputTable16(table16, map);
    EXPECT_EQ(table8[255], 255 - 127);
    EXPECT_EQ(table16[255], 1000 + 127);
    EXPECT_EQ(table16[1], 1000);
}

TEST(ResampleTable16, KeepsEndpointsAndFollowsTheLine)
{
    for (int entries : {2, 3, 17, 255, 256, 257, 1024, 4096}) {
        SCOPED_TRACE(entries);
        std::vector<std::uint16_t> table(entries);
        for (int j = 0; j < entries; ++j) table[j] = static_cast<std::uint16_t>(j * 65535LL / (entries - 1));
        std::uint16_t out[256];
        ResampleTable16(table.data(), table.size(), out);
        EXPECT_EQ(out[0], 0);
        EXPECT_GE(out[255], 65534);
        for (int i = 0; i < 256; ++i) {
            ASSERT_NEAR(out[i], i * 257.0, 2.0) << i;
            if (i > 0) {
                ASSERT_GE(out[i], out[i - 1]) << i;
            }
        }
    }
    std::vector<std::uint16_t> same(256);
    for (int i = 0; i < 256; ++i) same[i] = static_cast<std::uint16_t>((i * 7919) % 65536);
    std::uint16_t out[256];
    ResampleTable16(same.data(), 256, out);
    EXPECT_TRUE(std::equal(same.begin(), same.end(), out));
}

// A grid whose nodes hold every byte value in turn.
std::vector<std::uint8_t> VariedGrid()
{
    std::vector<std::uint8_t> grid(kGrid8Bytes);
    for (std::size_t i = 0; i < grid.size(); ++i) grid[i] = static_cast<std::uint8_t>(i * 7);
    return grid;
}

std::size_t NodeByte(int c, int m, int y, int k) { return 3 * (((c * 11 + m) * 11 + y) * 11 + k); }

TEST(CorrectGrid8, ZeroCorrectionsLeaveEveryByte)
{
    const std::vector<ColorTriple> corrections(kGridSize, ColorTriple{{0, 0, 0}});
    std::vector<std::uint8_t> grid = VariedGrid();
    CorrectGrid8(grid.data(), GridView(corrections));
    EXPECT_EQ(grid, VariedGrid());
}

TEST(CorrectGrid8, EachNodeTakesTheCorrectionOfItsLatticeNode)
{
    std::vector<ColorTriple> corrections(kGridSize, ColorTriple{{0, 0, 0}});
    corrections[GridIndex(1, 2, 3, 4)] = ColorTriple{{-10.2f, 5.0f, -7.0f}};
    std::vector<std::uint8_t> grid(kGrid8Bytes, 128);
    CorrectGrid8(grid.data(), GridView(corrections));
    std::vector<std::uint8_t> expected(kGrid8Bytes, 128);
    const std::size_t node = NodeByte(1, 2, 3, 4);
    expected[node] = 154;  // (50.196 + 10.2) x 2.55 = 154.01
    expected[node + 1] = 123;
    expected[node + 2] = 135;
    EXPECT_EQ(grid, expected);
}

TEST(CorrectGrid8, ClipsLightnessAndChroma)
{
    struct Case {
        const char* name;
        ColorTriple delta;
        std::uint8_t bytes[3];
    };
    const Case cases[] = {
        {"BelowRange", {{150.0f, 300.0f, 300.0f}}, {0, 0, 0}},
        {"AboveRange", {{-150.0f, -300.0f, -300.0f}}, {255, 255, 255}},
        {"MixedEnds", {{-150.0f, 300.0f, -300.0f}}, {255, 0, 255}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<ColorTriple> corrections(kGridSize, c.delta);
        std::vector<std::uint8_t> grid = VariedGrid();
        CorrectGrid8(grid.data(), GridView(corrections));
        for (std::size_t i = 0; i < grid.size(); ++i) ASSERT_EQ(grid[i], c.bytes[i % 3]) << i;
    }
}

}  // namespace
}  // namespace tvx::test
