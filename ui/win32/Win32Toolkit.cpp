#include "ui/win32/Win32Toolkit.h"

#include <ctime>
#include <vector>

#include "ui/win32/FileFilter.h"
#include "ui/win32/Wide.h"

namespace ui {

namespace {

bool hourglassShown = false;

constexpr DWORD kChooserBuffer = 32768;  // characters: room for many files chosen at once

UINT IconFlag(MessageIcon icon)
{
    switch (icon) {
        case MessageIcon::Error:
            return MB_ICONERROR;
        case MessageIcon::Warning:
            return MB_ICONWARNING;
        case MessageIcon::Information:
            return MB_ICONINFORMATION;
        case MessageIcon::None:
            break;
    }
    return 0;
}

// Several files come back as the folder, then each name, NUL-separated; one
// file as its whole path.
std::vector<std::string> ChosenFiles(const std::vector<wchar_t>& buffer)
{
    std::vector<std::wstring> parts;
    for (const wchar_t* at = buffer.data(); *at; at += parts.back().size() + 1) parts.emplace_back(at);
    std::vector<std::string> files;
    if (parts.size() == 1) files.push_back(Narrow(parts[0]));
    for (size_t i = 1; i < parts.size(); ++i) {
        std::wstring path = parts[0];
        if (!path.empty() && path.back() != L'\\') path += L'\\';
        files.push_back(Narrow(path + parts[i]));
    }
    return files;
}

// The process's current folder, "" when it cannot be read.
std::wstring CurrentFolder()
{
    const DWORD size = GetCurrentDirectoryW(0, nullptr);
    if (size == 0) return {};
    std::wstring folder(size, L'\0');
    const DWORD length = GetCurrentDirectoryW(size, folder.data());
    folder.resize(length < size ? length : 0);
    return folder;
}

}  // namespace

bool HourglassShown() { return hourglassShown; }

Win32Toolkit::Win32Toolkit(std::function<void()> sync) : syncWindows(std::move(sync)) {}

// The box opens over the window it belongs to, which the system disables
// meanwhile and activates again afterwards; it stays on top when that
// window does.
int Win32Toolkit::RunMessageBox(const std::string& text, UINT type)
{
    syncWindows();
    const HWND owner = BoxOwner();
    if (owner && (GetWindowLongPtrW(owner, GWL_EXSTYLE) & WS_EX_TOPMOST)) type |= MB_TOPMOST;
    ++modalDepth;
    const int result = MessageBoxW(owner, Widen(text).c_str(), L"", type | MB_SETFOREGROUND);
    --modalDepth;
    return result;
}

// Messages carry an empty title: the text alone says what happened.
void Win32Toolkit::ShowMessage(const std::string& text, MessageIcon icon)
{
    RunMessageBox(text, MB_OK | IconFlag(icon));
}

bool Win32Toolkit::AskOkCancel(const std::string& text)
{
    return RunMessageBox(text, MB_OKCANCEL | MB_DEFBUTTON1) == IDOK;
}

bool Win32Toolkit::RunOpenDialog(const FileDialogOptions& chooser, std::string& chosenPath)
{
    return RunFileDialog(chooser, false, chosenPath);
}

bool Win32Toolkit::RunSaveDialog(const FileDialogOptions& chooser, std::string& chosenPath)
{
    return RunFileDialog(chooser, true, chosenPath);
}

// The chooser appends the chosen filter's extension to a name typed without
// one when a default extension is given, so "Chart" under a TIFF filter
// becomes Chart.tif.
bool Win32Toolkit::RunFileDialog(const FileDialogOptions& chooser, bool save, std::string& chosenPath)
{
    syncWindows();
    const bool several = !save && chooser.morePaths != nullptr;
    std::vector<wchar_t> buffer(kChooserBuffer, L'\0');
    const std::wstring name = Widen(chooser.fileName);
    name.copy(buffer.data(), std::min<size_t>(name.size(), kChooserBuffer - 1));
    const std::wstring title = Widen(chooser.title);
    const std::wstring filter = Win32Filter(chooser.filter);
    const std::wstring defaultExt = Widen(chooser.defaultExt);
    // A name without a folder starts in the current folder, as under Qt;
    // left to itself Windows opens the folder the program last saved to in
    // any earlier run.
    const std::wstring folder = CurrentFolder();
    OPENFILENAMEW dialog{};
    dialog.lStructSize = sizeof dialog;
    dialog.hwndOwner = BoxOwner();
    dialog.lpstrFilter = filter.empty() ? nullptr : filter.c_str();
    dialog.nFilterIndex = 1;
    dialog.lpstrFile = buffer.data();
    dialog.nMaxFile = kChooserBuffer;
    dialog.lpstrTitle = title.empty() ? nullptr : title.c_str();
    dialog.lpstrInitialDir = folder.empty() ? nullptr : folder.c_str();
    dialog.lpstrDefExt = defaultExt.empty() ? nullptr : defaultExt.c_str();
    dialog.Flags = OFN_EXPLORER | OFN_NOCHANGEDIR | OFN_HIDEREADONLY | OFN_PATHMUSTEXIST;
    if (save && chooser.overwritePrompt) dialog.Flags |= OFN_OVERWRITEPROMPT;
    if (!save) dialog.Flags |= OFN_FILEMUSTEXIST;
    if (several) dialog.Flags |= OFN_ALLOWMULTISELECT;
    ++modalDepth;
    const BOOL accepted = save ? GetSaveFileNameW(&dialog) : GetOpenFileNameW(&dialog);
    --modalDepth;
    if (!accepted) return false;
    std::vector<std::string> files =
        several ? ChosenFiles(buffer) : std::vector<std::string>{Narrow(buffer.data(), int(wcslen(buffer.data())))};
    if (files.empty()) return false;
    chosenPath = files.front();
    if (several) chooser.morePaths->assign(files.begin() + 1, files.end());
    if (chooser.chosenFilter) *chooser.chosenFilter = dialog.nFilterIndex > 0 ? int(dialog.nFilterIndex) - 1 : 0;
    return true;
}

bool Win32Toolkit::PumpOne(bool wait)
{
    MSG message;
    if (wait) {
        if (GetMessageW(&message, nullptr, 0, 0) <= 0) return false;
    } else {
        if (!PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) return false;
        if (message.message == WM_QUIT) {
            // Left for the loop that runs the program.
            PostQuitMessage(int(message.wParam));
            return false;
        }
    }
    if (preTranslate && preTranslate(message)) return true;
    TranslateMessage(&message);
    DispatchMessageW(&message);
    return true;
}

void Win32Toolkit::ProcessMessages()
{
    syncWindows();
    while (PumpOne(false)) {
    }
}

// Nothing of the program may run meanwhile: no input and no timer tick (the
// binding drops ticks while Waiting). Painting and the system's own messages
// still go through, so a splash shown before the wait is drawn.
void Win32Toolkit::WaitSeconds(int seconds)
{
    syncWindows();
    if (seconds <= 0) return;
    waiting = true;
    const ULONGLONG end = GetTickCount64() + ULONGLONG(seconds) * 1000;
    for (ULONGLONG now = GetTickCount64(); now < end; now = GetTickCount64()) {
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE | PM_QS_PAINT | PM_QS_SENDMESSAGE | PM_QS_POSTMESSAGE)) {
            if (message.message == WM_QUIT) {
                PostQuitMessage(int(message.wParam));
                waiting = false;
                return;
            }
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
        MsgWaitForMultipleObjects(0, nullptr, FALSE, DWORD(std::min<ULONGLONG>(20, end - now)),
                                  QS_PAINT | QS_SENDMESSAGE | QS_POSTMESSAGE);
    }
    waiting = false;
}

void Win32Toolkit::Beep() { MessageBeep(MB_OK); }

void Win32Toolkit::SetCursor(Cursor cursor)
{
    const bool wanted = cursor == Cursor::Hourglass;
    if (wanted == hourglass) return;
    hourglass = wanted;
    hourglassShown = wanted;
    ::SetCursor(LoadCursorW(nullptr, wanted ? IDC_WAIT : IDC_ARROW));
}

// The request is remembered, so one made before the loop runs still ends it.
void Win32Toolkit::Terminate()
{
    terminateRequested = true;
    PostQuitMessage(0);
}

std::tm Win32Toolkit::Now()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_s(&local, &now);
    return local;
}

bool Win32Toolkit::CurrentDirectory(std::string& dir)
{
    const DWORD size = GetCurrentDirectoryW(0, nullptr);
    if (size == 0) return false;
    std::wstring path(size, L'\0');
    const DWORD length = GetCurrentDirectoryW(size, path.data());
    if (length == 0 || length >= size) return false;
    dir = Narrow(path.data(), int(length));
    return true;
}

}  // namespace ui
