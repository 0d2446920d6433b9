#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <set>

#include "color/ColorConv.h"
#include "common/Fault.h"
#include "common/FileUtil.h"
#include "instrument/Driver.h"
#include "tests/Portable.h"
#include "tests/TestFiles.h"
#include "tests/ui/ScriptedToolkit.h"
#include "tests/updater/measure/MeasureFakes.h"
#include "updater/data/CgatsFile.h"
#include "updater/data/ChartLayouts.h"
#include "updater/measure/CM1000Measure140.h"
#include "updater/measure/CM1000Measure35.h"
#include "updater/measure/CM1000Measure6.h"

namespace tvx {
namespace {

namespace fs = std::filesystem;
using test::FakeInstrument;

// A reading that tells its position apart: X carries the position.
std::array<float, 3> ReadingFor(int position) { return {0.01f * float(position + 1), 0.5f, 0.25f}; }

class MeasureWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        instrument = &test::InstallFakeInstrument();
        main.preferences.calibrationPending = 0;
        calDlg = std::make_unique<TCM1000CalDlg>(toolkit, main.preferences.chartKind);
        // A parameterised test's name holds a slash: one folder, not two
        // of which TearDown would remove only the inner one.
        std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::replace(name.begin(), name.end(), '/', '-');
        folder = tvx::test::MakeTempFolder("measure-test-" + name);
    }
    void TearDown() override
    {
        ResetInstrumentForTesting();
        fs::remove_all(folder);
    }

    template <class Window>
    std::unique_ptr<Window> Make(int chartKind)
    {
        main.preferences.chartKind = chartKind;
        return std::make_unique<Window>(toolkit, main, *calDlg);
    }

    // One press of the instrument's button, read at the current patch.
    void Press(ChartMeasureWindow& window)
    {
        instrument->pendingPresses = 1;
        instrument->readings.push_back(ReadingFor(window.currentPatch));
        window.Timer1().Tick();
    }

    // Reads every enabled patch once, in the window's own order.
    void MeasureAll(ChartMeasureWindow& window)
    {
        while (window.remaining > 0) Press(window);
    }

    ui::ScriptedToolkit toolkit;
    test::FakeMainWindow main;
    std::unique_ptr<TCM1000CalDlg> calDlg;
    FakeInstrument* instrument = nullptr;
    fs::path folder;
};

// Shapes per screen row, read back from the shapes' positions.
std::vector<int> RowsOf(const ChartMeasureWindow& window)
{
    std::vector<int> rows;
    int lastTop = -1;
    for (const ui::Control* shape : window.shapes) {
        if (shape->top != lastTop) rows.push_back(0);
        lastTop = shape->top;
        ++rows.back();
    }
    return rows;
}

TEST_F(MeasureWindowTest, WindowsDrawTheirChartsAsTheGridsSay)
{
    struct Expected {
        std::unique_ptr<ChartMeasureWindow> window;
        std::vector<int> rows;
        int shapeWidth, shapeHeight, clientWidth, clientHeight;
        bool rowLabels;
    };
    Expected cases[] = {
        {Make<TCM1000MeasureDlg6>(0), {5, 5, 5, 5, 1}, 40, 40, 334, 314, true},
        {Make<TCM1000MeasureDlg35>(1), {5, 5, 5, 5, 1, 7, 7}, 40, 30, 334, 331, true},
        {Make<TCM1000MeasureDlg140>(2), {10, 11, 14, 15, 15, 15, 15, 15, 15, 15}, 30, 30, 500, 400, false},
    };
    for (Expected& c : cases) {
        ChartMeasureWindow& window = *c.window;
        SCOPED_TRACE(window.name);
        EXPECT_EQ(window.caption, " ");
        EXPECT_EQ(window.color, ui::clSilver);
        EXPECT_FALSE(window.Timer1().enabled);
        EXPECT_EQ(window.Timer1().interval, 1000);
        EXPECT_EQ(window.clientWidth, c.clientWidth);
        EXPECT_EQ(window.clientHeight, c.clientHeight);
        EXPECT_EQ(RowsOf(window), c.rows);
        for (std::size_t p = 0; p < window.shapes.size(); ++p) {
            const ui::Control& shape = *window.shapes[p];
            EXPECT_EQ(shape.name, "Shape" + std::to_string(p + 1));
            EXPECT_EQ(shape.tag, int(p));
            EXPECT_EQ(shape.width, c.shapeWidth);
            EXPECT_EQ(shape.height, c.shapeHeight);
            EXPECT_LE(shape.left + shape.width, c.clientWidth) << p;
        }
        for (const char* label : {"Label1", "Label2", "Label3", "Label4", "Label6"})
            EXPECT_EQ(window[label].visible, c.rowLabels) << label;
        EXPECT_EQ(window["Label6"].caption, "W(White)");
        EXPECT_EQ(window["Label5"].caption, "Measure Chart");
        const std::map<std::string, std::string> buttons = {
            {"Button1", "Calibration"}, {"Button2", "Cancel"}, {"Button3", "Done"}, {"Button4", "Save File"}};
        for (const auto& [name, caption] : buttons) {
            EXPECT_EQ(window[name].caption, caption);
            EXPECT_LE(window[name].top + window[name].height, c.clientHeight);
        }
        // The status line has a place of its own inside the window, wide
        // enough for "Reading 2 of 3" or the instrument's problem.
        const ui::Control& status = window["StatusLabel"];
        EXPECT_GE(status.left, 0);
        EXPECT_GE(status.width, 150);
        EXPECT_LE(status.left + status.width, c.clientWidth);
        EXPECT_LE(status.top + status.height, c.clientHeight);
        const auto overlaps = [&](const ui::Control& other) {
            return status.left < other.left + other.width && other.left < status.left + status.width &&
                   status.top < other.top + other.height && other.top < status.top + status.height;
        };
        for (const auto& [name, caption] : buttons) EXPECT_FALSE(overlaps(window[name])) << name;
        for (const ui::Control* shape : window.shapes) EXPECT_FALSE(overlaps(*shape)) << shape->name;
    }
    // The paper ends the second row of the 140-colour window.
    const ChartMeasureWindow& window140 = *cases[2].window;
    EXPECT_EQ(window140.shapes[20]->top, window140.shapes[10]->top);
    EXPECT_LT(window140.shapes[20]->top, window140.shapes[21]->top);
}

