// Helpers for tests on a real X server. The test body runs on a thread of
// its own while the GUI thread runs the event loop, as it does for a user:
// a handler may open a modal box and wait in it, and the test still goes on
// to answer it. Input goes through the X server as a user's mouse and
// keyboard give it (xdotool); the model and the widgets are only touched on
// the GUI thread (OnGui).
#pragma once

#include <QImage>
#include <QMetaObject>
#include <QObject>
#include <QPoint>
#include <QWidget>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "ui/Ui.h"

namespace tvx::test {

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
// Keys for a window of the program, the pointer over it first.
bool KeysToWindow(const ui::Form& form, const std::string& keys);
// Positions and sizes are Qt's (logical) pixels, as the widgets report them,
// whatever QT_SCALE_FACTOR makes of them on the X server.
// Moves a top-level window as a window manager would: the X window itself.
bool MoveWindow(const ui::Form& form, int x, int y);
// Resizes a top-level window as a window manager would, to this size.
bool ResizeWindow(const ui::Form& form, int width, int height);

// Whether a window manager manages the screen (one that says so on the root).
bool WindowManagerRunning();
// The X window of a top-level widget, read on the GUI thread.
WId XWindowOf(QWidget* window);
// Top-level X windows from the bottom of the stack to its top, as a window
// manager reports its clients, else as the server stacks root's children.
std::vector<WId> StackingOrder();
// upper is stacked above lower (both on screen).
bool StackedAbove(WId upper, WId lower);
// What the window manager lets a user do with the window, as it tells in
// _NET_WM_ALLOWED_ACTIONS ("_NET_WM_ACTION_CLOSE" ...); empty without one.
std::string AllowedActions(WId window);
// The height of the title bar the window manager drew over the window
// (_NET_FRAME_EXTENTS), 0 without one.
int TitleBarHeight(WId window);
// The X window that has the keyboard (0 for none, 1 for the pointer's).
WId KeyboardFocus();
// A point of the window's client area away from its controls, clicked as a
// user clicks a window to bring it forward.
bool ClickWindow(const ui::Form& form, int x, int y);
// The label's text is all on screen: inside the label and the label inside
// its window. Called on the GUI thread.
bool TextFullyShown(QWidget& label);
// The open file chooser lists files, its Size, Type and Date columns as
// wide as their texts, no column pushed past the list's right edge, and the
// chooser lies on the screen. Called on the GUI thread.
bool ChooserColumnsShown();
// The whole screen as the X server shows it now, taken without the GUI
// thread (which may be busy in a handler).
QImage GrabScreen(const std::string& file);
// Share (0..1) of the image's pixels that the screen shows in the area
// (Qt's pixels), both compared at the area's size whatever the scale.
double ShareAt(const QImage& screen, const QImage& image, QRect at);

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

}  // namespace tvx::test
