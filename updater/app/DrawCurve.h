// The tone-curve view: one curve per ink from curveBuffer, input against
// output on a 0-100 % grid, shown after a successful update.
#pragma once

#include <cstdint>

#include "ui/Ui.h"
#include "updater/data/Preferences.h"

namespace tvx {

class TDrawCurveDlg : public ui::Form {
public:
    // `curveBuffer` (2048 bytes, may be null when it could not be allocated)
    // and `preferences` are read at every paint and must outlive the view;
    // `mainWindow` is disabled while the view is up.
    TDrawCurveDlg(ui::Form& mainWindow, const std::uint8_t* curveBuffer, const Preferences& preferences);

    void FormPaint(ui::Canvas& canvas);
    void Button1Click();
    void FormClose();

private:
    void DrawGrid(ui::Canvas& canvas) const;
    void DrawCurves(ui::Canvas& canvas) const;

    ui::Form& mainWindow;
    const std::uint8_t* curveBuffer;
    const Preferences& preferences;
};

}  // namespace tvx
