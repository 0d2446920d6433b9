// Helpers for tests on a real X server. The test body runs on a thread of
// its own while the GUI thread runs the event loop, as it does for a user:
// a handler may open a modal box and wait in it, and the test still goes on
// to answer it. Input goes through the X server as a user's mouse and
// keyboard give it (xdotool); the model and the widgets are only touched on
// the GUI thread (OnGui).
#pragma once

#include <QMetaObject>
#include <QObject>
#include <QPoint>
#include <QWidget>
#include <functional>
#include <map>
#include <string>

#include "ui/Ui.h"

namespace tvx::screen {

// Runs fn on the GUI thread, waits for it and hands back its result.
void RunOnGui(const std::function<void()>& fn);
template <class F>
auto OnGui(F fn) -> decltype(fn())
{
    if constexpr (std::is_void_v<decltype(fn())>) {
        RunOnGui(fn);
    } else {
        decltype(fn()) result{};
        RunOnGui([&] { result = fn(); });
        return result;
    }
}

// Waits until done() holds on the GUI thread, or the time is up: a guard
// against a hang, not a measure of speed.
bool WaitUntil(const std::function<bool()>& done, int milliseconds = 10000);
void Idle(int milliseconds);  // the test thread sleeps; the program runs on

// These are called on the GUI thread.
QWidget* WindowOf(const ui::Form& form);
QWidget* ControlOf(const ui::Form& form, const std::string& name);
QWidget* ModalBox();  // the modal box or file chooser open right now, if any
bool Visible(const ui::Form& form);
// Share (0..1) of the window's pixels that the X server shows as the window
// renders itself: 1 when it is painted and on top, low when it is black,
// stale or covered.
double ShownShare(QWidget& window);

// Real input through the X server (XTEST), from the test thread.
bool Click(const ui::Form& form, const std::string& control);
// A menu bar title, then an item of its drop-down, both by caption.
bool ClickMenu(const ui::Form& form, const std::string& title, const std::string& item);
// Keys and text for the open modal box: the pointer goes over it first,
// because with no window manager the X server gives the keyboard to the
// window under the pointer. Keys are xdotool names ("Return", "ctrl+a").
bool KeysToModal(const std::string& keys);
bool TypeToModal(const std::string& text);
// Moves a top-level window as a window manager would: the X window itself.
bool MoveWindow(const ui::Form& form, int x, int y);
// Resizes a top-level window as a window manager would, to this size.
bool ResizeWindow(const ui::Form& form, int width, int height);

// Counts every time a top-level window is shown, by window name. Made and
// read on the GUI thread.
class ShowCounter : public QObject {
public:
    ShowCounter();
    ~ShowCounter() override;
    int Shows(const ui::Form& form) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::map<std::string, int> shows;
};

// User and system CPU time of the whole process so far, in seconds.
double CpuSeconds();
// CPU seconds the process uses while the test thread waits this long.
double CpuWhileIdle(int milliseconds);

}  // namespace tvx::screen
