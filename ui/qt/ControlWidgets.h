// One Qt widget per ui::Control: creation with its input wired to the user
// actions of the model, and a sync that copies the model onto the widget.
#pragma once

#include <functional>

#include "ui/Ui.h"

class QWidget;

namespace ui {

// Hands a user action to the binding, which runs it on the control's model
// (if the form still exists) and then re-syncs every window.
using ControlAction = std::function<void(std::function<void(Form&, Control&)>)>;

QWidget* CreateControlWidget(const Control& control, QWidget& parent, ControlAction act);

// Copies the model onto the widget; changes only what differs, so a sync
// with nothing new neither repaints nor emits anything.
void SyncControlWidget(const Control& control, QWidget& widget);

// Buttons, edits and the like lie above labels, shapes, bevels and images.
bool IsWindowedControl(ControlKind kind);

}  // namespace ui
