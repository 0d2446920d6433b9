#include "updater/app/Screenshots.h"

#ifdef _WIN32
#include <process.h>
#endif

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <span>
#include <vector>

#include "common/FileUtil.h"
#include "updater/data/ChartLayouts.h"

namespace tvx {

namespace {

// The demo folder's measurement files, by chart kind.
constexpr const char* kDemoMeasurements[3] = {"drift-custom.txt", "drift-35.txt", "drift-140.txt"};

bool Render(Application& app, ui::Form& form, const std::string& dir, const char* name)
{
    const std::string path = JoinPath(dir, name);
    if (app.RenderToPng(form, path)) return true;
    std::fprintf(stderr, "tonivex: could not write %s\n", path.c_str());
    return false;
}

// Load, then update from the demo file of the current chart kind; true when
// the tone-curve view came up.
// A new scratch folder under the temporary one; false when none could be made.
bool MakeScratchFolder(std::string& folder)
{
    std::error_code error;
    const std::filesystem::path temp = std::filesystem::temp_directory_path(error);
    if (error) return false;
#ifdef _WIN32
    folder = (temp / ("tonivex-shot-" + std::to_string(_getpid()))).string();
    return std::filesystem::create_directory(folder, error) && !error;
#else
    folder = (temp / "tonivex-shot-XXXXXX").string();
    return mkdtemp(folder.data()) != nullptr;
#endif
}

bool RunDemoUpdate(const ScreenshotForms& forms, ScreenshotToolkit& toolkit)
{
    TMainForm& main = *forms.main;
    const int kind = main.Prefs().chartKind;
    if (kind < 0 || kind > 2) return false;
    const std::string measurements = JoinPath(main.WorkDir(), kDemoMeasurements[kind]);
    if (!IsRegularFile(measurements)) {
        std::fprintf(stderr, "tonivex: no %s in the working folder\n", kDemoMeasurements[kind]);
        return false;
    }
    toolkit.fileAnswers = {measurements};
    main.K7Click();
    // The update's profile is not a screenshot: it goes to a scratch folder.
    std::string scratch;
    if (!MakeScratchFolder(scratch)) return false;
    toolkit.fileAnswers = {JoinPath(scratch, "UpdatedProfile.icm")};
    main.Button3Click();
    std::error_code error;
    std::filesystem::remove_all(scratch, error);
    return forms.curveView->visible;
}

// The first `positions` patches of the 35-colour chart in measuring order,
// taken from a loaded 35-colour set (white Y = 1 as the instrument reads).
std::vector<ColorTriple> FirstReadings(const MeasurementSet& set, int positions)
{
    std::vector<ColorTriple> readings;
    if (set.kind == -1 || set.count != kChart35Count) return readings;
    for (int position = 0; position < positions; ++position) {
        for (int element = 0; element < kChart35Count; ++element) {
            if (Chart35Table[element].position != position) continue;
            const float* xyz = set.xyz[element];
            readings.push_back({{xyz[0] / 100, xyz[1] / 100, xyz[2] / 100}});
        }
    }
    return readings;
}

// The measuring windows with their patches set up and no instrument; the
// 35-colour one part-way through, coloured by the loaded readings.
bool RenderMeasureWindows(Application& app, const ScreenshotForms& forms, const std::string& dir)
{
    // A first run would open the calibration dialog on the first paint,
    // which needs the instrument.
    forms.main->Prefs().calibrationPending = 0;
    const std::vector<ColorTriple> readings = FirstReadings(forms.main->NewSet(), 12);

    const char* const names[3] = {"measure6.png", "measure35.png", "measure140.png"};
    bool ok = true;
    for (int kind = 0; kind < 3; ++kind) {
        ChartMeasureWindow& window = *forms.measure[kind];
        window.ShowPreview(kind == 1 ? std::span<const ColorTriple>(readings) : std::span<const ColorTriple>());
        ok = Render(app, window, dir, names[kind]) && ok;
        window.visible = false;
        window.Timer1().enabled = false;
    }
    forms.customChart->Show();
    ok = Render(app, *forms.customChart, dir, "customchart.png") && ok;
    forms.customChart->Close();
    return ok;
}

}  // namespace

void ScreenshotToolkit::ShowMessage(const std::string& text, ui::MessageIcon)
{
    std::fprintf(stderr, "%s\n", text.c_str());
}

bool ScreenshotToolkit::AskOkCancel(const std::string& text)
{
    std::fprintf(stderr, "%s [Cancel]\n", text.c_str());
    return false;
}

bool ScreenshotToolkit::RunOpenDialog(const ui::FileDialogOptions&, std::string& chosenPath)
{
    return NextAnswer(chosenPath);
}

bool ScreenshotToolkit::RunSaveDialog(const ui::FileDialogOptions&, std::string& chosenPath)
{
    return NextAnswer(chosenPath);
}

bool ScreenshotToolkit::NextAnswer(std::string& chosenPath)
{
    if (fileAnswers.empty()) return false;
    chosenPath = fileAnswers.front();
    fileAnswers.pop_front();
    return !chosenPath.empty();
}

int WriteScreenshots(Application& app, const ScreenshotForms& forms, ScreenshotToolkit& toolkit, const std::string& dir)
{
    forms.main->KeepPreferenceFileUnchanged();
    bool ok = Render(app, *forms.opening, dir, "splash.png");

    forms.status->Show();
    ok = Render(app, *forms.status, dir, "status.png") && ok;
    forms.status->Close();

    const bool updated = RunDemoUpdate(forms, toolkit);
    ok = Render(app, *forms.main, dir, "main.png") && ok;
    ok = RenderMeasureWindows(app, forms, dir) && ok;
    if (!updated) return 1;
    ok = Render(app, *forms.curveView, dir, "tonecurve.png") && ok;
    forms.curveView->Close();
    ok = Render(app, *forms.report, dir, "report.png") && ok;
    forms.report->Close();
    return ok ? 0 : 1;
}

}  // namespace tvx
