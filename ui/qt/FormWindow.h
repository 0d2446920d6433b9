// The top-level window of one ui::Form: menu bar, client area with the
// controls, timers. It only mirrors the model (Sync) and hands input back
// through the hooks; it never decides anything itself.
#pragma once

#include <QWidget>
#include <functional>
#include <vector>

#include "ui/Ui.h"
#include "ui/qt/MenuBinding.h"

class QMenuBar;
class QTimer;

namespace ui {

struct FormWindowHooks {
    // Runs a handler, then brings every window up to date.
    std::function<void(std::function<void()>)> dispatch;
    // Asks for a sync soon, for changes made while painting.
    std::function<void()> requestSync;
};

class FormWindow : public QWidget {
public:
    FormWindow(Form& form, FormWindowHooks hooks);
    ~FormWindow() override;

    Form* GetForm() const { return form; }
    QWidget& ClientArea() const { return *client; }
    // The form is going away: forget it, stop timers, take no more input.
    void Detach();
    void Sync();

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    struct ControlView {
        Control* control;
        QWidget* widget;
    };
    struct TimerView {
        Timer* timer;
        QTimer* qtimer;
    };

    void SyncFrame();
    void SyncControls();
    void SyncTimers();
    void PlaceOnShow();
    void Act(std::function<void(Form&)> action);

    Form* form;
    FormWindowHooks hooks;
    QMenuBar* menuBar;
    QWidget* client;
    MenuBinding menu;
    std::vector<ControlView> controls;
    std::vector<TimerView> timers;
    int paintRequestsSeen = 0;
};

}  // namespace ui
