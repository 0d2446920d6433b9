// The custom chart setup: the number of intermediate tints (0 to 4) and
// their percentages. Applying makes the custom chart the current chart.
#pragma once

#include "ui/Ui.h"
#include "updater/measure/MainWindowLink.h"

namespace tvx {

class TVariableChartDlg : public ui::Form {
public:
    TVariableChartDlg(ui::Toolkit& toolkit, MainWindowLink& mainWindow);

    void FormShow();
    void Edit1Change();
    void Button1Click();  // "Apply"
    void Button2Click();  // "Cancel"
    void FormClose();

private:
    void BuildControls();
    void EnableStep(int step, bool enabled);

    ui::Toolkit& toolkit;
    MainWindowLink& mainWindow;
};

}  // namespace tvx
