#include "updater/app/MainDialog.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "common/Fault.h"
#include "common/FileUtil.h"
#include "instrument/ui/MeasureTexts.h"
#include "updater/app/ChartCheck.h"
#include "updater/app/MeasuredChartUpdate.h"
#include "updater/app/MeasurementFiles.h"
#include "updater/app/Opening.h"
#include "updater/app/PrintCheck.h"
#include "updater/app/StatusD.h"
#include "updater/app/UpdateCommand.h"
#include "updater/app/UpdateReport.h"
#include "updater/data/CgatsFile.h"
#include "updater/data/MessageTable.h"
#include "updater/measure/MeasureWindow.h"
#include "updater/measure/SaveMeasurement.h"
#include "updater/print/ChartPrint.h"

namespace tvx {

namespace {

constexpr const char* kNoLabel = "_______________";

// What the update command needs of the window: messages, the output file
// chooser and the status window.
class WindowUpdateHost : public UpdateHost {
public:
    WindowUpdateHost(ui::Toolkit& toolkit, TStatusDlg* status) : toolkit(toolkit), status(status) {}

    void ShowMessage(const std::string& text) override { toolkit.ShowMessage(text); }

    void ProfileWritten(const std::string& base, const std::string& output) override
    {
        baseProfilePath = base;
        outputPath = output;
    }

    // The status window closes on the note; the report shows it too.
    void ShowNote(const std::string& text) override
    {
        note = text;
        if (status) (*status)["Label1"].caption = text;
    }

    std::string baseProfilePath, outputPath, note;

    bool ChooseOutputFile(std::string& path) override
    {
        ui::FileDialogOptions chooser;
        chooser.title = "Save file as:";
        chooser.fileName = "UpdatedProfile";
        chooser.defaultExt = "icm";
        chooser.filter = "*.icm|*.icm";
        chooser.overwritePrompt = true;
        return toolkit.RunSaveDialog(chooser, path);
    }

    // The computation blocks the thread, so the status window is painted
    // by processing the pending messages once before it starts.
    void ShowStatus() override
    {
        if (status) status->Show();
        toolkit.ProcessMessages();
    }

