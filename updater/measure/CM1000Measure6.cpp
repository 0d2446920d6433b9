#include "updater/measure/CM1000Measure6.h"

#include "updater/data/ChartLayouts.h"

namespace tvx {

namespace {

const MeasureWindowLayout kLayout = {
    "CM1000MeasureDlg6", kCustomChart, kCustomPositions, {5, 5, 5, 5, 1}, 40, 40, 4, 40, true, 334, 314};

}  // namespace

TCM1000MeasureDlg6::TCM1000MeasureDlg6(ui::Toolkit& toolkit, MainWindowLink& mainWindow, TCM1000CalDlg& calDlg)
    : ChartMeasureWindow(toolkit, mainWindow, calDlg, kLayout)
{
}

// Per ink row the first levelCount - 1 positions hold the chart's tints;
// the rest of the row is not part of the chart. The paper is always read.
int TCM1000MeasureDlg6::SetUpPatches()
{
    const Preferences& preferences = Prefs();
    int count = 1;
    for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < kCustomRowStride; ++column) {
            const int position = kCustomRowStride * row + column;
            if (row < preferences.channels && column < preferences.levelCount - 1) {
                EnablePatch(position);
                ++count;
            } else {
                DisablePatch(position);
            }
        }
    }
    EnablePatch(kPaperPosition);
    return count;
}

// After a row's last tint the next reading goes to the start of the next
// row; after the fourth row that is the paper.
int TCM1000MeasureDlg6::NextPatch(int position) const
{
    const int tints = Prefs().levelCount - 1;
    int next = position + 1;
    if (next % kCustomRowStride >= tints) next += kCustomRowStride - tints;
    return next;
}

int TCM1000MeasureDlg6::StoreReadings(MeasurementSet& set) const
{
    return StoreCustomChart(set, patchXYZ, kCustomRowStride, Prefs());
}

}  // namespace tvx
