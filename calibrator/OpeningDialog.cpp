#include "calibrator/OpeningDialog.h"

namespace tvx {

TOpeningDlg::TOpeningDlg() : ui::Form("OpeningDlg")
{
    border = ui::BorderStyle::None;
    centered = true;
    clientWidth = 267;
    clientHeight = 138;

    ui::Control& frame = Add(ui::ControlKind::Bevel, "Bevel1", 0, 0, 267, 138);
    frame.bevelStyle = ui::BevelStyle::Raised;
    Add(ui::ControlKind::Image, "Image1", 16, 16, 235, 52).imageName = "KAVLO";
    Add(ui::ControlKind::Image, "Image2", 16, 76, 150, 40).imageName = "Mirelta";
    Add(ui::ControlKind::Label, "Label1", 184, 96, 70, 16).caption = "Ver 2.1.0";
}

}  // namespace tvx
