#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QFileDialog>
#include <QMessageBox>
#include <QTimer>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "tests/TestFiles.h"
#include "tests/ui/qt/BindingTestSupport.h"
#include "ui/qt/FileFilter.h"
#include "ui/qt/QtApplication.h"

namespace {

ui::Toolkit& Tk() { return ui::QtApplication::Instance()->GetToolkit(); }

// Acts on the modal dialog of type D once it is up; the dialog's own loop
// runs the timer.
template <class D>
void WhenModal(std::function<void(D&)> act)
{
    auto* poll = new QTimer;
    QObject::connect(poll, &QTimer::timeout, [poll, act] {
        if (auto* dialog = qobject_cast<D*>(QApplication::activeModalWidget())) {
            poll->stop();
            poll->deleteLater();
            act(*dialog);
        }
    });
    poll->start(5);
}

struct BoxSeen {
    QString title, text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons buttons;
};

TEST(QtToolkitTest, MessagesHaveAnEmptyTitleTheirIconAndOk)
{
    BoxSeen seen;
    WhenModal<QMessageBox>([&seen](QMessageBox& box) {
        seen = {box.windowTitle(), box.text(), box.icon(), box.standardButtons()};
        box.button(QMessageBox::Ok)->click();
    });
    Tk().ShowMessage("Measurement device error:Please check the serial port and the power line.",
                     ui::MessageIcon::Error);
    EXPECT_EQ(seen.title, "");
    EXPECT_EQ(seen.text, "Measurement device error:Please check the serial port and the power line.");
    EXPECT_EQ(seen.icon, QMessageBox::Critical);
    EXPECT_EQ(seen.buttons, QMessageBox::Ok);
}

TEST(QtToolkitTest, QuestionsAnswerTrueOnlyForOk)
{
    for (auto [answer, expected] : {std::pair{QMessageBox::Ok, true}, std::pair{QMessageBox::Cancel, false}}) {
        SCOPED_TRACE(expected ? "Ok" : "Cancel");
        BoxSeen seen;
        WhenModal<QMessageBox>([&seen, answer = answer](QMessageBox& box) {
            seen = {box.windowTitle(), box.text(), box.icon(), box.standardButtons()};
            box.button(answer)->click();
        });
        EXPECT_EQ(Tk().AskOkCancel("Save the measurement?"), expected);
        EXPECT_EQ(seen.title, "");
        EXPECT_EQ(seen.text, "Save the measurement?");
        EXPECT_EQ(seen.buttons, QMessageBox::Ok | QMessageBox::Cancel);
    }
}

TEST(QtToolkitTest, FileChoosersAreSetUpAsAskedAndReturnTheChosenPath)
{
    const auto dir = tvx::test::MakeTempFolder("ui-qt-dialog");
    std::filesystem::create_directories(dir);
    const std::string existing = (dir / "drift-35.txt").string();
    std::ofstream(existing) << "#\n";

    struct Seen {
        QString title, suffix;
        QStringList filters, selected;
        bool confirmsOverwrite = false;
        QFileDialog::AcceptMode mode = QFileDialog::AcceptOpen;
    };
    auto record = [](Seen& seen, QFileDialog& dialog) {
        seen = {dialog.windowTitle(),
                dialog.defaultSuffix(),
                dialog.nameFilters(),
                dialog.selectedFiles(),
                !dialog.testOption(QFileDialog::DontConfirmOverwrite),
                dialog.acceptMode()};
    };

    Seen open;
    WhenModal<QFileDialog>([&](QFileDialog& dialog) {
        record(open, dialog);
        dialog.selectFile(QString::fromStdString(existing));
        QMetaObject::invokeMethod(&dialog, "accept");  // as the Open button does
    });
    std::string path;
    ASSERT_TRUE(Tk().RunOpenDialog({"Load Measurement File", "", "", "*.txt|*.txt", false}, path));
    EXPECT_EQ(std::filesystem::path(path), std::filesystem::path(existing));
    EXPECT_EQ(open.title, "Load Measurement File");
    EXPECT_EQ(open.filters, QStringList{"*.txt (*.txt)"});
    EXPECT_EQ(open.mode, QFileDialog::AcceptOpen);

    for (bool prompt : {true, false}) {
        SCOPED_TRACE(prompt ? "with overwrite prompt" : "without overwrite prompt");
        Seen save;
        WhenModal<QFileDialog>([&](QFileDialog& dialog) {
            record(save, dialog);
            dialog.reject();
        });
        path = "kept";
        EXPECT_FALSE(Tk().RunSaveDialog({"Save file as:", "MeasurementData", "txt", "*.txt|*.txt", prompt}, path));
        EXPECT_EQ(path, "kept");
        EXPECT_EQ(save.title, "Save file as:");
        EXPECT_EQ(save.suffix, "txt");
        EXPECT_EQ(save.mode, QFileDialog::AcceptSave);
        EXPECT_EQ(save.confirmsOverwrite, prompt);
        ASSERT_FALSE(save.selected.isEmpty());
        // The file name comes with the default extension, as the chooser will return it.
        EXPECT_TRUE(save.selected.first().endsWith("/MeasurementData.txt")) << save.selected.first().toStdString();
    }
    std::filesystem::remove_all(dir);
}

// An open chooser that allows several files returns the first as the path
// and the others in order.
TEST(QtToolkitTest, AnOpenChooserForSeveralFilesReturnsThemAll)
{
    const auto dir = tvx::test::MakeTempFolder("ui-qt-several");
    std::filesystem::create_directories(dir);
    for (const char* name : {"a.txt", "b.txt"}) std::ofstream(dir / name) << "#\n";
    QFileDialog::FileMode mode = QFileDialog::AnyFile;
    WhenModal<QFileDialog>([&](QFileDialog& dialog) {
        mode = dialog.fileMode();
        dialog.setDirectory(QString::fromStdString(dir.string()));
        dialog.selectFile("\"a.txt\" \"b.txt\"");
        QMetaObject::invokeMethod(&dialog, "accept");
    });
    ui::FileDialogOptions chooser{"Load Measurement File", "", "", "*.txt|*.txt", false};
    std::vector<std::string> more{"stale"};
    chooser.morePaths = &more;
    std::string path;
    ASSERT_TRUE(Tk().RunOpenDialog(chooser, path));
    EXPECT_EQ(mode, QFileDialog::ExistingFiles);
    EXPECT_EQ(std::filesystem::path(path), dir / "a.txt");
    ASSERT_EQ(more.size(), 1u);
    EXPECT_EQ(std::filesystem::path(more[0]), dir / "b.txt");
    std::filesystem::remove_all(dir);
}

// A filter chosen in the chooser is reported, and a name typed without an
// extension takes that filter's.
TEST(QtToolkitTest, TheChosenFilterIsReportedAndGivesTheExtension)
{
    const auto dir = tvx::test::MakeTempFolder("ui-qt-filter");
    std::filesystem::create_directories(dir);
    QString suffix;
    WhenModal<QFileDialog>([&](QFileDialog& dialog) {
        const QString cgats = dialog.nameFilters().at(1);
        dialog.selectNameFilter(cgats);
        emit dialog.filterSelected(cgats);  // as the filter box does when the user picks one
        suffix = dialog.defaultSuffix();
        dialog.selectFile(QString::fromStdString((dir / "readings").string()));
        QMetaObject::invokeMethod(&dialog, "accept");
    });
    ui::FileDialogOptions chooser{"Save file as:", "MeasurementData", "txt", "*.txt|*.txt|CGATS|*.ti3;*.txt", false};
    int filter = -1;
    chooser.chosenFilter = &filter;
    std::string path;
    ASSERT_TRUE(Tk().RunSaveDialog(chooser, path));
    EXPECT_EQ(suffix, "ti3");
    EXPECT_EQ(filter, 1);
    EXPECT_EQ(std::filesystem::path(path), dir / "readings.ti3");
    std::filesystem::remove_all(dir);
}

TEST(FileFilterTest, TheSuffixIsThatOfTheFirstPlainPattern)
{
    const std::string filter = "*.txt|*.txt|CGATS|*.ti3;*.txt|All|*|Any|*.t?t";
    const char* expected[] = {"txt", "ti3", "", "", ""};
    for (int index = 0; index < 5; ++index) {
        SCOPED_TRACE(index);
        EXPECT_EQ(ui::FilterSuffix(filter, index), expected[index]);
    }
    EXPECT_EQ(ui::FilterSuffix(filter, -1), "");
}

TEST(FileFilterTest, PairsBecomeQtNameFilters)
{
    struct Case {
        const char* filter;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"", {}},
        {"*.txt|*.txt", {"*.txt (*.txt)"}},
        {"*.*|*.*", {"*.* (*.*)"}},
        {"Tables|*.txt;*.csv|All files|*", {"Tables (*.txt *.csv)", "All files (*)"}},
        {"Profiles", {"Profiles (*)"}},
        {"Profiles|", {"Profiles (*)"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.filter);
        EXPECT_EQ(ui::QtNameFilters(c.filter), c.expected);
    }
}

TEST(QtToolkitTest, ProcessMessagesShowsWhatTheModelShows)
{
    ui::Form status("ToolkitStatus");
    status.clientWidth = 353;
    status.clientHeight = 51;
    status.Show();
    Tk().ProcessMessages();
    ASSERT_NE(tvx::test::WindowOf(status), nullptr);
    EXPECT_TRUE(tvx::test::WindowOf(status)->isVisible());
    status.Hide();
    Tk().ProcessMessages();
    EXPECT_FALSE(tvx::test::WindowOf(status)->isVisible());
}

TEST(QtToolkitTest, TheHourglassDoesNotStack)
{
    Tk().SetCursor(ui::Cursor::Hourglass);
    Tk().SetCursor(ui::Cursor::Hourglass);
    ASSERT_NE(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    Tk().SetCursor(ui::Cursor::Default);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    Tk().SetCursor(ui::Cursor::Default);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST(QtToolkitTest, CurrentDirectoryIsTheProcessDirectory)
{
    std::string dir;
    ASSERT_TRUE(Tk().CurrentDirectory(dir));
    EXPECT_EQ(std::filesystem::path(dir), std::filesystem::current_path());
}

}  // namespace
