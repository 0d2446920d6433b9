#include "ui/qt/Binding.h"

#include <QCoreApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>
#include <algorithm>

#include "ui/qt/FormWindow.h"

namespace ui {

namespace {

bool IsInput(QEvent::Type type)
{
    switch (type) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::Wheel:
        case QEvent::ContextMenu:
        case QEvent::Shortcut:
        case QEvent::ShortcutOverride:
        case QEvent::Close:
            return true;
        default:
            return false;
    }
}

}  // namespace

Binding::Binding(std::function<void()> terminateApplication) : terminate(std::move(terminateApplication))
{
    SetFormEventHook([this](Form& form, FormEvent event) { OnFormEvent(form, event); });
    QCoreApplication::instance()->installEventFilter(this);
}

Binding::~Binding()
{
    SetFormEventHook({});
    for (auto& [form, window] : windows) {
        window->Detach();
        delete window;
    }
}

void Binding::Register(Form& form)
{
    WindowFor(form);
    if (!mainForm) mainForm = &form;
    SyncAll();
}

void Binding::Dispatch(FormWindow& window, const std::function<void()>& handler)
{
    if (held && held()) return;
    acting.push_back(&window);
    handler();
    SyncAll();
    acting.pop_back();
}

FormWindow* Binding::NewestShown(const std::function<bool(const FormWindow&)>& fits) const
{
    FormWindow* newest = nullptr;
    for (const auto& [form, window] : windows) {
        if (!window->isVisible() || !window->GetForm() || !fits(*window)) continue;
        if (!newest || window->ShowStamp() > newest->ShowStamp()) newest = window;
    }
    return newest;
}

// Dialogs and tool windows belong to a window; main windows and splashes
// stand alone. A visible form that takes no input is blocked by the window
// being shown (the newest such form, when dialogs nest); otherwise the window
// whose handler showed it.
FormWindow* Binding::OwnerOf(FormWindow& shown) const
{
    const BorderStyle border = shown.GetForm()->border;
    if (border != BorderStyle::Dialog && border != BorderStyle::ToolWindow) return nullptr;
    if (FormWindow* blocked = NewestShown([&](const FormWindow& w) { return &w != &shown && !w.GetForm()->enabled; }))
        return blocked;
    for (auto it = acting.rbegin(); it != acting.rend(); ++it)
        if (*it != &shown && (*it)->isVisible()) return *it;
    return nullptr;
}

QWidget* Binding::BoxOwner() const
{
    for (auto it = acting.rbegin(); it != acting.rend(); ++it)
        if ((*it)->isVisible() && (*it)->GetForm() && (*it)->GetForm()->enabled) return *it;
    return NewestShown([](const FormWindow& w) { return w.GetForm()->enabled; });
}

void Binding::SyncAll()
{
    if (syncing) return;
    syncing = true;
    syncPending = false;
    // Forms that take no input first: each is blocked by a window shown in
    // this same pass, which then opens over it.
    std::vector<Form*> forms = LiveForms();
    std::stable_partition(forms.begin(), forms.end(), [](const Form* form) { return !form->enabled; });
    for (Form* form : forms) WindowFor(*form).Sync();
    syncing = false;
}

void Binding::RequestSync()
{
    if (syncPending) return;
    syncPending = true;
    QTimer::singleShot(0, this, [this] {
        if (syncPending) SyncAll();
    });
}

FormWindow& Binding::WindowFor(Form& form)
{
    for (auto& [known, window] : windows)
        if (known == &form) return *window;
    FormWindowHooks hooks;
    hooks.dispatch = [this](FormWindow& acted, std::function<void()> handler) { Dispatch(acted, handler); };
    hooks.requestSync = [this] { RequestSync(); };
    hooks.modalOpen = [this] { return modalOpen && modalOpen(); };
    hooks.ownerOf = [this](FormWindow& shown) { return OwnerOf(shown); };
    hooks.windowOf = [this](const Form& wanted) -> FormWindow* {
        for (auto& [known, window] : windows)
            if (known == &wanted) return window;
        return nullptr;
    };
    hooks.nextShowStamp = [this] { return ++showStamps; };
    auto* window = new FormWindow(form, std::move(hooks));
    windows.emplace_back(&form, window);
    return *window;
}

void Binding::OnFormEvent(Form& form, FormEvent event)
{
    if (event == FormEvent::Closed) {
        if (&form == mainForm && terminate) terminate();
        return;
    }
    if (&form == mainForm) mainForm = nullptr;
    auto found = std::find_if(windows.begin(), windows.end(), [&](const auto& entry) { return entry.first == &form; });
    if (found == windows.end()) return;
    FormWindow* window = found->second;
    windows.erase(found);
    // The form may be released from a handler that one of its own widgets is
    // still running, so the window goes once control is back in the loop.
    window->Detach();
    window->hide();
    window->deleteLater();
}

// The window that blocks this one: the newest shown window it owns that takes
// input, looked for down the chain when dialogs nest.
FormWindow* Binding::BlockerOf(FormWindow& blocked) const
{
    FormWindow* blocker = NewestShown([&](const FormWindow& w) { return w.Owner() == &blocked; });
    if (blocker && !blocker->GetForm()->enabled)
        if (FormWindow* inner = BlockerOf(*blocker)) return inner;
    return blocker;
}

// A click on a window that a dialog blocks brings the dialog forward with the
// keyboard, as for any modal dialog; the blocked window would swallow keys.
void Binding::PassActivation(FormWindow& activated)
{
    if (!activated.GetForm() || activated.GetForm()->enabled) return;
    FormWindow* blocker = BlockerOf(activated);
    if (!blocker) return;
    QTimer::singleShot(0, blocker, [blocker] {
        if (!blocker->isVisible()) return;
        blocker->raise();
        blocker->activateWindow();
    });
}

// A disabled form takes no input but keeps its look (Qt would grey it).
bool Binding::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::WindowActivate)
        if (auto* window = dynamic_cast<FormWindow*>(watched)) PassActivation(*window);
    if (!IsInput(event->type()) || !watched->isWidgetType()) return false;
    const auto* window = dynamic_cast<const FormWindow*>(static_cast<QWidget*>(watched)->window());
    if (!window || !window->GetForm()) return false;
    if (window->GetForm()->enabled) return false;
    event->ignore();
    return true;
}

}  // namespace ui
