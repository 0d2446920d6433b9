#include "calibrator/CalibratorProgram.h"

namespace tvx {

CalibratorProgram::CalibratorProgram(ui::Toolkit& toolkit)
{
    main = std::make_unique<TMainDlg>(toolkit, windows);
    windows.groups[kGroupA] = main.get();
    cal = std::make_unique<TCalDlg>(toolkit);
    windows.calDlg = cal.get();
    opening = std::make_unique<TOpeningDlg>();
    meas2 = std::make_unique<TMeas2Dlg>(toolkit, windows);
    windows.groups[kGroupB] = meas2.get();
    meas3 = std::make_unique<TMeas3Dlg>(toolkit, windows);
    windows.groups[kGroupC] = meas3.get();
    readings = std::make_unique<TReadingsDlg>(toolkit, *main, false);
    windows.readingsDlg = readings.get();
    for (TCalibratorWindow* window : windows.groups) cal->SetOpener(window->CallerCode(), window);
}

// The other windows go first, so the main window closes the instrument last.
CalibratorProgram::~CalibratorProgram()
{
    readings.reset();
    meas3.reset();
    meas2.reset();
    opening.reset();
    cal.reset();
    main.reset();
}

void CalibratorProgram::Start() { main->Show(); }

}  // namespace tvx
