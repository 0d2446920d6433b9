#include "ui/qt/QtToolkit.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QHeaderView>
#include <QMessageBox>
#include <QPointer>
#include <QScreen>
#include <QThread>
#include <QTreeView>
#include <algorithm>
#include <ctime>

#include "ui/qt/FileFilter.h"

namespace ui {

namespace {

QMessageBox::Icon QtIcon(MessageIcon icon)
{
    switch (icon) {
        case MessageIcon::Error:
            return QMessageBox::Critical;
        case MessageIcon::Warning:
            return QMessageBox::Warning;
        case MessageIcon::Information:
            return QMessageBox::Information;
        case MessageIcon::None:
            break;
    }
    return QMessageBox::NoIcon;
}

// Qt's own chooser opens too narrow to show its Size, Type and Date
// columns beside the names, and keeps those columns narrower than their
// texts: it opens this large, as far as the screen allows, the columns as
// wide as what they show and the names in the rest.
constexpr QSize kChooserSize(820, 500);

void FitToScreen(QFileDialog& dialog)
{
    QSize size = dialog.sizeHint().expandedTo(kChooserSize);
    if (const QScreen* screen = dialog.screen()) size = size.boundedTo(screen->availableGeometry().size() * 9 / 10);
    dialog.resize(size);
    auto* details = dialog.findChild<QTreeView*>();
    if (!details) return;  // a chooser of the system's own
    QHeaderView* header = details->header();
    for (int column = 1; column < header->count(); ++column)
        header->setSectionResizeMode(column, QHeaderView::ResizeToContents);
    header->setSectionResizeMode(0, QHeaderView::Stretch);
}

}  // namespace

QtToolkit::QtToolkit(std::function<void()> sync) : syncWindows(std::move(sync)) {}

// Messages carry an empty title: the text alone says what happened.
void QtToolkit::ShowMessage(const std::string& text, MessageIcon icon)
{
    syncWindows();
    QMessageBox box(QtIcon(icon), QString(), QString::fromStdString(text), QMessageBox::Ok, BoxOwner());
    RunModal(box);
}

bool QtToolkit::AskOkCancel(const std::string& text)
{
    syncWindows();
    QMessageBox box(QMessageBox::NoIcon, QString(), QString::fromStdString(text), QMessageBox::Ok | QMessageBox::Cancel,
                    BoxOwner());
    box.setDefaultButton(QMessageBox::Ok);
    return RunModal(box) == QMessageBox::Ok;
}

bool QtToolkit::RunOpenDialog(const FileDialogOptions& chooser, std::string& chosenPath)
{
    return RunFileDialog(chooser, false, chosenPath);
}

bool QtToolkit::RunSaveDialog(const FileDialogOptions& chooser, std::string& chosenPath)
{
    return RunFileDialog(chooser, true, chosenPath);
}

bool QtToolkit::RunFileDialog(const FileDialogOptions& chooser, bool save, std::string& chosenPath)
{
    syncWindows();
    QFileDialog dialog(BoxOwner(), QString::fromStdString(chooser.title));
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    const bool several = !save && chooser.morePaths != nullptr;
    dialog.setFileMode(save ? QFileDialog::AnyFile : several ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
    QStringList filters;
    for (const std::string& filter : QtNameFilters(chooser.filter)) filters << QString::fromStdString(filter);
    if (!filters.isEmpty()) dialog.setNameFilters(filters);
    if (!chooser.defaultExt.empty()) dialog.setDefaultSuffix(QString::fromStdString(chooser.defaultExt));
    // As the system choosers do: a name typed without an extension takes
    // the chosen filter's, so "Chart" under a TIFF filter becomes Chart.tif.
    if (!chooser.defaultExt.empty()) {
        QObject::connect(&dialog, &QFileDialog::filterSelected, [&](const QString& chosen) {
            const std::string suffix = FilterSuffix(chooser.filter, int(filters.indexOf(chosen)));
            if (!suffix.empty()) dialog.setDefaultSuffix(QString::fromStdString(suffix));
        });
    }
    dialog.setOption(QFileDialog::DontConfirmOverwrite, !chooser.overwritePrompt);
    if (!chooser.fileName.empty()) dialog.selectFile(QString::fromStdString(chooser.fileName));
    FitToScreen(dialog);
    if (RunModal(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return false;
    const auto native = [](const QString& file) {
        return QFile::encodeName(QDir::toNativeSeparators(file)).toStdString();
    };
    const QStringList files = dialog.selectedFiles();
    chosenPath = native(files.first());
    if (several) {
        chooser.morePaths->clear();
        for (qsizetype i = 1; i < files.size(); ++i) chooser.morePaths->push_back(native(files[i]));
    }
    if (chooser.chosenFilter) *chooser.chosenFilter = std::max(0, int(filters.indexOf(dialog.selectedNameFilter())));
    return true;
}

// The box opens over the window it belongs to (a window manager keeps it
// above that window, in its layer when it stays on top), and that window has
// the keyboard again once the box is gone, with or without a window manager.
int QtToolkit::RunModal(QDialog& dialog)
{
    const QPointer<QWidget> owner = dialog.parentWidget();
    if (owner && (owner->windowFlags() & Qt::WindowStaysOnTopHint))
        dialog.setWindowFlags(dialog.windowFlags() | Qt::WindowStaysOnTopHint);
    ++modalDepth;
    const int result = dialog.exec();
    --modalDepth;
    if (owner && owner->isVisible()) owner->activateWindow();
    return result;
}

void QtToolkit::ProcessMessages()
{
    syncWindows();
    QApplication::sendPostedEvents();
    QApplication::processEvents();
}

// Nothing of the program may run meanwhile: no input and no timer tick (the
// binding drops ticks while Waiting). Window system events still go through,
// because under a window manager a window just shown is mapped and exposed
// only after it asked, and a wait that let nothing through would leave a
// splash blank for its whole time.
void QtToolkit::WaitSeconds(int seconds)
{
    syncWindows();
    if (seconds <= 0) return;
    waiting = true;
    QElapsedTimer clock;
    clock.start();
    const qint64 end = qint64(seconds) * 1000;
    while (clock.elapsed() < end) {
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        QThread::msleep(static_cast<unsigned long>(std::min<qint64>(20, std::max<qint64>(end - clock.elapsed(), 0))));
    }
    waiting = false;
}

void QtToolkit::Beep() { QApplication::beep(); }

void QtToolkit::SetCursor(Cursor cursor)
{
    const bool wanted = cursor == Cursor::Hourglass;
    if (wanted == hourglass) return;
    hourglass = wanted;
    if (wanted)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QApplication::restoreOverrideCursor();
}

// The request is remembered, so one made before the loop runs still ends it.
void QtToolkit::Terminate()
{
    terminateRequested = true;
    QCoreApplication::quit();
}

std::tm QtToolkit::Now()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return local;
}

bool QtToolkit::CurrentDirectory(std::string& dir)
{
    const QString path = QDir::currentPath();
    if (path.isEmpty()) return false;
    dir = QFile::encodeName(QDir::toNativeSeparators(path)).toStdString();
    return true;
}

}  // namespace ui
