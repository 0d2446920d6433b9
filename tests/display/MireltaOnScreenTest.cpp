// Mirelta on a real X server with the simulated instrument: groups A, B and
// C measured and saved, the printer switched through the menu and its
// question, a window moved by the user kept in place across the switch.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QLabel>
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "calibrator/CalibratorProgram.h"
#include "calibrator/OpeningDialog.h"
#include "instrument/Driver.h"
#include "tests/display/OnScreen.h"
#include "tests/display/ProgramOnScreen.h"
#include "ui/qt/QtApplication.h"

namespace tvx::test {
namespace {

namespace fs = std::filesystem;

class MireltaOnScreen : public ProgramOnScreen<CalibratorProgram> {
protected:
    void SetUp() override
    {
        Enter("mirelta-onscreen");
        std::ofstream("Mirelset.ini", std::ios::binary) << "1\r\n";
        // A press at every poll; readings of many colours, round and round.
        std::ofstream settings("sim.conf");
        settings << "port 1\npress-every 1\n";
        for (int n = 0; n < 20; ++n) {
            char line[80];
            std::snprintf(line, sizeof line, "xyz %.3f %.3f %.3f\n", 0.05 + 0.04 * n, 0.06 + 0.0225 * (19 - n),
                          0.1 + 0.035 * (n % 7));
            settings << line;
        }
    }

    // Saves through the chooser by real keys; no reading is taken while it
    // is open, whatever the instrument's button does.
    template <class Patches>
    void SaveWhileMeasuring(TCalibratorWindow& window, const Patches& patches, const fs::path& path)
    {
        ASSERT_TRUE(Click(window, "Button2"));
        ASSERT_TRUE(WaitUntil([] { return ModalBox() != nullptr; }));
        const Patches before = OnGui([&] { return patches; });
        Idle(1000);
        EXPECT_TRUE(OnGui([&] { return patches == before; })) << "a reading was taken behind the chooser";
        EXPECT_GT(OnGui([] { return ShownShare(*ModalBox()); }), 0.97) << "the chooser is covered";
        EXPECT_TRUE(OnGui([] { return ChooserColumnsShown(); })) << "the chooser cuts its columns";
        ASSERT_TRUE(KeysToModal("ctrl+a"));
        ASSERT_TRUE(TypeToModal(path.string()));
        ASSERT_TRUE(KeysToModal("Return"));
        ASSERT_TRUE(WaitUntil([] { return ModalBox() == nullptr; }));
        ASSERT_TRUE(WaitUntil([&] { return window.saved == 1; }));
    }

    static void SwitchTo(TCalibratorWindow& from, const char* item, TCalibratorWindow& to)
    {
        ASSERT_TRUE(ClickMenu(from, "Printer Model", item));
        ASSERT_TRUE(WaitUntil([] { return ModalBox() != nullptr; }));
        ASSERT_TRUE(KeysToModal("Return"));  // "Do you change the printer ?"
        ASSERT_TRUE(WaitUntil([&] { return Visible(to) && !Visible(from); }));
    }

    void Start()
    {
        OnGui([&] {
            program = std::make_unique<CalibratorProgram>(ui::QtApplication::Instance()->GetToolkit());
            ui::QtApplication::Instance()->SetMainForm(program->mainDlg());
            program->Start();
            ui::QtApplication::Instance()->Sync();
        });
        ASSERT_NO_FATAL_FAILURE(WaitShown(program->mainDlg()));
    }

    // The count line clear of the patches above it, and the lines of text
    // whole inside the window, descenders too.
    static void ExpectTextClearOfPatches(const ui::Form& form)
    {
        SCOPED_TRACE(form.name);
        const auto [lowest, count] = OnGui([&] {
            int bottom = 0;
            for (const auto& control : form.Controls())
                if (control->kind == ui::ControlKind::Shape) bottom = std::max(bottom, control->top + control->height);
            return std::pair{bottom, ControlOf(form, "CountLabel")->geometry()};
        });
        EXPECT_GE(count.top() - lowest, 6) << "the count line touches the last row of patches";
        for (const char* label : {"CountLabel", "StatusLabel", "ReadingsLabel"})
            EXPECT_TRUE(OnGui([&] { return TextFullyShown(*ControlOf(form, label)); })) << label << " cut";
    }

