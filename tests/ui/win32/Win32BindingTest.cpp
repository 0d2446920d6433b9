// The Win32 binding against the system it drives, run under Wine or on
// Windows: what the model sets shows in the native windows, native input
// reaches the model's handlers, timers tick, dialogs block their owner and
// screenshots come out as PNG files of the window's size and colours.
//
//   Win32BindingTest DIR          checks; writes DIR/Every.png; nonzero on failure
//   Win32BindingTest --show LOG   shows the form until closed, logging handlers to LOG
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "ui/win32/FileFilter.h"
#include "ui/win32/MenuBinding.h"
#include "ui/win32/PngWriter.h"
#include "ui/win32/SystemHeaders.h"
#include "ui/win32/Wide.h"
#include "ui/win32/Win32Application.h"

namespace {

int failures = 0;

void Check(bool ok, const char* what, int line)
{
    if (ok) return;
    ++failures;
    std::fprintf(stderr, "FAILED line %d: %s\n", line, what);
}
#define CHECK(condition) Check((condition), #condition, __LINE__)

using ui::Control;
using ui::ControlKind;
using ui::Form;

// One of every control kind, a menu with a check mark and a shortcut, a
// timer, a painted area; handlers count what reached them.
struct EveryControl : Form {
    int clicks = 0, edits = 0, selections = 0, scrolls = 0, menuClicks = 0, ticks = 0, mouseDowns = 0;
    std::function<void(const char*)> log;

    EveryControl() : Form("Every")
    {
        caption = "Café ✓ Controls";
        clientWidth = 420;
        clientHeight = 260;
        resizable = true;
        minClientWidth = 300;
        minClientHeight = 200;
        menu = {
            ui::MakeMenu("File1", "File",
                         {ui::MakeMenuItem("Open1", "Open…", [this] { Note(menuClicks, "open"); }), ui::MenuSeparator(),
                          ui::MakeMenuItem(
                              "Exit1", "Exit", [this] { Close(); }, "Ctrl+Q")}),
            ui::MakeMenu("Pref1", "Preference",
                         {ui::MakeMenuItem("N351", "35 Colors Chart", [this] { Note(menuClicks, "menu"); }),
                          ui::MakeMenuItem("K10", "Custom Chart")})};
        FindMenuItem("N351")->checked = true;
        Add(ControlKind::Bevel, "Bevel1", 4, 4, 412, 120).bevelStyle = ui::BevelStyle::Lowered;
        Control& label = Add(ControlKind::Label, "Label1", 10, 10, 60, 13);
        label.caption = "Größe und Farbe";
        label.fontColor = ui::clNavy;
        Control& path = Add(ControlKind::Label, "Path1", 10, 240, 100, 13);
        path.caption =
            "C:\\Profile Folder\\Customers\\KAVLO\\Offset\\Coated\\2026\\December\\Café-140 updated after the press "
            "check.icm";
        path.elided = true;
        Control& button = Add(ControlKind::Button, "Button1", 10, 30, 90, 25);
        button.caption = "&Update";
        button.isDefault = true;
        button.onClick = [this] { Note(clicks, "click"); };
        Add(ControlKind::CloseButton, "Cancel1", 110, 30, 90, 25).caption = "Close";
        Control& edit = Add(ControlKind::Edit, "Edit1", 10, 64, 90, 21);
        edit.text = "96.430";
        edit.maxLength = 12;
        edit.onChange = [this] { Note(edits, "edit"); };
        Control& combo = Add(ControlKind::ComboBox, "Combo1", 110, 64, 120, 21);
        combo.items = {"Cyan", "Magenta", "Yellow", "Black"};
        combo.itemIndex = 1;
        combo.onChange = [this] { Note(selections, "select"); };
        Control& radio1 = Add(ControlKind::RadioButton, "Radio1", 10, 94, 90, 17);
        radio1.caption = "Density";
        radio1.checked = true;
        Add(ControlKind::RadioButton, "Radio2", 110, 94, 90, 17).caption = "Lab";
        Control& bar = Add(ControlKind::ScrollBar, "Scroll1", 395, 10, 17, 100);
        bar.max = 20;
        bar.onChange = [this] { Note(scrolls, "scroll"); };
        Control& shape = Add(ControlKind::Shape, "Shape1", 240, 30, 60, 40);
        shape.brushColor = ui::clRed;
        shape.penWidth = 2;
        shape.onMouseDown = [this](ui::MouseButton, int, int) { Note(mouseDowns, "mouse"); };
        Control& hatched = Add(ControlKind::Shape, "Shape2", 310, 30, 60, 40);
        hatched.brushColor = ui::clWhite;
        hatched.hatched = true;
        Add(ControlKind::Image, "Image1", 240, 80, 130, 30).imageName = "KAVLO";
        AddTimer("Timer1", 50, false).onTimer = [this] { Note(ticks, "tick"); };
        onPaint = [](ui::Canvas& canvas) {
            canvas.SetPen(ui::clBlack);
            canvas.SetBrush(ui::clLime);
            canvas.Rectangle(10, 140, 110, 200);
            canvas.EtchedEdge(120, 140, 220, 200);
            canvas.SetBrush(ui::clNone);
            canvas.SetFont(ui::clBlue, 8);
            canvas.TextOut(130, 150, "Cyan 1.2");
            canvas.SetPen(ui::clRed, 3);
            canvas.MoveTo(240, 140);
            canvas.LineTo(380, 200);
        };
    }

