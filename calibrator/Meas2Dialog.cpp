#include "calibrator/Meas2Dialog.h"

namespace tvx {

namespace {

// Rows of seven; the last row holds five.
constexpr PatchGrid kGroupBPatches{
    .count = 54, .columns = 7, .shapeSize = 40, .left = 35, .top = 12, .stepX = 52, .stepY = 60};

}  // namespace

TMeas2Dlg::TMeas2Dlg(ui::Toolkit& tk, MireltaWindows& all)
    : TColorimetricWindow("Meas2Dlg", kGroupB, kGroupBPatches, tk, all)
{
    color = ui::clSilver;
    border = ui::BorderStyle::Single;
    clientWidth = 423;
    // Room between the last row and the count line, and below the line of
    // readings for its descenders.
    clientHeight = 562;
    AddCommands(47, 515, 120);
    FormCreate();
}

void TMeas2Dlg::FormCreate()
{
    FindShapes();
    caption = "KAVLO Mirelta";
}

}  // namespace tvx
