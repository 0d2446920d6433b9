#include "ui/qt/FormWindow.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenuBar>
#include <QMoveEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QScreen>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <cstdlib>
#include <cstring>

#ifdef TVX_WITH_XCB
#include <xcb/xcb.h>
#endif

#include "ui/qt/ControlWidgets.h"
#include "ui/qt/QtCanvas.h"

namespace ui {

namespace {

// The form's client area: its background colour, then Form::onPaint; the
// controls are children painted on top.
class ClientWidget : public QWidget {
public:
    ClientWidget(QWidget* parent, Form* const& form, std::function<void()> painted)
        : QWidget(parent), form(form), painted(std::move(painted))
    {
        setAutoFillBackground(true);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        if (!form || !form->onPaint) return;
        QPainter painter(this);
        QtCanvas canvas(painter);
        form->onPaint(canvas);
        painted();
    }

private:
    Form* const& form;  // the window's own pointer, so Detach reaches it
    std::function<void()> painted;
};

Qt::WindowFlags FlagsOf(const Form& form)
{
    Qt::WindowFlags flags;
    const Qt::WindowFlags titled = Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint;
    switch (form.border) {
        case BorderStyle::Single:
            flags = Qt::Window | titled | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint;
            break;
        case BorderStyle::Dialog:
            flags = Qt::Window | titled | Qt::WindowSystemMenuHint;
            break;
        case BorderStyle::ToolWindow:
            flags = Qt::Tool | titled;
            break;
        case BorderStyle::None:
            flags = Qt::Window | Qt::FramelessWindowHint;
            break;
    }
    if (form.stayOnTop) flags |= Qt::WindowStaysOnTopHint;
    return flags;
}

#ifdef TVX_WITH_XCB
xcb_atom_t Atom(xcb_connection_t* connection, const char* name)
{
    const xcb_intern_atom_cookie_t cookie = xcb_intern_atom(connection, 0, uint16_t(std::strlen(name)), name);
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(connection, cookie, nullptr);
    const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return atom;
}
#endif

// A tool window has a close box and nothing else: no minimise, and no
// maximise for a window of fixed size. Some window managers (openbox) take
// those buttons from the window's kind alone and draw them for a utility
// window whatever its hints say, so tool windows say they are toolbars
// first, a kind drawn with its close box only, and utilities for a window
// manager that knows no toolbars. Said before the window is mapped: a
// window manager reads the kind once, as it takes the window on.
void TellToolKind(QWidget& window)
{
#ifdef TVX_WITH_XCB
    auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    if (!connection) return;
    const xcb_atom_t kinds[] = {Atom(connection, "_NET_WM_WINDOW_TYPE_TOOLBAR"),
                                Atom(connection, "_NET_WM_WINDOW_TYPE_UTILITY")};
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, xcb_window_t(window.winId()),
                        Atom(connection, "_NET_WM_WINDOW_TYPE"), XCB_ATOM_ATOM, 32, 2, kinds);
    xcb_flush(connection);
#else
    (void)window;
#endif
}

void SetBackground(QWidget& widget, TColor color)
{
    const QColor qcolor = ToQColor(color);
    if (widget.palette().color(QPalette::Window) == qcolor) return;
    QPalette palette = widget.palette();
    palette.setColor(QPalette::Window, qcolor);
    widget.setPalette(palette);
}

}  // namespace

FormWindow::FormWindow(Form& model, FormWindowHooks windowHooks)
    : QWidget(nullptr, FlagsOf(model)),
      form(&model),
      hooks(std::move(windowHooks)),
      menuBar(new QMenuBar(this)),
      client(new ClientWidget(this, form, hooks.requestSync)),
      menu(*menuBar, *this,
           [this](const MenuBinding::Path& path) {
               Act([path](Form& f) {
                   if (MenuItem* item = MenuBinding::Resolve(f.menu, path)) UserMenuClick(f, *item);
               });
           }),
      applied{FlagsOf(model), {}, {}, {}, false}
{
    // Names as in the model, so a window or control can be found by its name.
    setObjectName(QString::fromStdString(model.name));
    menuBar->setNativeMenuBar(false);
}

FormWindow::~FormWindow() = default;

void FormWindow::Detach()
{
    form = nullptr;
    for (TimerView& view : timers) view.qtimer->stop();
}

void FormWindow::Act(std::function<void(Form&)> action)
{
    hooks.dispatch(*this, [this, action = std::move(action)] {
        if (form) action(*form);
    });
}

