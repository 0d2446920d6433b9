// The 35-colour chart's measuring window: every position is a patch.
#pragma once

#include "updater/measure/MeasureWindow.h"

namespace tvx {

class TCM1000MeasureDlg35 : public ChartMeasureWindow {
public:
    TCM1000MeasureDlg35(ui::Toolkit& toolkit, MainWindowLink& mainWindow, TCM1000CalDlg& calDlg);

protected:
    int StoreReadings(MeasurementSet& set) const override;
};

}  // namespace tvx
