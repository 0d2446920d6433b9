// Tonivex as a new user meets it on a real X server, with the simulated
// instrument and the demo working folder: first run with the instrument
// calibration, the 35-colour chart measured and saved, an update and the
// tone-curve view, the custom chart setup. Input goes through the X server.
#include <gtest/gtest.h>
#include <lcms2.h>
#include <unistd.h>

#include <QApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QMessageBox>
#include <QScreen>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "instrument/Driver.h"
#include "tests/display/OnScreen.h"
#include "tests/display/ProgramOnScreen.h"
#include "tools/demo/DemoData.h"
#include "ui/qt/QtApplication.h"
#include "updater/app/TonivexProgram.h"

namespace tvx::test {
namespace {

namespace fs = std::filesystem;

class TonivexOnScreen : public ProgramOnScreen<TonivexProgram> {
protected:
    void SetUp() override
    {
        Enter("tonivex-onscreen");
        std::vector<std::string> notes;
        std::string error;
        ASSERT_EQ(WriteDemoData(folder.string(), DemoOptions{}, notes, error), 1) << error;
        SetPresses(false);
    }

    // The press of today on the 35-colour chart; with presses, every poll
    // of the button is one. Read again whenever a window opens the instrument.
    void SetPresses(bool every)
    {
        std::ofstream(folder / "sim.conf") << "press-chart EURO 35 drift\npress-every " << (every ? 1 : 0) << "\n";
    }

    void Start()
    {
        OnGui([&] {
            program = std::make_unique<TonivexProgram>(ui::QtApplication::Instance()->GetToolkit());
            ui::QtApplication::Instance()->SetMainForm(program->main);
            program->main.Show();
            ui::QtApplication::Instance()->Sync();
        });
        ASSERT_NO_FATAL_FAILURE(WaitShown(program->main));
    }

    static double ModalShown()
    {
        return OnGui([] { return ModalBox() ? ShownShare(*ModalBox()) : 0.0; });
    }
    // The colour the X server shows at (x, y) of a control.
    static QRgb ScreenPixel(const ui::Form& form, const std::string& control, int x, int y)
    {
        return OnGui([&] {
            QWidget* window = WindowOf(form);
            const QPoint at = ControlOf(form, control)->mapTo(window, QPoint(x, y));
            return QGuiApplication::primaryScreen()
                ->grabWindow(window->winId(), at.x(), at.y(), 1, 1)
                .toImage()
                .pixel(0, 0);
        });
    }
    static QRgb Rgb(ui::TColor color) { return qRgb(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF); }
    static std::string LabelText(const ui::Form& form, const std::string& control)
    {
        return OnGui([&] { return static_cast<QLabel*>(ControlOf(form, control))->text().toStdString(); });
    }

