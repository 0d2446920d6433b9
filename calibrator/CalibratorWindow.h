// What Mirelta's three measuring windows share: the printer group they
// stand for, the command buttons, the menu, the timer, calibration, "Done",
// "About" and switching to another printer group.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "instrument/ui/CalDialog.h"
#include "ui/Ui.h"

namespace tvx {

class TCalibratorWindow;

enum PrinterGroup { kGroupA = 0, kGroupB = 1, kGroupC = 2 };

// The program's windows, so each window reaches the others; filled while
// they are created, in the order of start-up.
struct MireltaWindows {
    std::array<TCalibratorWindow*, 3> groups{};  // TMainDlg, TMeas2Dlg, TMeas3Dlg
    TCalDlg* calDlg = nullptr;
};

class TCalibratorWindow : public ui::Form, public CalOpener {
public:
    TCalibratorWindow(const std::string& formName, PrinterGroup group, ui::Toolkit& toolkit, MireltaWindows& windows);

    virtual void Timer1Timer() = 0;
    virtual void Button2Click() = 0;  // "Save File"
    void Button1Click();              // "Calibration"
    void Button3Click();              // "Done" and "Quit"
    void K4Click();                   // "About KAVLO Mirelta"
    void VessraA1Click() { SwitchPrinter(kGroupA); }
    void VessraB1Click() { SwitchPrinter(kGroupB); }
    void VessraC1Click() { SwitchPrinter(kGroupC); }

    // The calibration dialog hands control back through these.
    void EnableOpener(bool on) override { enabled = on; }
    void StartOpenerTimer() override { timer1.enabled = true; }
    void StopOpenerTimer() override { timer1.enabled = false; }

    PrinterGroup Group() const { return group; }
    // The code the calibration dialog is given to find this window again.
    int CallerCode() const { return group + 1; }

    ui::Timer& timer1;
    std::uint8_t saved = 0;

protected:
    // The three buttons in a row starting at (left, top), and the menu.
    void AddCommands(int left, int top, int spacing);
    // "Save File": the chooser; false when the user cancelled.
    bool ChooseSavePath(const std::string& defaultExt, const std::string& filter, std::string& path);
    // After a writer ran: a failed save keeps `saved` and tells the user,
    // naming the file and the system's reason.
    void FinishSave(int written);
    // The line "n of N measured" above the buttons.
    void ShowCount(int measured, int total);
    // After a poll or a measurement: the instrument's problem, if it had
    // one, on the status line; a reading clears the line.
    void ReportInstrument(bool measured);

    ui::Toolkit& toolkit;
    MireltaWindows& windows;

private:
    void BuildMenu();
    void SwitchPrinter(PrinterGroup target);

    PrinterGroup group;
};

}  // namespace tvx
