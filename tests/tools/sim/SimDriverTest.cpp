// The access layer against the simulated driver, loaded through the real
// loader; call sequences are checked in the simulator's call log.
#include <gtest/gtest.h>
#include <stdlib.h>

#include "instrument/Driver.h"
#include "instrument/Instrument.h"
#include "tests/Portable.h"
#include "tests/instrument/TempFiles.h"

namespace tvx {
namespace {

namespace fs = std::filesystem;
using Lines = std::vector<std::string>;

class SimDriverTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder = test::MakeTempFolder("cm1000sim");
        logPath = folder / "calls.log";
        ResetInstrumentForTesting();
        test::SetEnv("CM1000_DRIVER", CM1000_SIM_PATH);
        test::UnsetEnv("CM1000_SIM_CONFIG");
    }
    void TearDown() override
    {
        ResetInstrumentForTesting();
        test::UnsetEnv("CM1000_DRIVER");
        test::UnsetEnv("CM1000_SIM_CONFIG");
        fs::remove_all(folder);
    }

    // Writes the settings (with the call log added) and points the simulator at them.
    void Configure(const std::string& settings)
    {
        const fs::path path = folder / "sim.conf";
        test::WriteText(path, settings + "log " + logPath.string() + "\n");
        test::SetEnv("CM1000_SIM_CONFIG", path.string());
    }

    Lines Log() const { return test::ReadLines(logPath); }

    static void ExpectValues(const MeasurementRecord& record, std::vector<float> expected)
    {
        for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_FLOAT_EQ(record.values[i], expected[i]) << i;
    }

    fs::path folder;
    fs::path logPath;
};

// A measuring window's whole session: find the port, set up for XYZ, wait
// for presses, measure, calibrate and close.
TEST_F(SimDriverTest, ColorimetricSessionRunsThroughTheDriver)
{
    Configure("port 3\npress 0 1\nxyz 0.5 0.6 0.7\nxyz 0.1 0.2 0.3\n");
    EXPECT_EQ(OpenInstrument(1), 0);
    EXPECT_EQ(OpenInstrument(3), 1);
    EXPECT_EQ(ConfigureMeasurement(1, 2, kIlluminantD50, kObserver2Degree, kDensityStatusT), 1);
    EXPECT_EQ(SelectReflectionMode(), 1);
    EXPECT_EQ(PollButton(), 0);
    EXPECT_EQ(PollButton(), 1);
    EXPECT_EQ(PollButton(), 0);  // past the script: no more presses
    MeasurementRecord record{};
    EXPECT_EQ(MeasurePatch(record), 1);
    ExpectValues(record, {0.5f, 0.6f, 0.7f});
    EXPECT_EQ(MeasurePatch(record), 1);
    ExpectValues(record, {0.1f, 0.2f, 0.3f});
    EXPECT_EQ(MeasurePatch(record), 1);  // the list starts over
    ExpectValues(record, {0.5f, 0.6f, 0.7f});
    EXPECT_EQ(CalibrateBlack(), 1);
    EXPECT_EQ(CalibrateWhite(), 1);
    CloseInstrument();

    const Lines open = {"CSDLOpen",        "CSDLInit 0 3", "CSDLHasButton",
                        "CSDLPlaySound 1", "CSDLGetMode",  "CSDLGetMesData"};
    Lines expected = {"CSDLOpen", "CSDLInit 0 1", "CSDLClose"};
    expected.insert(expected.end(), open.begin(), open.end());
    expected.insert(expected.end(),
                    {"CSDLGetMode", "CSDLSetMesData 2", "CSDLSetWhitePoint 268435459", "CSDLSetReflMesMode 1",
                     "CSDLButtonPressed", "CSDLButtonPressed", "CSDLButtonPressed", "CSDLMeasure", "CSDLMeasure",
                     "CSDLMeasure", "CSDLCalibrateBlack", "CSDLCalibrateWhite", "CSDLClose"});
    EXPECT_EQ(Log(), expected);
}

