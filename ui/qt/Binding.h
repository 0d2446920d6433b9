// Keeps one FormWindow per live ui::Form, runs handlers for Qt input and
// re-syncs every window from the model after each of them.
#pragma once

#include <QObject>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "ui/Ui.h"

namespace ui {

class FormWindow;

class Binding : public QObject {
public:
    // terminate: asks the application to end, used when the main form closes.
    explicit Binding(std::function<void()> terminate);
    ~Binding() override;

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
    QWidget* BoxOwner() const;
    void SyncAll();
    void RequestSync();
    FormWindow& WindowFor(Form& form);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void OnFormEvent(Form& form, FormEvent event);
    FormWindow* OwnerOf(FormWindow& window) const;
    FormWindow* BlockerOf(FormWindow& blocked) const;
    void PassActivation(FormWindow& activated);
    FormWindow* NewestShown(const std::function<bool(const FormWindow&)>& fits) const;

    std::function<void()> terminate;
    std::function<bool()> modalOpen;
    std::function<bool()> held;
    std::vector<FormWindow*> acting;  // windows whose input is being handled, innermost last
    long showStamps = 0;
    std::vector<std::pair<Form*, FormWindow*>> windows;
    Form* mainForm = nullptr;
    bool syncing = false;
    bool syncPending = false;
};

}  // namespace ui
