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

    void Dispatch(const std::function<void()>& handler);
    void SyncAll();
    void RequestSync();
    FormWindow& WindowFor(Form& form);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void OnFormEvent(Form& form, FormEvent event);

    std::function<void()> terminate;
    std::function<bool()> modalOpen;
    std::vector<std::pair<Form*, FormWindow*>> windows;
    Form* mainForm = nullptr;
    bool syncing = false;
    bool syncPending = false;
};

}  // namespace ui
