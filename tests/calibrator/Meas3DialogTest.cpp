#include <gtest/gtest.h>

#include "tests/calibrator/MireltaFixture.h"

namespace tvx::test {
namespace {

constexpr ui::TColor kBluePen = 0xFF0000;

// Densities that tell positions and d1..d4 apart.
std::vector<float> DensitiesAt(int position)
{
    return {0.001f * position, 1.0f + 0.001f * position, 2.0f + 0.001f * position, 3.0f + 0.001f * position};
}

class Meas3DialogTest : public MireltaTest {
protected:
    void SetUp() override
    {
        MireltaTest::SetUp();
        StartMeasuring();
        SwitchTo(program->mainDlg(), "VessraC1");
    }
    TMeas3Dlg& Dlg() { return program->meas3Dlg(); }
    void MeasurePositions(int first, int last)
    {
        for (int p = first; p <= last; ++p) Measure(Dlg(), DensitiesAt(p));
    }
    void ChoosePatchSet(const char* button, bool ok)
    {
        toolkit.okCancelAnswers.push_back(ok);
        ASSERT_TRUE(ui::UserClick(Dlg(), Dlg()[button]));
    }
    std::vector<std::string> SavedLines()
    {
        const auto path = folder / "steps.cm1";
        toolkit.fileAnswers.push_back(path.string());
        EXPECT_TRUE(ui::UserClick(Dlg(), Dlg()["Button2"]));
        return ReadLines(path);
    }
    std::string Label(int cell) { return Dlg()["Label" + std::to_string(cell + 7)].caption; }
};

TEST_F(Meas3DialogTest, StartsWithTheCyanRowsInView)
{
    EXPECT_TRUE(Dlg()["RadioButton1"].checked);
    EXPECT_FALSE(Dlg()["RadioButton2"].checked);
    EXPECT_EQ(Dlg().totalPatches, 84);
    EXPECT_EQ(Dlg().remaining, 84);
    EXPECT_EQ(Dlg().topRow, 0);
    EXPECT_EQ(Dlg()["ScrollBar1"].max, 9);
    EXPECT_EQ(Dlg().selectedCell, 1);
    EXPECT_EQ(Label(0), "Cyan");
    EXPECT_EQ(Label(1), "1");
    EXPECT_EQ(Label(22), "");
    EXPECT_EQ(Label(23), "21");
    EXPECT_EQ(Label(24), "");
    EXPECT_FALSE(Dlg().shapes[0]->visible);
    EXPECT_FALSE(Dlg().shapes[0]->enabled);
    EXPECT_FALSE(Dlg().shapes[24]->visible);
    EXPECT_TRUE(Dlg().shapes[23]->visible);
    EXPECT_EQ(Dlg().shapes[1]->penColor, kBluePen);
    EXPECT_EQ(Dlg().shapes[1]->brushColor, ui::clWhite);
}

TEST_F(Meas3DialogTest, ViewFollowsTheCurrentPatchAndWrapsBackToTheTop)
{
    MeasurePositions(0, 20);
    EXPECT_EQ(Dlg().currentPatch, 21);
    EXPECT_EQ(Dlg().topRow, 1);
    EXPECT_EQ(Dlg()["ScrollBar1"].position, 1);
    EXPECT_EQ(Dlg().selectedCell, 23);  // magenta step 1: row 3, the view's third row
    EXPECT_EQ(Label(22), "Magenta");
    EXPECT_EQ(Dlg().shapes[23]->penColor, kBluePen);
    // Cyan step 11 (position 10) is in the view's first row now, measured.
    EXPECT_EQ(Dlg().shapes[1]->brushColor, DensityDisplayColor(1, Dlg().patchDensity[10].data()));
    EXPECT_NE(Dlg().shapes[1]->brushColor, ui::clWhite);

    MeasurePositions(21, 83);
    EXPECT_EQ(Dlg().remaining, 0);
    EXPECT_EQ(Dlg().currentPatch, 0);
    EXPECT_EQ(Dlg().topRow, 0);
    EXPECT_EQ(Dlg()["ScrollBar1"].position, 0);
    EXPECT_EQ(Dlg().selectedCell, 1);

    // The 85th measurement overwrites cyan step 1.
    Measure(Dlg(), {9, 9, 0.5f, 9});
    EXPECT_FLOAT_EQ(Dlg().patchDensity[0][2], 0.5f);
    EXPECT_EQ(Dlg().remaining, 0);
    EXPECT_EQ(Dlg().currentPatch, 1);
}

TEST_F(Meas3DialogTest, ScrollingMovesTheViewNotTheCurrentPatch)
{
    ASSERT_TRUE(ui::UserScroll(Dlg(), Dlg()["ScrollBar1"], 3));
    EXPECT_EQ(Dlg().topRow, 3);
    EXPECT_EQ(Dlg().currentPatch, 0);
    EXPECT_LT(Dlg().selectedCell, 0);
    EXPECT_EQ(Label(0), "Magenta");
    for (int cell = 0; cell < kViewCells; ++cell) EXPECT_EQ(Dlg().shapes[cell]->penColor, ui::clBlack);

    // A measurement still goes to cyan step 1 and brings it back into view.
    MeasurePositions(0, 0);
    EXPECT_FLOAT_EQ(Dlg().patchDensity[0][2], 2.0f);
    EXPECT_EQ(Dlg().topRow, 0);
    EXPECT_EQ(Dlg().selectedCell, 2);
}

TEST_F(Meas3DialogTest, ClickedCellTakesTheNextMeasurementAndIsWrittenAtItsStep)
{
    ASSERT_TRUE(ui::UserScroll(Dlg(), Dlg()["ScrollBar1"], 3));
    // View row 1, column 1 is layout row 4: magenta steps 11 to 20.
    ASSERT_TRUE(ui::UserMouseDown(Dlg(), Dlg()["Shape13"], ui::MouseButton::Left, 1, 1));
    EXPECT_EQ(Dlg().currentPatch, 31);
    EXPECT_EQ(Dlg().selectedCell, 12);
    EXPECT_EQ(Dlg().shapes[12]->penColor, kBluePen);
    EXPECT_FALSE(ui::UserMouseDown(Dlg(), Dlg()["Shape1"], ui::MouseButton::Left, 1, 1)) << "label cell";

    Measure(Dlg(), {0.07f, 0.777f, 0.05f, 0.09f});
    EXPECT_EQ(Dlg().currentPatch, 32);
    EXPECT_EQ(Dlg().remaining, 83);

    // The rest in turn: on to the end, then round from cyan step 1.
    MeasurePositions(32, 83);
    MeasurePositions(0, 30);
    EXPECT_EQ(Dlg().currentPatch, 31);
    ASSERT_EQ(Dlg().remaining, 0);
    const auto lines = SavedLines();
    ASSERT_EQ(lines.size(), 25u);
    EXPECT_TRUE(lines[14].starts_with("11 2.0100 0.7770 ")) << lines[14];
}

TEST_F(Meas3DialogTest, DensityFileOfPatchSet0)
{
    MeasurePositions(0, 83);
    const auto lines = SavedLines();
    ASSERT_EQ(toolkit.dialogs.size(), 1u);
    EXPECT_EQ(toolkit.dialogs[0].chooser.defaultExt, "cm1");
    EXPECT_EQ(toolkit.dialogs[0].chooser.filter, "*.cm1|*.cm1");
    EXPECT_EQ(toolkit.dialogs[0].chooser.fileName, "mestable");
    EXPECT_EQ(Dlg().saved, 1);
    ASSERT_EQ(lines.size(), 25u);
    EXPECT_EQ(lines[0], "#!EFI 3\r");
    EXPECT_EQ(lines[2], "type: 1DST21\r");
    // Step 1: cyan's d3 of position 0, magenta's d2 of 21, yellow's d1 of 42, black's d4 of 63.
    EXPECT_EQ(lines[4], "1 2.0000 1.0210 0.0420 3.0630\r");
    EXPECT_EQ(lines[24], "21 2.0200 1.0410 0.0620 3.0830\r");
}

TEST_F(Meas3DialogTest, PatchSet1Has136PatchesAndItsOwnFile)
{
    MeasurePositions(0, 4);
    ChoosePatchSet("RadioButton2", true);
    EXPECT_EQ(toolkit.messages.back().text, "Do you change thte number of patches ?");
    EXPECT_EQ(Dlg().patchSet, 1);
    EXPECT_FALSE(Dlg()["RadioButton1"].checked);
    EXPECT_TRUE(Dlg()["RadioButton2"].checked);
    EXPECT_EQ(Dlg().totalPatches, 136);
    EXPECT_EQ(Dlg().remaining, 136);
    EXPECT_EQ(Dlg().currentPatch, 0);
    EXPECT_EQ(Dlg()["ScrollBar1"].min, 0);
    EXPECT_EQ(Dlg()["ScrollBar1"].max, 13);
    EXPECT_EQ(Dlg().shapes[0]->brushColor, ui::clWhite);

    MeasurePositions(0, 135);
    EXPECT_EQ(Dlg().topRow, 0);
    const auto lines = SavedLines();
    ASSERT_EQ(lines.size(), 38u);
    EXPECT_EQ(lines[2], "type: 1DST34\r");
    EXPECT_EQ(lines[4], "1 2.0000 1.0340 0.0680 3.1020\r");
    EXPECT_EQ(lines[37], "34 2.0330 1.0670 0.1010 3.1350\r");
}

TEST_F(Meas3DialogTest, CancelledPatchSetChangeKeepsEverything)
{
    MeasurePositions(0, 4);
    const auto before = Dlg().patchDensity;
    ChoosePatchSet("RadioButton2", false);
    EXPECT_TRUE(Dlg()["RadioButton1"].checked);
    EXPECT_FALSE(Dlg()["RadioButton2"].checked);
    EXPECT_EQ(Dlg().patchSet, 0);
    EXPECT_EQ(Dlg().remaining, 79);
    EXPECT_EQ(Dlg().currentPatch, 5);
    EXPECT_EQ(Dlg().patchDensity, before);
    EXPECT_EQ(Dlg().radioArmed, 1);
    EXPECT_EQ(toolkit.messages.size(), 2u) << "one printer question, one patch-set question";
}

TEST_F(Meas3DialogTest, SaveNeedsEveryPosition)
{
    MeasurePositions(0, 82);
    ASSERT_TRUE(ui::UserClick(Dlg(), Dlg()["Button2"]));
    EXPECT_EQ(toolkit.MessageTexts(), std::vector<std::string>{"Error: Less measurement points."});
    EXPECT_TRUE(toolkit.dialogs.empty());

    // Measuring again after a save keeps it saved; changing the set clears it.
    MeasurePositions(83, 83);
    SavedLines();
    EXPECT_EQ(Dlg().saved, 1);
    MeasurePositions(0, 0);
    EXPECT_EQ(Dlg().saved, 1);
    ChoosePatchSet("RadioButton2", true);
    EXPECT_EQ(Dlg().saved, 0);
}

// A step read at density 0.1 or less is drawn white like an unread one;
// the cross tells them apart, and the count says how far the set is.
TEST_F(Meas3DialogTest, PaleReadStepDiffersFromAnUnreadOne)
{
    EXPECT_EQ(Dlg()["CountLabel"].caption, "0 of 84 measured");
    Measure(Dlg(), {0.05f, 0.02f, 0.03f, 0.04f});
    const ui::Control& read = *Dlg().shapes[1];
    const ui::Control& unread = *Dlg().shapes[2];
    EXPECT_EQ(read.brushColor, unread.brushColor);
    EXPECT_FALSE(read.hatched);
    EXPECT_TRUE(unread.hatched);
    EXPECT_EQ(unread.penColor, kBluePen);
    EXPECT_EQ(unread.penWidth, 3);
    EXPECT_EQ(Dlg()["CountLabel"].caption, "1 of 84 measured");
}

// Density steps take the readings per patch too: the four densities are
// averaged, and one reading far from the others in any of them is flagged.
TEST_F(MireltaTest, DensityStepsTakeRepeatedReadings)
{
    WriteSetting("1\r\n2\r\n");
    StartProgram();
    SwitchTo(program->mainDlg(), "VessraC1");
    TMeas3Dlg& dlg = program->meas3Dlg();
    const ui::Control& line = dlg["ReadingsLabel"];
    EXPECT_EQ(line.caption, "Reading 1 of 2");

    Measure(dlg, {0.04f, 0.30f, 1.20f, 0.50f});
    EXPECT_EQ(line.caption, "Reading 2 of 2");
    EXPECT_EQ(dlg.currentPatch, 0);
    Measure(dlg, {0.04f, 0.30f, 1.40f, 0.50f});
    EXPECT_EQ(line.caption, "Readings 1 and 2 disagree: reading 3 decides.");
    Measure(dlg, {0.04f, 0.30f, 1.21f, 0.50f});
    EXPECT_EQ(line.caption, "Reading 2 is 0.19 D from the others: measure again to replace it.");
    EXPECT_EQ(line.fontColor, ui::clRed);
    EXPECT_EQ(dlg.remaining, 84);
    Measure(dlg, {0.04f, 0.30f, 1.22f, 0.50f});
    EXPECT_EQ(dlg.currentPatch, 1);
    EXPECT_EQ(dlg["CountLabel"].caption, "1 of 84 measured");
    EXPECT_EQ(line.caption, "Reading 1 of 2");
    EXPECT_NEAR(dlg.patchDensity[0][2], 1.21f, 1e-6f);

    for (int p = 1; p < 84; ++p) {
        Measure(dlg, {0.0f, 0.0f, 0.5f, 0.0f});
        Measure(dlg, {0.0f, 0.0f, 0.52f, 0.0f});
    }
    const auto path = folder / "steps.cm1";
    toolkit.fileAnswers.push_back(path.string());
    ASSERT_TRUE(ui::UserClick(dlg, dlg["Button2"]));
    const auto lines = ReadLines(path);
    ASSERT_EQ(lines.size(), 25u);
    EXPECT_EQ(lines[4], "1 1.2100 0.0000 0.0000 0.0000\r");
    EXPECT_EQ(lines[5], "2 0.5100 0.0000 0.0000 0.0000\r");
}

}  // namespace
}  // namespace tvx::test
