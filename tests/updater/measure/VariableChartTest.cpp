#include <gtest/gtest.h>

#include <cstring>

#include "tests/ui/ScriptedToolkit.h"
#include "tests/updater/measure/MeasureFakes.h"
#include "updater/measure/VariableChart.h"

namespace tvx {
namespace {

class VariableChartTest : public ::testing::Test {
protected:
    // Shown as the main window does, with the 35-colour chart in force.
    void SetUp() override { dialog.Show(); }

    void Type(const char* field, const std::string& text) { ASSERT_TRUE(ui::UserEdit(dialog, dialog[field], text)); }
    void Apply() { ASSERT_TRUE(ui::UserClick(dialog, dialog["Button1"])); }

    std::vector<bool> StepsEnabled()
    {
        std::vector<bool> enabled;
        for (int step = 1; step <= 4; ++step) {
            const std::string n = std::to_string(step);
            const bool field = dialog["Edit" + std::to_string(step + 1)].enabled;
            EXPECT_EQ(dialog["Label" + n + "a"].enabled, field) << step;
            EXPECT_EQ(dialog["Label" + n + "b"].enabled, field) << step;
            enabled.push_back(field);
        }
        return enabled;
    }

    // Fields are typed while all four are enabled, then the step count.
    void Enter(const char* steps, const char* const fields[4])
    {
        Type("Edit1", "4");
        for (int step = 1; step <= 4; ++step) Type(("Edit" + std::to_string(step + 1)).c_str(), fields[step - 1]);
        Type("Edit1", steps);
    }

