// The driver as the access layer calls it: one table of function pointers,
// filled from the driver library at run time or, in tests, by a fake.
#pragma once

#include <string>

#include "instrument/DriverApi.h"

namespace tvx {

struct DriverTable {
    decltype(&::CSDLOpen) CSDLOpen = nullptr;
    decltype(&::CSDLInit) CSDLInit = nullptr;
    decltype(&::CSDLHasButton) CSDLHasButton = nullptr;
    decltype(&::CSDLPlaySound) CSDLPlaySound = nullptr;
    decltype(&::CSDLGetMode) CSDLGetMode = nullptr;
    decltype(&::CSDLGetMesData) CSDLGetMesData = nullptr;
    decltype(&::CSDLSetMesData) CSDLSetMesData = nullptr;
    decltype(&::CSDLSetWhitePoint) CSDLSetWhitePoint = nullptr;
    decltype(&::CSDLSetDensityType) CSDLSetDensityType = nullptr;
    decltype(&::CSDLSetReflMesMode) CSDLSetReflMesMode = nullptr;
    decltype(&::CSDLButtonPressed) CSDLButtonPressed = nullptr;
    decltype(&::CSDLMeasure) CSDLMeasure = nullptr;
    decltype(&::CSDLCalibrateWhite) CSDLCalibrateWhite = nullptr;
    decltype(&::CSDLCalibrateBlack) CSDLCalibrateBlack = nullptr;
    decltype(&::CSDLClose) CSDLClose = nullptr;
};

// Where the driver library is looked for: the path in CM1000_DRIVER when it
// is set and not empty, else "libcm1000.so" in the running executable's
// folder. Empty when neither can be told.
std::string DriverLibraryPath();

// Loads the library at `path` and resolves all fifteen functions into
// `table`. Returns 1, or 0 (table untouched) when the library does not load
// or lacks any function. A loaded library stays for the life of the process.
// When `reason` is given, a failure puts the loader's own words there (or
// the missing function's name).
int LoadDriver(const std::string& path, DriverTable& table, std::string* reason = nullptr);

// The text shown beside the instrument error when the library did not load:
// the path on a line of its own, then the reason.
std::string DescribeLoadFailure(const std::string& path, const std::string& reason);

// Test seams. InstallDriverForTesting makes `table` the loaded driver, so
// OpenInstrument loads nothing; ResetInstrumentForTesting forgets the driver
// and clears the layer state, including `hasButton`, which production code
// never clears.
void InstallDriverForTesting(const DriverTable& table);
void ResetInstrumentForTesting();

}  // namespace tvx
