// Keeps one FormWindow per live ui::Form, runs handlers for native input
// and re-syncs every window from the model after each of them.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "ui/Ui.h"
#include "ui/win32/SystemHeaders.h"

namespace ui {

class FormWindow;

class Binding {
public:
    // terminate: asks the application to end, used when the main form closes.
    explicit Binding(std::function<void()> terminate);
    ~Binding();
    Binding(const Binding&) = delete;
    Binding& operator=(const Binding&) = delete;

    // Closing the main form ends the program; the first form registered is it.
    void Register(Form& form);
    void SetMainForm(Form& form) { mainForm = &form; }

    // Asked on every timer tick: while it says true, ticks go to the timers'
    // modal handlers instead of their usual ones.
    void SetModalQuery(std::function<bool()> query) { modalOpen = std::move(query); }
    // While it says true (the program waits on purpose), no handler runs:
    // timer ticks and window closes that come meanwhile are dropped.
    void SetHoldQuery(std::function<bool()> query) { held = std::move(query); }

    void Dispatch(FormWindow& window, const std::function<void()>& handler);
    // The window a message box or file chooser opens over: the one whose
    // input or timer is being handled, else the newest shown window that
    // takes input; nullptr when none is on screen.
    HWND BoxOwner() const;
    void SyncAll();
    void RequestSync();
    FormWindow& WindowFor(Form& form);

    // Keyboard messages a form handles before they are dispatched: menu
    // shortcuts, then Tab, Enter, Escape and mnemonics of the controls.
    // True when the message was used up.
    bool PreTranslate(MSG& message) const;

private:
    static LRESULT CALLBACK ServiceProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    void OnFormEvent(Form& form, FormEvent event);
    FormWindow* OwnerOf(FormWindow& window) const;
    FormWindow* NewestShown(const std::function<bool(const FormWindow&)>& fits) const;
    void DeleteRetired();

    std::function<void()> terminate;
    std::function<bool()> modalOpen;
    std::function<bool()> held;
    std::vector<FormWindow*> acting;  // windows whose input is being handled, innermost last
    long showStamps = 0;
    std::vector<std::pair<Form*, std::unique_ptr<FormWindow>>> windows;
    std::vector<std::unique_ptr<FormWindow>> retired;  // windows of released forms, deleted from the loop
    Form* mainForm = nullptr;
    HWND service = nullptr;  // a message-only window for posted syncs and deletions
    bool syncing = false;
    bool syncPending = false;
};

}  // namespace ui
