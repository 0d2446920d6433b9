// What the measuring windows and the custom chart setup need of the main
// window. The main window implements it; the measure windows never include
// the main window's own header, so the two stay free of a cycle.
#pragma once

#include "ui/Ui.h"
#include "updater/data/MeasurementSet.h"
#include "updater/data/Preferences.h"

namespace tvx {

class MainWindowLink {
public:
    virtual ~MainWindowLink() = default;
    // The main window's form: enabled flag, "Label2", "ComboBox2", and the
    // menu items "K10", "N351", "N501" are reached by name.
    virtual ui::Form& MainForm() = 0;
    virtual Preferences& Prefs() = 0;
    virtual MeasurementSet& NewSet() = 0;
    // "Save Measurement file" of the main window.
    virtual void K8Click() = 0;
};

}  // namespace tvx
