// Tone curves per ink: a spline through a set's single-ink patches gives a
// ramp, two ramps matched give a curve.
#pragma once

#include <cstdint>

#include "color/ColorConv.h"
#include "updater/data/MeasurementSet.h"
#include "updater/engine/RampMatch.h"

namespace tvx {

// A ramp is built from at most this many single-ink patches, paper included.
inline constexpr int kMaxRampPoints = 20;

struct RampPoints {
    int count = 0;
    int value[kMaxRampPoints] = {};  // ink values, ascending once sorted
    ColorTriple xyz[kMaxRampPoints] = {};
};

// Collects the single-ink patches of ink 0..3 (every patch whose other
// three inks are 0, the paper included) in ascending ink value. 1 when the
// spline can define every entry of the ramp: 2 to 20 points, the first at
// ink value 0, no value twice. 0 otherwise (points then unspecified).
int CollectRampPoints(int ink, const MeasurementSet& set, RampPoints& points);

// Ramp of one ink from a normalised set whose points CollectRampPoints
// accepts. 0 (ramp untouched) when it does not.
int BuildRampCurve(int ink, const MeasurementSet& set, RampCurve& ramp);

// Second derivatives of the spline through (xs[i], ys[i]), i = 0..last
// (2 <= last < 99, xs strictly increasing), with M[0] = M[1] and
// M[last] = M[last - 1]; h[i] = xs[i] - xs[i - 1].
void SplineSecondDerivatives(const int* xs, const double* ys, int last, double* h, double* m);

// Spline value at x: 1 when a value was produced, 0 outside the points, for
// fewer than two or 99 and more points, or xs not strictly increasing. Two
// points are taken as the ramp's ends 0 and 255 and joined by a line.
int SplineValue(const int* xs, const double* ys, int last, int x, double& value);

// Keeps each entry between the measured values around it: between two
// marked entries within their range, past the last one at its value.
void ClampToMeasured(float curve[256], const std::uint8_t marks[256]);

// Sorts, pins the start (entry i at most 2 i over the first five) and
// smooths with an 11-entry moving average.
void FinishToneCurve(std::uint8_t curve[256]);
// The same with a window that narrows towards both ends, so it never runs
// past the table and stays centred, and averages rounded to nearest. Equal
// sets then give the identity, ends included; FinishToneCurve takes their
// top entries down to 253.
void FinishToneCurveCentred(std::uint8_t curve[256]);

// Exchange sort: for each i and each j > i, swap when direction × a[j] <
// direction × a[i] (direction +1 ascending, -1 descending).
void ExchangeSort(std::int32_t* values, int count, int direction);
void ExchangeSort(std::uint8_t* values, int count, int direction);

}  // namespace tvx
