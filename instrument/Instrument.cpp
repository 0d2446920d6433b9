#include "instrument/Instrument.h"

#include <cstdio>
#include <utility>

#include "instrument/Driver.h"

namespace tvx {

namespace {

// One instrument per process, so the layer state is process-wide.
DriverTable driver;
bool driverLoaded = false;
std::int32_t hasButton = 0;
std::int32_t instrumentMode = 0;
std::int32_t reportedDataType = 0;
std::string lastProblem;
std::string loadProblem;

constexpr std::int32_t kReflectionMode = 1;
constexpr std::int32_t kOpeningSound = 1;
// A poll result the driver gives in normal operation, alongside 0.
constexpr std::int32_t kPollNormal = 264;

// The library is looked for again on every open until it loads, so a
// failed attempt costs nothing but a dlopen.
bool EnsureDriver()
{
    if (driverLoaded) return true;
    const std::string path = DriverLibraryPath();
    std::string reason;
    driverLoaded = LoadDriver(path, driver, &reason) == 1;
    loadProblem = driverLoaded ? std::string() : DescribeLoadFailure(path, reason);
    return driverLoaded;
}

// Steps of a successful open; false at the first one that fails.
bool OpenSteps(int port)
{
    if (driver.CSDLOpen() == 0) return false;
    if (driver.CSDLInit(0, port) != 0) return false;
    // The measuring windows wait for presses, so an instrument without a
    // button cannot be used.
    if (driver.CSDLHasButton() == 0) return false;
    hasButton = 1;
    driver.CSDLPlaySound(kOpeningSound);
    if (driver.CSDLGetMode(&instrumentMode) != 0) return false;
    return driver.CSDLGetMesData(&reportedDataType) == 0;
}

// Printed for whoever watches standard output, and kept for the window.
void ReportProblem(const char* what, std::int32_t result)
{
    lastProblem = std::string(what) + " - " + std::to_string(result);
    std::printf("%s\n", lastProblem.c_str());
    std::fflush(stdout);
}

int Calibrate(decltype(&::CSDLCalibrateWhite) step)
{
    if (!driverLoaded) return 0;
    MeasurementRecord scratch{};
    return step(&scratch) == 0 ? 1 : 0;
}

}  // namespace

int OpenInstrument(int port)
{
    // A missing library or function counts as an instrument that does not
    // answer: there is nothing to close.
    if (!EnsureDriver()) return 0;
    if (OpenSteps(port)) return 1;
    // Closed even when CSDLOpen itself failed, so the driver never keeps a
    // half-open connection.
    driver.CSDLClose();
    return 0;
}

void CloseInstrument()
{
    if (driverLoaded) driver.CSDLClose();
}

int ConfigureMeasurement(int mode, int dataType, int illuminant, int observer, int densityStatus)
{
    if (!driverLoaded) return 0;
    instrumentMode = mode;
    if (driver.CSDLGetMode(&instrumentMode) != 0) return 0;
    // Other modes keep the instrument's own set-up; that is not an error.
    if (instrumentMode != kModeMeasure) return 1;
    if (driver.CSDLSetMesData(dataType) != 0) return 0;
    if (dataType == kDataColorimetric) return driver.CSDLSetWhitePoint(illuminant | observer) == 0 ? 1 : 0;
    if (dataType == kDataDensity) return driver.CSDLSetDensityType(densityStatus) == 0 ? 1 : 0;
    return 1;
}

int SelectReflectionMode()
{
    if (!driverLoaded || hasButton == 0) return 0;
    return driver.CSDLSetReflMesMode(kReflectionMode) == 0 ? 1 : 0;
}

int PollButton()
{
    if (!driverLoaded) return 0;
    // A whole zeroed word, of which only the first byte is read: a driver
    // that writes a full flag stays inside it, and the other bytes never
    // count as a press.
    std::int32_t flag = 0;
    const std::int32_t result = driver.CSDLButtonPressed(&flag);
    if (result != 0 && result != kPollNormal) {
        ReportProblem("Problem waiting for press", result);
        return 0;
    }
    return *reinterpret_cast<const unsigned char*>(&flag) != 0 ? 1 : 0;
}

void DiscardButtonPress() { (void)PollButton(); }

int MeasurePatch(MeasurementRecord& record)
{
    if (!driverLoaded) return 0;
    const std::int32_t result = driver.CSDLMeasure(&record);
    if (result != 0) {
        ReportProblem("Problem Making Measurement", result);
        return 0;
    }
    return 1;
}

int CalibrateWhite() { return Calibrate(driver.CSDLCalibrateWhite); }

int CalibrateBlack() { return Calibrate(driver.CSDLCalibrateBlack); }

std::string TakeInstrumentProblem() { return std::exchange(lastProblem, std::string()); }

std::string DriverLoadProblem() { return loadProblem; }

std::string WithDriverLoadProblem(const std::string& message)
{
    return loadProblem.empty() ? message : message + "\n\n" + loadProblem;
}

void InstallDriverForTesting(const DriverTable& table)
{
    driver = table;
    driverLoaded = true;
}

void ResetInstrumentForTesting()
{
    driver = DriverTable{};
    driverLoaded = false;
    hasButton = 0;
    instrumentMode = 0;
    reportedDataType = 0;
    lastProblem.clear();
    loadProblem.clear();
}

}  // namespace tvx
