#include <gtest/gtest.h>

#include "instrument/Driver.h"
#include "instrument/ui/CalDialog.h"
#include "tests/ui/ScriptedToolkit.h"
#include "tests/updater/measure/MeasureFakes.h"
#include "updater/data/Preferences.h"

namespace tvx {
namespace {

using test::FakeInstrument;
using test::FakeOpener;
using Events = std::vector<std::string>;

struct ButtonState {
    bool enabled;
    bool isDefault;
    bool operator==(const ButtonState&) const = default;
};

ButtonState StateOf(ui::Form& form, const char* name) { return {form[name].enabled, form[name].isDefault}; }

class CalDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        instrument = &test::InstallFakeInstrument();
        ASSERT_EQ(OpenInstrument(1), 1);
        instrument->calls.clear();
    }
    void TearDown() override { ResetInstrumentForTesting(); }

    // The opener's side of opening: it disables itself, then shows the dialog.
    void OpenFrom(FakeOpener& opener, CalDialog& dialog)
    {
        opener.EnableOpener(false);
        opener.events.clear();
        dialog.Show();
    }

    void Press(CalDialog& dialog)
    {
        instrument->pendingPresses = 1;
        dialog.Timer1().Tick();
    }

    ui::ScriptedToolkit toolkit;
    FakeInstrument* instrument = nullptr;
};

void ExpectFreshDialog(CalDialog& dialog)
{
    EXPECT_EQ(dialog.step, 0);
    EXPECT_EQ(dialog["Label1"].caption, "Please calibrate black point.");
    EXPECT_EQ(StateOf(dialog, "Button1"), (ButtonState{true, true}));
    EXPECT_EQ(StateOf(dialog, "Button2"), (ButtonState{true, false}));
    EXPECT_EQ(StateOf(dialog, "BitBtn1"), (ButtonState{false, false}));
    EXPECT_TRUE(dialog.Timer1().enabled);
}

TEST_F(CalDialogTest, WindowSettingsOfBothPrograms)
{
    std::int32_t chartKind = kChart35;
    TCM1000CalDlg tonivex(toolkit, chartKind);
    TCalDlg mirelta(toolkit);
    for (CalDialog* dialog : {static_cast<CalDialog*>(&tonivex), static_cast<CalDialog*>(&mirelta)}) {
        SCOPED_TRACE(dialog->name);
        ui::Form& form = *dialog;
        EXPECT_EQ(form.caption, "Calibrate Measurement device");
        EXPECT_EQ(form.border, ui::BorderStyle::ToolWindow);
        EXPECT_FALSE(form.visible);
        EXPECT_FALSE(dialog->Timer1().enabled);
        EXPECT_EQ(form["Button1"].caption, "Calibration");
        EXPECT_EQ(form["BitBtn1"].caption, "Done");
        EXPECT_EQ(form["BitBtn1"].kind, ui::ControlKind::CloseButton);
        EXPECT_FALSE(form["BitBtn1"].enabled);
        EXPECT_EQ(form["Button2"].caption, "Cancel");
        for (const char* button : {"Button1", "BitBtn1", "Button2"}) EXPECT_FALSE(form[button].tabStop) << button;
        EXPECT_FALSE(form["Label1"].transparent);
        EXPECT_EQ(form["Label1"].brushColor, ui::clWhite);
    }
    EXPECT_EQ(tonivex.Timer1().interval, 1000);
    EXPECT_TRUE(tonivex.stayOnTop);
    EXPECT_EQ(tonivex.color, ui::clSilver);
    EXPECT_EQ(mirelta.Timer1().interval, 100);
    EXPECT_FALSE(mirelta.stayOnTop);
    EXPECT_EQ(mirelta.color, ui::clBtnFace);
}

// Presses of the instrument's button and clicks on "Calibration" take the
// same path: black, then white, then nothing.
// A step the instrument refuses says so and stays to be tried again; only a
// calibration that worked reads "Finished.".
TEST_F(CalDialogTest, FailedStepIsToldAndTriedAgain)
{
    std::int32_t chartKind = kChart35;
    TCM1000CalDlg dialog(toolkit, chartKind);
    dialog.Show();
    instrument->calibrateResult = 3;
    dialog.Button1Click();
    EXPECT_EQ(dialog.step, 0);
    EXPECT_EQ(dialog["Label1"].caption, "Black point calibration failed. Please calibrate black point again.");
    instrument->calibrateResult = 0;
    dialog.Button1Click();
    EXPECT_EQ(dialog.step, 1);

    instrument->calibrateResult = 3;
    Press(dialog);
    EXPECT_EQ(dialog.step, 1);
    EXPECT_EQ(dialog["Label1"].caption, "White point calibration failed. Please calibrate white point again.");
    EXPECT_EQ(StateOf(dialog, "BitBtn1"), (ButtonState{false, false}));
    EXPECT_TRUE(dialog["Button1"].enabled);
    EXPECT_TRUE(dialog["Button2"].enabled);
    instrument->calibrateResult = 0;
    Press(dialog);
    EXPECT_EQ(dialog.step, 2);
    EXPECT_EQ(dialog["Label1"].caption, "Finished.");
    EXPECT_EQ(instrument->Count("CSDLCalibrateBlack"), 2);
    EXPECT_EQ(instrument->Count("CSDLCalibrateWhite"), 2);
}

