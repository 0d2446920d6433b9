#include "updater/app/Screenshots.h"

#include <cstdio>

#include "common/FileUtil.h"

namespace tvx {

namespace {

// The demo folder's measurement files, by chart kind.
constexpr const char* kDemoMeasurements[3] = {"drift-custom.txt", "drift-35.txt", "drift-140.txt"};

bool Render(ui::QtApplication& app, ui::Form& form, const std::string& dir, const char* name)
{
    const std::string path = JoinPath(dir, name);
    if (app.RenderToPng(form, path)) return true;
    std::fprintf(stderr, "tonivex: could not write %s\n", path.c_str());
    return false;
}

// Load, then update from the demo file of the current chart kind; true when
// the tone-curve view came up.
bool RunDemoUpdate(const ScreenshotForms& forms, ScreenshotToolkit& toolkit, const std::string& dir)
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
    toolkit.fileAnswers = {JoinPath(dir, "UpdatedProfile.icm")};
    main.Button3Click();
    return forms.curveView->visible;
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

bool ScreenshotToolkit::RunOpenDialog(const ui::FileDialogSpec&, std::string& chosenPath)
{
    return NextAnswer(chosenPath);
}

bool ScreenshotToolkit::RunSaveDialog(const ui::FileDialogSpec&, std::string& chosenPath)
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

int WriteScreenshots(ui::QtApplication& app, const ScreenshotForms& forms, ScreenshotToolkit& toolkit,
                     const std::string& dir)
{
    bool ok = Render(app, *forms.opening, dir, "splash.png");

    forms.status->Show();
    ok = Render(app, *forms.status, dir, "status.png") && ok;
    forms.status->Close();

    const bool updated = RunDemoUpdate(forms, toolkit, dir);
    ok = Render(app, *forms.main, dir, "main.png") && ok;
    if (!updated) return 1;
    ok = Render(app, *forms.curveView, dir, "tonecurve.png") && ok;
    forms.curveView->Close();
    return ok ? 0 : 1;
}

}  // namespace tvx
