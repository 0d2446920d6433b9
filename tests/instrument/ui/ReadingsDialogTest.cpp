#include <gtest/gtest.h>

#include "instrument/ui/ReadingsDialog.h"
#include "tests/ui/ScriptedToolkit.h"

namespace tvx {
namespace {

// Keeps the counts and records whether its window waits.
struct FakeOwner : ReadingsOwner {
    ReadingCounts Counts() override { return counts; }
    void KeepCounts(const ReadingCounts& kept) override
    {
        counts = kept;
        ++keeps;
    }
    void Wait(bool on) override { waiting = on; }

    ReadingCounts counts;
    int keeps = 0;
    bool waiting = false;
};

class ReadingsDialogTest : public ::testing::TestWithParam<bool> {
protected:
    bool WithPaper() const { return GetParam(); }
    void Enter(const std::string& perPatch, const std::string& paper)
    {
        ASSERT_TRUE(ui::UserEdit(dialog, dialog["Edit1"], perPatch));
        if (WithPaper()) {
            ASSERT_TRUE(ui::UserEdit(dialog, dialog["Edit2"], paper));
        }
    }
    void Click(const char* button) { ASSERT_TRUE(ui::UserClick(dialog, dialog[button])); }

    ui::ScriptedToolkit toolkit;
    FakeOwner owner;
    TReadingsDlg dialog{toolkit, owner, WithPaper()};
};

// A program without a paper patch gets one field and keeps the paper's
// count as it was.
TEST_P(ReadingsDialogTest, ShowsTheStoredCountsAndAppliesNewOnes)
{
    owner.counts = {2, 4};
    dialog.Show();
    EXPECT_TRUE(owner.waiting);
    EXPECT_EQ(dialog.caption, "Readings per Patch");
    EXPECT_EQ(dialog.Find("Edit2") != nullptr, WithPaper());
    EXPECT_EQ(dialog["Edit1"].text, "2");
    if (WithPaper()) {
        EXPECT_EQ(dialog["Edit2"].text, "4");
    }

    Enter("3", "5");
    Click("Button1");
    EXPECT_EQ(owner.counts.perPatch, 3);
    EXPECT_EQ(owner.counts.paper, WithPaper() ? 5 : 4);
    EXPECT_FALSE(dialog.visible);
    EXPECT_FALSE(owner.waiting);
    EXPECT_TRUE(toolkit.messages.empty());
}

// One digit fits the fields; a count outside 1 to 9 is refused with the
// window open and nothing kept; Cancel keeps the counts in force.
TEST_P(ReadingsDialogTest, RefusesCountsOutsideOneToNine)
{
    dialog.Show();
    EXPECT_EQ(dialog["Edit1"].maxLength, 1);
    std::vector<std::pair<const char*, const char*>> entries = {{"0", "1"}, {"", "3"}, {"x", "3"}, {"-", "3"}};
    if (WithPaper()) entries.push_back({"1", "0"});
    for (const auto& [perPatch, paper] : entries) {
        SCOPED_TRACE(std::string(perPatch) + " " + paper);
        toolkit.messages.clear();
        Enter(perPatch, paper);
        Click("Button1");
        ASSERT_EQ(toolkit.messages.size(), 1u);
        EXPECT_EQ(toolkit.messages[0].text, "Error");
        EXPECT_TRUE(dialog.visible);
        EXPECT_EQ(owner.keeps, 0);
    }
    Enter("3", "3");
    Click("Button2");
    EXPECT_FALSE(dialog.visible);
    EXPECT_FALSE(owner.waiting);
    EXPECT_EQ(owner.keeps, 0);
    EXPECT_EQ(owner.counts.perPatch, 1);
}

INSTANTIATE_TEST_SUITE_P(Fields, ReadingsDialogTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "WithPaper" : "PatchesOnly"; });

}  // namespace
}  // namespace tvx