// Mirelta's density window: reflection mode first, then Status T densities.
TEST_F(SimDriverTest, DensitySessionReturnsFourDensitiesInOrder)
{
    Configure("density 0.05 1.40 1.30 1.20\ndensity 0.06 0.70 0.65 0.60\nreadings-end repeat\n");
    ASSERT_EQ(OpenInstrument(1), 1);
    EXPECT_EQ(SelectReflectionMode(), 1);
    EXPECT_EQ(ConfigureMeasurement(1, 4, kIlluminantD50, kObserver2Degree, kDensityStatusT), 1);
    MeasurementRecord record{};
    for (int i = 0; i < 3; ++i) ASSERT_EQ(MeasurePatch(record), 1);
    ExpectValues(record, {0.06f, 0.70f, 0.65f, 0.60f});  // the last reading repeats
    CloseInstrument();
    const Lines log = Log();
    ASSERT_GE(log.size(), 10u);
    EXPECT_EQ(Lines(log.begin() + 6, log.begin() + 10),
              (Lines{"CSDLSetReflMesMode 1", "CSDLGetMode", "CSDLSetMesData 4", "CSDLSetDensityType 1415672915"}));
}

// The normal poll code 264, automatic presses and a failing measurement,
// which uses up no reading; a new connection starts the script again.
TEST_F(SimDriverTest, ScriptedPressesAndFailuresReachTheCaller)
{
    Configure("press-every 2\nresult CSDLButtonPressed 264\nxyz 0.2 0.2 0.2\nxyz 0.4 0.4 0.4\nfail 2 7\n");
    for (int connection = 0; connection < 2; ++connection) {
        SCOPED_TRACE(connection);
        ASSERT_EQ(OpenInstrument(1), 1);
        ::testing::internal::CaptureStdout();
        EXPECT_EQ(PollButton(), 0);
        EXPECT_EQ(PollButton(), 1);
        MeasurementRecord record{};
        EXPECT_EQ(MeasurePatch(record), 1);
        ExpectValues(record, {0.2f, 0.2f, 0.2f});
        EXPECT_EQ(MeasurePatch(record), 0);
        EXPECT_EQ(MeasurePatch(record), 1);
        ExpectValues(record, {0.4f, 0.4f, 0.4f});
        EXPECT_EQ(::testing::internal::GetCapturedStdout(), "Problem Making Measurement - 7\n");
        CloseInstrument();
    }
}

TEST_F(SimDriverTest, InstrumentWithoutButtonIsClosedAgain)
{
    Configure("button 0\n");
    EXPECT_EQ(OpenInstrument(1), 0);
    EXPECT_EQ(SelectReflectionMode(), 0);
    EXPECT_EQ(Log(), (Lines{"CSDLOpen", "CSDLInit 0 1", "CSDLHasButton", "CSDLClose"}));
}

TEST_F(SimDriverTest, InstrumentInAnotherModeKeepsItsSetUp)
{
    Configure("mode 2\n");
    ASSERT_EQ(OpenInstrument(1), 1);
    EXPECT_EQ(ConfigureMeasurement(1, 2, kIlluminantD50, kObserver2Degree, kDensityStatusT), 1);
    const Lines log = Log();
    EXPECT_EQ(log.back(), "CSDLGetMode");
    EXPECT_EQ(log.size(), 7u);
}

TEST_F(SimDriverTest, WithoutSettingsAWhiteInstrumentAnswersOnPortOne)
{
    EXPECT_EQ(OpenInstrument(2), 0);
    ASSERT_EQ(OpenInstrument(1), 1);
    EXPECT_EQ(SelectReflectionMode(), 1);
    MeasurementRecord record{};
    EXPECT_EQ(MeasurePatch(record), 1);
    ExpectValues(record, {0.9643f, 1.0f, 0.8251f});
    CloseInstrument();
}

TEST_F(SimDriverTest, BadSettingsKeepTheDriverFromOpening)
{
    Configure("port three\n");
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(OpenInstrument(1), 0);
    EXPECT_NE(::testing::internal::GetCapturedStderr().find("line 1: port needs one whole number"), std::string::npos);
}

}  // namespace
}  // namespace tvx
