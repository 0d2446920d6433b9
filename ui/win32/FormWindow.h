// The top-level window of one ui::Form: native menu bar, client area with
// the controls, timers. It only mirrors the model (Sync) and hands input
// back through the hooks; it never decides anything itself.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "ui/Ui.h"
#include "ui/win32/ControlWindows.h"
#include "ui/win32/MenuBinding.h"
#include "ui/win32/PaintedControls.h"
#include "ui/win32/SystemHeaders.h"

namespace ui {

class FormWindow;

struct FormWindowHooks {
    // Runs a handler for input to this window, then brings every window up
    // to date.
    std::function<void(FormWindow&, std::function<void()>)> dispatch;
    // Asks for a sync soon, for changes made while painting.
    std::function<void()> requestSync;
    // True while one of the program's modal boxes or file choosers is open.
    std::function<bool()> modalOpen;
    // The window this one opens over and stays above, when it has one.
    std::function<FormWindow*(FormWindow&)> ownerOf;
    // The window of a form, when it has one.
    std::function<FormWindow*(const Form&)> windowOf;
    // A number that grows with every window shown, so the newest is known.
    std::function<long()> nextShowStamp;
};

class FormWindow {
public:
    FormWindow(Form& form, FormWindowHooks hooks);
    ~FormWindow();
    FormWindow(const FormWindow&) = delete;
    FormWindow& operator=(const FormWindow&) = delete;

    static bool RegisterClasses();
    static FormWindow* FromHandle(HWND window);

    Form* GetForm() const { return form; }
    HWND Handle() const { return hwnd; }
    HACCEL Accelerators() const { return menu.Accelerators(); }
    // The native window of a control, nullptr for one painted by the form.
    HWND ControlHandle(const std::string& controlName) const;
    // The tips of eliding labels whose caption is cut.
    HWND Tooltip() const;
    // The form is going away: forget it, stop timers, take no more input.
    void Detach();
    void Sync();
    bool IsShown() const { return applied.shown; }
    // When the window was last shown (0: never); see FormWindowHooks.
    long ShowStamp() const { return showStamp; }
    FormWindow* Owner() const { return owner; }
    void ForgetOwner(const FormWindow* gone);
    // A screenshot of the window: its menu bar and client area with every
    // control, whether the window is shown or not.
    SIZE PrintSize() const;
    void PrintInto(HDC dc);

private:
    struct ControlView {
        Control* control;
        HWND window;  // nullptr: painted by the form
        std::optional<ControlLook> applied;
        std::optional<PaintedLook> painted;
    };
    // What the last sync set on the window itself, compared with the form
    // rather than with what the window reports.
    struct AppliedFrame {
        DWORD style = 0, exStyle = 0;
        std::string caption;
        std::optional<TColor> color;
        SIZE client{-1, -1};
        bool shown = false, topmost = false, enabled = true;
    };
    struct TimerView {
        Timer* timer;
        UINT_PTR id;
        int runningInterval;  // 0: stopped
    };

    static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);
    bool HandleInput(UINT message, WPARAM wParam, LPARAM lParam);
    void OnCommand(WPARAM wParam, LPARAM lParam);
    void OnScroll(WPARAM wParam, LPARAM lParam);
    void OnMouseDown(MouseButton button, LPARAM lParam);
    void OnTimer(UINT_PTR id);
    void OnSize();
    void OnMove();
    void PressKeyButton(bool enter);
    void PaintClient(HDC dc);
    void PrintPart(HDC dc, POINT at, SIZE size, const std::function<void(HDC)>& print);
    void PrintMenuBar(HDC dc, int height);
    LRESULT ColorStatic(HDC dc);

    void SyncFrame();
    void SyncSize();
    void SyncControls();
    void SyncTimers();
    void SyncTips();
    void ShowNow();
    void HideNow();
    void PlaceOnShow();
    bool PlaceBeside(POINT& place, SIZE size);
    SIZE FrameSize() const;
    void Act(std::function<void(Form&)> action);
    void ActOnControl(HWND controlWindow, ControlActionFn action);

    Form* form;
    FormWindowHooks hooks;
    HWND hwnd = nullptr;
    MenuBinding menu;
    std::vector<ControlView> controls;
    std::vector<TimerView> timers;
    AppliedFrame applied;
    HBRUSH background = nullptr;
    HWND tooltip = nullptr;        // created with the first painted control
    std::vector<UINT_PTR> tipIds;  // the eliding labels that have a tip now
    int paintRequestsSeen = 0;
    long showStamp = 0;
    FormWindow* owner = nullptr;
    bool syncing = false;  // notifications a sync causes are not the user's
};

}  // namespace ui
