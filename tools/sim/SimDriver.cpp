// Simulated CM1000 colorimeter: a driver library exporting the fifteen CSDL
// functions, for trying the programs and testing them without an instrument.
//
// Settings come from the text file named by CM1000_SIM_CONFIG, read anew at
// every CSDLOpen (each connection starts its polls, measurements and
// readings from the beginning). One "key values" setting per line; '#'
// starts a comment; numbers are read the same way in every locale.
//
//   port N              CSDLInit answers (0) on port N only            [1]
//   button 0|1          what CSDLHasButton reports                     [1]
//   mode N              the mode CSDLGetMode reports                   [1]
//   press F F ...       press flags of polls 1, 2, ...; further press
//                       lines continue the script                      [none]
//   press-every N       after the script, every N-th poll is a press
//                       (counted from the first poll; 0 = never)       [0]
//   xyz X Y Z           one reading, white Y = 1
//   density D D D D     one reading of four densities
//   readings-end cycle|repeat   after the last reading: start over, or
//                       keep returning the last one                    [cycle]
//   fail K CODE         measurement K (from 1) returns CODE and
//                       consumes no reading
//   result NAME CODE    driver function NAME returns CODE instead of
//                       its own result (e.g. "result CSDLButtonPressed
//                       264", "result CSDLCalibrateWhite 5", "result
//                       CSDLOpen 0")
//   log PATH            append one line per call, the function's name
//                       and its number arguments: "CSDLInit 0 3"
//
// Readings are returned in the given order by successful CSDLMeasure calls
// (floats 0.. of the record after its word). Without readings every
// measurement is a white: D50 white XYZ, or four zero densities once
// CSDLSetMesData(4) selected densities. Without a settings file the
// instrument answers on port 1 with a button in mode 1.
//
// A settings file that cannot be read or has a bad line makes CSDLOpen
// return 0 and names the line on standard error. Calls other than CSDLOpen,
// CSDLInit and CSDLClose fail with 1 unless CSDLInit answered since the last
// CSDLOpen; CSDLSetMesData refuses data types other than 2 and 4 with 2.

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <memory>

#include "common/FileUtil.h"
#include "tools/sim/ReadingSource.h"
#include "tools/sim/SimConfig.h"

// The library hides everything but the driver's own functions.
#pragma GCC visibility push(default)
#include "instrument/DriverApi.h"
#pragma GCC visibility pop

namespace {

using tvx::MeasurementRecord;
using namespace tvx::sim;

constexpr std::int32_t kNotConnected = 1;
constexpr std::int32_t kUnsupported = 2;
constexpr int kDataColorimetric = 2;
constexpr int kDataDensity = 4;

struct SimState {
    SimConfig config;
    std::unique_ptr<ReadingSource> readings;
    bool ready = false;      // CSDLOpen succeeded
    bool answering = false;  // CSDLInit found the instrument since
    int dataType = kDataColorimetric;
    int polls = 0;
    int measurements = 0;
};

SimState& State()
{
    static SimState state;
    return state;
}

void Log(const char* name, std::initializer_list<std::int32_t> args = {})
{
    const std::string& path = State().config.logPath;
    if (path.empty()) return;
    // Opened per call so the log is complete even if the caller crashes.
    std::FILE* file = tvx::OpenFile(path, "ab");
    if (file == nullptr) return;
    std::fputs(name, file);
    for (std::int32_t arg : args) std::fprintf(file, " %d", static_cast<int>(arg));
    std::fputc('\n', file);
    std::fclose(file);
}

// The configured replacement of a function's result, else its own.
std::int32_t Result(const char* name, std::int32_t natural)
{
    const auto& results = State().config.results;
    const auto found = results.find(name);
    return found == results.end() ? natural : found->second;
}

std::int32_t Connected() { return State().answering ? 0 : kNotConnected; }

bool IsPress(int poll)
{
    const SimConfig& config = State().config;
    if (poll <= static_cast<int>(config.pressScript.size())) return config.pressScript[poll - 1] != 0;
    return config.pressEvery > 0 && poll % config.pressEvery == 0;
}

void Fill(MeasurementRecord* record, std::uint32_t word, const std::vector<float>& values)
{
    *record = MeasurementRecord{};
    record->word = word;
    std::memcpy(record->values, values.data(), std::min<std::size_t>(values.size(), 31) * sizeof(float));
}

// Starts a connection from the settings file, or from the defaults.
bool StartConnection()
{
    SimState& state = State();
    state = SimState{};
    const std::string path = tvx::EnvironmentValue("CM1000_SIM_CONFIG");
    std::string error;
    if (!path.empty() && !LoadSimConfig(path, state.config, error)) {
        std::fprintf(stderr, "cm1000sim: %s: %s\n", path.c_str(), error.c_str());
        state.config = SimConfig{};
        return false;
    }
    state.readings = MakeReadingSource(state.config);
    return true;
}

}  // namespace

