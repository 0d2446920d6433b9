#include "updater/app/DrawCurve.h"

#include <algorithm>

#include "common/FileUtil.h"
#include "updater/app/CurvesCsv.h"
#include "updater/data/MessageTable.h"

namespace tvx {

namespace {

// The window's designed client size and the plot's margins in it: input
// 0..255 over x 40..290, output 0..255 over y 280..25. A larger window
// keeps the margins, which hold text of a fixed size, and gives the plot
// the rest.
constexpr int kDesignWidth = 322;
constexpr int kDesignHeight = 359;
constexpr int kLeft = 40;
constexpr int kTop = 25;
constexpr int kRightMargin = kDesignWidth - 290;
constexpr int kBottomMargin = kDesignHeight - 280;
constexpr int kInkCount = 4;

// Pure yellow on the grey plot is faint: its curve runs over a wider ochre
// line, which keeps it yellow and makes it stand out.
constexpr ui::TColor kOchre = ui::RGBColor(184, 134, 11);
constexpr ui::TColor kNoOutline = 0xFFFFFFFF;
constexpr int kOutlineWidth = 3;

struct InkStyle {
    ui::TColor color;
    const char* label;
    double labelFraction;  // the label sits at the last point below this share of full output
    ui::TColor outline;
};

constexpr InkStyle kInks[kInkCount] = {
    {0xFFFF00, "C(Cyan)", 0.55, kNoOutline},
    {0xFF00FF, "M(Magenta)", 0.45, kNoOutline},
    {0x00FFFF, "Y(Yellow)", 0.35, kOchre},
    {0x000000, "K(Black)", 0.25, kNoOutline},
};
// The identity line's style, for the legend.
constexpr InkStyle kIdentity = {ui::clRed, "Identity", 0, kNoOutline};

// A control at its designed place, tied to the grid point (input %,
// output %) it labels, so it keeps its distance from that point when the
// plot grows. The axis values 25 and 75 % stand between the designed
// ones; "0%" in the corner serves both axes.
struct Placed {
    ui::ControlKind kind;
    const char* name;
    const char* caption;
    int left, top, width, height;
    int inputPercent, outputPercent;
};

constexpr Placed kPlaced[] = {
    {ui::ControlKind::Label, "Label1", "Output/", 1, 10, 40, 13, 0, 100},
    {ui::ControlKind::Label, "Label2", "100%", 1, 26, 40, 13, 0, 100},
    {ui::ControlKind::Label, "Label3", "50%", 1, 146, 40, 13, 0, 50},
    {ui::ControlKind::Label, "Label4", "0%", 5, 290, 40, 13, 0, 0},
    {ui::ControlKind::Label, "Label5", "50%", 145, 290, 40, 13, 50, 0},
    {ui::ControlKind::Label, "Label6", "100%", 281, 290, 40, 13, 100, 0},
    {ui::ControlKind::Label, "Label7", "/Input", 281, 306, 40, 13, 100, 0},
    {ui::ControlKind::Label, "Label8", "75%", 1, 82, 40, 13, 0, 75},
    {ui::ControlKind::Label, "Label9", "25%", 1, 210, 40, 13, 0, 25},
    {ui::ControlKind::Label, "Label10", "25%", 92, 290, 30, 13, 25, 0},
    {ui::ControlKind::Label, "Label11", "75%", 217, 290, 30, 13, 75, 0},
    {ui::ControlKind::Button, "Button1", "OK", 123, 325, 75, 25, 50, 0},
    {ui::ControlKind::Button, "Button2", "Save curves...", 209, 325, 90, 25, 100, 0},
};

// Legend in the plot's upper left corner, where tone curves, rising from
// the lower left to the upper right, seldom run: a sample line and a name
// for each ink and the identity line.
constexpr int kLegendInset = 4;
constexpr int kLegendRow = 14;
constexpr int kLegendWidth = 96;
constexpr int kLegendSample = 16;

const TDrawCurveDlg::PlotArea kDesignPlot{kLeft, kTop, kDesignWidth - kRightMargin, kDesignHeight - kBottomMargin};

// Strokes `path` in the ink's colour, over its wider outline where it has one.
template <class Path>
void Stroke(ui::Canvas& canvas, const InkStyle& ink, Path path)
{
    if (ink.outline != kNoOutline) {
        canvas.SetPen(ink.outline, kOutlineWidth);
        path();
    }
    canvas.SetPen(ink.color);
    path();
}

}  // namespace

int TDrawCurveDlg::PlotArea::GridX(int percent) const { return left + int(percent * (right - left) * 0.01); }
int TDrawCurveDlg::PlotArea::GridY(int percent) const { return bottom - int(percent * (bottom - top) * 0.01); }
int TDrawCurveDlg::PlotArea::ColumnOf(int entry) const { return entry * (right - left) / 255; }
int TDrawCurveDlg::PlotArea::RowOf(int value) const { return value * (bottom - top) / 255; }

TDrawCurveDlg::TDrawCurveDlg(ui::Toolkit& tk, ui::Form& mainForm, std::optional<CurveView> curves,
                             const Preferences& settings)
    : ui::Form("DrawCurveDlg"), toolkit(tk), mainWindow(mainForm), curveBuffer(curves), preferences(settings)
{
    caption = " ";
    border = ui::BorderStyle::ToolWindow;
    stayOnTop = true;
    centered = true;
    color = ui::clSilver;
    clientWidth = minClientWidth = kDesignWidth;
    clientHeight = minClientHeight = kDesignHeight;
    resizable = true;

    for (const Placed& p : kPlaced) {
        ui::Control& control = Add(p.kind, p.name, p.left, p.top, p.width, p.height);
        control.caption = p.caption;
        if (p.kind == ui::ControlKind::Label) control.fontSize = 9;  // 12 pixels high
    }
    ui::Control& ok = (*this)["Button1"];
    ok.isDefault = true;
    ok.isCancel = true;  // the view only shows: Escape closes it as OK does
    ok.onClick = [this] { Button1Click(); };
    ui::Control& save = (*this)["Button2"];
    save.enabled = curveBuffer.has_value();
    save.onClick = [this] { Button2Click(); };

    onPaint = [this](ui::Canvas& canvas) { FormPaint(canvas); };
    onResize = [this] { FormResize(); };
    onClose = [this] { FormClose(); };
}

TDrawCurveDlg::PlotArea TDrawCurveDlg::Plot() const
{
    return {kLeft, kTop, std::max(clientWidth, kDesignWidth) - kRightMargin,
            std::max(clientHeight, kDesignHeight) - kBottomMargin};
}

// The main window stays disabled while the view is on screen; closing the
// view gives it back.
void TDrawCurveDlg::FormPaint(ui::Canvas& canvas)
{
    mainWindow.enabled = false;
    const PlotArea plot = Plot();
    DrawGrid(canvas, plot);
    if (!curveBuffer) return;
    DrawCurves(canvas, plot);
    DrawLegend(canvas, plot);
}

// Each control keeps its distance from the grid point it labels.
void TDrawCurveDlg::FormResize()
{
    const PlotArea plot = Plot();
    for (const Placed& p : kPlaced) {
        ui::Control& control = (*this)[p.name];
        control.left = p.left + plot.GridX(p.inputPercent) - kDesignPlot.GridX(p.inputPercent);
        control.top = p.top + plot.GridY(p.outputPercent) - kDesignPlot.GridY(p.outputPercent);
    }
}

void TDrawCurveDlg::Button1Click() { Close(); }

// Both curve sets, as tonivex-cli's --curves-csv writes them.
void TDrawCurveDlg::Button2Click()
{
    if (!curveBuffer) return;
    const ui::FileDialogOptions chooser{.title = "Save file as:",
                                        .fileName = "ToneCurves",
                                        .defaultExt = "csv",
                                        .filter = "*.csv|*.csv",
                                        .overwritePrompt = true};
    std::string path;
    if (!toolkit.RunSaveDialog(chooser, path)) return;
    if (SaveCurvesCsv(path, *curveBuffer) != 1) toolkit.ShowMessage(SaveFailureMessage(kTextCanNotRead));
}

void TDrawCurveDlg::FormClose() { mainWindow.enabled = true; }

// Background, 10 % grid, etched frame and the identity line.
void TDrawCurveDlg::DrawGrid(ui::Canvas& canvas, const PlotArea& plot) const
{
    canvas.SetBrush(ui::clGray);
    canvas.SetPen(ui::clBlack);
    canvas.Rectangle(plot.left, plot.top, plot.right, plot.bottom);

    canvas.SetPen(ui::clSilver);
    for (int p = 0; p <= 100; p += 10) {
        canvas.MoveTo(plot.GridX(p), plot.bottom);
        canvas.LineTo(plot.GridX(p), plot.top);
        canvas.MoveTo(plot.left, plot.GridY(p));
        canvas.LineTo(plot.right, plot.GridY(p));
    }
    canvas.EtchedEdge(plot.left - 1, plot.top - 1, plot.right + 1, plot.bottom + 1);

    canvas.SetPen(ui::clRed);
    canvas.MoveTo(plot.left, plot.bottom);
    canvas.LineTo(plot.right, plot.top);
}

// Entries 0 and 255 are left out: each curve starts in the lower left
// corner and ends at entry 254.
void TDrawCurveDlg::DrawCurves(ui::Canvas& canvas, const PlotArea& plot) const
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
        const std::uint8_t* curve = curveBuffer->data() + CurveOffset(set, c);
        const int threshold = int(kInks[c].labelFraction * 255);
        Stroke(canvas, kInks[c], [&] {
            canvas.MoveTo(plot.left, plot.bottom);
            for (int e = 1; e <= 254; ++e)
                canvas.LineTo(plot.left + plot.ColumnOf(e), plot.bottom - plot.RowOf(curve[e]));
        });
        for (int e = 1; e <= 254; ++e)
            if (curve[e] < threshold) labels[c] = {true, plot.ColumnOf(e), plot.RowOf(curve[e])};
    }
    // A curve that never comes below its threshold has no label point, so
    // it goes without a label rather than with one at an arbitrary place.
    // Labels lie over the curves: no box behind them hides the lines.
    canvas.SetBrush(ui::clNone);
    for (int c = 0; c < channels; ++c) {
        if (!labels[c].found) continue;
        canvas.SetFont(kInks[c].color, 10);
        canvas.TextOut(plot.left + 9 + labels[c].x, plot.bottom - 1 - labels[c].v, kInks[c].label);
    }
}

void TDrawCurveDlg::DrawLegend(ui::Canvas& canvas, const PlotArea& plot) const
{
    const int left = plot.left + kLegendInset;
    const int top = plot.top + kLegendInset;
    canvas.SetBrush(ui::clWhite);
    canvas.SetPen(ui::clBlack);
    canvas.Rectangle(left, top, left + kLegendWidth, top + (kInkCount + 1) * kLegendRow + 4);
    canvas.SetFont(ui::clBlack, 8);
    const InkStyle* rows[] = {&kInks[0], &kInks[1], &kInks[2], &kInks[3], &kIdentity};
    for (int row = 0; row <= kInkCount; ++row) {
        const int y = top + 2 + row * kLegendRow;
        Stroke(canvas, *rows[row], [&] {
            canvas.MoveTo(left + 4, y + kLegendRow / 2);
            canvas.LineTo(left + 4 + kLegendSample, y + kLegendRow / 2);
        });
        canvas.TextOut(left + 8 + kLegendSample, y, rows[row]->label);
    }
}

}  // namespace tvx
