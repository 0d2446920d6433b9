#include "ui/qt/QtApplication.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QPixmap>
#include <QStyleFactory>

#include "ui/qt/Binding.h"
#include "ui/qt/FormWindow.h"
#include "ui/qt/QtToolkit.h"

namespace ui {

namespace {

QtApplication* current = nullptr;

// One style and font everywhere, so windows and screenshots look the same
// on every desktop.
void SetLook(QApplication& app)
{
    if (QStyle* style = QStyleFactory::create("Fusion")) app.setStyle(style);
    QFont font("DejaVu Sans");
    font.setPointSize(8);
    app.setFont(font);
}

}  // namespace

struct QtApplication::Impl {
    Impl(int& argc, char** argv)
        : app(argc, argv), binding([this] { toolkit.Terminate(); }), toolkit([this] { binding.SyncAll(); })
    {
    }
    QApplication app;  // first in, last out: every widget needs it
    Binding binding;
    QtToolkit toolkit;
};

QtApplication::QtApplication(int& argc, char** argv)
{
    impl = std::make_unique<Impl>(argc, argv);
    SetLook(impl->app);
    // Windows are hidden and shown by the model; only Terminate ends the loop.
    impl->app.setQuitOnLastWindowClosed(false);
    impl->binding.SetModalQuery([this] { return impl->toolkit.ModalOpen(); });
    impl->binding.SetHoldQuery([this] { return impl->toolkit.Waiting(); });
    impl->toolkit.SetBoxOwner([this] { return impl->binding.BoxOwner(); });
    current = this;
}

QtApplication::~QtApplication()
{
    if (current == this) current = nullptr;
}

QtApplication* QtApplication::Instance() { return current; }

void QtApplication::SetTitle(const std::string& title)
{
    QCoreApplication::setApplicationName(QString::fromStdString(title));
}

Toolkit& QtApplication::GetToolkit() { return impl->toolkit; }

void QtApplication::Register(Form& form) { impl->binding.Register(form); }

void QtApplication::SetMainForm(Form& form) { impl->binding.SetMainForm(form); }

void QtApplication::Sync() { impl->binding.SyncAll(); }

bool QtApplication::TerminateRequested() const { return impl->toolkit.TerminateRequested(); }

// A terminate request ends one run: the one going on, or the next one when
// it came before the loop started (an error during start-up).
int QtApplication::Run()
{
    impl->binding.SyncAll();
    int result = 0;
    if (!impl->toolkit.TerminateRequested()) result = impl->app.exec();
    impl->toolkit.ClearTerminateRequest();
    return result;
}

bool QtApplication::RenderToPng(Form& form, const std::string& path)
{
    impl->binding.SyncAll();
    FormWindow& window = impl->binding.WindowFor(form);
    window.Sync();
    window.ensurePolished();
    const QPixmap image = window.grab();
    const QString file = QFile::decodeName(path.c_str());
    // A screenshot folder named on the command line need not exist yet.
    QFileInfo(file).dir().mkpath(".");
    return !image.isNull() && image.save(file, "PNG");
}

bool RenderFormToPng(Form& form, const std::string& path)
{
    QtApplication* app = QtApplication::Instance();
    return app && app->RenderToPng(form, path);
}

}  // namespace ui
