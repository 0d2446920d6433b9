// What the measuring windows and the custom chart setup need of the main
// window. The main window implements it; the measure windows never include
// the main window's own header, so the two stay free of a cycle, and they
// ask for what they need by what it does, never by the main window's
// control names.
#pragma once

#include <string>

#include "updater/data/MeasurementSet.h"
#include "updater/data/Preferences.h"

namespace tvx {

class MainWindowLink {
public:
    virtual ~MainWindowLink() = default;
    virtual Preferences& Prefs() = 0;
    virtual MeasurementSet& NewSet() = 0;
    // A window that stands over the main window turns its commands off
    // while it is open.
    virtual void EnableCommands(bool enabled) = 0;
    // The chart menu's check mark and the chart selector show the chart
    // kind in Prefs(): after it changed, and after a choice of the custom
    // chart was cancelled.
    virtual void ShowChartKind() = 0;
    // The name shown for the new measurements.
    virtual void ShowFileLabel(const std::string& caption) = 0;
    // "Save Measurement file" of the main window.
    virtual void K8Click() = 0;
};

}  // namespace tvx
