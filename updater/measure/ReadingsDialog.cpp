#include "updater/measure/ReadingsDialog.h"

#include "instrument/ui/RepeatedReadings.h"
#include "updater/data/MessageTable.h"
#include "updater/measure/VariableChart.h"

namespace tvx {

TReadingsDlg::TReadingsDlg(ui::Toolkit& tk, MainWindowLink& link)
    : ui::Form("ReadingsDlg"), toolkit(tk), mainWindow(link)
{
    BuildControls();
}

void TReadingsDlg::BuildControls()
{
    caption = "Readings per Patch";
    border = ui::BorderStyle::ToolWindow;
    clientWidth = 260;
    clientHeight = 112;

    const char* const captions[2] = {"Readings per patch (1 - 9)", "Paper readings (1 - 9)"};
    for (int row = 0; row < 2; ++row) {
        const int y = 14 + row * 30;
        Add(ui::ControlKind::Label, "Label" + std::to_string(row + 1), 12, y + 4, 170, 14).caption = captions[row];
        ui::Control& field = Add(ui::ControlKind::Edit, "Edit" + std::to_string(row + 1), 190, y, 32, 21);
        field.text = "1";
        field.maxLength = 1;
    }

    ui::Control& apply = Add(ui::ControlKind::Button, "Button1", 44, 76, 75, 25);
    apply.caption = "Apply";
    apply.isDefault = true;
    apply.onClick = [this] { Button1Click(); };
    ui::Control& cancel = Add(ui::ControlKind::Button, "Button2", 140, 76, 75, 25);
    cancel.caption = "Cancel";
    cancel.onClick = [this] { Button2Click(); };

    onShow = [this] { FormShow(); };
    onClose = [this] { FormClose(); };
}

void TReadingsDlg::FormShow()
{
    mainWindow.MainForm().enabled = false;
    const Preferences& preferences = mainWindow.Prefs();
    (*this)["Edit1"].text = std::to_string(preferences.readingsPerPatch);
    (*this)["Edit2"].text = std::to_string(preferences.paperReadings);
}

void TReadingsDlg::Button1Click()
{
    const int perPatch = FieldValue((*this)["Edit1"].text);
    const int paper = FieldValue((*this)["Edit2"].text);
    for (const int value : {perPatch, paper}) {
        if (value < 1 || value > kMaxReadingsPerPatch) {
            toolkit.ShowMessage(kTextError);
            return;
        }
    }
    Preferences& preferences = mainWindow.Prefs();
    preferences.readingsPerPatch = perPatch;
    preferences.paperReadings = paper;
    Close();
}

void TReadingsDlg::Button2Click() { Close(); }

void TReadingsDlg::FormClose() { mainWindow.MainForm().enabled = true; }

}  // namespace tvx