    void CloseStatus() override
    {
        if (status) status->Close();
    }

private:
    ui::Toolkit& toolkit;
    TStatusDlg* status;
};

}  // namespace

TMainForm::TMainForm(ui::Toolkit& toolkitService) : ui::Form("MainForm"), toolkit(toolkitService)
{
    BuildWindow();
    BuildMenu();
    onCloseQuery = [this] { return ConfirmQuit(); };
    FormCreate();
}

TMainForm::~TMainForm() { FormDestroy(); }

std::optional<CurveView> TMainForm::CurveBuffer() const
{
    if (!session.workBuffers) return std::nullopt;
    return CurveView(session.workBuffers->curveBuffer);
}

void TMainForm::BuildWindow()
{
    caption = "KAVLO Tonivex";
    color = ui::clSilver;
    border = ui::BorderStyle::Single;
    clientWidth = 353;

    Add(ui::ControlKind::Image, "Image1", 8, 6, 80, 25).imageName = "KAVLO";
    Add(ui::ControlKind::Image, "Image2", 100, 6, 150, 25).imageName = "Tonivex";
    Add(ui::ControlKind::Label, "Label1", 16, 46, 120, 14).caption = "Base Profile";
    ui::Control& profiles = Add(ui::ControlKind::ComboBox, "ComboBox1", 150, 42, 186, 21);
    profiles.items = {"JapanColor", "SWOP", "EURO"};
    profiles.onChange = [this] { ComboBox1Change(); };
    Add(ui::ControlKind::Label, "Label3", 16, 76, 120, 14).caption = "Measurement Mode";
    ui::Control& charts = Add(ui::ControlKind::ComboBox, "ComboBox2", 150, 72, 186, 21);
    charts.items = {"Custom Chart", "35 Colors Chart", "140 Colors Chart"};
    charts.onChange = [this] { ComboBox2Change(); };
    Add(ui::ControlKind::Label, "Label4", 16, 106, 160, 14).caption = "Select Measurement Data";
    ui::Control& measure = Add(ui::ControlKind::Button, "Button7", 24, 126, 140, 25);
    measure.caption = "Measure Chart";
    measure.onClick = [this] { Button7Click(); };
    ui::Control& load = Add(ui::ControlKind::Button, "Button2", 180, 126, 156, 25);
    load.caption = "Load Measurement File";
    load.onClick = [this] { K7Click(); };
    Add(ui::ControlKind::Label, "Label5", 16, 166, 150, 14).caption = "Measurement File Name";
    // A long file name is shown shortened; the caption stays the whole name.
    Add(ui::ControlKind::Label, "Label2", 172, 166, 170, 14).elided = true;
    (*this)["Label2"].caption = kNoLabel;
    ui::Control& update = Add(ui::ControlKind::Button, "Button1", 116, 198, 120, 30);
    update.caption = "Update Profile";
    update.onClick = [this] { Button3Click(); };
    // Below the window's own controls, which keep their places: what the
    // updated profile is called in a RIP's list; left empty, the output
    // file's name, as always.
    clientHeight = 275;
    Add(ui::ControlKind::Label, "Label6", 16, 246, 120, 14).caption = "Description";
    ui::Control& description = Add(ui::ControlKind::Edit, "Edit1", 150, 242, 186, 21);
    description.maxLength = int(kMaxDescription);
}

void TMainForm::BuildMenu()
{
    using ui::MakeMenu;
    using ui::MakeMenuItem;
    menu = {
        MakeMenu("File1", "File",
                 {MakeMenuItem("K7", "Load Measurement file", [this] { K7Click(); }),
                  MakeMenuItem("K8", "Save Measurement file", [this] { K8Click(); }),
                  MakeMenuItem("PrintChart1", "Print chart...", [this] { PrintChart1Click(); }), ui::MenuSeparator(),
                  MakeMenuItem(
                      "Exit1", "Quit", [this] { Exit1Click(); }, "Ctrl+Q")}),
        MakeMenu(
            "Preference1", "Preference",
            {MakeMenuItem("K10", "Custom Chart", [this] { K10Click(); }),
             MakeMenuItem("N351", "35 Colors Chart", [this] { N351Click(); }),
             MakeMenuItem("N501", "140 Colors Chart", [this] { N501Click(); }),
             MakeMenuItem("MeasuredChart1", "Measured Chart...", [this] { MeasuredChart1Click(); }),
             ui::MenuSeparator(), MakeMenuItem("PreciseUpdate1", "Precise Update", [this] { PreciseUpdate1Click(); }),
             MakeMenuItem("Readings1", "Readings per Patch...", [this] { Readings1Click(); })}),
        MakeMenu("Help1", "Help", {MakeMenuItem("K3", "About KAVLO Tonivex", [this] { K3Click(); })}),
    };
}

// Start-up: splash, working folder, settings, chart selection, base
// profile list and work buffers.
void TMainForm::FormCreate()
{
    auto splash = std::make_unique<TOpeningDig>();
    splash->Show();
    toolkit.ProcessMessages();

    std::string workDir;
    if (!toolkit.CurrentDirectory(workDir)) {
        // Nothing below can work without a working folder: the program ends
        // here, and FormDestroy has no settings to store.
        toolkit.ShowMessage(kTextError);
        toolkit.Terminate();
        return;
    }
    // A missing list keeps the three built-in slots and the designed items.
    if (StartUpdateSession(session, workDir, PreferenceSource::WorkingFolder) == 1) {
        (*this)["ComboBox1"].items = session.baseProfileNames;
    }
    started = true;

    ApplyChartKind();
    FindMenuItem("PreciseUpdate1")->checked = preferences.preciseUpdate == 1;
    SelectBaseProfile();
    if (FaultInjected(Fault::WorkBuffers) || !AllocateWorkBuffers(session))
        toolkit.ShowMessage(MessageText(kResultNoMemory));

    toolkit.WaitSeconds(2);
}

void TMainForm::ApplyChartKind()
{
    for (const char* item : {"K10", "N351", "N501", "MeasuredChart1"}) FindMenuItem(item)->checked = false;
    switch (preferences.chartKind) {
        case kCustomChart:
            CheckChart("K10", kCustomChart);
            break;
        case kChart35:
            CheckChart("N351", kChart35);
            break;
        case kChart140:
            CheckChart("N501", kChart140);
            break;
        case kMeasuredChart:
            CheckChart("MeasuredChart1", kMeasuredChart);
            break;
        default:
            (*this)["ComboBox2"].itemIndex = -1;
            break;
    }
}

void TMainForm::CheckChart(const char* itemName, int kind)
{
    FindMenuItem(itemName)->checked = true;
    (*this)["ComboBox2"].itemIndex = kind;
}

// A stored index beyond the table cannot name a slot, so the first one is
// taken. One inside the table but beyond a short list selects no item; its
// slot (built-in or empty) is what the update then uses.
void TMainForm::SelectBaseProfile()
{
    if (preferences.baseProfile < 0 || preferences.baseProfile >= kBaseProfileSlots) preferences.baseProfile = 0;
    ui::Control& profiles = (*this)["ComboBox1"];
    profiles.itemIndex = preferences.baseProfile < int(profiles.items.size()) ? preferences.baseProfile : -1;
}

void TMainForm::FormDestroy()
{
    if (destroyed) return;
    destroyed = true;
    if (started && WritePreferenceFile(preferences, session.workDir) != 1)
        toolkit.ShowMessage(SaveFailureMessage(kTextPreferenceFile));
    session.workBuffers.reset();
}

// "Update Profile": the shared update command, with the status window
// and, on success, the tone-curve view.
void TMainForm::Button3Click()
{
    if (!session.workBuffers) {
        toolkit.ShowMessage(MessageText(kResultNoMemory));
        return;
    }
    // A set of another chart is the user's call, but not a silent one.
    if (session.newSet.kind != -1) {
        const std::string question = ChartMismatchQuestion(session.newSet, preferences);
        if (!question.empty() && !toolkit.AskOkCancel(question)) return;
    }
    UpdateState state = SessionUpdateState(session);
    state.description = (*this)["Edit1"].text;
    WindowUpdateHost host(toolkit, windows.status);
    if (RunUpdateCommand(state, host) != UpdateOutcome::Updated) return;
    lastUpdatedProfile = host.outputPath;
    if (windows.curveView) windows.curveView->Show();
    if (windows.report) {
        windows.report->Report(host.baseProfilePath, host.outputPath, session.newSet);
        windows.report->SetNote(host.note);
        windows.report->Show();
    }
}

// A measured chart was measured elsewhere: its readings come from a file.
void TMainForm::Button7Click()
{
    const int kind = preferences.chartKind;
    if (kind > kChart140) {
        if (toolkit.AskOkCancel(kTextMeasuredElsewhere)) K7Click();
        return;
    }
    if (kind < kCustomChart) return;
    if (windows.measure[kind]) windows.measure[kind]->Show();
}

// Loads a measurement file into newSet; a file that fails leaves newSet as
// it was.
void TMainForm::K7Click()
{
    ui::FileDialogOptions chooser;
    chooser.title = "Load Measurement File";
    chooser.filter = "*.txt|*.txt|*.ti3|*.ti3|*.cxf|*.cxf";
    std::vector<std::string> paths;
    chooser.morePaths = &paths;
    std::string path;
    if (!toolkit.RunOpenDialog(chooser, path)) return;
    if (!paths.empty()) {
        paths.insert(paths.begin(), path);
        LoadAveragedIntoNewSet(paths);
        return;
    }
    if (LoadCgatsIntoNewSet(path)) return;

    const LoadResult loaded = LoadMeasurementFile(path, preferences.colorMode, session.newSet);
    if (loaded != LoadResult::Ok) {
        toolkit.ShowMessage(LoadFailureText(loaded));
        return;
    }
    session.inputFiles = {path};
    (*this)["Label2"].caption = BaseName(path);
}

bool TMainForm::LoadCgatsIntoNewSet(const std::string& path)
{
    // A failed read leaves the set untouched, so no scratch set is needed.
    std::string message;
    switch (LoadCgatsMeasurementFile(path, preferences, session.newSet, message)) {
        case CgatsLoad::NotCgats:
            return false;
        case CgatsLoad::Failed:
            toolkit.ShowMessage(message);
            return true;
        case CgatsLoad::Loaded:
            break;
    }
    session.newSet.kind = preferences.colorMode;
    session.inputFiles = {path};
    (*this)["Label2"].caption = BaseName(path);
    return true;
}

// Several readings of the chart, averaged patch by patch. newSet changes
// only when every file reads and all hold the same patches; the patches the
// files disagree on are named, and the mean is kept.
void TMainForm::LoadAveragedIntoNewSet(const std::vector<std::string>& paths)
{
    auto mean = std::make_unique<MeasurementSet>();
    std::vector<PatchDisagreement> disagreements;
    std::string message;
    if (!ReadAveragedMeasurementFiles(paths, preferences, *mean, disagreements, message)) {
        toolkit.ShowMessage(message);
        return;
    }
    session.newSet = *mean;
    session.newSet.kind = preferences.colorMode;
    session.inputFiles = paths;
    (*this)["Label2"].caption = BaseName(paths[0]) + " (+" + std::to_string(paths.size() - 1) + ")";
    if (disagreements.empty()) return;
    std::vector<std::string> names;
    for (const std::string& path : paths) names.push_back(BaseName(path));
    // A box taller than the screen helps nobody: the worst are enough.
    constexpr std::size_t kListed = 8;
    std::sort(disagreements.begin(), disagreements.end(),
              [](const PatchDisagreement& a, const PatchDisagreement& b) { return a.deltaE00 > b.deltaE00; });
    std::string report = kTextFilesDisagree;
    for (std::size_t i = 0; i < disagreements.size() && i < kListed; ++i)
        report += "\n" + DescribeDisagreement(disagreements[i], *mean, names);
    if (disagreements.size() > kListed) report += "\nand " + std::to_string(disagreements.size() - kListed) + " more.";
    toolkit.ShowMessage(report, ui::MessageIcon::Warning);
}

// Saves newSet as a measurement file. The file is replaced only when it was
// written completely, so a full disk never destroys an earlier file.
void TMainForm::K8Click()
{
    if (session.newSet.kind == -1) {
        toolkit.ShowMessage(kTextNothingToSave);
        return;
    }
    std::string path;
    if (SaveMeasurementSetAs(toolkit, session.newSet, true, path) != SaveOutcome::Saved) return;
    session.newSet.kind = preferences.colorMode;
    (*this)["Label2"].caption = BaseName(path);
}

// "Print chart...": the selected chart (the custom chart with its current
// levels) as a page to print, a PDF or a TIFF on A4 or Letter, or as a
// target for ArgyllCMS, as the chosen filter and the name's extension ask;
// or, by the filters after those, the colour check of the selected base
// profile or of the profile this run last updated.
void TMainForm::PrintChart1Click()
{
    ui::FileDialogOptions chooser;
    chooser.title = "Print chart";
    chooser.fileName = "Chart";
    chooser.defaultExt = "pdf";
    chooser.filter = std::string(kChartFileFilter) + "|" + kPrintCheckFileFilter;
    chooser.overwritePrompt = true;
    int filter = 0;
    chooser.chosenFilter = &filter;
    std::string path;
    if (!toolkit.RunSaveDialog(chooser, path)) return;
    const std::string chartFilter = kChartFileFilter;
    const int chartChoices = int(std::count(chartFilter.begin(), chartFilter.end(), '|') + 1) / 2;
    if (filter >= chartChoices) {
        PrintCheckFile(path, filter - chartChoices);
        return;
    }
    if (!WriteChartFile(path, filter, preferences.chartKind, preferences))
        toolkit.ShowMessage(SaveFailureMessage(kTextCanNotRead));
}

// `choice` counts the check's filters: those of the base profile, then
// those of the last updated profile.
void TMainForm::PrintCheckFile(const std::string& path, int choice)
{
    const bool updated = choice >= kPrintCheckFileChoices;
    const int slot =
        preferences.baseProfile >= 0 && preferences.baseProfile < kBaseProfileSlots ? preferences.baseProfile : 0;
    const std::string profile =
        updated ? lastUpdatedProfile : ResolvePath(session.workDir, session.baseProfiles.profilePath[slot]);
    if (profile.empty()) {
        toolkit.ShowMessage(kTextNoUpdatedProfile);
        return;
    }
    PrintCheck check;
    if (!BuildPrintCheck(profile, check)) {
        toolkit.ShowMessage(std::string(kTextNoPrintCheck) + "\n" + profile);
        return;
    }
    if (!WritePrintCheckFile(path, choice % kPrintCheckFileChoices, check))
        toolkit.ShowMessage(SaveFailureMessage(kTextCanNotRead));
}

void TMainForm::ComboBox1Change() { preferences.baseProfile = (*this)["ComboBox1"].itemIndex; }

void TMainForm::ComboBox2Change()
{
    switch ((*this)["ComboBox2"].itemIndex) {
        case kCustomChart:
            K10Click();
            break;
        case kChart35:
            N351Click();
            break;
        case kChart140:
            N501Click();
            break;
        case kMeasuredChart:
            SelectMeasuredChart();
            break;
        default:
            break;
    }
}

// The custom chart becomes the chart kind only when its setup window
// applies its settings; that window sets the check marks itself.
void TMainForm::K10Click()
{
    if (windows.customChart) windows.customChart->Show();
}

void TMainForm::N351Click()
{
    for (const char* item : {"K10", "N501", "MeasuredChart1"}) FindMenuItem(item)->checked = false;
    CheckChart("N351", kChart35);
    preferences.chartKind = kChart35;
    preferences.levelCount = 6;
}

void TMainForm::N501Click()
{
    for (const char* item : {"K10", "N351", "MeasuredChart1"}) FindMenuItem(item)->checked = false;
    CheckChart("N501", kChart140);
    preferences.chartKind = kChart140;
    preferences.levelCount = 6;
}

// "Measured Chart...": a chart measured elsewhere, then its reference (the
// same chart on the reference press); without one the base profile's own
// prediction stands in. The selector offers the chart from then on.
void TMainForm::MeasuredChart1Click()
{
    ui::FileDialogOptions chooser;
    chooser.title = "Load Measured Chart";
    chooser.filter = "*.ti3|*.ti3|*.txt|*.txt|*.cxf|*.cxf";
    std::string path;
    if (!toolkit.RunOpenDialog(chooser, path)) return;
    std::string message;
    std::string note;
    if (!LoadMeasuredChart(path, session, message, note)) {
        toolkit.ShowMessage(message);
        return;
    }
    if (!note.empty()) toolkit.ShowMessage(note);
    (*this)["Label2"].caption = BaseName(path);
    std::vector<std::string>& charts = (*this)["ComboBox2"].items;
    if (charts.size() == std::size_t{kMeasuredChart}) charts.push_back(kTextMeasuredChart);
    SelectMeasuredChart();

    chooser.title = kTextChartReferenceTitle;
    std::string reference;
    if (toolkit.RunOpenDialog(chooser, reference) && !LoadChartReference(reference, session, message))
        toolkit.ShowMessage(message);
}

void TMainForm::SelectMeasuredChart()
{
    for (const char* item : {"K10", "N351", "N501"}) FindMenuItem(item)->checked = false;
    CheckChart("MeasuredChart1", kMeasuredChart);
    preferences.chartKind = kMeasuredChart;
}

// The check mark is the setting: updates from the 35- and 140-colour
// charts then run the precise update, and the choice is stored on exit.
void TMainForm::PreciseUpdate1Click()
{
    ui::MenuItem* item = FindMenuItem("PreciseUpdate1");
    item->checked = !item->checked;
    preferences.preciseUpdate = item->checked ? 1 : 0;
}

void TMainForm::Readings1Click()
{
    if (windows.readings) windows.readings->Show();
}

void TMainForm::K3Click() { ShowSplash(3); }

void TMainForm::ShowSplash(int seconds)
{
    auto splash = std::make_unique<TOpeningDig>();
    splash->Show();
    toolkit.ProcessMessages();
    toolkit.WaitSeconds(seconds);
}

void TMainForm::Exit1Click()
{
    if (ConfirmQuit()) toolkit.Terminate();
}

// Readings measured and never saved would be lost: the user says so first.
bool TMainForm::ConfirmQuit()
{
    return (*this)["Label2"].caption != kTextNotSavedName || toolkit.AskOkCancel(kTextReallyQuit);
}

}  // namespace tvx
