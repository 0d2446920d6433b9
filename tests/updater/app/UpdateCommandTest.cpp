#include <gtest/gtest.h>
#include <lcms2.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <vector>

#include "color/Lattice.h"
#include "common/Fault.h"
#include "common/FileUtil.h"
#include "tests/Portable.h"
#include "tests/TestFiles.h"
#include "tests/ui/ScriptedToolkit.h"
#include "tests/updater/app/RecordingUpdateHost.h"
#include "tests/updater/engine/EngineFixtures.h"
#include "updater/app/DrawCurve.h"
#include "updater/app/UpdateCommand.h"
#include "updater/app/UpdateReport.h"
#include "updater/app/Verify.h"
#include "updater/data/CgatsFile.h"
#include "updater/data/MessageTable.h"

namespace tvx {
namespace {

namespace fs = std::filesystem;

constexpr const char* kNoData = "Error: Can not generate updated profile because of no measurement data.";
constexpr const char* kUnusable = "Error: Can not generate updated profile. The measurement data can not be used.";

bool WriteSet(const fs::path& path, const MeasurementSet& set)
{
    return SaveFileAtomically(path.string(), [&](std::FILE* f) { return WriteMeasurementSet(f, set); }) == 1;
}

// A working folder with base profile "EURO" (reference "EURO.cal") in slot
// 0, an existing output file, and a new set from a press with more dot gain.
class UpdateCommandTest : public ::testing::Test, public test::UpdateInputs {
public:  // the case table arranges the fixture from outside
    // The update's run, not the one gtest's Test has.
    using test::UpdateInputs::Run;

    void SetUp() override
    {
        // The case table names paths in the first folder: each case runs in a
        // fresh folder of the same name.
        if (dir.empty()) dir = test::MakeTempFolder("update");
        profileFolder = dir / "Profile folder";
        fs::create_directories(profileFolder);
        ASSERT_EQ(1, test::WriteModelProfile((profileFolder / "EURO").string(), 0.0));
        ASSERT_TRUE(WriteSet(profileFolder / "EURO.cal", test::ChartSet(kChart140, 0.0)));
        std::ofstream(profileFolder / "PrName.ini", std::ios::binary) << "EURO\r\nEURO\r\nEURO.cal\r\n";

        SetDefaultPreferences(preferences);
        preferences.chartKind = kChart140;
        std::vector<std::string> names;
        SetDefaultBaseProfiles(table, names);
        ReadBaseProfileList(dir.string(), table, names);

        *newSet = test::ChartSet(kChart140, 0.15);
        newSet->kind = 0;
        host = test::RecordingUpdateHost{};
        host.output = (dir / "Updated.icm").string();
        std::ofstream(host.output, std::ios::binary) << "previous profile";
    }
    void TearDown() override { fs::remove_all(dir); }

    // Failure must leave the previous output and no temporary file.
    void ExpectOutputUntouched()
    {
        EXPECT_EQ("previous profile", test::FileText(host.output));
        for (const auto& entry : fs::directory_iterator(dir)) {
            EXPECT_NE('.', entry.path().filename().string().front()) << "temporary file left: " << entry.path();
        }
    }

