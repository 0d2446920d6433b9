#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "common/FilePtr.h"
#include "tests/TestFiles.h"
#include "updater/data/MeasurementSet.h"

namespace tvx {
namespace {

// A temporary file holding `bytes`, positioned at its start.
FilePtr FileWith(const std::string& bytes)
{
    FilePtr file(std::tmpfile());
    if (file) {
        std::fwrite(bytes.data(), 1, bytes.size(), file.get());
        std::rewind(file.get());
    }
    return file;
}

std::string Contents(std::FILE* file)
{
    std::rewind(file);
    std::string text;
    char buffer[4096];
    std::size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0) text.append(buffer, n);
    return text;
}

// A set whose every byte past the header is a recognisable filler, so tests
// can see which patches a read touched.
std::unique_ptr<MeasurementSet> FilledSet()
{
    auto set = std::make_unique<MeasurementSet>();
    set->kind = 0;
    set->count = 99;
    for (int i = 0; i < kMaxPatches; ++i) {
        for (auto& v : set->cmyk[i]) v = 0xAB;
        for (auto& v : set->xyz[i]) v = -7.0f;
    }
    return set;
}

bool PatchUntouched(const MeasurementSet& set, int i)
{
    return set.cmyk[i][0] == 0xAB && set.cmyk[i][3] == 0xAB && set.xyz[i][0] == -7.0f && set.xyz[i][2] == -7.0f;
}

int ReadText(const std::string& text, MeasurementSet& set)
{
    FilePtr file = FileWith(text);
    return ReadMeasurementSet(file.get(), set);
}

// ----- tokens -----

TEST(ReadToken, SplitsOnTabLineEndAndSpaceAndNeedsATrailingSeparator)
{
    FilePtr file = FileWith("\r\n  #\t12\r\n\r\n3.5  x\tlast");
    char token[256];
    for (const char* expected : {"#", "12", "3.5", "x"}) {
        SCOPED_TRACE(expected);
        ASSERT_EQ(ReadToken(file.get(), token), 1);
        EXPECT_STREQ(token, expected);
    }
    // "last" runs into the end of the file and does not count.
    EXPECT_EQ(ReadToken(file.get(), token), 0);
    EXPECT_EQ(ReadToken(file.get(), token), 0);
}

TEST(ReadToken, Takes255CharactersButFailsOn256)
{
    char token[256];
    FilePtr fits = FileWith(std::string(255, '7') + "\n");
    ASSERT_EQ(ReadToken(fits.get(), token), 1);
    EXPECT_EQ(std::strlen(token), 255u);

    FilePtr tooLong = FileWith(std::string(256, '7') + "\n");
    EXPECT_EQ(ReadToken(tooLong.get(), token), 0);
}

// ----- numbers -----

struct ScanCase {
    const char* text;
    double expected;
};

TEST(ScanDecimal, TakesTheLongestPrefixOfTheDecimalGrammar)
{
    const double inf = std::numeric_limits<double>::infinity();
    const ScanCase cases[] = {
        {"12", 12.0},     {"+1.5", 1.5},   {"-2.25e2", -225.0},
        {"7E-1", 0.7},    {".5", 0.5},     {"5.", 5.0},
        {"5.e1", 50.0},   {"1e", 1.0},     {"1e+", 1.0},
        {"1e-x", 1.0},    {"12abc", 12.0}, {"1,5", 1.0},
        {"3.25.7", 3.25}, {"", 0.0},       {"-", 0.0},
        {".", 0.0},       {"+.e5", 0.0},   {"abc", 0.0},
        {"inf", 0.0},     {"nan", 0.0},    {"-inf", 0.0},
        {"0x10", 0.0},    {"1e400", inf},  {"-1e400", -inf},
        {"1e-400", 0.0},  {"00042", 42.0}, {"1e0000000002", 100.0},
    };
    for (const ScanCase& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ScanDecimal(c.text), c.expected);
    }
}

TEST(ScanDecimal, RoundsLikeTheCLibraryForValidNumbers)
{
    // Correct rounding matters: a value written with 4 decimals must read
    // back to the float the instrument gave, on every platform.
    std::mt19937 random(7);
    std::uniform_real_distribution<double> value(-2000.0, 2000.0);
    char text[64];
    for (int i = 0; i < 2000; ++i) {
        std::snprintf(text, sizeof text, i % 2 ? "%.4f" : "%.17g", value(random));
        SCOPED_TRACE(text);
        ASSERT_EQ(ScanDecimal(text), std::strtod(text, nullptr));
    }
    for (const char* fixed : {"96.4300", "0.1", "2.2250738585072014e-308", "1.7976931348623157e308", "4.9e-324"}) {
        SCOPED_TRACE(fixed);
        EXPECT_EQ(ScanDecimal(fixed), std::strtod(fixed, nullptr));
    }
}