void FormWindow::Sync()
{
    if (!form) return;
    SyncFrame();
    SyncControls();
    SyncTimers();
    if (form->paintRequests != paintRequestsSeen) {
        paintRequestsSeen = form->paintRequests;
        client->update();
    }
    if (form->visible && !applied.shown)
        ShowNow();
    else if (!form->visible && applied.shown)
        HideNow();
}

// A window manager keeps a window above the one it is transient for, so a
// dialog never falls behind the window it blocks; Qt makes only dialog and
// tool windows transient, and for the hidden program window when told of no
// other. A stay-on-top owner lifts its dialogs too.
void FormWindow::ShowNow()
{
    applied.shown = true;
    owner = hooks.ownerOf ? hooks.ownerOf(*this) : nullptr;
    showStamp = hooks.nextShowStamp ? hooks.nextShowStamp() : 0;
    winId();
    if (QWindow* handle = windowHandle()) handle->setTransientParent(owner ? owner->windowHandle() : nullptr);
    if (form->border == BorderStyle::ToolWindow) TellToolKind(*this);
    PlaceOnShow();
    show();
    raise();
    activateWindow();
}

// Without a window manager nobody gives the keyboard back when a window
// goes: the window it belongs to takes it, so keys are not lost.
void FormWindow::HideNow()
{
    applied.shown = false;
    const bool hadFocus = isActiveWindow();
    hide();
    if (hadFocus && owner && owner->isVisible()) owner->activateWindow();
}

void FormWindow::SyncFrame()
{
    const Qt::WindowFlags flags = FlagsOf(*form);
    if (flags != applied.flags) {
        applied.flags = flags;
        setWindowFlags(flags);
        // Setting flags hides the window; the visibility sync shows it again.
        applied.shown = false;
    }
    if (form->caption != applied.caption) {
        applied.caption = form->caption;
        setWindowTitle(QString::fromStdString(form->caption));
    }
    if (form->color != applied.color) {
        applied.color = form->color;
        SetBackground(*client, form->color);
    }

    menu.Sync(form->menu);
    const bool hasMenu = !form->menu.empty();
    const int menuHeight = MenuHeight();
    if (menuBar->isHidden() == hasMenu) menuBar->setVisible(hasMenu);
    const QRect menuGeometry(0, 0, form->clientWidth, menuHeight);
    if (hasMenu && menuBar->geometry() != menuGeometry) menuBar->setGeometry(menuGeometry);
    const QRect clientGeometry(0, menuHeight, form->clientWidth, form->clientHeight);
    if (client->geometry() != clientGeometry) client->setGeometry(clientGeometry);
    const QSize size(form->clientWidth, form->clientHeight + menuHeight);
    if (size != applied.size) {
        applied.size = size;
        if (form->resizable) {
            setMinimumSize(form->minClientWidth, form->minClientHeight + menuHeight);
            setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
            resize(size);
        } else {
            setFixedSize(size);
        }
    }
}

int FormWindow::MenuHeight() const { return form->menu.empty() ? 0 : menuBar->sizeHint().height(); }

void FormWindow::SyncControls()
{
    const auto& model = form->Controls();
    bool added = false;
    for (size_t i = controls.size(); i < model.size(); ++i) {
        Control* control = model[i].get();
        ControlAction act = [this, i](std::function<void(Form&, Control&)> action) {
            Act([i, action = std::move(action)](Form& f) { action(f, *f.Controls()[i]); });
        };
        QWidget* widget = CreateControlWidget(*control, *client, std::move(act));
        widget->setObjectName(QString::fromStdString(control->name));
        controls.push_back({control, widget, std::nullopt});
        added = true;
    }
    if (added) {
        for (const ControlView& view : controls)
            if (IsWindowedControl(view.control->kind)) view.widget->raise();
    }
    for (ControlView& view : controls) SyncControlWidget(*view.control, *view.widget, view.applied);
}

void FormWindow::SyncTimers()
{
    const auto& model = form->Timers();
    for (size_t i = timers.size(); i < model.size(); ++i) {
        Timer* timer = model[i].get();
        auto* qtimer = new QTimer(this);
        QObject::connect(qtimer, &QTimer::timeout, [this, i] {
            const bool modal = hooks.modalOpen && hooks.modalOpen();
            Act([i, modal](Form& f) { modal ? f.Timers()[i]->ModalTick() : f.Timers()[i]->Tick(); });
        });
        timers.push_back({timer, qtimer});
    }
    for (TimerView& view : timers) {
        // An interval of 0 stops a timer, as it does in the classic toolkit.
        const bool run = view.timer->enabled && view.timer->interval > 0;
        if (run && (!view.qtimer->isActive() || view.qtimer->interval() != view.timer->interval))
            view.qtimer->start(view.timer->interval);
        else if (!run && view.qtimer->isActive())
            view.qtimer->stop();
    }
}

