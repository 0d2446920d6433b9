// The application runner of both programs: a Qt application, the binding
// that mirrors every live ui::Form in a window, and the QtToolkit. No Qt
// types appear here, so program code needs no Qt headers.
#pragma once

#include <memory>
#include <string>

#include "ui/Ui.h"

namespace ui {

class QtApplication {
public:
    // argc must outlive the application (main's own argc does).
    QtApplication(int& argc, char** argv);
    ~QtApplication();
    QtApplication(const QtApplication&) = delete;
    QtApplication& operator=(const QtApplication&) = delete;

    static QtApplication* Instance();

    void SetTitle(const std::string& title);
    Toolkit& GetToolkit();

    // Windows exist for every live form without this; registering builds the
    // window now, and the first form registered is the main form: closing it
    // ends the program.
    void Register(Form& form);
    void SetMainForm(Form& form);

    void Sync();                      // brings every window up to date with the model
    int Run();                        // the event loop, until Terminate (returns at once if already asked)
    bool TerminateRequested() const;  // asked and not yet ended a run

    // The form's window as it would look on screen (menu bar, controls and
    // painted content), whether it is shown or not.
    bool RenderToPng(Form& form, const std::string& path);

    struct Impl;

private:
    std::unique_ptr<Impl> impl;
};

// RenderToPng of the running QtApplication; false when there is none.
bool RenderFormToPng(Form& form, const std::string& path);

}  // namespace ui