    void Note(int& count, const char* what)
    {
        ++count;
        if (log) log(what);
    }
};

struct Dialog : Form {
    Dialog() : Form("Dialog1")
    {
        caption = "Measure";
        border = ui::BorderStyle::Dialog;
        clientWidth = 200;
        clientHeight = 80;
        Add(ControlKind::CloseButton, "OK1", 60, 40, 75, 25).caption = "OK";
    }
};

HWND Native(ui::Win32Application& app, Form& form) { return static_cast<HWND>(app.NativeWindow(form)); }
HWND Native(ui::Win32Application& app, Form& form, const char* name)
{
    return static_cast<HWND>(app.NativeControl(form, name));
}

std::string TextOf(HWND window)
{
    wchar_t text[256] = {};
    GetWindowTextW(window, text, 256);
    return ui::Narrow(text, int(wcslen(text)));
}

// Runs the message loop until done() or about two seconds.
bool PumpUntil(const std::function<bool()>& done)
{
    const ULONGLONG end = GetTickCount64() + 2000;
    while (!done() && GetTickCount64() < end) {
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
        Sleep(5);
    }
    return done();
}

// A handler the test runs as if input to the form had caused it.
void AsUser(ui::Win32Application& app, Form& form, const std::function<void()>& handler)
{
    UserClick(form, form["Button1"]);  // brings the form into a handler's state
    handler();
    app.Sync();
}

void CheckModelShows(ui::Win32Application& app, EveryControl& form)
{
    CHECK(TextOf(Native(app, form)) == "Café ✓ Controls");
    CHECK(TextOf(Native(app, form, "Button1")) == "&Update");
    CHECK(TextOf(Native(app, form, "Edit1")) == "96.430");
    CHECK(SendMessageW(Native(app, form, "Combo1"), CB_GETCURSEL, 0, 0) == 1);
    CHECK(SendMessageW(Native(app, form, "Radio1"), BM_GETCHECK, 0, 0) == BST_CHECKED);
    CHECK(Native(app, form, "Label1") == nullptr);  // painted by the form
    RECT client;
    GetClientRect(Native(app, form), &client);
    CHECK(client.right == 420 && client.bottom == 260);
    HMENU bar = GetMenu(Native(app, form));
    CHECK(bar != nullptr && GetMenuItemCount(bar) == 2);
    HMENU preferences = GetSubMenu(bar, 1);
    CHECK(preferences && (GetMenuState(preferences, 0, MF_BYPOSITION) & MF_CHECKED));
    CHECK(preferences && !(GetMenuState(preferences, 1, MF_BYPOSITION) & MF_CHECKED));
    wchar_t text[64] = {};
    GetMenuStringW(GetSubMenu(bar, 0), 2, text, 64, MF_BYPOSITION);
    CHECK(std::wstring(text) == L"&Exit\tCtrl+Q");

    // The cut path label has the whole path as its tip; the short label none.
    HWND tips = static_cast<HWND>(app.NativeTooltip(form));
    CHECK(tips && SendMessageW(tips, TTM_GETTOOLCOUNT, 0, 0) == 1);
    wchar_t tip[256] = {};
    TTTOOLINFOW tool{};
    tool.cbSize = TTTOOLINFOW_V2_SIZE;
    tool.lpszText = tip;
    CHECK(SendMessageW(tips, TTM_ENUMTOOLSW, 0, LPARAM(&tool)) &&
          ui::Narrow(tip, int(wcslen(tip))) == form["Path1"].caption);

    form.caption = "Renamed";
    form["Edit1"].text = "Café";
    form.FindMenuItem("N351")->checked = false;
    form.FindMenuItem("K10")->enabled = false;
    app.Sync();
    CHECK(TextOf(Native(app, form)) == "Renamed");
    CHECK(TextOf(Native(app, form, "Edit1")) == "Café");
    CHECK(!(GetMenuState(preferences, 0, MF_BYPOSITION) & MF_CHECKED));
    CHECK(GetMenuState(preferences, 1, MF_BYPOSITION) & MF_GRAYED);

    const auto topmost = [&] { return (GetWindowLongPtrW(Native(app, form), GWL_EXSTYLE) & WS_EX_TOPMOST) != 0; };
    form.stayOnTop = true;
    app.Sync();
    CHECK(topmost());
    form.stayOnTop = false;
    app.Sync();
    CHECK(!topmost());
}

void CheckInputReachesModel(ui::Win32Application& app, EveryControl& form)
{
    SendMessageW(Native(app, form, "Button1"), BM_CLICK, 0, 0);
    CHECK(form.clicks == 1);
    SetWindowTextW(Native(app, form, "Edit1"), L"Grün");
    CHECK(form["Edit1"].text == "Grün" && form.edits == 1);
    HWND combo = Native(app, form, "Combo1");
    SendMessageW(combo, CB_SETCURSEL, 3, 0);
    SendMessageW(Native(app, form), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(combo), CBN_SELCHANGE), LPARAM(combo));
    CHECK(form["Combo1"].itemIndex == 3 && form.selections == 1);
    SendMessageW(Native(app, form, "Radio2"), BM_CLICK, 0, 0);
    CHECK(form["Radio2"].checked && !form["Radio1"].checked);
    CHECK(SendMessageW(Native(app, form, "Radio1"), BM_GETCHECK, 0, 0) == BST_UNCHECKED);
    HWND bar = Native(app, form, "Scroll1");
    SendMessageW(Native(app, form), WM_VSCROLL, SB_PAGEDOWN, LPARAM(bar));
    CHECK(form["Scroll1"].position == 2 && form.scrolls == 1);
    // The shape is painted by the form: a click inside it reaches its handler.
    SendMessageW(Native(app, form), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(250, 40));
    SendMessageW(Native(app, form), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 250));
    CHECK(form.mouseDowns == 1);
    // Enter presses the default button, through the dialog keyboard interface.
    SendMessageW(Native(app, form), WM_COMMAND, IDOK, 0);
    CHECK(form.clicks == 2);
    // A menu command, and nothing for a disabled item.
    HMENU preferences = GetSubMenu(GetMenu(Native(app, form)), 1);
    SendMessageW(Native(app, form), WM_COMMAND, GetMenuItemID(preferences, 0), 0);
    SendMessageW(Native(app, form), WM_COMMAND, GetMenuItemID(preferences, 1), 0);
    CHECK(form.menuClicks == 1);
}

