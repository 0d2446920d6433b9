// Mirelta's start-up: its windows, created in the order the program has
// always created them, and held for the whole run.
#pragma once

#include <memory>

#include "calibrator/CalibratorWindow.h"
#include "calibrator/Meas2Dialog.h"
#include "calibrator/Meas3Dialog.h"
#include "calibrator/MeasureDialog.h"
#include "calibrator/OpeningDialog.h"
#include "ui/Ui.h"

namespace tvx {

class CalibratorProgram {
public:
    // Creates the windows: TMainDlg first (its start-up searches the
    // instrument's port), then TCalDlg, TOpeningDlg, TMeas2Dlg, TMeas3Dlg,
    // and the readings dialog. Nothing is shown yet.
    explicit CalibratorProgram(ui::Toolkit& toolkit);
    ~CalibratorProgram();

    // Shows the main window, the only one visible at start.
    void Start();

    TMainDlg& mainDlg() { return *main; }
    TCalDlg& calDlg() { return *cal; }
    TOpeningDlg& openingDlg() { return *opening; }
    TMeas2Dlg& meas2Dlg() { return *meas2; }
    TMeas3Dlg& meas3Dlg() { return *meas3; }
    TReadingsDlg& readingsDlg() { return *readings; }

private:
    MireltaWindows windows;
    std::unique_ptr<TMainDlg> main;
    std::unique_ptr<TCalDlg> cal;
    std::unique_ptr<TOpeningDlg> opening;
    std::unique_ptr<TMeas2Dlg> meas2;
    std::unique_ptr<TMeas3Dlg> meas3;
    std::unique_ptr<TReadingsDlg> readings;
};

}  // namespace tvx
