// A program's run on the X server: an empty working folder of its own as
// the current folder, the simulated instrument configured by the file
// sim.conf in it, the windows shown counted, and the program released on
// the GUI thread at the end.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <QApplication>
#include <QFont>
#include <QFontMetrics>
#include <QRect>
#include <QScreen>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <tuple>

#include "instrument/Driver.h"
#include "tests/TestFiles.h"
#include "tests/display/OnScreen.h"
#include "ui/qt/QtApplication.h"

namespace tvx::test {

template <class Program>
class ProgramOnScreen : public ::testing::Test {
protected:
    void Enter(const std::string& name)
    {
        namespace fs = std::filesystem;
        folder = tvx::test::MakeTempFolder(name);
        previous = fs::current_path();
        fs::current_path(folder);
        setenv("CM1000_DRIVER", CM1000_SIM_PATH, 1);
        setenv("CM1000_SIM_CONFIG", (folder / "sim.conf").c_str(), 1);
        OnGui([&] {
            ResetInstrumentForTesting();
            shows = std::make_unique<ShowCounter>();
        });
    }
    void TearDown() override
    {
        OnGui([&] {
            program.reset();
            shows.reset();
            ResetInstrumentForTesting();
        });
        std::filesystem::current_path(previous);
        std::filesystem::remove_all(folder);
        unsetenv("CM1000_DRIVER");
        unsetenv("CM1000_SIM_CONFIG");
    }

    // The form is visible and the X server shows it as it renders itself.
    static double Shown(const ui::Form& form)
    {
        return OnGui([&] { return Visible(form) ? ShownShare(*WindowOf(form)) : 0.0; });
    }
    int Shows(const ui::Form& form)
    {
        return OnGui([&] { return shows->Shows(form); });
    }

    // The form's window is on screen, placed and painted (a window manager
    // maps and places it a while after it was shown).
    static void WaitShown(const ui::Form& form)
    {
        ASSERT_TRUE(WaitUntil([&] { return Visible(form); }));
        ASSERT_TRUE(WaitUntil([&] { return ShownShare(*WindowOf(form)) > 0.97; }));
        Idle(200);
    }

    // After a user's click on the owner, the window stays above it.
    static void ExpectAboveAfterClick(QWidget* upper, const ui::Form& owner, int x, int y)
    {
        ASSERT_TRUE(ClickWindow(owner, x, y));
        Idle(400);
        const auto [up, low] = OnGui([&] { return std::pair{XWindowOf(upper), XWindowOf(WindowOf(owner))}; });
        EXPECT_TRUE(StackedAbove(up, low)) << "fell behind " << owner.name;
        EXPECT_GT(OnGui([&] { return upper && upper->isVisible() ? ShownShare(*upper) : 0.0; }), 0.97)
            << "covered after " << owner.name << " was clicked";
    }
    // Under a window manager, the buttons it offers on the window's frame:
    // a tool window only closes; a window of fixed size is not maximised.
    static void ExpectFrameButtons(const ui::Form& form)
    {
        if (!WindowManagerRunning()) return;
        SCOPED_TRACE(form.name);
        const WId window = OnGui([&] { return XWindowOf(WindowOf(form)); });
        std::string actions;
        ASSERT_TRUE(WaitUntil([&] { return !(actions = AllowedActions(window)).empty(); }, 3000));
        EXPECT_NE(actions.find("_NET_WM_ACTION_CLOSE"), std::string::npos) << actions;
        if (form.border == ui::BorderStyle::ToolWindow) {
            EXPECT_EQ(actions.find("_NET_WM_ACTION_MINIMIZE"), std::string::npos) << actions;
        }
        if (!form.resizable || form.border == ui::BorderStyle::ToolWindow) {
            EXPECT_EQ(actions.find("_NET_WM_ACTION_MAXIMIZE"), std::string::npos) << actions;
        }
    }
    // Under a window manager the whole title shows on the frame: the window
    // leaves room for it in the bold 8-point sans of openbox's theme beside
    // the frame's icon and three buttons, which with their padding take
    // about six title-bar heights.
    static void ExpectTitleRoom(const ui::Form& form)
    {
        if (!WindowManagerRunning()) return;
        const auto [window, width, title] = OnGui([&] {
            QWidget* shown = WindowOf(form);
            const QFontMetrics metrics(QFont("Sans", 8, QFont::Bold));
            return std::tuple{XWindowOf(shown), shown->width(), metrics.horizontalAdvance(shown->windowTitle())};
        });
        const int bar = TitleBarHeight(window);
        ASSERT_GT(bar, 0);
        EXPECT_GE(width - 6 * bar, title) << "\"" << form.caption << "\" elided on its title bar";
    }
    // The window has the keyboard (given within a short while).
    static bool HasKeyboard(const ui::Form& form)
    {
        const WId window = OnGui([&] { return XWindowOf(WindowOf(form)); });
        for (int i = 0; i < 20; ++i, Idle(100))
            if (KeyboardFocus() == window) return true;
        return false;
    }

    // Opens a splash (open() clicks what shows it) and compares the screen,
    // taken a second into the splash's wait, with the splash as it renders
    // itself, centred as it is shown: the share of pixels alike.
    template <class Splash>
    double SplashShare(const std::function<bool()>& open)
    {
        const std::filesystem::path reference = folder / "splash.png";
        QString name;
        const QRect at = OnGui([&] {
            Splash splash;
            name = QString::fromStdString(splash.name);
            ui::RenderFormToPng(splash, reference.string());
            QRect frame(0, 0, splash.clientWidth, splash.clientHeight);
            frame.moveCenter(QGuiApplication::primaryScreen()->availableGeometry().center());
            return frame;
        });
        const QImage painted(QString::fromStdString(reference.string()));
        if (painted.isNull() || !open()) return 0;
        Idle(1200);
        const double share = ShareAt(GrabScreen((folder / "screen.png").string()), painted, at);
        // The handler behind the splash runs until the splash is gone.
        const bool gone = WaitUntil([&] {
            for (QWidget* window : QApplication::topLevelWidgets())
                if (window->objectName() == name && window->isVisible()) return false;
            return true;
        });
        return gone ? share : 0;
    }

    std::filesystem::path folder, previous;
    std::unique_ptr<Program> program;
    std::unique_ptr<ShowCounter> shows;
};

}  // namespace tvx::test
