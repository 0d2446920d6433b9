#include "ui/Ui.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>

#include "common/ParseInt.h"

namespace ui {

namespace {

std::vector<Form*>& LiveFormList()
{
    static std::vector<Form*> forms;
    return forms;
}

std::function<void(Form&, FormEvent)>& FormEventHook()
{
    static std::function<void(Form&, FormEvent)> hook;
    return hook;
}

void Notify(Form& form, FormEvent event)
{
    // Copied so an observer that removes itself does not destroy the function it runs in.
    auto hook = FormEventHook();
    if (hook) hook(form, event);
}

// A name that no control or timer carries is a slip in the window class,
// found on its first run; going on would act on the wrong object.
[[noreturn]] void UnknownName(const char* what, const std::string& formName, const std::string& name)
{
    std::fprintf(stderr, "%s \"%s\" not found on form \"%s\"\n", what, name.c_str(), formName.c_str());
    std::abort();
}

MenuItem* FindIn(std::vector<MenuItem>& items, const std::string& itemName)
{
    for (MenuItem& item : items) {
        if (item.name == itemName) return &item;
        if (MenuItem* found = FindIn(item.items, itemName)) return found;
    }
    return nullptr;
}

bool Reachable(const Form& form, const Control& control)
{
    return form.visible && form.enabled && control.visible && control.enabled;
}

}  // namespace

const std::vector<Form*>& LiveForms() { return LiveFormList(); }

void SetFormEventHook(std::function<void(Form&, FormEvent)> hook) { FormEventHook() = std::move(hook); }

Form::Form(std::string formName) : name(std::move(formName)) { LiveFormList().push_back(this); }

Form::~Form()
{
    auto& forms = LiveFormList();
    forms.erase(std::remove(forms.begin(), forms.end(), this), forms.end());
    Notify(*this, FormEvent::Destroyed);
}

Control& Form::Add(ControlKind kind, const std::string& controlName, int x, int y, int w, int h)
{
    auto control = std::make_unique<Control>();
    control->name = controlName;
    control->kind = kind;
    control->left = x;
    control->top = y;
    control->width = w;
    control->height = h;
    controls.push_back(std::move(control));
    return *controls.back();
}

Control& Form::operator[](const std::string& controlName)
{
    if (Control* control = Find(controlName)) return *control;
    UnknownName("control", name, controlName);
}

Control* Form::Find(const std::string& controlName)
{
    for (auto& control : controls)
        if (control->name == controlName) return control.get();
    return nullptr;
}

Timer& Form::AddTimer(const std::string& timerName, int interval, bool enabled)
{
    auto timer = std::make_unique<Timer>();
    timer->name = timerName;
    timer->interval = interval;
    timer->enabled = enabled;
    timers.push_back(std::move(timer));
    return *timers.back();
}

Timer& Form::TimerNamed(const std::string& timerName)
{
    for (auto& timer : timers)
        if (timer->name == timerName) return *timer;
    UnknownName("timer", name, timerName);
}

MenuItem* Form::FindMenuItem(const std::string& itemName) { return FindIn(menu, itemName); }

void Form::Show()
{
    if (visible) return;
    visible = true;
    if (onShow) onShow();
}

void Form::Hide()
{
    if (!visible) return;
    visible = false;
    if (onHide) onHide();
}

void Form::Close()
{
    if (onClose) onClose();
    Hide();
    Notify(*this, FormEvent::Closed);
}

bool UserClick(Form& form, Control& control)
{
    if (!Reachable(form, control)) return false;
    switch (control.kind) {
        case ControlKind::Button:
            if (control.onClick) control.onClick();
            return true;
        case ControlKind::CloseButton:
            if (control.onClick) control.onClick();
            form.Close();
            return true;
        case ControlKind::RadioButton:
            // Clicking the checked button changes nothing and reports nothing;
            // checking one clears the others, which share the form as parent.
            if (control.checked) return true;
            for (const auto& other : form.Controls())
                if (other->kind == ControlKind::RadioButton) other->checked = false;
            control.checked = true;
            if (control.onClick) control.onClick();
            return true;
        default:
            return false;
    }
}

bool UserSelect(Form& form, Control& control, int itemIndex)
{
    if (!Reachable(form, control) || control.kind != ControlKind::ComboBox) return false;
    if (itemIndex < 0 || itemIndex >= int(control.items.size())) return false;
    control.itemIndex = itemIndex;
    if (control.onChange) control.onChange();
    return true;
}

bool UserEdit(Form& form, Control& control, const std::string& text)
{
    if (!Reachable(form, control) || control.kind != ControlKind::Edit) return false;
    std::string limited = text;
    if (control.maxLength > 0 && int(limited.size()) > control.maxLength) limited.resize(control.maxLength);
    if (limited == control.text) return true;
    control.text = limited;
    if (control.onChange) control.onChange();
    return true;
}

bool UserScroll(Form& form, Control& control, int position)
{
    if (!Reachable(form, control) || control.kind != ControlKind::ScrollBar) return false;
    position = std::clamp(position, control.min, std::max(control.min, control.max));
    if (position == control.position) return true;
    control.position = position;
    if (control.onChange) control.onChange();
    return true;
}

bool UserMouseDown(Form& form, Control& control, MouseButton button, int x, int y)
{
    if (!Reachable(form, control)) return false;
    if (control.onMouseDown) control.onMouseDown(button, x, y);
    return true;
}

bool UserMenuClick(Form& form, MenuItem& item)
{
    if (!form.visible || !form.enabled || !item.visible || !item.enabled || item.name == "-") return false;
    if (item.onClick) item.onClick();
    return true;
}

bool UserClose(Form& form)
{
    if (!form.visible || !form.enabled) return false;
    if (form.onCloseQuery && !form.onCloseQuery()) return true;
    form.Close();
    return true;
}

bool UserResize(Form& form, int clientWidth, int clientHeight)
{
    if (!form.visible || !form.resizable) return false;
    form.clientWidth = std::max(clientWidth, form.minClientWidth);
    form.clientHeight = std::max(clientHeight, form.minClientHeight);
    if (form.onResize) form.onResize();
    form.Repaint();
    return true;
}

int FieldValue(const std::string& text)
{
    int value = 0;
    tvx::ParseInt(text, value, tvx::IntSigns::PlusOrMinus);
    return value;
}

std::string MnemonicCaption(const std::vector<MenuItem>& siblings, std::size_t index)
{
    std::string taken;
    for (std::size_t i = 0; i <= index && i < siblings.size(); ++i) {
        const std::string& caption = siblings[i].caption;
        std::size_t key = std::string::npos;
        for (std::size_t c = 0; c < caption.size() && key == std::string::npos; ++c) {
            const unsigned char ch = static_cast<unsigned char>(caption[c]);
            if (ch < 0x80 && std::isalnum(ch) && taken.find(char(std::tolower(ch))) == std::string::npos) key = c;
        }
        if (key != std::string::npos) taken += char(std::tolower(static_cast<unsigned char>(caption[key])));
        if (i != index) continue;
        std::string text;
        for (std::size_t c = 0; c < caption.size(); ++c) {
            if (c == key) text += '&';
            text += caption[c];
            if (caption[c] == '&') text += '&';
        }
        return text;
    }
    return {};
}

}  // namespace ui
