#include "ui/win32/Win32Application.h"

#include <cstdio>
#include <filesystem>
#include <vector>

#include "ui/win32/Binding.h"
#include "ui/win32/FormWindow.h"
#include "ui/win32/PngWriter.h"
#include "ui/win32/SystemHeaders.h"
#include "ui/win32/Wide.h"
#include "ui/win32/Win32Toolkit.h"

namespace ui {

namespace {

Win32Application* current = nullptr;

// The window printed into a 32-bit DIB, as RGB rows top down.
bool CaptureWindow(FormWindow& window, int& width, int& height, std::vector<std::uint8_t>& rgb)
{
    const SIZE size = window.PrintSize();
    width = size.cx;
    height = size.cy;
    if (width <= 0 || height <= 0) return false;
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;  // top down
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    ReleaseDC(nullptr, screen);
    HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (!bitmap || !bits) {
        DeleteDC(dc);
        return false;
    }
    HGDIOBJ old = SelectObject(dc, bitmap);
    window.PrintInto(dc);
    GdiFlush();
    const auto* pixels = static_cast<const std::uint8_t*>(bits);
    rgb.resize(size_t(width) * size_t(height) * 3);
    for (size_t i = 0; i < size_t(width) * size_t(height); ++i) {
        rgb[i * 3] = pixels[i * 4 + 2];
        rgb[i * 3 + 1] = pixels[i * 4 + 1];
        rgb[i * 3 + 2] = pixels[i * 4];
    }
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
    return true;
}

bool WriteFileWhole(const std::string& path, const std::vector<std::uint8_t>& bytes)
{
    FILE* file = _wfopen(Widen(path).c_str(), L"wb");
    if (!file) return false;
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    return std::fclose(file) == 0 && written;
}

}  // namespace

struct Win32Application::Impl {
    Impl() : binding([this] { toolkit.Terminate(); }), toolkit([this] { binding.SyncAll(); }) {}
    Binding binding;
    Win32Toolkit toolkit;
};

Win32Application::Win32Application(int&, char**)
{
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_STANDARD_CLASSES | ICC_WIN95_CLASSES};
    InitCommonControlsEx(&controls);
    FormWindow::RegisterClasses();
    impl = std::make_unique<Impl>();
    impl->binding.SetModalQuery([this] { return impl->toolkit.ModalOpen(); });
    impl->binding.SetHoldQuery([this] { return impl->toolkit.Waiting(); });
    impl->toolkit.SetBoxOwner([this] { return impl->binding.BoxOwner(); });
    impl->toolkit.SetPreTranslate([this](MSG& message) { return impl->binding.PreTranslate(message); });
    current = this;
}

Win32Application::~Win32Application()
{
    if (current == this) current = nullptr;
}

Win32Application* Win32Application::Instance() { return current; }

// Message boxes carry an empty title; the program's name is the windows' own.
void Win32Application::SetTitle(const std::string&) {}

Toolkit& Win32Application::GetToolkit() { return impl->toolkit; }

void Win32Application::Register(Form& form) { impl->binding.Register(form); }

void Win32Application::SetMainForm(Form& form) { impl->binding.SetMainForm(form); }

void Win32Application::Sync() { impl->binding.SyncAll(); }

bool Win32Application::TerminateRequested() const { return impl->toolkit.TerminateRequested(); }

// A terminate request ends one run: the one going on, or the next one when
// it came before the loop started (an error during start-up).
int Win32Application::Run()
{
    impl->binding.SyncAll();
    if (!impl->toolkit.TerminateRequested())
        while (impl->toolkit.PumpOne(true)) {
        }
    impl->toolkit.ClearTerminateRequest();
    return 0;
}

bool Win32Application::RenderToPng(Form& form, const std::string& path)
{
    impl->binding.SyncAll();
    FormWindow& window = impl->binding.WindowFor(form);
    window.Sync();
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgb;
    if (!CaptureWindow(window, width, height, rgb)) return false;
    // A screenshot folder named on the command line need not exist yet.
    std::error_code error;
    std::filesystem::create_directories(std::filesystem::path(Widen(path)).parent_path(), error);
    return WriteFileWhole(path, EncodePng(width, height, rgb));
}

void* Win32Application::NativeWindow(Form& form) { return impl->binding.WindowFor(form).Handle(); }

void* Win32Application::NativeControl(Form& form, const std::string& controlName)
{
    return impl->binding.WindowFor(form).ControlHandle(controlName);
}

void* Win32Application::NativeTooltip(Form& form) { return impl->binding.WindowFor(form).Tooltip(); }

bool RenderFormToPng(Form& form, const std::string& path)
{
    Win32Application* app = Win32Application::Instance();
    return app && app->RenderToPng(form, path);
}

}  // namespace ui
