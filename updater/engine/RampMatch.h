// Matching one ink's ramp against another's: for each ink value of one
// state of the press, the ink value of the other that prints the nearest
// colour. The tone curves of the standard update are made of these.
#pragma once

#include <cstdint>

#include "color/ColorTriple.h"

namespace tvx {

// 256 XYZ triples (white Y = 100), entry i the colour printed at ink value i.
using RampCurve = ColorTriple[256];

// The entry of `ramp` nearest `target` in CIELAB (squared distance), the
// lowest ink value among equals.
int NearestRampEntry(const RampCurve& ramp, const ColorTriple& target);
// curve[i] = NearestRampEntry(rampA, rampB[i]) for every i.
void MatchRamps(const RampCurve& rampA, const RampCurve& rampB, std::uint8_t curve[256]);

}  // namespace tvx
