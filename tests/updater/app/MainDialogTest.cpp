#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <iomanip>
#include <locale>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "common/Fault.h"
#include "common/FileUtil.h"
#include "tests/Portable.h"
#include "tests/ProfileDescription.h"
#include "tests/TestFiles.h"
#include "tests/ui/ScriptedToolkit.h"
#include "tests/updater/app/AppFixtures.h"
#include "tests/updater/data/CxfText.h"
#include "tests/updater/engine/EngineFixtures.h"
#include "tools/demo/DemoData.h"
#include "updater/app/ChartCheck.h"
#include "updater/app/DrawCurve.h"
#include "updater/app/MainDialog.h"
#include "updater/app/PrintCheck.h"
#include "updater/app/StatusD.h"
#include "updater/app/UpdateReport.h"
#include "updater/data/CgatsFile.h"
#include "updater/data/ChartLayouts.h"
#include "updater/data/MessageTable.h"

namespace tvx {
namespace {

namespace fs = std::filesystem;
using Texts = std::vector<std::string>;

const std::string kFolderMessage = "Error:Profile folder is not placed in correct position. Or, ";
const std::string kNoData = "Error: Can not generate updated profile because of no measurement data.";

void WriteText(const std::string& path, const std::string& text)
{
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// The main window in a fresh working folder, with the status window and
// the tone-curve view beside it, as the program creates them.
class MainFormTest : public ::testing::Test {
public:
    void SetUp() override
    {
        dir = tvx::test::MakeTempFolder("mainwin").string();
        ASSERT_FALSE(dir.empty());
        toolkit.currentDirectory = dir;
    }
    void TearDown() override
    {
        curveView.reset();
        form.reset();
        fs::remove_all(dir);
    }

    void Start()
    {
        form = std::make_unique<TMainForm>(toolkit);
        curveView = std::make_unique<TDrawCurveDlg>(toolkit, *form, form->CurveBuffer(), form->Prefs());
        MainFormWindows windows;
        windows.status = &status;
        windows.curveView = curveView.get();
        windows.measure[0] = &measure6;
        windows.measure[1] = &measure35;
        windows.measure[2] = &measure140;
        windows.customChart = &customChart;
        form->SetWindows(windows);
        form->Show();
    }

    void StartInWorkFolder()
    {
        ASSERT_EQ(test::WriteWorkFolder(dir), 1);
        Start();
    }

    // The demo working folder the program ships with.
    void StartInDemoFolder()
    {
        std::vector<std::string> notes;
        std::string error;
        ASSERT_EQ(WriteDemoData(dir, DemoOptions{}, notes, error), 1) << error;
        Start();
    }

    std::string Path(const std::string& name) const { return JoinPath(dir, name); }
    std::string Label2() { return (*form)["Label2"].caption; }
    bool Checked(const char* item) { return form->FindMenuItem(item)->checked; }

    // Loads `path` through the open chooser.
    void Load(const std::string& path)
    {
        toolkit.fileAnswers.push_back(path);
        form->K7Click();
    }

    std::string dir;
    ui::ScriptedToolkit toolkit;
    TStatusDlg status;
    ui::Form measure6{"Measure6"}, measure35{"Measure35"}, measure140{"Measure140"}, customChart{"VariableChart"};
    std::unique_ptr<TMainForm> form;
    std::unique_ptr<TDrawCurveDlg> curveView;
};

TEST_F(MainFormTest, FirstRunWithoutSettingsUsesDefaultsAndWritesThemAtTheEnd)
{
    const size_t formsBefore = ui::LiveForms().size();
    Start();

    EXPECT_EQ((*form)["ComboBox1"].items, (Texts{"JapanColor", "SWOP", "EURO"}));
    EXPECT_EQ((*form)["ComboBox1"].itemIndex, 0);
    EXPECT_EQ((*form)["ComboBox2"].itemIndex, 1);
    EXPECT_FALSE(Checked("K10"));
    EXPECT_TRUE(Checked("N351"));
    EXPECT_FALSE(Checked("N501"));
    EXPECT_EQ(form->Prefs().serialPort, 1);
    EXPECT_EQ(form->Prefs().calibrationPending, 0xFF);
    EXPECT_EQ(form->NewSet().kind, -1);
    EXPECT_EQ(form->ReferenceSet().kind, -1);
    EXPECT_EQ(Label2(), "_______________");
    EXPECT_TRUE(form->CurveBuffer().has_value());
    // The splash was painted once, shown for 2 seconds and released.
    EXPECT_GE(toolkit.processMessagesCalls, 1);
    EXPECT_EQ(toolkit.waits, (std::vector<int>{2}));
    EXPECT_EQ(ui::LiveForms().size(), formsBefore + 2);  // the main window and the curve view
    EXPECT_TRUE(toolkit.messages.empty());

    curveView.reset();
    form.reset();
    EXPECT_EQ(test::FileText(Path("Tonvxset.ini")),
              "6\r\n0\r\n1\r\n1\r\n4\r\n1\r\n1\r\n0\r\n6\r\n0\r\n10\r\n20\r\n40\r\n70\r\n100\r\n0\r\n");
    EXPECT_TRUE(toolkit.messages.empty());
}

struct StartupCase {
    const char* name;
    std::string chartKind;    // lines 3 and 4 of the preference file
    std::string baseProfile;  // line 8
    std::string profileList;  // "" for no PrName.ini
    const char* checkedItem;  // nullptr for none
    int chartIndex;
    int profileIndex;
    int storedProfile;
};

void PrintTo(const StartupCase& c, std::ostream* out) { *out << c.name; }

class StartupTest : public MainFormTest, public ::testing::WithParamInterface<StartupCase> {};

TEST_P(StartupTest, SettingsSelectChartAndBaseProfile)
{
    const StartupCase& c = GetParam();
    WriteText(Path("Tonvxset.ini"), "6\r\n0\r\n" + c.chartKind + "\r\n" + c.chartKind + "\r\n4\r\n1\r\n2\r\n" +
                                        c.baseProfile + "\r\n6\r\n0\r\n10\r\n20\r\n40\r\n70\r\n100\r\n");
    if (!c.profileList.empty()) WriteText(Path("Profile folder/PrName.ini"), c.profileList);
    Start();

    for (const char* item : {"K10", "N351", "N501"})
        EXPECT_EQ(Checked(item), c.checkedItem && std::string(item) == c.checkedItem) << item;
    EXPECT_EQ((*form)["ComboBox2"].itemIndex, c.chartIndex);
    EXPECT_EQ((*form)["ComboBox1"].itemIndex, c.profileIndex);
    EXPECT_EQ(form->Prefs().baseProfile, c.storedProfile);
    EXPECT_EQ(form->Prefs().calibrationPending, 0);
    EXPECT_TRUE(toolkit.messages.empty());
}

const std::string kTwoProfiles = "Alpha\nA.icc\nA.cal\nBeta\nB.icc\nB.cal\n";

INSTANTIATE_TEST_SUITE_P(MainForm, StartupTest,
                         ::testing::Values(StartupCase{"CustomChart", "0", "1", "", "K10", 0, 1, 1},
                                           StartupCase{"Chart140", "2", "2", "", "N501", 2, 2, 2},
                                           StartupCase{"ListedProfile", "1", "1", kTwoProfiles, "N351", 1, 1, 1},
                                           // Inside the table but beyond the list: no item, the slot stays chosen.
                                           StartupCase{"SlotBeyondTheList", "1", "2", kTwoProfiles, "N351", 1, -1, 2},
                                           StartupCase{"SlotBeyondTheTable", "1", "25", kTwoProfiles, "N351", 1, 0, 0},
                                           StartupCase{"NegativeSlot", "1", "-3", "", "N351", 1, 0, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MainFormTest, ProfileListReplacesTheDesignedItemsAndKeepsUnlistedSlots)
{
    WriteText(Path("Profile folder/PrName.ini"), kTwoProfiles);
    Start();
    EXPECT_EQ((*form)["ComboBox1"].items, (Texts{"Alpha", "Beta"}));
    EXPECT_EQ(form->BaseProfiles().profilePath[1], "Profile folder\\B.icc");
    EXPECT_EQ(form->BaseProfiles().referencePath[2], "Profile folder\\EURO.cal");
}

TEST_F(MainFormTest, MissingWorkingFolderEndsTheProgramWithoutTouchingSettings)
{
    toolkit.currentDirectoryAvailable = false;
    const size_t formsBefore = ui::LiveForms().size();
    Start();
    EXPECT_EQ(toolkit.MessageTexts(), (Texts{"Error"}));
    EXPECT_TRUE(toolkit.terminated);
    EXPECT_EQ(ui::LiveForms().size(), formsBefore + 2);  // the splash is gone

    // Nothing was set up, so no command may reach the missing buffers.
    form->Button3Click();
    curveView.reset();
    form.reset();
    EXPECT_EQ(toolkit.MessageTexts(), (Texts{"Error", MessageText(kResultNoMemory)}));
    EXPECT_TRUE(toolkit.dialogs.empty());
}

TEST_F(MainFormTest, WorkBuffersThatCannotBeObtainedAreReportedAndNeverUsed)
{
    const InjectedFault buffersUnobtainable(Fault::WorkBuffers);
    StartInWorkFolder();
    EXPECT_FALSE(form->CurveBuffer().has_value());
    Load(Path(test::kDriftFile));
    form->Button3Click();
    const std::string noMemory = MessageText(kResultNoMemory);
    EXPECT_EQ(toolkit.MessageTexts(), (Texts{noMemory, noMemory}));
    EXPECT_EQ(toolkit.dialogs.size(), 1u);  // only the load asked for a file
    EXPECT_FALSE(curveView->visible);
}

TEST_F(MainFormTest, LoadAndSaveRoundTripShowsTheFileName)
{
    StartInWorkFolder();
    Load(Path(test::kDriftFile));
    ASSERT_TRUE(toolkit.messages.empty());
    EXPECT_EQ(Label2(), "drift-35.txt");
    EXPECT_EQ(form->NewSet().kind, 0);
    EXPECT_EQ(form->NewSet().count, 35);
    const ui::FileDialogOptions& open = toolkit.dialogs.at(0).chooser;
    EXPECT_EQ(open.title, "Load Measurement File");
    EXPECT_EQ(open.filter, "*.txt|*.txt|*.ti3|*.ti3|*.cxf|*.cxf");

    toolkit.fileAnswers.push_back(Path("copy.txt"));
    form->K8Click();
    ASSERT_TRUE(toolkit.messages.empty());
    EXPECT_EQ(Label2(), "copy.txt");
    EXPECT_EQ(test::FileText(Path("copy.txt")), test::FileText(Path(test::kDriftFile)));
    const ui::FileDialogOptions& save = toolkit.dialogs.at(1).chooser;
    EXPECT_TRUE(toolkit.dialogs.at(1).save);
    EXPECT_EQ(save.title, "Save file as:");
    EXPECT_EQ(save.fileName, "MeasurementData");
    EXPECT_EQ(save.defaultExt, "txt");
    EXPECT_EQ(save.filter, "*.txt|*.txt|CGATS (ArgyllCMS .ti3)|*.ti3;*.txt");
    EXPECT_TRUE(save.overwritePrompt);
}

// "Save" writes CGATS when the user picks its filter or names a .ti3 file;
// the file loads back as the same set, and ArgyllCMS reads it.
TEST_F(MainFormTest, SaveWritesCgatsByTheFilterOrATi3Name)
{
    struct Case {
        const char* name;
        int filter;
        bool cgats;
    };
    const Case cases[] = {{"cgats.txt", 1, true}, {"readings.TI3", 0, true}, {"own.txt", 0, false}};
    StartInDemoFolder();
    Load(Path(test::kDriftFile));
    const MeasurementSet own = form->NewSet();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        toolkit.fileAnswers.push_back(Path(c.name));
        toolkit.filterAnswers.push_back(c.filter);
        form->K8Click();
        ASSERT_TRUE(toolkit.messages.empty()) << toolkit.MessageTexts().front();
        EXPECT_EQ(Label2(), c.name);
        const std::string text = test::FileText(Path(c.name));
        if (!c.cgats) {
            EXPECT_EQ(text, test::FileText(Path(test::kDriftFile)));
            continue;
        }
        EXPECT_EQ(0u, text.rfind("CTI3\r\n", 0));
        form->NewSet() = MeasurementSet{};
        Load(Path(c.name));
        ASSERT_TRUE(toolkit.messages.empty()) << toolkit.MessageTexts().front();
        const MeasurementSet& loaded = form->NewSet();
        ASSERT_EQ(loaded.count, own.count);
        EXPECT_EQ(std::memcmp(loaded.cmyk, own.cmyk, sizeof own.cmyk[0] * own.count), 0);
        for (int i = 0; i < own.count; ++i) {
            for (int k = 0; k < 3; ++k) EXPECT_NEAR(loaded.xyz[i][k], own.xyz[i][k], 1e-4) << i;
        }
    }
    if (!test::kLinuxToolsRun) GTEST_SKIP() << "ArgyllCMS's profcheck is a Linux program here";
    const std::string profcheck = "profcheck '" + Path("readings.TI3") + "' '" + Path("Profile folder/EURO") + "' > '" +
                                  Path("check.txt") + "' 2>&1";
    ASSERT_EQ(0, std::system(profcheck.c_str())) << test::FileText(Path("check.txt"));
    EXPECT_NE(std::string::npos, test::FileText(Path("check.txt")).find("Profile check complete"));
}

// A CGATS file from another tool loads like our own file of the same
// readings, whatever its patch order: the chart's device values decide.
TEST_F(MainFormTest, CgatsFileLoadsAsTheSelectedChart)
{
    StartInWorkFolder();
    Load(Path(test::kDriftFile));
    const MeasurementSet own = form->NewSet();
    std::string rows;
    for (int i = own.count - 1; i >= 0; --i) {  // reversed, the paper last
        char row[160];
        std::snprintf(row, sizeof row, "%d %g %g %g %g %.4f %.4f %.4f\n", i + 1, own.cmyk[i][0] / 2.55,
                      own.cmyk[i][1] / 2.55, own.cmyk[i][2] / 2.55, own.cmyk[i][3] / 2.55, own.xyz[i][0], own.xyz[i][1],
                      own.xyz[i][2]);
        rows += row;
    }
    WriteText(Path("chartread.ti3"),
              "CTI3\nNUMBER_OF_FIELDS 8\nBEGIN_DATA_FORMAT\nSAMPLE_ID CMYK_C CMYK_M CMYK_Y CMYK_K XYZ_X XYZ_Y XYZ_Z\n"
              "END_DATA_FORMAT\nNUMBER_OF_SETS " +
                  std::to_string(own.count) + "\nBEGIN_DATA\n" + rows + "END_DATA\n");
    (*form)["Label2"].caption = "";
    form->NewSet() = MeasurementSet{};
    Load(Path("chartread.ti3"));

    ASSERT_TRUE(toolkit.messages.empty()) << toolkit.MessageTexts().front();
    EXPECT_EQ(Label2(), "chartread.ti3");
    const MeasurementSet& loaded = form->NewSet();
    EXPECT_EQ(loaded.kind, 0);
    ASSERT_EQ(loaded.count, own.count);
    EXPECT_EQ(std::memcmp(loaded.cmyk, own.cmyk, sizeof own.cmyk[0] * own.count), 0);
    for (int i = 0; i < own.count; ++i) {
        for (int c = 0; c < 3; ++c) EXPECT_NEAR(loaded.xyz[i][c], own.xyz[i][c], 1e-4) << i;
    }
}

// "Print chart..." writes the selected chart: the custom chart with the
// levels in force, as a PDF, a TIFF or an ArgyllCMS target, on the paper of
// the chosen filter.
TEST_F(MainFormTest, PrintChartWritesTheSelectedChartAsAsked)
{
    StartInWorkFolder();
    form->Prefs().chartKind = kCustomChart;
    form->Prefs().levelCounts[0] = form->Prefs().levelCount = 3;
    form->Prefs().levels[0][1] = 50;
    form->Prefs().levels[0][2] = 100;
    const auto print = [this](const std::string& name, int filter) {
        toolkit.fileAnswers.push_back(Path(name));
        toolkit.filterAnswers.push_back(filter);
        form->PrintChart1Click();
    };
    print("chart.pdf", 0);
    print("chart.TIF", 0);
    print("letter.pdf", 1);
    print("target.ti1", 4);
    ASSERT_TRUE(toolkit.messages.empty());
    EXPECT_TRUE(toolkit.dialogs.at(0).save);
    EXPECT_EQ(toolkit.dialogs.at(0).chooser.filter,
              std::string("PDF, A4|*.pdf|PDF, Letter|*.pdf|TIFF, A4|*.tif|TIFF, Letter|*.tif|ArgyllCMS target|*.ti1|") +
                  kPrintCheckFileFilter);
    const std::string pdf = test::FileText(Path("chart.pdf"));
    EXPECT_EQ(0u, pdf.rfind("%PDF-", 0));
    EXPECT_NE(std::string::npos, pdf.find("/MediaBox [ 0 0 595.27"));
    EXPECT_EQ(0u, test::FileText(Path("chart.TIF")).rfind("II*", 0));
    EXPECT_NE(std::string::npos, test::FileText(Path("letter.pdf")).find("/MediaBox [ 0 0 612 792 ]"));

    // The target is the chart with these levels, as the command line writes
    // it, and ArgyllCMS lays it out for printing.
    auto layout = std::make_unique<ChartLayout>();
    ASSERT_EQ(1, ChartLayoutForKind(kCustomChart, form->Prefs(), *layout));
    const std::string target = Path("expected.ti1");
    ASSERT_EQ(1, SaveFileAtomically(target, [&layout](std::FILE* f) { return WriteCgatsTarget(f, *layout); }));
    EXPECT_EQ(test::FileText(Path("target.ti1")), test::FileText(target));
    EXPECT_EQ(layout->count, 9);  // the paper and two steps of each ink
    // (ArgyllCMS's printtarg is a Linux program here, which Windows cannot start.)
    if (test::kLinuxToolsRun) {
        const std::string printtarg = "cd '" + dir + "' && printtarg -v0 -ii1 -pA4 target > printtarg.txt 2>&1";
        EXPECT_EQ(0, std::system(printtarg.c_str())) << test::FileText(Path("printtarg.txt"));
        EXPECT_TRUE(fs::exists(Path("target.ti2")));
    }

    toolkit.fileAnswers.push_back(Path("no folder/chart.pdf"));
    form->PrintChart1Click();
    EXPECT_EQ(toolkit.MessageTexts(), (Texts{"Error: Can not read the file.\n" + Path("no folder/chart.pdf") + ": " +
                                             test::MissingFolderReason()}));
}

// The filters after the chart's offer the colour check of the selected
// base profile or of the profile this run last updated, written as the
// chart is.
TEST_F(MainFormTest, PrintChartOffersTheColourCheckOfTheBaseOrTheUpdatedProfile)
{
    StartInDemoFolder();
    constexpr int kChartFilters = 5;
    const auto print = [this](const std::string& name, int filter) {
        toolkit.fileAnswers.push_back(Path(name));
        toolkit.filterAnswers.push_back(filter);
        form->PrintChart1Click();
    };
    const auto expected = [this](const std::string& profile, const std::string& name) {
        PrintCheck check;
        EXPECT_TRUE(BuildPrintCheck(profile, check));
        EXPECT_EQ(1, WritePrintCheckTarget(Path(name), check));
        return test::FileText(Path(name));
    };
    print("updated.ti1", kChartFilters + kPrintCheckFileChoices + 4);
    EXPECT_EQ(toolkit.MessageTexts(), (Texts{kTextNoUpdatedProfile}));
    EXPECT_FALSE(fs::exists(Path("updated.ti1")));
    toolkit.messages.clear();

    form->Prefs().baseProfile = 1;
    print("swop.ti1", kChartFilters + 4);
    print("swop.pdf", kChartFilters);
    EXPECT_TRUE(toolkit.messages.empty());
    EXPECT_EQ(test::FileText(Path("swop.ti1")), expected(Path("Profile folder/SWOP"), "expected-swop.ti1"));
    EXPECT_EQ(test::FileText(Path("swop.pdf")).rfind("%PDF-", 0), 0u);

    form->Prefs().baseProfile = 0;
    form->N351Click();
    Load(Path("drift-35.txt"));
    toolkit.fileAnswers.push_back(Path("Updated.icm"));
    form->Button3Click();
    ASSERT_TRUE(toolkit.messages.empty()) << toolkit.messages.front().text;
    print("updated.ti1", kChartFilters + kPrintCheckFileChoices + 4);
    print("base.ti1", kChartFilters + 4);
    EXPECT_TRUE(toolkit.messages.empty());
    const std::string updated = test::FileText(Path("updated.ti1"));
    EXPECT_EQ(updated, expected(Path("Updated.icm"), "expected-updated.ti1"));
    EXPECT_EQ(test::FileText(Path("base.ti1")), expected(Path("Profile folder/EURO"), "expected-base.ti1"));
    EXPECT_NE(updated, test::FileText(Path("base.ti1")));

    // A base profile that cannot separate is named.
    form->Prefs().baseProfile = 24;
    print("none.ti1", kChartFilters + 4);
    ASSERT_EQ(toolkit.messages.size(), 1u);
    EXPECT_EQ(toolkit.messages[0].text.rfind(kTextNoPrintCheck, 0), 0u) << toolkit.messages[0].text;
}

struct BadLoadCase {
    const char* name;
    const char* content;  // nullptr: the file does not exist
    const char* message;
};

void PrintTo(const BadLoadCase& c, std::ostream* out) { *out << c.name; }

class BadLoadTest : public MainFormTest, public ::testing::WithParamInterface<BadLoadCase> {};

// A load that fails keeps the earlier set whole and the caption as it was.
TEST_P(BadLoadTest, LeavesTheLoadedSetAndCaptionAlone)
{
    StartInWorkFolder();
    Load(Path(test::kDriftFile));
    const MeasurementSet before = form->NewSet();

    const BadLoadCase& c = GetParam();
    if (c.content) WriteText(Path("bad.txt"), c.content);
    Load(Path("bad.txt"));

    EXPECT_EQ(toolkit.MessageTexts(), (Texts{c.message}));
    EXPECT_EQ(Label2(), "drift-35.txt");
    EXPECT_EQ(form->NewSet().kind, 0);
    EXPECT_EQ(form->NewSet().count, before.count);
    EXPECT_EQ(std::memcmp(form->NewSet().xyz, before.xyz, sizeof before.xyz), 0);
    EXPECT_EQ(std::memcmp(form->NewSet().cmyk, before.cmyk, sizeof before.cmyk), 0);
}

INSTANTIATE_TEST_SUITE_P(
    MainForm, BadLoadTest,
    ::testing::Values(
        BadLoadCase{"FirstTokenNotHash", "X\t1\r\n0\t0\t0\t0\t95\t100\t82\r\n", kTextUnknownFormat},
        BadLoadCase{"EndsHalfway", "#\t3\r\n9\t9\t9\t9\t1\t2\t3\r\n", "Error: File format."},
        BadLoadCase{"NanValue", "#\t1\r\n0\t0\t0\t0\tnan\t100\t82\r\n", "Error: File format."},
        BadLoadCase{"HexValue", "#\t1\r\n0\t0\t0\t0\t95\t0x1p4\t82\r\n", "Error: File format."},
        BadLoadCase{"Missing", nullptr, "Error: Can not read the file."},
        BadLoadCase{"CgatsWithoutTheChartsPatches",
                    "CGATS.17\nNUMBER_OF_FIELDS 7\nBEGIN_DATA_FORMAT\nCMYK_C CMYK_M CMYK_Y CMYK_K LAB_L LAB_A "
                    "LAB_B\nEND_DATA_FORMAT\nNUMBER_OF_SETS 2\nBEGIN_DATA\n0 0 0 0 95 0 -2\n10 0 0 0 91 -3 -7\n"
                    "END_DATA\n",
                    "Error: The file lacks patches of the 35 Colors Chart (C M Y K): 20 0 0 0, 40 0 0 0, "
                    "70 0 0 0, 100 0 0 0, 0 10 0 0, 0 20 0 0, 0 40 0 0, 0 70 0 0 and 25 more."},
        BadLoadCase{"CgatsWithoutMeasurements",
                    "CGATS.17\nNUMBER_OF_FIELDS 5\nBEGIN_DATA_FORMAT\nSAMPLE_ID CMYK_C CMYK_M CMYK_Y CMYK_K\n"
                    "END_DATA_FORMAT\nNUMBER_OF_SETS 1\nBEGIN_DATA\n1 0 0 0 0\nEND_DATA\n",
                    "Error: File format. The CGATS file needs the fields CMYK_C to CMYK_K and XYZ_X to XYZ_Z, "
                    "LAB_L to LAB_B or spectral ones (SPEC_380 or SPECTRAL_NM380 and on)."}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MainFormTest, FirstLoadThatFailsKeepsTheLabelAndTheSetEmpty)
{
    Start();
    WriteText(Path("bad.txt"), "1500\r\n");
    Load(Path("bad.txt"));
    EXPECT_EQ(toolkit.MessageTexts(), (Texts{kTextUnknownFormat}));
    EXPECT_EQ(Label2(), "_______________");
    EXPECT_EQ(form->NewSet().kind, -1);
}

TEST_F(MainFormTest, CancelledChoosersChangeNothing)
{
    StartInWorkFolder();
    form->K7Click();
    Load(Path(test::kDriftFile));
    (*form)["Label2"].caption = "DoneMeasurement(NotSaved)";
    form->K8Click();
    EXPECT_TRUE(toolkit.messages.empty());
    EXPECT_EQ(toolkit.dialogs.size(), 3u);
    EXPECT_EQ(Label2(), "DoneMeasurement(NotSaved)");
}

// Our own format, CGATS and CxF3, with or without a byte-order mark, give
// the same set.
TEST_F(MainFormTest, TheSameMeasurementsLoadFromEveryFormat)
{
    StartInWorkFolder();
    Load(Path(test::kDriftFile));
    const MeasurementSet own = form->NewSet();
    const std::string ownText = test::FileText(Path(test::kDriftFile));
    ASSERT_EQ(1, SaveFileAtomically(Path("drift.ti3"), [&](std::FILE* f) { return WriteCgatsMeasurementSet(f, own); }));
    const std::string cgats = test::FileText(Path("drift.ti3"));
    const struct {
        const char* name;
        std::string text;
    } cases[] = {
        {"OwnWithByteOrderMark", "\xEF\xBB\xBF" + ownText},
        {"Cgats", cgats},
        {"CgatsWithByteOrderMark", "\xEF\xBB\xBF" + cgats},
        {"Cxf3", test::CxfOfSet(own)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        toolkit.messages.clear();
        WriteText(Path("other.txt"), c.text);
        Load(Path("other.txt"));
        EXPECT_TRUE(toolkit.messages.empty()) << toolkit.messages.front().text;
        EXPECT_EQ(Label2(), "other.txt");
        ASSERT_EQ(form->NewSet().count, own.count);
        EXPECT_EQ(std::memcmp(form->NewSet().cmyk, own.cmyk, sizeof own.cmyk), 0);
        for (int p = 0; p < own.count; ++p) {
            for (int i = 0; i < 3; ++i) EXPECT_NEAR(form->NewSet().xyz[p][i], own.xyz[p][i], 1e-3) << p;
        }
        Load(Path(test::kDriftFile));
    }
}

// Quitting asks only when measured readings were never saved, by the menu
// and by the close box alike; Cancel keeps the program running.
TEST_F(MainFormTest, QuittingAsksOnlyForUnsavedReadings)
{
    struct Case {
        const char* name;
        const char* fileName;
        std::deque<bool> answers;
        bool asked, quits;
    };
    const Case cases[] = {
        {"loaded file", "drift.txt", {}, false, true},
        {"unsaved, OK", "DoneMeasurement(NotSaved)", {true}, true, true},
        {"unsaved, Cancel", "DoneMeasurement(NotSaved)", {false}, true, false},
    };
    Start();
    for (const Case& c : cases) {
        for (const bool closeBox : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (closeBox ? ", close box" : ", menu"));
            toolkit.messages.clear();
            toolkit.terminated = false;
            form->Show();
            (*form)["Label2"].caption = c.fileName;
            toolkit.okCancelAnswers = c.answers;
            if (closeBox)
                ui::UserClose(*form);
            else
                form->Exit1Click();
            ASSERT_EQ(toolkit.messages.size(), c.asked ? 1u : 0u);
            if (c.asked) EXPECT_EQ(toolkit.messages[0].text, "Do you really want to quit ?");
            EXPECT_EQ(closeBox ? !form->visible : toolkit.terminated, c.quits);
        }
    }
}

// A measured chart is measured elsewhere: "Measure Chart" says so and offers
// its file; OK opens the chooser, Cancel nothing.
TEST_F(MainFormTest, MeasureChartOffersTheFileOfAMeasuredChart)
{
    StartInWorkFolder();
    form->Prefs().chartKind = kMeasuredChart;
    for (const bool ok : {true, false}) {
        SCOPED_TRACE(ok ? "OK" : "Cancel");
        toolkit.messages.clear();
        toolkit.dialogs.clear();
        toolkit.okCancelAnswers = {ok};
        toolkit.fileAnswers = {""};
        form->Button7Click();
        ASSERT_EQ(toolkit.messages.size(), 1u);
        EXPECT_TRUE(toolkit.messages[0].question);
        ASSERT_EQ(toolkit.dialogs.size(), ok ? 1u : 0u);
        if (ok) EXPECT_EQ(toolkit.dialogs[0].chooser.title, "Load Measurement File");
        EXPECT_FALSE(measure6.visible || measure35.visible || measure140.visible);
    }
}

TEST_F(MainFormTest, SaveWithoutDataAsksForNoFile)
{
    Start();
    form->K8Click();
    EXPECT_EQ(toolkit.MessageTexts(), (Texts{"Error: Can not save the file because of no measurement data."}));
    EXPECT_TRUE(toolkit.dialogs.empty());
}

// A save that cannot be completed reports it, keeps the caption and
// leaves an existing file as it was.
TEST_F(MainFormTest, FailedSaveKeepsCaptionAndFile)
{
    StartInWorkFolder();
    Load(Path(test::kDriftFile));
    WriteText(Path("old.txt"), "earlier measurement");
    const struct {
        const char* name;
        std::string target;
        bool diskFull;
        std::string reason;
    } cases[] = {{"DiskFull", Path("old.txt"), true, test::DiskFullReason()},
                 {"NoSuchFolder", Path("none/new.txt"), false, test::MissingFolderReason()}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        toolkit.messages.clear();
        toolkit.fileAnswers.push_back(c.target);
        {
            std::optional<InjectedFault> diskFull;
            if (c.diskFull) diskFull.emplace(Fault::Save);
            form->K8Click();
        }
        EXPECT_EQ(toolkit.MessageTexts(), (Texts{"Error: Can not read the file.\n" + c.target + ": " + c.reason}));
        EXPECT_EQ(Label2(), "drift-35.txt");
    }
    EXPECT_EQ(test::FileText(Path("old.txt")), "earlier measurement");
    EXPECT_FALSE(fs::exists(Path("none")));
}

TEST_F(MainFormTest, ChartSelectionMovesCheckMarkSelectorAndPreferences)
{
    Start();
    form->Prefs().levelCount = 3;
    form->N501Click();
    EXPECT_TRUE(Checked("N501"));
    EXPECT_FALSE(Checked("N351"));
    EXPECT_EQ((*form)["ComboBox2"].itemIndex, 2);
    EXPECT_EQ(form->Prefs().chartKind, kChart140);
    EXPECT_EQ(form->Prefs().levelCount, 6);

    ASSERT_TRUE(ui::UserSelect(*form, (*form)["ComboBox2"], 1));
    EXPECT_TRUE(Checked("N351"));
    EXPECT_FALSE(Checked("N501"));
    EXPECT_EQ(form->Prefs().chartKind, kChart35);

    // The custom chart is chosen only by its setup window.
    form->FindMenuItem("K10")->checked = true;
    form->N351Click();
    EXPECT_FALSE(Checked("K10"));
    ASSERT_TRUE(ui::UserSelect(*form, (*form)["ComboBox2"], 0));
    EXPECT_TRUE(customChart.visible);
    EXPECT_EQ(form->Prefs().chartKind, kChart35);
    EXPECT_TRUE(Checked("N351"));
}

// The windows above the main window reach it through these operations
// only: its commands, the chart kind shown, the file label.
TEST_F(MainFormTest, LinkOperationsReachTheMainWindowsControls)
{
    Start();
    MainWindowLink& link = *form;
    link.EnableCommands(false);
    EXPECT_FALSE(form->enabled);
    link.EnableCommands(true);
    EXPECT_TRUE(form->enabled);
    link.ShowFileLabel("DoneMeasurement(NotSaved)");
    EXPECT_EQ(Label2(), "DoneMeasurement(NotSaved)");

    const char* const items[] = {"K10", "N351", "N501", "MeasuredChart1"};
    for (const int kind : {kCustomChart, kChart35, kChart140, kMeasuredChart}) {
        SCOPED_TRACE(kind);
        for (const char* item : items) form->FindMenuItem(item)->checked = true;
        (*form)["ComboBox2"].itemIndex = -1;
        form->Prefs().chartKind = kind;
        link.ShowChartKind();
        for (int i = 0; i < 4; ++i) EXPECT_EQ(Checked(items[i]), i == kind) << items[i];
        EXPECT_EQ((*form)["ComboBox2"].itemIndex, kind);
    }
}

TEST_F(MainFormTest, MeasureChartOpensTheWindowOfTheChartKind)
{
    Start();
    ui::Form* windows[3] = {&measure6, &measure35, &measure140};
    for (int kind = -1; kind <= 3; ++kind) {
        SCOPED_TRACE(kind);
        for (ui::Form* window : windows) window->visible = false;
        form->Prefs().chartKind = kind;
        ASSERT_TRUE(ui::UserClick(*form, (*form)["Button7"]));
        for (int k = 0; k < 3; ++k) EXPECT_EQ(windows[k]->visible, k == kind);
    }
}

// "Precise Update" in the "Preference" menu: its check mark follows the
// 16th line of the preference file, each click turns it over, and the
// choice is stored when the program ends.
TEST_F(MainFormTest, PreciseUpdateMenuItemTogglesAndIsStored)
{
    const std::string fifteen = "6\r\n0\r\n2\r\n2\r\n4\r\n1\r\n1\r\n0\r\n6\r\n0\r\n10\r\n20\r\n40\r\n70\r\n100\r\n";
    struct Case {
        const char* name;
        std::string file;
        bool checkedAtStart;
    };
    const Case cases[] = {{"FifteenLines", fifteen, false}, {"PreciseOn", fifteen + "1\r\n", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteText(Path("Tonvxset.ini"), c.file);
        Start();
        ui::MenuItem* item = form->FindMenuItem("PreciseUpdate1");
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->caption, "Precise Update");
        EXPECT_EQ(item->checked, c.checkedAtStart);
        ASSERT_TRUE(ui::UserMenuClick(*form, *item));
        EXPECT_EQ(item->checked, !c.checkedAtStart);
        EXPECT_EQ(form->Prefs().preciseUpdate, c.checkedAtStart ? 0 : 1);
        curveView.reset();
        form.reset();
        EXPECT_EQ(test::FileText(Path("Tonvxset.ini")), fifteen + (c.checkedAtStart ? "0\r\n" : "1\r\n"));
    }
    // The item sits in the "Preference" menu.
    Start();
    const auto& preference = form->menu[1];
    EXPECT_EQ(preference.caption, "Preference");
    EXPECT_TRUE(std::any_of(preference.items.begin(), preference.items.end(),
                            [](const ui::MenuItem& i) { return i.name == "PreciseUpdate1"; }));
}

TEST_F(MainFormTest, BaseProfileChoiceIsStoredAtTheEnd)
{
    Start();
    ASSERT_TRUE(ui::UserSelect(*form, (*form)["ComboBox1"], 2));
    EXPECT_EQ(form->Prefs().baseProfile, 2);
    curveView.reset();
    form.reset();
    std::istringstream lines(test::FileText(Path("Tonvxset.ini")));
    std::string line;
    for (int i = 0; i < 8; ++i) std::getline(lines, line);
    EXPECT_EQ(line, "2\r");
}

TEST_F(MainFormTest, PreferenceFileThatCannotBeWrittenIsReported)
{
    Start();
    fs::create_directory(Path("Tonvxset.ini"));  // a folder in the way of the file
    curveView.reset();
    form.reset();
    EXPECT_EQ(toolkit.MessageTexts(), (Texts{"Error: Preference file.\n" + Path("Tonvxset.ini") + ": Is a directory"}));
}

TEST_F(MainFormTest, AboutShowsTheSplashForThreeSecondsAndQuitTerminates)
{
    Start();
    const size_t forms = ui::LiveForms().size();
    const int painted = toolkit.processMessagesCalls;
    ASSERT_TRUE(ui::UserMenuClick(*form, *form->FindMenuItem("K3")));
    EXPECT_EQ(toolkit.waits.back(), 3);
    EXPECT_EQ(toolkit.processMessagesCalls, painted + 1);
    EXPECT_EQ(ui::LiveForms().size(), forms);
    EXPECT_FALSE(toolkit.terminated);
    ASSERT_TRUE(ui::UserMenuClick(*form, *form->FindMenuItem("Exit1")));
    EXPECT_TRUE(toolkit.terminated);
}

TEST_F(MainFormTest, UpdateFromLoadedDemoFileEndsInTheToneCurveView)
{
    StartInDemoFolder();
    Load(Path("drift-35.txt"));
    const int painted = toolkit.processMessagesCalls;
    bool statusWasShown = false;
    status.onHide = [&] { statusWasShown = true; };
    toolkit.fileAnswers.push_back(Path("Updated.icm"));
    ASSERT_TRUE(ui::UserClick(*form, (*form)["Button1"]));

    EXPECT_TRUE(toolkit.messages.empty()) << toolkit.messages.front().text;
    const ui::FileDialogOptions& save = toolkit.dialogs.back().chooser;
    EXPECT_EQ(save.fileName, "UpdatedProfile");
    EXPECT_EQ(save.defaultExt, "icm");
    EXPECT_EQ(save.filter, "*.icm|*.icm");
    EXPECT_EQ(save.title, "Save file as:");
    EXPECT_TRUE(statusWasShown);
    EXPECT_FALSE(status.visible);
    EXPECT_EQ(status["Label1"].caption, "Generating updated profile ....");
    EXPECT_EQ(toolkit.processMessagesCalls, painted + 1);
    ASSERT_TRUE(curveView->visible);

    const std::string profile = test::FileText(Path("Updated.icm"));
    ASSERT_GT(profile.size(), 132u);
    EXPECT_EQ(profile.substr(36, 4), "acsp");

    // The view paints the curves the update computed and holds the main
    // window until "OK".
    ui::RecordingCanvas canvas;
    curveView->onPaint(canvas);
    EXPECT_FALSE(form->enabled);
    EXPECT_FALSE(ui::UserClick(*form, (*form)["Button1"]));
    ASSERT_TRUE(ui::UserClick(*curveView, (*curveView)["Button1"]));
    EXPECT_TRUE(form->enabled);
    ASSERT_TRUE(form->CurveBuffer().has_value());
    const std::uint8_t* curves = form->CurveBuffer()->data() + 1024;  // set 1: curveSet defaults to 1
    const std::string firstPoint = "LineTo 40 " + std::to_string(280 - curves[1]);
    EXPECT_NE(std::find(canvas.calls.begin(), canvas.calls.end(), firstPoint), canvas.calls.end());
}

// The description typed below the update names the profile, through the
// same update as the command line's --description; left empty, the output
// file's name does, as before.
TEST_F(MainFormTest, DescriptionFieldNamesTheUpdatedProfile)
{
    StartInDemoFolder();
    Load(Path("drift-35.txt"));
    EXPECT_EQ((*form)["Label6"].caption, "Description");
    EXPECT_EQ((*form)["Edit1"].text, "");
    const std::pair<std::string, std::string> cases[] = {
        {"", "Updated"},
        {"Indigo 7900 · 150 g coated · 2026-12", "Indigo 7900 · 150 g coated · 2026-12"},
        {"", "Updated"},
    };
    for (const auto& [typed, description] : cases) {
        SCOPED_TRACE(typed);
        ASSERT_TRUE(ui::UserEdit(*form, (*form)["Edit1"], typed));
        toolkit.fileAnswers.push_back(Path("Updated.icm"));
        ASSERT_TRUE(ui::UserClick(*form, (*form)["Button1"]));
        ASSERT_TRUE(curveView->visible) << toolkit.messages.front().text;
        ASSERT_TRUE(ui::UserClick(*curveView, (*curveView)["Button1"]));
        test::DescriptionParts parts;
        ASSERT_TRUE(test::ReadDescription(test::FileBytes(Path("Updated.icm")), parts));
        EXPECT_EQ(parts.ascii, description);
    }
}

// Each demo file is told apart by its chart; a file of another chart than
// the selected one is asked about before the update, and the user decides.
// Several files chosen at once are readings of one chart: their mean is the
// new set, and a patch one file read far off is named.
TEST_F(MainFormTest, SeveralFilesLoadAsTheirMeanAndTheirDisagreementsAreNamed)
{
    StartInDemoFolder();
    form->N351Click();
    auto off = std::make_unique<MeasurementSet>();
    ASSERT_EQ(LoadMeasurementFile(Path("drift-35.txt"), 0, *off), LoadResult::Ok);
    const float yellowX = off->xyz[15][0];
    ASSERT_EQ(std::memcmp(off->cmyk[15], "\0\0\xff\0", 4), 0);
    off->xyz[15][0] *= 1.3f;
    ASSERT_EQ(1, SaveFileAtomically(Path("off.txt"), [&](std::FILE* f) { return WriteMeasurementSet(f, *off); }));

    toolkit.fileAnswers.push_back(Path("drift-35.txt"));
    toolkit.moreFileAnswers.push_back({Path("drift-35.txt"), Path("off.txt")});
    form->K7Click();
    EXPECT_EQ(Label2(), "drift-35.txt (+2)");
    EXPECT_EQ(form->NewSet().count, 35);
    EXPECT_NEAR(form->NewSet().xyz[15][0], yellowX * 3.3f / 3, 1e-3);
    EXPECT_EQ(form->NewSet().xyz[3][1], off->xyz[3][1]);
    ASSERT_EQ(toolkit.messages.size(), 1u);
    EXPECT_EQ(
        toolkit.messages[0].text.rfind(
            std::string(kTextFilesDisagree) + "\npatch 16 (C M Y K 0 0 100 0) differs between the files: off.txt lies ",
            0),
        0u)
        << toolkit.messages[0].text;

    // Files that are not readings of one chart, or one that does not read,
    // leave the set as it was.
    const MeasurementSet before = form->NewSet();
    std::ofstream(Path("junk.txt")) << "junk";
    const struct {
        std::string more;
        std::string message;
    } refused[] = {
        {Path("drift-140.txt"),
         "Error: The measurement files hold different patches: file 2 has 140 patches, file 1 has 35."},
        {Path("junk.txt"), std::string(kTextUnknownFormat) + "\n" + Path("junk.txt")},
    };
    for (const auto& c : refused) {
        toolkit.messages.clear();
        toolkit.fileAnswers.push_back(Path("drift-35.txt"));
        toolkit.moreFileAnswers.push_back({c.more});
        form->K7Click();
        EXPECT_EQ(toolkit.MessageTexts(), Texts{c.message});
        EXPECT_EQ(std::memcmp(&form->NewSet(), &before, sizeof before), 0);
        EXPECT_EQ(Label2(), "drift-35.txt (+2)");
    }
}

TEST_F(MainFormTest, SetOfAnotherChartIsAskedAboutBeforeTheUpdate)
{
    StartInDemoFolder();
    const char* files[3] = {"drift-custom.txt", "drift-35.txt", "drift-140.txt"};
    for (int kind = kCustomChart; kind <= kChart140; ++kind) {
        Load(Path(files[kind]));
        EXPECT_EQ(ChartKindOfSet(form->NewSet(), form->Prefs()), kind) << files[kind];
    }
    form->Prefs().chartKind = kChart35;
    EXPECT_EQ(ChartMismatchQuestion(form->NewSet(), form->Prefs()),
              "The measurement data do not match the selected chart (the 35-colour chart).\n"
              "They look like the 140-colour chart.\nUpdate the profile anyway?");
    MeasurementSet edited = form->NewSet();
    edited.cmyk[7][2] ^= 1;
    EXPECT_EQ(ChartKindOfSet(edited, form->Prefs()), -1);
    EXPECT_NE(ChartMismatchQuestion(edited, form->Prefs()).find("They match none of the three charts."),
              std::string::npos);

    // Cancel: nothing happens; OK: the update runs as usual.
    toolkit.okCancelAnswers.push_back(false);
    form->Button3Click();
    ASSERT_EQ(toolkit.messages.size(), 1u);
    EXPECT_TRUE(toolkit.messages[0].question);
    EXPECT_EQ(toolkit.messages[0].text, ChartMismatchQuestion(form->NewSet(), form->Prefs()));
    EXPECT_FALSE(curveView->visible);
    toolkit.okCancelAnswers.push_back(true);
    toolkit.fileAnswers.push_back(Path("Updated.icm"));
    form->Button3Click();
    EXPECT_TRUE(curveView->visible);
    EXPECT_TRUE(fs::exists(Path("Updated.icm")));

    // The selected chart's own file is not asked about.
    form->Prefs().chartKind = kChart140;
    EXPECT_EQ(ChartMismatchQuestion(form->NewSet(), form->Prefs()), "");
}

struct UpdateFailure {
    const char* name;
    std::function<void(MainFormTest&)> arrange;
    std::function<std::string(const std::string& dir)> message;  // "" for none
};

void PrintTo(const UpdateFailure& c, std::ostream* out) { *out << c.name; }

class UpdateFailureTest : public MainFormTest, public ::testing::WithParamInterface<UpdateFailure> {};

TEST_P(UpdateFailureTest, ShowsItsMessageAndNoCurves)
{
    StartInWorkFolder();
    Load(Path(test::kDriftFile));
    toolkit.fileAnswers.push_back(Path("Updated.icm"));
    GetParam().arrange(*this);
    const std::string expected = GetParam().message(dir);
    form->Button3Click();

    EXPECT_EQ(toolkit.MessageTexts(), expected.empty() ? Texts{} : Texts{expected});
    EXPECT_FALSE(curveView->visible);
    EXPECT_FALSE(status.visible);
    EXPECT_FALSE(fs::exists(Path("Updated.icm")));
    EXPECT_TRUE(form->enabled);
}

INSTANTIATE_TEST_SUITE_P(
    MainForm, UpdateFailureTest,
    ::testing::Values(
        UpdateFailure{"NoMeasurementData", [](MainFormTest& t) { t.form->NewSet().kind = -1; },
                      [](const std::string&) { return kNoData; }},
        UpdateFailure{
            "ReferenceFileMissing", [](MainFormTest& t) { fs::remove(t.Path("Profile folder/EURO.cal")); },
            [](const std::string&) { return kFolderMessage + "Profile folder\\EURO.cal file is incorrect."; }},
        UpdateFailure{"SlotNeverFilled", [](MainFormTest& t) { t.form->Prefs().baseProfile = 7; },
                      [](const std::string&) { return kFolderMessage + " file is incorrect."; }},
        UpdateFailure{"BaseProfileMissing", [](MainFormTest& t) { fs::remove(t.Path("Profile folder/EURO")); },
                      [](const std::string& dir) {
                          return kFolderMessage + "\n" + JoinPath(JoinPath(dir, "Profile folder"), "EURO") +
                                 "\nError: Can not read the file.";
                      }},
        UpdateFailure{"BaseProfileUnreadable",
                      [](MainFormTest& t) { WriteText(t.Path("Profile folder/EURO"), "not a profile"); },
                      [](const std::string&) { return std::string(MessageText(kResultSamplingFailed)); }},
        UpdateFailure{"OutputChooserCancelled", [](MainFormTest& t) { t.toolkit.fileAnswers.clear(); },
                      [](const std::string&) { return std::string(); }},
        UpdateFailure{"VersionFourBaseProfile",
                      [](MainFormTest& t) { test::SetProfileVersion(t.Path("Profile folder/EURO"), 4); },
                      [](const std::string& dir) {
                          return JoinPath(JoinPath(dir, "Profile folder"), "EURO") +
                                 " is an ICC version 4 profile; this update reads version 2 profiles.";
                      }},
        UpdateFailure{"ZeroInTheNewSet", [](MainFormTest& t) { t.form->NewSet().xyz[5][1] = 0.0f; },
                      [](const std::string&) {
                          return std::string(MessageText(kResultUnusableMeasurements)) + "\nNew set, patch 6: Y = 0";
                      }}),
    [](const auto& info) { return std::string(info.param.name); });

// The save chooser of "Update Profile" may not name a file the update
// reads: the base profile, its reference, the base profile list, the
// measurement file just loaded. The update names it and writes nothing.
TEST_F(MainFormTest, UpdateRefusesAnOutputThatIsAFileItReads)
{
    StartInWorkFolder();
    Load(Path(test::kDriftFile));
    const std::string profileFolder = Path("Profile folder");
    for (const std::string& used : {JoinPath(profileFolder, "EURO"), JoinPath(profileFolder, "EURO.cal"),
                                    JoinPath(profileFolder, "PrName.ini"), Path(test::kDriftFile)}) {
        SCOPED_TRACE(used);
        const std::string before = test::FileText(used);
        toolkit.messages.clear();
        toolkit.fileAnswers.push_back(used);
        form->Button3Click();
        EXPECT_EQ(toolkit.MessageTexts(), Texts{"Error: Can not write the file: this update uses it.\n" + used +
                                                "\nis the same file as\n" + used});
        EXPECT_EQ(test::FileText(used), before);
        EXPECT_FALSE(curveView->visible);
    }
}

// A base profile whose A2B0 the correction grid does not fit gets the tone
// curves alone: the status window closes on saying so and the report says
// it too; a lut8 base of 11 points gets no note and no room for one.
TEST_F(MainFormTest, PartialUpdateSaysSoInTheStatusAndTheReport)
{
    struct Case {
        const char* name;
        bool lut16;
        std::string note;
    };
    const Case cases[] = {
        {"Lut16", true,
         "Only the tone curves were updated: the correction grid needs an 8-bit table of 11 points; this profile's "
         "A2B0 is a 16-bit table of 11 points. The precise update corrects any table."},
        {"Lut8", false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        DemoOptions options;
        options.lut16 = c.lut16;
        std::vector<std::string> notes;
        std::string error;
        ASSERT_EQ(WriteDemoData(dir, options, notes, error), 1) << error;
        Start();
        TUpdateReportDlg report;
        const int reportHeight = report.clientHeight;
        MainFormWindows windows;
        windows.status = &status;
        windows.curveView = curveView.get();
        windows.report = &report;
        form->SetWindows(windows);
        Load(Path("drift-140.txt"));
        form->Prefs().chartKind = kChart140;
        toolkit.fileAnswers.push_back(Path("Updated.icm"));
        form->Button3Click();

        EXPECT_EQ(toolkit.MessageTexts(), Texts{});
        ASSERT_TRUE(report.visible);
        EXPECT_EQ(report["Note1"].visible, !c.note.empty());
        std::string shown = report["Note1"].caption;
        std::replace(shown.begin(), shown.end(), '\n', ' ');
        EXPECT_EQ(shown, c.note);
        EXPECT_EQ(report.clientHeight > reportHeight, !c.note.empty());
        EXPECT_EQ(status["Label1"].caption, c.note.empty() ? "Generating updated profile ...." : c.note);
        report.Close();
    }
}

// "Measured Chart...": a chart measured elsewhere and its reference. The
// selector offers the chart once loaded, and the update is the precise one:
// the 140-colour file with the base profile's reference file gives the
// precise update of the 140-colour chart, byte for byte.
TEST_F(MainFormTest, MeasuredChartIsOfferedOnceLoadedAndUpdatesWithItsReference)
{
    StartInDemoFolder();
    const auto undated = [](const std::string& path) {
        std::vector<std::uint8_t> bytes = test::FileBytes(path);
        if (bytes.size() >= 36) std::fill(bytes.begin() + 24, bytes.begin() + 36, 0);
        return bytes;
    };
    fs::create_directories(Path("precise"));
    fs::create_directories(Path("measured"));
    form->N501Click();
    form->PreciseUpdate1Click();
    Load(Path("drift-140.txt"));
    toolkit.fileAnswers.push_back(Path("precise/Updated.icm"));
    form->Button3Click();
    form->PreciseUpdate1Click();
    ASSERT_TRUE(toolkit.messages.empty()) << toolkit.messages.front().text;
    ASSERT_TRUE(ui::UserClick(*curveView, (*curveView)["Button1"]));
    ASSERT_EQ((*form)["ComboBox2"].items.size(), 3u);

    // A chart short of single-ink steps is refused and offers nothing.
    WriteText(Path("short.txt"), "#\t3\r\n0 0 0 0 95 96 80\r\n255 0 0 0 15 20 50\r\n0 255 0 0 40 20 30\r\n");
    toolkit.fileAnswers.push_back(Path("short.txt"));
    ASSERT_TRUE(ui::UserMenuClick(*form, *form->FindMenuItem("MeasuredChart1")));
    ASSERT_EQ(toolkit.messages.size(), 1u);
    EXPECT_EQ(toolkit.messages[0].text.rfind("Error: The measured chart needs at least 3 steps", 0), 0u);
    EXPECT_EQ((*form)["ComboBox2"].items.size(), 3u);
    EXPECT_EQ(form->Prefs().chartKind, kChart140);
    toolkit.messages.clear();

    toolkit.fileAnswers.push_back(Path("drift-140.txt"));
    toolkit.fileAnswers.push_back(Path("Profile folder/EURO.cal"));
    ASSERT_TRUE(ui::UserMenuClick(*form, *form->FindMenuItem("MeasuredChart1")));
    ASSERT_TRUE(toolkit.messages.empty()) << toolkit.messages.front().text;
    EXPECT_EQ(toolkit.dialogs.back().chooser.title, "Load Chart Reference (Cancel: the base profile's prediction)");
    EXPECT_EQ((*form)["ComboBox2"].items,
              (Texts{"Custom Chart", "35 Colors Chart", "140 Colors Chart", "Measured Chart"}));
    EXPECT_EQ((*form)["ComboBox2"].itemIndex, 3);
    EXPECT_TRUE(Checked("MeasuredChart1"));
    EXPECT_FALSE(Checked("N501"));
    EXPECT_EQ(form->Prefs().chartKind, kMeasuredChart);
    EXPECT_EQ(Label2(), "drift-140.txt");
    toolkit.fileAnswers.push_back(Path("measured/Updated.icm"));
    form->Button3Click();
    ASSERT_TRUE(toolkit.messages.empty()) << toolkit.messages.front().text;
    ASSERT_TRUE(curveView->visible);
    ASSERT_TRUE(ui::UserClick(*curveView, (*curveView)["Button1"]));
    EXPECT_EQ(undated(Path("measured/Updated.icm")), undated(Path("precise/Updated.icm")));

    // The selector moves between the charts as before, and back.
    ASSERT_TRUE(ui::UserSelect(*form, (*form)["ComboBox2"], 1));
    EXPECT_TRUE(Checked("N351"));
    EXPECT_FALSE(Checked("MeasuredChart1"));
    ASSERT_TRUE(ui::UserSelect(*form, (*form)["ComboBox2"], 3));
    EXPECT_TRUE(Checked("MeasuredChart1"));
    EXPECT_EQ(form->Prefs().chartKind, kMeasuredChart);
}

}  // namespace
}  // namespace tvx
