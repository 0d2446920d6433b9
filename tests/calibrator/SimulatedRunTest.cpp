// A whole run against the simulated instrument library, loaded at run time
// as the program loads the real driver: port search, both measuring modes
// and both files.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include "instrument/Driver.h"
#include "tests/Portable.h"
#include "tests/calibrator/MireltaFixture.h"

namespace tvx::test {
namespace {

class SimulatedRunTest : public MireltaTest {
protected:
    void SetUp() override
    {
        MireltaTest::SetUp();
        ResetInstrumentForTesting();  // no fake: the library named below is loaded
        test::SetEnv("CM1000_DRIVER", CM1000_SIM_PATH);
        test::SetEnv("CM1000_SIM_CONFIG", (folder / "sim.conf").string());
    }
    void TearDown() override
    {
        MireltaTest::TearDown();
        test::UnsetEnv("CM1000_DRIVER");
        test::UnsetEnv("CM1000_SIM_CONFIG");
        ResetInstrumentForTesting();
    }
};

TEST_F(SimulatedRunTest, MeasuresAndSavesBothKindsOfTarget)
{
    // 28 colorimetric readings for group A, then 84 density readings for C.
    std::string settings = "port 2\npress-every 1\nlog " + (folder / "calls.log").string() + "\n";
    for (int n = 1; n <= 28; ++n) {
        char line[64];
        std::snprintf(line, sizeof line, "xyz %.4f %.4f %.4f\n", 0.03 * n, 0.02 * n + 0.1, 0.9 - 0.025 * n);
        settings += line;
    }
    for (int p = 0; p < 84; ++p) {
        char line[64];
        std::snprintf(line, sizeof line, "density %.3f %.3f %.3f %.3f\n", 0.01 * p, 1 + 0.01 * p, 2 + 0.01 * p,
                      3 + 0.01 * p);
        settings += line;
    }
    WriteText(folder / "sim.conf", settings);
    WriteSetting("1\r\n");
    StartProgram();
    ASSERT_EQ(program->mainDlg().instrumentOpen, 1);
    EXPECT_EQ(storedPort, 2);

    TMainDlg& main = program->mainDlg();
    for (int n = 0; n < 28; ++n) main.timer1.Tick();
    EXPECT_EQ(main.remaining, 0);
    toolkit.fileAnswers.push_back((folder / "table.dat").string());
    ASSERT_TRUE(ui::UserClick(main, main["Button2"]));
    const auto table = ReadLines(folder / "table.dat");
    ASSERT_EQ(table.size(), 29u);
    EXPECT_EQ(table[1], "3.000\t12.000\t87.500\r");
    EXPECT_EQ(table[28], "84.000\t66.000\t20.000\r");

    SwitchTo(main, "VessraC1");
    TMeas3Dlg& meas3 = program->meas3Dlg();
    for (int p = 0; p < 84; ++p) meas3.timer1.Tick();
    EXPECT_EQ(meas3.remaining, 0);
    toolkit.fileAnswers.push_back((folder / "steps.cm1").string());
    ASSERT_TRUE(ui::UserClick(meas3, meas3["Button2"]));
    const auto steps = ReadLines(folder / "steps.cm1");
    ASSERT_EQ(steps.size(), 25u);
    EXPECT_EQ(steps[4], "1 2.0000 1.2100 0.4200 3.6300\r");
    EXPECT_EQ(steps[24], "21 2.2000 1.4100 0.6200 3.8300\r");
    EXPECT_TRUE(toolkit.MessageTexts().empty());

    program.reset();
    const auto calls = ReadLines(folder / "calls.log");
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls.back(), "CSDLClose");
}

}  // namespace
}  // namespace tvx::test
