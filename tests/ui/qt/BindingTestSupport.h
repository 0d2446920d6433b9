// Helpers for tests of the Qt binding: finding the widgets of a form and
// letting the event loop run until something has happened.
#pragma once

#include <QApplication>
#include <QDeadlineTimer>
#include <QTest>
#include <QWidget>
#include <functional>
#include <string>

#include "ui/Ui.h"

namespace tvx::test {

inline QWidget* WindowOf(const ui::Form& form)
{
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->objectName() == QString::fromStdString(form.name)) return widget;
    return nullptr;
}

template <class W>
W* Find(const ui::Form& form, const std::string& name)
{
    QWidget* window = WindowOf(form);
    return window ? window->findChild<W*>(QString::fromStdString(name)) : nullptr;
}

// Runs the event loop until done() holds or five seconds have passed: a
// liveness guard against a hang, not a measure of speed.
inline bool WaitUntil(const std::function<bool()>& done)
{
    QDeadlineTimer deadline(5000);
    while (!done()) {
        if (deadline.hasExpired()) return false;
        QTest::qWait(5);
    }
    return true;
}

// Windows of released forms go with the next pass of the loop.
inline void FlushDeletedWindows() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

}  // namespace tvx::test
