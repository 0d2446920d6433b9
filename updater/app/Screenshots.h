// "tonivex --screenshot DIR": every window of the program rendered to PNG
// in a representative state, for review without a display.
#pragma once

#include <deque>
#include <string>

#include "ui/Ui.h"
#include "updater/app/AppRunner.h"
#include "updater/app/MainDialog.h"
#include "updater/app/StatusD.h"
#include "updater/measure/MeasureWindow.h"

namespace tvx {

// The program's toolkit with nothing modal: file choosers take queued
// answers, messages go to standard error and waits are skipped, so a run
// goes through without anyone at the screen.
class ScreenshotToolkit : public ui::Toolkit {
public:
    explicit ScreenshotToolkit(ui::Toolkit& base) : base(base) {}

    std::deque<std::string> fileAnswers;  // an empty queue answers Cancel

    void ShowMessage(const std::string& text, ui::MessageIcon icon = ui::MessageIcon::None) override;
    bool AskOkCancel(const std::string& text) override;
    bool RunOpenDialog(const ui::FileDialogOptions& chooser, std::string& chosenPath) override;
    bool RunSaveDialog(const ui::FileDialogOptions& chooser, std::string& chosenPath) override;
    void ProcessMessages() override { base.ProcessMessages(); }
    void WaitSeconds(int) override {}
    void Beep() override {}
    void SetCursor(ui::Cursor cursor) override { base.SetCursor(cursor); }
    void Terminate() override { base.Terminate(); }
    std::tm Now() override { return base.Now(); }
    bool CurrentDirectory(std::string& dir) override { return base.CurrentDirectory(dir); }

private:
    bool NextAnswer(std::string& chosenPath);
    ui::Toolkit& base;
};

struct ScreenshotForms {
    TMainForm* main;
    ui::Form* opening;
    TStatusDlg* status;
    ui::Form* curveView;
    ChartMeasureWindow* measure[3];  // by chart kind
    ui::Form* customChart;
    ui::Form* report;
};

// Writes main.png (after loading the demo measurement file of the current
// chart kind from the working folder), splash.png, status.png,
// tonecurve.png and report.png (after an update from that file), measure6.png,
// measure35.png (partly measured), measure140.png and customchart.png
// into `dir`. 0 when every
// picture was written, else 1 with the reason on standard error.
int WriteScreenshots(Application& app, const ScreenshotForms& forms, ScreenshotToolkit& toolkit,
                     const std::string& dir);

}  // namespace tvx