extern "C" {

std::int32_t CSDLOpen()
{
    if (!StartConnection()) return 0;
    Log("CSDLOpen");
    const std::int32_t result = Result("CSDLOpen", 1);
    State().ready = result != 0;
    return result;
}

std::int32_t CSDLInit(std::int32_t unit, std::int32_t port)
{
    Log("CSDLInit", {unit, port});
    SimState& state = State();
    const std::int32_t result = Result("CSDLInit", state.ready && port == state.config.port ? 0 : kNotConnected);
    state.answering = result == 0;
    return result;
}

std::int32_t CSDLHasButton()
{
    Log("CSDLHasButton");
    return Result("CSDLHasButton", State().answering && State().config.hasButton != 0 ? 1 : 0);
}

std::int32_t CSDLPlaySound(std::int32_t sound)
{
    Log("CSDLPlaySound", {sound});
    return Result("CSDLPlaySound", Connected());
}

std::int32_t CSDLGetMode(std::int32_t* mode)
{
    Log("CSDLGetMode");
    if (State().answering) *mode = State().config.mode;
    return Result("CSDLGetMode", Connected());
}

std::int32_t CSDLGetMesData(std::int32_t* dataType)
{
    Log("CSDLGetMesData");
    if (State().answering) *dataType = State().dataType;
    return Result("CSDLGetMesData", Connected());
}

std::int32_t CSDLSetMesData(std::int32_t dataType)
{
    Log("CSDLSetMesData", {dataType});
    const bool supported = dataType == kDataColorimetric || dataType == kDataDensity;
    std::int32_t natural = Connected();
    if (natural == 0 && !supported) natural = kUnsupported;
    const std::int32_t result = Result("CSDLSetMesData", natural);
    if (result == 0 && supported) State().dataType = dataType;
    return result;
}

std::int32_t CSDLSetWhitePoint(std::int32_t whitePoint)
{
    Log("CSDLSetWhitePoint", {whitePoint});
    return Result("CSDLSetWhitePoint", Connected());
}

std::int32_t CSDLSetDensityType(std::int32_t densityStatus)
{
    Log("CSDLSetDensityType", {densityStatus});
    return Result("CSDLSetDensityType", Connected());
}

std::int32_t CSDLSetReflMesMode(std::int32_t reflectionMode)
{
    Log("CSDLSetReflMesMode", {reflectionMode});
    return Result("CSDLSetReflMesMode", Connected());
}

std::int32_t CSDLButtonPressed(std::int32_t* flag)
{
    Log("CSDLButtonPressed");
    SimState& state = State();
    // Only the first byte is written: callers may pass a single byte.
    if (state.answering) *reinterpret_cast<unsigned char*>(flag) = IsPress(++state.polls) ? 1 : 0;
    return Result("CSDLButtonPressed", Connected());
}

std::int32_t CSDLMeasure(MeasurementRecord* record)
{
    Log("CSDLMeasure");
    SimState& state = State();
    std::int32_t natural = Connected();
    if (natural == 0) {
        const auto failure = state.config.failures.find(++state.measurements);
        if (failure != state.config.failures.end()) natural = failure->second;
    }
    const std::int32_t result = Result("CSDLMeasure", natural);
    if (result == 0) Fill(record, static_cast<std::uint32_t>(state.measurements), state.readings->Next(state.dataType));
    return result;
}

std::int32_t CSDLCalibrateWhite(MeasurementRecord* record)
{
    Log("CSDLCalibrateWhite");
    const std::int32_t result = Result("CSDLCalibrateWhite", Connected());
    if (result == 0) Fill(record, 0, {0.9643f, 1.0f, 0.8251f});
    return result;
}

std::int32_t CSDLCalibrateBlack(MeasurementRecord* record)
{
    Log("CSDLCalibrateBlack");
    const std::int32_t result = Result("CSDLCalibrateBlack", Connected());
    if (result == 0) Fill(record, 0, {0.0f, 0.0f, 0.0f});
    return result;
}

std::int32_t CSDLClose()
{
    Log("CSDLClose");
    State().ready = false;
    State().answering = false;
    return Result("CSDLClose", 0);
}

}  // extern "C"
