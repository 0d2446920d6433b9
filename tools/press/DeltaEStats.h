// CIEDE2000 colour differences and their summary figures.
#pragma once

#include <vector>

#include "tools/press/PressData.h"

namespace tvx {

struct DeltaEStats {
    double mean = 0.0;
    double p95 = 0.0;  // nearest rank: the smallest value with at least 95 % at or below it
    double max = 0.0;
};

// CIEDE2000 between two XYZ colours (white Y = 100), both taken to CIELAB
// relative to the D50 white.
double DeltaE00(const PressXyz& a, const PressXyz& b);

// Mean, 95th percentile and maximum; all zero for an empty list.
DeltaEStats SummarizeDeltaE(std::vector<double> values);

}  // namespace tvx
