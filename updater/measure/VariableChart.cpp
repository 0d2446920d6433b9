#include "updater/measure/VariableChart.h"

#include "instrument/ui/MeasureTexts.h"

namespace tvx {

namespace {

constexpr int kMaxSteps = 4;
constexpr int kStepLeft = 52;
constexpr int kStepPitch = 56;
constexpr int kStepTop = 64;

std::string StepField(int step) { return "Edit" + std::to_string(step + 1); }
std::string StepLabel(int step, char suffix) { return "Label" + std::to_string(step) + suffix; }

}  // namespace

TVariableChartDlg::TVariableChartDlg(ui::Toolkit& tk, MainWindowLink& link)
    : ui::Form("VariableChartDlg"), toolkit(tk), mainWindow(link)
{
    BuildControls();
}

void TVariableChartDlg::BuildControls()
{
    caption = "Setup Custom Chart";
    border = ui::BorderStyle::ToolWindow;
    clientWidth = 316;
    clientHeight = 140;

    const auto label = [this](const std::string& name, const char* caption, int x, int y, int w) {
        Add(ui::ControlKind::Label, name, x, y, w, 14).caption = caption;
    };
    const auto edit = [this](const std::string& name, const char* text, int maxLength, int x, int y) {
        ui::Control& field = Add(ui::ControlKind::Edit, name, x, y, 32, 21);
        field.text = text;
        field.maxLength = maxLength;
        return &field;
    };

    label("Label1", "Number of step (0 - 4)", 12, 14, 130);
    edit("Edit1", "4", 2, 150, 10)->onChange = [this] { Edit1Change(); };
    label("Label2", "Step", 12, 44, 40);
    label("Label3", "0%", 12, kStepTop + 4, 30);
    const char* stepTexts[kMaxSteps] = {"10", "20", "40", "70"};
    const char* stepNumbers[kMaxSteps] = {"1", "2", "3", "4"};
    for (int step = 1; step <= kMaxSteps; ++step) {
        const int x = kStepLeft + (step - 1) * kStepPitch;
        label(StepLabel(step, 'a'), stepNumbers[step - 1], x + 12, 44, 12);
        edit(StepField(step), stepTexts[step - 1], 3, x, kStepTop);
        label(StepLabel(step, 'b'), "%", x + 34, kStepTop + 4, 12);
    }
    label("Label8", "100%", kStepLeft + kMaxSteps * kStepPitch, kStepTop + 4, 36);

    ui::Control& apply = Add(ui::ControlKind::Button, "Button1", 72, 104, 75, 25);
    apply.caption = "Apply";
    apply.isDefault = true;
    apply.onClick = [this] { Button1Click(); };
    ui::Control& cancel = Add(ui::ControlKind::Button, "Button2", 168, 104, 75, 25);
    cancel.caption = "Cancel";
    cancel.isCancel = true;
    cancel.onClick = [this] { Button2Click(); };

    onShow = [this] { FormShow(); };
    onClose = [this] { FormClose(); };
}

// Step fields beyond the stored number of steps keep the user's last texts.
void TVariableChartDlg::FormShow()
{
    mainWindow.EnableCommands(false);
    const Preferences& preferences = mainWindow.Prefs();
    const int steps = preferences.levelCounts[0] - 2;
    (*this)["Edit1"].text = std::to_string(steps);
    for (int step = 1; step <= steps && step <= kMaxSteps; ++step)
        (*this)[StepField(step)].text = std::to_string(preferences.levels[0][step]);
    Edit1Change();
}

void TVariableChartDlg::Edit1Change()
{
    const int steps = ui::FieldValue((*this)["Edit1"].text);
    if (steps < 0 || steps > kMaxSteps) return;
    for (int step = 1; step <= kMaxSteps; ++step) EnableStep(step, step <= steps);
}

void TVariableChartDlg::EnableStep(int step, bool enabled)
{
    (*this)[StepField(step)].enabled = enabled;
    (*this)[StepLabel(step, 'a')].enabled = enabled;
    (*this)[StepLabel(step, 'b')].enabled = enabled;
}

void TVariableChartDlg::Button1Click()
{
    const int steps = ui::FieldValue((*this)["Edit1"].text);
    if (steps < 0 || steps > kMaxSteps) {
        toolkit.ShowMessage(kTextError);
        return;
    }
    const int levelCount = steps + 2;
    int candidates[kMaxSteps + 2] = {0};
    for (int step = 1; step <= kMaxSteps; ++step) candidates[step] = ui::FieldValue((*this)[StepField(step)].text);
    candidates[levelCount - 1] = 100;
    // Rising strictly from 0 to 100 keeps every step between 1 and 99.
    for (int i = 1; i < levelCount; ++i) {
        if (candidates[i - 1] >= candidates[i]) {
            toolkit.ShowMessage(kTextError);
            return;
        }
    }

    Preferences& preferences = mainWindow.Prefs();
    preferences.chartKind = kCustomChart;
    preferences.levelCount = preferences.levelCounts[0] = levelCount;
    for (int step = 1; step <= steps; ++step) preferences.levels[0][step] = std::uint8_t(candidates[step]);
    preferences.levels[0][0] = 0;
    preferences.levels[0][levelCount - 1] = 100;
    Close();
}

void TVariableChartDlg::Button2Click() { Close(); }

// The main window shows the chart kind in force: the custom chart just
// applied, or the one before a choice of "Custom Chart" in the selector
// that was then cancelled.
void TVariableChartDlg::FormClose()
{
    mainWindow.EnableCommands(true);
    mainWindow.ShowChartKind();
}

}  // namespace tvx
