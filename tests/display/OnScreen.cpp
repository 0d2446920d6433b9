#include "tests/display/OnScreen.h"

#include <sys/resource.h>

#include <QApplication>
#include <QFileDialog>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPixmap>
#include <QScreen>
#include <QTreeView>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <thread>

namespace tvx::test {

namespace {

void Xdotool(const std::string& arguments)
{
    const std::string command = "xdotool " + arguments;
    if (std::system(command.c_str()) != 0) std::fprintf(stderr, "failed: %s\n", command.c_str());
    Idle(150);
}

// X pixels per Qt's logical pixel: 2 with QT_SCALE_FACTOR=2, where every
// position Qt reports is half the X server's. Read once on the GUI thread.
double Scale()
{
    static const double scale = OnGui([] {
        const QScreen* screen = QGuiApplication::primaryScreen();
        return screen ? screen->devicePixelRatio() : 1.0;
    });
    return scale;
}

int ToX(int logical) { return int(std::lround(logical * Scale())); }

// The pointer to a point given in Qt's logical pixels.
void PointerTo(QPoint global, const char* then = "")
{
    Xdotool("mousemove " + std::to_string(ToX(global.x())) + " " + std::to_string(ToX(global.y())) + then);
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
    // By the window's own X window, not by its place: at a scale of 2 a
    // window may lie at an odd X pixel, which no Qt position names.
    const QImage shown = screen->grabWindow(window.winId()).toImage().convertToFormat(QImage::Format_RGB32);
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

bool KeysToWindow(const ui::Form& form, const std::string& keys)
{
    const QPoint window = OnGui([&] { return CenterOf(WindowOf(form)); });
    if (window == kNowhere) return false;
    PointerTo(window);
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

WId XWindowOfForm(const ui::Form& form)
{
    return OnGui([&] { return XWindowOf(WindowOf(form)); });
}

// What a command prints on standard output.
std::string Output(const std::string& command)
{
    std::string text;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[4096];
        while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) text.append(buffer, n);
        pclose(pipe);
    }
    return text;
}

// Every "0x..." window id in the text, in order.
std::vector<WId> WindowIds(const std::string& text)
{
    std::vector<WId> ids;
    for (std::size_t at = text.find("0x"); at != std::string::npos; at = text.find("0x", at + 2))
        ids.push_back(WId(std::strtoul(text.c_str() + at, nullptr, 16)));
    return ids;
}

}  // namespace

bool MoveWindow(const ui::Form& form, int x, int y)
{
    const WId id = XWindowOfForm(form);
    if (id == 0) return false;
    Xdotool("windowmove " + std::to_string(id) + " " + std::to_string(ToX(x)) + " " + std::to_string(ToX(y)));
    return true;
}

bool ResizeWindow(const ui::Form& form, int width, int height)
{
    const WId id = XWindowOfForm(form);
    if (id == 0) return false;
    Xdotool("windowsize " + std::to_string(id) + " " + std::to_string(ToX(width)) + " " + std::to_string(ToX(height)));
    return true;
}

WId XWindowOf(QWidget* window) { return window ? window->winId() : WId(0); }

bool WindowManagerRunning()
{
    return Output("xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null").find("window id") != std::string::npos;
}

std::vector<WId> StackingOrder()
{
    if (WindowManagerRunning()) return WindowIds(Output("xprop -root -notype _NET_CLIENT_LIST_STACKING"));
    // Children of the root, which xwininfo lists from the top of the stack.
    const std::string tree = Output("xwininfo -root -children");
    const std::size_t list = tree.find("children:");
    std::vector<WId> order = list == std::string::npos ? std::vector<WId>{} : WindowIds(tree.substr(list));
    std::reverse(order.begin(), order.end());
    return order;
}

bool StackedAbove(WId upper, WId lower)
{
    const std::vector<WId> order = StackingOrder();
    const auto up = std::find(order.begin(), order.end(), upper);
    const auto low = std::find(order.begin(), order.end(), lower);
    return up != order.end() && low != order.end() && up > low;
}

std::string AllowedActions(WId window)
{
    const std::string text = Output("xprop -id " + std::to_string(window) + " _NET_WM_ALLOWED_ACTIONS");
    return text.find("_NET_WM_ACTION") == std::string::npos ? std::string() : text;
}

int TitleBarHeight(WId window)
{
    // "_NET_FRAME_EXTENTS(CARDINAL) = left, right, top, bottom"
    const std::string text = Output("xprop -id " + std::to_string(window) + " _NET_FRAME_EXTENTS");
    int left = 0, right = 0, top = 0, bottom = 0;
    const std::size_t values = text.find('=');
    if (values == std::string::npos ||
        std::sscanf(text.c_str() + values + 1, "%d, %d, %d, %d", &left, &right, &top, &bottom) != 4)
        return 0;
    return int(std::lround(top / Scale()));
}

WId KeyboardFocus() { return WId(std::strtoul(Output("xdotool getwindowfocus 2>/dev/null").c_str(), nullptr, 10)); }

bool ClickWindow(const ui::Form& form, int x, int y)
{
    return ClickGlobal(OnGui([&] {
        QWidget* window = WindowOf(form);
        return window && window->isVisible() ? window->mapToGlobal(QPoint(x, y)) : kNowhere;
    }));
}

bool TextFullyShown(QWidget& widget)
{
    auto* label = qobject_cast<QLabel*>(&widget);
    if (!label || !label->isVisible()) return false;
    const QRect inWindow(label->mapTo(label->window(), QPoint(0, 0)), label->size());
    if (!label->window()->rect().contains(inWindow)) return false;
    const QRect room = label->contentsRect();
    const int flags = int(label->alignment()) | (label->wordWrap() ? Qt::TextWordWrap : 0);
    return room.contains(label->fontMetrics().boundingRect(room, flags, label->text()));
}

bool ChooserColumnsShown()
{
    auto* chooser = qobject_cast<QFileDialog*>(ModalBox());
    auto* list = chooser ? chooser->findChild<QTreeView*>() : nullptr;
    if (!list || !list->isVisible() || !chooser->screen()) return false;
    // Past the names, which may be of any length and take the rest.
    for (int column = 1; column < list->header()->count(); ++column)
        if (!list->isColumnHidden(column) &&
            static_cast<QAbstractItemView*>(list)->sizeHintForColumn(column) > list->columnWidth(column))
            return false;
    return list->model()->rowCount(list->rootIndex()) > 0 && list->header()->length() <= list->viewport()->width() &&
           chooser->screen()->availableGeometry().contains(chooser->frameGeometry());
}

QImage GrabScreen(const std::string& file)
{
    if (std::system(("import -window root " + file).c_str()) != 0) return {};
    return QImage(QString::fromStdString(file)).convertToFormat(QImage::Format_RGB32);
}

double ShareAt(const QImage& screen, const QImage& image, QRect at)
{
    const QRect area(ToX(at.x()), ToX(at.y()), ToX(at.width()), ToX(at.height()));
    if (image.isNull() || at.isEmpty() || !screen.rect().contains(area)) return 0;
    const auto sized = [&](const QImage& full) {
        return full.scaled(at.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
            .convertToFormat(QImage::Format_RGB32);
    };
    const QImage rendered = sized(image), shown = sized(screen.copy(area));
    long same = 0;
    for (int y = 0; y < rendered.height(); ++y)
        for (int x = 0; x < rendered.width(); ++x) same += Near(rendered.pixel(x, y), shown.pixel(x, y));
    return double(same) / (double(rendered.width()) * rendered.height());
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

}  // namespace tvx::test
