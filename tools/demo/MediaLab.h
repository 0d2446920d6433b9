// Colours of a press model as an output profile holds them: media-relative
// CIELAB, the press's paper taken to L* = 100, a* = b* = 0.
#pragma once

#include <array>

#include "tools/press/PressModel.h"

namespace tvx {

using LabValue = std::array<double, 3>;

// CIELAB of the colour printed at the given tints (fractions 0..1), its XYZ
// scaled to the D50 white through the model's paper as the engine scales
// measurements.
LabValue MediaRelativeLab(const PressModel& model, const double cmykFraction[4]);

}  // namespace tvx
