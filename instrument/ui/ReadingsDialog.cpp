#include "instrument/ui/ReadingsDialog.h"

#include "instrument/ui/MeasureTexts.h"
#include "instrument/ui/RepeatedReadings.h"

namespace tvx {

namespace {

constexpr int kRowHeight = 30;

}  // namespace

TReadingsDlg::TReadingsDlg(ui::Toolkit& tk, ReadingsOwner& readingsOwner, bool paper)
    : ui::Form("ReadingsDlg"), toolkit(tk), owner(&readingsOwner), withPaper(paper)
{
    BuildControls();
}

void TReadingsDlg::BuildControls()
{
    const int rows = withPaper ? 2 : 1;
    caption = "Readings per Patch";
    border = ui::BorderStyle::ToolWindow;
    clientWidth = 260;
    clientHeight = 52 + rows * kRowHeight;

    const char* const captions[2] = {"Readings per patch (1 - 9)", "Paper readings (1 - 9)"};
    for (int row = 0; row < rows; ++row) {
        const int y = 14 + row * kRowHeight;
        Add(ui::ControlKind::Label, "Label" + std::to_string(row + 1), 12, y + 4, 170, 14).caption = captions[row];
        ui::Control& field = Add(ui::ControlKind::Edit, "Edit" + std::to_string(row + 1), 190, y, 32, 21);
        field.text = "1";
        field.maxLength = 1;
    }

    const int buttonTop = 16 + rows * kRowHeight;
    ui::Control& apply = Add(ui::ControlKind::Button, "Button1", 44, buttonTop, 75, 25);
    apply.caption = "Apply";
    apply.isDefault = true;
    apply.onClick = [this] { Button1Click(); };
    ui::Control& cancel = Add(ui::ControlKind::Button, "Button2", 140, buttonTop, 75, 25);
    cancel.caption = "Cancel";
    cancel.isCancel = true;
    cancel.onClick = [this] { Button2Click(); };

    onShow = [this] { FormShow(); };
    onClose = [this] { FormClose(); };
}

void TReadingsDlg::FormShow()
{
    owner->Wait(true);
    const ReadingCounts counts = owner->Counts();
    (*this)["Edit1"].text = std::to_string(counts.perPatch);
    if (withPaper) (*this)["Edit2"].text = std::to_string(counts.paper);
}

void TReadingsDlg::Button1Click()
{
    ReadingCounts counts = owner->Counts();
    counts.perPatch = ui::FieldValue((*this)["Edit1"].text);
    if (withPaper) counts.paper = ui::FieldValue((*this)["Edit2"].text);
    for (const int value : {counts.perPatch, counts.paper}) {
        if (value < 1 || value > kMaxReadings) {
            toolkit.ShowMessage(kTextError);
            return;
        }
    }
    owner->KeepCounts(counts);
    Close();
}

void TReadingsDlg::Button2Click() { Close(); }

void TReadingsDlg::FormClose() { owner->Wait(false); }

}  // namespace tvx