void CheckTimerAndResize(ui::Win32Application& app, EveryControl& form)
{
    form.TimerNamed("Timer1").enabled = true;
    app.Sync();
    CHECK(PumpUntil([&] { return form.ticks >= 2; }));
    // A wait lets nothing of the program run: ticks that come meanwhile are dropped.
    const int before = form.ticks;
    const ULONGLONG start = GetTickCount64();
    app.GetToolkit().WaitSeconds(1);
    CHECK(GetTickCount64() - start >= 990 && form.ticks == before);
    app.GetToolkit().ProcessMessages();
    CHECK(PumpUntil([&] { return form.ticks > before; }));
    form.TimerNamed("Timer1").enabled = false;
    app.Sync();
    const int ticks = form.ticks;
    PumpUntil([] { return false; });
    CHECK(form.ticks == ticks);

    // The user drags the frame: the client size follows, never below the minimum.
    HWND window = Native(app, form);
    RECT frame;
    GetWindowRect(window, &frame);
    SetWindowPos(window, nullptr, 0, 0, frame.right - frame.left + 40, frame.bottom - frame.top + 30,
                 SWP_NOMOVE | SWP_NOZORDER);
    CHECK(form.clientWidth == 460 && form.clientHeight == 290);
    form.clientWidth = 420;
    form.clientHeight = 260;
    app.Sync();
}

