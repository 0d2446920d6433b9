#include "updater/measure/CM1000Measure140.h"

#include "updater/data/ChartLayouts.h"

namespace tvx {

namespace {

// The paper ends the second row; no row labels.
const MeasureWindowLayout kLayout = {"CM1000MeasureDlg140",
                                     kChart140,
                                     kChart140Count,
                                     {10, 11, 14, 15, 15, 15, 15, 15, 15, 15},
                                     30,
                                     30,
                                     2,
                                     40,
                                     false,
                                     500,
                                     400};

}  // namespace

TCM1000MeasureDlg140::TCM1000MeasureDlg140(ui::Toolkit& toolkit, MainWindowLink& mainWindow, TCM1000CalDlg& calDlg)
    : ChartMeasureWindow(toolkit, mainWindow, calDlg, kLayout)
{
}

int TCM1000MeasureDlg140::StoreReadings(MeasurementSet& set) const
{
    return StoreTableChart(set, patchXYZ, kChart140Count, Chart140Table);
}

}  // namespace tvx