// ----- reading sets -----

struct ReadCase {
    const char* name;
    std::string text;
    int result;
    int count;
};

class ReadMeasurementSetCases : public testing::TestWithParam<ReadCase> {};

TEST_P(ReadMeasurementSetCases, ResultAndCount)
{
    auto set = FilledSet();
    EXPECT_EQ(ReadText(GetParam().text, *set), GetParam().result);
    EXPECT_EQ(set->count, GetParam().count);
    EXPECT_EQ(set->kind, 0) << "kind belongs to the caller";
}

const std::string kTwoPatches =
    "#\t2\r\n  0\t  0\t  0\t  0\t96.4300\t100.0000\t82.5100\r\n"
    "255\t  0\t  0\t  0\t15.1000\t22.2000\t55.3000\r\n";

INSTANTIATE_TEST_SUITE_P(
    Files, ReadMeasurementSetCases,
    testing::Values(ReadCase{"Written", kTwoPatches, 1, 2},
                    ReadCase{"NoFinalLineEnd", kTwoPatches.substr(0, kTwoPatches.size() - 2), 0, 2},
                    ReadCase{"LeadingBlankLineAndSpace", "\r\n #\t1\r\n0 0 0 0 1 2 3\r\n", 1, 1},
                    ReadCase{"OnlyFirstCharacterOfHeaderTested", "#abc 1 0 0 0 0 1 2 3\n", 1, 1},
                    ReadCase{"LfOnly", "#\n1\n0\n0\n0\n0\n1\n2\n3\n", 1, 1},
                    ReadCase{"TrailingTokensIgnored", "#\t1\t0 0 0 0 1 2 3 garbage 17 ", 1, 1},
                    ReadCase{"CountZero", "#\t0\r\n", 0, 0}, ReadCase{"CountNegative", "#\t-3\r\n", 0, -3},
                    ReadCase{"CountTruncated", "#\t1.9\r\n0 0 0 0 1 2 3\r\n", 1, 1},
                    // A token that is not wholly a decimal number fails
                    // where it stands, not read as 0 or as its prefix.
                    ReadCase{"CountNotANumber", "#\tabc\r\n", 0, 99},
                    ReadCase{"CountWithSuffix", "#\t1x\r\n0 0 0 0 1 2 3\r\n", 0, 99},
                    ReadCase{"NanValue", "#\t1\r\n0 0 0 0 nan 2 3\r\n", 0, 1},
                    ReadCase{"InfValue", "#\t1\r\n0 0 0 0 1 inf 3\r\n", 0, 1},
                    ReadCase{"MinusInfValue", "#\t1\r\n0 0 0 0 1 2 -inf\r\n", 0, 1},
                    ReadCase{"HexValue", "#\t1\r\n0 0 0 0 0x1p4 2 3\r\n", 0, 1},
                    ReadCase{"CommaDecimal", "#\t1\r\n0 0 0 0 1,5 2 3\r\n", 0, 1},
                    ReadCase{"HexInk", "#\t1\r\n0x10 0 0 0 1 2 3\r\n", 0, 1},
                    ReadCase{"ExponentWithoutDigits", "#\t1\r\n0 0 0 0 1e 2 3\r\n", 0, 1},
                    ReadCase{"SignsAndBareFractions", "#\t+1\r\n-0 +0 0. .0 +.5 5.e1 2.25E2\r\n", 1, 1},
                    ReadCase{"CountHuge", "#\t1e20\r\n", 0, 2147483647},
                    ReadCase{"CountHugeNegative", "#\t-1e20\r\n", 0, -2147483647 - 1},
                    ReadCase{"NoHeader", "2\r\n", 0, 99}, ReadCase{"HeaderOnly", "#\r\n", 0, 99},
                    ReadCase{"Empty", "", 0, 99},
                    ReadCase{"OverlongCount", "#\t" + std::string(300, '1') + "\r\n", 0, 99}),
    [](const testing::TestParamInfo<ReadCase>& info) { return std::string(info.param.name); });

TEST(ReadMeasurementSet, WritesValuesAsReadAndKeepsThemOnFailure)
{
    // Announces 3 patches, holds two and part of a third.
    auto set = FilledSet();
    const std::string text =
        "#\t3\r\n300\t-1\t12.9\t1e30\t0.5\t-2\t1e-3\r\n"
        "1\t2\t3\t4\t5\t6\t7\r\n"
        "9\t8\r\n";
    EXPECT_EQ(ReadText(text, *set), 0);
    EXPECT_EQ(set->count, 3);
    const std::uint8_t first[4] = {44, 255, 12, 0};  // lowest byte of the truncated value
    for (int ink = 0; ink < 4; ++ink) EXPECT_EQ(set->cmyk[0][ink], first[ink]) << ink;
    EXPECT_EQ(set->xyz[0][0], 0.5f);
    EXPECT_EQ(set->xyz[0][1], -2.0f);
    EXPECT_EQ(set->xyz[0][2], 1e-3f);
    EXPECT_EQ(set->cmyk[1][3], 4);
    EXPECT_EQ(set->xyz[1][2], 7.0f);
    // The third patch keeps what was read before the file ended.
    EXPECT_EQ(set->cmyk[2][0], 9);
    EXPECT_EQ(set->cmyk[2][1], 8);
    EXPECT_EQ(set->cmyk[2][2], 0xAB);
    EXPECT_TRUE(PatchUntouched(*set, 3));
}

