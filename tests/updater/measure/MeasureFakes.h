// Fakes for the measuring windows' tests: an in-process instrument driver
// that answers on one port and takes scripted presses and readings, a
// window that opens the calibration dialog, and a main window.
#pragma once

#include <array>
#include <deque>
#include <string>
#include <vector>

#include "instrument/ui/CalDialog.h"
#include "ui/Ui.h"
#include "updater/measure/MainWindowLink.h"

namespace tvx::test {

struct FakeInstrument {
    int answeringPort = 1;                      // CSDLInit succeeds only here; 0 for no port
    int pendingPresses = 0;                     // each poll reports one press until none are left
    int pollResult = 0;                         // CSDLButtonPressed result
    std::deque<std::array<float, 3>> readings;  // consumed by successful measurements
    std::deque<int> measureResults;             // CSDLMeasure results, front first; empty means 0
    int calibrateResult = 0;                    // CSDLCalibrateBlack and CSDLCalibrateWhite result
    std::vector<std::string> calls;             // "CSDLInit 0 3", "CSDLMeasure", ...

    int Count(const std::string& call) const;
};

// Installs a fresh fake instrument as the access layer's driver; it stays
// valid until the next call.
FakeInstrument& InstallFakeInstrument();

class FakeOpener : public CalOpener {
public:
    bool enabled = false;
    bool timerRunning = true;
    std::vector<std::string> events;
    void EnableOpener(bool on) override;
    void StartOpenerTimer() override;
    void StopOpenerTimer() override;
};

// Records what the measuring windows ask of the main window.
class FakeMainWindow : public MainWindowLink {
public:
    Preferences preferences;
    MeasurementSet newSet;
    bool commandsEnabled = true;
    int shownChartKind = -1;  // Prefs().chartKind when ShowChartKind last ran
    std::string fileLabel = "_______________";
    int k8Calls = 0;
    int k8KindSeen = -2;  // newSet.kind when K8Click ran

    Preferences& Prefs() override { return preferences; }
    MeasurementSet& NewSet() override { return newSet; }
    void EnableCommands(bool enabled) override { commandsEnabled = enabled; }
    void ShowChartKind() override { shownChartKind = preferences.chartKind; }
    void ShowFileLabel(const std::string& caption) override { fileLabel = caption; }
    void K8Click() override;
};

}  // namespace tvx::test
