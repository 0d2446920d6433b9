// The controls without a window of their own (labels, shapes, bevels and
// images), as the classic toolkit's graphic controls: the form's client
// area paints them above its own painting, in the order they were added,
// and hands their mouse clicks on.
#pragma once

#include <string>

#include "ui/Ui.h"
#include "ui/win32/SystemHeaders.h"

namespace ui {

bool IsWindowedControl(ControlKind kind);

// What a windowless control paints: a change of any of it repaints the form.
struct PaintedLook {
    int left = 0, top = 0, width = 0, height = 0;
    bool visible = true;
    std::string caption, imageName;
    TColor penColor = 0, brushColor = 0, fontColor = 0;
    int penWidth = 0, fontSize = 0;
    bool fontBold = false, transparent = true, hatched = false, wordWrap = false, elided = false;
    BevelStyle bevelStyle = BevelStyle::Raised;
    bool operator==(const PaintedLook&) const = default;
};
PaintedLook PaintedLookOf(const Control& control);

// Where a windowless control paints. A label grows to its text, as an
// auto-sized label does, so a caption longer than the designed width is
// never cut off; a wrapping label keeps its width and grows downwards; an
// eliding label grows only up to the client area's edge (clientWidth).
RECT PaintedBounds(HDC dc, const Control& control, int clientWidth);

// The caption an eliding label shows in its bounds: cut in the middle with
// "…" (a path keeps its file name), the whole caption when it fits.
bool LabelIsElided(HDC dc, const Control& control, int clientWidth);

void PaintControl(HDC dc, const Control& control, int clientWidth);

// The topmost visible windowless control under a client point that takes
// clicks (bevels and labels let them through to what lies below).
const Control* ClickableAt(const Form& form, int x, int y);

}  // namespace ui
