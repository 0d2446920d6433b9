#include "updater/app/UpdateReport.h"

#include <array>
#include <charconv>

#include "updater/app/Verify.h"
#include "updater/data/ChartLayouts.h"

namespace tvx {

namespace {

constexpr int kMargin = 12;
constexpr int kLineHeight = 16;
constexpr int kNameWidth = 110;
constexpr int kColumnWidth = 100;
constexpr int kTableTop = 34;
constexpr int kWorstTop = kTableTop + 4 * kLineHeight + 14;

constexpr const char* kTitle = "CIEDE2000 against the new measurements";
constexpr const char* kNotEvaluated = "The profiles could not be evaluated against the new measurements.";

struct Figure {
    const char* name;   // control name prefix
    const char* label;  // row caption
    double VerifyResult::*value;
};

constexpr std::array<Figure, 3> kFigures = {{
    {"Mean", "Mean", &VerifyResult::mean},
    {"P95", "95th percentile", &VerifyResult::p95},
    {"Max", "Maximum", &VerifyResult::max},
}};

// Two decimals, as the verify command prints them, whatever the locale.
std::string Fixed2(double value)
{
    char text[32];
    const auto end = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, 2).ptr;
    return std::string(text, end);
}

std::string WorstName(std::size_t i) { return "Worst" + std::to_string(i + 1); }

constexpr int kNoteTop = kWorstTop + (int(kReportedPatches) + 1) * kLineHeight + 6;
constexpr int kNoteLines = 4;
// Characters per note line: the labels of the window are one line each.
constexpr std::size_t kNoteWidth = 52;

// Breaks `text` at spaces into lines of at most kNoteWidth characters
// (longer words stand alone).
std::string Wrapped(const std::string& text)
{
    std::string out = text;
    std::size_t lineStart = 0;
    std::size_t lastSpace = std::string::npos;
    for (std::size_t i = 0; i < out.size(); ++i) {
        if (out[i] == ' ') lastSpace = i;
        if (i - lineStart < kNoteWidth || lastSpace == std::string::npos || lastSpace < lineStart) continue;
        out[lastSpace] = '\n';
        lineStart = lastSpace + 1;
    }
    return out;
}

}  // namespace

TUpdateReportDlg::TUpdateReportDlg() : ui::Form("UpdateReportDlg")
{
    caption = "Update report";
    border = ui::BorderStyle::ToolWindow;
    stayOnTop = true;
    left = 40;
    top = 40;
    clientWidth = 2 * kMargin + kNameWidth + 2 * kColumnWidth;
    clientHeight = kWorstTop + (int(kReportedPatches) + 1) * kLineHeight + 45;

    Add(ui::ControlKind::Label, "Label1", kMargin, 10, clientWidth - 2 * kMargin, kLineHeight).fontBold = true;
    Add(ui::ControlKind::Label, "BaseHeader", kMargin + kNameWidth, kTableTop, kColumnWidth, kLineHeight).caption =
        "Base profile";
    Add(ui::ControlKind::Label, "UpdatedHeader", kMargin + kNameWidth + kColumnWidth, kTableTop, kColumnWidth,
        kLineHeight)
        .caption = "Updated profile";
    for (std::size_t row = 0; row < kFigures.size(); ++row) {
        const int y = kTableTop + int(row + 1) * kLineHeight;
        const Figure& figure = kFigures[row];
        Add(ui::ControlKind::Label, std::string(figure.name) + "Label", kMargin, y, kNameWidth, kLineHeight).caption =
            figure.label;
        Add(ui::ControlKind::Label, std::string(figure.name) + "Base", kMargin + kNameWidth, y, kColumnWidth,
            kLineHeight);
        Add(ui::ControlKind::Label, std::string(figure.name) + "Updated", kMargin + kNameWidth + kColumnWidth, y,
            kColumnWidth, kLineHeight);
    }
    Add(ui::ControlKind::Label, "WorstTitle", kMargin, kWorstTop, clientWidth - 2 * kMargin, kLineHeight).caption =
        "Worst patches (C M Y K): updated, base";
    for (std::size_t i = 0; i < kReportedPatches; ++i)
        Add(ui::ControlKind::Label, WorstName(i), kMargin, kWorstTop + int(i + 1) * kLineHeight,
            clientWidth - 2 * kMargin, kLineHeight);

    Add(ui::ControlKind::Label, "Note1", kMargin, kNoteTop, clientWidth - 2 * kMargin, kNoteLines * kLineHeight)
        .visible = false;
    ui::Control& ok = Add(ui::ControlKind::Button, "Button1", (clientWidth - 75) / 2, clientHeight - 37, 75, 25);
    ok.caption = "OK";
    ok.isDefault = true;
    ok.isCancel = true;
    ok.onClick = [this] { Button1Click(); };
}

bool TUpdateReportDlg::Report(const std::string& baseProfilePath, const std::string& updatedProfilePath,
                              const MeasurementSet& set)
{
    VerifyResult base, updated;
    const bool evaluated = VerifyProfile(baseProfilePath, set, base) && VerifyProfile(updatedProfilePath, set, updated);
    (*this)["Label1"].caption = evaluated ? kTitle : kNotEvaluated;
    for (const Figure& figure : kFigures) {
        (*this)[std::string(figure.name) + "Base"].caption = evaluated ? Fixed2(base.*figure.value) : "";
        (*this)[std::string(figure.name) + "Updated"].caption = evaluated ? Fixed2(updated.*figure.value) : "";
    }
    const std::vector<PatchError> worst =
        evaluated ? WorstPatches(updated, kReportedPatches) : std::vector<PatchError>{};
    for (std::size_t i = 0; i < kReportedPatches; ++i) {
        std::string line;
        if (i < worst.size()) {
            const PatchError& patch = worst[i];
            const std::uint8_t* cmyk = set.cmyk[patch.element];
            // Both results list the set's patches in the same order.
            const double before = base.patches[std::size_t(patch.element - 1)].deltaE;
            line = "Patch " + std::to_string(patch.element) + "  (" + DevicePercentText(cmyk) +
                   "):  " + Fixed2(patch.deltaE) + ",  " + Fixed2(before);
        }
        (*this)[WorstName(i)].caption = line;
    }
    return evaluated;
}

void TUpdateReportDlg::SetNote(const std::string& text)
{
    ui::Control& note = (*this)["Note1"];
    const bool shown = !text.empty();
    if (note.visible != shown) {
        const int change = (shown ? 1 : -1) * (kNoteLines * kLineHeight + 6);
        clientHeight += change;
        (*this)["Button1"].top += change;
    }
    note.visible = shown;
    note.caption = Wrapped(text);
}

void TUpdateReportDlg::Button1Click() { Close(); }

}  // namespace tvx
