// Effective dot area of one ink as a function of its nominal tint, both as
// fractions 0..1: a monotone curve through a few knots.
#pragma once

#include <vector>

namespace tvx {

struct DotCurve {
    std::vector<double> nominal;    // strictly increasing, first 0, last 1
    std::vector<double> effective;  // non-decreasing, first 0, last 1
};

// The straight curve: effective area equals nominal tint.
DotCurve IdentityDotCurve();

// Clamps the knot values to 0..1, pins the ends and removes any decrease by
// pooling adjacent violators, so the curve is a valid dot area again.
void MakeMonotone(DotCurve& curve);

// Monotone cubic (Fritsch-Carlson) through the knots; tint clamped to 0..1.
double EvaluateDotCurve(const DotCurve& curve, double tint);

}  // namespace tvx
