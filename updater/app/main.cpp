// Tonivex: start-up in the classic order (application title, every window
// created hidden, the main window's start-up with its splash), then the
// message loop. "--screenshot DIR" renders the windows to PNG instead.
#include <cstdio>
#include <cstring>
#include <exception>
#include <string>

#include "updater/app/AppRunner.h"
#include "updater/app/Screenshots.h"
#include "updater/app/TonivexProgram.h"

namespace {

using namespace tvx;

// Returns false on arguments the program does not know.
bool ParseArguments(int argc, char** argv, std::string& screenshotDir)
{
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--screenshot") == 0 && i + 1 < argc) {
            screenshotDir = argv[++i];
            continue;
        }
        return false;
    }
    return true;
}

int RunProgram(Application& app, const std::string& screenshotDir)
{
    ScreenshotToolkit screenshotToolkit(app.GetToolkit());
    const bool screenshots = !screenshotDir.empty();
    TonivexProgram windows(screenshots ? static_cast<ui::Toolkit&>(screenshotToolkit) : app.GetToolkit());
    app.SetMainForm(windows.main);
    if (app.TerminateRequested()) return 1;  // start-up failed and said why
    windows.main.Show();
    if (screenshots) {
        const ScreenshotForms forms{&windows.main,
                                    &windows.opening,
                                    &windows.status,
                                    &windows.drawCurve,
                                    {&windows.measure6, &windows.measure35, &windows.measure140},
                                    &windows.variableChart,
                                    &windows.report};
        return WriteScreenshots(app, forms, screenshotToolkit, screenshotDir);
    }
    return app.Run();
}

}  // namespace

int main(int argc, char** argv)
{
    Application app(argc, argv);
    app.SetTitle("Tonivex.exe");
    std::string screenshotDir;
    if (!ParseArguments(argc, argv, screenshotDir)) {
        std::fputs("usage: tonivex [--screenshot DIR]\n", stderr);
        return 2;
    }
    // Our own code throws nothing; this catches what the libraries may
    // (memory running out) so the program ends with a word, not an abort.
    try {
        return RunProgram(app, screenshotDir);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "tonivex: %s\n", error.what());
        return 1;
    }
}