HWND FindBox(HWND owner)
{
    struct Search {
        HWND owner, found;
    } search{owner, nullptr};
    EnumThreadWindows(
        GetCurrentThreadId(),
        [](HWND window, LPARAM data) -> BOOL {
            auto* s = reinterpret_cast<Search*>(data);
            wchar_t name[16] = {};
            GetClassNameW(window, name, 16);
            if (std::wstring(name) != L"#32770" || !IsWindowVisible(window)) return TRUE;
            if (GetWindow(window, GW_OWNER) == s->owner) s->found = window;
            return s->found ? FALSE : TRUE;
        },
        LPARAM(&search));
    return search.found;
}

// A message box opens over the window whose handler asked, which it
// disables meanwhile; timers tick their modal handlers then.
void CheckMessageBox(ui::Win32Application& app, EveryControl& form)
{
    ui::Timer& closer = form.AddTimer("Closer", 100, true);
    bool ownerDisabled = false;
    bool boxFound = false;
    closer.onTimer = [] {};
    closer.onModalTick = [&] {
        HWND box = FindBox(Native(app, form));
        if (!box) return;
        boxFound = true;
        ownerDisabled = !IsWindowEnabled(Native(app, form));
        PostMessageW(box, WM_COMMAND, IDCANCEL, 0);
    };
    bool answer = true;
    AsUser(app, form, [&] { answer = app.GetToolkit().AskOkCancel("Replace the measurements?"); });
    closer.enabled = false;
    app.Sync();
    CHECK(boxFound);
    CHECK(ownerDisabled);
    CHECK(!answer);
    CHECK(IsWindowEnabled(Native(app, form)));
}

// A dialog shown while the form is disabled is owned by it; the form stays
// disabled until the dialog goes.
void CheckModalForm(ui::Win32Application& app, EveryControl& form)
{
    Dialog dialog;
    AsUser(app, form, [&] {
        form.enabled = false;
        dialog.onClose = [&] { form.enabled = true; };
        dialog.Show();
    });
    HWND owner = Native(app, form);
    CHECK(!IsWindowEnabled(owner));
    CHECK(IsWindowVisible(Native(app, dialog)));
    CHECK(GetWindow(Native(app, dialog), GW_OWNER) == owner);
    SendMessageW(Native(app, dialog, "OK1"), BM_CLICK, 0, 0);
    CHECK(!dialog.visible && !IsWindowVisible(Native(app, dialog)));
    CHECK(IsWindowEnabled(owner));
}