TEST_F(CalDialogTest, BlackThenWhiteThenNothing)
{
    for (const bool byInstrument : {true, false}) {
        SCOPED_TRACE(byInstrument ? "instrument button" : "Calibration button");
        std::int32_t chartKind = kChart35;
        TCM1000CalDlg dialog(toolkit, chartKind);
        dialog.Show();
        instrument->calls.clear();
        toolkit.beeps = 0;
        toolkit.cursors.clear();
        const auto advance = [&] {
            if (byInstrument)
                Press(dialog);
            else
                ASSERT_TRUE(ui::UserClick(dialog, dialog["Button1"]));
        };

        advance();
        EXPECT_EQ(dialog.step, 1);
        EXPECT_EQ(dialog["Label1"].caption, "Please calibrate white point.");
        EXPECT_EQ(StateOf(dialog, "Button1"), (ButtonState{true, false}));
        EXPECT_EQ(StateOf(dialog, "BitBtn1"), (ButtonState{false, false}));
        EXPECT_EQ(instrument->Count("CSDLCalibrateBlack"), 1);
        EXPECT_EQ(instrument->Count("CSDLCalibrateWhite"), 0);

        advance();
        EXPECT_EQ(dialog.step, 2);
        EXPECT_EQ(dialog["Label1"].caption, "Finished.");
        EXPECT_EQ(StateOf(dialog, "Button1"), (ButtonState{false, false}));
        EXPECT_EQ(StateOf(dialog, "Button2"), (ButtonState{false, false}));
        EXPECT_EQ(StateOf(dialog, "BitBtn1"), (ButtonState{true, true}));
        EXPECT_EQ(instrument->Count("CSDLCalibrateWhite"), 1);
        EXPECT_EQ(toolkit.beeps, 2);
        EXPECT_EQ(toolkit.cursors, (std::vector<ui::Cursor>{ui::Cursor::Hourglass, ui::Cursor::Default,
                                                            ui::Cursor::Hourglass, ui::Cursor::Default}));

        // Only a press counts: the third press finds nothing left to do.
        instrument->pendingPresses = 1;
        dialog.Timer1().Tick();
        dialog.Button1Click();
        EXPECT_EQ(dialog.step, 2);
        EXPECT_EQ(instrument->Count("CSDLCalibrateBlack") + instrument->Count("CSDLCalibrateWhite"), 2);
        EXPECT_EQ(toolkit.beeps, 2);
    }
}

TEST_F(CalDialogTest, TickWithoutPressOrWithPollErrorDoesNothing)
{
    std::int32_t chartKind = kChart35;
    TCM1000CalDlg dialog(toolkit, chartKind);
    dialog.Show();
    dialog.Timer1().Tick();
    instrument->pendingPresses = 1;
    instrument->pollResult = 7;  // a driver error is no press, whatever the flag says
    dialog.Timer1().Tick();
    EXPECT_EQ(dialog.step, 0);
    EXPECT_EQ(instrument->Count("CSDLCalibrateBlack"), 0);
}

// The busy text is drawn while the calibration blocks: the redraw lets
// pending events run, and a timer tick among them must not start the next
// step inside this one.
TEST_F(CalDialogTest, BusyTextIsDrawnAndPendingTickDoesNotNest)
{
    struct DrawingToolkit : ui::ScriptedToolkit {
        CalDialog* dialog = nullptr;
        FakeInstrument* instrument = nullptr;
        std::vector<std::string> drawn;
        bool delivering = false;
        void ProcessMessages() override
        {
            drawn.push_back((*dialog)["Label1"].caption);
            if (delivering) return;  // one pending tick per redraw, not an endless chain
            delivering = true;
            instrument->pendingPresses = 1;
            dialog->Timer1().Tick();
            delivering = false;
        }
    } drawing;
    std::int32_t chartKind = kChart35;
    TCM1000CalDlg dialog(drawing, chartKind);
    drawing.dialog = &dialog;
    drawing.instrument = instrument;
    dialog.Show();
    dialog.Button1Click();
    EXPECT_EQ(dialog.step, 1);
    EXPECT_EQ(instrument->Count("CSDLCalibrateWhite"), 0);
    dialog.Button1Click();
    EXPECT_EQ(drawing.drawn, (std::vector<std::string>{"Calibrating black point....", "Calibrating white point...."}));
    EXPECT_EQ(dialog.paintRequests, 2);
}

