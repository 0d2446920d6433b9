// CGATS through tonivex-cli and ArgyllCMS's own tools, on the demo working
// folder.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "common/FileUtil.h"
#include "tests/Portable.h"
#include "tests/TestFiles.h"
#include "tests/tools/CliFolderTest.h"
#include "tests/tools/SpectralPress.h"
#include "tests/updater/data/CxfText.h"
#include "tests/updater/engine/EngineFixtures.h"
#include "updater/data/ChartLayouts.h"

namespace tvx {
namespace {

namespace fs = std::filesystem;

// The IT8.7/4 chart's device values come from this characterisation file.
constexpr const char* kIt874Tints = "/usr/share/color/icc/FOGRA39L.ti3";

class CgatsCliTest : public test::CliFolderTest {
protected:
    static void SetUpTestSuite() { MakeDemoFolder("cgats-cli"); }
    // The update's profile with its creation date blanked.
    static std::vector<std::uint8_t> Update(const std::string& measurements, const std::string& folder)
    {
        fs::create_directories(*dir / folder);
        // One output name for all runs: the name becomes the description.
        const fs::path output = *dir / folder / "Updated.icm";
        EXPECT_EQ(0, Run("update --workdir " + Demo("") + " --chart 35 --measurements " + measurements + " --output '" +
                         output.string() + "'"))
            << Error();
        std::vector<std::uint8_t> bytes = test::FileBytes(output);
        if (bytes.size() >= 36) std::fill(bytes.begin() + 24, bytes.begin() + 36, 0);
        return bytes;
    }
};

TEST_F(CgatsCliTest, ConvertGoesToCgatsAndBackUnchangedForEveryChart)
{
    for (const char* chart : {"custom", "35", "140"}) {
        const std::string own = std::string("drift-") + chart + ".txt";
        ASSERT_EQ(0, Run("convert " + Demo(own) + " " + At("export.ti3"))) << chart;
        const std::string text = test::FileText(*dir / "export.ti3");
        EXPECT_EQ(0u, text.rfind("CTI3\r\n", 0));
        EXPECT_NE(std::string::npos, text.find("\r\nSAMPLE_ID CMYK_C CMYK_M CMYK_Y CMYK_K XYZ_X XYZ_Y XYZ_Z\r\n"));
        ASSERT_EQ(0, Run("convert --chart " + std::string(chart) + " " + At("export.ti3") + " " + At("back.txt")))
            << chart;
        EXPECT_EQ(test::FileText(*dir / "demo" / own), test::FileText(*dir / "back.txt")) << chart;
    }
    // ArgyllCMS reads the export: profcheck compares it with a profile.
    if (!test::kLinuxToolsRun) GTEST_SKIP() << "ArgyllCMS's profcheck is a Linux program here";
    ASSERT_EQ(0, Run("convert " + Demo("drift-140.txt") + " " + At("export.ti3")));
    const std::string profcheck =
        "profcheck " + At("export.ti3") + " " + Demo("Profile folder/EURO") + " > " + At("check.txt") + " 2>&1";
    ASSERT_EQ(0, std::system(profcheck.c_str())) << test::FileText(*dir / "check.txt");
    EXPECT_NE(std::string::npos, test::FileText(*dir / "check.txt").find("Profile check complete"));
}

// A file that cannot be saved is named with the reason on a line of its
// own, under the message the window shows.
TEST_F(CgatsCliTest, SaveThatFailsSaysWhy)
{
    fs::create_directories(*dir / "a folder");
    const std::string convert = "convert " + Demo("drift-35.txt") + " ";
    struct Case {
        const char* name;
        std::string command;  // the target is appended
        fs::path target;
        std::string reason;
    };
    std::vector<Case> cases = {
        {"ConvertIntoAMissingFolder", convert, *dir / "missing" / "x.ti3", test::MissingFolderReason()},
        {"ConvertOntoAFolder", convert, *dir / "a folder", "Is a directory"},
        {"ChartTargetIntoAMissingFolder", "chart 35 --ti1 ", *dir / "missing" / "x.ti1", test::MissingFolderReason()},
    };
    // Windows has no FIFOs.
    const fs::path fifo = *dir / "fifo.ti3";
#ifndef _WIN32
    ASSERT_EQ(0, mkfifo(fifo.c_str(), 0644));
    cases.push_back({"ConvertOntoAFifo", convert, fifo, "not a regular file"});
#endif
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(1, Run(c.command + "'" + c.target.string() + "'"));
        EXPECT_EQ(Error(), "Error: Can not read the file.\n" + c.target.string() + ": " + c.reason + "\n");
    }
    fs::remove(fifo);
}

// Measuring software's CxF3 export of the same readings converts to the
// very file our own format holds.
TEST_F(CgatsCliTest, ACxf3ExportConvertsToTheSameReadings)
{
    auto set = std::make_unique<MeasurementSet>();
    ASSERT_EQ(LoadResult::Ok, LoadMeasurementFile((*dir / "demo" / "drift-35.txt").string(), 0, *set));
    std::ofstream(*dir / "drift.cxf", std::ios::binary) << test::CxfOfSet(*set);
    ASSERT_EQ(0, Run("convert --chart 35 " + At("drift.cxf") + " " + At("back.txt"))) << Error();
    EXPECT_EQ(test::FileText(*dir / "demo" / "drift-35.txt"), test::FileText(*dir / "back.txt"));
}

TEST_F(CgatsCliTest, CgatsFileThatIsNotMeasurementsFailsWithItsReason)
{
    ASSERT_EQ(0, Run("chart 35 --ti1 " + At("target.ti1")));
    EXPECT_EQ(1, Run("convert " + At("target.ti1") + " " + At("none.txt")));
    EXPECT_EQ("Error: File format. The CGATS file is a chart target (CTI1), not measurements.\n", Error());
    EXPECT_FALSE(fs::exists(*dir / "none.txt"));
    EXPECT_EQ(1, Run("convert " + At("target.ti1") + " " + At("none.txt") + " --chart 36"));
}

// The chart printed and read with ArgyllCMS (fakeread standing in for an
// instrument, printing through the demo base profile) updates to the same
// profile as the same readings in our own format.
// Repeated readings of one chart, in our format and as CGATS, are averaged;
// the same readings twice update exactly as once.
TEST_F(CgatsCliTest, SeveralMeasurementFilesAreAveragedAndTheirDisagreementsNamed)
{
    ASSERT_EQ(0, Run("convert " + Demo("drift-35.txt") + " " + At("again.ti3")));
    const std::vector<std::uint8_t> once = Update(Demo("drift-35.txt"), "once");
    EXPECT_TRUE(once == Update(Demo("drift-35.txt") + " --measurements " + At("again.ti3"), "twice"));
    EXPECT_EQ(Error(), "");

    // A third file whose yellow solid (patch 16) was read off the patch.
    std::string text = test::FileText(*dir / "again.ti3");
    const std::string yellow = "\r\n16 0.0000 0.0000 100.0000 0.0000 ";
    ASSERT_NE(text.find(yellow), std::string::npos);
    text.insert(text.find(yellow) + yellow.size(), "1");  // X 69.17 becomes 169.17
    std::ofstream(*dir / "off.ti3", std::ios::binary) << text;
    Update(Demo("drift-35.txt") + " --measurements " + At("again.ti3") + " --measurements " + At("off.ti3"), "off");
    const std::string warnings = Error();
    EXPECT_EQ(warnings.rfind("tonivex-cli: patch 16 (C M Y K 0 0 100 0) differs between the files: " +
                                 (*dir / "off.ti3").string() + " lies ",
                             0),
              0u)
        << warnings;
    EXPECT_EQ(std::count(warnings.begin(), warnings.end(), '\n'), 1) << warnings;

    // Files of different charts are refused, naming the difference.
    EXPECT_NE(0, Run("verify --profile " + Demo("Profile folder/EURO") + " --measurements " + Demo("drift-35.txt") +
                     " --measurements " + Demo("drift-140.txt")));
    EXPECT_EQ(Error(), "Error: The measurement files hold different patches: file 2 has 140 patches, file 1 has 35.\n");
}

TEST_F(CgatsCliTest, ChartThroughArgyllPrinttargAndFakereadUpdatesLikeOurOwnFile)
{
    if (!test::kLinuxToolsRun) GTEST_SKIP() << "ArgyllCMS's printtarg and fakeread are Linux programs here";
    ASSERT_EQ(0, Run("chart 35 --ti1 " + At("argyll.ti1")));
    const std::string argyll = "cd '" + dir->string() +
                               "' && printtarg -v0 -ii1 -pA4 argyll > printtarg.txt 2>&1 && fakeread " +
                               Demo("Profile folder/EURO") + " argyll > fakeread.txt 2>&1";
    ASSERT_EQ(0, std::system(argyll.c_str()))
        << test::FileText(*dir / "printtarg.txt") << test::FileText(*dir / "fakeread.txt");

    // The same readings by SAMPLE_ID, which names the set element + 1.
    Preferences preferences;
    SetDefaultPreferences(preferences);
    ChartLayout layout;
    ASSERT_EQ(1, ChartLayoutForKind(kChart35, preferences, layout));
    auto set = std::make_unique<MeasurementSet>();
    set->count = layout.count;
    std::istringstream ti3(test::FileText(*dir / "argyll.ti3"));
    std::string line;
    const auto isBeginData = [&line] {
        return line.rfind("BEGIN_DATA", 0) == 0 && line.find_first_not_of(" \r", 10) == std::string::npos;
    };
    while (std::getline(ti3, line) && !isBeginData()) {
    }
    ASSERT_TRUE(isBeginData());
    int rows = 0;
    while (std::getline(ti3, line) && line.rfind("END_DATA", 0) != 0) {
        std::istringstream fields(line);
        int id = 0;
        double cmyk[4], xyz[3];
        ASSERT_TRUE(fields >> id >> cmyk[0] >> cmyk[1] >> cmyk[2] >> cmyk[3] >> xyz[0] >> xyz[1] >> xyz[2]) << line;
        ASSERT_TRUE(id >= 1 && id <= layout.count) << line;
        std::copy_n(layout.elements[id - 1].cmyk, 4, set->cmyk[id - 1]);
        for (int i = 0; i < 3; ++i) set->xyz[id - 1][i] = float(xyz[i]);
        ++rows;
    }
    ASSERT_EQ(layout.count, rows);
    ASSERT_EQ(1, SaveFileAtomically((*dir / "argyll.txt").string(),
                                    [&](std::FILE* f) { return WriteMeasurementSet(f, *set); }));

    const std::vector<std::uint8_t> fromCgats = Update(At("argyll.ti3"), "from-cgats");
    ASSERT_GT(fromCgats.size(), 128u);
    EXPECT_TRUE(fromCgats == Update(At("argyll.txt"), "from-own"));
    // The readings came from the base profile itself: it predicts them.
    ASSERT_EQ(0, Run("verify --chart 35 --profile " + Demo("Profile folder/EURO") + " --measurements " +
                     At("argyll.ti3") + " > " + At("verify.txt")));
    std::istringstream report(test::FileText(*dir / "verify.txt"));
    std::string word;
    double mean = 99;
    report >> word >> mean;
    EXPECT_EQ("mean", word);
    EXPECT_LT(mean, 0.05);
}

// convert --chart any writes every patch of a CGATS file, the paper first
// and repeats averaged; a set larger than a measurement file holds is
// refused and nothing is written.
TEST_F(CgatsCliTest, ConvertChartAnyWritesEveryPatchWithThePaperFirst)
{
    ASSERT_EQ(0, Run("convert " + Demo("drift-heldout.txt") + " " + At("heldout.ti3")));
    std::string text = test::FileText(*dir / "heldout.ti3");
    // The paper's row moved to the end, and a second reading of it there.
    const std::size_t paper = text.find("\r\n1 0.0000 0.0000 0.0000 0.0000 ") + 2;
    const std::size_t paperEnd = text.find("\r\n", paper) + 2;
    const std::string paperRow = text.substr(paper, paperEnd - paper);
    text.erase(paper, paperEnd - paper);
    text.insert(text.find("END_DATA\r\n"), paperRow + paperRow);
    const std::string sets = "NUMBER_OF_SETS 501";
    ASSERT_NE(text.find(sets), std::string::npos);
    text.replace(text.find(sets), sets.size(), "NUMBER_OF_SETS 502");
    std::ofstream(*dir / "paper-last.ti3", std::ios::binary) << text;

    const std::string original = test::FileText(*dir / "demo" / "drift-heldout.txt");
    for (const char* file : {"heldout.ti3", "paper-last.ti3"}) {
        SCOPED_TRACE(file);
        fs::remove(*dir / "back.txt");
        ASSERT_EQ(0, Run("convert --chart any " + At(file) + " " + At("back.txt"))) << Error();
        EXPECT_EQ(original, test::FileText(*dir / "back.txt"));
    }
    // A chart named takes only its own patches, and these are not there.
    EXPECT_EQ(1, Run("convert " + At("heldout.ti3") + " " + At("none.txt")));
    EXPECT_EQ(Error().rfind("Error: The file lacks patches of the 35 Colors Chart", 0), 0u) << Error();

    const std::string it874 = "/usr/share/color/icc/FOGRA39L.ti3";
    if (!fs::exists(it874)) return;
    EXPECT_EQ(1, Run("convert --chart any '" + it874 + "' " + At("none.txt")));
    EXPECT_EQ(Error(), "Error: The file holds 1588 different patches; a measurement file holds at most 1500.\n");
    EXPECT_FALSE(fs::exists(*dir / "none.txt"));
}

// A print shop's whole way with ArgyllCMS, no file edited by hand: each
// chart's target laid out by printtarg and read by fakeread off a press of
// today (the FOGRA40L characterisation, a supercalendered paper, standing
// for the press), the demo's EURO profile (FOGRA39L, coated) updated from
// those readings, and the acceptance check on that press's own IT8.7/4 set,
// which the updated profile predicts better than EURO.
TEST_F(CgatsCliTest, ArgyllRoundTripEndsInAnAcceptanceCheckOnAnIt874Set)
{
    if (std::system("command -v printtarg >/dev/null && command -v fakeread >/dev/null") != 0)
        GTEST_SKIP() << "ArgyllCMS (printtarg, fakeread) is not installed";
    const std::string press = "/usr/share/color/icc/FOGRA40L.ti3";
    if (!fs::exists(press)) GTEST_SKIP() << press << " (icc-profiles-free) is not installed";

    const auto meanOf = [](const std::string& report) {
        std::istringstream in(report);
        std::string word;
        double mean = -1;
        in >> word >> mean;
        return word == "mean" ? mean : -1.0;
    };
    const auto verify = [&](const std::string& profile) {
        EXPECT_EQ(
            0, Run("verify --chart any --profile " + profile + " --measurements '" + press + "' > " + At("verify.txt")))
            << Error();
        return meanOf(test::FileText(*dir / "verify.txt"));
    };
    const double base = verify(Demo("Profile folder/EURO"));
    ASSERT_GT(base, 0.0);
    for (const char* kind : {"custom", "35", "140"}) {
        SCOPED_TRACE(kind);
        const std::string name = std::string("trip-") + kind;
        ASSERT_EQ(0, Run("chart " + std::string(kind) + " --ti1 " + At(name + ".ti1")));
        const std::string argyll = "cd '" + dir->string() + "' && printtarg -v0 -ii1 -pA4 " + name +
                                   " > printtarg.txt 2>&1 && fakeread -v0 '" + press + "' " + name +
                                   " > fakeread.txt 2>&1";
        ASSERT_EQ(0, std::system(argyll.c_str()))
            << test::FileText(*dir / "printtarg.txt") << test::FileText(*dir / "fakeread.txt");
        ASSERT_EQ(0, Run("update --workdir " + Demo("") + " --chart " + kind + " --measurements " + At(name + ".ti3") +
                         " --output " + At(name + ".icm")))
            << Error();
        const double updated = verify(At(name + ".icm"));
        EXPECT_GT(updated, 0.0);
        EXPECT_LT(updated, base);
    }
}

// The device values in percent of a target (.ti1) or characterisation file
// whose rows begin SAMPLE_ID C M Y K, in file order.
std::vector<std::array<double, 4>> ChartTints(const std::string& path)
{
    std::istringstream in(test::FileText(path));
    std::string line;
    const auto isBeginData = [&line] {
        return line.rfind("BEGIN_DATA", 0) == 0 && line.find_first_not_of(" \r", 10) == std::string::npos;
    };
    while (std::getline(in, line) && !isBeginData()) {
    }
    std::vector<std::array<double, 4>> tints;
    while (std::getline(in, line) && line.rfind("END_DATA", 0) != 0) {
        std::istringstream fields(line);
        std::string id;
        std::array<double, 4> cmyk{};
        if (fields >> id >> cmyk[0] >> cmyk[1] >> cmyk[2] >> cmyk[3]) tints.push_back(cmyk);
    }
    return tints;
}

// The same way with spectra: a press that exists only as a spectral model
// (tests/tools/SpectralPress.h) is characterised on the IT8.7/4 chart in
// 10 nm steps (mppprof takes no more bands), mppprof makes a spectral model
// printer profile of it, and fakeread -s reads each printed chart off that
// profile, spectra and XYZ. The acceptance check scores the press's own
// IT8.7/4 spectra in 5 nm steps, without XYZ, so verify weighs them itself.
TEST_F(CgatsCliTest, SpectralRoundTripEndsInAnAcceptanceCheckOnAnIt874Set)
{
    if (std::system("command -v printtarg >/dev/null && command -v fakeread >/dev/null && "
                    "command -v mppprof >/dev/null") != 0)
        GTEST_SKIP() << "ArgyllCMS (printtarg, fakeread, mppprof) is not installed";
    if (!fs::exists(kIt874Tints)) GTEST_SKIP() << kIt874Tints << " (icc-profiles-free) is not installed";
    const std::vector<std::array<double, 4>> it874 = ChartTints(kIt874Tints);
    ASSERT_EQ(1617u, it874.size());
    std::ofstream(*dir / "press.ti3") << test::SpectralPressTi3(it874, 10, true);
    std::ofstream(*dir / "press-it874.ti3") << test::SpectralPressTi3(it874, 5, false);
    const std::string mpp = "cd '" + dir->string() + "' && mppprof -v0 -q l -s press > mppprof.txt 2>&1";
    ASSERT_EQ(0, std::system(mpp.c_str())) << test::FileText(*dir / "mppprof.txt");

    const auto verify = [&](const std::string& profile) {
        EXPECT_EQ(0, Run("verify --chart any --profile " + profile + " --measurements " + At("press-it874.ti3") +
                         " > " + At("verify.txt")))
            << Error();
        std::istringstream report(test::FileText(*dir / "verify.txt"));
        std::string word;
        double mean = -1;
        report >> word >> mean;
        return word == "mean" ? mean : -1.0;
    };
    const double base = verify(Demo("Profile folder/EURO"));
    ASSERT_GT(base, 0.0);
    for (const char* kind : {"35", "140"}) {
        SCOPED_TRACE(kind);
        const std::string name = std::string("spectral-") + kind;
        ASSERT_EQ(0, Run("chart " + std::string(kind) + " --ti1 " + At(name + ".ti1")));
        const std::string argyll = "cd '" + dir->string() + "' && printtarg -v0 -ii1 -pA4 " + name +
                                   " > printtarg.txt 2>&1 && fakeread -v0 -s press.mpp " + name +
                                   " > fakeread.txt 2>&1";
        ASSERT_EQ(0, std::system(argyll.c_str()))
            << test::FileText(*dir / "printtarg.txt") << test::FileText(*dir / "fakeread.txt");
        EXPECT_NE(std::string::npos, test::FileText(*dir / (name + ".ti3")).find(" SPEC_390 "));
        ASSERT_EQ(0, Run("update --workdir " + Demo("") + " --chart " + kind + " --measurements " + At(name + ".ti3") +
                         " --output " + At(name + ".icm")))
            << Error();
        const double updated = verify(At(name + ".icm"));
        EXPECT_GT(updated, 0.0);
        EXPECT_LT(updated, base);

        // The same chart as a spectrophotometer without XYZ output exports
        // it: the press's spectra in 5 nm steps, weighted by update itself.
        std::ofstream(*dir / (name + "-spectra.ti3"))
            << test::SpectralPressTi3(ChartTints(dir->string() + "/" + name + ".ti1"), 5, false);
        ASSERT_EQ(0, Run("update --workdir " + Demo("") + " --chart " + kind + " --measurements " +
                         At(name + "-spectra.ti3") + " --output " + At(name + "-spectra.icm")))
            << Error();
        const double direct = verify(At(name + "-spectra.icm"));
        EXPECT_GT(direct, 0.0);
        EXPECT_LT(direct, base);
        // fakeread's readings come from mppprof's fit of the press, within
        // about 1 ΔE*ab of it: the two updates do nearly as well.
        EXPECT_NEAR(updated, direct, 1.0);
    }
}

}  // namespace
}  // namespace tvx