TEST_F(MeasureWindowTest, ShowingOpensAndConfiguresTheInstrument)
{
    main.preferences.serialPort = 3;
    instrument->answeringPort = 3;
    auto window = Make<TCM1000MeasureDlg35>(kChart35);
    calDlg->Timer1().enabled = true;
    window->Show();

    const std::vector<std::string> expected = {"CSDLOpen",
                                               "CSDLInit 0 3",
                                               "CSDLHasButton",
                                               "CSDLPlaySound",
                                               "CSDLGetMode",
                                               "CSDLGetMesData",
                                               "CSDLGetMode",
                                               "CSDLSetMesData 2",
                                               "CSDLSetWhitePoint 268435459",
                                               "CSDLSetReflMesMode 1"};
    EXPECT_EQ(instrument->calls, expected);
    EXPECT_EQ(window->instrumentOpen, 1);
    EXPECT_FALSE(main.commandsEnabled);
    EXPECT_TRUE(window->Timer1().enabled);
    EXPECT_FALSE(calDlg->Timer1().enabled);
    EXPECT_EQ(window->remaining, 35);
    EXPECT_EQ(window->currentPatch, 0);
    EXPECT_EQ(window->shapes[0]->penColor, ui::clBlue);
    EXPECT_EQ(window->shapes[1]->penColor, ui::clBlack);
    EXPECT_EQ((*window)["Label1"].caption, "C(Cyan)");
    EXPECT_EQ((*window)["Label4"].caption, "K(Black)");
    EXPECT_EQ(toolkit.cursors, (std::vector<ui::Cursor>{ui::Cursor::Hourglass, ui::Cursor::Default}));
}

struct PortCase {
    const char* name;
    int storedPort;
    int answeringPort;  // 0: none
    std::vector<int> tried;
    int portAfter;
};

class PortSearchTest : public MeasureWindowTest, public ::testing::WithParamInterface<PortCase> {};

TEST_P(PortSearchTest, TriesStoredPortThenOneToFour)
{
    const PortCase& c = GetParam();
    main.preferences.serialPort = c.storedPort;
    instrument->answeringPort = c.answeringPort;
    auto window = Make<TCM1000MeasureDlg6>(kCustomChart);
    window->Show();
    std::vector<int> tried;
    for (const std::string& call : instrument->calls)
        if (call.rfind("CSDLInit 0 ", 0) == 0) tried.push_back(std::stoi(call.substr(11)));
    EXPECT_EQ(tried, c.tried);
    EXPECT_EQ(main.preferences.serialPort, c.portAfter);

    const bool found = c.answeringPort != 0;
    EXPECT_EQ(window->instrumentOpen, found ? 1 : 0);
    EXPECT_EQ(main.commandsEnabled, !found);
    EXPECT_EQ(window->Timer1().enabled, found);
    EXPECT_EQ(instrument->Count("CSDLSetMesData 2"), found ? 1 : 0);
    if (!found) {
        ASSERT_EQ(toolkit.messages.size(), 1u);
        EXPECT_EQ(toolkit.messages[0].text,
                  "Measurement device error:Please check the serial port and the power line.");
        EXPECT_EQ(toolkit.messages[0].icon, ui::MessageIcon::Error);
        EXPECT_EQ(toolkit.cursors.back(), ui::Cursor::Default);
    }
    // The first paint hides a window whose port search failed.
    window->FormPaint();
    EXPECT_EQ(window->visible, found);
}

