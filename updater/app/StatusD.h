// The status window shown while an updated profile is computed.
#pragma once

#include "ui/Ui.h"

namespace tvx {

class TStatusDlg : public ui::Form {
public:
    TStatusDlg();
    void FormShow();
};

}  // namespace tvx
