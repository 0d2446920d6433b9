// The splash window: shown during start-up and for "About".
#pragma once

#include "ui/Ui.h"

namespace tvx {

class TOpeningDig : public ui::Form {
public:
    TOpeningDig();
};

}  // namespace tvx
