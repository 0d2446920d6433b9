// A CMYK printing press as a Yule-Nielsen modified Neugebauer model in XYZ:
// 16 Neugebauer primaries (paper, solids and all overprints), one effective
// dot area curve per ink (its tone value increase), Demichel weights and the
// Yule-Nielsen factor n.
#pragma once

#include <cstdint>
#include <string>

#include "tools/press/DotCurve.h"
#include "tools/press/PressData.h"

namespace tvx {

inline constexpr int kInkCount = 4;       // C, M, Y, K
inline constexpr int kPrimaryCount = 16;  // bit 0 C, bit 1 M, bit 2 Y, bit 3 K

struct PressModel {
    std::string name;                   // the data set it was fitted to, or the defaults' name
    bool fromData = false;              // false: built-in press-like defaults stand in
    PressXyz primaries[kPrimaryCount];  // white Y = 100; [0] the paper
    DotCurve dotArea[kInkCount];
    double ynFactor = 1.0;
};

// XYZ (white Y = 100) printed at the given tints in percent, 0..100.
PressXyz PredictXyz(const PressModel& model, const double cmykPercent[4]);

// The same for device values, 255 = full ink.
PressXyz PredictXyzBytes(const PressModel& model, const std::uint8_t cmyk[4]);

// Effective area of every ink for the given tints in percent.
void EffectiveAreas(const PressModel& model, const double cmykPercent[4], double area[4]);

// The model's colour for given effective areas, bypassing the dot curves;
// the fit and the drift use it to invert and adjust the curves.
PressXyz NeugebauerXyz(const PressXyz primaries[kPrimaryCount], double ynFactor, const double area[4]);

}  // namespace tvx
