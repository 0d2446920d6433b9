// TOpeningDlg: the splash shown while Mirelta starts and by "About".
#pragma once

#include "ui/Ui.h"

namespace tvx {

class TOpeningDlg : public ui::Form {
public:
    TOpeningDlg();
};

}  // namespace tvx
