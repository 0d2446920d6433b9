#include "updater/app/TonivexProgram.h"

namespace tvx {

TonivexProgram::TonivexProgram(ui::Toolkit& toolkit)
    : main(toolkit),
      calDlg(toolkit, main.Prefs().chartKind),
      measure6(toolkit, main, calDlg),
      drawCurve(toolkit, main, main.CurveBuffer(), main.Prefs()),
      variableChart(toolkit, main),
      measure35(toolkit, main, calDlg),
      measure140(toolkit, main, calDlg),
      readingsOwner(main),
      readings(toolkit, readingsOwner, true)
{
    MainFormWindows windows;
    windows.status = &status;
    windows.curveView = &drawCurve;
    windows.report = &report;
    // Shown with the curves, the report must not hide them.
    report.beside = &drawCurve;
    windows.measure[kCustomChart] = &measure6;
    windows.measure[kChart35] = &measure35;
    windows.measure[kChart140] = &measure140;
    windows.customChart = &variableChart;
    windows.readings = &readings;
    main.SetWindows(windows);
}

}  // namespace tvx
