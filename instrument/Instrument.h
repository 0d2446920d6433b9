// Thin layer over the colorimeter's driver library. Every driver result
// becomes 1 (success) or 0 (failure); nothing is shown to the user.
#pragma once

#include <cstdint>

namespace tvx {

struct MeasurementRecord {
    std::uint32_t word;   // written by the driver, read by nobody
    float values[31];     // X, Y, Z (white Y = 1) or four densities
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

}  // namespace tvx
