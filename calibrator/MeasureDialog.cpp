#include "calibrator/MeasureDialog.h"

#include "calibrator/CalibratorTexts.h"
#include "calibrator/OpeningDialog.h"
#include "calibrator/PortSetting.h"
#include "common/FileUtil.h"
#include "instrument/Instrument.h"
#include "instrument/ui/MeasureTexts.h"

namespace tvx {

namespace {

constexpr PatchGrid kGroupAPatches{
    .count = 28, .columns = 7, .shapeSize = 45, .left = 24, .top = 16, .stepX = 55, .stepY = 72};
constexpr int kFirstPort = 1;
constexpr int kLastPort = 4;

}  // namespace

TMainDlg::TMainDlg(ui::Toolkit& tk, MireltaWindows& all)
    : TColorimetricWindow("MainDlg", kGroupA, kGroupAPatches, tk, all)
{
    color = ui::clSilver;
    border = ui::BorderStyle::Single;
    clientWidth = 423;
    clientHeight = 397;
    AddCommands(47, 340, 120);
    onShow = [this] { FormShow(); };
    onPaint = [this](ui::Canvas&) { FormPaint(); };
    FormCreate();
}

TMainDlg::~TMainDlg() { FormDestroy(); }

void TMainDlg::FormCreate()
{
    {
        TOpeningDlg splash;
        splash.Show();
        toolkit.ProcessMessages();
        instrumentOpen = 0;
        timer1.enabled = false;

        if (!toolkit.CurrentDirectory(windows.workingFolder)) windows.workingFolder = ".";
        prefsFound = ReadPortSetting(windows.workingFolder);
        // A damaged or hand-edited setting must not send us to a port that
        // does not exist.
        if (storedPort < kFirstPort || storedPort > kLastPort) storedPort = kFirstPort;
        SearchPort();
        FindShapes();
    }
    if (instrumentOpen == 1 && WritePortSetting(windows.workingFolder) != 1)
        toolkit.ShowMessage(SaveFailureMessage(kTextCanNotOpenPreference), ui::MessageIcon::Error);
    caption = "KAVLO Mirelta";
}

// The stored port first; then the others in order, so an instrument moved
// to another port is found without asking.
void TMainDlg::SearchPort()
{
    if (OpenInstrument(storedPort) == 1) {
        instrumentOpen = 1;
        return;
    }
    for (int port = kFirstPort; port <= kLastPort; ++port) {
        if (port == storedPort) continue;
        if (OpenInstrument(port) == 1) {
            storedPort = port;
            instrumentOpen = 1;
            return;
        }
    }
    toolkit.ShowMessage(WithDriverLoadProblem(kTextDeviceError), ui::MessageIcon::Error);
}

void TMainDlg::FormShow()
{
    if (instrumentOpen == 0) {
        toolkit.Terminate();
        return;
    }
    StartMeasuring();
}

// A first run (no setting file) starts with calibrating the instrument.
void TMainDlg::FormPaint()
{
    if (instrumentOpen == 0) {
        toolkit.Terminate();
        return;
    }
    if (prefsFound != 0) return;
    prefsFound = 1;
    enabled = false;
    // Like the "Calibration" button: only the dialog may answer the
    // instrument's button, or the white tile would be taken for patch 1.
    timer1.enabled = false;
    windows.calDlg->callerCode = CallerCode();
    windows.calDlg->Show();
}

void TMainDlg::FormDestroy()
{
    if (instrumentOpen == 1) CloseInstrument();
    instrumentOpen = 0;
}

}  // namespace tvx
