// One Qt widget per ui::Control: creation with its input wired to the user
// actions of the model, and a sync that copies the model onto the widget.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "ui/Ui.h"

class QWidget;

namespace ui {

// Hands a user action to the binding, which runs it on the control's model
// (if the form still exists) and then re-syncs every window.
using ControlAction = std::function<void(std::function<void(Form&, Control&)>)>;

QWidget* CreateControlWidget(const Control& control, QWidget& parent, ControlAction act);

// Everything a sync sets on a widget from its control except the values the
// user changes (edit text, selection, check mark, scroll position).
struct ControlLook {
    int left = 0, top = 0, width = 0, height = 0;
    bool visible = true, enabled = true, tabStop = true;
    std::string caption;
    bool isDefault = false;
    int maxLength = 0;
    std::vector<std::string> items;
    int min = 0, max = 0;
    TColor penColor = 0, brushColor = 0, fontColor = 0;
    int penWidth = 0, fontSize = 0;
    bool fontBold = false, transparent = true, hatched = false, wordWrap = false;
    BevelStyle bevelStyle = BevelStyle::Raised;
    std::string imageName;
    bool operator==(const ControlLook&) const = default;
};

// Copies the model onto the widget. The look is applied only when the model
// changed it since the last sync (applied), because Qt hands some of it back
// normalised (a geometry clamped to a minimum size, say) and setting it again
// would repaint on every sync. The user's values are compared with the
// widget itself, so a handler that undoes an edit is shown.
void SyncControlWidget(const Control& control, QWidget& widget, std::optional<ControlLook>& applied);

// Buttons, edits and the like lie above labels, shapes, bevels and images.
bool IsWindowedControl(ControlKind kind);

}  // namespace ui
