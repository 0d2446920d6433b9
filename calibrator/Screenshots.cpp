#include "calibrator/Screenshots.h"

#ifdef _WIN32
#include <process.h>
#else
#include <unistd.h>
#endif

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "calibrator/AppRunner.h"
#include "calibrator/CalibrationFiles.h"
#include "calibrator/CalibratorProgram.h"

namespace tvx {

namespace fs = std::filesystem;

namespace {

constexpr int kGroupAReadings = 10;
constexpr int kGroupCReadings = 24;  // past the cyan rows, so the view has scrolled

// Printed colours on the instrument's scale (white Y = 1) for group A.
constexpr float kPrintedColours[kGroupAReadings][3] = {
    {0.14f, 0.21f, 0.50f}, {0.33f, 0.17f, 0.15f}, {0.72f, 0.79f, 0.09f}, {0.02f, 0.02f, 0.02f}, {0.30f, 0.16f, 0.03f},
    {0.08f, 0.16f, 0.06f}, {0.05f, 0.03f, 0.12f}, {0.92f, 0.95f, 0.80f}, {0.18f, 0.19f, 0.16f}, {0.45f, 0.42f, 0.30f}};

// A simulated instrument on port 1 whose button is pressed at every poll:
// ten colours for group A, then a cyan wedge and the start of a magenta one.
std::string SimulatorSettings()
{
    std::string text = "port 1\npress-every 1\n";
    for (const auto& xyz : kPrintedColours)
        text += "xyz " + FormatFixed(xyz[0], 0, 4) + " " + FormatFixed(xyz[1], 0, 4) + " " + FormatFixed(xyz[2], 0, 4) +
                "\n";
    for (int n = 0; n < kGroupCReadings; ++n) {
        const bool cyan = n < 21;
        const double own = 0.05 + 1.35 * ((cyan ? n : n - 21) + 1) / 21.0;
        const double d1 = cyan ? 0.04 : 0.06, d2 = cyan ? 0.30 : own, d3 = cyan ? own : 0.20;
        text += "density " + FormatFixed(d1, 0, 4) + " " + FormatFixed(d2, 0, 4) + " " + FormatFixed(d3, 0, 4) + " " +
                FormatFixed(0.4 * own, 0, 4) + "\n";
    }
    return text;
}

// Nobody is there to answer in a screenshot run: messages go to standard
// error instead of waiting in a modal box, questions are answered OK and
// file choosers cancelled; everything else is the real toolkit's.
class UnattendedToolkit : public ui::Toolkit {
public:
    explicit UnattendedToolkit(ui::Toolkit& real) : real(real) {}
    void ShowMessage(const std::string& text, ui::MessageIcon) override
    {
        std::fprintf(stderr, "mirelta: %s\n", text.c_str());
    }
    bool AskOkCancel(const std::string&) override { return true; }
    bool RunOpenDialog(const ui::FileDialogOptions&, std::string&) override { return false; }
    bool RunSaveDialog(const ui::FileDialogOptions&, std::string&) override { return false; }
    void ProcessMessages() override { real.ProcessMessages(); }
    void WaitSeconds(int) override {}
    void Beep() override {}
    void SetCursor(ui::Cursor cursor) override { real.SetCursor(cursor); }
    void Terminate() override { real.Terminate(); }
    std::tm Now() override { return real.Now(); }
    bool CurrentDirectory(std::string& dir) override { return real.CurrentDirectory(dir); }

private:
    ui::Toolkit& real;
};

int ProcessId()
{
#ifdef _WIN32
    return _getpid();
#else
    return getpid();
#endif
}

// setenv, which Windows spells differently; `replace` false keeps a value
// the user set.
void SetVariable(const char* name, const std::string& value, bool replace)
{
    if (!replace && std::getenv(name)) return;
#ifdef _WIN32
    _putenv_s(name, value.c_str());
#else
    setenv(name, value.c_str(), 1);
#endif
}

bool Render(ui::Form& form, const fs::path& folder, const char* name)
{
    const fs::path path = folder / name;
    if (ui::RenderFormToPng(form, path.string())) return true;
    std::fprintf(stderr, "mirelta: could not write %s\n", path.string().c_str());
    return false;
}

void Measure(TCalibratorWindow& window, int readings)
{
    for (int i = 0; i < readings; ++i) window.timer1.Tick();
}

int RenderWindows(int& argc, char** argv, const fs::path& out)
{
    Application app(argc, argv);
    app.SetTitle("Mirelta.exe");
    UnattendedToolkit toolkit(app.GetToolkit());
    CalibratorProgram program(toolkit);
    app.SetMainForm(program.mainDlg());
    program.Start();
    if (app.TerminateRequested()) return 1;  // no instrument: the program ends at once
    bool ok = Render(program.openingDlg(), out, "mirelta-splash.png");
    Measure(program.mainDlg(), kGroupAReadings);
    ok = Render(program.mainDlg(), out, "mirelta-group-a.png") && ok;
    program.mainDlg().Hide();
    program.meas2Dlg().Show();
    ok = Render(program.meas2Dlg(), out, "mirelta-group-b.png") && ok;
    program.meas2Dlg().Hide();
    program.meas3Dlg().Show();
    Measure(program.meas3Dlg(), kGroupCReadings);
    ok = Render(program.meas3Dlg(), out, "mirelta-group-c.png") && ok;
    return ok ? 0 : 1;
}

}  // namespace

// Runs in a scratch working folder, so the setting file it writes and the
// simulator's settings never touch the user's folder.
int TakeScreenshots(int& argc, char** argv, const std::string& folder)
{
    std::error_code error;
    const fs::path out = fs::absolute(folder, error);
    fs::create_directories(out, error);
    const fs::path work = fs::temp_directory_path(error) / ("mirelta-screenshot-" + std::to_string(ProcessId()));
    fs::create_directories(work, error);
    if (error) {
        std::fprintf(stderr, "mirelta: cannot prepare %s\n", work.string().c_str());
        return 1;
    }
    std::ofstream(work / "cm1000sim.conf", std::ios::binary) << SimulatorSettings();
    std::ofstream(work / "Mirelset.ini", std::ios::binary) << "1\r\n";
    SetVariable("CM1000_SIM_CONFIG", (work / "cm1000sim.conf").string(), true);
#ifdef MIRELTA_SIM_DRIVER
    SetVariable("CM1000_DRIVER", MIRELTA_SIM_DRIVER, false);  // a driver the user named stays
#endif
    SetVariable("QT_QPA_PLATFORM", "offscreen", false);
    const fs::path previous = fs::current_path(error);
    int status = 1;
    fs::current_path(work, error);
    if (!error) {
        status = RenderWindows(argc, argv, out);
        fs::current_path(previous, error);
        if (error) status = 1;
    }
    fs::remove_all(work, error);
    return status;
}

}  // namespace tvx
