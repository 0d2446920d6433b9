// Tonivex's main window: the program's working state (working folder, the
// two measurement sets, preferences, base profile list, work buffers) and
// every command of its buttons and menus.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "ui/Ui.h"
#include "updater/app/UpdateSession.h"
#include "updater/measure/MainWindowLink.h"

namespace tvx {

class TStatusDlg;
class TUpdateReportDlg;

// The windows the main window opens; created after it, so they are handed
// over once they exist. A window that is not there leaves its command
// doing nothing.
struct MainFormWindows {
    TStatusDlg* status = nullptr;
    ui::Form* curveView = nullptr;
    TUpdateReportDlg* report = nullptr;
    ui::Form* measure[3] = {};  // by chart kind: custom, 35-colour, 140-colour
    ui::Form* customChart = nullptr;
    ui::Form* readings = nullptr;  // readings per patch
};

class TMainForm : public ui::Form, public MainWindowLink {
public:
    // Builds the window and runs FormCreate; the destructor runs FormDestroy.
    explicit TMainForm(ui::Toolkit& toolkit);
    ~TMainForm() override;

    void SetWindows(const MainFormWindows& windows) { this->windows = windows; }
    // A run that only looks (screenshots) leaves the working folder as it
    // found it: the settings it changed are not stored at the end.
    void KeepPreferenceFileUnchanged() { started = false; }

    void FormCreate();
    void FormDestroy();
    void Button3Click();
    void Button7Click();
    void K7Click();
    void K8Click() override;
    void PrintChart1Click();
    void ComboBox1Change();
    void ComboBox2Change();
    void K10Click();
    void N351Click();
    void N501Click();
    void MeasuredChart1Click();
    void PreciseUpdate1Click();
    void Readings1Click();
    void K3Click();
    void Exit1Click();
    // True when quitting loses nothing or the user agreed.
    bool ConfirmQuit();

    Preferences& Prefs() override { return session.preferences; }
    MeasurementSet& NewSet() override { return session.newSet; }
    void EnableCommands(bool on) override { enabled = on; }
    void ShowChartKind() override { ApplyChartKind(); }
    void ShowFileLabel(const std::string& caption) override { (*this)["Label2"].caption = caption; }

    const std::string& WorkDir() const { return session.workDir; }
    MeasurementSet& ReferenceSet() { return session.referenceSet; }
    const BaseProfileTable& BaseProfiles() const { return session.baseProfiles; }
    // None when it could not be allocated.
    std::optional<CurveView> CurveBuffer() const;

private:
    // A CGATS file is read for the selected chart into newSet, or its
    // failure shown; false for any other file.
    bool LoadCgatsIntoNewSet(const std::string& path);
    void LoadAveragedIntoNewSet(const std::vector<std::string>& paths);
    void BuildWindow();
    void BuildMenu();
    void ApplyChartKind();
    void CheckChart(const char* itemName, int kind);
    void SelectMeasuredChart();
    void SelectBaseProfile();
    void PrintCheckFile(const std::string& path, int choice);
    void ShowSplash(int seconds);

    ui::Toolkit& toolkit;
    MainFormWindows windows;
    UpdateSession session;
    Preferences& preferences = session.preferences;
    std::string lastUpdatedProfile;  // empty until an update of this run wrote one
    bool started = false;            // the working folder is known and the settings are read
    bool destroyed = false;
};

}  // namespace tvx