// The system's file choosers, accepted by a tick while they are open: UTF-8
// names both ways, the default extension, the chosen filter.
void CheckFileChoosers(ui::Win32Application& app, EveryControl& form, const std::string& dir)
{
    const std::string existing = dir + "\\Café-140.icm";
    if (FILE* file = _wfopen(ui::Widen(existing).c_str(), L"wb")) std::fclose(file);
    ui::Timer& accept = form.AddTimer("Accept", 100, true);
    int accepted = 0;
    accept.onTimer = [] {};
    accept.onModalTick = [&] {
        if (HWND box = FindBox(Native(app, form))) {
            PostMessageW(box, WM_COMMAND, IDOK, 0);
            ++accepted;
        }
    };
    ui::FileDialogOptions options;
    options.title = "Open Profile";
    options.fileName = existing;
    options.filter = "ICC profile|*.icm;*.icc|All|*.*";
    int chosenFilter = -1;
    options.chosenFilter = &chosenFilter;
    std::string chosen;
    bool opened = false;
    AsUser(app, form, [&] { opened = app.GetToolkit().RunOpenDialog(options, chosen); });
    CHECK(opened && chosen == existing && chosenFilter == 0);

    options.title = "Save Profile";
    options.fileName = dir + "\\Chart";
    options.defaultExt = "icm";
    options.overwritePrompt = true;
    bool saved = false;
    AsUser(app, form, [&] { saved = app.GetToolkit().RunSaveDialog(options, chosen); });
    CHECK(saved && chosen == dir + "\\Chart.icm");
    CHECK(accepted >= 2);
    accept.enabled = false;
    app.Sync();
}

std::vector<std::uint8_t> ReadAll(const std::string& path)
{
    std::vector<std::uint8_t> bytes;
    FILE* file = _wfopen(ui::Widen(path).c_str(), L"rb");
    if (!file) return bytes;
    std::uint8_t chunk[4096];
    for (size_t got; (got = std::fread(chunk, 1, sizeof chunk, file)) > 0;)
        bytes.insert(bytes.end(), chunk, chunk + got);
    std::fclose(file);
    return bytes;
}

std::uint32_t Big32(const std::uint8_t* at) { return std::uint32_t(at[0]) << 24 | at[1] << 16 | at[2] << 8 | at[3]; }

// The rows of a PNG of stored deflate blocks (what the binding writes),
// each led by its filter byte; empty when the file is not one.
std::vector<std::uint8_t> StoredRows(const std::vector<std::uint8_t>& png)
{
    std::vector<std::uint8_t> zlib, rows;
    for (size_t at = 8; at + 12 <= png.size();) {
        const std::uint32_t length = Big32(&png[at]);
        if (std::memcmp(&png[at + 4], "IDAT", 4) == 0) zlib.insert(zlib.end(), &png[at + 8], &png[at + 8 + length]);
        at += 12 + length;
    }
    for (size_t at = 2; at + 5 <= zlib.size();) {
        const size_t length = zlib[at + 1] | zlib[at + 2] << 8;
        rows.insert(rows.end(), &zlib[at + 5], &zlib[at + 5 + length]);
        if (zlib[at] & 1) break;
        at += 5 + length;
    }
    return rows;
}

void CheckScreenshot(ui::Win32Application& app, EveryControl& form, const std::string& dir)
{
    const std::string path = dir + "\\Every.png";
    CHECK(app.RenderToPng(form, path));
    const std::vector<std::uint8_t> png = ReadAll(path);
    CHECK(png.size() > 33 && std::memcmp(png.data(), "\x89PNG\r\n\x1a\n", 8) == 0);
    if (png.size() <= 33) return;
    // The menu bar and the client area.
    const std::uint32_t width = Big32(&png[16]), height = Big32(&png[20]);
    const int menuHeight = GetSystemMetrics(SM_CYMENU);
    CHECK(width == 420 && height == std::uint32_t(260 + menuHeight));
    CHECK(ui::Crc32(&png[12], 17) == Big32(&png[29]));
    const std::vector<std::uint8_t> rows = StoredRows(png);
    CHECK(rows.size() == (width * 3 + 1) * height);
    if (rows.size() != (width * 3 + 1) * height) return;
    // Client pixels: the painted lime rectangle, the red shape, the form's colour.
    const auto pixel = [&](int x, int y) {
        const size_t at = size_t(menuHeight + y) * (width * 3 + 1) + 1 + size_t(x) * 3;
        return RGB(rows[at], rows[at + 1], rows[at + 2]);
    };
    CHECK(pixel(50, 170) == RGB(0, 255, 0));
    CHECK(pixel(270, 50) == RGB(255, 0, 0));
    CHECK(pixel(60, 230) == RGB(240, 240, 240));
}