TEST(ReadMeasurementSet, CountAboveCapacityFailsBeforeAnyPatch)
{
    auto set = FilledSet();
    std::string text = "#\t1501\r\n";
    for (int i = 0; i < 1501; ++i) text += "1 2 3 4 5 6 7\r\n";
    EXPECT_EQ(ReadText(text, *set), 0);
    EXPECT_EQ(set->count, 1501);
    EXPECT_TRUE(PatchUntouched(*set, 0));

    // The capacity itself reads.
    text = "#\t1500\r\n";
    for (int i = 0; i < 1500; ++i) text += "1 2 3 4 5 6 7\r\n";
    EXPECT_EQ(ReadText(text, *set), 1);
    EXPECT_EQ(set->cmyk[1499][3], 4);
}

TEST(ReadMeasurementSet, GarbageNeverOverrunsTheSet)
{
    // Random bytes biased towards the characters the format uses; under the
    // sanitizer build any write outside the set would stop the test.
    std::mt19937 random(11);
    const char alphabet[] = "#0123456789.-+eE \t\r\n\x00\xff";
    auto set = FilledSet();
    for (int round = 0; round < 3000; ++round) {
        std::string text = round % 2 ? "#\t" : "";
        const int length = static_cast<int>(random() % 400);
        for (int i = 0; i < length; ++i) {
            text += random() % 4 ? alphabet[random() % (sizeof alphabet - 1)] : static_cast<char>(random());
        }
        const int result = ReadText(text, *set);
        if (result == 1) {
            ASSERT_GT(set->count, 0);
            ASSERT_LE(set->count, kMaxPatches);
        }
    }
}

// ----- writing sets -----

std::unique_ptr<MeasurementSet> RandomSet(int count, unsigned seed)
{
    std::mt19937 random(seed);
    std::uniform_real_distribution<float> value(0.0f, 110.0f);
    auto set = std::make_unique<MeasurementSet>();
    set->count = count;
    for (int i = 0; i < count; ++i) {
        for (auto& v : set->cmyk[i]) v = static_cast<std::uint8_t>(random());
        for (auto& v : set->xyz[i]) v = value(random);
    }
    return set;
}

TEST(WriteMeasurementSet, WritesTheExactBytes)
{
    MeasurementSet set;
    set.count = 2;
    const std::uint8_t cmyk[2][4] = {{0, 0, 0, 0}, {255, 128, 7, 0}};
    const float xyz[2][3] = {{96.43f, 100.0f, 82.51f}, {1.03125f, -0.5f, 1234.5f}};
    std::memcpy(set.cmyk, cmyk, sizeof cmyk);
    std::memcpy(set.xyz, xyz, sizeof xyz);
    FilePtr file(std::tmpfile());
    ASSERT_EQ(WriteMeasurementSet(file.get(), set), 1);
    // 1.03125 is exact in binary: the tie rounds to even, as printf does.
    EXPECT_EQ(Contents(file.get()),
              "#\t2\r\n"
              "  0\t  0\t  0\t  0\t96.4300\t100.0000\t82.5100\r\n"
              "255\t128\t  7\t  0\t 1.0312\t-0.5000\t1234.5000\r\n");
}

TEST(WriteMeasurementSet, MatchesPrintfInTheCLocale)
{
    // The file is defined by its printf formats; our locale-free writer must
    // give the same bytes, also for ties, huge, tiny and negative values.
    ASSERT_STREQ(std::setlocale(LC_NUMERIC, nullptr), "C");
    auto set = RandomSet(1500, 3);
    const float specials[] = {0.00005f, 0.00015f,     -0.00005f,   1e-30f,
                              -0.0f,    99999.99995f, 1e7f,        3.4e38f,
                              -3.4e38f, 0.5f / 1024,  2.5f / 1024, std::numeric_limits<float>::infinity()};
    int n = 0;
    for (const float s : specials) set->xyz[n++][1] = s;
    // Every odd multiple of 1/32 is an exact tie at the fourth decimal.
    for (int i = 0; i < 200; ++i) set->xyz[20 + i][0] = static_cast<float>(i) / 32.0f;

    std::string expected = "#\t1500\r\n";
    char line[256];
    for (int i = 0; i < set->count; ++i) {
        std::snprintf(line, sizeof line, "%3d\t%3d\t%3d\t%3d\t%7.4f\t%7.4f\t%7.4f%c%c", set->cmyk[i][0],
                      set->cmyk[i][1], set->cmyk[i][2], set->cmyk[i][3], set->xyz[i][0], set->xyz[i][1], set->xyz[i][2],
                      '\r', '\n');
        expected += line;
    }
    FilePtr file(std::tmpfile());
    ASSERT_EQ(WriteMeasurementSet(file.get(), *set), 1);
    EXPECT_EQ(Contents(file.get()), expected);
}

