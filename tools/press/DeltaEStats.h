// CIEDE2000 between the press model's colours.
#pragma once

#include "color/ColorDifference.h"
#include "tools/press/PressData.h"

namespace tvx {

// CIEDE2000 between two XYZ colours (white Y = 100), both taken to CIELAB
// relative to the D50 white.
double DeltaE00(const PressXyz& a, const PressXyz& b);

}  // namespace tvx
