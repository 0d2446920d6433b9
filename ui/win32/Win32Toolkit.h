// The ui::Toolkit of the running programs on Windows: message boxes and the
// common file dialogs, the message loop, the cursor, waits and the clock.
#pragma once

#include <functional>

#include "ui/Ui.h"
#include "ui/win32/SystemHeaders.h"

namespace ui {

// True while a toolkit shows the hourglass: windows keep it over their own cursor.
bool HourglassShown();

class Win32Toolkit : public Toolkit {
public:
    // syncWindows brings every window up to date with the model; it runs
    // before anything modal, before pending messages are processed and before
    // a wait, so what the user sees matches what the handler has set.
    explicit Win32Toolkit(std::function<void()> syncWindows);
    // The window a box or chooser opens over (see Binding::BoxOwner).
    void SetBoxOwner(std::function<HWND()> query) { boxOwner = std::move(query); }
    // Keyboard handling of the forms, applied to every message this toolkit
    // takes from the queue (see Binding::PreTranslate).
    void SetPreTranslate(std::function<bool(MSG&)> filter) { preTranslate = std::move(filter); }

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

    // Takes one message from the queue (waiting for it when wait is set) and
    // handles it; false on WM_QUIT or, without wait, an empty queue.
    bool PumpOne(bool wait);
    bool TerminateRequested() const { return terminateRequested; }
    // A message box, question or file chooser is open (its own loop runs).
    bool ModalOpen() const { return modalDepth > 0; }
    // WaitSeconds is waiting: windows are painted, nothing else runs.
    bool Waiting() const { return waiting; }
    void ClearTerminateRequest() { terminateRequested = false; }

private:
    bool RunFileDialog(const FileDialogOptions& chooser, bool save, std::string& chosenPath);
    int RunMessageBox(const std::string& text, UINT type);
    HWND BoxOwner() const { return boxOwner ? boxOwner() : nullptr; }

    std::function<void()> syncWindows;
    std::function<HWND()> boxOwner;
    std::function<bool(MSG&)> preTranslate;
    bool hourglass = false;
    int modalDepth = 0;
    bool terminateRequested = false;
    bool waiting = false;
};

}  // namespace ui