struct OpenerCase {
    const char* name;
    int chartKind;
    int openerIndex;  // the measuring window expected to be stopped and restarted
};

class TonivexOpenerTest : public CalDialogTest, public ::testing::WithParamInterface<OpenerCase> {};

// The dialog stops the opener's timer on showing and hands control back on
// closing, whichever way it closes; the other windows are left alone.
TEST_P(TonivexOpenerTest, StopsAndRestoresTheWindowOfTheChartKind)
{
    // The dialog follows the preference as it changes after start-up.
    std::int32_t chartKind = kChart35;
    TCM1000CalDlg dialog(toolkit, chartKind);
    chartKind = GetParam().chartKind;
    std::array<FakeOpener, 3> windows;
    for (int kind = 0; kind < 3; ++kind) dialog.SetOpener(kind, &windows[kind]);
    FakeOpener& opener = windows[GetParam().openerIndex];

    for (const char* closing : {"Button2", "BitBtn1", "close box"}) {
        SCOPED_TRACE(closing);
        OpenFrom(opener, dialog);
        ExpectFreshDialog(dialog);
        EXPECT_EQ(opener.events, Events{"stop"});
        if (std::string(closing) == "BitBtn1") {
            dialog.Button1Click();
            dialog.Button1Click();
        }
        const bool closed =
            std::string(closing) == "close box" ? ui::UserClose(dialog) : ui::UserClick(dialog, dialog[closing]);
        ASSERT_TRUE(closed);
        EXPECT_FALSE(dialog.visible);
        EXPECT_FALSE(dialog.Timer1().enabled);
        EXPECT_EQ(opener.events, (Events{"stop", "enable", "start"}));
        EXPECT_TRUE(opener.enabled);
        EXPECT_TRUE(opener.timerRunning);
    }
    for (int kind = 0; kind < 3; ++kind) {
        if (kind == GetParam().openerIndex) continue;
        EXPECT_TRUE(windows[kind].events.empty()) << kind;
    }
}

INSTANTIATE_TEST_SUITE_P(ChartKinds, TonivexOpenerTest,
                         ::testing::Values(OpenerCase{"Custom", 0, 0}, OpenerCase{"Colors35", 1, 1},
                                           OpenerCase{"Colors140", 2, 2}, OpenerCase{"Unknown", 7, 0},
                                           OpenerCase{"Negative", -1, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CalDialogTest, CancelAfterBlackStepKeepsTheBlackCalibration)
{
    std::int32_t chartKind = kChart35;
    TCM1000CalDlg dialog(toolkit, chartKind);
    FakeOpener opener;
    dialog.SetOpener(chartKind, &opener);
    OpenFrom(opener, dialog);
    Press(dialog);
    ASSERT_TRUE(ui::UserClick(dialog, dialog["Button2"]));
    EXPECT_TRUE(opener.enabled);
    EXPECT_TRUE(opener.timerRunning);
    EXPECT_EQ(instrument->Count("CSDLCalibrateBlack"), 1);
    EXPECT_EQ(instrument->Count("CSDLCalibrateWhite"), 0);
    EXPECT_EQ(instrument->Count("CSDLClose"), 0);  // the connection belongs to the opener

    // Shown again, it starts over at the black point.
    OpenFrom(opener, dialog);
    ExpectFreshDialog(dialog);
}

// Mirelta's openers stop their own timers; the dialog only hands control
// back, to the window named by callerCode or to nobody.
TEST_F(CalDialogTest, MireltaFindsItsOpenerByCallerCode)
{
    for (const int code : {0, 1, 2, 3, 4}) {
        SCOPED_TRACE(code);
        TCalDlg dialog(toolkit);
        std::array<FakeOpener, 3> windows;
        for (int c = 1; c <= 3; ++c) dialog.SetOpener(c, &windows[c - 1]);
        dialog.callerCode = code;
        dialog.Show();
        ExpectFreshDialog(dialog);
        ASSERT_TRUE(ui::UserClick(dialog, dialog["Button2"]));
        EXPECT_FALSE(dialog.Timer1().enabled);
        for (int c = 1; c <= 3; ++c) {
            const Events expected = c == code ? Events{"enable", "start"} : Events{};
            EXPECT_EQ(windows[c - 1].events, expected) << c;
        }
    }
}

}  // namespace
}  // namespace tvx
