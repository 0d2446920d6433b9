// Tonivex's windows as the program wires them: the main window reaches the
// program's own measuring, chart, curve and report windows.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "common/FileUtil.h"
#include "instrument/Driver.h"
#include "tests/TestFiles.h"
#include "tests/instrument/FakeDriver.h"
#include "tests/ui/ScriptedToolkit.h"
#include "tools/demo/DemoData.h"
#include "updater/app/TonivexProgram.h"

namespace tvx {
namespace {

namespace fs = std::filesystem;

class TonivexProgramTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir = tvx::test::MakeTempFolder("program").string();
        ASSERT_FALSE(dir.empty());
        toolkit.currentDirectory = dir;
        std::vector<std::string> notes;
        std::string error;
        ASSERT_EQ(WriteDemoData(dir, DemoOptions{}, notes, error), 1) << error;
        test::InstallFakeDriver();
    }
    void TearDown() override
    {
        program.reset();
        ResetInstrumentForTesting();
        fs::remove_all(dir);
    }

    void Start()
    {
        program = std::make_unique<TonivexProgram>(toolkit);
        program->main.Show();
    }
    void Choose(const char* menuItem) { program->main.FindMenuItem(menuItem)->onClick(); }

    std::string dir;
    ui::ScriptedToolkit toolkit;
    std::unique_ptr<TonivexProgram> program;
};

TEST_F(TonivexProgramTest, StartsWithOnlyTheMainWindowShown)
{
    const std::size_t before = ui::LiveForms().size();
    Start();
    const std::vector<ui::Form*> created(ui::LiveForms().begin() + before, ui::LiveForms().end());
    ASSERT_EQ(created.size(), 11u) << "the splash is gone";
    EXPECT_EQ(created.front(), &program->main);
    for (ui::Form* form : created) EXPECT_EQ(form->visible, form == &program->main) << form->name;
    EXPECT_TRUE(toolkit.messages.empty());
}

TEST_F(TonivexProgramTest, TheMeasureButtonOpensTheSelectedChartsOwnWindow)
{
    Start();
    const struct {
        const char* menuItem;
        ui::Form* window;
    } charts[] = {{"K10", &program->measure6}, {"N351", &program->measure35}, {"N501", &program->measure140}};
    for (const auto& chart : charts) {
        SCOPED_TRACE(chart.menuItem);
        Choose(chart.menuItem);
        if (chart.window == &program->measure6) {
            // The custom chart is chosen by applying its levels.
            ASSERT_TRUE(program->variableChart.visible);
            ASSERT_TRUE(ui::UserClick(program->variableChart, program->variableChart["Button1"]));
        }
        ASSERT_TRUE(ui::UserClick(program->main, program->main["Button7"]));
        EXPECT_TRUE(chart.window->visible);
        for (const auto& other : charts) {
            if (other.window != chart.window) {
                EXPECT_FALSE(other.window->visible);
            }
        }
        chart.window->Hide();
        program->main.enabled = true;
    }
    EXPECT_TRUE(toolkit.messages.empty()) << toolkit.messages.front().text;
}

// The counts chosen under Preference reach the measuring windows.
TEST_F(TonivexProgramTest, ReadingsPerPatchReachTheMeasuringWindow)
{
    Start();
    Choose("N351");
    Choose("Readings1");
    ui::Form& dialog = program->readings;
    ASSERT_TRUE(dialog.visible);
    EXPECT_FALSE(program->main.enabled);
    ASSERT_TRUE(ui::UserEdit(dialog, dialog["Edit1"], "2"));
    ASSERT_TRUE(ui::UserEdit(dialog, dialog["Edit2"], "3"));
    ASSERT_TRUE(ui::UserClick(dialog, dialog["Button1"]));
    EXPECT_TRUE(program->main.enabled);
    EXPECT_EQ(program->main.Prefs().readingsPerPatch, 2);
    EXPECT_EQ(program->main.Prefs().paperReadings, 3);
    ASSERT_TRUE(ui::UserClick(program->main, program->main["Button7"]));
    ASSERT_TRUE(program->measure35.visible);
    EXPECT_EQ(program->measure35["StatusLabel"].caption, "Reading 1 of 2");
}

TEST_F(TonivexProgramTest, AnUpdateShowsTheProgramsCurveViewAndReport)
{
    Start();
    Choose("N351");
    toolkit.fileAnswers.push_back(JoinPath(dir, "drift-35.txt"));
    program->main.K7Click();
    toolkit.fileAnswers.push_back(JoinPath(dir, "Updated.icm"));
    ASSERT_TRUE(ui::UserClick(program->main, program->main["Button1"]));
    EXPECT_TRUE(toolkit.messages.empty()) << toolkit.messages.front().text;
    EXPECT_TRUE(program->drawCurve.visible);
    EXPECT_TRUE(program->report.visible);
    EXPECT_TRUE(fs::exists(JoinPath(dir, "Updated.icm")));
}

}  // namespace
}  // namespace tvx
