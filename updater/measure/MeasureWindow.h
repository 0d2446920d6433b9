// The chart measuring workflow shared by the three measuring windows: the
// port search, polling the instrument's button, storing each reading at the
// current patch, and handing the readings to the main window as a set.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "color/ColorTriple.h"
#include "instrument/ui/CalDialog.h"
#include "instrument/ui/RepeatedReadings.h"
#include "ui/Ui.h"
#include "updater/data/MeasurementSet.h"
#include "updater/measure/MainWindowLink.h"

namespace tvx {

// How one measuring window draws its chart.
struct MeasureWindowLayout {
    const char* formName;
    int chartKind;
    int positions;                // N
    std::vector<int> rowLengths;  // shapes per screen row, in position order
    int shapeWidth, shapeHeight;
    int gap;         // pixels between neighbouring shapes
    int top;         // y of the first row
    bool rowLabels;  // Label1 to Label4 and Label6 shown
    int clientWidth, clientHeight;
};

// The main window's file name for readings handed over and not saved.
inline constexpr const char* kTextNotSavedName = "DoneMeasurement(NotSaved)";

// savedName holds at most this many bytes (a 35-byte text with its zero).
inline constexpr std::size_t kSavedNameLimit = 34;

// A file name cut to fit savedName: longer names keep their first 14 and
// last 17 bytes around "...", so both the start and the extension show.
// Cuts never split a UTF-8 sequence.
std::string ShortenSavedName(const std::string& name);

class ChartMeasureWindow : public ui::Form, public CalOpener {
public:
    ~ChartMeasureWindow() override = default;

    std::vector<ui::Control*> shapes;  // position p is "Shape<p+1>", Tag p
    std::int32_t currentPatch = 0;
    std::int32_t remaining = 0;            // enabled patches without a reading
    std::vector<std::int32_t> unmeasured;  // nonzero until read since showing
    std::vector<ColorTriple> patchXYZ;     // last reading (or mean of readings) per position, white Y = 1
    PatchReadings currentReadings;         // of the current patch, when it takes more than one
    MeasurementSet savedSet;
    std::string savedName;  // at most kSavedNameLimit bytes
    std::uint8_t saved = 0;
    std::uint8_t instrumentOpen = 0;
    std::int32_t patchCount = 0;  // enabled patches of this showing

    void FormCreate();
    void FormShow();
    void Timer1Timer();
    void ShapeMouseDown(const ui::Control& shape);
    void Button1Click();  // "Calibration"
    void Button2Click();  // "Cancel"
    void Button3Click();  // "Done"
    void Button4Click();  // "Save File"
    void FormClose();
    void FormPaint();

    // What a press of the instrument's button does once the measurement
    // succeeded: with one reading per patch, stores it at the current patch,
    // paints it and moves on; with more, collects the reading and does so
    // with their mean once the patch has all of them and none lies far off.
    void RecordReading(const ColorTriple& xyz);

    // Shows the window part-way through a run without touching the
    // instrument: patches set up, then `readings` recorded in measuring
    // order, one per patch whatever the reading counts. For screenshots and
    // demonstrations only.
    void ShowPreview(std::span<const ColorTriple> readings);

    ui::Timer& Timer1() { return *timer1; }

    void EnableOpener(bool enabled) override { this->enabled = enabled; }
    void StartOpenerTimer() override { timer1->enabled = true; }
    void StopOpenerTimer() override { timer1->enabled = false; }

protected:
    ChartMeasureWindow(ui::Toolkit& toolkit, MainWindowLink& mainWindow, TCM1000CalDlg& calDlg,
                       const MeasureWindowLayout& layout);

    // Enables the chart's positions and returns how many there are.
    virtual int SetUpPatches();
    // The position a reading moves on to, before wrapping after the last.
    virtual int NextPatch(int position) const { return position + 1; }
    // Builds a set from patchXYZ; 0 (set untouched) when the chart's
    // settings are refused.
    virtual int StoreReadings(MeasurementSet& set) const = 0;

    void EnablePatch(int position);
    void DisablePatch(int position);
    Preferences& Prefs() { return mainWindow.Prefs(); }
    const Preferences& Prefs() const { return mainWindow.Prefs(); }

private:
    void BuildControls(const MeasureWindowLayout& layout);
    bool FindPort();
    void PreparePatches();
    void MarkCurrent(bool current);
    void ShowCount();
    void ShowProblem(const std::string& problem);
    void StartPatchReadings();
    void StorePatch(const ColorTriple& xyz);
    bool ReadyToStore();
    void ShowCalibration();

    ui::Toolkit& toolkit;
    MainWindowLink& mainWindow;
    TCM1000CalDlg& calDlg;
    ui::Timer* timer1 = nullptr;
    ui::Control* countLabel = nullptr;   // "n of N measured"
    ui::Control* statusLabel = nullptr;  // the instrument's last problem
};

}  // namespace tvx
