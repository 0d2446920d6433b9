#include "ui/win32/Binding.h"

#include <algorithm>

#include "ui/win32/FormWindow.h"

namespace ui {

namespace {

constexpr wchar_t kServiceClass[] = L"TonivexBindingService";
constexpr UINT kSyncMessage = WM_APP + 1;
constexpr UINT kRetireMessage = WM_APP + 2;

}  // namespace

Binding::Binding(std::function<void()> terminateApplication) : terminate(std::move(terminateApplication))
{
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = ServiceProc;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = kServiceClass;
    RegisterClassExW(&windowClass);
    service = CreateWindowExW(0, kServiceClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, GetModuleHandleW(nullptr),
                              nullptr);
    SetWindowLongPtrW(service, GWLP_USERDATA, LONG_PTR(this));
    SetFormEventHook([this](Form& form, FormEvent event) { OnFormEvent(form, event); });
}

Binding::~Binding()
{
    SetFormEventHook({});
    for (auto& [form, window] : windows) window->Detach();
    windows.clear();
    retired.clear();
    if (service) DestroyWindow(service);
}

LRESULT CALLBACK Binding::ServiceProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto* self = reinterpret_cast<Binding*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (self && message == kSyncMessage) {
        if (self->syncPending) self->SyncAll();
        return 0;
    }
    if (self && message == kRetireMessage) {
        self->DeleteRetired();
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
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
    if (acting.empty() && !retired.empty()) PostMessageW(service, kRetireMessage, 0, 0);
}

FormWindow* Binding::NewestShown(const std::function<bool(const FormWindow&)>& fits) const
{
    FormWindow* newest = nullptr;
    for (const auto& [form, window] : windows) {
        if (!window->IsShown() || !window->GetForm() || !fits(*window)) continue;
        if (!newest || window->ShowStamp() > newest->ShowStamp()) newest = window.get();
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
        if (*it != &shown && (*it)->IsShown()) return *it;
    return nullptr;
}

HWND Binding::BoxOwner() const
{
    for (auto it = acting.rbegin(); it != acting.rend(); ++it)
        if ((*it)->IsShown() && (*it)->GetForm() && (*it)->GetForm()->enabled) return (*it)->Handle();
    FormWindow* newest = NewestShown([](const FormWindow& w) { return w.GetForm()->enabled; });
    return newest ? newest->Handle() : nullptr;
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
    PostMessageW(service, kSyncMessage, 0, 0);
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
            if (known == &wanted) return window.get();
        return nullptr;
    };
    hooks.nextShowStamp = [this] { return ++showStamps; };
    windows.emplace_back(&form, std::make_unique<FormWindow>(form, std::move(hooks)));
    return *windows.back().second;
}

bool Binding::PreTranslate(MSG& message) const
{
    if (message.message < WM_KEYFIRST || message.message > WM_KEYLAST) return false;
    HWND root = GetAncestor(message.hwnd, GA_ROOT);
    const FormWindow* window = FormWindow::FromHandle(root);
    if (!window || !window->GetForm()) return false;
    if (window->Accelerators() && TranslateAcceleratorW(root, window->Accelerators(), &message)) return true;
    return IsDialogMessageW(root, &message) != FALSE;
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
    std::unique_ptr<FormWindow> window = std::move(found->second);
    windows.erase(found);
    for (auto& [other, otherWindow] : windows) otherWindow->ForgetOwner(window.get());
    // The form may be released from a handler that one of its own controls is
    // still running, so the window goes once control is back in the loop.
    window->Detach();
    ShowWindow(window->Handle(), SW_HIDE);
    retired.push_back(std::move(window));
    PostMessageW(service, kRetireMessage, 0, 0);
}

// Not while a handler runs: a box it opened runs a loop of its own, and the
// window whose handler it is may be among them.
void Binding::DeleteRetired()
{
    if (acting.empty()) retired.clear();
}

}  // namespace ui
