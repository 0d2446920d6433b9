// TMainDlg: Mirelta's main window, the 28-patch window of printer group A.
// It opens the instrument for the whole run and closes it at the end.
#pragma once

#include <cstdint>
#include <string>

#include "calibrator/ColorimetricWindow.h"

namespace tvx {

class TMainDlg : public TColorimetricWindow {
public:
    TMainDlg(ui::Toolkit& toolkit, MireltaWindows& windows);
    ~TMainDlg() override;

    void FormCreate();
    void FormShow();
    void FormPaint();
    void FormDestroy();

    std::uint8_t instrumentOpen = 0;
    int prefsFound = 0;

private:
    void SearchPort();
};

}  // namespace tvx
