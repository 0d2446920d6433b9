// Tonivex's windows, created in the order the program has always created
// them and alive until the end; only the main window is ever shown at start.
#pragma once

#include "instrument/ui/CalDialog.h"
#include "instrument/ui/ReadingsDialog.h"
#include "ui/Ui.h"
#include "updater/app/DrawCurve.h"
#include "updater/app/MainDialog.h"
#include "updater/app/Opening.h"
#include "updater/app/StatusD.h"
#include "updater/app/UpdateReport.h"
#include "updater/measure/CM1000Measure140.h"
#include "updater/measure/CM1000Measure35.h"
#include "updater/measure/CM1000Measure6.h"
#include "updater/measure/PreferenceReadings.h"
#include "updater/measure/VariableChart.h"

namespace tvx {

struct TonivexProgram {
    explicit TonivexProgram(ui::Toolkit& toolkit);

    TMainForm main;
    TCM1000CalDlg calDlg;
    TCM1000MeasureDlg6 measure6;
    TDrawCurveDlg drawCurve;
    TVariableChartDlg variableChart;
    TOpeningDig opening;
    TStatusDlg status;
    TCM1000MeasureDlg35 measure35;
    TCM1000MeasureDlg140 measure140;
    TUpdateReportDlg report;
    PreferenceReadings readingsOwner;
    TReadingsDlg readings;
};

}  // namespace tvx
