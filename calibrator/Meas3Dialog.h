// TMeas3Dlg: the density window of printer group C. The steps of the four
// inks stand in a layout of rows of 11 cells, of which a view of three rows
// is shown; the view follows the patch the next measurement goes to.
#pragma once

#include <array>
#include <cstdint>

#include "calibrator/CalibrationFiles.h"
#include "calibrator/CalibratorWindow.h"
#include "calibrator/DensityLayout.h"

namespace tvx {

class TMeas3Dlg : public TCalibratorWindow {
public:
    TMeas3Dlg(ui::Toolkit& toolkit, MireltaWindows& windows);

    void FormCreate();
    void FormShow();
    void FormHide() { timer1.enabled = false; }
    void Button2Click() override;
    void ShapeMouseDown(ui::Control& shape);
    void ScrollBar1Change();
    void RadioButton1Click() { ChangePatchSet(0); }
    void RadioButton2Click() { ChangePatchSet(1); }

    void ShapeShow();
    void CellOfPosition();
    void PositionOfCell(int cell);
    void ResetDensitySet();

    // Every mark the layouts could need, with room to spare.
    static constexpr int kMarks = 180;

    int patchSet = 0;
    std::array<ui::Control*, kViewCells> shapes{};
    std::array<ui::Control*, kViewCells> labels{};
    std::array<PatchDensity, kMaxDensityPatches> patchDensity{};
    std::array<std::uint8_t, kMarks> unmeasured{};
    int remaining = 0;
    int totalPatches = 0;
    int currentPatch = 0;
    int topRow = 0;
    int selectedCell = 0;
    std::uint8_t radioArmed = 0;

protected:
    void KeepReading(const Reading& stored) override;

private:
    void BuildView();
    void ShowCell(int cell, int value, int ink, int position);
    void ChangePatchSet(int chosen);
};

}  // namespace tvx
