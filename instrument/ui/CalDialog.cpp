#include "instrument/ui/CalDialog.h"

#include "instrument/Instrument.h"

namespace tvx {

namespace {

constexpr int kTonivexInterval = 1000;
// Mirelta's dialog polls ten times a second so a press answers at once.
constexpr int kMireltaInterval = 100;

void AddButton(ui::Form& form, ui::ControlKind kind, const char* name, const char* caption, int left)
{
    ui::Control& button = form.Add(kind, name, left, 72, 80, 25);
    button.caption = caption;
    button.tabStop = false;
}

}  // namespace

CalDialog::CalDialog(ui::Toolkit& tk, const char* formName, int timerInterval) : ui::Form(formName), toolkit(tk)
{
    caption = "Calibrate Measurement device";
    border = ui::BorderStyle::ToolWindow;
    centered = true;
    // Wide enough for the whole title beside a window manager's icon and
    // three buttons in its bold title font.
    clientWidth = 340;
    clientHeight = 110;

    ui::Control& label = Add(ui::ControlKind::Label, "Label1", 12, 12, clientWidth - 24, 44);
    label.transparent = false;
    label.brushColor = ui::clWhite;
    label.fontSize = 10;
    label.wordWrap = true;  // the failure texts take two lines

    AddButton(*this, ui::ControlKind::Button, "Button1", "Calibration", 12);
    AddButton(*this, ui::ControlKind::CloseButton, "BitBtn1", "Done", (clientWidth - 80) / 2);
    AddButton(*this, ui::ControlKind::Button, "Button2", "Cancel", clientWidth - 92);
    (*this)["BitBtn1"].enabled = false;
    // Escape cancels, or closes once both steps are done.
    (*this)["Button2"].isCancel = true;
    (*this)["BitBtn1"].isCancel = true;
    (*this)["Button1"].onClick = [this] { Button1Click(); };
    (*this)["Button2"].onClick = [this] { Button2Click(); };

    timer1 = &AddTimer("Timer1", timerInterval, false);
    timer1->onTimer = [this] { Timer1Timer(); };
    timer1->onModalTick = DiscardButtonPress;
    onShow = [this] { FormShow(); };
    onClose = [this] { FormClose(); };
}

void CalDialog::FormShow()
{
    (*this)["Label1"].caption = "Please calibrate black point.";
    ui::Control& calibrate = (*this)["Button1"];
    ui::Control& cancel = (*this)["Button2"];
    ui::Control& done = (*this)["BitBtn1"];
    calibrate.enabled = true;
    calibrate.isDefault = true;
    cancel.enabled = true;
    cancel.isDefault = false;
    done.enabled = false;
    done.isDefault = false;
    step = 0;
    StopOpenerOnShow();
    timer1->enabled = true;
}

void CalDialog::Timer1Timer()
{
    if (PollButton() == 1) Button1Click();
}

void CalDialog::Button1Click()
{
    if (calibrating) return;
    if (step == 0) {
        if (!RunStep("Calibrating black point....", &CalibrateBlack, "Please calibrate white point.",
                     "Black point calibration failed. Please calibrate black point again."))
            return;
        (*this)["Button1"].isDefault = false;
        (*this)["BitBtn1"].isDefault = false;
        step = 1;
    } else if (step == 1) {
        if (!RunStep("Calibrating white point....", &CalibrateWhite, "Finished.",
                     "White point calibration failed. Please calibrate white point again."))
            return;
        ui::Control& calibrate = (*this)["Button1"];
        ui::Control& cancel = (*this)["Button2"];
        ui::Control& done = (*this)["BitBtn1"];
        calibrate.enabled = false;
        calibrate.isDefault = false;
        cancel.enabled = false;
        cancel.isDefault = false;
        done.enabled = true;
        done.isDefault = true;
        step = 2;
    }
}

// One calibration: the busy text is drawn before the driver blocks, so the
// user sees what the instrument is doing. A step the instrument refused is
// said so and stays the current step, to be tried again or cancelled: a
// failed calibration must not read "Finished.".
bool CalDialog::RunStep(const char* busyText, int (*calibrate)(), const char* doneText, const char* failText)
{
    calibrating = true;
    toolkit.Beep();
    toolkit.SetCursor(ui::Cursor::Hourglass);
    (*this)["Label1"].caption = busyText;
    Repaint();
    toolkit.ProcessMessages();
    const bool done = calibrate() == 1;
    (*this)["Label1"].caption = done ? doneText : failText;
    toolkit.SetCursor(ui::Cursor::Default);
    calibrating = false;
    return done;
}

void CalDialog::Button2Click() { Close(); }

void CalDialog::ReturnToOpener()
{
    if (CalOpener* opener = Opener()) {
        opener->EnableOpener(true);
        opener->StartOpenerTimer();
    }
}

TCM1000CalDlg::TCM1000CalDlg(ui::Toolkit& toolkit, const std::int32_t& kind)
    : CalDialog(toolkit, "CM1000CalDlg", kTonivexInterval), chartKind(kind)
{
    stayOnTop = true;
    color = ui::clSilver;
}

void TCM1000CalDlg::SetOpener(int chartKind, CalOpener* opener)
{
    if (chartKind >= 0 && chartKind < int(openers.size())) openers[chartKind] = opener;
}

// Chart kinds 1 (35 colours) and 2 (140 colours) have their own windows;
// every other value, custom (0) included, falls to the custom chart's window.
CalOpener* TCM1000CalDlg::Opener()
{
    const int kind = chartKind;
    return openers[(kind == 1 || kind == 2) ? kind : 0];
}

void TCM1000CalDlg::StopOpenerOnShow()
{
    if (CalOpener* opener = Opener()) opener->StopOpenerTimer();
}

void TCM1000CalDlg::FormClose()
{
    ReturnToOpener();
    Timer1().enabled = false;
}

TCalDlg::TCalDlg(ui::Toolkit& toolkit) : CalDialog(toolkit, "CalDlg", kMireltaInterval) {}

void TCalDlg::SetOpener(int code, CalOpener* opener)
{
    if (code >= 1 && code <= int(openers.size())) openers[code - 1] = opener;
}

CalOpener* TCalDlg::Opener()
{
    return (callerCode >= 1 && callerCode <= int(openers.size())) ? openers[callerCode - 1] : nullptr;
}

void TCalDlg::FormClose()
{
    Timer1().enabled = false;
    ReturnToOpener();
}

}  // namespace tvx
