// The tone-curve view: one curve per ink from curveBuffer, input against
// output on a 0-100 % grid, shown after a successful update.
#pragma once

#include <optional>

#include "ui/Ui.h"
#include "updater/data/Preferences.h"
#include "updater/data/WorkBuffers.h"

namespace tvx {

class TDrawCurveDlg : public ui::Form {
public:
    // `curveBuffer` (none when it could not be allocated) and `preferences`
    // are read at every paint and must outlive the view; `mainWindow` is
    // disabled while the view is up.
    TDrawCurveDlg(ui::Toolkit& toolkit, ui::Form& mainWindow, std::optional<CurveView> curveBuffer,
                  const Preferences& preferences);

    void FormPaint(ui::Canvas& canvas);
    void FormResize();
    void Button1Click();
    void Button2Click();
    void FormClose();

    // The plot's frame in client pixels: input 0..255 over left..right,
    // output 0..255 over bottom..top.
    struct PlotArea {
        int left, top, right, bottom;
        int GridX(int percent) const;
        int GridY(int percent) const;
        int ColumnOf(int entry) const;  // from left
        int RowOf(int value) const;     // up from bottom
    };
    PlotArea Plot() const;

private:
    void DrawGrid(ui::Canvas& canvas, const PlotArea& plot) const;
    void DrawCurves(ui::Canvas& canvas, const PlotArea& plot) const;
    void DrawLegend(ui::Canvas& canvas, const PlotArea& plot) const;

    ui::Toolkit& toolkit;
    ui::Form& mainWindow;
    std::optional<CurveView> curveBuffer;
    const Preferences& preferences;
};

}  // namespace tvx
