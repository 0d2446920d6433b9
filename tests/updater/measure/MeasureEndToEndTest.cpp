// A whole measuring run through the real driver loader and the simulated
// instrument, which reads the drifted demo press on the 35-colour chart:
// measure, save, "Done", then "Update Profile" on the demo working folder.
#include <gtest/gtest.h>
#include <lcms2.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>

#include "instrument/Driver.h"
#include "tests/Portable.h"
#include "tests/TestFiles.h"
#include "tests/ui/ScriptedToolkit.h"
#include "tests/updater/app/RecordingUpdateHost.h"
#include "tests/updater/measure/MeasureFakes.h"
#include "tools/demo/DemoData.h"
#include "updater/app/UpdateCommand.h"
#include "updater/data/ChartLayouts.h"
#include "updater/measure/CM1000Measure140.h"
#include "updater/measure/CM1000Measure35.h"

namespace tvx {
namespace {

namespace fs = std::filesystem;

std::unique_ptr<MeasurementSet> ReadSet(const fs::path& path)
{
    auto set = std::make_unique<MeasurementSet>();
    std::FILE* file = std::fopen(path.string().c_str(), "rb");
    if (!file) return nullptr;
    const int read = ReadMeasurementSet(file, *set);
    std::fclose(file);
    return read == 1 ? std::move(set) : nullptr;
}

class MeasureEndToEndTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir = tvx::test::MakeTempFolder("measure-end-to-end");
        fs::remove_all(dir);
        std::vector<std::string> notes;
        std::string error;
        ASSERT_EQ(WriteDemoData(dir.string(), DemoOptions{}, notes, error), 1) << error;

        const fs::path config = dir / "sim.conf";
        std::ofstream(config) << "port 2\npress-every 1\npress-chart EURO 35 drift\n";
        ResetInstrumentForTesting();  // load the driver library for real
        tvx::test::SetEnv("CM1000_DRIVER", CM1000_SIM_PATH);
        tvx::test::SetEnv("CM1000_SIM_CONFIG", config.string());
    }
    void TearDown() override
    {
        tvx::test::UnsetEnv("CM1000_SIM_CONFIG");
        tvx::test::UnsetEnv("CM1000_DRIVER");
        ResetInstrumentForTesting();
        fs::remove_all(dir);
    }

    fs::path dir;
};

TEST_F(MeasureEndToEndTest, MeasureSaveAndUpdateTheProfile)
{
    ui::ScriptedToolkit toolkit;
    test::FakeMainWindow main;
    main.preferences.calibrationPending = 0;
    main.preferences.serialPort = 1;
    TCM1000CalDlg calDlg(toolkit, main.preferences.chartKind);
    TCM1000MeasureDlg35 window(toolkit, main, calDlg);

    window.Show();
    ASSERT_EQ(window.instrumentOpen, 1);
    EXPECT_EQ(main.preferences.serialPort, 2);
    for (int tick = 0; tick < kChart35Count; ++tick) window.Timer1().Tick();
    ASSERT_EQ(window.remaining, 0);
    EXPECT_EQ(window.currentPatch, 0);

    const fs::path measured = dir / "measured.txt";
    toolkit.fileAnswers.push_back(measured.string());
    ASSERT_TRUE(ui::UserClick(window, window["Button4"]));
    ASSERT_TRUE(ui::UserClick(window, window["Button3"]));
    EXPECT_TRUE(toolkit.MessageTexts().empty());
    EXPECT_EQ(main.k8Calls, 0);
    EXPECT_EQ(main.fileLabel, "measured.txt");

    // The instrument read what the demo's own measurement of that press says.
    const auto expected = ReadSet(dir / "drift-35.txt");
    const auto saved = ReadSet(measured);
    ASSERT_TRUE(expected && saved);
    ASSERT_EQ(saved->count, expected->count);
    for (int i = 0; i < saved->count; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(std::memcmp(saved->cmyk[i], expected->cmyk[i], 4), 0);
        for (int c = 0; c < 3; ++c) {
            EXPECT_NEAR(saved->xyz[i][c], expected->xyz[i][c], 1e-3);
            EXPECT_NEAR(main.newSet.xyz[i][c], expected->xyz[i][c], 1e-3);
        }
    }

    auto referenceSet = std::make_unique<MeasurementSet>();
    BaseProfileTable profiles;
    std::vector<std::string> names;
    ASSERT_EQ(ReadBaseProfileList(dir.string(), profiles, names), 1);
    auto buffers = std::make_unique<WorkBufferMemory>();
    main.preferences.baseProfile = 0;
    UpdateState state{dir.string(), referenceSet.get(), &main.newSet, &main.preferences, &profiles, buffers->Buffers()};
    test::RecordingUpdateHost host;
    host.output = (dir / "updated.icm").string();
    ASSERT_EQ(RunUpdateCommand(state, host), UpdateOutcome::Updated);
    EXPECT_TRUE(host.messages.empty());

    cmsHPROFILE profile = cmsOpenProfileFromFile(host.output.c_str(), "r");
    ASSERT_NE(profile, nullptr);
    EXPECT_EQ(cmsGetColorSpace(profile), cmsSigCmykData);
    EXPECT_TRUE(cmsIsTag(profile, cmsSigAToB0Tag));
    cmsCloseProfile(profile);
}

// The 140 patches read by hand, one press each: the count follows every
// reading up to the last, and a reading the instrument refuses is told in
// the window and taken again at the same patch.
TEST_F(MeasureEndToEndTest, LargeChartCountsEveryReadingAndShowsARefusedOne)
{
    std::ofstream(dir / "sim.conf") << "port 2\npress-every 1\npress-chart EURO 140 drift\nfail 3 7\n";
    ui::ScriptedToolkit toolkit;
    test::FakeMainWindow main;
    main.preferences.calibrationPending = 0;
    main.preferences.chartKind = kChart140;
    TCM1000CalDlg calDlg(toolkit, main.preferences.chartKind);
    TCM1000MeasureDlg140 window(toolkit, main, calDlg);
    const ui::Control& count = window["CountLabel"];
    const ui::Control& status = window["StatusLabel"];

    window.Show();
    ASSERT_EQ(window.instrumentOpen, 1);
    EXPECT_EQ(count.caption, "0 of 140 measured");
    for (int tick = 0; tick < 3; ++tick) window.Timer1().Tick();
    EXPECT_EQ(status.caption, "Problem Making Measurement - 7");
    EXPECT_EQ(count.caption, "2 of 140 measured");
    EXPECT_EQ(window.currentPatch, 2);

    window.Timer1().Tick();
    EXPECT_EQ(status.caption, "");
    for (int tick = 0; tick < kChart140Count && window.remaining > 0; ++tick) window.Timer1().Tick();
    EXPECT_EQ(window.remaining, 0);
    EXPECT_EQ(count.caption, "140 of 140 measured");
    EXPECT_EQ(window.currentPatch, 0);

    // No reading was lost to the refused one: the paper is the paper.
    const auto expected = ReadSet(dir / "drift-140.txt");
    ASSERT_TRUE(expected);
    ASSERT_TRUE(ui::UserClick(window, window["Button3"]));
    for (int i = 0; i < kChart140Count; ++i)
        for (int c = 0; c < 3; ++c) ASSERT_NEAR(main.newSet.xyz[i][c], expected->xyz[i][c], 1e-3) << i;
}

}  // namespace
}  // namespace tvx
