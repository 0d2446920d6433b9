// Thin layer over the colorimeter's driver library. Every driver result
// becomes 1 (success) or 0 (failure); nothing is shown to the user.
#pragma once

#include <cstdint>
#include <string>

namespace tvx {

struct MeasurementRecord {
    std::uint32_t word;  // written by the driver, read by nobody
    float values[31];    // X, Y, Z (white Y = 1) or four densities
};
static_assert(sizeof(MeasurementRecord) == 128);

inline constexpr int kModeMeasure = 1;
inline constexpr int kDataColorimetric = 2;
inline constexpr int kDataDensity = 4;
inline constexpr int kIlluminantD50 = 3;
inline constexpr int kObserver2Degree = 0x10000000;
inline constexpr int kDensityStatusT = 0x54617453;  // "StaT", first character lowest

int OpenInstrument(int port);
void CloseInstrument();
int ConfigureMeasurement(int mode, int dataType, int illuminant, int observer, int densityStatus);
int SelectReflectionMode();
int PollButton();
// Polls and drops what it reports: a press made while the program cannot
// act on it (a modal box is open) must not turn into a reading later.
void DiscardButtonPress();
int MeasurePatch(MeasurementRecord& record);
int CalibrateWhite();
int CalibrateBlack();

// The diagnostic line of the last failed poll or measurement ("Problem
// Making Measurement - 7"), as printed on standard output, so a window can
// show it too; handed out once, then empty until the next problem.
std::string TakeInstrumentProblem();

// Why the driver library did not load: the path tried and the loader's
// reason. Empty while the driver loads (or has not been looked for).
std::string DriverLoadProblem();

// `message` followed, after an empty line, by DriverLoadProblem() when the
// library did not load: the instrument errors name the serial cable, which
// is not the cause then.
std::string WithDriverLoadProblem(const std::string& message);

}  // namespace tvx
