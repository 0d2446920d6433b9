// What Mirelta's three measuring windows share: the printer group they
// stand for, the command buttons, the menu, the timer, calibration, "Done",
// "About" and switching to another printer group.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "instrument/ui/CalDialog.h"
#include "instrument/ui/ReadingsDialog.h"
#include "instrument/ui/RepeatedReadings.h"
#include "ui/Ui.h"

namespace tvx {

class TCalibratorWindow;

enum PrinterGroup { kGroupA = 0, kGroupB = 1, kGroupC = 2 };

// The program's windows, so each window reaches the others; filled while
// they are created, in the order of start-up.
struct MireltaWindows {
    std::array<TCalibratorWindow*, 3> groups{};  // TMainDlg, TMeas2Dlg, TMeas3Dlg
    TCalDlg* calDlg = nullptr;
    TReadingsDlg* readingsDlg = nullptr;
    std::string workingFolder;  // the current folder at start-up, where "Mirelset.ini" lives
};

class TCalibratorWindow : public ui::Form, public CalOpener, public ReadingsOwner {
public:
    TCalibratorWindow(const std::string& formName, PrinterGroup group, ui::Toolkit& toolkit, MireltaWindows& windows);

    // Polls the instrument's button; a press measures the current patch,
    // and once the patch has all its readings the window keeps them.
    void Timer1Timer();
    virtual void Button2Click() = 0;  // "Save File"
    void Button1Click();              // "Calibration"
    void Button3Click();              // "Done" and "Quit"
    void K4Click();                   // "About KAVLO Mirelta"
    void Readings1Click();            // "Readings per Patch..."
    void VessraA1Click() { SwitchPrinter(kGroupA); }
    void VessraB1Click() { SwitchPrinter(kGroupB); }
    void VessraC1Click() { SwitchPrinter(kGroupC); }

    // The calibration dialog hands control back through these.
    void EnableOpener(bool on) override { enabled = on; }
    void StartOpenerTimer() override { timer1.enabled = true; }
    void StopOpenerTimer() override { timer1.enabled = false; }

    // The readings dialog: Mirelta's patches have no paper among them, so
    // one count serves them all.
    ReadingCounts Counts() override;
    void KeepCounts(const ReadingCounts& counts) override;
    void Wait(bool waiting) override;

    PrinterGroup Group() const { return group; }
    // The code the calibration dialog is given to find this window again.
    int CallerCode() const { return group + 1; }

    ui::Timer& timer1;
    std::uint8_t saved = 0;
    PatchReadings currentReadings;  // of the current patch, when it takes more than one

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
    // Starts the current patch's readings over with the count in force.
    void StartPatchReadings();
    // Takes a reading of the current patch. True when the patch has all it
    // needs; `stored` is then what to keep: the reading itself when one is
    // all a patch takes, else the mean. Otherwise the readings line says
    // what the next press is for.
    bool TakeReading(const Reading& reading, Reading& stored);
    // The current patch's finished reading: the window keeps it and moves
    // on to the patch to measure next.
    virtual void KeepReading(const Reading& stored) = 0;

    ui::Toolkit& toolkit;
    MireltaWindows& windows;

private:
    void BuildMenu();
    void SwitchPrinter(PrinterGroup target);
    void ShowReadingsStatus();

    PrinterGroup group;
};

}  // namespace tvx
