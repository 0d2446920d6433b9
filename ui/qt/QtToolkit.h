// The ui::Toolkit of the running programs: Qt message boxes and file
// choosers, the event loop, the cursor, waits and the clock.
#pragma once

#include <functional>

#include "ui/Ui.h"

class QDialog;
class QWidget;

namespace ui {

class QtToolkit : public Toolkit {
public:
    // syncWindows brings every window up to date with the model; it runs
    // before anything modal, before pending events are processed and before
    // a wait, so what the user sees matches what the handler has set.
    explicit QtToolkit(std::function<void()> syncWindows);
    // The window a box or chooser opens over (see Binding::BoxOwner).
    void SetBoxOwner(std::function<QWidget*()> query) { boxOwner = std::move(query); }

    void ShowMessage(const std::string& text, MessageIcon icon = MessageIcon::None) override;
    bool AskOkCancel(const std::string& text) override;
    bool RunOpenDialog(const FileDialogOptions& chooser, std::string& chosenPath) override;
    bool RunSaveDialog(const FileDialogOptions& chooser, std::string& chosenPath) override;
    void ProcessMessages() override;
    void WaitSeconds(int seconds) override;
    void Beep() override;
    void SetCursor(Cursor cursor) override;
    void Terminate() override;
    std::tm Now() override;
    bool CurrentDirectory(std::string& dir) override;

    bool TerminateRequested() const { return terminateRequested; }
    // A message box, question or file chooser is open (its own event loop runs).
    bool ModalOpen() const { return modalDepth > 0; }
    // WaitSeconds is waiting: windows are painted, nothing else runs.
    bool Waiting() const { return waiting; }
    void ClearTerminateRequest() { terminateRequested = false; }

private:
    bool RunFileDialog(const FileDialogOptions& chooser, bool save, std::string& chosenPath);

    std::function<void()> syncWindows;
    std::function<QWidget*()> boxOwner;
    QWidget* BoxOwner() const { return boxOwner ? boxOwner() : nullptr; }
    int RunModal(QDialog& dialog);

    bool hourglass = false;
    int modalDepth = 0;
    bool terminateRequested = false;
    bool waiting = false;
};

}  // namespace ui
