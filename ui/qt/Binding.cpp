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

void Binding::Dispatch(const std::function<void()>& handler)
{
    handler();
    SyncAll();
}

void Binding::SyncAll()
{
    if (syncing) return;
    syncing = true;
    syncPending = false;
    const std::vector<Form*> forms = LiveForms();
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
    FormWindowHooks hooks{[this](std::function<void()> handler) { Dispatch(handler); }, [this] { RequestSync(); },
                          [this] { return modalOpen && modalOpen(); }};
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

// A disabled form takes no input but keeps its look (Qt would grey it).
bool Binding::eventFilter(QObject* watched, QEvent* event)
{
    if (!IsInput(event->type()) || !watched->isWidgetType()) return false;
    const auto* window = dynamic_cast<const FormWindow*>(static_cast<QWidget*>(watched)->window());
    if (!window || !window->GetForm()) return false;
    if (window->GetForm()->enabled) return false;
    event->ignore();
    return true;
}

}  // namespace ui
