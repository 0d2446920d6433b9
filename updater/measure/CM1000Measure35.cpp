#include "updater/measure/CM1000Measure35.h"

#include "updater/data/ChartLayouts.h"

namespace tvx {

namespace {

// Four labelled ink rows, the paper alone, then the greys and overprints.
const MeasureWindowLayout kLayout = {
    "CM1000MeasureDlg35", kChart35, kChart35Count, {5, 5, 5, 5, 1, 7, 7}, 40, 30, 4, 40, true, 334, 330};

}  // namespace

TCM1000MeasureDlg35::TCM1000MeasureDlg35(ui::Toolkit& toolkit, MainWindowLink& mainWindow, TCM1000CalDlg& calDlg)
    : ChartMeasureWindow(toolkit, mainWindow, calDlg, kLayout)
{
}

int TCM1000MeasureDlg35::StoreReadings(MeasurementSet& set) const
{
    return StoreTableChart(set, patchXYZ, kChart35Count, Chart35Table);
}

}  // namespace tvx
