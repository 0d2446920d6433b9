#include "ui/win32/ControlWindows.h"

#include <algorithm>

#include "ui/win32/GdiCanvas.h"
#include "ui/win32/Wide.h"

namespace ui {

namespace {

constexpr int kDropDownRoom = 200;  // a combo box's height includes its dropped list

struct WindowKind {
    const wchar_t* className;
    DWORD style;
    DWORD exStyle;
};

WindowKind KindOf(ControlKind kind)
{
    switch (kind) {
        case ControlKind::Button:
        case ControlKind::CloseButton:
            return {L"BUTTON", BS_PUSHBUTTON, 0};
        case ControlKind::ComboBox:
            return {L"COMBOBOX", CBS_DROPDOWNLIST | WS_VSCROLL, 0};
        case ControlKind::Edit:
            return {L"EDIT", ES_AUTOHSCROLL | ES_LEFT, WS_EX_CLIENTEDGE};
        case ControlKind::RadioButton:
            // Not automatic: the model decides which button of the form is checked.
            return {L"BUTTON", BS_RADIOBUTTON, 0};
        case ControlKind::ScrollBar:
            return {L"SCROLLBAR", SBS_VERT, 0};
        default:
            return {L"STATIC", 0, 0};
    }
}

std::wstring WindowText(HWND window)
{
    const int length = GetWindowTextLengthW(window);
    std::wstring text(size_t(length) + 1, L'\0');
    const int got = GetWindowTextW(window, text.data(), length + 1);
    text.resize(size_t(std::max(got, 0)));
    return text;
}

void SetTextIfOther(HWND window, const std::string& text)
{
    const std::wstring wide = Widen(text);
    if (WindowText(window) != wide) SetWindowTextW(window, wide.c_str());
}

void SetStyleBit(HWND window, DWORD bit, bool on)
{
    const LONG_PTR style = GetWindowLongPtrW(window, GWL_STYLE);
    const LONG_PTR wanted = on ? (style | LONG_PTR(bit)) : (style & ~LONG_PTR(bit));
    if (wanted != style) SetWindowLongPtrW(window, GWL_STYLE, wanted);
}

void SyncItems(HWND combo, const Control& c)
{
    SendMessageW(combo, CB_RESETCONTENT, 0, 0);
    for (const std::string& item : c.items) {
        const std::wstring wide = Widen(item);
        SendMessageW(combo, CB_ADDSTRING, 0, LPARAM(wide.c_str()));
    }
}

void SyncLookOfKind(const Control& c, HWND window)
{
    switch (c.kind) {
        case ControlKind::Button:
        case ControlKind::CloseButton:
            SetTextIfOther(window, c.caption);
            SendMessageW(window, BM_SETSTYLE, c.isDefault ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON, TRUE);
            break;
        case ControlKind::RadioButton:
            SetTextIfOther(window, c.caption);
            break;
        case ControlKind::ComboBox:
            SyncItems(window, c);
            break;
        case ControlKind::Edit:
            SendMessageW(window, EM_SETLIMITTEXT, c.maxLength > 0 ? WPARAM(c.maxLength) : 0, 0);
            break;
        default:
            break;
    }
}

int ScrollPosition(HWND bar)
{
    SCROLLINFO info{sizeof info, SIF_POS, 0, 0, 0, 0, 0};
    GetScrollInfo(bar, SB_CTL, &info);
    return info.nPos;
}

void SyncScrollBar(const Control& c, HWND bar)
{
    const int high = std::max(c.min, c.max);
    SCROLLINFO info{sizeof info, SIF_RANGE | SIF_POS | SIF_PAGE | SIF_DISABLENOSCROLL, 0, 0, 0, 0, 0};
    GetScrollInfo(bar, SB_CTL, &info);
    const int position = std::clamp(c.position, c.min, high);
    if (info.nMin == c.min && info.nMax == high && info.nPos == position) return;
    info = {sizeof info, SIF_RANGE | SIF_POS | SIF_PAGE, c.min, high, 0, position, 0};
    SetScrollInfo(bar, SB_CTL, &info, TRUE);
}

// The user's own values, compared with the window as it keeps them: an index
// within the list, a text within the length limit, a position within range.
void SyncUserValue(const Control& c, HWND window)
{
    switch (c.kind) {
        case ControlKind::ComboBox: {
            const int count = int(SendMessageW(window, CB_GETCOUNT, 0, 0));
            const int index = c.itemIndex >= 0 && c.itemIndex < count ? c.itemIndex : -1;
            if (int(SendMessageW(window, CB_GETCURSEL, 0, 0)) != index) SendMessageW(window, CB_SETCURSEL, index, 0);
            break;
        }
        case ControlKind::Edit: {
            std::wstring text = Widen(c.text);
            if (c.maxLength > 0 && int(text.size()) > c.maxLength) text.resize(size_t(c.maxLength));
            if (WindowText(window) != text) SetWindowTextW(window, text.c_str());
            break;
        }
        case ControlKind::RadioButton: {
            const WPARAM state = c.checked ? BST_CHECKED : BST_UNCHECKED;
            if (WPARAM(SendMessageW(window, BM_GETCHECK, 0, 0)) != state) SendMessageW(window, BM_SETCHECK, state, 0);
            break;
        }
        case ControlKind::ScrollBar:
            SyncScrollBar(c, window);
            break;
        default:
            break;
    }
}

ControlLook LookOf(const Control& c)
{
    return {c.left,      c.top,       c.width, c.height, c.visible, c.enabled,  c.tabStop, c.caption,
            c.isDefault, c.maxLength, c.items, c.min,    c.max,     c.fontSize, c.fontBold};
}

}  // namespace

HWND CreateControlWindow(const Control& control, HWND parent, int id)
{
    const WindowKind kind = KindOf(control.kind);
    return CreateWindowExW(kind.exStyle, kind.className, L"", WS_CHILD | WS_CLIPSIBLINGS | kind.style, control.left,
                           control.top, control.width, control.height, parent, reinterpret_cast<HMENU>(INT_PTR(id)),
                           GetModuleHandleW(nullptr), nullptr);
}

void SyncControlWindow(const Control& control, HWND window, std::optional<ControlLook>& applied)
{
    ControlLook look = LookOf(control);
    if (look != applied) {
        SendMessageW(window, WM_SETFONT, WPARAM(UiFont(control.fontSize, control.fontBold)), FALSE);
        SyncLookOfKind(control, window);
        SetStyleBit(window, WS_TABSTOP, control.tabStop);
        const int height = control.height + (control.kind == ControlKind::ComboBox ? kDropDownRoom : 0);
        SetWindowPos(window, nullptr, control.left, control.top, std::max(control.width, 0), std::max(height, 0),
                     SWP_NOZORDER | SWP_NOACTIVATE);
        EnableWindow(window, control.enabled);
        ShowWindow(window, control.visible ? SW_SHOWNA : SW_HIDE);
        InvalidateRect(window, nullptr, TRUE);
        applied = std::move(look);
    }
    SyncUserValue(control, window);
}

ControlActionFn CommandAction(const Control& control, HWND window, int code)
{
    switch (control.kind) {
        case ControlKind::Button:
        case ControlKind::CloseButton:
        case ControlKind::RadioButton:
            if (code != BN_CLICKED) return {};
            return [](Form& f, Control& c) { UserClick(f, c); };
        case ControlKind::ComboBox: {
            if (code != CBN_SELCHANGE) return {};
            const int index = int(SendMessageW(window, CB_GETCURSEL, 0, 0));
            return [index](Form& f, Control& c) { UserSelect(f, c, index); };
        }
        case ControlKind::Edit: {
            if (code != EN_CHANGE) return {};
            std::string text = Narrow(WindowText(window));
            return [text = std::move(text)](Form& f, Control& c) { UserEdit(f, c, text); };
        }
        default:
            return {};
    }
}

// A vertical bar moves by one for a line and by a tenth of its range for a
// page; dragging the thumb follows it at once, as a slider does.
ControlActionFn ScrollAction(const Control& control, HWND window, int request)
{
    if (control.kind != ControlKind::ScrollBar) return {};
    SCROLLINFO info{sizeof info, SIF_ALL, 0, 0, 0, 0, 0};
    GetScrollInfo(window, SB_CTL, &info);
    const int page = std::max(1, (info.nMax - info.nMin) / 10);
    int position = ScrollPosition(window);
    switch (request) {
        case SB_LINEUP:
            position -= 1;
            break;
        case SB_LINEDOWN:
            position += 1;
            break;
        case SB_PAGEUP:
            position -= page;
            break;
        case SB_PAGEDOWN:
            position += page;
            break;
        case SB_TOP:
            position = info.nMin;
            break;
        case SB_BOTTOM:
            position = info.nMax;
            break;
        case SB_THUMBTRACK:
        case SB_THUMBPOSITION:
            position = info.nTrackPos;
            break;
        default:
            return {};
    }
    return [position](Form& f, Control& c) { UserScroll(f, c, position); };
}

}  // namespace ui
