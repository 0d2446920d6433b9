#include "tests/updater/measure/MeasureFakes.h"

#include <algorithm>

#include "instrument/Driver.h"

namespace tvx::test {

namespace {

FakeInstrument fake;

std::int32_t Log(const std::string& line, std::int32_t result = 0)
{
    fake.calls.push_back(line);
    return result;
}

DriverTable FakeTable()
{
    DriverTable t;
    t.CSDLOpen = [] { return Log("CSDLOpen", 1); };
    t.CSDLInit = [](std::int32_t unit, std::int32_t port) {
        return Log("CSDLInit " + std::to_string(unit) + " " + std::to_string(port), port == fake.answeringPort ? 0 : 1);
    };
    t.CSDLHasButton = [] { return Log("CSDLHasButton", 1); };
    t.CSDLPlaySound = [](std::int32_t) { return Log("CSDLPlaySound"); };
    t.CSDLGetMode = [](std::int32_t* mode) {
        *mode = 1;
        return Log("CSDLGetMode");
    };
    t.CSDLGetMesData = [](std::int32_t* dataType) {
        *dataType = 2;
        return Log("CSDLGetMesData");
    };
    t.CSDLSetMesData = [](std::int32_t type) { return Log("CSDLSetMesData " + std::to_string(type)); };
    t.CSDLSetWhitePoint = [](std::int32_t code) { return Log("CSDLSetWhitePoint " + std::to_string(code)); };
    t.CSDLSetDensityType = [](std::int32_t code) { return Log("CSDLSetDensityType " + std::to_string(code)); };
    t.CSDLSetReflMesMode = [](std::int32_t mode) { return Log("CSDLSetReflMesMode " + std::to_string(mode)); };
    t.CSDLButtonPressed = [](std::int32_t* flag) {
        *flag = fake.pendingPresses > 0 ? 1 : 0;
        if (fake.pendingPresses > 0) --fake.pendingPresses;
        return Log("CSDLButtonPressed", fake.pollResult);
    };
    t.CSDLMeasure = [](MeasurementRecord* record) {
        std::int32_t result = 0;
        if (!fake.measureResults.empty()) {
            result = fake.measureResults.front();
            fake.measureResults.pop_front();
        }
        if (result == 0 && !fake.readings.empty()) {
            std::copy(fake.readings.front().begin(), fake.readings.front().end(), record->values);
            fake.readings.pop_front();
        }
        return Log("CSDLMeasure", result);
    };
    t.CSDLCalibrateWhite = [](MeasurementRecord*) { return Log("CSDLCalibrateWhite", fake.calibrateResult); };
    t.CSDLCalibrateBlack = [](MeasurementRecord*) { return Log("CSDLCalibrateBlack", fake.calibrateResult); };
    t.CSDLClose = [] { return Log("CSDLClose"); };
    return t;
}

}  // namespace

int FakeInstrument::Count(const std::string& call) const { return int(std::count(calls.begin(), calls.end(), call)); }

FakeInstrument& InstallFakeInstrument()
{
    ResetInstrumentForTesting();
    fake = FakeInstrument{};
    InstallDriverForTesting(FakeTable());
    return fake;
}

void FakeOpener::EnableOpener(bool on)
{
    enabled = on;
    events.push_back(on ? "enable" : "disable");
}

void FakeOpener::StartOpenerTimer()
{
    timerRunning = true;
    events.push_back("start");
}

void FakeOpener::StopOpenerTimer()
{
    timerRunning = false;
    events.push_back("stop");
}

void FakeMainWindow::K8Click()
{
    ++k8Calls;
    k8KindSeen = newSet.kind;
}

}  // namespace tvx::test
