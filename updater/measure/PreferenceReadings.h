// Tonivex's side of the readings dialog: the two counts live in the
// preferences, and the dialog stands over the main window.
#pragma once

#include "instrument/ui/ReadingsDialog.h"
#include "updater/measure/MainWindowLink.h"

namespace tvx {

class PreferenceReadings : public ReadingsOwner {
public:
    explicit PreferenceReadings(MainWindowLink& mainWindow) : mainWindow(mainWindow) {}

    ReadingCounts Counts() override;
    void KeepCounts(const ReadingCounts& counts) override;
    void Wait(bool waiting) override { mainWindow.EnableCommands(!waiting); }

private:
    MainWindowLink& mainWindow;
};

}  // namespace tvx
