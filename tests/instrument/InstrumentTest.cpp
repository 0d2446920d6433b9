#include <gtest/gtest.h>

#include "instrument/Instrument.h"
#include "tests/instrument/FakeDriver.h"

namespace tvx {
namespace {

using Calls = std::vector<std::string>;
using test::FakeDriver;
using test::InstallFakeDriver;

constexpr std::int32_t kWhitePointD50TwoDegree = 3 | 0x10000000;

class InstrumentTest : public ::testing::Test {
protected:
    void SetUp() override { fake = &InstallFakeDriver(); }
    void TearDown() override { ResetInstrumentForTesting(); }

    // Opens on port 3 with everything answering, then forgets those calls.
    void OpenQuietly()
    {
        ASSERT_EQ(OpenInstrument(3), 1);
        fake->calls.clear();
    }

    FakeDriver* fake = nullptr;
};

const Calls kFullOpen = {"CSDLOpen",        "CSDLInit 0 3", "CSDLHasButton",
                         "CSDLPlaySound 1", "CSDLGetMode",  "CSDLGetMesData"};

TEST_F(InstrumentTest, OpenRunsTheWholeCheckAndSucceeds)
{
    fake->results["CSDLPlaySound"] = 9;  // the sound's result is of no concern
    EXPECT_EQ(OpenInstrument(3), 1);
    EXPECT_EQ(fake->calls, kFullOpen);
}

struct OpenFailureCase {
    const char* name;
    const char* failingCall;
    std::int32_t failingResult;
    std::size_t callsBeforeClose;  // leading calls of a full open that run
    bool buttonRemembered;         // whether SelectReflectionMode works afterwards
};

class OpenFailureTest : public InstrumentTest, public ::testing::WithParamInterface<OpenFailureCase> {};

// Every failing step closes the connection exactly once and returns 0; the
// button is remembered as soon as the button check has passed.
TEST_P(OpenFailureTest, ClosesOnceAndFails)
{
    const OpenFailureCase& c = GetParam();
    fake->results[c.failingCall] = c.failingResult;
    EXPECT_EQ(OpenInstrument(3), 0);
    Calls expected(kFullOpen.begin(), kFullOpen.begin() + static_cast<std::ptrdiff_t>(c.callsBeforeClose));
    expected.push_back("CSDLClose");
    EXPECT_EQ(fake->calls, expected);

    fake->calls.clear();
    EXPECT_EQ(SelectReflectionMode(), c.buttonRemembered ? 1 : 0);
    EXPECT_EQ(fake->calls, c.buttonRemembered ? Calls{"CSDLSetReflMesMode 1"} : Calls{});
}

INSTANTIATE_TEST_SUITE_P(Steps, OpenFailureTest,
                         ::testing::Values(OpenFailureCase{"DriverNotReady", "CSDLOpen", 0, 1, false},
                                           OpenFailureCase{"NoAnswerOnPort", "CSDLInit", 1, 2, false},
                                           OpenFailureCase{"NoButton", "CSDLHasButton", 0, 3, false},
                                           OpenFailureCase{"ModeUnreadable", "CSDLGetMode", 4, 5, true},
                                           OpenFailureCase{"DataTypeUnreadable", "CSDLGetMesData", -1, 6, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(InstrumentTest, SelectReflectionModeBeforeAnyOpenCallsNothing)
{
    EXPECT_EQ(SelectReflectionMode(), 0);
    EXPECT_TRUE(fake->calls.empty());
}

// The button flag outlives its connection: a later open that fails at the
// button check does not clear it.
TEST_F(InstrumentTest, ButtonStaysKnownForLaterConnections)
{
    OpenQuietly();
    CloseInstrument();
    fake->results["CSDLHasButton"] = 0;
    EXPECT_EQ(OpenInstrument(3), 0);
    fake->calls.clear();
    fake->results["CSDLSetReflMesMode"] = 2;
    EXPECT_EQ(SelectReflectionMode(), 0);
    EXPECT_EQ(fake->calls, Calls{"CSDLSetReflMesMode 1"});
}

TEST_F(InstrumentTest, CloseCallsTheDriverAndIgnoresItsResult)
{
    fake->results["CSDLClose"] = 5;
    CloseInstrument();
    EXPECT_EQ(fake->calls, Calls{"CSDLClose"});
}

struct ConfigureCase {
    const char* name;
    std::int32_t instrumentMode;  // reported by CSDLGetMode; 0 = leaves the value alone
    int modeArgument;
    int dataType;
    const char* failingCall;  // nullptr: everything answers 0
    int expected;
    Calls calls;
};

class ConfigureTest : public InstrumentTest, public ::testing::WithParamInterface<ConfigureCase> {};

TEST_P(ConfigureTest, SetsUpWhatTheModeAndDataTypeAskFor)
{
    const ConfigureCase& c = GetParam();
    OpenQuietly();
    fake->writeMode = c.instrumentMode != 0;
    fake->mode = c.instrumentMode;
    if (c.failingCall != nullptr) fake->results[c.failingCall] = 6;
    EXPECT_EQ(ConfigureMeasurement(c.modeArgument, c.dataType, kIlluminantD50, kObserver2Degree, kDensityStatusT),
              c.expected);
    EXPECT_EQ(fake->calls, c.calls);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ConfigureTest,
    ::testing::Values(
        ConfigureCase{
            "Colorimetric",
            1,
            1,
            2,
            nullptr,
            1,
            {"CSDLGetMode", "CSDLSetMesData 2", "CSDLSetWhitePoint " + std::to_string(kWhitePointD50TwoDegree)}},
        ConfigureCase{
            "Density", 1, 1, 4, nullptr, 1, {"CSDLGetMode", "CSDLSetMesData 4", "CSDLSetDensityType 1415672915"}},
        ConfigureCase{"OtherDataTypeSetsOnlyTheType", 1, 1, 3, nullptr, 1, {"CSDLGetMode", "CSDLSetMesData 3"}},
        ConfigureCase{"InstrumentInOtherMode", 2, 1, 2, nullptr, 1, {"CSDLGetMode"}},
        ConfigureCase{"SilentDriverLeavesArgumentMode",
                      0,
                      1,
                      4,
                      nullptr,
                      1,
                      {"CSDLGetMode", "CSDLSetMesData 4", "CSDLSetDensityType 1415672915"}},
        ConfigureCase{"SilentDriverOtherArgumentMode", 0, 2, 2, nullptr, 1, {"CSDLGetMode"}},
        ConfigureCase{"ModeUnreadable", 1, 1, 2, "CSDLGetMode", 0, {"CSDLGetMode"}},
        ConfigureCase{"DataTypeRefused", 1, 1, 2, "CSDLSetMesData", 0, {"CSDLGetMode", "CSDLSetMesData 2"}},
        ConfigureCase{
            "WhitePointRefused",
            1,
            1,
            2,
            "CSDLSetWhitePoint",
            0,
            {"CSDLGetMode", "CSDLSetMesData 2", "CSDLSetWhitePoint " + std::to_string(kWhitePointD50TwoDegree)}},
        ConfigureCase{"DensityStatusRefused",
                      1,
                      1,
                      4,
                      "CSDLSetDensityType",
                      0,
                      {"CSDLGetMode", "CSDLSetMesData 4", "CSDLSetDensityType 1415672915"}}),
    [](const auto& info) { return std::string(info.param.name); });

struct PollCase {
    const char* name;
    std::int32_t result;
    std::int32_t flagWord;
    int expected;
    const char* output;
};

class PollTest : public InstrumentTest, public ::testing::WithParamInterface<PollCase> {};

TEST_P(PollTest, ReportsPressesAndOnlyAbnormalResults)
{
    const PollCase& c = GetParam();
    OpenQuietly();
    fake->results["CSDLButtonPressed"] = c.result;
    fake->flagWord = c.flagWord;
    ::testing::internal::CaptureStdout();
    EXPECT_EQ(PollButton(), c.expected);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), c.output);
    EXPECT_EQ(fake->calls, Calls{"CSDLButtonPressed"});
}

INSTANTIATE_TEST_SUITE_P(Results, PollTest,
                         ::testing::Values(PollCase{"Pressed", 0, 1, 1, ""}, PollCase{"NotPressed", 0, 0, 0, ""},
                                           PollCase{"NormalCodePressed", 264, 1, 1, ""},
                                           PollCase{"NormalCodeNotPressed", 264, 0, 0, ""},
                                           PollCase{"AnyNonzeroFirstByte", 0, 0x80, 1, ""},
                                           PollCase{"OnlyTheFirstByteCounts", 0, 0x0100, 0, ""},
                                           PollCase{"ErrorWithPress", 265, 1, 0, "Problem waiting for press - 265\n"},
                                           PollCase{"ErrorWithoutPress", 1, 0, 0, "Problem waiting for press - 1\n"},
                                           PollCase{"NegativeError", -7, 1, 0, "Problem waiting for press - -7\n"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(InstrumentTest, MeasurementFillsTheRecordQuietly)
{
    OpenQuietly();
    fake->reading = {0.41f, 0.37f, 0.29f};
    MeasurementRecord record{};
    ::testing::internal::CaptureStdout();
    EXPECT_EQ(MeasurePatch(record), 1);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
    EXPECT_FLOAT_EQ(record.values[0], 0.41f);
    EXPECT_FLOAT_EQ(record.values[1], 0.37f);
    EXPECT_FLOAT_EQ(record.values[2], 0.29f);
    EXPECT_EQ(fake->calls, Calls{"CSDLMeasure"});
}

TEST_F(InstrumentTest, FailedMeasurementWritesOneLine)
{
    OpenQuietly();
    fake->results["CSDLMeasure"] = 12;
    MeasurementRecord record{};
    ::testing::internal::CaptureStdout();
    EXPECT_EQ(MeasurePatch(record), 0);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "Problem Making Measurement - 12\n");
}

TEST_F(InstrumentTest, CalibrationsCallTheirOwnFunctionAndReportTheResult)
{
    OpenQuietly();
    ::testing::internal::CaptureStdout();
    EXPECT_EQ(CalibrateBlack(), 1);
    EXPECT_EQ(CalibrateWhite(), 1);
    fake->results["CSDLCalibrateBlack"] = 3;
    fake->results["CSDLCalibrateWhite"] = 4;
    EXPECT_EQ(CalibrateBlack(), 0);
    EXPECT_EQ(CalibrateWhite(), 0);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(fake->calls,
              (Calls{"CSDLCalibrateBlack", "CSDLCalibrateWhite", "CSDLCalibrateBlack", "CSDLCalibrateWhite"}));
}

}  // namespace
}  // namespace tvx
