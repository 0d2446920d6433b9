#include "tests/calibrator/FakeInstrument.h"

#include <algorithm>

#include "instrument/Driver.h"

namespace tvx::test {

namespace {

FakeInstrument fake;
int initPort = 0;  // port of the open connection; 0 while none answered

std::int32_t Log(const std::string& name, std::initializer_list<std::int32_t> args = {})
{
    std::string line = name;
    for (std::int32_t arg : args) line += " " + std::to_string(arg);
    fake.calls.push_back(line);
    return 0;
}

DriverTable FakeTable()
{
    DriverTable t;
    t.CSDLOpen = [] { return Log("CSDLOpen"), 1; };
    t.CSDLInit = [](std::int32_t unit, std::int32_t port) {
        Log("CSDLInit", {unit, port});
        initPort = (fake.answerPort != 0 && port == fake.answerPort) ? port : 0;
        return initPort != 0 ? 0 : 1;
    };
    t.CSDLHasButton = [] { return Log("CSDLHasButton"), initPort != 0 ? 1 : 0; };
    t.CSDLPlaySound = [](std::int32_t sound) { return Log("CSDLPlaySound", {sound}); };
    t.CSDLGetMode = [](std::int32_t* mode) {
        *mode = 1;
        return Log("CSDLGetMode");
    };
    t.CSDLGetMesData = [](std::int32_t* dataType) {
        *dataType = 2;
        return Log("CSDLGetMesData");
    };
    t.CSDLSetMesData = [](std::int32_t dataType) { return Log("CSDLSetMesData", {dataType}); };
    t.CSDLSetWhitePoint = [](std::int32_t code) { return Log("CSDLSetWhitePoint", {code}); };
    t.CSDLSetDensityType = [](std::int32_t code) { return Log("CSDLSetDensityType", {code}); };
    t.CSDLSetReflMesMode = [](std::int32_t mode) { return Log("CSDLSetReflMesMode", {mode}); };
    t.CSDLButtonPressed = [](std::int32_t* flag) {
        *flag = fake.pressed ? 1 : 0;
        return Log("CSDLButtonPressed");
    };
    t.CSDLMeasure = [](MeasurementRecord* record) {
        Log("CSDLMeasure");
        if (fake.measureResult != 0) return fake.measureResult;
        std::fill(std::begin(record->values), std::end(record->values), 0.0f);
        if (!fake.readings.empty()) {
            std::copy(fake.readings.front().begin(), fake.readings.front().end(), record->values);
            fake.readings.pop_front();
        }
        return 0;
    };
    t.CSDLCalibrateWhite = [](MeasurementRecord*) { return Log("CSDLCalibrateWhite"); };
    t.CSDLCalibrateBlack = [](MeasurementRecord*) { return Log("CSDLCalibrateBlack"); };
    t.CSDLClose = [] {
        initPort = 0;
        return Log("CSDLClose");
    };
    return t;
}

}  // namespace

std::vector<int> FakeInstrument::InitPorts() const
{
    std::vector<int> ports;
    for (const std::string& call : calls)
        if (call.rfind("CSDLInit 0 ", 0) == 0) ports.push_back(std::stoi(call.substr(11)));
    return ports;
}

int FakeInstrument::Count(const std::string& call) const
{
    return static_cast<int>(
        std::count_if(calls.begin(), calls.end(), [&](const std::string& line) { return line.rfind(call, 0) == 0; }));
}

FakeInstrument& InstallFakeInstrument()
{
    ResetInstrumentForTesting();
    fake = FakeInstrument{};
    initPort = 0;
    InstallDriverForTesting(FakeTable());
    return fake;
}

}  // namespace tvx::test