// Shortcut texts as the window classes write them, and chooser filters.
void CheckTranslations()
{
    struct Shortcut {
        const char* text;
        bool valid;
        BYTE modifiers;
        WORD key;
    };
    const Shortcut shortcuts[] = {{"Ctrl+Q", true, FCONTROL, 'Q'}, {"Ctrl+Shift+S", true, FCONTROL | FSHIFT, 'S'},
                                  {"F5", true, 0, VK_F5},          {"Alt+F4", true, FALT, VK_F4},
                                  {"Del", true, 0, VK_DELETE},     {"Ctrl+", false, 0, 0},
                                  {"Hyper+X", false, 0, 0},        {"F25", false, 0, 0}};
    for (const Shortcut& s : shortcuts) {
        ACCEL accel{};
        const bool valid = ui::MenuBinding::ParseShortcut(s.text, accel);
        const bool ok = valid == s.valid && (!valid || (accel.fVirt == (FVIRTKEY | s.modifiers) && accel.key == s.key));
        Check(ok, s.text, __LINE__);
    }
    using namespace std::string_literals;
    CHECK(ui::Win32Filter("Text|*.txt;*.csv|All|*.*") == L"Text\0*.txt;*.csv\0All\0*.*\0\0"s);
    // A description without its pattern still lists files.
    CHECK(ui::Win32Filter("Profiles") == L"Profiles\0*\0\0"s);
    CHECK(ui::Win32Filter("").empty());
}

int RunChecks(const std::string& dir)
{
    CheckTranslations();
    int argc = 1;
    char name[] = "Win32BindingTest";
    char* argv[] = {name, nullptr};
    ui::Win32Application app(argc, argv);
    EveryControl form;
    app.SetMainForm(form);
    form.Show();
    app.Sync();
    CheckModelShows(app, form);
    CheckInputReachesModel(app, form);
    CheckTimerAndResize(app, form);
    CheckMessageBox(app, form);
    CheckModalForm(app, form);
    CheckFileChoosers(app, form, dir);
    form.caption = "Café ✓ Controls";
    form["Edit1"].text = "96.430";
    app.Sync();
    PumpUntil([] { return false; });
    CheckScreenshot(app, form, dir);
    std::fprintf(stderr, failures ? "%d check(s) failed\n" : "all checks passed\n", failures);
    return failures ? 1 : 0;
}

int RunShown(const std::string& logPath)
{
    int argc = 1;
    char name[] = "Win32BindingTest";
    char* argv[] = {name, nullptr};
    ui::Win32Application app(argc, argv);
    EveryControl form;
    form.centered = true;
    FILE* log = _wfopen(ui::Widen(logPath).c_str(), L"w");
    form.onClose = [&form] { form.Note(form.clicks, "closed"); };
    form.log = [log](const char* what) {
        if (!log) return;
        std::fprintf(log, "%s\n", what);
        std::fflush(log);
    };
    app.SetMainForm(form);
    form.Show();
    app.Sync();
    // Where a driver of real input finds things on the screen.
    if (log) {
        RECT button;
        GetWindowRect(Native(app, form, "Button1"), &button);
        POINT shape{270, 50};
        ClientToScreen(Native(app, form), &shape);
        std::fprintf(log, "button %ld %ld\nshape %ld %ld\n", (button.left + button.right) / 2,
                     (button.top + button.bottom) / 2, shape.x, shape.y);
        std::fflush(log);
    }
    const int result = app.Run();
    if (log) std::fclose(log);
    return result;
}

}  // namespace

int wmain(int argc, wchar_t** argv)
{
    if (argc == 3 && std::wstring(argv[1]) == L"--show") return RunShown(ui::Narrow(argv[2]));
    if (argc != 2) {
        std::fputs("usage: Win32BindingTest DIR | --show LOG\n", stderr);
        return 2;
    }
    return RunChecks(ui::Narrow(argv[1]));
}