namespace {

constexpr int kBesideGap = 8;  // room for a frame the window manager has not drawn yet

void MoveFrame(QWidget& window, QPoint place)
{
    window.move(place);
    if (QWindow* handle = window.windowHandle()) handle->setFramePosition(place);
}

QPoint KeptOn(const QRect& room, QPoint place, QSize size)
{
    return {std::clamp(place.x(), room.left(), std::max(room.left(), room.right() + 1 - size.width())),
            std::clamp(place.y(), room.top(), std::max(room.top(), room.bottom() + 1 - size.height()))};
}

}  // namespace

// The place is told to the window itself as well: a window manager places a
// window wherever it likes unless the window says it chose its place, and a
// hidden widget's move alone does not say so.
void FormWindow::PlaceOnShow()
{
    QPoint place(form->left, form->top);
    if (!PlaceBeside(place) && form->centered) {
        const QScreen* screen = QGuiApplication::primaryScreen();
        if (!screen) return;
        QRect frame = frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        place = frame.topLeft();
    }
    MoveFrame(*this, place);
}

// Beside the shown window of form->beside: on the first side with room for
// the whole frame, right, below, left, above. On a screen too small for
// any, the two go side by side or one above the other, whichever covers
// less, from the screen's edge, so the newer covers only the other's margin.
bool FormWindow::PlaceBeside(QPoint& place)
{
    FormWindow* other = form->beside && hooks.windowOf ? hooks.windowOf(*form->beside) : nullptr;
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!other || !other->isVisible() || !screen) return false;
    const QRect room = screen->availableGeometry();
    QRect near = other->frameGeometry();
    const QSize size = frameGeometry().size();
    const QPoint sides[] = {{near.right() + 1 + kBesideGap, near.top()},
                            {near.left(), near.bottom() + 1 + kBesideGap},
                            {near.left() - kBesideGap - size.width(), near.top()},
                            {near.left(), near.top() - kBesideGap - size.height()}};
    for (const QPoint& side : sides) {
        if (!room.contains(QRect(side, size))) continue;
        place = side;
        return true;
    }
    const bool across = near.width() + size.width() - room.width() <= near.height() + size.height() - room.height();
    const QPoint start = across ? QPoint(room.left(), near.top()) : QPoint(near.left(), room.top());
    near.moveTopLeft(KeptOn(room, start, near.size()));
    MoveFrame(*other, near.topLeft());
    place = KeptOn(room,
                   across ? QPoint(near.right() + 1 + kBesideGap, near.top())
                          : QPoint(near.left(), near.bottom() + 1 + kBesideGap),
                   size);
    return true;
}

// The close box closes the form in the model; the sync then hides the window.
void FormWindow::closeEvent(QCloseEvent* event)
{
    event->ignore();
    Act([](Form& f) { UserClose(f); });
}

// A window the user moved keeps its place: the form's position follows, so
// the next show (or a window placed where this one is) uses it.
void FormWindow::moveEvent(QMoveEvent* event)
{
    QWidget::moveEvent(event);
    if (!form || !applied.shown || !event->spontaneous()) return;
    form->left = x();
    form->top = y();
}

// A resizable window the user (or the window manager) resized: the form's
// client size follows. Sizes the sync set itself are what it recorded.
void FormWindow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (!form || !form->resizable || event->size() == applied.size) return;
    const QSize size = event->size();
    const int menuHeight = MenuHeight();
    Act([size, menuHeight](Form& f) { UserResize(f, size.width(), size.height() - menuHeight); });
}

// Enter presses the form's default button and Escape its cancel button,
// wherever the focus is.
void FormWindow::keyPressEvent(QKeyEvent* event)
{
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    const bool escape = event->key() == Qt::Key_Escape;
    if (!enter && !escape) {
        QWidget::keyPressEvent(event);
        return;
    }
    Act([enter](Form& f) {
        for (const auto& control : f.Controls()) {
            const bool button = control->kind == ControlKind::Button || control->kind == ControlKind::CloseButton;
            const bool wanted = enter ? control->isDefault : control->isCancel;
            if (button && wanted && UserClick(f, *control)) return;
        }
    });
}

}  // namespace ui
