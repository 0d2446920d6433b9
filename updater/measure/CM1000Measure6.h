// The custom chart's measuring window: four ink rows of up to five tints and
// the paper, only the tints of the current custom chart in use.
#pragma once

#include "updater/measure/MeasureWindow.h"

namespace tvx {

class TCM1000MeasureDlg6 : public ChartMeasureWindow {
public:
    TCM1000MeasureDlg6(ui::Toolkit& toolkit, MainWindowLink& mainWindow, TCM1000CalDlg& calDlg);

protected:
    int SetUpPatches() override;
    int NextPatch(int position) const override;
    int StoreReadings(MeasurementSet& set) const override;
};

}  // namespace tvx
