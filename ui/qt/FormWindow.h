// The top-level window of one ui::Form: menu bar, client area with the
// controls, timers. It only mirrors the model (Sync) and hands input back
// through the hooks; it never decides anything itself.
#pragma once

#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "ui/Ui.h"
#include "ui/qt/ControlWidgets.h"
#include "ui/qt/MenuBinding.h"

class QMenuBar;
class QTimer;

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

class FormWindow : public QWidget {
public:
    FormWindow(Form& form, FormWindowHooks hooks);
    ~FormWindow() override;

    Form* GetForm() const { return form; }
    QWidget& ClientArea() const { return *client; }
    // The form is going away: forget it, stop timers, take no more input.
    void Detach();
    void Sync();
    // When the window was last shown (0: never); see FormWindowHooks.
    long ShowStamp() const { return showStamp; }
    FormWindow* Owner() const { return owner; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    struct ControlView {
        Control* control;
        QWidget* widget;
        std::optional<ControlLook> applied;
    };
    // What the last sync set on the window itself. Qt reports some of it
    // back normalised (a tool window gains a system menu hint; a window
    // whose flags are set again is hidden and re-created), so the form is
    // compared with this record, never with what Qt says.
    struct AppliedFrame {
        Qt::WindowFlags flags;
        std::string caption;
        std::optional<TColor> color;
        QSize size;
        bool shown = false;
    };
    struct TimerView {
        Timer* timer;
        QTimer* qtimer;
    };

    void SyncFrame();
    void SyncControls();
    void SyncTimers();
    void ShowNow();
    void HideNow();
    void PlaceOnShow();
    bool PlaceBeside(QPoint& place);
    int MenuHeight() const;
    void Act(std::function<void(Form&)> action);

    Form* form;
    FormWindowHooks hooks;
    QMenuBar* menuBar;
    QWidget* client;
    MenuBinding menu;
    std::vector<ControlView> controls;
    std::vector<TimerView> timers;
    AppliedFrame applied;
    int paintRequestsSeen = 0;
    long showStamp = 0;
    QPointer<FormWindow> owner;
};

}  // namespace ui