TEST(WriteMeasurementSet, ReadsBackRoundedToFourDecimals)
{
    auto written = RandomSet(140, 5);
    FilePtr file(std::tmpfile());
    ASSERT_EQ(WriteMeasurementSet(file.get(), *written), 1);
    std::rewind(file.get());
    auto read = FilledSet();
    ASSERT_EQ(ReadMeasurementSet(file.get(), *read), 1);
    ASSERT_EQ(read->count, 140);
    for (int i = 0; i < 140; ++i) {
        SCOPED_TRACE(i);
        for (int ink = 0; ink < 4; ++ink) EXPECT_EQ(read->cmyk[i][ink], written->cmyk[i][ink]);
        for (int axis = 0; axis < 3; ++axis) {
            const double rounded = std::round(static_cast<double>(written->xyz[i][axis]) * 1e4) / 1e4;
            EXPECT_EQ(read->xyz[i][axis], static_cast<float>(rounded));
        }
    }
    EXPECT_TRUE(PatchUntouched(*read, 140));
}

TEST(WriteMeasurementSet, ReportsAFullDisk)
{
    FilePtr full(std::fopen("/dev/full", "wb"));
    if (!full) GTEST_SKIP() << "/dev/full is not available";
    auto set = RandomSet(3, 9);
    EXPECT_EQ(WriteMeasurementSet(full.get(), *set), 0);
}

TEST(WriteMeasurementSet, RefusesACountAboveCapacity)
{
    auto set = RandomSet(10, 9);
    set->count = kMaxPatches + 1;
    FilePtr file(std::tmpfile());
    EXPECT_EQ(WriteMeasurementSet(file.get(), *set), 0);
    EXPECT_EQ(Contents(file.get()), "");
}

// A file that does not open, does not parse or is of another format leaves
// the set as it was, kind included; a good one replaces it whole and takes
// the given kind.
TEST(LoadMeasurementFile, ReplacesTheSetOnlyWhenTheWholeFileReads)
{
    const std::filesystem::path dir = tvx::test::MakeTempFolder("load-measurement-file");
    auto write = [&dir](const char* name, const std::string& text) {
        std::ofstream(dir / name, std::ios::binary) << text;
        return (dir / name).string();
    };
    struct Case {
        const char* name;
        std::string path;
        LoadResult result;
    } cases[] = {
        {"Good", write("good.txt", "#\t2\r\n1\t2\t3\t4\t5\t6\t7\r\n8\t9\t10\t11\t12\t13\t14\r\n"), LoadResult::Ok},
        {"Missing", (dir / "missing.txt").string(), LoadResult::CannotOpen},
        {"Folder", dir.string(), LoadResult::CannotOpen},
        {"HalfAFile", write("half.txt", "#\t2\r\n1\t2\t3\t4\t5\t6\t7\r\n8\t9\r\n"), LoadResult::BadFormat},
        // As an editor on Windows saves it.
        {"ByteOrderMark", write("bom.txt", "\xEF\xBB\xBF#\t2\r\n1\t2\t3\t4\t5\t6\t7\r\n8\t9\t10\t11\t12\t13\t14\r\n"),
         LoadResult::Ok},
        {"OtherFormat", write("other.xml", "<?xml version=\"1.0\"?>\n<svg/>\n"), LoadResult::UnknownFormat},
        {"Empty", write("empty.txt", ""), LoadResult::UnknownFormat},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto set = FilledSet();
        set->kind = 3;
        const auto before = std::make_unique<MeasurementSet>(*set);
        ASSERT_EQ(LoadMeasurementFile(c.path, 0, *set), c.result);
        if (c.result != LoadResult::Ok) {
            EXPECT_EQ(std::memcmp(set.get(), before.get(), sizeof(MeasurementSet)), 0);
            continue;
        }
        EXPECT_EQ(set->kind, 0);
        EXPECT_EQ(set->count, 2);
        EXPECT_EQ(set->cmyk[1][3], 11);
        EXPECT_EQ(set->xyz[1][2], 14.0f);
        EXPECT_EQ(set->cmyk[2][0], 0);  // nothing of the earlier set is left
    }
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace tvx
