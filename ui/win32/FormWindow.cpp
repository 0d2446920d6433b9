#include "ui/win32/FormWindow.h"

#include <algorithm>

#include "ui/win32/GdiCanvas.h"
#include "ui/win32/PaintedControls.h"
#include "ui/win32/Wide.h"
#include "ui/win32/Win32Toolkit.h"

namespace ui {

namespace {

constexpr wchar_t kFormClass[] = L"TonivexForm";
constexpr UINT_PTR kFirstTimerId = 1;
constexpr int kBesideGap = 8;
constexpr int kMenuPadding = 6;  // on each side of a menu bar item's text

struct Styles {
    DWORD style;
    DWORD exStyle;
};

Styles StylesOf(const Form& form)
{
    DWORD style = WS_CLIPCHILDREN;
    DWORD exStyle = WS_EX_CONTROLPARENT;
    switch (form.border) {
        case BorderStyle::Single:
            style |= WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
            break;
        case BorderStyle::Dialog:
            style |= WS_POPUP | WS_CAPTION | WS_SYSMENU;
            exStyle |= WS_EX_DLGMODALFRAME;
            break;
        case BorderStyle::ToolWindow:
            style |= WS_POPUP | WS_CAPTION | WS_SYSMENU;
            exStyle |= WS_EX_TOOLWINDOW;
            break;
        case BorderStyle::None:
            style |= WS_POPUP;
            break;
    }
    if (form.resizable && form.border != BorderStyle::None) style |= WS_THICKFRAME | WS_MAXIMIZEBOX;
    return {style, exStyle};
}

RECT WorkArea()
{
    RECT area{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0);
    return area;
}

bool Contains(const RECT& room, POINT place, SIZE size)
{
    return place.x >= room.left && place.y >= room.top && place.x + size.cx <= room.right &&
           place.y + size.cy <= room.bottom;
}

POINT KeptOn(const RECT& room, POINT place, SIZE size)
{
    return {std::clamp(place.x, room.left, std::max(room.left, room.right - size.cx)),
            std::clamp(place.y, room.top, std::max(room.top, room.bottom - size.cy))};
}

// A vertical scroll bar as the system draws one: the system's scroll bar
// does not print itself.
void PrintScrollBar(HDC dc, HWND bar)
{
    RECT area;
    GetClientRect(bar, &area);
    const int side = area.right;
    FillRect(dc, &area, GetSysColorBrush(COLOR_SCROLLBAR));
    RECT up{0, 0, side, side}, down{0, area.bottom - side, side, area.bottom};
    DrawFrameControl(dc, &up, DFC_SCROLL, DFCS_SCROLLUP);
    DrawFrameControl(dc, &down, DFC_SCROLL, DFCS_SCROLLDOWN);
    SCROLLINFO info{sizeof info, SIF_RANGE | SIF_POS, 0, 0, 0, 0, 0};
    GetScrollInfo(bar, SB_CTL, &info);
    const int track = area.bottom - 3 * side;
    if (track < 0 || info.nMax <= info.nMin) return;
    const int top = side + MulDiv(track, info.nPos - info.nMin, info.nMax - info.nMin);
    RECT thumb{0, top, side, top + side};
    DrawFrameControl(dc, &thumb, DFC_BUTTON, DFCS_BUTTONPUSH);
}

void PrintControl(HDC dc, HWND control)
{
    wchar_t name[16] = {};
    GetClassNameW(control, name, 16);
    if (lstrcmpiW(name, L"SCROLLBAR") == 0)
        PrintScrollBar(dc, control);
    else
        SendMessageW(control, WM_PRINTCLIENT, WPARAM(dc), PRF_CLIENT | PRF_ERASEBKGND);
}

}  // namespace

bool FormWindow::RegisterClasses()
{
    static bool registered = false;
    if (registered) return true;
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.style = CS_DBLCLKS;
    windowClass.lpfnWndProc = WindowProc;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.hIcon = LoadIconW(nullptr, IDI_APPLICATION);
    windowClass.lpszClassName = kFormClass;
    registered = RegisterClassExW(&windowClass) != 0;
    return registered;
}

FormWindow* FormWindow::FromHandle(HWND window)
{
    wchar_t name[32] = {};
    if (!window || !GetClassNameW(window, name, 32) || std::wstring(name) != kFormClass) return nullptr;
    return reinterpret_cast<FormWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
}

FormWindow::FormWindow(Form& model, FormWindowHooks windowHooks) : form(&model), hooks(std::move(windowHooks))
{
    RegisterClasses();
    const Styles styles = StylesOf(model);
    applied.style = styles.style;
    applied.exStyle = styles.exStyle;
    hwnd = CreateWindowExW(styles.exStyle, kFormClass, L"", styles.style, model.left, model.top, 100, 100, nullptr,
                           nullptr, GetModuleHandleW(nullptr), this);
    menu.Attach(hwnd);
}

FormWindow::~FormWindow()
{
    form = nullptr;
    if (tooltip) DestroyWindow(tooltip);
    if (hwnd) {
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
        DestroyWindow(hwnd);
    }
    if (background) DeleteObject(background);
}

HWND FormWindow::Tooltip() const { return tooltip; }

HWND FormWindow::ControlHandle(const std::string& controlName) const
{
    for (const ControlView& view : controls)
        if (view.control->name == controlName) return view.window;
    return nullptr;
}

void FormWindow::Detach()
{
    form = nullptr;
    for (TimerView& view : timers) {
        if (view.runningInterval) KillTimer(hwnd, view.id);
        view.runningInterval = 0;
    }
}

void FormWindow::ForgetOwner(const FormWindow* gone)
{
    if (owner != gone) return;
    owner = nullptr;
    SetWindowLongPtrW(hwnd, GWLP_HWNDPARENT, 0);
}

void FormWindow::Act(std::function<void(Form&)> action)
{
    hooks.dispatch(*this, [this, action = std::move(action)] {
        if (form) action(*form);
    });
}

void FormWindow::ActOnControl(HWND controlWindow, ControlActionFn action)
{
    if (!action) return;
    for (size_t i = 0; i < controls.size(); ++i) {
        if (controls[i].window != controlWindow) continue;
        Act([i, action = std::move(action)](Form& f) { action(f, *f.Controls()[i]); });
        return;
    }
}

void FormWindow::Sync()
{
    if (!form || !hwnd) return;
    syncing = true;
    SyncFrame();
    SyncControls();
    SyncTimers();
    if (form->paintRequests != paintRequestsSeen) {
        paintRequestsSeen = form->paintRequests;
        InvalidateRect(hwnd, nullptr, FALSE);
    }
    if (form->visible && !applied.shown)
        ShowNow();
    else if (!form->visible && applied.shown)
        HideNow();
    syncing = false;
}

// An owned window stays above its owner and goes with it; the system makes
// the owner of a dialog or tool window the window it blocks or the one
// whose handler showed it. A stay-on-top owner lifts its dialogs too.
void FormWindow::ShowNow()
{
    applied.shown = true;
    owner = hooks.ownerOf ? hooks.ownerOf(*this) : nullptr;
    showStamp = hooks.nextShowStamp ? hooks.nextShowStamp() : 0;
    SetWindowLongPtrW(hwnd, GWLP_HWNDPARENT, LONG_PTR(owner ? owner->Handle() : nullptr));
    if (owner && owner->form && owner->form->stayOnTop)
        SetWindowPos(hwnd, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    PlaceOnShow();
    ShowWindow(hwnd, SW_SHOW);
    SetForegroundWindow(hwnd);
    InvalidateRect(hwnd, nullptr, FALSE);
}

// Whoever had the keyboard in this window gives it back to its owner, so
// keys are not lost when a dialog goes.
void FormWindow::HideNow()
{
    applied.shown = false;
    const bool hadFocus = GetActiveWindow() == hwnd;
    ShowWindow(hwnd, SW_HIDE);
    if (hadFocus && owner && owner->IsShown()) SetActiveWindow(owner->Handle());
}

SIZE FormWindow::FrameSize() const
{
    RECT frame{0, 0, form->clientWidth, form->clientHeight};
    AdjustWindowRectEx(&frame, applied.style, menu.Bar() != nullptr, applied.exStyle);
    return {frame.right - frame.left, frame.bottom - frame.top};
}

void FormWindow::SyncFrame()
{
    const Styles styles = StylesOf(*form);
    if (styles.style != applied.style || styles.exStyle != applied.exStyle) {
        applied.style = styles.style;
        applied.exStyle = styles.exStyle;
        const LONG_PTR shown = GetWindowLongPtrW(hwnd, GWL_STYLE) & WS_VISIBLE;
        SetWindowLongPtrW(hwnd, GWL_STYLE, LONG_PTR(styles.style) | shown);
        SetWindowLongPtrW(hwnd, GWL_EXSTYLE, LONG_PTR(styles.exStyle));
        SetWindowPos(hwnd, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_FRAMECHANGED);
        applied.client = {-1, -1};
    }
    if (form->caption != applied.caption) {
        applied.caption = form->caption;
        SetWindowTextW(hwnd, Widen(form->caption).c_str());
    }
    if (form->color != applied.color) {
        applied.color = form->color;
        if (background) DeleteObject(background);
        background = CreateSolidBrush(ToColorRef(form->color));
        InvalidateRect(hwnd, nullptr, TRUE);
    }
    if (form->stayOnTop != applied.topmost) {
        applied.topmost = form->stayOnTop;
        SetWindowPos(hwnd, form->stayOnTop ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0,
                     SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    }
    // A disabled form takes no input; its controls keep their look.
    if (form->enabled != applied.enabled) {
        applied.enabled = form->enabled;
        EnableWindow(hwnd, form->enabled);
    }
    if (menu.Sync(form->menu)) applied.client = {-1, -1};
    SyncSize();
}

void FormWindow::SyncSize()
{
    if (applied.client.cx == form->clientWidth && applied.client.cy == form->clientHeight) return;
    applied.client = {form->clientWidth, form->clientHeight};
    const SIZE frame = FrameSize();
    SetWindowPos(hwnd, nullptr, 0, 0, frame.cx, frame.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    // A menu bar too narrow for its items wraps and takes client height: grow to make up for it.
    RECT client;
    GetClientRect(hwnd, &client);
    const int lost = form->clientHeight - (client.bottom - client.top);
    if (lost > 0)
        SetWindowPos(hwnd, nullptr, 0, 0, frame.cx, frame.cy + lost, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void FormWindow::SyncControls()
{
    const auto& model = form->Controls();
    bool added = false;
    for (size_t i = controls.size(); i < model.size(); ++i) {
        Control* control = model[i].get();
        HWND window =
            IsWindowedControl(control->kind) ? CreateControlWindow(*control, hwnd, kFirstControlId + int(i)) : nullptr;
        controls.push_back({control, window, std::nullopt, std::nullopt});
        added = true;
    }
    // Tab order follows the order controls were added.
    if (added) {
        HWND after = HWND_TOP;
        for (const ControlView& view : controls) {
            if (!view.window) continue;
            SetWindowPos(view.window, after, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
            after = view.window;
        }
    }
    bool painted = false;
    for (ControlView& view : controls) {
        if (view.window) {
            SyncControlWindow(*view.control, view.window, view.applied);
            continue;
        }
        // Painted controls: any change of theirs repaints the client area.
        PaintedLook look = PaintedLookOf(*view.control);
        if (look == view.painted) continue;
        view.painted = std::move(look);
        painted = true;
    }
    if (!painted) return;
    InvalidateRect(hwnd, nullptr, FALSE);
    SyncTips();
}

// An eliding label whose caption is cut shows the whole caption as its
// tooltip; one that shows it whole has none.
void FormWindow::SyncTips()
{
    // Owned by no window: a topmost window that a form owns keeps Wine from
    // making that form stay on top.
    if (!tooltip) {
        tooltip = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX, 0,
                                  0, 0, 0, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
        if (!tooltip) return;
    }
    TTTOOLINFOW tool{};
    tool.cbSize = TTTOOLINFOW_V2_SIZE;
    tool.hwnd = hwnd;
    for (UINT_PTR id : tipIds) {
        tool.uId = id;
        SendMessageW(tooltip, TTM_DELTOOL, 0, LPARAM(&tool));
    }
    tipIds.clear();
    HDC dc = GetDC(hwnd);
    for (size_t i = 0; i < controls.size(); ++i) {
        const Control& c = *controls[i].control;
        if (!c.visible || !LabelIsElided(dc, c, form->clientWidth)) continue;
        std::wstring whole = Widen(c.caption);
        tool.uFlags = TTF_SUBCLASS;
        tool.uId = i;
        tool.rect = PaintedBounds(dc, c, form->clientWidth);
        tool.lpszText = whole.data();
        SendMessageW(tooltip, TTM_ADDTOOLW, 0, LPARAM(&tool));
        tipIds.push_back(i);
    }
    ReleaseDC(hwnd, dc);
}

// An interval of 0 stops a timer, as it does in the classic toolkit.
void FormWindow::SyncTimers()
{
    const auto& model = form->Timers();
    for (size_t i = timers.size(); i < model.size(); ++i) timers.push_back({model[i].get(), kFirstTimerId + i, 0});
    for (TimerView& view : timers) {
        const int wanted = view.timer->enabled && view.timer->interval > 0 ? view.timer->interval : 0;
        if (wanted == view.runningInterval) continue;
        if (wanted)
            SetTimer(hwnd, view.id, UINT(wanted), nullptr);
        else
            KillTimer(hwnd, view.id);
        view.runningInterval = wanted;
    }
}

void FormWindow::PlaceOnShow()
{
    const SIZE size = FrameSize();
    POINT place{form->left, form->top};
    if (!PlaceBeside(place, size) && form->centered) {
        const RECT room = WorkArea();
        place = {room.left + (room.right - room.left - size.cx) / 2, room.top + (room.bottom - room.top - size.cy) / 2};
    }
    SetWindowPos(hwnd, nullptr, place.x, place.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// Beside the shown window of form->beside: on the first side with room for
// the whole frame, right, below, left, above; on a screen too small for
// any, to its right kept on the screen.
bool FormWindow::PlaceBeside(POINT& place, SIZE size)
{
    FormWindow* other = form->beside && hooks.windowOf ? hooks.windowOf(*form->beside) : nullptr;
    if (!other || !other->IsShown()) return false;
    const RECT room = WorkArea();
    RECT otherFrame;
    GetWindowRect(other->Handle(), &otherFrame);
    const POINT sides[] = {{otherFrame.right + kBesideGap, otherFrame.top},
                           {otherFrame.left, otherFrame.bottom + kBesideGap},
                           {otherFrame.left - kBesideGap - size.cx, otherFrame.top},
                           {otherFrame.left, otherFrame.top - kBesideGap - size.cy}};
    for (const POINT& side : sides) {
        if (!Contains(room, side, size)) continue;
        place = side;
        return true;
    }
    place = KeptOn(room, sides[0], size);
    return true;
}

LRESULT CALLBACK FormWindow::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_NCCREATE) {
        auto* created = static_cast<FormWindow*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
        SetWindowLongPtrW(window, GWLP_USERDATA, LONG_PTR(created));
        created->hwnd = window;
    }
    auto* self = reinterpret_cast<FormWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (!self) return DefWindowProcW(window, message, wParam, lParam);
    return self->Handle(message, wParam, lParam);
}

LRESULT FormWindow::Handle(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
        case WM_PAINT: {
            PAINTSTRUCT paint;
            HDC dc = BeginPaint(hwnd, &paint);
            PaintClient(dc);
            EndPaint(hwnd, &paint);
            return 0;
        }
        case WM_PRINTCLIENT:
            PaintClient(reinterpret_cast<HDC>(wParam));
            return 0;
        case WM_ERASEBKGND:
            return 1;  // the paint fills the whole client area
        case WM_CTLCOLORSTATIC:
        case WM_CTLCOLORBTN:
            return ColorStatic(reinterpret_cast<HDC>(wParam));
        case WM_GETMINMAXINFO:
            if (form && form->resizable) {
                RECT least{0, 0, form->minClientWidth, form->minClientHeight};
                AdjustWindowRectEx(&least, applied.style, menu.Bar() != nullptr, applied.exStyle);
                auto* info = reinterpret_cast<MINMAXINFO*>(lParam);
                info->ptMinTrackSize = {least.right - least.left, least.bottom - least.top};
            }
            return 0;
        case WM_SIZE:
            OnSize();
            return 0;
        case WM_MOVE:
            OnMove();
            return 0;
        case WM_TIMER:
            OnTimer(wParam);
            return 0;
        case WM_SETCURSOR:
            if (!HourglassShown() || LOWORD(lParam) != HTCLIENT) break;
            SetCursor(LoadCursorW(nullptr, IDC_WAIT));
            return TRUE;
        default:
            break;
    }
    if (HandleInput(message, wParam, lParam)) return 0;
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

bool FormWindow::HandleInput(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
        case WM_COMMAND:
            OnCommand(wParam, lParam);
            return true;
        case WM_VSCROLL:
            OnScroll(wParam, lParam);
            return true;
        case WM_LBUTTONDOWN:
            OnMouseDown(MouseButton::Left, lParam);
            return true;
        case WM_RBUTTONDOWN:
            OnMouseDown(MouseButton::Right, lParam);
            return true;
        case WM_MBUTTONDOWN:
            OnMouseDown(MouseButton::Middle, lParam);
            return true;
        case WM_CLOSE:
            // The close box closes the form in the model; the sync then hides the window.
            Act([](Form& f) { UserClose(f); });
            return true;
        default:
            return false;
    }
}

void FormWindow::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const int id = LOWORD(wParam);
    if (lParam != 0) {
        if (syncing) return;
        const HWND controlWindow = reinterpret_cast<HWND>(lParam);
        for (const ControlView& view : controls)
            if (view.window == controlWindow)
                ActOnControl(controlWindow, CommandAction(*view.control, controlWindow, HIWORD(wParam)));
        return;
    }
    // Enter and Escape arrive as IDOK and IDCANCEL from the dialog keyboard interface.
    if (id == IDOK || id == IDCANCEL) {
        PressKeyButton(id == IDOK);
        return;
    }
    Act([this, id](Form& f) {
        if (MenuItem* item = menu.ItemOf(f.menu, id)) UserMenuClick(f, *item);
    });
}

// Enter presses the form's default button and Escape its cancel button,
// wherever the focus is.
void FormWindow::PressKeyButton(bool enter)
{
    Act([enter](Form& f) {
        for (const auto& control : f.Controls()) {
            const bool button = control->kind == ControlKind::Button || control->kind == ControlKind::CloseButton;
            const bool wanted = enter ? control->isDefault : control->isCancel;
            if (button && wanted && UserClick(f, *control)) return;
        }
    });
}

void FormWindow::OnScroll(WPARAM wParam, LPARAM lParam)
{
    const HWND bar = reinterpret_cast<HWND>(lParam);
    for (const ControlView& view : controls)
        if (view.window == bar && bar) ActOnControl(bar, ScrollAction(*view.control, bar, LOWORD(wParam)));
}

void FormWindow::OnMouseDown(MouseButton button, LPARAM lParam)
{
    if (!form) return;
    const int x = short(LOWORD(lParam));
    const int y = short(HIWORD(lParam));
    const Control* hit = ClickableAt(*form, x, y);
    if (!hit) return;
    const int localX = x - hit->left;
    const int localY = y - hit->top;
    for (size_t i = 0; i < controls.size(); ++i) {
        if (controls[i].control != hit) continue;
        Act([i, button, localX, localY](Form& f) { UserMouseDown(f, *f.Controls()[i], button, localX, localY); });
        return;
    }
}

void FormWindow::OnTimer(UINT_PTR id)
{
    for (size_t i = 0; i < timers.size(); ++i) {
        if (timers[i].id != id) continue;
        const bool modal = hooks.modalOpen && hooks.modalOpen();
        Act([i, modal](Form& f) { modal ? f.Timers()[i]->ModalTick() : f.Timers()[i]->Tick(); });
        return;
    }
}

// A resizable window the user resized: the form's client size follows.
// Sizes the sync set itself are what it recorded.
void FormWindow::OnSize()
{
    if (!form || !form->resizable || syncing || IsIconic(hwnd)) return;
    RECT client;
    GetClientRect(hwnd, &client);
    const SIZE size{client.right - client.left, client.bottom - client.top};
    if (size.cx == applied.client.cx && size.cy == applied.client.cy) return;
    applied.client = size;
    Act([size](Form& f) { UserResize(f, size.cx, size.cy); });
}

// A window the user moved keeps its place: the form's position follows, so
// the next show (or a window placed beside this one) uses it.
void FormWindow::OnMove()
{
    if (!form || !applied.shown || syncing || IsIconic(hwnd)) return;
    RECT frame;
    GetWindowRect(hwnd, &frame);
    form->left = frame.left;
    form->top = frame.top;
}

// Radio buttons and disabled edits take the form's colour behind their text.
LRESULT FormWindow::ColorStatic(HDC dc)
{
    SetBkColor(dc, ToColorRef(form ? form->color : clBtnFace));
    SetBkMode(dc, TRANSPARENT);
    return reinterpret_cast<LRESULT>(background ? background : GetSysColorBrush(COLOR_BTNFACE));
}

// Background, the form's own painting, then the windowless controls in the
// order they were added, drawn off screen and copied in one go.
void FormWindow::PaintClient(HDC dc)
{
    RECT client;
    GetClientRect(hwnd, &client);
    const int width = client.right - client.left;
    const int height = client.bottom - client.top;
    if (width <= 0 || height <= 0) return;
    HDC buffer = CreateCompatibleDC(dc);
    HBITMAP bitmap = CreateCompatibleBitmap(dc, width, height);
    HGDIOBJ oldBitmap = SelectObject(buffer, bitmap);
    FillRect(buffer, &client, background ? background : GetSysColorBrush(COLOR_BTNFACE));
    if (form && form->onPaint) {
        GdiCanvas canvas(buffer);
        form->onPaint(canvas);
        if (hooks.requestSync) hooks.requestSync();
    }
    if (form)
        for (const auto& control : form->Controls())
            if (!IsWindowedControl(control->kind)) PaintControl(buffer, *control, width);
    BitBlt(dc, 0, 0, width, height, buffer, 0, 0, SRCCOPY);
    SelectObject(buffer, oldBitmap);
    DeleteObject(bitmap);
    DeleteDC(buffer);
}

// What a screenshot shows: the menu bar, then the client area with its
// controls, as the Qt binding's screenshots do (no frame: its look is the
// window manager's).
SIZE FormWindow::PrintSize() const
{
    const int menuHeight = menu.Bar() ? GetSystemMetrics(SM_CYMENU) : 0;
    return {form ? form->clientWidth : 0, (form ? form->clientHeight : 0) + menuHeight};
}

void FormWindow::PrintInto(HDC dc)
{
    if (!form) return;
    const int menuHeight = menu.Bar() ? GetSystemMetrics(SM_CYMENU) : 0;
    if (menu.Bar()) PrintMenuBar(dc, menuHeight);
    PrintPart(dc, {0, menuHeight}, {form->clientWidth, form->clientHeight}, [this](HDC part) { PaintClient(part); });
    // The last child in the order of windows lies lowest: print from the bottom up.
    for (HWND child = GetWindow(GetWindow(hwnd, GW_CHILD), GW_HWNDLAST); child; child = GetWindow(child, GW_HWNDPREV)) {
        if (!(GetWindowLongPtrW(child, GWL_STYLE) & WS_VISIBLE)) continue;
        RECT box, inner;
        GetWindowRect(child, &box);
        MapWindowPoints(nullptr, hwnd, reinterpret_cast<POINT*>(&box), 2);
        GetClientRect(child, &inner);
        MapWindowPoints(child, hwnd, reinterpret_cast<POINT*>(&inner), 2);
        if (GetWindowLongPtrW(child, GWL_EXSTYLE) & WS_EX_CLIENTEDGE) {
            RECT edge{box.left, box.top + menuHeight, box.right, box.bottom + menuHeight};
            DrawEdge(dc, &edge, EDGE_SUNKEN, BF_RECT);
        }
        PrintPart(dc, {inner.left, inner.top + menuHeight}, {inner.right - inner.left, inner.bottom - inner.top},
                  [child](HDC part) { PrintControl(part, child); });
    }
}

// Each part is printed into a bitmap of its own with its origin at 0, 0 and
// copied in: some controls clip to their client rectangle in device
// coordinates and print nothing at a moved origin.
void FormWindow::PrintPart(HDC dc, POINT at, SIZE size, const std::function<void(HDC)>& print)
{
    if (size.cx <= 0 || size.cy <= 0) return;
    HDC part = CreateCompatibleDC(dc);
    HBITMAP bitmap = CreateCompatibleBitmap(dc, size.cx, size.cy);
    HGDIOBJ old = SelectObject(part, bitmap);
    const RECT area{0, 0, size.cx, size.cy};
    FillRect(part, &area, background ? background : GetSysColorBrush(COLOR_BTNFACE));
    print(part);
    BitBlt(dc, at.x, at.y, size.cx, size.cy, part, 0, 0, SRCCOPY);
    SelectObject(part, old);
    DeleteObject(bitmap);
    DeleteDC(part);
}

// The bar's items in the menu font, their mnemonics underlined.
void FormWindow::PrintMenuBar(HDC dc, int height)
{
    RECT bar{0, 0, form->clientWidth, height};
    FillRect(dc, &bar, GetSysColorBrush(COLOR_MENU));
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof metrics;
    SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0);
    HFONT font = CreateFontIndirectW(&metrics.lfMenuFont);
    HGDIOBJ old = SelectObject(dc, font);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(COLOR_MENUTEXT));
    HMENU menuBar = menu.Bar();
    int x = 0;
    for (int i = 0; i < GetMenuItemCount(menuBar); ++i) {
        wchar_t text[128] = {};
        GetMenuStringW(menuBar, UINT(i), text, 128, MF_BYPOSITION);
        RECT item{x, 0, x, height};
        DrawTextW(dc, text, -1, &item, DT_SINGLELINE | DT_CALCRECT);
        const int width = item.right - item.left + 2 * kMenuPadding;
        item = {x, 0, x + width, height};
        DrawTextW(dc, text, -1, &item, DT_SINGLELINE | DT_CENTER | DT_VCENTER);
        x += width;
    }
    SelectObject(dc, old);
    DeleteObject(font);
}

}  // namespace ui
