// The tests run on a thread of their own against one Qt application on the
// real X server named by DISPLAY (the test command starts an Xvfb for it),
// while the GUI thread runs the event loop as it does for a user: windows
// are mapped, stacked and painted by a real window system, which the
// offscreen platform of the other tests cannot show. With
// --window-manager=openbox the tests run under that window manager, which
// reparents, stacks and focuses windows as a user's desktop does.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "tests/display/OnScreen.h"
#include "ui/qt/QtApplication.h"

namespace {

// Starts the window manager and waits until it manages the screen.
pid_t StartWindowManager(const std::string& name)
{
    const pid_t pid = fork();
    if (pid == 0) {
        execlp(name.c_str(), name.c_str(), "--sm-disable", static_cast<char*>(nullptr));
        _exit(127);
    }
    if (pid < 0) return pid;
    for (int i = 0; i < 100 && !tvx::test::WindowManagerRunning(); ++i) tvx::test::Idle(100);
    return tvx::test::WindowManagerRunning() ? pid : -1;
}

void StopWindowManager(pid_t pid)
{
    if (pid <= 0) return;
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
}

}  // namespace

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    if (!std::getenv("DISPLAY")) {
        std::fputs("display_tests need an X server (DISPLAY); scripts/test starts one\n", stderr);
        return 1;
    }
    std::string manager;
    for (int i = 1; i < argc; ++i)
        if (std::string(argv[i]).rfind("--window-manager=", 0) == 0) manager = argv[i] + 17;
    const pid_t managerPid = manager.empty() ? 0 : StartWindowManager(manager);
    if (managerPid < 0) {
        std::fprintf(stderr, "window manager %s did not start\n", manager.c_str());
        return 1;
    }
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    int result = 1;
    {
        ui::QtApplication app(argc, argv);
        std::atomic<bool> finished = false;
        std::thread tests([&] {
            result = RUN_ALL_TESTS();
            finished = true;
            QMetaObject::invokeMethod(
                qApp, [] {}, Qt::QueuedConnection);  // wakes the loop below
        });
        // Not QApplication::exec: a program's own Terminate (its main window
        // closed) must not end the tests.
        while (!finished) QApplication::processEvents(QEventLoop::WaitForMoreEvents);
        tests.join();
    }
    StopWindowManager(managerPid);
    return result;
}