    fs::path profileFolder;
};

TEST_F(UpdateCommandTest, SuccessfulUpdateWritesProfileThatPredictsTheNewPress)
{
    ASSERT_EQ(UpdateOutcome::Updated, Run());
    EXPECT_TRUE(host.messages.empty());
    // LittleCMS writes the model profile's A2B0 as a 16-bit table: the grid
    // cannot be applied, which the update says.
    ASSERT_EQ(1u, host.notes.size());
    EXPECT_NE(std::string::npos, host.notes[0].find("this profile's A2B0 is a 16-bit table of 11 points."));
    EXPECT_EQ(1, host.statusShown);
    EXPECT_EQ(1, host.statusClosed);

    VerifyResult before, after;
    ASSERT_TRUE(VerifyProfile((profileFolder / "EURO").string(), *newSet, before));
    ASSERT_TRUE(VerifyProfile(host.output, *newSet, after));
    EXPECT_LT(after.mean, before.mean) << "the update did not move the prediction toward the new press";
}

TEST_F(UpdateCommandTest, VerifyOfAProfileAgainstItsOwnPredictionIsClose)
{
    // Measurements made from the profile itself: its A2B0 evaluated on the
    // chart.
    MeasurementSet own = test::ChartSet(kChart140, 0.0);
    cmsHPROFILE profile = cmsOpenProfileFromFile((profileFolder / "EURO").string().c_str(), "r");
    // Through the version 2 Lab profile: with a version 4 destination
    // LittleCMS would add black-point compensation to the perceptual intent.
    cmsHPROFILE lab = cmsCreateLab2Profile(cmsD50_xyY());
    cmsHTRANSFORM t =
        cmsCreateTransform(profile, TYPE_CMYK_8, lab, TYPE_Lab_DBL, INTENT_PERCEPTUAL, cmsFLAGS_NOOPTIMIZE);
    ASSERT_NE(nullptr, t);
    for (int q = 0; q < own.count; ++q) {
        cmsCIELab l;
        cmsCIEXYZ v;
        cmsDoTransform(t, own.cmyk[q], &l, 1);
        cmsLab2XYZ(cmsD50_XYZ(), &v, &l);
        own.xyz[q][0] = static_cast<float>(v.X * 100);
        own.xyz[q][1] = static_cast<float>(v.Y * 100);
        own.xyz[q][2] = static_cast<float>(v.Z * 100);
    }
    // The profile's media white is D50, so that is its paper as measured.
    own.xyz[0][0] = 96.42f;
    own.xyz[0][1] = 100.0f;
    own.xyz[0][2] = 82.49f;
    cmsDeleteTransform(t);
    cmsCloseProfile(lab);
    cmsCloseProfile(profile);
    VerifyResult result;
    ASSERT_TRUE(VerifyProfile((profileFolder / "EURO").string(), own, result));
    EXPECT_LT(result.mean, 0.5);
    EXPECT_EQ(own.count - 1, static_cast<int>(result.patches.size()));
}

TEST_F(UpdateCommandTest, CancelledChooserShowsNothing)
{
    host.cancel = true;
    EXPECT_EQ(UpdateOutcome::Cancelled, Run());
    EXPECT_TRUE(host.messages.empty());
    ExpectOutputUntouched();
}

TEST_F(UpdateCommandTest, ReferenceFileProblems)
{
    // An empty slot makes the reference path the working folder itself.
    preferences.baseProfile = 5;
    EXPECT_EQ(UpdateOutcome::Failed, Run());
    EXPECT_EQ(
        std::vector<std::string>{"Error:Profile folder is not placed in correct position. Or,  file is incorrect."},
        host.messages);

    host.messages.clear();
    preferences.baseProfile = 1;  // built-in SWOP slot; its files are missing
    EXPECT_EQ(UpdateOutcome::Failed, Run());
    EXPECT_EQ(
        std::vector<std::string>{
            "Error:Profile folder is not placed in correct position. Or, Profile folder\\SWOP.cal file is incorrect."},
        host.messages);
    ExpectOutputUntouched();
}

TEST_F(UpdateCommandTest, UnreadableReferenceIsNamedWithItsReason)
{
    // The reference in another tool's format, and broken in three ways.
    std::string cgats;
    {
        auto reference = std::make_unique<MeasurementSet>();
        ASSERT_EQ(LoadResult::Ok, LoadMeasurementFile((profileFolder / "EURO.cal").string(), 0, *reference));
        const fs::path path = profileFolder / "EURO.ti3";
        ASSERT_EQ(1, SaveFileAtomically(path.string(),
                                        [&](std::FILE* f) { return WriteCgatsMeasurementSet(f, *reference); }));
        cgats = test::FileText(path);
    }
    const std::string announced = "NUMBER_OF_SETS 140";
    const std::string fullPath = (profileFolder / "EURO.cal").string();
    const std::string named = std::string(kTextReferenceUnreadable) + "\n" + fullPath + "\n";
    const struct {
        const char* name;
        std::string content;
        std::vector<std::string> messages;
    } cases[] = {
        {"Cgats", cgats, {}},
        {"CgatsWithByteOrderMark", "\xEF\xBB\xBF" + cgats, {}},
        {"CgatsOneSetShort",
         std::string(cgats).replace(cgats.find(announced), announced.size(), "NUMBER_OF_SETS 141"),
         {named + "Error: File format.\nLine 158, Count mismatch. NUMBER_OF_SETS was 141, found 140"}},
        {"OwnFormatBroken", "#\t3\r\n0\t0\t0\t0\t95\t100\r\n", {named + "Error: File format."}},
        {"NoKnownFormat", "PK\x03\x04 some archive", {named + kTextUnknownFormat}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        host.messages.clear();
        std::ofstream(host.output, std::ios::binary | std::ios::trunc) << "previous profile";
        std::ofstream(profileFolder / "EURO.cal", std::ios::binary | std::ios::trunc) << c.content;
        EXPECT_EQ(c.messages.empty() ? UpdateOutcome::Updated : UpdateOutcome::Failed, Run());
        EXPECT_EQ(c.messages, host.messages);
        if (c.messages.empty()) continue;
        EXPECT_EQ(-1, referenceSet->kind);
        ExpectOutputUntouched();
    }
}

TEST_F(UpdateCommandTest, CommandFailuresAndTheirMessages)
{
    struct Case {
        const char* name;
        std::function<void(UpdateCommandTest&)> arrange;
        std::string message;
    };
    const std::vector<Case> cases = {
        {"no new measurements", [](UpdateCommandTest& t) { t.newSet->kind = -1; }, kNoData},
        {"missing base profile", [](UpdateCommandTest& t) { fs::remove(t.profileFolder / "EURO"); },
         "Error:Profile folder is not placed in correct position. Or, \n" + (profileFolder / "EURO").string() +
             "\nError: Can not read the file."},
        {"output folder missing",
         [](UpdateCommandTest& t) { t.host.output = (t.dir / "missing" / "Updated.icm").string(); },
         "Error: Can not read the file.\n" + (dir / "missing" / "Updated.icm").string() + ": " +
             test::MissingFolderReason()},
        {"base profile that cannot be sampled",
         [](UpdateCommandTest& t) { std::ofstream(t.profileFolder / "EURO", std::ios::trunc) << "not a profile"; },
         "Error: Can not generate updated profile. Please check the base profile and the Lab profile in the profile "
         "folder."},
        {"paper white with zero Y", [](UpdateCommandTest& t) { t.newSet->xyz[0][1] = 0; },
         std::string(kUnusable) + "\nNew set, patch 1: Y = 0"},
        {"patch value no instrument gives", [](UpdateCommandTest& t) { t.newSet->xyz[3][0] = 1e30f; },
         std::string(kUnusable) + "\nNew set, patch 4: X = 1e+30"},
        {"reference paper white too small to divide by",
         [](UpdateCommandTest& t) {
             MeasurementSet reference = test::ChartSet(kChart140, 0.0);
             reference.xyz[0][2] = 0.5f;
             ASSERT_TRUE(WriteSet(t.profileFolder / "EURO.cal", reference));
         },
         std::string(kUnusable) + "\nReference set, patch 1: Z = 0.5"},
        {"custom chart on a profile the rewriter cannot read",
         [](UpdateCommandTest& t) {
             t.preferences.chartKind = kCustomChart;
             std::ofstream(t.profileFolder / "EURO", std::ios::trunc) << "not a profile";
         },
         "Error: Can not generate updated profile. Please check other releated file."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        c.arrange(*this);
        EXPECT_EQ(UpdateOutcome::Failed, Run());
        EXPECT_EQ(std::vector<std::string>{c.message}, host.messages);
        EXPECT_EQ(host.statusShown, host.statusClosed);
        if (fs::exists(host.output)) ExpectOutputUntouched();
    }
}

// The command-line tool runs the same command; its messages go to standard
// error and its exit status tells success.
TEST_F(UpdateCommandTest, CommandLineUpdateAndChart)
{
    ASSERT_TRUE(WriteSet(dir / "new.txt", *newSet));
    const std::string cli = TONIVEX_CLI;
    const std::string common = cli + " update --workdir '" + dir.string() + "' --measurements '" +
                               (dir / "new.txt").string() + "' --chart 140 ";
    EXPECT_EQ(0, test::RunCommand(common + "--output '" + (dir / "cli.icm").string() + "' --curves-csv '" +
                                  (dir / "curves.csv").string() + "'"));
    cmsHPROFILE written = cmsOpenProfileFromFile((dir / "cli.icm").string().c_str(), "r");
    EXPECT_NE(nullptr, written);
    if (written) cmsCloseProfile(written);
    const std::string csv = test::FileText(dir / "curves.csv");
    EXPECT_EQ(0u, csv.rfind("input,C0,M0,Y0,K0,C1,M1,Y1,K1\n0,", 0));
    EXPECT_EQ(257, std::count(csv.begin(), csv.end(), '\n'));

    const std::string err = (dir / "err.txt").string();
    EXPECT_NE(0, test::RunCommand(common + "--base 25 --output x.icm 2>'" + err + "'"));
    EXPECT_NE(std::string::npos, test::StreamText(test::FileText(err)).find("--base"));
    EXPECT_NE(0, test::RunCommand(cli + " update --workdir '" + dir.string() + "' --measurements '" + dir.string() +
                                  "' --output x.icm 2>'" + err + "'"));
    EXPECT_EQ("Error: Can not read the file.\n", test::StreamText(test::FileText(err)));
}

// Every file below `folder` but the command line's error output, with its
// bytes: what a refused update must leave as it was.
std::map<std::string, std::string> FolderContents(const fs::path& folder)
{
    std::map<std::string, std::string> contents;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        if (entry.is_regular_file() && entry.path().filename() != "err.txt")
            contents[entry.path().string()] = test::FileText(entry.path());
    }
    return contents;
}

std::string FileInUseMessage(const std::string& written, const std::string& used)
{
    return "Error: Can not write the file: this update uses it.\n" + written + "\nis the same file as\n" + used;
}

// Neither the profile nor the curve file may replace a file the update
// reads, however it is named: the base profile, its reference, the CIELAB
// profile, the two setting files, the measurements. The update refuses
// with both names and writes nothing, on the command line and through the
// update the window runs.
TEST_F(UpdateCommandTest, OutputsThatWouldReplaceAFileTheUpdateReadsAreRefused)
{
    const fs::path measurements = dir / "new.txt";
    ASSERT_TRUE(WriteSet(measurements, *newSet));
    // Windows makes symbolic links only with a privilege, which Wine lacks.
    std::error_code noLink;
    fs::create_symlink(measurements, dir / "link.txt", noLink);
#ifndef _WIN32
    ASSERT_FALSE(noLink) << noLink.message();
#endif
    fs::create_hard_link(measurements, dir / "hard.txt");
    cmsHPROFILE lab = cmsCreateLab2Profile(nullptr);
    ASSERT_TRUE(cmsSaveProfileToFile(lab, (profileFolder / "Lab").string().c_str()));
    cmsCloseProfile(lab);
    ASSERT_EQ(1, WritePreferenceFile(preferences, dir.string()));
    const std::string out = (dir / "out.icm").string();
    const std::string base = (profileFolder / "EURO").string();
    const std::string tonvxset = (dir / "Tonvxset.ini").string();
    struct Case {
        const char* name;
        std::string output;
        std::string curves;  // empty: no curve file
        std::string used;    // the file named as the one in use
    };
    std::vector<Case> cases = {
        {"OutputIsTheBaseProfile", base, "", base},
        {"OutputIsTheReferenceFile", (profileFolder / "EURO.cal").string(), "", (profileFolder / "EURO.cal").string()},
        {"OutputIsTheLabProfile", (profileFolder / "Lab").string(), "", (profileFolder / "Lab").string()},
        {"OutputIsTheBaseProfileList", (profileFolder / "PrName.ini").string(), "",
         (profileFolder / "PrName.ini").string()},
        {"OutputIsThePreferenceFile", tonvxset, "", tonvxset},
        {"OutputIsTheMeasurementFile", measurements.string(), "", measurements.string()},
        {"OutputSpelledAnotherWay", (dir / "Profile folder" / ".." / "new.txt").string(), "", measurements.string()},
        {"CurvesOverTheBaseProfile", out, base, base},
        {"CurvesOverThePreferenceFile", out, tonvxset, tonvxset},
        {"CurvesOverTheOutput", out, (dir / "." / "out.icm").string(), out},
        {"CurvesOverTheMeasurementsThroughAHardLink", out, (dir / "hard.txt").string(), measurements.string()},
    };
    if (!noLink) cases.push_back({"OutputThroughASymlink", (dir / "link.txt").string(), "", measurements.string()});
    const std::string err = (dir / "err.txt").string();
    const auto before = FolderContents(dir);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string written = c.curves.empty() ? c.output : c.curves;
        std::string command = std::string(TONIVEX_CLI) + " update --workdir '" + dir.string() + "' --measurements '" +
                              measurements.string() + "' --output '" + c.output + "'";
        if (!c.curves.empty()) command += " --curves-csv '" + c.curves + "'";
        EXPECT_EQ(1, test::RunCommand(command + " 2>'" + err + "'"));
        EXPECT_EQ(test::StreamText(test::FileText(err)), FileInUseMessage(written, c.used) + "\n");
        EXPECT_EQ(FolderContents(dir), before);
        if (!c.curves.empty()) continue;

        // The window loaded the same measurement file and chose the same
        // output in its save chooser.
        host = test::RecordingUpdateHost{};
        host.output = c.output;
        inputFiles = {measurements.string()};
        EXPECT_EQ(Run(), UpdateOutcome::Failed);
        EXPECT_EQ(host.messages, std::vector<std::string>{FileInUseMessage(written, c.used)});
        EXPECT_EQ(host.statusShown, 0);
        EXPECT_EQ(FolderContents(dir), before);
    }
}

// A profile written where it stands (the output has a second name) on a
// disk that fills up keeps every old byte under both names, and the
// message says why. The kernel's file size limit stands in for the full
// disk: it refuses to grow a file as a full disk does. The update the
// window runs meets the full disk through the fault seam.
TEST_F(UpdateCommandTest, CommandLineOutputWrittenInPlaceSurvivesAFullDisk)
{
#ifdef _WIN32
    GTEST_SKIP() << "the file size limit (ulimit, SIGXFSZ) that stands in for the full disk is POSIX only";
#endif
    ASSERT_TRUE(WriteSet(dir / "new.txt", *newSet));
    fs::create_hard_link(host.output, dir / "second.icm");
    const std::string update = std::string(TONIVEX_CLI) + " update --workdir '" + dir.string() + "' --measurements '" +
                               (dir / "new.txt").string() + "' --output '" + host.output + "'";
    const std::string err = (dir / "err.txt").string();
    // 64 blocks of 512 bytes: far less than the profile.
    EXPECT_EQ(1, test::RunCommand("(trap '' XFSZ; ulimit -f 64; " + update + ") 2>'" + err + "'"));
    EXPECT_EQ(test::StreamText(test::FileText(err)),
              std::string(MessageText(kResultProfileNotProduced)) + "\n" + host.output + ": File too large\n");
    ExpectOutputUntouched();
    EXPECT_EQ(test::FileText(dir / "second.icm"), "previous profile");

    // The update the window runs, on a disk that fills up halfway through.
    {
        const InjectedFault diskFull(Fault::DiskFullInPlace, 1);
        EXPECT_EQ(Run(), UpdateOutcome::Failed);
    }
    EXPECT_EQ(host.messages, std::vector<std::string>{std::string(MessageText(kResultProfileNotProduced)) + "\n" +
                                                      host.output + ": No space left on device"});
    ExpectOutputUntouched();
    EXPECT_EQ(test::FileText(dir / "second.icm"), "previous profile");

    ASSERT_EQ(0, test::RunCommand(update));
    EXPECT_EQ(test::FileBytes(host.output), test::FileBytes(dir / "second.icm"));
    EXPECT_GT(test::FileBytes(host.output).size(), 64u * 512u);
}

// A damaged base profile list puts bytes that are no text into the names
// of the files an update reads; the messages naming them show those bytes
// escaped, on the command line and in the window.
TEST_F(UpdateCommandTest, BytesThatAreNoTextAreShownEscapedInMessages)
{
    ASSERT_TRUE(WriteSet(dir / "new.txt", *newSet));
    const std::string folderText = "Error:Profile folder is not placed in correct position. Or, ";
    const struct {
        const char* name;
        std::string list;  // PrName.ini
        std::string message;
    } cases[] = {
        {"ControlByteInTheReferenceName", "EURO\r\nEURO\r\nEU\x01RO.cal\r\n",
         folderText + "Profile folder\\EU\\x01RO.cal file is incorrect."},
        {"NoUtf8InTheProfileName", "EURO\r\nEU\xFFRO\r\nEURO.cal\r\n",
         folderText + "\n" + (profileFolder / "EU\\xFFRO").string() + "\nError: Can not read the file."},
    };
    const std::string err = (dir / "err.txt").string();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::ofstream(profileFolder / "PrName.ini", std::ios::binary) << c.list;
        EXPECT_EQ(1, test::RunCommand(std::string(TONIVEX_CLI) + " update --workdir '" + dir.string() +
                                      "' --chart 140 --measurements '" + (dir / "new.txt").string() + "' --output '" +
                                      host.output + "' 2>'" + err + "'"));
        EXPECT_EQ(test::StreamText(test::FileText(err)), c.message + "\n");

        std::vector<std::string> names;
        ASSERT_EQ(1, ReadBaseProfileList(dir.string(), table, names));
        host.messages.clear();
        EXPECT_EQ(Run(), UpdateOutcome::Failed);
        EXPECT_EQ(host.messages, std::vector<std::string>{c.message});
        ExpectOutputUntouched();
    }
}

// The curve file is written before the profile is saved: when it cannot
// be, the profile is not replaced either and the message says which file
// failed and why.
TEST_F(UpdateCommandTest, CommandLineCurveFileThatCannotBeWrittenKeepsTheProfile)
{
    ASSERT_TRUE(WriteSet(dir / "new.txt", *newSet));
    const fs::path curves = dir / "missing" / "curves.csv";
    const std::string err = (dir / "err.txt").string();
    EXPECT_NE(0, test::RunCommand(std::string(TONIVEX_CLI) + " update --workdir '" + dir.string() +
                                  "' --measurements '" + (dir / "new.txt").string() + "' --output '" + host.output +
                                  "' --curves-csv '" + curves.string() + "' 2>'" + err + "'"));
    EXPECT_EQ("Error: Can not read the file.\n" + curves.string() + ": " + test::MissingFolderReason() + "\n",
              test::StreamText(test::FileText(err)));
    ExpectOutputUntouched();
}

// The tone-curve view's "Save curves..." writes the file tonivex-cli's
// --curves-csv writes for the same update, byte for byte.
TEST_F(UpdateCommandTest, CurveViewSavesWhatTheCommandLineWrites)
{
    ASSERT_TRUE(WriteSet(dir / "new.txt", *newSet));
    ASSERT_EQ(0, test::RunCommand(std::string(TONIVEX_CLI) + " update --workdir '" + dir.string() +
                                  "' --measurements '" + (dir / "new.txt").string() + "' --chart 140 --output '" +
                                  (dir / "cli.icm").string() + "' --curves-csv '" + (dir / "cli.csv").string() + "'"));
    ASSERT_EQ(LoadMeasurementFile((dir / "new.txt").string(), 0, *newSet), LoadResult::Ok);
    ASSERT_EQ(UpdateOutcome::Updated, Run());

    ui::ScriptedToolkit toolkit;
    ui::Form mainForm("MainForm");
    TDrawCurveDlg view(toolkit, mainForm, CurveView(buffers->curveBuffer), preferences);
    view.Show();
    toolkit.fileAnswers = {(dir / "view.csv").string()};
    ASSERT_TRUE(ui::UserClick(view, view["Button2"]));
    EXPECT_TRUE(toolkit.MessageTexts().empty());
    const std::string cli = test::FileText(dir / "cli.csv");
    ASSERT_EQ(cli.rfind("input,C0,M0,Y0,K0,C1,M1,Y1,K1\n0,", 0), 0u);
    EXPECT_EQ(test::FileText(dir / "view.csv"), cli);
}

// The report after an update shows what `tonivex-cli verify` prints for the
// base and for the updated profile against the same measurements.
TEST_F(UpdateCommandTest, UpdateReportShowsWhatVerifyPrints)
{
    ASSERT_TRUE(WriteSet(dir / "new.txt", *newSet));
    // The set as the command line reads it back from the file.
    auto fromFile = std::make_unique<MeasurementSet>();
    std::FILE* file = std::fopen((dir / "new.txt").string().c_str(), "rb");
    ASSERT_NE(file, nullptr);
    const int read = ReadMeasurementSet(file, *fromFile);
    std::fclose(file);
    ASSERT_EQ(read, 1);
    *newSet = *fromFile;
    newSet->kind = 0;
    ASSERT_EQ(UpdateOutcome::Updated, Run());
    EXPECT_EQ(host.writtenBase, (profileFolder / "EURO").string());
    EXPECT_EQ(host.writtenOutput, host.output);

    TUpdateReportDlg report;
    ASSERT_TRUE(report.Report(host.writtenBase, host.writtenOutput, *newSet));
    EXPECT_EQ(report["Label1"].caption, "CIEDE2000 against the new measurements");

    const auto verify = [&](const std::string& profile) {
        const std::string out = (dir / "verify.txt").string();
        EXPECT_EQ(0, test::RunCommand(std::string(TONIVEX_CLI) + " verify --profile '" + profile +
                                      "' --measurements '" + (dir / "new.txt").string() + "' >'" + out + "'"));
        std::vector<std::string> lines;
        std::istringstream text(test::FileText(out));
        for (std::string line; std::getline(text, line);) lines.push_back(line);
        return lines;
    };
    const std::vector<std::string> base = verify(host.writtenBase);
    const std::vector<std::string> updated = verify(host.output);
    ASSERT_EQ(base.size(), 8u);
    ASSERT_EQ(updated.size(), 8u);
    const char* rows[3] = {"Mean", "P95", "Max"};
    const char* keys[3] = {"mean ", "p95 ", "max "};
    for (int r = 0; r < 3; ++r) {
        EXPECT_EQ(keys[r] + report[std::string(rows[r]) + "Base"].caption, base[r]);
        EXPECT_EQ(keys[r] + report[std::string(rows[r]) + "Updated"].caption, updated[r]);
    }
    // Verify's worst lines read "element C M Y K dE"; the report's
    // "Patch element  (C M Y K):  dE,  base dE".
    for (int i = 0; i < 5; ++i) {
        std::istringstream line(updated[3 + i]);
        std::string element, c, m, y, k, dE;
        line >> element >> c >> m >> y >> k >> dE;
        const std::string expected = "Patch " + element + "  (" + c + " " + m + " " + y + " " + k + "):  " + dE + ",  ";
        EXPECT_EQ(report["Worst" + std::to_string(i + 1)].caption.rfind(expected, 0), 0u)
            << report["Worst" + std::to_string(i + 1)].caption << " vs " << updated[3 + i];
    }
}

// A profile that cannot be evaluated leaves the figures empty and says so.
TEST_F(UpdateCommandTest, UpdateReportOfAnUnreadableProfileSaysSo)
{
    TUpdateReportDlg report;
    EXPECT_FALSE(report.Report((profileFolder / "EURO").string(), (dir / "missing.icm").string(), *newSet));
    EXPECT_EQ(report["Label1"].caption, "The profiles could not be evaluated against the new measurements.");
    EXPECT_EQ(report["MeanBase"].caption, "");
    EXPECT_EQ(report["Worst1"].caption, "");
}

}  // namespace
}  // namespace tvx
