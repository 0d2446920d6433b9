// The application runner of both programs on Windows: the binding that
// mirrors every live ui::Form in a native window, the Win32Toolkit and the
// message loop. No Win32 types appear here, so program code needs no
// system headers; the interface is that of the Qt runner.
#pragma once

#include <memory>
#include <string>

#include "ui/Ui.h"

namespace ui {

class Win32Application {
public:
    Win32Application(int& argc, char** argv);
    ~Win32Application();
    Win32Application(const Win32Application&) = delete;
    Win32Application& operator=(const Win32Application&) = delete;

    static Win32Application* Instance();

    void SetTitle(const std::string& title);
    Toolkit& GetToolkit();

    // Windows exist for every live form without this; registering builds the
    // window now, and the first form registered is the main form: closing it
    // ends the program.
    void Register(Form& form);
    void SetMainForm(Form& form);

    void Sync();                      // brings every window up to date with the model
    int Run();                        // the message loop, until Terminate (returns at once if already asked)
    bool TerminateRequested() const;  // asked and not yet ended a run

    // The form's window as it would look on screen (frame, menu bar,
    // controls and painted content), whether it is shown or not.
    bool RenderToPng(Form& form, const std::string& path);

    // The native window of a form and of one of its controls, for tests
    // that check what the system shows (as void*: no system types here).
    void* NativeWindow(Form& form);
    void* NativeControl(Form& form, const std::string& controlName);
    void* NativeTooltip(Form& form);

    struct Impl;

private:
    std::unique_ptr<Impl> impl;
};

// RenderToPng of the running Win32Application; false when there is none.
bool RenderFormToPng(Form& form, const std::string& path);

}  // namespace ui
