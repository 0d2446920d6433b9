#include "tests/instrument/FakeDriver.h"

#include <algorithm>

namespace tvx::test {

namespace {

FakeDriver fake;

std::int32_t Call(const std::string& name, std::initializer_list<std::int32_t> args = {}, std::int32_t natural = 0)
{
    std::string line = name;
    for (std::int32_t arg : args) line += " " + std::to_string(arg);
    fake.calls.push_back(line);
    const auto found = fake.results.find(name);
    return found == fake.results.end() ? natural : found->second;
}

DriverTable FakeTable()
{
    DriverTable t;
    t.CSDLOpen = [] { return Call("CSDLOpen", {}, 1); };
    t.CSDLInit = [](std::int32_t unit, std::int32_t port) { return Call("CSDLInit", {unit, port}); };
    t.CSDLHasButton = [] { return Call("CSDLHasButton", {}, 1); };
    t.CSDLPlaySound = [](std::int32_t sound) { return Call("CSDLPlaySound", {sound}); };
    t.CSDLGetMode = [](std::int32_t* mode) {
        if (fake.writeMode) *mode = fake.mode;
        return Call("CSDLGetMode");
    };
    t.CSDLGetMesData = [](std::int32_t* dataType) {
        *dataType = fake.dataType;
        return Call("CSDLGetMesData");
    };
    t.CSDLSetMesData = [](std::int32_t dataType) { return Call("CSDLSetMesData", {dataType}); };
    t.CSDLSetWhitePoint = [](std::int32_t code) { return Call("CSDLSetWhitePoint", {code}); };
    t.CSDLSetDensityType = [](std::int32_t code) { return Call("CSDLSetDensityType", {code}); };
    t.CSDLSetReflMesMode = [](std::int32_t mode) { return Call("CSDLSetReflMesMode", {mode}); };
    t.CSDLButtonPressed = [](std::int32_t* flag) {
        *flag = fake.flagWord;
        return Call("CSDLButtonPressed");
    };
    t.CSDLMeasure = [](MeasurementRecord* record) {
        std::copy(fake.reading.begin(), fake.reading.end(), record->values);
        return Call("CSDLMeasure");
    };
    t.CSDLCalibrateWhite = [](MeasurementRecord*) { return Call("CSDLCalibrateWhite"); };
    t.CSDLCalibrateBlack = [](MeasurementRecord*) { return Call("CSDLCalibrateBlack"); };
    t.CSDLClose = [] { return Call("CSDLClose"); };
    return t;
}

}  // namespace

FakeDriver& InstallFakeDriver()
{
    ResetInstrumentForTesting();
    fake = FakeDriver{};
    InstallDriverForTesting(FakeTable());
    return fake;
}

}  // namespace tvx::test
