// The tests run on a thread of their own against one Qt application on the
// real X server named by DISPLAY (the test command starts an Xvfb for it),
// while the GUI thread runs the event loop as it does for a user: windows
// are mapped, stacked and painted by a real window system, which the
// offscreen platform of the other tests cannot show.
#include <gtest/gtest.h>

#include <QApplication>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "ui/qt/QtApplication.h"

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    if (!std::getenv("DISPLAY")) {
        std::fputs("display_tests need an X server (DISPLAY); scripts/test starts one\n", stderr);
        return 1;
    }
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    ui::QtApplication app(argc, argv);
    std::atomic<bool> finished = false;
    int result = 1;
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
    return result;
}
