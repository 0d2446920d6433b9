// tonivex-cli on data it must refuse, and on profiles other tools must read:
// damaged numbers, values no instrument gives, a set of another chart, a
// version 4 base profile, a base whose A2B0 the correction grid does not
// fit, and the description of long names read by ArgyllCMS.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/TestFiles.h"
#include "tests/tools/CliFolderTest.h"
#include "tests/updater/engine/EngineFixtures.h"

namespace tvx {
namespace {

namespace fs = std::filesystem;

constexpr const char* kFileFormat = "Error: File format.";
constexpr const char* kUnusable = "The measurement data can not be used.";

class BrokenDataCliTest : public test::CliFolderTest {
protected:
    static void SetUpTestSuite()
    {
        MakeDemoFolder("broken-data-cli");
        ASSERT_EQ(0, Run("demo-data --lut16 " + At("demo16")));
    }

    // The demo file `name` with line `line` (1 = the count) changed by
    // `edit`, written to `out` in the suite's folder.
    template <typename Edit>
    static void EditedFile(const std::string& name, int line, const std::string& out, Edit edit)
    {
        std::ifstream in(*dir / "demo" / name, std::ios::binary);
        std::ofstream file(*dir / out, std::ios::binary);
        std::string text;
        for (int i = 1; std::getline(in, text); ++i) {
            if (i == line) edit(text);
            file << text << '\n';
        }
    }
    // Replaces the `field`th TAB-separated field (0 = C) of a patch line.
    static void SetField(std::string& line, int field, const std::string& value)
    {
        std::size_t begin = 0;
        for (int i = 0; i < field; ++i) begin = line.find('\t', begin) + 1;
        const std::size_t end = line.find_first_of("\t\r", begin);
        line.replace(begin, end - begin, value);
    }
    static std::string Output(const std::string& name) { return (*dir / name).string(); }
};

// A token that is not a plain decimal number, and a value no instrument
// gives, are refused wherever the file is read; nothing is written.
TEST_F(BrokenDataCliTest, DamagedNumbersAreRefusedWhereverASetIsRead)
{
    const struct {
        const char* name;
        int field;  // 0..3 C M Y K, 4..6 X Y Z
        const char* value;
        const char* error;  // a part of standard error
    } values[] = {
        {"Nan", 4, "nan", kFileFormat},    {"Inf", 5, "inf", kFileFormat},    {"MinusInf", 6, "-inf", kFileFormat},
        {"Hex", 5, "0x1p4", kFileFormat},  {"Comma", 4, "74,5", kFileFormat}, {"HexInk", 0, "0x19", kFileFormat},
        {"ZeroY", 5, "0.0000", kUnusable},
    };
    ASSERT_EQ(0, Run("update --workdir " + Demo("") + " --measurements " + Demo("drift-140.txt") + " --output " +
                     At("good.icm")));
    for (const auto& v : values) {
        SCOPED_TRACE(v.name);
        const std::string bad = std::string(v.name) + ".txt";
        EditedFile("drift-140.txt", 3, bad, [&](std::string& line) { SetField(line, v.field, v.value); });
        const std::vector<std::string> runs = {
            "update --workdir " + Demo("") + " --chart 140 --measurements " + At(bad) + " --output " + At("out.icm"),
            "update --workdir " + Demo("") + " --chart 140 --measurements " + Demo("drift-140.txt") +
                " --measurements " + At(bad) + " --output " + At("out.icm"),
            "update --workdir " + Demo("") + " --chart any --measurements " + At(bad) + " --output " + At("out.icm"),
            "update --workdir " + Demo("") + " --chart any --measurements " + Demo("drift-140.txt") + " --reference " +
                At(bad) + " --output " + At("out.icm"),
            "verify --profile " + At("good.icm") + " --measurements " + At(bad),
        };
        for (const std::string& run : runs) {
            SCOPED_TRACE(run);
            EXPECT_EQ(1, Run(run));
            EXPECT_NE(Error().find(v.error), std::string::npos) << Error();
            EXPECT_FALSE(fs::exists(Output("out.icm")));
        }
    }
}

// A paper white of zero or 1e30 gives no figures: verify refuses what the
// update refuses, and still reports on a set both accept.
TEST_F(BrokenDataCliTest, VerifyRefusesThePaperWhitesTheUpdateRefuses)
{
    ASSERT_EQ(0, Run("update --workdir " + Demo("") + " --measurements " + Demo("drift-140.txt") + " --output " +
                     At("verified.icm")));
    const struct {
        const char* name;
        const char* y;
        int status;
    } papers[] = {{"Zero", "0.0000", 1}, {"Huge", "1e30", 1}, {"Measured", "100.0000", 0}};
    for (const auto& p : papers) {
        SCOPED_TRACE(p.name);
        EditedFile("drift-140.txt", 2, "paper.txt", [&](std::string& line) { SetField(line, 5, p.y); });
        EXPECT_EQ(p.status,
                  Run("verify --profile " + At("verified.icm") + " --measurements " + At("paper.txt") + " >/dev/null"));
        if (p.status == 0) continue;
        EXPECT_EQ(Error().rfind(std::string("Error: ") + kUnusable, 0), 0u) << Error();
        EXPECT_EQ(1, Run("update --workdir " + Demo("") + " --measurements " + At("paper.txt") + " --output " +
                         At("paper.icm")));
        EXPECT_NE(Error().find(kUnusable), std::string::npos) << Error();
    }
}

// A set of another chart than the one chosen fails with what the window
// would ask, and the patches that differ; without --chart the file's own
// chart is taken when its patches are of one.
TEST_F(BrokenDataCliTest, DataAreCheckedAgainstTheChart)
{
    // The first 100 patches of the 140-colour file.
    {
        std::ifstream in(*dir / "demo" / "drift-140.txt", std::ios::binary);
        std::ofstream out(*dir / "first100.txt", std::ios::binary);
        std::string line;
        std::getline(in, line);
        out << "#\t100\r\n";
        for (int i = 0; i < 100 && std::getline(in, line); ++i) out << line << '\n';
    }
    EditedFile("drift-140.txt", 8, "moved.txt", [&](std::string& line) { SetField(line, 3, "17"); });
    const std::string mismatch140 = "The measurement data do not match the selected chart (the 140-colour chart).\n";
    const struct {
        const char* name;
        std::string arguments;
        int status;
        std::string error;  // the start of standard error
    } cases[] = {
        {"HundredOfTheHundredForty", "--chart 140 --measurements " + At("first100.txt"), 1,
         mismatch140 + "They match none of the three charts.\nThe data hold 100 patches, the chart 140.\n"},
        {"ThirtyFiveAsHundredForty", "--chart 140 --measurements " + Demo("drift-35.txt"), 1,
         mismatch140 + "They look like the 35-colour chart.\nThe data hold 35 patches, the chart 140.\n"},
        {"OnePatchMoved", "--chart 140 --measurements " + At("moved.txt"), 1,
         mismatch140 + "They match none of the three charts.\nPatch 7: "},
        {"CustomAsThirtyFive", "--chart 35 --measurements " + Demo("drift-custom.txt"), 1,
         "The measurement data do not match the selected chart (the 35-colour chart).\n"},
        {"ChartTakenFromThirtyFive", "--measurements " + Demo("drift-35.txt"), 0, ""},
        {"ChartTakenFromCustom", "--measurements " + Demo("drift-custom.txt"), 0, ""},
        {"ChartTakenFromHundredForty", "--measurements " + Demo("drift-140.txt"), 0, ""},
        {"NoChartToTake", "--measurements " + At("first100.txt"), 1, "The measurement data do not match"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove(Output("chart.icm"));
        EXPECT_EQ(c.status, Run("update --workdir " + Demo("") + " --output " + At("chart.icm") + " " + c.arguments));
        EXPECT_EQ(Error().rfind(c.error, 0), 0u) << Error();
        EXPECT_EQ(fs::exists(Output("chart.icm")), c.status == 0);
    }
}

// The chart taken from the file is the one the update is made for: the same
// profile as with --chart given.
TEST_F(BrokenDataCliTest, ChartTakenFromTheFileUpdatesAsGiven)
{
    for (const char* chart : {"35", "140", "custom"}) {
        SCOPED_TRACE(chart);
        const std::string file = Demo(std::string("drift-") + chart + ".txt");
        fs::create_directories(*dir / "given");
        fs::create_directories(*dir / "taken");
        ASSERT_EQ(0, Run("update --workdir " + Demo("") + " --chart " + chart + " --measurements " + file +
                         " --output " + At("given/Same.icm")));
        ASSERT_EQ(
            0, Run("update --workdir " + Demo("") + " --measurements " + file + " --output " + At("taken/Same.icm")));
        std::vector<std::uint8_t> given = test::FileBytes(*dir / "given" / "Same.icm");
        std::vector<std::uint8_t> taken = test::FileBytes(*dir / "taken" / "Same.icm");
        ASSERT_GT(given.size(), 36u);
        // The creation date is the time of each run.
        std::fill(given.begin() + 24, given.begin() + 36, 0);
        std::fill(taken.begin() + 24, taken.begin() + 36, 0);
        EXPECT_EQ(given, taken);
    }
}

// A version 4 base profile is refused before anything is written, by the
// standard and the precise update alike.
TEST_F(BrokenDataCliTest, VersionFourBaseProfileIsRefused)
{
    fs::remove_all(*dir / "v4");
    fs::copy(*dir / "demo", *dir / "v4", fs::copy_options::recursive);
    const fs::path euro = *dir / "v4" / "Profile folder" / "EURO";
    test::SetProfileVersion(euro, 4);
    for (const char* method : {"--standard", "--precise"}) {
        SCOPED_TRACE(method);
        EXPECT_EQ(1, Run("update --workdir " + At("v4") + " --measurements " + Demo("drift-140.txt") + " --output " +
                         At("v4.icm") + " " + method));
        EXPECT_EQ(Error(), euro.string() + " is an ICC version 4 profile; this update reads version 2 profiles.\n");
        EXPECT_FALSE(fs::exists(Output("v4.icm")));
    }
}

// The standard update of a base whose A2B0 is not an 8-bit table of 11
// points corrects the tone curves only, and says so; every other update
// says nothing.
TEST_F(BrokenDataCliTest, PartialUpdateSaysSo)
{
    const std::string note =
        "Only the tone curves were updated: the correction grid needs an 8-bit table of 11 points; this profile's "
        "A2B0 is a 16-bit table of 11 points. The precise update corrects any table.\n";
    const struct {
        const char* name;
        const char* folder;
        const char* arguments;
        std::string error;
    } cases[] = {
        {"Lut16Standard140", "demo16", "--chart 140 --measurements drift-140.txt", note},
        {"Lut16Standard35", "demo16", "--chart 35 --measurements drift-35.txt", note},
        {"Lut16Precise", "demo16", "--chart 140 --precise --measurements drift-140.txt", ""},
        {"Lut16Custom", "demo16", "--chart custom --measurements drift-custom.txt", ""},
        {"Lut8Standard", "demo", "--chart 140 --measurements drift-140.txt", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string arguments = c.arguments;
        const std::size_t file = arguments.rfind(' ') + 1;
        arguments.replace(file, std::string::npos, At(std::string(c.folder) + "/" + arguments.substr(file)));
        EXPECT_EQ(0, Run("update --workdir " + At(c.folder) + " --output " + At("partial.icm") + " " + arguments));
        EXPECT_EQ(Error(), c.error);
    }
}

// Profiles we write are read by ArgyllCMS without a complaint and rewritten
// by its applycal, whatever the length of the name that becomes their
// description.
TEST_F(BrokenDataCliTest, ArgyllReadsAndRewritesTheProfilesWeWrite)
{
    if (std::system("command -v iccdump >/dev/null && command -v applycal >/dev/null && command -v synthcal "
                    ">/dev/null") != 0)
        GTEST_SKIP() << "ArgyllCMS is not installed";
    // A calibration of a CMYK printer that changes nothing.
    const std::string calibration = (*dir / "identity").string();
    ASSERT_EQ(0, std::system(("synthcal -t o -d 4 '" + calibration + "' >/dev/null").c_str()));
    const std::string names[] = {"Paper A", std::string(66, 'n'), std::string(67, 'n'),
                                 "HP_Indigo_7900_Fogra39_coated_150gsm_recalibrated_after_service_2025",
                                 std::string(200, 'n')};
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        const fs::path profile = *dir / (name + ".icm");
        ASSERT_EQ(0, Run("update --workdir " + Demo("") + " --measurements " + Demo("drift-140.txt") + " --output '" +
                         profile.string() + "'"));
        const std::string log = (*dir / "argyll.txt").string();
        EXPECT_EQ(0, std::system(("iccdump -v3 '" + profile.string() + "' >'" + log + "' 2>&1").c_str()));
        const std::string dump = test::FileText(log);
        EXPECT_EQ(dump.find("rror"), std::string::npos) << dump.substr(0, 2000);
        // Both counts take the name and its terminating zero.
        const std::string length = "length " + std::to_string(name.size() + 1) + " chars";
        EXPECT_NE(dump.find("ASCII data, " + length), std::string::npos);
        EXPECT_NE(dump.find("Unicode Data, Language code 0x0, " + length), std::string::npos);
        const fs::path rewritten = *dir / "rewritten.icm";
        fs::remove(rewritten);
        EXPECT_EQ(0, std::system(("applycal '" + calibration + ".cal' '" + profile.string() + "' '" +
                                  rewritten.string() + "' >'" + log + "' 2>&1")
                                     .c_str()))
            << test::FileText(log);
        EXPECT_TRUE(fs::exists(rewritten));
    }
}

}  // namespace
}  // namespace tvx
