#include "updater/measure/MeasureWindow.h"

#include <algorithm>
#include <array>

#include "color/ColorConv.h"
#include "common/FileUtil.h"
#include "instrument/Instrument.h"
#include "instrument/ui/CurrentPatchMark.h"
#include "instrument/ui/MeasureTexts.h"
#include "updater/data/ChartLayouts.h"
#include "updater/data/MessageTable.h"
#include "updater/measure/SaveMeasurement.h"

namespace tvx {

namespace {

constexpr int kPortCount = 4;  // the instrument sits on serial ports 1 to 4
constexpr int kButtonWidth = 75;
constexpr int kButtonHeight = 25;
constexpr int kMargin = 12;
constexpr int kRowLabelWidth = 84;
constexpr int kLineHeight = 14;
constexpr int kCountWidth = 120;
// The status line's room: a line above the buttons, or this much width beside them.
constexpr int kStatusRoom = kLineHeight + 2;
constexpr int kStatusMinWidth = 150;

// Row captions per colour mode; mode 0 (CMYK) is the only one in use.
constexpr std::array<std::array<const char*, 4>, 1> kRowCaptions = {{
    {"C(Cyan)", "M(Magenta)", "Y(Yellow)", "K(Black)"},
}};

bool IsUtf8Continuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

}  // namespace

std::string ShortenSavedName(const std::string& name)
{
    if (name.size() <= kSavedNameLimit) return name;
    constexpr std::size_t kHead = 14;
    constexpr std::size_t kTail = kSavedNameLimit - kHead - 3;
    std::size_t headEnd = kHead;
    while (headEnd > 0 && IsUtf8Continuation(name[headEnd])) --headEnd;
    std::size_t tailStart = name.size() - kTail;
    while (tailStart < name.size() && IsUtf8Continuation(name[tailStart])) ++tailStart;
    return name.substr(0, headEnd) + "..." + name.substr(tailStart);
}

ChartMeasureWindow::ChartMeasureWindow(ui::Toolkit& tk, MainWindowLink& link, TCM1000CalDlg& dialog,
                                       const MeasureWindowLayout& layout)
    : ui::Form(layout.formName),
      unmeasured(layout.positions, -1),
      patchXYZ(layout.positions, ColorTriple{}),
      toolkit(tk),
      mainWindow(link),
      calDlg(dialog)
{
    BuildControls(layout);
    calDlg.SetOpener(layout.chartKind, this);
    FormCreate();
}

void ChartMeasureWindow::BuildControls(const MeasureWindowLayout& layout)
{
    caption = " ";
    border = ui::BorderStyle::ToolWindow;
    centered = true;
    color = ui::clSilver;
    clientWidth = layout.clientWidth;
    clientHeight = layout.clientHeight;

    ui::Control& title = Add(ui::ControlKind::Label, "Label5", kMargin, 8, 200, 24);
    title.caption = "Measure Chart";
    title.fontSize = 14;

    // Rows holding labelled positions (the four ink rows and the paper)
    // start right of their labels; the rest start at the margin.
    int position = 0;
    int y = layout.top;
    for (std::size_t row = 0; row < layout.rowLengths.size(); ++row) {
        const bool labelled = layout.rowLabels && row < 5;
        int x = labelled ? kMargin + kRowLabelWidth : kMargin;
        for (int i = 0; i < layout.rowLengths[row]; ++i, ++position) {
            ui::Control& shape = Add(ui::ControlKind::Shape, "Shape" + std::to_string(position + 1), x, y,
                                     layout.shapeWidth, layout.shapeHeight);
            shape.onMouseDown = [this, &shape](ui::MouseButton, int, int) { ShapeMouseDown(shape); };
            x += layout.shapeWidth + layout.gap;
        }
        // Without row labels the paper-white patch, which ends its row,
        // gets its name beside it.
        if (!layout.rowLabels && position == kPaperPosition + 1)
            Add(ui::ControlKind::Label, "WhiteLabel", x + 2, y + layout.shapeHeight / 2 - 7, 60, kLineHeight).caption =
                "W(White)";
        if (row < 5) {
            const std::string labelName = row < 4 ? "Label" + std::to_string(row + 1) : "Label6";
            ui::Control& label =
                Add(ui::ControlKind::Label, labelName, kMargin, y + layout.shapeHeight / 2 - 7, kRowLabelWidth - 4, 14);
            label.visible = layout.rowLabels;
            if (row == 4) label.caption = "W(White)";
        }
        y += layout.shapeHeight + layout.gap;
    }

    const int gridBottom = y;
    const int buttonsRight = kMargin + 4 * (kButtonWidth + 5);
    // Above the buttons where the grid leaves room, else beside them; where
    // the buttons take the width too, the window grows below the grid.
    const bool beside = layout.clientHeight - kButtonHeight - kMargin - gridBottom < kStatusRoom &&
                        layout.clientWidth - buttonsRight - kMargin >= kStatusMinWidth;
    if (!beside) clientHeight = std::max(clientHeight, gridBottom + kStatusRoom + kButtonHeight + kMargin);
    const int buttonTop = clientHeight - kButtonHeight - kMargin;
    const std::array<std::pair<const char*, const char*>, 4> buttons = {
        {{"Button1", "Calibration"}, {"Button4", "Save File"}, {"Button3", "Done"}, {"Button2", "Cancel"}}};
    int x = kMargin;
    for (const auto& [name, caption] : buttons) {
        Add(ui::ControlKind::Button, name, x, buttonTop, kButtonWidth, kButtonHeight).caption = caption;
        x += kButtonWidth + 5;
    }
    countLabel = &Add(ui::ControlKind::Label, "CountLabel", layout.clientWidth - kMargin - kCountWidth, 14, kCountWidth,
                      kLineHeight);
    statusLabel = beside ? &Add(ui::ControlKind::Label, "StatusLabel", buttonsRight + 3, buttonTop + 5,
                                layout.clientWidth - buttonsRight - kMargin, kLineHeight)
                         : &Add(ui::ControlKind::Label, "StatusLabel", kMargin, buttonTop - kStatusRoom,
                                layout.clientWidth - 2 * kMargin, kLineHeight);
    statusLabel->fontColor = ui::clRed;
    (*this)["Button1"].onClick = [this] { Button1Click(); };
    (*this)["Button2"].onClick = [this] { Button2Click(); };
    (*this)["Button3"].onClick = [this] { Button3Click(); };
    (*this)["Button4"].onClick = [this] { Button4Click(); };

    timer1 = &AddTimer("Timer1", 1000, true);
    timer1->onTimer = [this] { Timer1Timer(); };
    timer1->onModalTick = DiscardButtonPress;
    onShow = [this] { FormShow(); };
    onClose = [this] { FormClose(); };
    onPaint = [this](ui::Canvas&) { FormPaint(); };
}

void ChartMeasureWindow::FormCreate()
{
    timer1->enabled = false;
    shapes.assign(patchXYZ.size(), nullptr);
    for (std::size_t p = 0; p < shapes.size(); ++p) {
        shapes[p] = &(*this)["Shape" + std::to_string(p + 1)];
        shapes[p]->tag = int(p);
    }
}

void ChartMeasureWindow::FormShow()
{
    instrumentOpen = 0;
    toolkit.SetCursor(ui::Cursor::Hourglass);
    if (!FindPort()) {
        toolkit.SetCursor(ui::Cursor::Default);
        toolkit.ShowMessage(WithDriverLoadProblem(kTextDeviceError), ui::MessageIcon::Error);
        return;  // the first paint hides the window
    }
    ConfigureMeasurement(kModeMeasure, kDataColorimetric, kIlluminantD50, kObserver2Degree, kDensityStatusT);
    SelectReflectionMode();
    PreparePatches();
    mainWindow.EnableCommands(false);
    timer1->enabled = true;
    calDlg.Timer1().enabled = false;
    saved = 0;
    toolkit.SetCursor(ui::Cursor::Default);
}

// The stored port first, then every port in turn (the stored one again in
// its place); the port that answers is remembered for the next run.
bool ChartMeasureWindow::FindPort()
{
    if (OpenInstrument(Prefs().serialPort) == 1) {
        instrumentOpen = 1;
        return true;
    }
    for (int port = 1; port <= kPortCount; ++port) {
        if (OpenInstrument(port) == 1) {
            Prefs().serialPort = port;
            instrumentOpen = 1;
            return true;
        }
    }
    return false;
}

// Every patch starts white and unread; readings of an earlier showing are
// not carried over.
void ChartMeasureWindow::PreparePatches()
{
    remaining = patchCount = SetUpPatches();
    std::fill(unmeasured.begin(), unmeasured.end(), -1);
    currentPatch = 0;
    MarkCurrent(true);
    ShowCount();
    ShowProblem({});
    StartPatchReadings();
    const int mode = Prefs().colorMode;
    if (mode >= 0 && mode < int(kRowCaptions.size())) {
        for (int row = 0; row < 4; ++row) (*this)["Label" + std::to_string(row + 1)].caption = kRowCaptions[mode][row];
    }
}

int ChartMeasureWindow::SetUpPatches()
{
    for (std::size_t p = 0; p < shapes.size(); ++p) EnablePatch(int(p));
    return int(shapes.size());
}

void ChartMeasureWindow::EnablePatch(int position)
{
    ui::Control& shape = *shapes[position];
    shape.enabled = true;
    shape.penColor = ui::clBlack;
    shape.penWidth = 1;
    shape.brushColor = ui::clWhite;
    shape.hatched = true;
}

// A position that is not part of the chart blends into the window.
void ChartMeasureWindow::DisablePatch(int position)
{
    ui::Control& shape = *shapes[position];
    shape.enabled = false;
    shape.penColor = ui::clBtnFace;
    shape.penWidth = 1;
    shape.brushColor = ui::clBtnFace;
    shape.hatched = false;
}

void ChartMeasureWindow::MarkCurrent(bool current)
{
    if (current)
        MarkCurrentShape(*shapes[currentPatch]);
    else
        UnmarkShape(*shapes[currentPatch]);
}

void ChartMeasureWindow::ShowCount()
{
    countLabel->caption = std::to_string(patchCount - remaining) + " of " + std::to_string(patchCount) + " measured";
}

void ChartMeasureWindow::ShowProblem(const std::string& problem)
{
    statusLabel->caption = problem;
    statusLabel->fontColor = ui::clRed;
}

// With one reading per patch the status line stays as it always was: empty
// until the instrument has a problem.
void ChartMeasureWindow::StartPatchReadings()
{
    const Preferences& preferences = Prefs();
    currentReadings.Start(currentPatch == kPaperPosition ? preferences.paperReadings : preferences.readingsPerPatch);
    if (currentReadings.Wanted() > 1) {
        statusLabel->caption = currentReadings.Status();
        statusLabel->fontColor = ui::clBlack;
    }
}

void ChartMeasureWindow::Timer1Timer()
{
    if (PollButton() != 1) {
        // A poll the driver refused; a quiet poll leaves the line as it is.
        if (std::string problem = TakeInstrumentProblem(); !problem.empty()) ShowProblem(problem);
        return;
    }
    toolkit.SetCursor(ui::Cursor::Hourglass);
    MeasurementRecord record{};
    if (MeasurePatch(record) == 1)
        RecordReading(ColorTriple{{record.values[0], record.values[1], record.values[2]}});
    else
        ShowProblem(TakeInstrumentProblem());
    toolkit.SetCursor(ui::Cursor::Default);
}

void ChartMeasureWindow::RecordReading(const ColorTriple& xyz)
{
    Reading stored;
    if (currentReadings.Take(Reading{xyz[0], xyz[1], xyz[2], 0.0f}, stored)) {
        StorePatch(ColorTriple{{stored[0], stored[1], stored[2]}});
        return;
    }
    // The far reading is named in red; the next press takes its place.
    statusLabel->caption = currentReadings.Status();
    statusLabel->fontColor = currentReadings.Flagged() >= 0 ? ui::clRed : ui::clBlack;
}

void ChartMeasureWindow::StorePatch(const ColorTriple& xyz)
{
    patchXYZ[currentPatch] = xyz;
    const DisplayColor color = PatchDisplayColor(xyz);
    if (unmeasured[currentPatch] != 0) {
        unmeasured[currentPatch] = 0;
        --remaining;
    }
    shapes[currentPatch]->brushColor = ui::RGBColor(color.r, color.g, color.b);
    shapes[currentPatch]->hatched = false;
    MarkCurrent(false);
    currentPatch = NextPatch(currentPatch);
    if (currentPatch >= int(shapes.size())) currentPatch = 0;
    MarkCurrent(true);
    ShowCount();
    ShowProblem({});
    StartPatchReadings();
}

// Readings of the patch left behind are dropped: they may be part of a
// patch the user meant to skip or found misplaced.
void ChartMeasureWindow::ShapeMouseDown(const ui::Control& shape)
{
    MarkCurrent(false);
    currentPatch = shape.tag;
    MarkCurrent(true);
    StartPatchReadings();
}

void ChartMeasureWindow::Button1Click() { ShowCalibration(); }

void ChartMeasureWindow::ShowCalibration()
{
    enabled = false;
    calDlg.enabled = true;
    calDlg.Show();
}

void ChartMeasureWindow::Button2Click()
{
    if (toolkit.AskOkCancel(kTextReallyQuit)) Close();
}

bool ChartMeasureWindow::ReadyToStore()
{
    if (remaining > 0) {
        toolkit.ShowMessage(kTextLessPoints);
        return false;
    }
    return true;
}

// The set is built before the window closes, so refused chart settings
// leave the window open with its readings and newSet as it was.
void ChartMeasureWindow::Button3Click()
{
    if (!ReadyToStore()) return;
    MeasurementSet& newSet = mainWindow.NewSet();
    // Only an edited preference file can bring a custom chart the set
    // builder refuses; the readings stay in the window rather than become a
    // wrong set.
    if (StoreReadings(newSet) != 1) {
        toolkit.ShowMessage(kTextChartSettings);
        return;
    }
    Close();
    newSet.kind = Prefs().colorMode;
    mainWindow.ShowFileLabel(kTextNotSavedName);
    // The main window's save refuses an empty set, hence kind is set first.
    if (saved == 0)
        mainWindow.K8Click();
    else
        mainWindow.ShowFileLabel(savedName);
}

// Writes through a temporary file, so a failed write never leaves a
// truncated file or destroys an earlier one, and is never taken for saved.
void ChartMeasureWindow::Button4Click()
{
    if (!ReadyToStore()) return;
    if (StoreReadings(savedSet) != 1) {
        toolkit.ShowMessage(kTextChartSettings);
        return;
    }
    std::string path;
    if (SaveMeasurementSetAs(toolkit, savedSet, false, path) != SaveOutcome::Saved) return;
    savedName = ShortenSavedName(BaseName(path));
    saved = 1;
}

void ChartMeasureWindow::FormClose()
{
    CloseInstrument();
    mainWindow.EnableCommands(true);
    timer1->enabled = false;
}

void ChartMeasureWindow::FormPaint()
{
    if (instrumentOpen == 0) {
        Hide();
        return;
    }
    Preferences& preferences = Prefs();
    if (preferences.calibrationPending != 0) {
        preferences.calibrationPending = 0;
        ShowCalibration();
    }
}

void ChartMeasureWindow::ShowPreview(std::span<const ColorTriple> readings)
{
    instrumentOpen = 1;
    visible = true;
    PreparePatches();
    for (const ColorTriple& xyz : readings) StorePatch(xyz);
}

}  // namespace tvx
