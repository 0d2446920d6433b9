#include "updater/app/Opening.h"

namespace tvx {

TOpeningDig::TOpeningDig() : ui::Form("OpeningDig")
{
    border = ui::BorderStyle::None;
    clientWidth = 252;
    clientHeight = 133;
    centered = true;
    color = ui::clSilver;

    Add(ui::ControlKind::Bevel, "Bevel1", 0, 0, 252, 133).bevelStyle = ui::BevelStyle::Raised;
    Add(ui::ControlKind::Image, "Image1", 8, 8, 80, 25).imageName = "KAVLO";
    Add(ui::ControlKind::Image, "Image2", 96, 8, 150, 25).imageName = "Tonivex";
    Add(ui::ControlKind::Label, "Label1", 22, 62, 120, 14).caption = "Ver 2.0.0";
    Add(ui::ControlKind::Label, "Label2", 22, 86, 220, 14).caption = "CMYK output profile updater";
    Add(ui::ControlKind::Label, "Label3", 22, 104, 220, 14).caption = "for the CM1000 colorimeter";
}

}  // namespace tvx
