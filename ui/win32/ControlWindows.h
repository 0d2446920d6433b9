// One native child window per windowed ui::Control (buttons, edits, combo
// boxes, radio buttons, scroll bars): creation, a sync that copies the
// model onto it, and the translation of its notifications into the model's
// user actions.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "ui/Ui.h"
#include "ui/win32/SystemHeaders.h"

namespace ui {

// Control identifiers start above IDOK and IDCANCEL, which the dialog
// keyboard interface sends for Enter and Escape.
constexpr int kFirstControlId = 100;

HWND CreateControlWindow(const Control& control, HWND parent, int id);

// Everything a sync sets on a window from its control except the values the
// user changes (edit text, selection, check mark, scroll position).
struct ControlLook {
    int left = 0, top = 0, width = 0, height = 0;
    bool visible = true, enabled = true, tabStop = true;
    std::string caption;
    bool isDefault = false;
    int maxLength = 0;
    std::vector<std::string> items;
    int min = 0, max = 0;
    int fontSize = 0;
    bool fontBold = false;
    bool operator==(const ControlLook&) const = default;
};

// Copies the model onto the window: the look only when the model changed it
// since the last sync (applied), the user's values whenever the window
// differs, so a handler that undoes an edit is shown. Setting values sends
// no notification the binding acts on (see ControlNotification).
void SyncControlWindow(const Control& control, HWND window, std::optional<ControlLook>& applied);

// The model action for a WM_COMMAND notification code or a WM_VSCROLL
// request from a control's window; empty when the message means nothing to
// the model.
using ControlActionFn = std::function<void(Form&, Control&)>;
ControlActionFn CommandAction(const Control& control, HWND window, int code);
ControlActionFn ScrollAction(const Control& control, HWND window, int request);

}  // namespace ui
