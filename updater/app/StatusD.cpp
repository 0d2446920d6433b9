#include "updater/app/StatusD.h"

namespace tvx {

TStatusDlg::TStatusDlg() : ui::Form("StatusDlg")
{
    border = ui::BorderStyle::None;
    clientWidth = 353;
    clientHeight = 51;
    centered = true;
    color = ui::clSilver;

    Add(ui::ControlKind::Bevel, "Bevel1", 0, 0, 353, 50).bevelStyle = ui::BevelStyle::Raised;
    Add(ui::ControlKind::Label, "Label1", 8, 14, 330, 16);
    onShow = [this] { FormShow(); };
}

void TStatusDlg::FormShow() { (*this)["Label1"].caption = "Generating updated profile ...."; }

}  // namespace tvx