    ui::ScriptedToolkit toolkit;
    test::FakeMainWindow main;
    TVariableChartDlg dialog{toolkit, main};
};

TEST_F(VariableChartTest, ShowsTheStoredCustomChart)
{
    EXPECT_FALSE(main.commandsEnabled);
    EXPECT_EQ(dialog.caption, "Setup Custom Chart");
    EXPECT_EQ(dialog["Edit1"].text, "4");
    EXPECT_EQ(dialog["Edit1"].maxLength, 2);
    const char* texts[] = {"10", "20", "40", "70"};
    for (int step = 1; step <= 4; ++step) {
        const ui::Control& field = dialog["Edit" + std::to_string(step + 1)];
        EXPECT_EQ(field.text, texts[step - 1]);
        EXPECT_EQ(field.maxLength, 3);
    }
    EXPECT_EQ(StepsEnabled(), (std::vector<bool>{true, true, true, true}));
    EXPECT_TRUE(dialog["Button1"].isDefault);

    // Fields beyond the stored steps keep what the user last typed.
    Type("Edit5", "85");
    ASSERT_TRUE(ui::UserClick(dialog, dialog["Button2"]));
    main.preferences.levelCounts[0] = 4;
    const std::uint8_t levels[] = {0, 30, 60, 100};
    std::memcpy(main.preferences.levels[0], levels, sizeof levels);
    dialog.Show();
    EXPECT_EQ(dialog["Edit1"].text, "2");
    EXPECT_EQ(dialog["Edit2"].text, "30");
    EXPECT_EQ(dialog["Edit3"].text, "60");
    EXPECT_EQ(dialog["Edit5"].text, "85");
    EXPECT_EQ(StepsEnabled(), (std::vector<bool>{true, true, false, false}));
}

TEST_F(VariableChartTest, StepCountEnablesTheFirstSteps)
{
    const struct {
        const char* text;
        std::vector<bool> enabled;
    } cases[] = {
        {"0", {false, false, false, false}}, {"3", {true, true, true, false}},    {"", {false, false, false, false}},
        {"1", {true, false, false, false}},  {"5", {true, false, false, false}},  // out of range: left as it was
        {"-1", {true, false, false, false}}, {"x", {false, false, false, false}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        Type("Edit1", c.text);
        EXPECT_EQ(StepsEnabled(), c.enabled);
    }
}

struct ApplyCase {
    const char* name;
    const char* steps;
    const char* fields[4];
    int levelCount;
    std::vector<int> levels;  // row 0 entries 0 to 5 after applying
};

class ApplyTest : public VariableChartTest, public ::testing::WithParamInterface<ApplyCase> {};

TEST_P(ApplyTest, StoresTheCustomChartAndMakesItCurrent)
{
    const ApplyCase& c = GetParam();
    std::memset(main.preferences.levels[0], 99, sizeof main.preferences.levels[0]);
    Enter(c.steps, c.fields);
    Apply();

    EXPECT_TRUE(toolkit.messages.empty());
    EXPECT_FALSE(dialog.visible);
    EXPECT_TRUE(main.commandsEnabled);
    EXPECT_EQ(main.preferences.chartKind, kCustomChart);
    EXPECT_EQ(main.preferences.levelCount, c.levelCount);
    EXPECT_EQ(main.preferences.levelCounts[0], c.levelCount);
    const std::vector<int> row(main.preferences.levels[0], main.preferences.levels[0] + 6);
    EXPECT_EQ(row, c.levels);
    EXPECT_EQ(main.shownChartKind, kCustomChart);
}

INSTANTIATE_TEST_SUITE_P(
    Settings, ApplyTest,
    ::testing::Values(ApplyCase{"Defaults", "4", {"10", "20", "40", "70"}, 6, {0, 10, 20, 40, 70, 100}},
                      ApplyCase{"NoSteps", "0", {"10", "20", "40", "70"}, 2, {0, 100, 99, 99, 99, 99}},
                      ApplyCase{"EmptyCount", "", {"", "", "", ""}, 2, {0, 100, 99, 99, 99, 99}},
                      ApplyCase{"TwoSteps", "2", {"30", "60", "", "5"}, 4, {0, 30, 60, 100, 99, 99}},
                      ApplyCase{"Extremes", "4", {"1", "2", "98", "99"}, 6, {0, 1, 2, 98, 99, 100}}),
    [](const auto& info) { return std::string(info.param.name); });

// Every refused entry gives the same "Error"; the window stays open with
// the entries and nothing else changes.
TEST_F(VariableChartTest, RefusedSettingsChangeNothing)
{
    const struct {
        const char* steps;
        const char* fields[4];
    } cases[] = {
        {"4", {"10", "20", "20", "70"}},                                   // not rising
        {"4", {"10", "20", "40", "150"}},                                  // not below 100
        {"4", {"10", "20", "40", "100"}}, {"1", {"0", "20", "40", "70"}},  // not above 0 %
        {"2", {"30", "", "40", "70"}},                                     // empty among the steps in use
        {"2", {"30", "6x", "40", "70"}},  {"5", {"10", "20", "40", "70"}}, {"-1", {"10", "20", "40", "70"}},
    };
    const Preferences before = main.preferences;
    const auto unchanged = [&] {
        const Preferences& now = main.preferences;
        return now.chartKind == before.chartKind && now.levelCount == before.levelCount &&
               now.levelCounts[0] == before.levelCounts[0] &&
               std::memcmp(now.levels[0], before.levels[0], sizeof now.levels[0]) == 0;
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.steps + std::string(" ") + c.fields[0] + "," + c.fields[1] + "," + c.fields[2] + "," +
                     c.fields[3]);
        toolkit.messages.clear();
        Enter(c.steps, c.fields);
        Apply();
        EXPECT_EQ(toolkit.MessageTexts(), std::vector<std::string>{"Error"});
        EXPECT_TRUE(dialog.visible);
        EXPECT_EQ(dialog["Edit5"].text, c.fields[3]);
    }
    EXPECT_TRUE(unchanged());
    EXPECT_EQ(main.shownChartKind, -1);
    EXPECT_FALSE(main.commandsEnabled);
}

// Choosing "Custom Chart" in the selector and then cancelling puts the
// selector back on the chart in force.
TEST_F(VariableChartTest, CancelRestoresTheSelector)
{
    for (const bool closeBox : {false, true}) {
        SCOPED_TRACE(closeBox ? "close box" : "Cancel");
        dialog.Show();
        main.shownChartKind = -1;
        Type("Edit1", "1");
        const bool closed = closeBox ? ui::UserClose(dialog) : ui::UserClick(dialog, dialog["Button2"]);
        ASSERT_TRUE(closed);
        EXPECT_FALSE(dialog.visible);
        EXPECT_TRUE(main.commandsEnabled);
        EXPECT_EQ(main.shownChartKind, kChart35);
        EXPECT_EQ(main.preferences.chartKind, kChart35);
        EXPECT_EQ(main.preferences.levelCounts[0], 6);
    }
}

}  // namespace
}  // namespace tvx
