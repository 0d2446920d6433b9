// CIELAB and CIEDE2000 in double precision, and the figures that sum up a
// list of colour differences: one set for the verify command, the colour
// check, the measuring windows' repeated readings, the averaging of
// measurement files and the press model's tools, so that they all compute
// and summarise a difference the same way.
#pragma once

#include <vector>

namespace tvx {

struct CieXyz {
    double X, Y, Z;
};

struct CieLab {
    double L, a, b;
};

// The D50 white of the profile connection space as LittleCMS gives it,
// white Y = 1.
inline constexpr CieXyz kPcsD50{0.9642, 1.0, 0.8249};

// CIELAB of `xyz` relative to `white`, both on one scale.
CieLab LabOf(const CieXyz& xyz, const CieXyz& white = kPcsD50);

// XYZ with white Y = 100, as measurement files hold it, on the Y = 1 scale.
CieXyz FromPercent(const CieXyz& xyz);

// CIEDE2000 with kL = kC = kH = 1.
double DeltaE00(const CieLab& a, const CieLab& b);

struct ErrorSummary {
    double mean = 0.0;
    double p95 = 0.0;
    double max = 0.0;
};

// Mean, 95th percentile and maximum of `values`; all zero for an empty
// list. The 95th percentile is the nearest rank: the smallest value with at
// least 95 % of the values at or below it. The mean adds the values in
// ascending order, so it does not depend on the order they come in.
ErrorSummary SummariseErrors(std::vector<double> values);

}  // namespace tvx
