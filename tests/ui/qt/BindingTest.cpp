#include <gtest/gtest.h>
#include <unistd.h>

#include <QAction>
#include <QComboBox>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollBar>
#include <QTest>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "tests/TestFiles.h"
#include "tests/ui/qt/BindingTestSupport.h"
#include "ui/qt/MenuBinding.h"
#include "ui/qt/QtApplication.h"

namespace {

using tvx::test::Find;
using tvx::test::WindowOf;
using ui::ControlKind;
using ui::Form;

class BindingTest : public testing::Test {
protected:
    ui::QtApplication& app = *ui::QtApplication::Instance();
    void TearDown() override { tvx::test::FlushDeletedWindows(); }
};

QColor Pixel(const QImage& image, int x, int y) { return image.pixelColor(x, y); }

TEST_F(BindingTest, WindowsFollowTheModelAfterAHandlerRuns)
{
    Form main("SyncMain");
    main.caption = "KAVLO Tonivex";
    main.clientWidth = 300;
    main.clientHeight = 200;
    main.color = ui::clSilver;
    main.menu = {ui::MakeMenu("Pref1", "Preference",
                              {ui::MakeMenuItem("K10", "Custom Chart"), ui::MakeMenuItem("N351", "35 Colors Chart")})};
    main.FindMenuItem("N351")->checked = true;
    ui::Control& label = main.Add(ControlKind::Label, "Label2", 10, 10, 100, 13);
    label.caption = "_______________";
    ui::Control& button = main.Add(ControlKind::Button, "Button1", 10, 40, 75, 25);
    button.caption = "Update Profile";
    ui::Control& other = main.Add(ControlKind::Button, "Button7", 100, 40, 75, 25);
    main.Add(ControlKind::Edit, "Edit1", 10, 80, 50, 21).text = "4";
    main.Show();

    Form status("SyncStatus");
    status.clientWidth = 353;
    status.clientHeight = 51;
    status.border = ui::BorderStyle::None;
    int statusShows = 0;
    status.onShow = [&] { ++statusShows; };

    button.onClick = [&] {
        label.caption = "drift-35.txt";
        other.enabled = false;
        main["Edit1"].visible = false;
        main.FindMenuItem("K10")->checked = true;
        main.FindMenuItem("N351")->checked = false;
        main.FindMenuItem("N351")->enabled = false;
        status.Show();
    };
    app.Sync();
    ASSERT_NE(WindowOf(main), nullptr);
    EXPECT_TRUE(WindowOf(main)->isVisible());
    EXPECT_EQ(WindowOf(main)->windowTitle(), "KAVLO Tonivex");
    EXPECT_FALSE(WindowOf(status)->isVisible());
    EXPECT_EQ(Find<QLabel>(main, "Label2")->text(), "_______________");
    EXPECT_TRUE(Find<QAction>(main, "N351")->isChecked());

    Find<QPushButton>(main, "Button1")->click();

    EXPECT_EQ(Find<QLabel>(main, "Label2")->text(), "drift-35.txt");
    EXPECT_FALSE(Find<QPushButton>(main, "Button7")->isEnabled());
    EXPECT_TRUE(Find<QLineEdit>(main, "Edit1")->isHidden());
    EXPECT_TRUE(Find<QAction>(main, "K10")->isChecked());
    EXPECT_FALSE(Find<QAction>(main, "N351")->isChecked());
    EXPECT_FALSE(Find<QAction>(main, "N351")->isEnabled());
    EXPECT_TRUE(WindowOf(status)->isVisible());
    app.Sync();
    EXPECT_EQ(statusShows, 1);  // the model fired it; showing the window does not again

    status.Hide();
    app.Sync();
    EXPECT_FALSE(WindowOf(status)->isVisible());
}

// A long name shown in a narrow window is cut in the middle and whole in
// the tooltip; a name that fits is shown as it is, with no tooltip. The
// model's caption stays whole either way.
TEST_F(BindingTest, AnElidedLabelShortensItsTextToTheWindowAndTellsTheWholeInItsTooltip)
{
    const std::string longName = "press-run-2026-12-16-coated-fogra51-m1-second-batch-final.txt";
    struct Case {
        const char* name;
        std::string caption;
        bool cut;
    };
    const Case cases[] = {{"long", longName, true}, {"short", "drift-35.txt", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        tvx::test::FlushDeletedWindows();  // the last case's window
        Form form("ElidedLabelForm");
        form.clientWidth = 200;
        form.clientHeight = 40;
        ui::Control& label = form.Add(ControlKind::Label, "Label2", 60, 10, 100, 14);
        label.elided = true;
        label.caption = c.caption;
        form.Show();
        app.Sync();
        auto* shown = Find<QLabel>(form, "Label2");
        ASSERT_NE(shown, nullptr);
        EXPECT_EQ(label.caption, c.caption);
        EXPECT_LE(shown->geometry().right(), 199);
        if (c.cut) {
            EXPECT_TRUE(shown->text().contains(QChar(0x2026))) << shown->text().toStdString();
            EXPECT_LT(shown->text().size(), QString::fromStdString(c.caption).size());
            EXPECT_EQ(shown->toolTip().toStdString(), c.caption);
        } else {
            EXPECT_EQ(shown->text().toStdString(), c.caption);
            EXPECT_TRUE(shown->toolTip().isEmpty());
        }
        form.Hide();
        app.Sync();
    }
}

// A form shown beside another opens next to it, never over it: to its
// right when the screen has room there, else below, else to its left.
TEST_F(BindingTest, AFormShownBesideAnotherDoesNotCoverIt)
{
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    struct Case {
        const char* name;
        QPoint near;       // the first form's place
        QRect expectedIn;  // where the second form's frame must lie
    };
    const Case cases[] = {
        {"right",
         {screen.left() + 10, screen.top() + 10},
         QRect(QPoint(screen.left() + 110, screen.top()), screen.bottomRight())},
        {"below",
         {screen.right() - 150, screen.top() + 10},
         QRect(QPoint(screen.left(), screen.top() + 110), screen.bottomRight())},
        {"left",
         {screen.right() - 150, screen.bottom() - 150},
         QRect(screen.topLeft(), QPoint(screen.right() - 150, screen.bottom()))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        tvx::test::FlushDeletedWindows();  // the last case's windows
        Form curves("BesideCurves"), report("BesideReport");
        curves.left = c.near.x();
        curves.top = c.near.y();
        curves.clientWidth = curves.clientHeight = 100;
        report.clientWidth = 120;
        report.clientHeight = 80;
        report.left = curves.left;  // where it would open on its own: over the first
        report.top = curves.top;
        report.beside = &curves;
        curves.Show();
        report.Show();
        app.Sync();
        const QRect near = WindowOf(curves)->frameGeometry();
        const QRect far = WindowOf(report)->frameGeometry();
        EXPECT_FALSE(near.intersects(far)) << far.x() << "," << far.y();
        EXPECT_TRUE(c.expectedIn.contains(far)) << far.x() << "," << far.y();
        report.Hide();
        curves.Hide();
        app.Sync();
    }
}

// On a screen with room on no side, the first form moves to the screen's
// edge and the second goes beside it, covering only the gap's worth of it
// that the screen lacks.
TEST_F(BindingTest, OnAScreenTooSmallTheTwoFormsOverlapOnlyByWhatTheScreenLacks)
{
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    Form curves("CrampedCurves"), report("CrampedReport");
    curves.centered = true;
    curves.clientWidth = screen.width() - 100;
    curves.clientHeight = screen.height() - 60;
    report.clientWidth = 120;
    report.clientHeight = 80;
    report.beside = &curves;
    curves.Show();
    report.Show();
    app.Sync();
    const QRect near = WindowOf(curves)->frameGeometry();
    const QRect far = WindowOf(report)->frameGeometry();
    EXPECT_TRUE(screen.contains(near));
    EXPECT_TRUE(screen.contains(far));
    EXPECT_EQ(near.left(), screen.left());
    EXPECT_LE((near & far).width(), near.width() + far.width() - screen.width());
    EXPECT_GT(far.left(), near.left() + near.width() / 2) << "not beside: over the middle";
}

// Handlers set values freely; copying them onto the widgets must not look
// like user input and run the change handlers.
TEST_F(BindingTest, CopyingTheModelOntoWidgetsFiresNoHandlers)
{
    Form form("QuietSync");
    form.clientWidth = 300;
    form.clientHeight = 200;
    ui::Control& combo = form.Add(ControlKind::ComboBox, "ComboBox1", 10, 10, 120, 21);
    combo.items = {"JapanColor", "SWOP", "EURO"};
    ui::Control& edit = form.Add(ControlKind::Edit, "Edit2", 10, 40, 40, 21);
    ui::Control& radio = form.Add(ControlKind::RadioButton, "RadioButton2", 10, 70, 100, 17);
    ui::Control& bar = form.Add(ControlKind::ScrollBar, "ScrollBar1", 200, 10, 17, 150);
    bar.max = 13;
    int handlerRuns = 0;
    combo.onChange = edit.onChange = bar.onChange = radio.onClick = [&] { ++handlerRuns; };
    form.Show();
    app.Sync();

    combo.itemIndex = 2;
    edit.text = "70";
    radio.checked = true;
    bar.position = 9;
    app.Sync();

    EXPECT_EQ(Find<QComboBox>(form, "ComboBox1")->currentIndex(), 2);
    EXPECT_EQ(Find<QLineEdit>(form, "Edit2")->text(), "70");
    EXPECT_TRUE(Find<QRadioButton>(form, "RadioButton2")->isChecked());
    EXPECT_EQ(Find<QScrollBar>(form, "ScrollBar1")->value(), 9);
    EXPECT_EQ(handlerRuns, 0);
}

TEST_F(BindingTest, RepaintRunsOnPaintAndChangesMadeWhilePaintingAreShown)
{
    Form form("PaintForm");
    form.clientWidth = 200;
    form.clientHeight = 100;
    ui::Control& label = form.Add(ControlKind::Label, "Label1", 10, 10, 100, 13);
    int paints = 0;
    // Like a view that disables its opener while it paints: a model change
    // that no handler of an event made.
    form.onPaint = [&](ui::Canvas&) {
        ++paints;
        label.caption = "painted";
    };
    form.Show();
    app.Sync();
    ASSERT_TRUE(tvx::test::WaitUntil([&] { return paints >= 1; }));
    EXPECT_TRUE(tvx::test::WaitUntil([&] { return Find<QLabel>(form, "Label1")->text() == "painted"; }));

    const int before = paints;
    form.Repaint();
    app.Sync();
    EXPECT_TRUE(tvx::test::WaitUntil([&] { return paints > before; }));
}

TEST_F(BindingTest, UserInputUpdatesTheModelBeforeTheHandlerRuns)
{
    Form form("InputForm");
    form.clientWidth = 400;
    form.clientHeight = 300;
    ui::Control& combo = form.Add(ControlKind::ComboBox, "ComboBox2", 10, 10, 145, 21);
    combo.items = {"Custom Chart", "35 Colors Chart", "140 Colors Chart"};
    combo.itemIndex = 0;
    ui::Control& edit = form.Add(ControlKind::Edit, "Edit1", 10, 40, 40, 21);
    edit.maxLength = 2;
    ui::Control& r1 = form.Add(ControlKind::RadioButton, "RadioButton1", 10, 70, 100, 17);
    r1.caption = "21 Patches";
    r1.checked = true;
    ui::Control& r2 = form.Add(ControlKind::RadioButton, "RadioButton2", 10, 90, 100, 17);
    r2.caption = "34 Patches";
    ui::Control& bar = form.Add(ControlKind::ScrollBar, "ScrollBar1", 300, 10, 17, 200);
    bar.max = 9;
    ui::Control& shape = form.Add(ControlKind::Shape, "Shape3", 200, 10, 40, 40);
    form.Show();

    std::vector<std::string> seen;
    combo.onChange = [&] { seen.push_back("combo " + std::to_string(combo.itemIndex)); };
    edit.onChange = [&] { seen.push_back("edit " + edit.text); };
    r2.onClick = [&] { seen.push_back(std::string("radio2 ") + (r1.checked ? "r1 " : "") + (r2.checked ? "r2" : "")); };
    bar.onChange = [&] { seen.push_back("bar " + std::to_string(bar.position)); };
    shape.onMouseDown = [&](ui::MouseButton button, int x, int y) {
        seen.push_back(std::string(button == ui::MouseButton::Right ? "right " : "left ") + std::to_string(x) + "," +
                       std::to_string(y));
        shape.brushColor = ui::clRed;
    };
    app.Sync();

    QTest::keyClick(Find<QComboBox>(form, "ComboBox2"), Qt::Key_Down);
    QTest::keyClicks(Find<QLineEdit>(form, "Edit1"), "123");
    QTest::mouseClick(Find<QRadioButton>(form, "RadioButton2"), Qt::LeftButton);
    QTest::keyClick(Find<QScrollBar>(form, "ScrollBar1"), Qt::Key_Down);
    QTest::mousePress(Find<QWidget>(form, "Shape3"), Qt::RightButton, {}, QPoint(5, 7));

    EXPECT_EQ(seen, (std::vector<std::string>{"combo 1", "edit 1", "edit 12", "radio2 r2", "bar 1", "right 5,7"}));
    EXPECT_FALSE(Find<QRadioButton>(form, "RadioButton1")->isChecked());
    EXPECT_EQ(Find<QLineEdit>(form, "Edit1")->text(), "12");

    // A change the handler did not make is not kept: the model wins on sync.
    Find<QComboBox>(form, "ComboBox2")->setCurrentIndex(2);
    app.Sync();
    EXPECT_EQ(Find<QComboBox>(form, "ComboBox2")->currentIndex(), 1);
    EXPECT_EQ(combo.itemIndex, 1);
}

// Enter presses the default button and Escape the cancel button, wherever
// the focus is, and neither a disabled one.
TEST_F(BindingTest, EnterAndEscapePressTheDefaultAndTheCancelButton)
{
    Form form("EnterForm");
    form.clientWidth = 200;
    form.clientHeight = 100;
    form.Add(ControlKind::Edit, "Edit1", 10, 10, 40, 21);
    ui::Control& apply = form.Add(ControlKind::Button, "Button1", 10, 40, 75, 25);
    ui::Control& cancel = form.Add(ControlKind::Button, "Button2", 100, 40, 75, 25);
    apply.isDefault = true;
    cancel.isCancel = true;
    int applied = 0, cancelled = 0;
    apply.onClick = [&] { ++applied; };
    cancel.onClick = [&] { ++cancelled; };
    form.Show();
    app.Sync();

    struct Case {
        Qt::Key key;
        ui::Control* button;
        int* presses;
    };
    for (const Case& c : {Case{Qt::Key_Return, &apply, &applied}, Case{Qt::Key_Escape, &cancel, &cancelled}}) {
        SCOPED_TRACE(c.button->name);
        applied = cancelled = 0;
        c.button->enabled = true;
        app.Sync();
        QTest::keyClick(Find<QLineEdit>(form, "Edit1"), c.key);
        EXPECT_EQ(*c.presses, 1);
        EXPECT_EQ(applied + cancelled, 1) << "one key, one button";
        c.button->enabled = false;
        app.Sync();
        QTest::keyClick(Find<QLineEdit>(form, "Edit1"), c.key);
        EXPECT_EQ(*c.presses, 1);
    }
}

TEST_F(BindingTest, MenuItemsCarryChecksAndShortcutsAndReachTheirHandlers)
{
    Form form("MenuForm");
    form.clientWidth = 353;
    form.clientHeight = 243;
    int quits = 0, loads = 0;
    form.menu = {ui::MakeMenu("File1", "File",
                              {ui::MakeMenuItem("K7", "Load Measurement file"), ui::MenuSeparator(),
                               ui::MakeMenuItem("Exit1", "Quit", "Ctrl+Q")}),
                 ui::MakeMenu("Pref1", "Preference",
                              {ui::MakeMenuItem("K10", "Custom Chart"), ui::MakeMenuItem("N351", "35 Colors Chart")})};
    form.FindMenuItem("K7")->onClick = [&] { ++loads; };
    form.FindMenuItem("Exit1")->onClick = [&] { ++quits; };
    form.FindMenuItem("N351")->checked = true;
    form.Show();
    app.Sync();

    QAction* exit = Find<QAction>(form, "Exit1");
    ASSERT_NE(exit, nullptr);
    EXPECT_EQ(exit->shortcut(), QKeySequence("Ctrl+Q"));
    EXPECT_TRUE(Find<QAction>(form, "N351")->isChecked());
    EXPECT_FALSE(Find<QAction>(form, "K10")->isCheckable());  // no empty check box
    const QList<QAction*> fileActions = Find<QMenu>(form, "File1")->actions();
    ASSERT_EQ(fileActions.size(), 3);
    EXPECT_TRUE(fileActions[1]->isSeparator());

    exit->trigger();
    Find<QAction>(form, "K7")->trigger();
    form.FindMenuItem("K7")->enabled = false;
    app.Sync();
    Find<QAction>(form, "K7")->trigger();
    EXPECT_EQ(quits, 1);
    EXPECT_EQ(loads, 1);

    // Qt unchecks a checked item the user chooses; the model's state wins.
    Find<QAction>(form, "N351")->trigger();
    EXPECT_TRUE(Find<QAction>(form, "N351")->isChecked());

    // Every item is reached from the keyboard: a mnemonic each, unique among
    // its siblings, while the model keeps the caption as written.
    EXPECT_EQ(Find<QMenu>(form, "File1")->title(), "&File");
    EXPECT_EQ(Find<QMenu>(form, "Pref1")->title(), "&Preference");
    EXPECT_EQ(Find<QAction>(form, "K7")->text(), "&Load Measurement file");
    EXPECT_EQ(Find<QAction>(form, "Exit1")->text(), "&Quit");
    EXPECT_EQ(Find<QAction>(form, "K10")->text(), "&Custom Chart");
    EXPECT_EQ(Find<QAction>(form, "N351")->text(), "&35 Colors Chart");
    EXPECT_EQ(form.FindMenuItem("K10")->caption, "Custom Chart");
}

TEST_F(BindingTest, TimersRunWhileEnabledAndStopWhenTheHandlerStopsThem)
{
    Form form("TimerForm");
    ui::Timer& timer = form.AddTimer("Timer1", 5, false);
    int ticks = 0;
    timer.onTimer = [&] {
        if (++ticks == 3) timer.enabled = false;
    };
    app.Sync();
    QTest::qWait(30);
    EXPECT_EQ(ticks, 0);  // created stopped, and hidden forms do not matter

    timer.enabled = true;
    app.Sync();
    ASSERT_TRUE(tvx::test::WaitUntil([&] { return ticks >= 3; }));
    QTest::qWait(30);
    EXPECT_EQ(ticks, 3);
}

TEST_F(BindingTest, ADisabledFormTakesNoInputButIsNotGreyed)
{
    Form form("DisabledForm");
    form.clientWidth = 200;
    form.clientHeight = 100;
    ui::Control& button = form.Add(ControlKind::Button, "Button1", 10, 10, 75, 25);
    int clicks = 0;
    button.onClick = [&] { ++clicks; };
    form.enabled = false;
    form.Show();
    app.Sync();

    auto* widget = Find<QPushButton>(form, "Button1");
    QTest::mouseClick(widget, Qt::LeftButton);
    EXPECT_EQ(clicks, 0);
    EXPECT_TRUE(widget->isEnabled());
    WindowOf(form)->close();
    EXPECT_TRUE(form.visible);

    form.enabled = true;
    app.Sync();
    QTest::mouseClick(widget, Qt::LeftButton);
    EXPECT_EQ(clicks, 1);
}

TEST_F(BindingTest, TheCloseBoxClosesTheFormInTheModel)
{
    Form form("CloseForm");
    form.clientWidth = 100;
    form.clientHeight = 50;
    std::vector<std::string> events;
    form.onClose = [&] { events.push_back("close"); };
    form.onHide = [&] { events.push_back("hide"); };
    form.Show();
    app.Sync();

    WindowOf(form)->close();
    EXPECT_EQ(events, (std::vector<std::string>{"close", "hide"}));
    EXPECT_FALSE(form.visible);
    EXPECT_FALSE(WindowOf(form)->isVisible());
}

TEST_F(BindingTest, AFormReleasedByItsOwnHandlerTakesItsWindowAlong)
{
    auto splash = std::make_unique<Form>("ReleasedSplash");
    splash->clientWidth = 252;
    splash->clientHeight = 133;
    ui::Control& button = splash->Add(ControlKind::Button, "Button1", 10, 10, 75, 25);
    button.onClick = [&] { splash.reset(); };
    splash->Show();
    app.Sync();
    QPointer<QWidget> window = WindowOf(*splash);
    ASSERT_TRUE(window);

    Find<QPushButton>(*splash, "Button1")->click();
    EXPECT_EQ(splash, nullptr);
    EXPECT_FALSE(window->isVisible());
    tvx::test::FlushDeletedWindows();
    EXPECT_TRUE(window.isNull());
}

TEST_F(BindingTest, RenderedPngShowsMenuControlsAndPaintedContent)
{
    struct Case {
        const char* name;
        bool withMenu;
    };
    for (const Case c : {Case{"with menu", true}, Case{"without menu", false}}) {
        SCOPED_TRACE(c.name);
        Form form(std::string("RenderForm ") + c.name);
        form.clientWidth = 200;
        form.clientHeight = 120;
        form.color = ui::clSilver;
        if (c.withMenu) form.menu = {ui::MakeMenuItem("File1", "File")};
        ui::Control& shape = form.Add(ControlKind::Shape, "Shape1", 10, 10, 40, 30);
        shape.brushColor = ui::clBlue;
        shape.penColor = ui::clBlack;
        int paints = 0;
        form.onPaint = [&](ui::Canvas& canvas) {
            ++paints;
            canvas.SetBrush(ui::clLime);
            canvas.FillRect(100, 50, 150, 80);
        };
        // Never shown: the screenshot modes render hidden windows too.
        // Into a folder that does not exist yet, as a screenshot folder may not.
        const auto folder = tvx::test::MakeTempFolder("ui-qt-render");
        const std::string path = (folder / "shots" / "form.png").string();
        ASSERT_TRUE(ui::RenderFormToPng(form, path));

        QImage image(QString::fromStdString(path));
        ASSERT_FALSE(image.isNull());
        const int menuHeight = c.withMenu ? Find<QMenuBar>(form, "")->height() : 0;
        if (c.withMenu) {
            EXPECT_GT(menuHeight, 10);
        }
        EXPECT_EQ(image.width(), 200);
        EXPECT_EQ(image.height(), 120 + menuHeight);
        EXPECT_GE(paints, 1);
        const int dy = menuHeight;
        EXPECT_EQ(Pixel(image, 190, 110 + dy), QColor(192, 192, 192));
        EXPECT_EQ(Pixel(image, 10, 10 + dy), QColor(0, 0, 0));     // shape outline
        EXPECT_EQ(Pixel(image, 30, 25 + dy), QColor(0, 0, 255));   // shape fill
        EXPECT_EQ(Pixel(image, 120, 60 + dy), QColor(0, 255, 0));  // painted by onPaint
        EXPECT_FALSE(form.visible);
        std::filesystem::remove_all(folder);
    }
}

TEST_F(BindingTest, RunEndsOnTerminateAndClosingTheMainFormTerminates)
{
    Form form("RunForm");
    ui::Timer& timer = form.AddTimer("Timer1", 1, true);
    int ticks = 0;
    timer.onTimer = [&] {
        ++ticks;
        app.GetToolkit().Terminate();
    };
    EXPECT_EQ(app.Run(), 0);
    EXPECT_EQ(ticks, 1);
    EXPECT_FALSE(app.TerminateRequested());  // the request ended that run
    timer.enabled = false;

    Form main("RunMain");
    main.clientWidth = 100;
    main.clientHeight = 50;
    app.SetMainForm(main);
    main.Show();
    app.Sync();
    WindowOf(main)->close();
    EXPECT_FALSE(main.visible);
    EXPECT_TRUE(app.TerminateRequested());
    EXPECT_EQ(app.Run(), 0);  // asked before the loop ran: returns at once
    EXPECT_FALSE(app.TerminateRequested());
}

}  // namespace
