// The colorimeter driver's fifteen exported functions. The access layer
// resolves them by name at run time; the simulated driver defines them, so
// the compiler holds both sides to one set of signatures.
#pragma once

#include <cstdint>

#include "instrument/Instrument.h"

extern "C" {
std::int32_t CSDLOpen();
std::int32_t CSDLInit(std::int32_t unit, std::int32_t port);
std::int32_t CSDLHasButton();
std::int32_t CSDLPlaySound(std::int32_t sound);
std::int32_t CSDLGetMode(std::int32_t* mode);
std::int32_t CSDLGetMesData(std::int32_t* dataType);
std::int32_t CSDLSetMesData(std::int32_t dataType);
std::int32_t CSDLSetWhitePoint(std::int32_t whitePoint);
std::int32_t CSDLSetDensityType(std::int32_t densityStatus);
std::int32_t CSDLSetReflMesMode(std::int32_t reflectionMode);
// Only the first byte of the flag carries the press.
std::int32_t CSDLButtonPressed(std::int32_t* flag);
std::int32_t CSDLMeasure(tvx::MeasurementRecord* record);
std::int32_t CSDLCalibrateWhite(tvx::MeasurementRecord* record);
std::int32_t CSDLCalibrateBlack(tvx::MeasurementRecord* record);
std::int32_t CSDLClose();
}
