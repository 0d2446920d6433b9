#include "instrument/ui/CurrentPatchMark.h"

namespace tvx {

namespace {

constexpr int kCurrentPenWidth = 3;

// Dark by the luma of the fill (Rec. 601 weights), below half scale.
bool IsDark(ui::TColor color)
{
    const int r = int(color & 0xFF), g = int((color >> 8) & 0xFF), b = int((color >> 16) & 0xFF);
    return 299 * r + 587 * g + 114 * b < 128 * 1000;
}

}  // namespace

void MarkCurrentShape(ui::Control& shape)
{
    shape.penColor = IsDark(shape.brushColor) ? ui::clYellow : ui::clBlue;
    shape.penWidth = kCurrentPenWidth;
}

void UnmarkShape(ui::Control& shape)
{
    shape.penColor = ui::clBlack;
    shape.penWidth = 1;
}

}  // namespace tvx
