// The measuring window of a colorimetric printer group: N numbered patches
// measured as X, Y, Z in turn or in the order the user clicks them, saved
// as a measurement table.
#pragma once

#include <cstdint>
#include <vector>

#include "calibrator/CalibrationFiles.h"
#include "calibrator/CalibratorWindow.h"

namespace tvx {

// Where the patch shapes stand: rows of `columns` shapes, each under its
// number label.
struct PatchGrid {
    int count;
    int columns;
    int shapeSize;
    int left, top;     // first shape's label
    int stepX, stepY;  // from one patch to the next in a row, and row to row
};

class TColorimetricWindow : public TCalibratorWindow {
public:
    TColorimetricWindow(const std::string& formName, PrinterGroup group, const PatchGrid& grid, ui::Toolkit& toolkit,
                        MireltaWindows& windows);

    void Button2Click() override;
    void ShapeMouseDown(ui::Control& shape);
    void FormHide() { timer1.enabled = false; }

    const int patchCount;
    std::vector<ui::Control*> shapes;
    std::vector<PatchXyz> patchXYZ;
    std::vector<std::uint8_t> unmeasured;
    int remaining = 0;
    int currentPatch = 0;

protected:
    void KeepReading(const Reading& stored) override;
    // Finds "Shape1".."ShapeN" and gives shape k the Tag k - 1.
    void FindShapes();
    // Every patch unmeasured, the first one current; the instrument set up
    // for X, Y, Z under D50; the timer started.
    void StartMeasuring();

private:
    void AddPatchShapes(const PatchGrid& grid);
};

}  // namespace tvx
