#include "calibrator/ColorimetricWindow.h"

#include <cerrno>

#include "color/ColorConv.h"
#include "instrument/Instrument.h"
#include "instrument/ui/CurrentPatchMark.h"
#include "instrument/ui/MeasureTexts.h"

namespace tvx {

namespace {

constexpr int kLabelHeight = 13;

}  // namespace

TColorimetricWindow::TColorimetricWindow(const std::string& formName, PrinterGroup printerGroup, const PatchGrid& grid,
                                         ui::Toolkit& tk, MireltaWindows& all)
    : TCalibratorWindow(formName, printerGroup, tk, all),
      patchCount(grid.count),
      patchXYZ(grid.count),
      unmeasured(grid.count, 1)
{
    AddPatchShapes(grid);
    onShow = [this] { StartMeasuring(); };
    onHide = [this] { FormHide(); };
}

void TColorimetricWindow::AddPatchShapes(const PatchGrid& grid)
{
    for (int k = 1; k <= grid.count; ++k) {
        const int x = grid.left + (k - 1) % grid.columns * grid.stepX;
        const int y = grid.top + (k - 1) / grid.columns * grid.stepY;
        Add(ui::ControlKind::Label, "PatchLabel" + std::to_string(k), x, y, grid.shapeSize, kLabelHeight).caption =
            std::to_string(k);
        Add(ui::ControlKind::Shape, "Shape" + std::to_string(k), x, y + kLabelHeight + 2, grid.shapeSize,
            grid.shapeSize);
    }
}

void TColorimetricWindow::FindShapes()
{
    shapes.clear();
    for (int k = 1; k <= patchCount; ++k) {
        ui::Control& shape = (*this)["Shape" + std::to_string(k)];
        shape.tag = k - 1;
        shape.onMouseDown = [this, &shape](ui::MouseButton, int, int) { ShapeMouseDown(shape); };
        shapes.push_back(&shape);
    }
}

void TColorimetricWindow::StartMeasuring()
{
    for (int k = 0; k < patchCount; ++k) {
        UnmarkShape(*shapes[k]);
        shapes[k]->brushColor = ui::clWhite;
        shapes[k]->hatched = true;
        unmeasured[k] = 1;
    }
    currentPatch = 0;
    MarkCurrentShape(*shapes[0]);
    remaining = patchCount;
    ShowCount(0, patchCount);
    (*this)["StatusLabel"].caption.clear();
    StartPatchReadings();
    saved = 0;
    // Set-up failures show up as failed measurements later; nothing to tell now.
    SelectReflectionMode();
    ConfigureMeasurement(kModeMeasure, kDataColorimetric, kIlluminantD50, kObserver2Degree, kDensityStatusT);
    timer1.enabled = true;
}

void TColorimetricWindow::KeepReading(const Reading& stored)
{
    PatchXyz& xyz = patchXYZ[currentPatch];
    xyz = {stored[0], stored[1], stored[2]};
    const DisplayColor color = PatchDisplayColor(ColorTriple{{xyz[0], xyz[1], xyz[2]}});
    ui::Control& shape = *shapes[currentPatch];
    shape.brushColor = ui::RGBColor(color.r, color.g, color.b);
    shape.hatched = false;
    UnmarkShape(shape);
    if (unmeasured[currentPatch]) {
        unmeasured[currentPatch] = 0;
        --remaining;
    }
    currentPatch = (currentPatch + 1) % patchCount;
    MarkCurrentShape(*shapes[currentPatch]);
    ShowCount(patchCount - remaining, patchCount);
}

void TColorimetricWindow::ShapeMouseDown(ui::Control& shape)
{
    UnmarkShape(*shapes[currentPatch]);
    currentPatch = shape.tag;
    MarkCurrentShape(*shapes[currentPatch]);
    StartPatchReadings();
}

void TColorimetricWindow::Button2Click()
{
    if (remaining > 0) {
        toolkit.ShowMessage(kTextLessPoints, ui::MessageIcon::Error);
        return;
    }
    std::string path;
    if (!ChooseSavePath("dat", "*.*|*.*", path)) return;
    FinishSave(WriteMeasurementTable(path, patchXYZ));
}

}  // namespace tvx
