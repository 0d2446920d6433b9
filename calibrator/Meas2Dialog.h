// TMeas2Dlg: the 54-patch window of printer group B.
#pragma once

#include "calibrator/ColorimetricWindow.h"

namespace tvx {

class TMeas2Dlg : public TColorimetricWindow {
public:
    TMeas2Dlg(ui::Toolkit& toolkit, MireltaWindows& windows);
    void FormCreate();
};

}  // namespace tvx
