// How many readings the measuring windows take of each patch and of the
// paper before they store the mean and move on.
#pragma once

#include "ui/Ui.h"
#include "updater/measure/MainWindowLink.h"

namespace tvx {

class TReadingsDlg : public ui::Form {
public:
    TReadingsDlg(ui::Toolkit& toolkit, MainWindowLink& mainWindow);

    void FormShow();
    void Button1Click();  // "Apply"
    void Button2Click();  // "Cancel"
    void FormClose();

private:
    void BuildControls();

    ui::Toolkit& toolkit;
    MainWindowLink& mainWindow;
};

}  // namespace tvx