INSTANTIATE_TEST_SUITE_P(Ports, PortSearchTest,
                         ::testing::Values(PortCase{"StoredPortAnswers", 3, 3, {3}, 3},
                                           PortCase{"FirstAnsweringPortIsStored", 2, 3, {2, 1, 2, 3}, 3},
                                           PortCase{"StoredOutOfRange", 9, 4, {9, 1, 2, 3, 4}, 4},
                                           PortCase{"NoPortAnswers", 1, 0, {1, 1, 2, 3, 4}, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

struct CustomCase {
    const char* name;
    int levelCount;
    std::vector<int> order;  // positions read by successive presses, starting at 0
};

class CustomOrderTest : public MeasureWindowTest, public ::testing::WithParamInterface<CustomCase> {};

// Only the chart's tints are enabled; presses walk them row by row, then the
// paper, then start over; disabled positions blend in and take no click.
TEST_P(CustomOrderTest, ReadsEnabledPositionsInRowOrder)
{
    const CustomCase& c = GetParam();
    main.preferences.levelCount = c.levelCount;
    auto window = Make<TCM1000MeasureDlg6>(kCustomChart);
    window->Show();
    const std::set<int> enabled(c.order.begin(), c.order.end() - 1);
    EXPECT_EQ(window->remaining, int(enabled.size()));
    EXPECT_EQ(window->remaining, 1 + 4 * (c.levelCount - 1));

    for (int p = 0; p < kCustomPositions; ++p) {
        SCOPED_TRACE(p);
        ui::Control& shape = *window->shapes[p];
        const bool on = enabled.count(p) != 0;
        EXPECT_EQ(shape.enabled, on);
        EXPECT_EQ(shape.brushColor, on ? ui::clWhite : ui::clBtnFace);
        if (!on) {
            EXPECT_EQ(shape.penColor, ui::clBtnFace);
            EXPECT_FALSE(ui::UserMouseDown(*window, shape, ui::MouseButton::Left, 5, 5));
            EXPECT_EQ(window->currentPatch, 0);
        }
    }

    std::vector<int> visited = {window->currentPatch};
    for (std::size_t i = 1; i < c.order.size(); ++i) {
        Press(*window);
        visited.push_back(window->currentPatch);
    }
    EXPECT_EQ(visited, c.order);
    EXPECT_EQ(window->remaining, 0);
}

INSTANTIATE_TEST_SUITE_P(LevelCounts, CustomOrderTest,
                         ::testing::Values(CustomCase{"NoSteps", 2, {0, 5, 10, 15, 20, 0}},
                                           CustomCase{"TwoSteps", 4, {0, 1, 2, 5, 6, 7, 10, 11, 12, 15, 16, 17, 20, 0}},
                                           CustomCase{"FourSteps", 6, {0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10,
                                                                       11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 0}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MeasureWindowTest, ReadingPaintsThePatchAndMovesOn)
{
    auto window = Make<TCM1000MeasureDlg35>(kChart35);
    window->Show();
    const std::array<float, 3> reading = {0.40f, 0.21f, 0.05f};
    instrument->readings.push_back(reading);
    instrument->pendingPresses = 1;
    window->Timer1().Tick();

    const ColorTriple xyz{{reading[0], reading[1], reading[2]}};
    const DisplayColor color = PatchDisplayColor(xyz);
    EXPECT_EQ(window->patchXYZ[0][0], reading[0]);
    EXPECT_EQ(window->patchXYZ[0][2], reading[2]);
    EXPECT_EQ(window->shapes[0]->brushColor, ui::RGBColor(color.r, color.g, color.b));
    EXPECT_EQ(window->shapes[0]->penColor, ui::clBlack);
    EXPECT_EQ(window->shapes[1]->penColor, ui::clBlue);
    EXPECT_EQ(window->currentPatch, 1);
    EXPECT_EQ(window->remaining, 34);
    EXPECT_EQ(toolkit.cursors.back(), ui::Cursor::Default);
}

TEST_F(MeasureWindowTest, NoPressOrFailedMeasurementChangesNothing)
{
    auto window = Make<TCM1000MeasureDlg35>(kChart35);
    window->Show();
    window->Timer1().Tick();
    EXPECT_EQ(instrument->Count("CSDLMeasure"), 0);

    toolkit.cursors.clear();
    instrument->measureResults.push_back(5);
    instrument->pendingPresses = 1;
    window->Timer1().Tick();
    EXPECT_EQ(instrument->Count("CSDLMeasure"), 1);
    EXPECT_EQ(window->currentPatch, 0);
    EXPECT_EQ(window->remaining, 35);
    EXPECT_EQ(window->shapes[0]->brushColor, ui::clWhite);
    EXPECT_EQ(window->shapes[0]->penColor, ui::clBlue);
    EXPECT_EQ(toolkit.cursors, (std::vector<ui::Cursor>{ui::Cursor::Hourglass, ui::Cursor::Default}));
}

// A press made while a modal box is open is dropped, not kept for later: the
// tick after the box closed measures nothing.
TEST_F(MeasureWindowTest, PressBehindAModalBoxIsDroppedNotDelayed)
{
    auto window = Make<TCM1000MeasureDlg35>(kChart35);
    window->Show();
    instrument->pendingPresses = 1;
    window->Timer1().ModalTick();
    EXPECT_EQ(instrument->pendingPresses, 0);
    window->Timer1().Tick();
    EXPECT_EQ(instrument->Count("CSDLMeasure"), 0);
    EXPECT_EQ(window->currentPatch, 0);
    EXPECT_EQ(window->remaining, 35);
}

TEST_F(MeasureWindowTest, ClickedPatchIsReadAgainWithoutCountingTwice)
{
    auto window = Make<TCM1000MeasureDlg35>(kChart35);
    window->Show();
    Press(*window);
    Press(*window);
    ASSERT_TRUE(ui::UserMouseDown(*window, *window->shapes[0], ui::MouseButton::Right, 3, 3));
    EXPECT_EQ(window->currentPatch, 0);
    EXPECT_EQ(window->shapes[0]->penColor, ui::clBlue);
    EXPECT_EQ(window->shapes[2]->penColor, ui::clBlack);

    instrument->pendingPresses = 1;
    instrument->readings.push_back({0.9f, 0.9f, 0.9f});
    window->Timer1().Tick();
    EXPECT_EQ(window->remaining, 33);
    EXPECT_FLOAT_EQ(window->patchXYZ[0][0], 0.9f);
    EXPECT_EQ(window->currentPatch, 1);
}

TEST_F(MeasureWindowTest, DoneAndSaveNeedEveryPatch)
{
    auto window = Make<TCM1000MeasureDlg35>(kChart35);
    window->Show();
    for (int i = 0; i < 34; ++i) Press(*window);
    toolkit.fileAnswers.push_back((folder / "never.txt").string());
    ASSERT_TRUE(ui::UserClick(*window, (*window)["Button4"]));
    ASSERT_TRUE(ui::UserClick(*window, (*window)["Button3"]));
    EXPECT_EQ(toolkit.MessageTexts(),
              (std::vector<std::string>{"Error: Less measurement points.", "Error: Less measurement points."}));
    EXPECT_TRUE(toolkit.dialogs.empty());
    EXPECT_TRUE(window->visible);
    EXPECT_EQ(main.newSet.kind, -1);
    EXPECT_EQ(main.k8Calls, 0);
}

// Each element of a table chart's set takes its reading from the position
// the chart puts it at; the paper becomes element 0.
TEST_F(MeasureWindowTest, DoneHandsTheSetToTheMainWindowAndOffersToSave)
{
    struct TableCase {
        std::unique_ptr<ChartMeasureWindow> window;
        std::span<const ChartPatch> table;
    };
    TableCase cases[] = {{Make<TCM1000MeasureDlg35>(kChart35), Chart35Table},
                         {Make<TCM1000MeasureDlg140>(kChart140), Chart140Table}};
    for (TableCase& c : cases) {
        ChartMeasureWindow& window = *c.window;
        SCOPED_TRACE(window.name);
        main.newSet = MeasurementSet{};
        main.k8Calls = 0;
        window.Show();
        MeasureAll(window);
        instrument->calls.clear();
        ASSERT_TRUE(ui::UserClick(window, window["Button3"]));

        EXPECT_FALSE(window.visible);
        EXPECT_EQ(instrument->calls, std::vector<std::string>{"CSDLClose"});
        EXPECT_TRUE(main.commandsEnabled);
        EXPECT_FALSE(window.Timer1().enabled);
        EXPECT_EQ(main.k8Calls, 1);
        EXPECT_EQ(main.k8KindSeen, 0);
        EXPECT_EQ(main.fileLabel, "DoneMeasurement(NotSaved)");
        ASSERT_EQ(main.newSet.count, int(c.table.size()));
        for (int i = 0; i < main.newSet.count; ++i) {
            const int position = c.table[i].position;
            EXPECT_FLOAT_EQ(main.newSet.xyz[i][0], 100 * ReadingFor(position)[0]) << i;
            for (int ink = 0; ink < 4; ++ink)
                EXPECT_EQ(main.newSet.cmyk[i][ink], PercentToByte(c.table[i].percent[ink])) << i;
        }
        EXPECT_FLOAT_EQ(main.newSet.xyz[0][1], 50.0f);
    }
    // The landmarks of the two charts.
    EXPECT_EQ(Chart35Table[20].position, 19);
    EXPECT_EQ(Chart140Table[139].position, 139);
}

TEST_F(MeasureWindowTest, CustomDoneBuildsTheRampSet)
{
    main.preferences.levelCount = main.preferences.levelCounts[0] = 4;
    const std::uint8_t levels[] = {0, 30, 60, 100};
    std::copy(std::begin(levels), std::end(levels), main.preferences.levels[0]);
    auto window = Make<TCM1000MeasureDlg6>(kCustomChart);
    window->Show();
    MeasureAll(*window);
    window->Button3Click();
    ASSERT_EQ(main.newSet.count, 13);
    EXPECT_EQ(main.newSet.kind, 0);
    EXPECT_FLOAT_EQ(main.newSet.xyz[0][0], 100 * ReadingFor(20)[0]);
    EXPECT_EQ(main.newSet.cmyk[4][1], PercentToByte(30));  // M 30 % from position 5
    EXPECT_FLOAT_EQ(main.newSet.xyz[4][0], 100 * ReadingFor(5)[0]);
    EXPECT_EQ(main.newSet.cmyk[12][3], 255);  // K 100 % from position 17
    EXPECT_FLOAT_EQ(main.newSet.xyz[12][0], 100 * ReadingFor(17)[0]);
}

// Settings the set builder refuses (only an edited preference file brings
// them) keep the readings in the window instead of handing on a wrong set.
TEST_F(MeasureWindowTest, RefusedChartSettingsKeepTheWindowOpen)
{
    auto window = Make<TCM1000MeasureDlg6>(kCustomChart);
    window->Show();
    MeasureAll(*window);
    main.preferences.levelCount = 7;
    toolkit.fileAnswers.push_back((folder / "refused.txt").string());
    window->Button4Click();
    window->Button3Click();
    EXPECT_EQ(toolkit.MessageTexts(), (std::vector<std::string>{"Error: Chart settings.", "Error: Chart settings."}));
    EXPECT_TRUE(window->visible);
    EXPECT_EQ(main.newSet.kind, -1);
    EXPECT_EQ(main.newSet.count, 0);
    EXPECT_EQ(main.k8Calls, 0);
    EXPECT_FALSE(fs::exists(folder / "refused.txt"));
}

TEST_F(MeasureWindowTest, SaveFileThenDoneShowsTheSavedName)
{
    auto window = Make<TCM1000MeasureDlg35>(kChart35);
    window->Show();
    MeasureAll(*window);
    const fs::path path = folder / "press-a.txt";
    toolkit.fileAnswers.push_back(path.string());
    ASSERT_TRUE(ui::UserClick(*window, (*window)["Button4"]));

    ASSERT_EQ(toolkit.dialogs.size(), 1u);
    const ui::FileDialogOptions& chooser = toolkit.dialogs[0].chooser;
    EXPECT_TRUE(toolkit.dialogs[0].save);
    EXPECT_EQ(chooser.title, "Save file as:");
    EXPECT_EQ(chooser.fileName, "MeasurementData");
    EXPECT_EQ(chooser.defaultExt, "txt");
    EXPECT_EQ(chooser.filter, "*.txt|*.txt|CGATS (ArgyllCMS .ti3)|*.ti3;*.txt");
    EXPECT_FALSE(chooser.overwritePrompt);
    EXPECT_EQ(window->saved, 1);
    EXPECT_EQ(window->savedName, "press-a.txt");
    EXPECT_TRUE(window->visible);

    MeasurementSet written;
    std::FILE* file = std::fopen(path.string().c_str(), "rb");
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(ReadMeasurementSet(file, written), 1);
    std::fclose(file);
    ASSERT_EQ(written.count, 35);
    EXPECT_NEAR(written.xyz[0][0], 100 * ReadingFor(20)[0], 1e-3);
    EXPECT_EQ(written.cmyk[34][3], 255);

    // A patch read again after saving goes into the set, but the saved
    // name stands and no second save is offered.
    ASSERT_TRUE(ui::UserMouseDown(*window, *window->shapes[21], ui::MouseButton::Left, 1, 1));
    instrument->pendingPresses = 1;
    instrument->readings.push_back({0.7f, 0.7f, 0.7f});
    window->Timer1().Tick();
    ASSERT_TRUE(ui::UserClick(*window, (*window)["Button3"]));
    EXPECT_EQ(main.k8Calls, 0);
    EXPECT_EQ(main.fileLabel, "press-a.txt");
    EXPECT_FLOAT_EQ(main.newSet.xyz[21][0], 70.0f);
}

// The CGATS filter saves the measured set for other tools; it reads back
// as the same set of the window's chart.
TEST_F(MeasureWindowTest, SaveFileWritesCgatsUnderItsFilter)
{
    auto window = Make<TCM1000MeasureDlg140>(kChart140);
    window->Show();
    MeasureAll(*window);
    const fs::path path = folder / "press-a.txt";
    toolkit.fileAnswers.push_back(path.string());
    toolkit.filterAnswers.push_back(1);
    ASSERT_TRUE(ui::UserClick(*window, (*window)["Button4"]));
    ASSERT_TRUE(toolkit.messages.empty());
    EXPECT_EQ(window->savedName, "press-a.txt");

    MeasurementSet written;
    std::string message;
    ASSERT_EQ(CgatsLoad::Loaded, LoadCgatsMeasurementFile(path.string(), main.preferences, written, message))
        << message;
    ASSERT_EQ(written.count, 140);
    for (int i = 0; i < written.count; ++i) {
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(written.xyz[i][k], window->savedSet.xyz[i][k], 1e-4) << i;
    }
    EXPECT_EQ(0, std::memcmp(written.cmyk, window->savedSet.cmyk, sizeof written.cmyk[0] * 140));
}

TEST_F(MeasureWindowTest, FailedOrCancelledSaveIsNotTakenForSaved)
{
    auto window = Make<TCM1000MeasureDlg35>(kChart35);
    window->Show();
    MeasureAll(*window);
    const fs::path existing = folder / "kept.txt";
    {
        std::FILE* file = std::fopen(existing.string().c_str(), "wb");
        ASSERT_NE(file, nullptr);
        std::fputs("earlier data", file);
        std::fclose(file);
    }

    window->Button4Click();  // cancelled: nothing queued
    toolkit.fileAnswers.push_back((folder / "no-such-folder" / "x.txt").string());
    window->Button4Click();
    toolkit.fileAnswers.push_back(existing.string());
    {
        const InjectedFault diskFull(Fault::Save);
        window->Button4Click();
    }

    EXPECT_EQ(toolkit.MessageTexts(),
              (std::vector<std::string>{
                  "Error: Can not read the file.\n" + (folder / "no-such-folder" / "x.txt").string() + ": " +
                      test::MissingFolderReason(),
                  "Error: Can not read the file.\n" + existing.string() + ": " + test::DiskFullReason()}));
    EXPECT_EQ(window->saved, 0);
    std::FILE* file = std::fopen(existing.string().c_str(), "rb");
    char text[32] = {};
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(std::fread(text, 1, sizeof text - 1, file), 12u);
    std::fclose(file);
    EXPECT_STREQ(text, "earlier data");

    window->Button3Click();
    EXPECT_EQ(main.k8Calls, 1);
    EXPECT_EQ(main.fileLabel, "DoneMeasurement(NotSaved)");
}

TEST(ShortenSavedName, FitsThirtyFourBytesKeepingStartAndEnd)
{
    const struct {
        std::string name;
        std::string expected;
    } cases[] = {
        {"MeasurementData.txt", "MeasurementData.txt"},
        {std::string(34, 'a'), std::string(34, 'a')},
        {"press-2024-05-01-morning-shift-A.txt", "press-2024-05-...rning-shift-A.txt"},
        // "é" is two bytes; neither cut may split it.
        {"abcdefghijklm\xC3\xA9xxxxxxxxxxxxxxxxxx\xC3\xA9zzzzzzzzzzzzzzzz", "abcdefghijklm...zzzzzzzzzzzzzzzz"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string shortened = ShortenSavedName(c.name);
        EXPECT_EQ(shortened, c.expected);
        EXPECT_LE(shortened.size(), kSavedNameLimit);
    }
}

TEST_F(MeasureWindowTest, CancelAsksAndShowingAgainStartsAfresh)
{
    auto window = Make<TCM1000MeasureDlg35>(kChart35);
    window->Show();
    Press(*window);
    Press(*window);

    ASSERT_TRUE(ui::UserClick(*window, (*window)["Button2"]));  // answered Cancel
    EXPECT_TRUE(window->visible);
    toolkit.okCancelAnswers.push_back(true);
    ASSERT_TRUE(ui::UserClick(*window, (*window)["Button2"]));
    ASSERT_EQ(toolkit.messages.size(), 2u);
    EXPECT_EQ(toolkit.messages[1].text, "Do you really want to quit ?");
    EXPECT_TRUE(toolkit.messages[1].question);
    EXPECT_FALSE(window->visible);
    EXPECT_EQ(instrument->Count("CSDLClose"), 1);
    EXPECT_TRUE(main.commandsEnabled);
    EXPECT_FALSE(window->Timer1().enabled);
    EXPECT_EQ(main.newSet.kind, -1);

    window->Show();
    EXPECT_EQ(instrument->Count("CSDLOpen"), 2);
    EXPECT_EQ(window->remaining, 35);
    EXPECT_EQ(window->currentPatch, 0);
    for (int p = 0; p < kChart35Count; ++p) {
        EXPECT_EQ(window->unmeasured[p], -1) << p;
        EXPECT_EQ(window->shapes[p]->brushColor, ui::clWhite) << p;
        EXPECT_EQ(window->shapes[p]->penColor, p == 0 ? ui::clBlue : ui::clBlack) << p;
    }
}

// After a start without a preference file the first window that reaches
// the instrument opens the calibration once; closing it gives control back.
TEST_F(MeasureWindowTest, FirstPaintCalibratesOncePerRun)
{
    main.preferences.calibrationPending = 0xFF;
    auto window = Make<TCM1000MeasureDlg140>(kChart140);
    window->Show();
    calDlg->enabled = false;
    window->FormPaint();
    EXPECT_EQ(main.preferences.calibrationPending, 0);
    EXPECT_TRUE(calDlg->visible);
    EXPECT_TRUE(calDlg->enabled);
    EXPECT_TRUE(calDlg->Timer1().enabled);
    EXPECT_FALSE(window->enabled);
    EXPECT_FALSE(window->Timer1().enabled);

    ASSERT_TRUE(ui::UserClick(*calDlg, (*calDlg)["Button2"]));
    EXPECT_TRUE(window->enabled);
    EXPECT_TRUE(window->Timer1().enabled);
    EXPECT_FALSE(calDlg->Timer1().enabled);

    window->FormPaint();
    EXPECT_FALSE(calDlg->visible);

    // "Calibration" opens it again on request, with the same hand-back.
    ASSERT_TRUE(ui::UserClick(*window, (*window)["Button1"]));
    EXPECT_TRUE(calDlg->visible);
    EXPECT_FALSE(window->enabled);
    EXPECT_FALSE(window->Timer1().enabled);
}

TEST_F(MeasureWindowTest, PreviewShowsAPartlyMeasuredChartWithoutTheInstrument)
{
    auto window = Make<TCM1000MeasureDlg35>(kChart35);
    const std::vector<ColorTriple> readings(12, ColorTriple{{0.3f, 0.2f, 0.1f}});
    window->ShowPreview(readings);
    EXPECT_TRUE(window->visible);
    EXPECT_TRUE(instrument->calls.empty());
    EXPECT_EQ(window->remaining, 23);
    EXPECT_EQ(window->currentPatch, 12);
    EXPECT_NE(window->shapes[11]->brushColor, ui::clWhite);
    EXPECT_EQ(window->shapes[12]->brushColor, ui::clWhite);
    window->FormPaint();
    EXPECT_TRUE(window->visible);
}

}  // namespace
}  // namespace tvx

namespace tvx {
namespace {

// The count follows every reading, a patch read again does not count twice,
// and a full chart reaches N of N, in each of the three windows.
TEST_F(MeasureWindowTest, CountLineFollowsEveryReading)
{
    main.preferences.levelCount = 4;
    std::unique_ptr<ChartMeasureWindow> windows[] = {Make<TCM1000MeasureDlg6>(kCustomChart),
                                                     Make<TCM1000MeasureDlg35>(kChart35),
                                                     Make<TCM1000MeasureDlg140>(kChart140)};
    for (const int total : {13, 35, 140}) {
        ChartMeasureWindow& window = *windows[total == 13 ? 0 : total == 35 ? 1 : 2];
        SCOPED_TRACE(window.name);
        const ui::Control& count = window["CountLabel"];
        window.Show();
        EXPECT_EQ(count.caption, "0 of " + std::to_string(total) + " measured");
        Press(window);
        EXPECT_EQ(count.caption, "1 of " + std::to_string(total) + " measured");
        ASSERT_TRUE(ui::UserMouseDown(window, *window.shapes[0], ui::MouseButton::Left, 3, 3));
        Press(window);
        EXPECT_EQ(count.caption, "1 of " + std::to_string(total) + " measured");
        MeasureAll(window);
        EXPECT_EQ(count.caption, std::to_string(total) + " of " + std::to_string(total) + " measured");
        EXPECT_LE(count.left + count.width, window.clientWidth);
        window.Close();
    }
}

// The instrument's problems reach the window, not only standard output; the
// next good reading clears the line.
TEST_F(MeasureWindowTest, InstrumentProblemsShowInTheWindow)
{
    auto window = Make<TCM1000MeasureDlg140>(kChart140);
    window->Show();
    const ui::Control& status = (*window)["StatusLabel"];
    EXPECT_EQ(status.caption, "");
    EXPECT_EQ(status.fontColor, ui::clRed);

    instrument->measureResults.push_back(7);
    instrument->pendingPresses = 1;
    window->Timer1().Tick();
    EXPECT_EQ(status.caption, "Problem Making Measurement - 7");
    EXPECT_EQ((*window)["CountLabel"].caption, "0 of 140 measured");

    instrument->pollResult = 5;
    window->Timer1().Tick();
    EXPECT_EQ(status.caption, "Problem waiting for press - 5");
    instrument->pollResult = 0;
    window->Timer1().Tick();  // a quiet poll keeps the line
    EXPECT_EQ(status.caption, "Problem waiting for press - 5");

    Press(*window);
    EXPECT_EQ(status.caption, "");
    EXPECT_EQ((*window)["CountLabel"].caption, "1 of 140 measured");
}

// A white patch that was read looks different from one that was not: the
// unread ones carry the cross, disabled positions never do.
TEST_F(MeasureWindowTest, UnreadPatchesAreCrossedUntilRead)
{
    main.preferences.levelCount = 4;
    auto window = Make<TCM1000MeasureDlg6>(kCustomChart);
    window->Show();
    for (int p = 0; p < kCustomPositions; ++p) EXPECT_EQ(window->shapes[p]->hatched, window->shapes[p]->enabled) << p;
    instrument->pendingPresses = 1;
    instrument->readings.push_back({0.9643f, 1.0f, 0.8251f});  // the paper
    window->Timer1().Tick();
    for (int shift : {0, 8, 16}) EXPECT_GE((window->shapes[0]->brushColor >> shift) & 0xFF, 0xD0u) << shift;
    EXPECT_FALSE(window->shapes[0]->hatched);
    EXPECT_TRUE(window->shapes[1]->hatched);
}

TEST_F(MeasureWindowTest, CurrentPatchMarkStandsOutOnDarkPatches)
{
    auto window = Make<TCM1000MeasureDlg35>(kChart35);
    window->Show();
    EXPECT_EQ(window->shapes[0]->penColor, ui::clBlue);
    EXPECT_EQ(window->shapes[0]->penWidth, 3);
    instrument->pendingPresses = 1;
    instrument->readings.push_back({0.05f, 0.03f, 0.30f});  // a dark blue
    window->Timer1().Tick();
    EXPECT_EQ(window->shapes[0]->penColor, ui::clBlack);
    EXPECT_EQ(window->shapes[0]->penWidth, 1);
    ASSERT_TRUE(ui::UserMouseDown(*window, *window->shapes[0], ui::MouseButton::Left, 3, 3));
    EXPECT_EQ(window->shapes[0]->penColor, ui::clYellow);
    EXPECT_EQ(window->shapes[0]->penWidth, 3);
    EXPECT_EQ(window->shapes[1]->penWidth, 1);
}

// The 140-colour window has no row labels; its paper patch is named beside it.
TEST_F(MeasureWindowTest, PaperPatchOfTheLargeChartIsLabelled)
{
    auto window = Make<TCM1000MeasureDlg140>(kChart140);
    const ui::Control& label = (*window)["WhiteLabel"];
    const ui::Control& paper = *window->shapes[20];
    EXPECT_EQ(label.caption, "W(White)");
    EXPECT_TRUE(label.visible);
    EXPECT_GE(label.left, paper.left + paper.width);
    EXPECT_LE(label.left + label.width, window->clientWidth);
    EXPECT_GE(label.top, paper.top);
    EXPECT_LE(label.top + label.height, paper.top + paper.height);
}

// Several readings per patch: a grey near the paper's lightness, a reading
// that repeats it within a tenth of a dE00, and one 10 % brighter, about
// 2.5 dE00 away.
constexpr ColorTriple kGrey{{0.40f, 0.41f, 0.34f}};
constexpr ColorTriple kGreyAgain{{0.401f, 0.4112f, 0.3408f}};
constexpr ColorTriple kGreyOff{{0.44f, 0.451f, 0.374f}};

class RepeatedReadingsTest : public MeasureWindowTest {
protected:
    void PressWith(ChartMeasureWindow& window, const ColorTriple& xyz)
    {
        instrument->pendingPresses = 1;
        instrument->readings.push_back({xyz[0], xyz[1], xyz[2]});
        window.Timer1().Tick();
    }
    // Component by component, as the window stores it.
    static ColorTriple MeanOf(std::initializer_list<ColorTriple> readings)
    {
        ColorTriple mean{};
        for (int i = 0; i < 3; ++i) {
            double sum = 0.0;
            for (const ColorTriple& r : readings) sum += r[i];
            mean[i] = float(sum / double(readings.size()));
        }
        return mean;
    }
    static void ExpectTriple(const ColorTriple& actual, const ColorTriple& expected, float scale = 1.0f)
    {
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(actual[i], scale * expected[i], 1e-4f * scale) << i;
    }
};

// The window stays on a patch for all its readings, counts them in the
// status line, and stores their mean when the last one is in; the Done set
// and the count line see only whole patches.
TEST_F(RepeatedReadingsTest, ThreeReadingsAreAveragedBeforeMovingOn)
{
    main.preferences.readingsPerPatch = 3;
    auto window = Make<TCM1000MeasureDlg35>(kChart35);
    window->Show();
    const ui::Control& status = (*window)["StatusLabel"];
    EXPECT_EQ(status.caption, "Reading 1 of 3");
    EXPECT_EQ(status.fontColor, ui::clBlack);

    PressWith(*window, kGrey);
    EXPECT_EQ(status.caption, "Reading 2 of 3");
    EXPECT_EQ(window->currentPatch, 0);
    EXPECT_TRUE(window->shapes[0]->hatched);
    EXPECT_EQ((*window)["CountLabel"].caption, "0 of 35 measured");
    PressWith(*window, kGreyAgain);
    EXPECT_EQ(status.caption, "Reading 3 of 3");
    PressWith(*window, kGrey);
    EXPECT_EQ(window->currentPatch, 1);
    EXPECT_FALSE(window->shapes[0]->hatched);
    EXPECT_EQ((*window)["CountLabel"].caption, "1 of 35 measured");
    EXPECT_EQ(status.caption, "Reading 1 of 3");
    ExpectTriple(window->patchXYZ[0], MeanOf({kGrey, kGreyAgain, kGrey}));

    // Clicking another patch drops the readings taken so far.
    PressWith(*window, kGreyOff);
    ASSERT_TRUE(ui::UserMouseDown(*window, *window->shapes[5], ui::MouseButton::Left, 3, 3));
    EXPECT_EQ(status.caption, "Reading 1 of 3");
    for (const ColorTriple& reading : {kGrey, kGrey, kGreyAgain}) PressWith(*window, reading);
    ExpectTriple(window->patchXYZ[5], MeanOf({kGrey, kGrey, kGreyAgain}));
    EXPECT_TRUE(window->shapes[1]->hatched);

    while (window->remaining > 0) PressWith(*window, kGrey);
    ASSERT_TRUE(ui::UserClick(*window, (*window)["Button3"]));
    ASSERT_EQ(main.newSet.count, 35);
    // Element 6 is position 5, which the run round the chart did not read again.
    ExpectTriple(ColorTriple{{main.newSet.xyz[6][0], main.newSet.xyz[6][1], main.newSet.xyz[6][2]}},
                 MeanOf({kGrey, kGrey, kGreyAgain}), 100.0f);
}

// A reading far from the median of the patch's readings is named in red and
// keeps the window on the patch; the next press takes its place.
TEST_F(RepeatedReadingsTest, FarReadingIsFlaggedAndTakenAgain)
{
    main.preferences.readingsPerPatch = 3;
    auto window = Make<TCM1000MeasureDlg140>(kChart140);
    window->Show();
    const ui::Control& status = (*window)["StatusLabel"];

    PressWith(*window, kGrey);
    PressWith(*window, kGreyOff);  // two readings have no majority yet
    EXPECT_EQ(status.caption, "Reading 3 of 3");
    PressWith(*window, kGreyAgain);
    EXPECT_EQ(window->currentPatch, 0);
    EXPECT_EQ(status.caption.rfind("Reading 2 is ", 0), 0u) << status.caption;
    EXPECT_NE(status.caption.find("dE00 from the others"), std::string::npos) << status.caption;
    EXPECT_EQ(status.fontColor, ui::clRed);
    EXPECT_EQ(window->remaining, 140);

    // Off again: still flagged, still on the patch.
    PressWith(*window, kGreyOff);
    EXPECT_EQ(window->currentPatch, 0);
    EXPECT_EQ(status.caption.rfind("Reading 2 is ", 0), 0u) << status.caption;

    PressWith(*window, kGrey);
    EXPECT_EQ(window->currentPatch, 1);
    EXPECT_EQ(window->remaining, 139);
    ExpectTriple(window->patchXYZ[0], MeanOf({kGrey, kGrey, kGreyAgain}));
    EXPECT_EQ(status.caption, "Reading 1 of 3");
    EXPECT_EQ(status.fontColor, ui::clBlack);
}

// The paper takes its own number of readings; the patches around it take
// one each and leave the status line as it always was. The file saved holds
// the paper's mean.
TEST_F(RepeatedReadingsTest, PaperTakesItsOwnReadings)
{
    main.preferences.paperReadings = 2;
    auto window = Make<TCM1000MeasureDlg35>(kChart35);
    window->Show();
    const ui::Control& status = (*window)["StatusLabel"];
    EXPECT_EQ(status.caption, "");
    while (window->currentPatch != kPaperPosition) Press(*window);
    EXPECT_EQ(status.caption, "Reading 1 of 2");
    const ColorTriple paper{{0.80f, 0.83f, 0.69f}}, paperAgain{{0.802f, 0.831f, 0.692f}};
    PressWith(*window, paper);
    EXPECT_EQ(window->currentPatch, kPaperPosition);
    EXPECT_EQ(status.caption, "Reading 2 of 2");
    PressWith(*window, paperAgain);
    EXPECT_EQ(window->currentPatch, kPaperPosition + 1);
    EXPECT_EQ(status.caption, "");
    EXPECT_EQ(status.fontColor, ui::clRed);

    MeasureAll(*window);
    const fs::path path = folder / "paper-mean.txt";
    toolkit.fileAnswers.push_back(path.string());
    ASSERT_TRUE(ui::UserClick(*window, (*window)["Button4"]));
    MeasurementSet written;
    std::FILE* file = std::fopen(path.string().c_str(), "rb");
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(ReadMeasurementSet(file, written), 1);
    std::fclose(file);
    ExpectTriple(ColorTriple{{written.xyz[0][0], written.xyz[0][1], written.xyz[0][2]}}, MeanOf({paper, paperAgain}),
                 100.0f);
}

// Two paper readings that disagree cannot tell which one is off: a third
// decides, then the far one is flagged and taken again.
TEST_F(RepeatedReadingsTest, DisagreeingPairAsksForAThird)
{
    main.preferences.paperReadings = 2;
    auto window = Make<TCM1000MeasureDlg6>(kCustomChart);
    window->Show();
    ASSERT_TRUE(ui::UserMouseDown(*window, *window->shapes[kPaperPosition], ui::MouseButton::Left, 3, 3));
    const ui::Control& status = (*window)["StatusLabel"];
    const ColorTriple paper{{0.80f, 0.83f, 0.69f}}, paperAgain{{0.802f, 0.831f, 0.692f}};
    const ColorTriple offPaper{{0.60f, 0.6225f, 0.5175f}};  // a quarter darker: on the ink beside it

    PressWith(*window, offPaper);
    PressWith(*window, paper);
    EXPECT_EQ(window->currentPatch, kPaperPosition);
    EXPECT_EQ(status.caption, "Readings 1 and 2 disagree: reading 3 decides.");
    PressWith(*window, paperAgain);
    EXPECT_EQ(window->currentPatch, kPaperPosition);
    EXPECT_EQ(status.caption.rfind("Reading 1 is ", 0), 0u) << status.caption;
    EXPECT_EQ(status.fontColor, ui::clRed);
    PressWith(*window, paper);
    EXPECT_NE(window->currentPatch, kPaperPosition);
    ExpectTriple(window->patchXYZ[kPaperPosition], MeanOf({paper, paper, paperAgain}));
}

// With one reading per patch and paper the file saved holds each press's
// reading as it came, byte for byte what the chart's set makes of them.
TEST_F(RepeatedReadingsTest, OneReadingSavesTheReadingsThemselves)
{
    auto window = Make<TCM1000MeasureDlg140>(kChart140);
    window->Show();
    MeasureAll(*window);
    EXPECT_EQ((*window)["StatusLabel"].caption, "");
    const fs::path path = folder / "single.txt";
    toolkit.fileAnswers.push_back(path.string());
    ASSERT_TRUE(ui::UserClick(*window, (*window)["Button4"]));

    std::vector<ColorTriple> readings;
    for (int p = 0; p < kChart140Count; ++p) {
        const auto r = ReadingFor(p);
        readings.push_back(ColorTriple{{r[0], r[1], r[2]}});
    }
    MeasurementSet expected;
    ASSERT_EQ(StoreTableChart(expected, readings, kChart140Count, Chart140Table), 1);
    const fs::path expectedPath = folder / "expected.txt";
    std::FILE* file = std::fopen(expectedPath.string().c_str(), "wb");
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(WriteMeasurementSet(file, expected), 1);
    std::fclose(file);
    EXPECT_EQ(test::FileText(path), test::FileText(expectedPath));
}

}  // namespace
}  // namespace tvx