    static std::size_t Lines(const fs::path& path)
    {
        std::ifstream in(path, std::ios::binary);
        std::string text((std::istreambuf_iterator<char>(in)), {});
        std::size_t lines = 0;
        for (char c : text) lines += c == '\n';
        return lines;
    }
};

TEST_F(MireltaOnScreen, MeasuresAndSavesEveryGroupAndKeepsTheWindowWhereTheUserPutIt)
{
    OnGui([&] {
        program = std::make_unique<CalibratorProgram>(ui::QtApplication::Instance()->GetToolkit());
        // Short ticks, so a few seconds measure a whole target.
        program->mainDlg().timer1.interval = 40;
        program->meas2Dlg().timer1.interval = 40;
        program->meas3Dlg().timer1.interval = 40;
        ui::QtApplication::Instance()->SetMainForm(program->mainDlg());
        program->Start();
        ui::QtApplication::Instance()->Sync();
    });
    ASSERT_NO_FATAL_FAILURE(WaitShown(program->mainDlg()));
    TMainDlg& groupA = program->mainDlg();
    TMeas2Dlg& groupB = program->meas2Dlg();
    TMeas3Dlg& groupC = program->meas3Dlg();
    // Where the window's client area is on the screen.
    const auto at = [](const ui::Form& form, QPoint point) {
        return WaitUntil([&] { return WindowOf(form)->mapToGlobal(QPoint(0, 0)) == point; });
    };
    const auto count = [](const ui::Form& form) {
        return OnGui([&] { return static_cast<QLabel*>(ControlOf(form, "CountLabel"))->text().toStdString(); });
    };

    ASSERT_TRUE(WaitUntil([&] { return Visible(groupA) && groupA.remaining == 0; }, 20000));
    Idle(200);
    EXPECT_GT(Shown(groupA), 0.97);
    ExpectTextClearOfPatches(groupA);
    ExpectFrameButtons(groupA);
    EXPECT_EQ(count(groupA), "28 of 28 measured");
    ASSERT_NO_FATAL_FAILURE(SaveWhileMeasuring(groupA, groupA.patchXYZ, folder / "groupA.dat"));
    EXPECT_EQ(Lines(folder / "groupA.dat"), 29u);

    ASSERT_TRUE(MoveWindow(groupA, 220, 130));
    ASSERT_TRUE(WaitUntil([&] { return groupA.left > 150 && groupA.left == WindowOf(groupA)->x(); }));
    Idle(300);
    const QPoint moved = OnGui([&] { return WindowOf(groupA)->mapToGlobal(QPoint(0, 0)); });
    ASSERT_NO_FATAL_FAILURE(SwitchTo(groupA, "Vessra B", groupB));
    EXPECT_TRUE(at(groupB, moved));
    ASSERT_TRUE(WaitUntil([&] { return groupB.remaining == 0; }, 20000));
    Idle(200);
    EXPECT_GT(Shown(groupB), 0.97);
    ExpectTextClearOfPatches(groupB);
    ExpectFrameButtons(groupB);
    EXPECT_EQ(count(groupB), "54 of 54 measured");
    ASSERT_NO_FATAL_FAILURE(SaveWhileMeasuring(groupB, groupB.patchXYZ, folder / "groupB.dat"));
    EXPECT_EQ(Lines(folder / "groupB.dat"), 55u);

    ASSERT_NO_FATAL_FAILURE(SwitchTo(groupB, "Vessra C", groupC));
    EXPECT_TRUE(at(groupC, moved));
    ASSERT_TRUE(WaitUntil([&] { return groupC.remaining == 0; }, 20000));
    Idle(200);
    EXPECT_GT(Shown(groupC), 0.97);
    ExpectTextClearOfPatches(groupC);
    ExpectFrameButtons(groupC);
    EXPECT_EQ(count(groupC), "84 of 84 measured");
    ASSERT_NO_FATAL_FAILURE(SaveWhileMeasuring(groupC, groupC.patchDensity, folder / "groupC.cm1"));
    EXPECT_TRUE(fs::is_regular_file(folder / "groupC.cm1"));

    EXPECT_LT(CpuWhileIdle(2000), 0.3) << "measuring every 40 ms, still far from a busy core";
    for (const ui::Form* form : {static_cast<const ui::Form*>(&groupA), static_cast<const ui::Form*>(&groupB),
                                 static_cast<const ui::Form*>(&groupC)})
        EXPECT_EQ(Shows(*form), 1) << form->name;
}

// The calibration dialog stays above the group window it blocks when that
// is clicked (groups A and B), Escape cancels it and gives the keyboard
// back; the About splash is painted while the program waits behind it.
TEST_F(MireltaOnScreen, CalibrationStaysAboveItsWindowAndTheSplashIsPainted)
{
    std::ofstream("sim.conf") << "port 1\n";  // no presses: nothing is measured meanwhile
    ASSERT_NO_FATAL_FAILURE(Start());
    TMainDlg& groupA = program->mainDlg();
    ui::Form& cal = program->calDlg();
    ASSERT_TRUE(Click(groupA, "Button1"));
    ASSERT_TRUE(WaitUntil([&] { return Visible(cal); }));
    Idle(300);
    ExpectFrameButtons(cal);
    ExpectTitleRoom(cal);
    ExpectAboveAfterClick(OnGui([&] { return WindowOf(cal); }), groupA, 3, 150);
    ASSERT_TRUE(KeysToWindow(cal, "Escape"));
    EXPECT_TRUE(WaitUntil([&] { return !Visible(cal); })) << "Escape left it open";
    EXPECT_TRUE(HasKeyboard(groupA));

    EXPECT_GT(SplashShare<TOpeningDlg>([&] { return ClickMenu(groupA, "Help", "About KAVLO Mirelta"); }), 0.97)
        << "the splash is blank or elsewhere";

    // The same dialog over group B's window, once the printer is switched.
    TMeas2Dlg& groupB = program->meas2Dlg();
    ASSERT_NO_FATAL_FAILURE(SwitchTo(groupA, "Vessra B", groupB));
    ASSERT_NO_FATAL_FAILURE(WaitShown(groupB));
    ASSERT_TRUE(Click(groupB, "Button1"));
    ASSERT_TRUE(WaitUntil([&] { return Visible(cal); }));
    Idle(300);
    ExpectAboveAfterClick(OnGui([&] { return WindowOf(cal); }), groupB, 3, 150);
    ASSERT_TRUE(KeysToWindow(cal, "Escape"));
    EXPECT_TRUE(WaitUntil([&] { return !Visible(cal); })) << "Escape left it open";
    EXPECT_TRUE(HasKeyboard(groupB));
}

}  // namespace
}  // namespace tvx::test
