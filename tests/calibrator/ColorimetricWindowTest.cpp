#include <gtest/gtest.h>

#include "color/ColorConv.h"
#include "common/Fault.h"
#include "common/FileUtil.h"
#include "tests/Portable.h"
#include "tests/TestFiles.h"
#include "tests/calibrator/MireltaFixture.h"

namespace tvx::test {
namespace {

constexpr ui::TColor kBluePen = 0xFF0000;

// A reading that tells patches apart: X = n / 100.
std::vector<float> ReadingNumber(int n) { return {0.01f * n, 0.5f, 0.25f}; }

ui::TColor DisplayOf(const std::vector<float>& xyz)
{
    const DisplayColor c = PatchDisplayColor(ColorTriple{{xyz[0], xyz[1], xyz[2]}});
    return ui::RGBColor(c.r, c.g, c.b);
}

class ColorimetricWindowTest : public MireltaTest {
protected:
    void SetUp() override
    {
        MireltaTest::SetUp();
        StartMeasuring();
    }
    TMainDlg& Main() { return program->mainDlg(); }
    void MeasureAll(TColorimetricWindow& window)
    {
        for (int n = 1; n <= window.patchCount; ++n) Measure(window, ReadingNumber(n));
    }
    std::string SavePath() const { return (folder / "table.dat").string(); }
    void Save(TCalibratorWindow& window)
    {
        toolkit.fileAnswers.push_back(SavePath());
        ASSERT_TRUE(ui::UserClick(window, window["Button2"]));
    }
};

TEST_F(ColorimetricWindowTest, MeasuresInTurnAndWrapsAfterTheLastPatch)
{
    EXPECT_EQ(Main().remaining, 28);
    EXPECT_EQ(Main().shapes[0]->penColor, kBluePen);
    MeasureAll(Main());
    EXPECT_EQ(Main().remaining, 0);
    EXPECT_EQ(Main().currentPatch, 0);
    for (int k = 0; k < 28; ++k) {
        SCOPED_TRACE("patch " + std::to_string(k + 1));
        EXPECT_FLOAT_EQ(Main().patchXYZ[k][0], 0.01f * (k + 1));
        EXPECT_EQ(Main().shapes[k]->brushColor, DisplayOf(ReadingNumber(k + 1)));
        EXPECT_EQ(Main().shapes[k]->penColor, k == 0 ? kBluePen : ui::clBlack);
    }

    // The 29th reading overwrites patch 1 and leaves the count alone.
    const std::vector<float> again = {0.9f, 0.1f, 0.1f};
    Measure(Main(), again);
    EXPECT_FLOAT_EQ(Main().patchXYZ[0][0], 0.9f);
    EXPECT_EQ(Main().shapes[0]->brushColor, DisplayOf(again));
    EXPECT_EQ(Main().remaining, 0);
    EXPECT_EQ(Main().currentPatch, 1);
    EXPECT_EQ(toolkit.cursors.back(), ui::Cursor::Default);
}

TEST_F(ColorimetricWindowTest, ClickedShapeTakesTheNextMeasurement)
{
    ASSERT_TRUE(ui::UserMouseDown(Main(), Main()["Shape17"], ui::MouseButton::Left, 3, 3));
    EXPECT_EQ(Main().shapes[0]->penColor, ui::clBlack);
    EXPECT_EQ(Main().shapes[16]->penColor, kBluePen);
    Measure(Main(), ReadingNumber(17));
    EXPECT_FLOAT_EQ(Main().patchXYZ[16][0], 0.17f);
    EXPECT_EQ(Main().unmeasured[16], 0);
    EXPECT_EQ(Main().unmeasured[0], 1);
    EXPECT_EQ(Main().remaining, 27);
    EXPECT_EQ(Main().currentPatch, 17);
    EXPECT_EQ(Main().shapes[17]->penColor, kBluePen);
    EXPECT_EQ(Main().shapes[16]->penColor, ui::clBlack);
}

TEST_F(ColorimetricWindowTest, NoPressOrFailedMeasurementStoresNothing)
{
    fake->pressed = false;
    Main().timer1.Tick();
    EXPECT_EQ(fake->Count("CSDLMeasure"), 0);
    EXPECT_TRUE(toolkit.cursors.empty());

    fake->pressed = true;
    fake->measureResult = 7;
    Main().timer1.Tick();
    EXPECT_EQ(fake->Count("CSDLMeasure"), 1);
    EXPECT_EQ(Main().currentPatch, 0);
    EXPECT_EQ(Main().remaining, 28);
    EXPECT_EQ(Main().shapes[0]->brushColor, ui::clWhite);
    EXPECT_EQ(toolkit.cursors, (std::vector<ui::Cursor>{ui::Cursor::Hourglass, ui::Cursor::Default}));
}

TEST_F(ColorimetricWindowTest, SwitchingAwayAndBackStartsFromScratchInTheSamePlace)
{
    Main().left = 120;
    Main().top = 80;
    Measure(Main(), ReadingNumber(1));
    Measure(Main(), ReadingNumber(2));

    // Cancel keeps everything as it is.
    ASSERT_TRUE(ui::UserMenuClick(Main(), *Main().FindMenuItem("VessraC1")));
    EXPECT_EQ(toolkit.messages.back().text, "Do you change the printer ?");
    EXPECT_TRUE(toolkit.messages.back().question);
    EXPECT_TRUE(Main().visible);
    EXPECT_EQ(Main().remaining, 26);

    SwitchTo(Main(), "VessraC1");
    TMeas3Dlg& meas3 = program->meas3Dlg();
    EXPECT_FALSE(Main().visible);
    EXPECT_FALSE(Main().timer1.enabled);
    EXPECT_TRUE(meas3.visible);
    EXPECT_TRUE(meas3.timer1.enabled);
    EXPECT_EQ(meas3.left, 120);
    EXPECT_EQ(meas3.top, 80);

    SwitchTo(meas3, "VessraA1");
    EXPECT_FALSE(meas3.visible);
    EXPECT_FALSE(meas3.timer1.enabled);
    EXPECT_TRUE(Main().visible);
    EXPECT_EQ(Main().remaining, 28);
    EXPECT_EQ(Main().currentPatch, 0);
    for (int k = 0; k < 28; ++k) {
        EXPECT_EQ(Main().unmeasured[k], 1);
        EXPECT_EQ(Main().shapes[k]->brushColor, ui::clWhite);
        EXPECT_EQ(Main().shapes[k]->penColor, k == 0 ? kBluePen : ui::clBlack);
    }
}

TEST_F(ColorimetricWindowTest, OwnGroupsMenuItemDoesNothing)
{
    for (auto [window, item] : {std::pair<TCalibratorWindow*, const char*>{&Main(), "VessraA1"},
                                {&program->meas2Dlg(), "VessraB1"},
                                {&program->meas3Dlg(), "VessraC1"}})
        EXPECT_FALSE(window->FindMenuItem(item)->onClick) << item;
}

TEST_F(ColorimetricWindowTest, QuitAsksUnlessSavedAndClosesTheMainWindowFromAnyWindow)
{
    std::vector<std::string> closed;
    ui::SetFormEventHook([&](ui::Form& form, ui::FormEvent event) {
        if (event == ui::FormEvent::Closed) closed.push_back(form.name);
    });
    SwitchTo(Main(), "VessraB1");
    TMeas2Dlg& meas2 = program->meas2Dlg();

    ASSERT_TRUE(ui::UserClick(meas2, meas2["Button3"]));  // Cancel
    EXPECT_EQ(toolkit.messages.back().text, "Do you really want to quit ?");
    EXPECT_TRUE(closed.empty());

    toolkit.okCancelAnswers.push_back(true);
    ASSERT_TRUE(ui::UserMenuClick(meas2, *meas2.FindMenuItem("Quit1")));
    EXPECT_EQ(closed, std::vector<std::string>{Main().name});

    // After a save, measuring again does not bring the question back.
    closed.clear();
    SwitchTo(meas2, "VessraA1");
    MeasureAll(Main());
    Save(Main());
    Measure(Main(), ReadingNumber(5));
    const std::size_t asked = toolkit.messages.size();
    ASSERT_TRUE(ui::UserClick(Main(), Main()["Button3"]));
    EXPECT_EQ(toolkit.messages.size(), asked);
    EXPECT_EQ(closed, std::vector<std::string>{Main().name});

    // The close box of another group's window ends the program too.
    closed.clear();
    Main().Show();
    SwitchTo(Main(), "VessraC1");
    ASSERT_TRUE(ui::UserClose(program->meas3Dlg()));
    EXPECT_EQ(closed, (std::vector<std::string>{Main().name, program->meas3Dlg().name}));
    ui::SetFormEventHook({});
}

TEST_F(ColorimetricWindowTest, CalibrationButtonHandsTheInstrumentToTheDialogAndBack)
{
    SwitchTo(Main(), "VessraB1");
    TMeas2Dlg& meas2 = program->meas2Dlg();
    TCalDlg& cal = program->calDlg();
    ASSERT_TRUE(ui::UserClick(meas2, meas2["Button1"]));
    EXPECT_FALSE(meas2.enabled);
    EXPECT_FALSE(meas2.timer1.enabled);
    EXPECT_TRUE(cal.visible);
    EXPECT_EQ(cal.callerCode, 2);

    // Two presses calibrate black, then white; "Done" returns.
    cal.Timer1().Tick();
    cal.Timer1().Tick();
    EXPECT_EQ(fake->Count("CSDLCalibrateBlack"), 1);
    EXPECT_EQ(fake->Count("CSDLCalibrateWhite"), 1);
    ASSERT_TRUE(ui::UserClick(cal, cal["BitBtn1"]));
    EXPECT_TRUE(meas2.enabled);
    EXPECT_TRUE(meas2.timer1.enabled);
    EXPECT_FALSE(Main().timer1.enabled) << "only the visible window polls";
}

TEST_F(ColorimetricWindowTest, AboutShowsTheSplashForThreeSeconds)
{
    const std::size_t forms = ui::LiveForms().size();
    const int processed = toolkit.processMessagesCalls;
    ASSERT_TRUE(ui::UserMenuClick(Main(), *Main().FindMenuItem("K4")));
    EXPECT_EQ(toolkit.waits, std::vector<int>{3});
    EXPECT_EQ(toolkit.processMessagesCalls, processed + 1);
    EXPECT_EQ(ui::LiveForms().size(), forms) << "the splash is released";
}

TEST_F(ColorimetricWindowTest, SaveNeedsEveryPatch)
{
    SwitchTo(Main(), "VessraB1");
    TMeas2Dlg& meas2 = program->meas2Dlg();
    for (int n = 1; n < 54; ++n) Measure(meas2, ReadingNumber(n));
    ASSERT_TRUE(ui::UserClick(meas2, meas2["Button2"]));
    EXPECT_EQ(toolkit.MessageTexts(), std::vector<std::string>{"Error: Less measurement points."});
    EXPECT_EQ(toolkit.messages.back().icon, ui::MessageIcon::Error);
    EXPECT_TRUE(toolkit.dialogs.empty());
    EXPECT_EQ(meas2.saved, 0);
}

TEST_F(ColorimetricWindowTest, SavesTheMeasurementTable)
{
    Measure(Main(), {0.9643f, 1.0f, 0.8251f});
    for (int n = 2; n <= 28; ++n) Measure(Main(), ReadingNumber(n));
    Save(Main());
    ASSERT_EQ(toolkit.dialogs.size(), 1u);
    const ui::FileDialogOptions& chooser = toolkit.dialogs[0].chooser;
    EXPECT_TRUE(toolkit.dialogs[0].save);
    EXPECT_EQ(chooser.title, "Save file as:");
    EXPECT_EQ(chooser.fileName, "mestable");
    EXPECT_EQ(chooser.defaultExt, "dat");
    EXPECT_EQ(chooser.filter, "*.*|*.*");
    EXPECT_EQ(Main().saved, 1);
    EXPECT_TRUE(toolkit.MessageTexts().empty());

    const std::string text = test::FileText(SavePath());
    EXPECT_EQ(text, MeasurementTableText(Main().patchXYZ));
    EXPECT_TRUE(text.starts_with("# KAVLO Mirelta Ver.2.0.0\r\n96.430\t100.000\t82.510\r\n"));
    EXPECT_TRUE(text.ends_with("\r\n28.000\t50.000\t25.000\r\n"));

    // Saving again writes the same.
    Save(Main());
    EXPECT_EQ(test::FileText(SavePath()), text);
}

TEST_F(ColorimetricWindowTest, FailedSaveKeepsThePreviousFileAndTheSavedFlag)
{
    MeasureAll(Main());
    WriteText(SavePath(), "previous\r\n");

    toolkit.fileAnswers.push_back("");  // the chooser is cancelled
    ASSERT_TRUE(ui::UserClick(Main(), Main()["Button2"]));
    EXPECT_EQ(test::FileText(SavePath()), "previous\r\n");
    EXPECT_EQ(Main().saved, 0);

    {
        const InjectedFault diskFull(Fault::Save);  // the disk fills up while writing
        Save(Main());
    }
    EXPECT_EQ(toolkit.MessageTexts(), std::vector<std::string>{"Error: Can not generate the file.\n" + SavePath() +
                                                               ": " + test::DiskFullReason()});
    EXPECT_EQ(toolkit.messages.back().icon, ui::MessageIcon::Error);
    EXPECT_EQ(test::FileText(SavePath()), "previous\r\n");
    EXPECT_EQ(Main().saved, 0);

    const std::string missing = (folder / "no-such-folder" / "table.dat").string();
    toolkit.fileAnswers.push_back(missing);
    ASSERT_TRUE(ui::UserClick(Main(), Main()["Button2"]));
    ASSERT_EQ(toolkit.MessageTexts().size(), 2u);
    EXPECT_EQ(toolkit.MessageTexts()[1],
              "Error: Can not generate the file.\n" + missing + ": " + test::MissingFolderReason());
    EXPECT_EQ(Main().saved, 0);
}

// The window shows how far the user is, which patch is next on any colour,
// which patches are unread, and what the instrument complained about.
TEST_F(ColorimetricWindowTest, ShowsProgressTheCurrentPatchAndInstrumentProblems)
{
    TMainDlg& window = Main();
    EXPECT_EQ(window["CountLabel"].caption, "0 of 28 measured");
    EXPECT_TRUE(window.shapes[0]->hatched);
    EXPECT_EQ(window.shapes[0]->penWidth, 3);

    Measure(window, {0.02f, 0.01f, 0.2f});  // a dark blue
    EXPECT_EQ(window["CountLabel"].caption, "1 of 28 measured");
    EXPECT_FALSE(window.shapes[0]->hatched);
    EXPECT_EQ(window.shapes[0]->penWidth, 1);
    ASSERT_TRUE(ui::UserMouseDown(window, *window.shapes[0], ui::MouseButton::Left, 2, 2));
    EXPECT_EQ(window.shapes[0]->penColor, ui::clYellow);

    fake->measureResult = 7;
    window.timer1.Tick();
    EXPECT_EQ(window["StatusLabel"].caption, "Problem Making Measurement - 7");
    EXPECT_EQ(window["CountLabel"].caption, "1 of 28 measured");
    fake->measureResult = 0;
    Measure(window, ReadingNumber(1));
    EXPECT_EQ(window["StatusLabel"].caption, "");
}

// The three windows share one caption; the printer menu checks the group
// the window stands for.
TEST_F(ColorimetricWindowTest, PrinterMenuChecksTheCurrentGroup)
{
    const char* items[3] = {"VessraA1", "VessraB1", "VessraC1"};
    TCalibratorWindow* windows[3] = {&program->mainDlg(), &program->meas2Dlg(), &program->meas3Dlg()};
    for (int w = 0; w < 3; ++w)
        for (int g = 0; g < 3; ++g)
            EXPECT_EQ(windows[w]->FindMenuItem(items[g])->checked, w == g) << w << " " << items[g];
}

// "Preference > Readings per Patch..." sets one count for every patch (the
// groups' patches have no paper among them), keeps it in the setting file
// and holds the window while the dialog is up.
TEST_F(ColorimetricWindowTest, ReadingsPerPatchAreSetFromTheMenuAndKept)
{
    SwitchTo(Main(), "VessraB1");
    TMeas2Dlg& meas2 = program->meas2Dlg();
    TReadingsDlg& dialog = program->readingsDlg();
    ASSERT_TRUE(ui::UserMenuClick(meas2, *meas2.FindMenuItem("Readings1")));
    ASSERT_TRUE(dialog.visible);
    EXPECT_FALSE(meas2.enabled);
    EXPECT_FALSE(meas2.timer1.enabled) << "no reading is taken behind the dialog";
    EXPECT_EQ(dialog["Edit1"].text, "1");
    EXPECT_EQ(dialog.Find("Edit2"), nullptr);

    ASSERT_TRUE(ui::UserEdit(dialog, dialog["Edit1"], "3"));
    ASSERT_TRUE(ui::UserClick(dialog, dialog["Button1"]));
    EXPECT_TRUE(meas2.enabled);
    EXPECT_TRUE(meas2.timer1.enabled);
    EXPECT_EQ(ReadLines(folder / "Mirelset.ini"), (std::vector<std::string>{"1\r", "3\r"}));
    EXPECT_EQ(meas2["ReadingsLabel"].caption, "Reading 1 of 3");

    // Back to 1: the file is the one line it always was, the line empty.
    ASSERT_TRUE(ui::UserMenuClick(meas2, *meas2.FindMenuItem("Readings1")));
    ASSERT_TRUE(ui::UserEdit(dialog, dialog["Edit1"], "1"));
    ASSERT_TRUE(ui::UserClick(dialog, dialog["Button1"]));
    EXPECT_EQ(test::FileText(folder / "Mirelset.ini"), "1\r\n");
    EXPECT_EQ(meas2["ReadingsLabel"].caption, "");
    EXPECT_TRUE(toolkit.MessageTexts().empty());
}

class RepeatedReadingsTest : public ColorimetricWindowTest {
protected:
    void SetUp() override
    {
        MireltaTest::SetUp();
        WriteSetting("1\r\n3\r\n");
        StartProgram();
    }
    const ui::Control& Line() { return Main()["ReadingsLabel"]; }
};

// The window stays on a patch for all its readings, counting them, and
// stores their mean; the table saved holds the means.
TEST_F(RepeatedReadingsTest, ThreeReadingsAreAveragedBeforeMovingOn)
{
    EXPECT_EQ(Line().caption, "Reading 1 of 3");
    const std::vector<float> a = {0.40f, 0.42f, 0.35f}, b = {0.404f, 0.421f, 0.352f}, c = {0.398f, 0.419f, 0.349f};
    Measure(Main(), a);
    EXPECT_EQ(Line().caption, "Reading 2 of 3");
    EXPECT_EQ(Main().currentPatch, 0);
    EXPECT_TRUE(Main().shapes[0]->hatched);
    EXPECT_EQ(Main()["CountLabel"].caption, "0 of 28 measured");
    Measure(Main(), b);
    Measure(Main(), c);
    EXPECT_EQ(Main().currentPatch, 1);
    EXPECT_EQ(Main()["CountLabel"].caption, "1 of 28 measured");
    EXPECT_EQ(Line().caption, "Reading 1 of 3");
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(Main().patchXYZ[0][i], (a[i] + b[i] + c[i]) / 3, 1e-6f) << i;
    EXPECT_EQ(Main().shapes[0]->brushColor, DisplayOf({Main().patchXYZ[0].begin(), Main().patchXYZ[0].end()}));

    // A click drops the readings of the patch left behind.
    Measure(Main(), a);
    ASSERT_TRUE(ui::UserMouseDown(Main(), *Main().shapes[0], ui::MouseButton::Left, 3, 3));
    EXPECT_EQ(Line().caption, "Reading 1 of 3");

    for (int n = 1; n <= 28; ++n)
        for (int r = 0; r < 3; ++r) Measure(Main(), ReadingNumber(n));
    Save(Main());
    EXPECT_EQ(test::FileText(SavePath()), MeasurementTableText(Main().patchXYZ));
    EXPECT_TRUE(test::FileText(SavePath()).ends_with("\r\n28.000\t50.000\t25.000\r\n"));
}

// A reading far from the others is named in red and the next press takes
// its place; an instrument problem keeps its own line.
TEST_F(RepeatedReadingsTest, FarReadingIsFlaggedAndTakenAgain)
{
    const std::vector<float> grey = {0.20f, 0.21f, 0.17f}, offPatch = {0.30f, 0.315f, 0.255f};
    Measure(Main(), grey);
    Measure(Main(), offPatch);
    EXPECT_EQ(Line().caption, "Reading 3 of 3");
    Measure(Main(), grey);
    EXPECT_EQ(Main().currentPatch, 0);
    EXPECT_TRUE(Line().caption.starts_with("Reading 2 is ")) << Line().caption;
    EXPECT_TRUE(Line().caption.ends_with(" dE00 from the others: measure again to replace it.")) << Line().caption;
    EXPECT_EQ(Line().fontColor, ui::clRed);

    fake->measureResult = 7;
    Main().timer1.Tick();
    EXPECT_EQ(Main()["StatusLabel"].caption, "Problem Making Measurement - 7");
    EXPECT_TRUE(Line().caption.starts_with("Reading 2 is ")) << Line().caption;
    fake->measureResult = 0;

    Measure(Main(), grey);
    EXPECT_EQ(Main().currentPatch, 1);
    EXPECT_EQ(Main().remaining, 27);
    for (int i = 0; i < 3; ++i) EXPECT_FLOAT_EQ(Main().patchXYZ[0][i], grey[i]) << i;
    EXPECT_EQ(Line().caption, "Reading 1 of 3");
    EXPECT_EQ(Line().fontColor, ui::clBlack);
}

}  // namespace
}  // namespace tvx::test
