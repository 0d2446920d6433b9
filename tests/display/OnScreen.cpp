#include "OnScreen.h"

#include <sys/resource.h>

#include <QApplication>
#include <QImage>
#include <QMenu>
#include <QMenuBar>
#include <QPixmap>
#include <QScreen>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

namespace tvx::screen {

namespace {

void Xdotool(const std::string& arguments)
{
    const std::string command = "xdotool " + arguments;
    if (std::system(command.c_str()) != 0) std::fprintf(stderr, "failed: %s\n", command.c_str());
    Idle(150);
}

void PointerTo(QPoint global, const char* then = "")
{
    Xdotool("mousemove " + std::to_string(global.x()) + " " + std::to_string(global.y()) + then);
}

// A point that is not there: the pointer stays where it is.
constexpr QPoint kNowhere(-1, -1);

bool ClickGlobal(QPoint global)
{
    if (global == kNowhere) return false;
    PointerTo(global, " click 1");
    return true;
}

QPoint CenterOf(const QWidget* widget)
{
    return widget && widget->isVisible() ? widget->mapToGlobal(widget->rect().center()) : kNowhere;
}

std::string Quoted(const std::string& text)
{
    std::string quoted = "'";
    for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

bool Near(QRgb a, QRgb b)
{
    return std::abs(qRed(a) - qRed(b)) <= 24 && std::abs(qGreen(a) - qGreen(b)) <= 24 &&
           std::abs(qBlue(a) - qBlue(b)) <= 24;
}

// An item's text as the user reads it: the mnemonic marker dropped, a
// doubled '&' shown once.
QString ShownCaption(const QString& text)
{
    QString shown;
    for (int i = 0; i < text.size(); ++i) {
        if (text[i] == '&' && i + 1 < text.size()) ++i;
        shown += text[i];
    }
    return shown;
}

QPoint MenuPoint(QMenuBar* bar, QMenu* menu, const std::string& caption)
{
    const auto actions = bar ? bar->actions() : menu->actions();
    for (QAction* action : actions) {
        if (ShownCaption(action->text()) != QString::fromStdString(caption)) continue;
        const QRect area = bar ? bar->actionGeometry(action) : menu->actionGeometry(action);
        return bar ? bar->mapToGlobal(area.center()) : menu->mapToGlobal(area.center());
    }
    return kNowhere;
}

}  // namespace

void RunOnGui(const std::function<void()>& fn) { QMetaObject::invokeMethod(qApp, fn, Qt::BlockingQueuedConnection); }

bool WaitUntil(const std::function<bool()>& done, int milliseconds)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    while (!OnGui(done)) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        Idle(20);
    }
    return true;
}

void Idle(int milliseconds) { std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds)); }

QWidget* WindowOf(const ui::Form& form)
{
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->objectName() == QString::fromStdString(form.name)) return widget;
    return nullptr;
}

QWidget* ControlOf(const ui::Form& form, const std::string& name)
{
    QWidget* window = WindowOf(form);
    return window ? window->findChild<QWidget*>(QString::fromStdString(name)) : nullptr;
}

QWidget* ModalBox() { return QApplication::activeModalWidget(); }

bool Visible(const ui::Form& form)
{
    const QWidget* window = WindowOf(form);
    return form.visible && window && window->isVisible();
}

double ShownShare(QWidget& window)
{
    QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen || !window.isVisible()) return 0;
    const QImage rendered = window.grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QPoint origin = window.mapToGlobal(QPoint(0, 0));
    const QImage shown = screen->grabWindow(0, origin.x(), origin.y(), window.width(), window.height())
                             .toImage()
                             .convertToFormat(QImage::Format_RGB32);
    if (shown.size() != rendered.size() || rendered.isNull()) return 0;
    long same = 0;
    for (int y = 0; y < rendered.height(); ++y)
        for (int x = 0; x < rendered.width(); ++x) same += Near(rendered.pixel(x, y), shown.pixel(x, y));
    return double(same) / (double(rendered.width()) * rendered.height());
}

bool Click(const ui::Form& form, const std::string& control)
{
    return ClickGlobal(OnGui([&] { return CenterOf(ControlOf(form, control)); }));
}

bool ClickMenu(const ui::Form& form, const std::string& title, const std::string& item)
{
    const QPoint titlePoint = OnGui([&] {
        QWidget* window = WindowOf(form);
        return MenuPoint(window ? window->findChild<QMenuBar*>() : nullptr, nullptr, title);
    });
    if (!ClickGlobal(titlePoint)) return false;
    if (!WaitUntil([] { return qobject_cast<QMenu*>(QApplication::activePopupWidget()) != nullptr; })) return false;
    return ClickGlobal(
        OnGui([&] { return MenuPoint(nullptr, qobject_cast<QMenu*>(QApplication::activePopupWidget()), item); }));
}

bool KeysToModal(const std::string& keys)
{
    const QPoint box = OnGui([] { return CenterOf(ModalBox()); });
    if (box == kNowhere) return false;
    PointerTo(box);
    Xdotool("key --delay 40 " + keys);
    return true;
}

bool TypeToModal(const std::string& text)
{
    const QPoint box = OnGui([] { return CenterOf(ModalBox()); });
    if (box == kNowhere) return false;
    PointerTo(box);
    Xdotool("type --delay 20 " + Quoted(text));
    return true;
}

namespace {

WId XWindowOf(const ui::Form& form)
{
    return OnGui([&] { return WindowOf(form) ? WindowOf(form)->winId() : WId(0); });
}

}  // namespace

bool MoveWindow(const ui::Form& form, int x, int y)
{
    const WId id = XWindowOf(form);
    if (id == 0) return false;
    Xdotool("windowmove " + std::to_string(id) + " " + std::to_string(x) + " " + std::to_string(y));
    return true;
}

bool ResizeWindow(const ui::Form& form, int width, int height)
{
    const WId id = XWindowOf(form);
    if (id == 0) return false;
    Xdotool("windowsize " + std::to_string(id) + " " + std::to_string(width) + " " + std::to_string(height));
    return true;
}

ShowCounter::ShowCounter() { QApplication::instance()->installEventFilter(this); }

ShowCounter::~ShowCounter() { QApplication::instance()->removeEventFilter(this); }

int ShowCounter::Shows(const ui::Form& form) const
{
    const auto found = shows.find(form.name);
    return found == shows.end() ? 0 : found->second;
}

bool ShowCounter::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Show && watched->isWidgetType() && static_cast<QWidget*>(watched)->isWindow())
        ++shows[watched->objectName().toStdString()];
    return false;
}

double CpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    auto seconds = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

double CpuWhileIdle(int milliseconds)
{
    const double before = CpuSeconds();
    Idle(milliseconds);
    return CpuSeconds() - before;
}

}  // namespace tvx::screen
