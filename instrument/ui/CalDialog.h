// The instrument calibration dialog: leads the user through the black and
// then the white calibration, stepped by its "Calibration" button or by the
// instrument's own button, and hands control back to the window that opened
// it. Both programs use it; they differ only in how the opener is found,
// the polling interval and two window settings.
#pragma once

#include <array>
#include <cstdint>

#include "ui/Ui.h"

namespace tvx {

// What the dialog needs of the window that opened it.
class CalOpener {
public:
    virtual ~CalOpener() = default;
    virtual void EnableOpener(bool enabled) = 0;
    virtual void StartOpenerTimer() = 0;
    virtual void StopOpenerTimer() = 0;
};

// The dialog itself; the two programs' variants add how they find their
// opener. Created once, hidden until shown.
class CalDialog : public ui::Form {
public:
    virtual ~CalDialog() = default;

    // 0 before the black calibration, 1 before the white one, 2 when both are done.
    std::int32_t step = 0;

    void FormShow();
    void Timer1Timer();
    void Button1Click();
    void Button2Click();
    virtual void FormClose() = 0;

    ui::Timer& Timer1() { return *timer1; }

protected:
    CalDialog(ui::Toolkit& toolkit, const char* formName, int timerInterval);
    // The window to hand control back to, or nullptr for nobody.
    virtual CalOpener* Opener() = 0;
    // Tonivex's dialog stops its opener's timer itself; Mirelta's openers do it.
    virtual void StopOpenerOnShow() {}
    void ReturnToOpener();

private:
    bool RunStep(const char* busyText, int (*calibrate)(), const char* doneText, const char* failText);

    ui::Toolkit& toolkit;
    ui::Timer* timer1 = nullptr;
    // Set while a calibration runs: the redraw before the blocking call lets
    // pending events through, and a timer tick or click among them must not
    // start the next step inside this one.
    bool calibrating = false;
};

// Tonivex: opened by the measuring windows; the opener is the window of the
// current chart kind, read through `chartKind` (the preference, which
// changes while the dialog lives).
class TCM1000CalDlg : public CalDialog {
public:
    TCM1000CalDlg(ui::Toolkit& toolkit, const std::int32_t& chartKind);
    // The measuring window of chart kind 0, 1 or 2 registers itself here.
    void SetOpener(int chartKind, CalOpener* opener);
    void FormClose() override;

protected:
    CalOpener* Opener() override;
    void StopOpenerOnShow() override;

private:
    const std::int32_t& chartKind;
    std::array<CalOpener*, 3> openers{};
};

// Mirelta: the opener sets callerCode (1 main window, 2 and 3 the other two
// measuring windows) before showing the dialog.
class TCalDlg : public CalDialog {
public:
    explicit TCalDlg(ui::Toolkit& toolkit);
    std::int32_t callerCode = 0;
    // The window for callerCode 1, 2 or 3 registers itself here.
    void SetOpener(int code, CalOpener* opener);
    void FormClose() override;

protected:
    CalOpener* Opener() override;

private:
    std::array<CalOpener*, 3> openers{};
};

}  // namespace tvx