    // The 35-colour chart chosen and its window open, with the calibration
    // (asked for on the first run) out of the way unless wanted.
    void Open35(bool calibration)
    {
        ASSERT_TRUE(ClickMenu(program->main, "Preference", "35 Colors Chart"));
        ASSERT_TRUE(WaitUntil([&] { return program->main.Prefs().chartKind == kChart35; }));
        OnGui([&] { program->main.Prefs().calibrationPending = calibration ? 1 : 0; });
        ASSERT_TRUE(Click(program->main, "Button7"));
        ASSERT_TRUE(
            WaitUntil([&] { return Visible(program->measure35) && (!calibration || Visible(program->calDlg)); }));
        Idle(300);
    }
    // The measuring window left through "Cancel" and its question.
    void Cancel35()
    {
        ASSERT_TRUE(Click(program->measure35, "Button2"));
        ASSERT_TRUE(WaitUntil([] { return ModalBox() != nullptr; }));
        ASSERT_TRUE(KeysToModal("Return"));
        ASSERT_TRUE(WaitUntil([&] { return !Visible(program->measure35); }));
    }
    // The label shows the model's caption, all of it inside the window.
    static void ExpectLabelOnScreen(ui::Form& form, const std::string& control)
    {
        const std::string caption = OnGui([&] { return form[control].caption; });
        EXPECT_FALSE(caption.empty());
        EXPECT_EQ(LabelText(form, control), caption);
        EXPECT_TRUE(OnGui([&] { return TextFullyShown(*ControlOf(form, control)); })) << "cut: " << caption;
    }
    // A file chooser open: the path typed over its proposal, then Return.
    static void ChooseFile(const fs::path& path)
    {
        ASSERT_TRUE(WaitUntil([] { return ModalBox() != nullptr; }));
        Idle(300);
        Idle(1200);  // the chooser learns the files' types a while after it lists them
        EXPECT_TRUE(OnGui([] { return ChooserColumnsShown(); })) << "the chooser cuts its columns";
        ASSERT_TRUE(KeysToModal("ctrl+a"));
        ASSERT_TRUE(TypeToModal(path.string()));
        ASSERT_TRUE(KeysToModal("Return"));
        ASSERT_TRUE(WaitUntil([] { return ModalBox() == nullptr; }));
    }
};

// A window that nobody touches costs next to nothing: CPU seconds over two
// seconds of waiting, far below a window re-created on every pass.
constexpr double kIdleCpu = 0.1;

TEST_F(TonivexOnScreen, FirstRunMeasuresThe35ColourChartAndUpdatesTheProfile)
{
    ASSERT_NO_FATAL_FAILURE(Start());
    TMainForm& main = program->main;
    ASSERT_TRUE(ClickMenu(main, "Preference", "35 Colors Chart"));
    ASSERT_TRUE(WaitUntil([&] { return main.Prefs().chartKind == kChart35; }));

    // First run: the measuring window asks for the instrument calibration.
    ChartMeasureWindow& measure = program->measure35;
    ui::Form& cal = program->calDlg;
    ASSERT_TRUE(Click(main, "Button7"));
    ASSERT_TRUE(WaitUntil([&] { return Visible(measure) && Visible(cal); }));
    Idle(500);
    {
        SCOPED_TRACE("calibration dialog open");
        EXPECT_LT(CpuWhileIdle(2000), kIdleCpu);
        EXPECT_EQ(OnGui([&] { return static_cast<QLabel*>(ControlOf(cal, "Label1"))->text().toStdString(); }),
                  "Please calibrate black point.");
        EXPECT_GT(Shown(cal), 0.97);
        EXPECT_EQ(Shows(cal), 1);
        EXPECT_EQ(Shows(measure), 1);
        for (const ui::Form* form : std::initializer_list<const ui::Form*>{&main, &measure, &cal})
            ExpectFrameButtons(*form);
        ExpectTitleRoom(cal);
    }
    ASSERT_TRUE(Click(cal, "Button1"));
    ASSERT_TRUE(WaitUntil([&] { return cal["Label1"].caption == "Please calibrate white point."; }));
    ASSERT_TRUE(Click(cal, "Button1"));
    ASSERT_TRUE(WaitUntil([&] { return cal["Label1"].caption == "Finished."; }));
    ASSERT_TRUE(Click(cal, "BitBtn1"));
    ASSERT_TRUE(WaitUntil([&] { return !Visible(cal); }));
    {
        SCOPED_TRACE("measuring window waiting for the first patch");
        Idle(300);
        EXPECT_LT(CpuWhileIdle(2000), kIdleCpu);
        EXPECT_GT(Shown(measure), 0.97);
        EXPECT_EQ(Shows(measure), 1);
        // The count, the wide mark on the first patch, the cross on the others.
        EXPECT_EQ(LabelText(measure, "CountLabel"), "0 of 35 measured");
        EXPECT_EQ(ScreenPixel(measure, "Shape1", 1, 1), Rgb(ui::clBlue));
        EXPECT_EQ(ScreenPixel(measure, "Shape2", 1, 1), Rgb(ui::clWhite));
        EXPECT_EQ(ScreenPixel(measure, "Shape2", 0, 0), Rgb(ui::clBlack));
        EXPECT_EQ(ScreenPixel(measure, "Shape2", 3, 3), Rgb(ui::clSilver)) << "no cross on an unread patch";
    }

    // "Cancel" asks first; the question stays above the measuring window.
    ASSERT_TRUE(Click(measure, "Button2"));
    ASSERT_TRUE(WaitUntil([] { return ModalBox() != nullptr; }));
    Idle(1500);
    EXPECT_GT(ModalShown(), 0.97) << "the question is covered";
    ASSERT_TRUE(KeysToModal("Return"));
    ASSERT_TRUE(WaitUntil([&] { return !Visible(measure); }));

    // Now the instrument's button is pressed at every poll; ticks are made
    // short so the 35 patches take seconds, not half a minute.
    SetPresses(true);
    OnGui([&] { measure.Timer1().interval = 100; });
    ASSERT_TRUE(Click(main, "Button7"));
    ASSERT_TRUE(WaitUntil([&] { return Visible(measure) && measure.remaining == 0; }, 30000));
    EXPECT_FALSE(OnGui([&] { return Visible(cal); })) << "the calibration is asked for on the first run only";
    EXPECT_EQ(Shows(measure), 2);
    EXPECT_GT(Shown(measure), 0.97) << "patches not painted in their colours";
    EXPECT_EQ(LabelText(measure, "CountLabel"), "35 of 35 measured");
    {
        SCOPED_TRACE("read patches: the current one marked in its contrasting colour, no crosses");
        // Presses go on at every poll and move the mark: the polls pause
        // while the screen is compared with the window's state.
        OnGui([&] {
            measure.Timer1().enabled = false;
            ui::QtApplication::Instance()->Sync();
        });
        Idle(400);
        const auto [current, currentPen, other, otherFill] = OnGui([&] {
            const int mark = measure.currentPatch, read = mark == 0 ? 1 : 0;
            return std::tuple{mark, measure.shapes[mark]->penColor, read, measure.shapes[read]->brushColor};
        });
        EXPECT_NE(currentPen, ui::clBlack) << "the current patch is not marked";
        EXPECT_EQ(ScreenPixel(measure, "Shape" + std::to_string(current + 1), 1, 1), Rgb(currentPen));
        EXPECT_EQ(ScreenPixel(measure, "Shape" + std::to_string(other + 1), 3, 3), Rgb(otherFill));
        OnGui([&] {
            measure.Timer1().enabled = true;
            ui::QtApplication::Instance()->Sync();
        });
    }

    // While the Save chooser is open, presses take no reading.
    ASSERT_TRUE(Click(measure, "Button4"));
    ASSERT_TRUE(WaitUntil([] { return ModalBox() != nullptr; }));
    struct Readings {
        int current = 0;
        std::vector<ColorTriple> xyz;
        bool operator==(const Readings& other) const
        {
            return current == other.current && xyz.size() == other.xyz.size() &&
                   std::memcmp(xyz.data(), other.xyz.data(), xyz.size() * sizeof(ColorTriple)) == 0;
        }
    };
    const auto readings = [&] { return OnGui([&] { return Readings{measure.currentPatch, measure.patchXYZ}; }); };
    const Readings whenOpened = readings();
    Idle(1500);
    EXPECT_TRUE(readings() == whenOpened) << "a reading was taken behind the chooser";
    EXPECT_GT(ModalShown(), 0.97) << "the chooser is covered";
    ASSERT_NO_FATAL_FAILURE(ChooseFile(folder / "today-35.txt"));
    ASSERT_TRUE(WaitUntil([&] { return measure.saved == 1; }));
    EXPECT_TRUE(fs::is_regular_file(folder / "today-35.txt"));

    ASSERT_TRUE(Click(measure, "Button3"));
    ASSERT_TRUE(WaitUntil([&] { return !Visible(measure); }));
    EXPECT_NE(OnGui([&] { return main["Label2"].caption; }).find("today-35"), std::string::npos);
    EXPECT_EQ(OnGui([&] { return main.NewSet().count; }), 35);

    // The update, then the tone-curve view.
    ui::Form& curves = program->drawCurve;
    ASSERT_TRUE(Click(main, "Button1"));
    ASSERT_NO_FATAL_FAILURE(ChooseFile(folder / "Updated.icm"));
    ASSERT_TRUE(WaitUntil([&] { return Visible(curves); }, 20000));
    Idle(300);
    {
        SCOPED_TRACE("tone-curve view open");
        EXPECT_LT(CpuWhileIdle(2000), kIdleCpu);
        EXPECT_GT(Shown(curves), 0.97);
        EXPECT_EQ(Shows(curves), 1);
        ExpectFrameButtons(curves);
    }
    // Beside the curves, the report of the update, painted and readable.
    ui::Form& report = program->report;
    ASSERT_TRUE(WaitUntil([&] { return Visible(report); }));
    {
        SCOPED_TRACE("update report open");
        EXPECT_GT(Shown(report), 0.97);
        EXPECT_GT(Shown(curves), 0.97) << "the report covers the curves";
        const auto [reportFrame, curvesFrame, mainFrame] = OnGui([&] {
            return std::tuple{WindowOf(report)->frameGeometry(), WindowOf(curves)->frameGeometry(),
                              WindowOf(main)->frameGeometry()};
        });
        EXPECT_FALSE(reportFrame.intersects(curvesFrame)) << "the report lies over the curves";
        EXPECT_FALSE(reportFrame.intersects(mainFrame)) << "the report lies over the main window";
        EXPECT_EQ(Shows(report), 1);
        ExpectFrameButtons(report);
        EXPECT_EQ(LabelText(report, "Label1"), "CIEDE2000 against the new measurements");
        const std::string mean = LabelText(report, "MeanUpdated");
        EXPECT_FALSE(mean.empty());
        EXPECT_EQ(mean, OnGui([&] { return report["MeanUpdated"].caption; }));
        EXPECT_EQ(LabelText(report, "Worst1").rfind("Patch ", 0), 0u);
    }
    ASSERT_TRUE(Click(report, "Button1"));
    EXPECT_TRUE(WaitUntil([&] { return !Visible(report); }));
    cmsHPROFILE profile = cmsOpenProfileFromFile((folder / "Updated.icm").c_str(), "r");
    ASSERT_NE(profile, nullptr);
    EXPECT_EQ(cmsGetColorSpace(profile), cmsSigCmykData);
    cmsCloseProfile(profile);
    {
        // The box stays above the view, which stays on top of other windows
        // and takes no input while the box is open.
        SCOPED_TRACE("curves that cannot be saved");
        fs::create_symlink("/nonexistent-folder/curves.csv", folder / "lost.csv");
        ASSERT_TRUE(Click(curves, "Button2"));
        ASSERT_TRUE(WaitUntil([] { return ModalBox() != nullptr; }));
        Idle(300);
        ASSERT_TRUE(KeysToModal("ctrl+a"));
        ASSERT_TRUE(TypeToModal((folder / "lost.csv").string()));
        ASSERT_TRUE(KeysToModal("Return"));
        ASSERT_TRUE(WaitUntil([] { return qobject_cast<QMessageBox*>(ModalBox()) != nullptr; }));
        Idle(500);
        ExpectAboveAfterClick(OnGui([] { return ModalBox(); }), curves, 10, 10);
        ASSERT_TRUE(KeysToModal("Return"));
        ASSERT_TRUE(WaitUntil([] { return ModalBox() == nullptr; }));
        EXPECT_TRUE(HasKeyboard(curves));
    }
    {
        SCOPED_TRACE("tone-curve view resized");
        ASSERT_TRUE(ResizeWindow(curves, 500, 560));
        ASSERT_TRUE(WaitUntil([&] { return curves.clientWidth == 500 && curves.clientHeight == 560; }));
        Idle(300);
        EXPECT_GT(Shown(curves), 0.97);
        EXPECT_EQ(Shows(curves), 1) << "resizing re-created the window";
        // Low right in the plot, between grid lines and away from the
        // curves: outside the window as first shown, grey once the plot is
        // drawn to the new size. The buttons moved below the plot.
        const auto [plot, ok] = OnGui([&] { return std::pair{program->drawCurve.Plot(), curves["Button1"]}; });
        EXPECT_GT(plot.GridX(95), 322);
        EXPECT_EQ(ScreenPixel(curves, "Button1", plot.GridX(95) - ok.left, plot.GridY(5) - ok.top), Rgb(ui::clGray));
        EXPECT_GT(ok.top, plot.bottom);
        EXPECT_EQ(OnGui([&] { return ControlOf(curves, "Button1")->geometry(); }),
                  QRect(ok.left, ok.top, ok.width, ok.height));
    }
    ASSERT_TRUE(Click(curves, "Button1"));
    EXPECT_TRUE(WaitUntil([&] { return !Visible(curves); }));
}

TEST_F(TonivexOnScreen, CustomChartSetupOpensPaintedAndCancels)
{
    ASSERT_NO_FATAL_FAILURE(Start());
    ui::Form& setup = program->variableChart;
    ASSERT_TRUE(ClickMenu(program->main, "Preference", "Custom Chart"));
    ASSERT_TRUE(WaitUntil([&] { return Visible(setup); }));
    Idle(300);
    EXPECT_LT(CpuWhileIdle(2000), kIdleCpu);
    EXPECT_GT(Shown(setup), 0.97);
    EXPECT_EQ(Shows(setup), 1);
    ASSERT_TRUE(Click(setup, "Button2"));
    EXPECT_TRUE(WaitUntil([&] { return !Visible(setup); }));
}

// The status line of the 35-colour window and the calibration dialog's
// failures, read from the widgets while the window is on screen: every word
// of them inside the window.
TEST_F(TonivexOnScreen, StatusAndCalibrationTextsAreShownWhole)
{
    ASSERT_NO_FATAL_FAILURE(Start());
    ChartMeasureWindow& measure = program->measure35;
    struct StatusCase {
        const char* name;
        const char* sim;  // after the chart readings
        int readings;     // per patch
        const char* starts;
    };
    const StatusCase statusCases[] = {
        {"several readings per patch", "", 3, "Reading 1 of 3"},
        {"instrument problem", "press 1\nfail 1 7\n", 1, "Problem Making Measurement"},
    };
    for (const StatusCase& c : statusCases) {
        SCOPED_TRACE(c.name);
        std::ofstream(folder / "sim.conf") << "press-chart EURO 35 drift\n" << c.sim;
        OnGui([&] { program->main.Prefs().readingsPerPatch = c.readings; });
        ASSERT_NO_FATAL_FAILURE(Open35(false));
        ASSERT_TRUE(WaitUntil([&] { return measure["StatusLabel"].caption.rfind(c.starts, 0) == 0; }, 5000))
            << measure["StatusLabel"].caption;
        Idle(200);
        ExpectLabelOnScreen(measure, "StatusLabel");
        ASSERT_NO_FATAL_FAILURE(Cancel35());
    }

    ui::Form& cal = program->calDlg;
    struct CalCase {
        const char* name;
        const char* sim;
        int clicks;  // of "Calibration"
        const char* text;
    };
    const CalCase calCases[] = {
        {"black refused", "result CSDLCalibrateBlack 5\n", 1,
         "Black point calibration failed. Please calibrate black point again."},
        {"white refused", "result CSDLCalibrateWhite 5\n", 2,
         "White point calibration failed. Please calibrate white point again."},
    };
    OnGui([&] { program->main.Prefs().readingsPerPatch = 1; });
    for (const CalCase& c : calCases) {
        SCOPED_TRACE(c.name);
        std::ofstream(folder / "sim.conf") << c.sim;
        ASSERT_NO_FATAL_FAILURE(Open35(true));
        for (int i = 0; i < c.clicks; ++i) {
            const int step = OnGui([&] { return program->calDlg.step; });
            ASSERT_TRUE(Click(cal, "Button1"));
            if (i + 1 < c.clicks) ASSERT_TRUE(WaitUntil([&] { return program->calDlg.step > step; }));
        }
        ASSERT_TRUE(WaitUntil([&] { return cal["Label1"].caption == c.text; }));
        Idle(200);
        ExpectLabelOnScreen(cal, "Label1");
        ASSERT_TRUE(Click(cal, "Button2"));
        ASSERT_TRUE(WaitUntil([&] { return !Visible(cal); }));
        ASSERT_NO_FATAL_FAILURE(Cancel35());
    }
}

// Under a window manager a click on the window a dialog blocks must not bury
// the dialog: the blocked window ignores input, so the user would be stuck.
// Escape closes the dialogs, and the keyboard goes back to the window below.
TEST_F(TonivexOnScreen, DialogsStayAboveTheWindowsTheyBlock)
{
    ASSERT_NO_FATAL_FAILURE(Start());
    TMainForm& main = program->main;
    struct DialogCase {
        const char* item;
        ui::Form* dialog;
    };
    const DialogCase cases[] = {{"Readings per Patch...", &program->readings},
                                {"Custom Chart", &program->variableChart}};
    for (const DialogCase& c : cases) {
        SCOPED_TRACE(c.item);
        ASSERT_TRUE(ClickMenu(main, "Preference", c.item));
        ASSERT_TRUE(WaitUntil([&] { return Visible(*c.dialog); }));
        Idle(300);
        ExpectFrameButtons(*c.dialog);
        ExpectAboveAfterClick(OnGui([&] { return WindowOf(*c.dialog); }), main, 3, 150);
        ASSERT_TRUE(KeysToWindow(*c.dialog, "Escape"));
        EXPECT_TRUE(WaitUntil([&] { return !Visible(*c.dialog); })) << "Escape left it open";
        EXPECT_TRUE(HasKeyboard(main));
    }

    // The measuring window over the main window, the calibration over both.
    ASSERT_NO_FATAL_FAILURE(Open35(false));
    ExpectAboveAfterClick(OnGui([&] { return WindowOf(program->measure35); }), main, 3, 150);
    ASSERT_TRUE(Click(program->measure35, "Button1"));
    ASSERT_TRUE(WaitUntil([&] { return Visible(program->calDlg); }));
    Idle(300);
    QWidget* cal = OnGui([&] { return WindowOf(program->calDlg); });
    ExpectAboveAfterClick(cal, program->measure35, 10, 10);
    ExpectAboveAfterClick(cal, main, 3, 150);
    ASSERT_TRUE(KeysToWindow(program->calDlg, "Escape"));
    EXPECT_TRUE(WaitUntil([&] { return !Visible(program->calDlg); })) << "Escape left it open";

    // A question answered: the keyboard is the measuring window's again.
    ASSERT_TRUE(Click(program->measure35, "Button2"));
    ASSERT_TRUE(WaitUntil([] { return ModalBox() != nullptr; }));
    ExpectAboveAfterClick(OnGui([] { return ModalBox(); }), program->measure35, 10, 10);
    ASSERT_TRUE(KeysToModal("Escape"));
    ASSERT_TRUE(WaitUntil([] { return ModalBox() == nullptr; }));
    EXPECT_TRUE(HasKeyboard(program->measure35));
    ASSERT_NO_FATAL_FAILURE(Cancel35());
}

// The splash is painted while the program waits behind it, under a window
// manager too, which maps and exposes it only after the program asked.
TEST_F(TonivexOnScreen, AboutSplashIsPaintedWhileItWaits)
{
    ASSERT_NO_FATAL_FAILURE(Start());
    EXPECT_GT(SplashShare<TOpeningDig>([&] { return ClickMenu(program->main, "Help", "About KAVLO Tonivex"); }), 0.97)
        << "the splash is blank or elsewhere";
}

}  // namespace
}  // namespace tvx::test
