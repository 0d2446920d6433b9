#include "calibrator/Meas3Dialog.h"

#include <algorithm>
#include <cerrno>
#include <string>

#include "calibrator/CalibratorTexts.h"
#include "instrument/Instrument.h"
#include "instrument/ui/CurrentPatchMark.h"
#include "instrument/ui/MeasureTexts.h"

namespace tvx {

namespace {

// The view: three rows of 11 cells, the first column wider for the ink names.
constexpr int kViewLeft = 16;
constexpr int kNameWidth = 60;
constexpr int kCellLeft = 84;
constexpr int kCellStep = 38;
constexpr int kCellSize = 35;
constexpr int kRowTop = 42;
constexpr int kRowStep = 60;
constexpr int kLabelHeight = 14;

std::string ShapeName(int cell) { return "Shape" + std::to_string(cell + 1); }
std::string LabelName(int cell) { return "Label" + std::to_string(cell + 7); }

const char* LabelText(int code)
{
    switch (code) {
        case kCyanLabel:
            return "Cyan";
        case kMagentaLabel:
            return "Magenta";
        case kYellowLabel:
            return "Yellow";
        case kBlackLabel:
            return "Black";
        default:
            return "";
    }
}

}  // namespace

TMeas3Dlg::TMeas3Dlg(ui::Toolkit& tk, MireltaWindows& all) : TCalibratorWindow("Meas3Dlg", kGroupC, tk, all)
{
    border = ui::BorderStyle::ToolWindow;
    clientWidth = 501;
    clientHeight = 304;
    BuildView();
    AddCommands(60, 252, 130);
    onShow = [this] { FormShow(); };
    onHide = [this] { FormHide(); };
    FormCreate();
}

void TMeas3Dlg::BuildView()
{
    Add(ui::ControlKind::RadioButton, "RadioButton1", 16, 10, 90, 17).caption = "21 Patches";
    Add(ui::ControlKind::RadioButton, "RadioButton2", 120, 10, 90, 17).caption = "34 Patches";
    Add(ui::ControlKind::Bevel, "Bevel1", 8, 34, 468, 190).bevelStyle = ui::BevelStyle::Lowered;
    for (int cell = 0; cell < kViewCells; ++cell) {
        const int row = cell / kLayoutColumns;
        const int column = cell % kLayoutColumns;
        const int x = column == 0 ? kViewLeft : kCellLeft + (column - 1) * kCellStep;
        const int y = kRowTop + row * kRowStep;
        Add(ui::ControlKind::Label, LabelName(cell), x, y, column == 0 ? kNameWidth : kCellSize, kLabelHeight);
        Add(ui::ControlKind::Shape, ShapeName(cell), x, y + kLabelHeight + 2, kCellSize, kCellSize);
    }
    ui::Control& scroll = Add(ui::ControlKind::ScrollBar, "ScrollBar1", 478, 34, 17, 190);
    scroll.min = 0;
    scroll.onChange = [this] { ScrollBar1Change(); };
    (*this)["RadioButton1"].onClick = [this] { RadioButton1Click(); };
    (*this)["RadioButton2"].onClick = [this] { RadioButton2Click(); };
}

void TMeas3Dlg::FormCreate()
{
    timer1.enabled = false;
    radioArmed = 0;
    for (int cell = 0; cell < kViewCells; ++cell) {
        ui::Control& shape = (*this)[ShapeName(cell)];
        shape.tag = cell;
        shape.onMouseDown = [this, &shape](ui::MouseButton, int, int) { ShapeMouseDown(shape); };
        shapes[cell] = &shape;
        labels[cell] = &(*this)[LabelName(cell)];
    }
    (*this)["RadioButton1"].checked = true;
    (*this)["RadioButton2"].checked = false;
    patchSet = 0;
    windows.groups[kGroupA]->caption = "KAVLO Mirelta";
    caption = "KAVLO Mirelta";
    radioArmed = 1;
}

void TMeas3Dlg::ResetDensitySet()
{
    unmeasured.fill(1);
    totalPatches = remaining = PatchCellsInRows(patchSet, LayoutRows[patchSet]);
    currentPatch = 0;
    topRow = 0;
    CellOfPosition();
    StartPatchReadings();
    saved = 0;
    toolkit.SetCursor(ui::Cursor::Default);
    ui::Control& scroll = (*this)["ScrollBar1"];
    scroll.position = 0;
    scroll.max = LayoutRows[patchSet] - kViewRows;
    ShapeShow();
}

void TMeas3Dlg::FormShow()
{
    ResetDensitySet();
    (*this)["StatusLabel"].caption.clear();
    // Set-up failures show up as failed measurements later; nothing to tell now.
    SelectReflectionMode();
    ConfigureMeasurement(kModeMeasure, kDataDensity, kIlluminantD50, kObserver2Degree, kDensityStatusT);
    timer1.enabled = true;
}

// selectedCell := the view cell of currentPatch; negative above the view,
// 33 below it.
void TMeas3Dlg::CellOfPosition()
{
    int count = 0;
    const int lastRow = std::min(topRow + kViewRows - 1, kMaxLayoutRows - 1);
    for (int row = 0; row <= lastRow; ++row)
        for (int column = 0; column < kLayoutColumns; ++column) {
            if (DensityLayout[patchSet][row][column] < 1) continue;
            if (count == currentPatch) {
                selectedCell = (row - topRow) * kLayoutColumns + column;
                return;
            }
            ++count;
        }
    selectedCell = kViewCells;
}

// currentPatch := the measurement position of view cell `cell`, or -1 when
// the view ends before it.
void TMeas3Dlg::PositionOfCell(int cell)
{
    int count = PatchCellsInRows(patchSet, topRow);
    for (int k = 0; k < kViewCells && topRow + k / kLayoutColumns < kMaxLayoutRows; ++k) {
        if (k == cell) {
            currentPatch = count;
            return;
        }
        if (DensityLayout[patchSet][topRow + k / kLayoutColumns][k % kLayoutColumns] >= 1) ++count;
    }
    currentPatch = -1;
}

void TMeas3Dlg::KeepReading(const Reading& stored)
{
    patchDensity[currentPatch] = stored;
    if (unmeasured[currentPatch]) {
        unmeasured[currentPatch] = 0;
        --remaining;
    }
    if (++currentPatch >= totalPatches) currentPatch = 0;
    CellOfPosition();
    while (selectedCell >= kViewCells) {
        ++topRow;
        CellOfPosition();
    }
    while (selectedCell < 0) {
        --topRow;
        CellOfPosition();
    }
    (*this)["ScrollBar1"].position = topRow;
    ShapeShow();
}

void TMeas3Dlg::ShapeMouseDown(ui::Control& shape)
{
    // Cells without a patch are hidden and take no clicks; one that came
    // anyway must not point the next measurement past the set.
    if (DensityLayout[patchSet][topRow + shape.tag / kLayoutColumns][shape.tag % kLayoutColumns] < 1) return;
    selectedCell = shape.tag;
    PositionOfCell(selectedCell);
    ShapeShow();
    StartPatchReadings();
}

void TMeas3Dlg::ScrollBar1Change()
{
    topRow = (*this)["ScrollBar1"].position;
    CellOfPosition();
    ShapeShow();
}

void TMeas3Dlg::ShapeShow()
{
    int position = PatchCellsInRows(patchSet, topRow);
    for (int cell = 0; cell < kViewCells; ++cell) {
        const int row = topRow + cell / kLayoutColumns;
        const int column = cell % kLayoutColumns;
        const int value = DensityLayout[patchSet][row][column];
        ShowCell(cell, value, DensityInk[patchSet][row][column], position);
        if (value >= 1) ++position;
    }
    if (selectedCell >= 0 && selectedCell < kViewCells) MarkCurrentShape(*shapes[selectedCell]);
    ShowCount(totalPatches - remaining, totalPatches);
}

void TMeas3Dlg::ShowCell(int cell, int value, int ink, int position)
{
    ui::Control& shape = *shapes[cell];
    UnmarkShape(shape);
    shape.hatched = false;
    if (value < 1) {
        shape.enabled = false;
        shape.visible = false;
        shape.brushColor = ui::clWhite;
        labels[cell]->caption = LabelText(value);
        return;
    }
    shape.enabled = true;
    shape.visible = true;
    shape.brushColor = unmeasured[position] ? ui::clWhite : DensityDisplayColor(ink, patchDensity[position].data());
    // A step of density 0.1 or less is drawn white as well; the cross tells
    // the one not read yet.
    shape.hatched = unmeasured[position] != 0;
    labels[cell]->caption = std::to_string(value);
}

// Asks first: a new patch set starts every position unmeasured. On Cancel
// the former button is checked again with the handlers disarmed, so putting
// it back does not ask once more.
void TMeas3Dlg::ChangePatchSet(int chosen)
{
    if (!radioArmed) return;
    ui::Control& mine = (*this)[chosen == 0 ? "RadioButton1" : "RadioButton2"];
    ui::Control& other = (*this)[chosen == 0 ? "RadioButton2" : "RadioButton1"];
    if (toolkit.AskOkCancel(kTextChangePatchCount)) {
        other.checked = false;
        patchSet = chosen;
        ResetDensitySet();
        Repaint();
        return;
    }
    radioArmed = 0;
    other.checked = true;
    mine.checked = false;
    radioArmed = 1;
}

void TMeas3Dlg::Button2Click()
{
    if (remaining > 0) {
        toolkit.ShowMessage(kTextLessPoints, ui::MessageIcon::Error);
        return;
    }
    std::string path;
    if (!ChooseSavePath("cm1", "*.cm1|*.cm1", path)) return;
    FinishSave(WriteDensityFile(path, patchSet, std::span(patchDensity.data(), totalPatches)));
}

}  // namespace tvx
