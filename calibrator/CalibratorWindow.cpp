#include "calibrator/CalibratorWindow.h"

#include <cerrno>
#include <cstring>
#include <functional>
#include <utility>

#include "calibrator/CalibratorTexts.h"
#include "calibrator/OpeningDialog.h"
#include "calibrator/PortSetting.h"
#include "common/FileUtil.h"
#include "instrument/Instrument.h"
#include "instrument/ui/MeasureTexts.h"

namespace tvx {

namespace {

constexpr int kButtonWidth = 89;
constexpr int kButtonHeight = 25;
constexpr int kReadingsMargin = 8;

ui::MenuItem Item(const char* name, const char* caption, std::function<void()> onClick = {})
{
    ui::MenuItem item;
    item.name = name;
    item.caption = caption;
    item.onClick = std::move(onClick);
    return item;
}

}  // namespace

TCalibratorWindow::TCalibratorWindow(const std::string& formName, PrinterGroup printerGroup, ui::Toolkit& tk,
                                     MireltaWindows& all)
    : ui::Form(formName), timer1(AddTimer("Timer1", 1000, false)), toolkit(tk), windows(all), group(printerGroup)
{
    timer1.onTimer = [this] { Timer1Timer(); };
    timer1.onModalTick = DiscardButtonPress;
    BuildMenu();
    // Only one group window is ever visible: closing the other two by their
    // close box would leave the program running with no window at all, so
    // it ends the program as the main window's close box does.
    if (group != kGroupA) onClose = [this] { windows.groups[kGroupA]->Close(); };
}

void TCalibratorWindow::AddCommands(int left, int top, int spacing)
{
    const char* captions[3] = {"Calibration", "Save File", "Done"};
    for (int i = 0; i < 3; ++i) {
        ui::Control& button = Add(ui::ControlKind::Button, "Button" + std::to_string(i + 1), left + i * spacing, top,
                                  kButtonWidth, kButtonHeight);
        button.caption = captions[i];
    }
    // The count and the instrument's problems share the line above the buttons.
    Add(ui::ControlKind::Label, "CountLabel", left, top - 18, 120, 14);
    ui::Control& status = Add(ui::ControlKind::Label, "StatusLabel", left + 130, top - 18, 200, 14);
    status.fontColor = ui::clRed;
    // Below them, the whole width for the longest: which reading is far off.
    Add(ui::ControlKind::Label, "ReadingsLabel", kReadingsMargin, top + kButtonHeight + 2,
        clientWidth - 2 * kReadingsMargin, 13);
    (*this)["Button1"].onClick = [this] { Button1Click(); };
    (*this)["Button2"].onClick = [this] { Button2Click(); };
    (*this)["Button3"].onClick = [this] { Button3Click(); };
}

void TCalibratorWindow::BuildMenu()
{
    ui::MenuItem file = Item("File1", "File");
    file.items.push_back(Item("SaveFile1", "Save File", [this] { Button2Click(); }));
    file.items.push_back(Item("Quit1", "Quit", [this] { Button3Click(); }));

    // The item of the window's own group has no handler.
    ui::MenuItem printers = Item("PrinterModel1", "Printer Model");
    const char* names[3] = {"VessraA1", "VessraB1", "VessraC1"};
    const char* captions[3] = {"Vessra A", "Vessra B", "Vessra C"};
    void (TCalibratorWindow::*handlers[3])() = {&TCalibratorWindow::VessraA1Click, &TCalibratorWindow::VessraB1Click,
                                                &TCalibratorWindow::VessraC1Click};
    for (int g = 0; g < 3; ++g) {
        ui::MenuItem item = Item(names[g], captions[g]);
        // The three windows share one caption; the check tells them apart.
        item.checked = g == group;
        if (g != group) item.onClick = [this, handler = handlers[g]] { (this->*handler)(); };
        printers.items.push_back(item);
    }

    ui::MenuItem preference = Item("Preference1", "Preference");
    preference.items.push_back(Item("Readings1", "Readings per Patch...", [this] { Readings1Click(); }));

    ui::MenuItem help = Item("Help1", "Help");
    help.items.push_back(Item("K4", "About KAVLO Mirelta", [this] { K4Click(); }));
    menu = {file, printers, preference, help};
}

// The dialog enables this window and restarts its timer when it closes.
void TCalibratorWindow::Button1Click()
{
    enabled = false;
    timer1.enabled = false;
    windows.calDlg->callerCode = CallerCode();
    windows.calDlg->Show();
}

// Closing the main window ends the program, whichever window asked.
void TCalibratorWindow::Button3Click()
{
    if (saved == 0 && !toolkit.AskOkCancel(kTextReallyQuit)) return;
    windows.groups[kGroupA]->Close();
}

void TCalibratorWindow::K4Click()
{
    TOpeningDlg about;
    about.Show();
    toolkit.ProcessMessages();
    toolkit.WaitSeconds(3);
}

void TCalibratorWindow::Readings1Click()
{
    windows.readingsDlg->SetOwner(*this);
    windows.readingsDlg->Show();
}

ReadingCounts TCalibratorWindow::Counts() { return {storedReadings, 1}; }

// The count holds from the next reading on; the patch under way starts its
// readings over, so its mean never mixes two counts.
void TCalibratorWindow::KeepCounts(const ReadingCounts& counts)
{
    storedReadings = counts.perPatch;
    if (WritePortSetting(windows.workingFolder) != 1)
        toolkit.ShowMessage(SaveFailureMessage(kTextCanNotOpenPreference), ui::MessageIcon::Error);
    StartPatchReadings();
}

void TCalibratorWindow::Timer1Timer()
{
    if (PollButton() != 1) {
        ReportInstrument(false);
        return;
    }
    toolkit.SetCursor(ui::Cursor::Hourglass);
    MeasurementRecord record{};
    const bool measured = MeasurePatch(record) == 1;
    ReportInstrument(measured);
    // Density windows read four values (the inks and visual), the others X, Y, Z.
    const float fourth = group == kGroupC ? record.values[3] : 0.0f;
    Reading stored{};
    if (measured && TakeReading({record.values[0], record.values[1], record.values[2], fourth}, stored)) {
        KeepReading(stored);
        StartPatchReadings();
    }
    toolkit.SetCursor(ui::Cursor::Default);
}

// Like calibrating: no reading is taken behind the dialog.
void TCalibratorWindow::Wait(bool waiting)
{
    enabled = !waiting;
    timer1.enabled = !waiting;
}

void TCalibratorWindow::StartPatchReadings()
{
    currentReadings.Start(storedReadings, group == kGroupC ? kDensityReadings : kXyzReadings);
    ShowReadingsStatus();
}

bool TCalibratorWindow::TakeReading(const Reading& reading, Reading& stored)
{
    if (currentReadings.Take(reading, stored)) return true;
    ShowReadingsStatus();
    return false;
}

// Empty with one reading per patch, as the window always was; a far
// reading in red.
void TCalibratorWindow::ShowReadingsStatus()
{
    ui::Control& line = (*this)["ReadingsLabel"];
    line.caption = currentReadings.Wanted() > 1 ? currentReadings.Status() : std::string();
    line.fontColor = currentReadings.Flagged() >= 0 ? ui::clRed : ui::clBlack;
}

// The target window starts from scratch where this one stood; what this
// window measured stays behind and is cleared when it is shown again.
void TCalibratorWindow::SwitchPrinter(PrinterGroup target)
{
    if (!toolkit.AskOkCancel(kTextChangePrinter)) return;
    timer1.enabled = false;
    Hide();
    TCalibratorWindow& next = *windows.groups[target];
    next.left = left;
    next.top = top;
    next.Show();
}

bool TCalibratorWindow::ChooseSavePath(const std::string& defaultExt, const std::string& filter, std::string& path)
{
    ui::FileDialogOptions chooser;
    chooser.title = "Save file as:";
    chooser.fileName = "mestable";
    chooser.defaultExt = defaultExt;
    chooser.filter = filter;
    return toolkit.RunSaveDialog(chooser, path) && !path.empty();
}

void TCalibratorWindow::FinishSave(int written)
{
    if (written != 1) {
        toolkit.ShowMessage(SaveFailureMessage(kTextCanNotGenerateFile), ui::MessageIcon::Error);
        return;
    }
    saved = 1;
}

void TCalibratorWindow::ShowCount(int measured, int total)
{
    (*this)["CountLabel"].caption = std::to_string(measured) + " of " + std::to_string(total) + " measured";
}

void TCalibratorWindow::ReportInstrument(bool measured)
{
    const std::string problem = TakeInstrumentProblem();
    if (!problem.empty() || measured) (*this)["StatusLabel"].caption = problem;
}

}  // namespace tvx
