#include <gtest/gtest.h>

#include "MeasureFakes.h"
#include "tests/ui/ScriptedToolkit.h"
#include "updater/measure/ReadingsDialog.h"

namespace tvx {
namespace {

class ReadingsDialogTest : public ::testing::Test {
protected:
    void Show() { dialog.Show(); }
    void Enter(const std::string& perPatch, const std::string& paper)
    {
        ASSERT_TRUE(ui::UserEdit(dialog, dialog["Edit1"], perPatch));
        ASSERT_TRUE(ui::UserEdit(dialog, dialog["Edit2"], paper));
    }
    void Click(const char* button) { ASSERT_TRUE(ui::UserClick(dialog, dialog[button])); }

    ui::ScriptedToolkit toolkit;
    test::FakeMainWindow main;
    TReadingsDlg dialog{toolkit, main};
};

TEST_F(ReadingsDialogTest, ShowsTheStoredCountsAndAppliesNewOnes)
{
    main.preferences.readingsPerPatch = 2;
    main.preferences.paperReadings = 4;
    Show();
    EXPECT_FALSE(main.form.enabled);
    EXPECT_EQ(dialog.caption, "Readings per Patch");
    EXPECT_EQ(dialog["Edit1"].text, "2");
    EXPECT_EQ(dialog["Edit2"].text, "4");

    Enter("3", "5");
    Click("Button1");
    EXPECT_EQ(main.preferences.readingsPerPatch, 3);
    EXPECT_EQ(main.preferences.paperReadings, 5);
    EXPECT_FALSE(dialog.visible);
    EXPECT_TRUE(main.form.enabled);
    EXPECT_TRUE(toolkit.messages.empty());
}

// One digit fits the fields; a count outside 1 to 9 is refused with the window open and nothing
// stored; Cancel keeps the counts in force.
TEST_F(ReadingsDialogTest, RefusesCountsOutsideOneToNine)
{
    Show();
    EXPECT_EQ(dialog["Edit1"].maxLength, 1);
    EXPECT_EQ(dialog["Edit2"].maxLength, 1);
    for (const auto& [perPatch, paper] :
         std::vector<std::pair<const char*, const char*>>{{"0", "1"}, {"1", "0"}, {"", "3"}, {"x", "3"}, {"-", "3"}}) {
        SCOPED_TRACE(std::string(perPatch) + " " + paper);
        toolkit.messages.clear();
        Enter(perPatch, paper);
        Click("Button1");
        ASSERT_EQ(toolkit.messages.size(), 1u);
        EXPECT_EQ(toolkit.messages[0].text, "Error");
        EXPECT_TRUE(dialog.visible);
        EXPECT_EQ(main.preferences.readingsPerPatch, 1);
        EXPECT_EQ(main.preferences.paperReadings, 1);
    }
    Enter("3", "3");
    Click("Button2");
    EXPECT_FALSE(dialog.visible);
    EXPECT_TRUE(main.form.enabled);
    EXPECT_EQ(main.preferences.readingsPerPatch, 1);
}

}  // namespace
}  // namespace tvx
