#include "updater/app/DrawCurve.h"

#include <algorithm>

namespace tvx {

namespace {

// Plot area: input 0..255 over x 40..290, output 0..255 over y 280..25.
constexpr int kLeft = 40;
constexpr int kRight = 290;
constexpr int kBottom = 280;
constexpr int kTop = 25;
constexpr int kInkCount = 4;
constexpr int kCurveLength = 256;

struct InkStyle {
    ui::TColor color;
    const char* label;
    double labelFraction;  // the label sits at the last point below this share of full output
};

constexpr InkStyle kInks[kInkCount] = {
    {0xFFFF00, "C(Cyan)", 0.55},
    {0xFF00FF, "M(Magenta)", 0.45},
    {0x00FFFF, "Y(Yellow)", 0.35},
    {0x000000, "K(Black)", 0.25},
};

int ColumnOf(int entry) { return entry * 250 / 255; }

void AddLabel(ui::Form& form, const char* name, int left, int top, const char* text)
{
    ui::Control& label = form.Add(ui::ControlKind::Label, name, left, top, 40, 13);
    label.caption = text;
    label.fontSize = 9;  // 12 pixels high
}

}  // namespace

TDrawCurveDlg::TDrawCurveDlg(ui::Form& mainForm, const std::uint8_t* curves, const Preferences& settings)
    : ui::Form("DrawCurveDlg"), mainWindow(mainForm), curveBuffer(curves), preferences(settings)
{
    caption = " ";
    border = ui::BorderStyle::ToolWindow;
    stayOnTop = true;
    centered = true;
    color = ui::clSilver;
    clientWidth = 322;
    clientHeight = 359;

    AddLabel(*this, "Label1", 1, 10, "Output/");
    AddLabel(*this, "Label2", 1, 26, "100%");
    AddLabel(*this, "Label3", 1, 146, "50%");
    AddLabel(*this, "Label4", 5, 290, "0%");
    AddLabel(*this, "Label5", 145, 290, "50%");
    AddLabel(*this, "Label6", 281, 290, "100%");
    AddLabel(*this, "Label7", 281, 306, "/Input");
    ui::Control& ok = Add(ui::ControlKind::Button, "Button1", 123, 325, 75, 25);
    ok.caption = "OK";
    ok.isDefault = true;
    ok.onClick = [this] { Button1Click(); };

    onPaint = [this](ui::Canvas& canvas) { FormPaint(canvas); };
    onClose = [this] { FormClose(); };
}

// The main window stays disabled while the view is on screen; closing the
// view gives it back.
void TDrawCurveDlg::FormPaint(ui::Canvas& canvas)
{
    mainWindow.enabled = false;
    DrawGrid(canvas);
    if (curveBuffer) DrawCurves(canvas);
}

void TDrawCurveDlg::Button1Click() { Close(); }

void TDrawCurveDlg::FormClose() { mainWindow.enabled = true; }

// Background, 10 % grid, etched frame and the identity line.
void TDrawCurveDlg::DrawGrid(ui::Canvas& canvas) const
{
    canvas.SetBrush(ui::clGray);
    canvas.SetPen(ui::clBlack);
    canvas.Rectangle(kLeft, kTop, kRight, kBottom);

    canvas.SetPen(ui::clSilver);
    for (int p = 0; p <= 100; p += 10) {
        const int x = kLeft + int(p * 250 * 0.01);
        const int y = kBottom - int(p * 255 * 0.01);
        canvas.MoveTo(x, kBottom);
        canvas.LineTo(x, kTop);
        canvas.MoveTo(kLeft, y);
        canvas.LineTo(kRight, y);
    }
    canvas.EtchedEdge(kLeft - 1, kTop - 1, kRight + 1, kBottom + 1);

    canvas.SetPen(ui::clRed);
    canvas.MoveTo(kLeft, kBottom);
    canvas.LineTo(kRight, kTop);
}

// Entries 0 and 255 are left out: each curve starts in the lower left
// corner and ends at entry 254.
void TDrawCurveDlg::DrawCurves(ui::Canvas& canvas) const
{
    const int set = preferences.curveSet == 1 ? 1 : 0;
    // channels comes from the settings record; more than four would read
    // past the curve set.
    const int channels = std::clamp(preferences.channels, 0, kInkCount);
    struct LabelPoint {
        bool found = false;
        int x = 0, v = 0;
    } labels[kInkCount];

    for (int c = 0; c < channels; ++c) {
        const std::uint8_t* curve = curveBuffer + (set * kInkCount + c) * kCurveLength;
        const int threshold = int(kInks[c].labelFraction * 255);
        canvas.SetPen(kInks[c].color);
        canvas.MoveTo(kLeft, kBottom);
        for (int e = 1; e <= 254; ++e) {
            const int v = curve[e];
            canvas.LineTo(kLeft + ColumnOf(e), kBottom - v);
            if (v < threshold) labels[c] = {true, ColumnOf(e), v};
        }
    }
    // A curve that never comes below its threshold has no label point, so
    // it goes without a label rather than with one at an arbitrary place.
    for (int c = 0; c < channels; ++c) {
        if (!labels[c].found) continue;
        canvas.SetFont(kInks[c].color, 10);
        canvas.TextOut(labels[c].x + 49, 279 - labels[c].v, kInks[c].label);
    }
}

}  // namespace tvx
