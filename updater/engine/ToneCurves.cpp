#include "updater/engine/ToneCurves.h"

#include <algorithm>
#include <utility>

namespace tvx {
namespace {

template <typename T>
void ExchangeSortOf(T* values, int count, int direction)
{
    for (int i = 0; i < count; ++i) {
        for (int j = i + 1; j < count; ++j) {
            if (direction * values[j] < direction * values[i]) std::swap(values[i], values[j]);
        }
    }
}

bool IsSingleInk(const std::uint8_t cmyk[4], int ink)
{
    for (int other = 0; other < 4; ++other) {
        if (other != ink && cmyk[other] != 0) return false;
    }
    return true;
}

// The exchange sort by ink value, carrying the colours along.
void SortPoints(RampPoints& points)
{
    for (int i = 0; i < points.count; ++i) {
        for (int j = i + 1; j < points.count; ++j) {
            if (points.value[j] < points.value[i]) {
                std::swap(points.value[i], points.value[j]);
                std::swap(points.xyz[i], points.xyz[j]);
            }
        }
    }
}

// Every entry of the ramp gets a value only when the spline covers 0 up to
// the last point (the clamp carries that point's value beyond it): a point
// at 0, at least two points and no ink value twice. Otherwise entries would
// be left undefined and the tone curve built on them would be garbage.
bool CoversWholeRamp(const RampPoints& points)
{
    if (points.count < 2 || points.value[0] != 0) return false;
    for (int i = 1; i < points.count; ++i) {
        if (points.value[i] == points.value[i - 1]) return false;
    }
    return true;
}

void SplineComponent(const RampPoints& points, int component, float curve[256])
{
    double ys[kMaxRampPoints];
    for (int i = 0; i < points.count; ++i) ys[i] = points.xyz[i][component];
    const int last = points.count - 1;
    for (int x = 0; x < 256; ++x) {
        double value;
        // Entries past the last point stay 0 here; the clamp sets them.
        curve[x] = SplineValue(points.value, ys, last, x, value) ? static_cast<float>(value) : 0.0f;
    }
}

// Half-width of the smoothing window, and number of pinned start entries.
constexpr int kHalfWindow = 5;

void SortAndPinStart(std::uint8_t curve[256])
{
    ExchangeSortOf(curve, 256, 1);
    curve[0] = 0;
    for (int i = 0; i < kHalfWindow; ++i) {
        if (curve[i] > 2 * i) curve[i] = static_cast<std::uint8_t>(2 * i);
    }
}

}  // namespace

void ExchangeSort(std::int32_t* values, int count, int direction) { ExchangeSortOf(values, count, direction); }

void ExchangeSort(std::uint8_t* values, int count, int direction) { ExchangeSortOf(values, count, direction); }

int CollectRampPoints(int ink, const MeasurementSet& set, RampPoints& points)
{
    points.count = 0;
    const int count = std::clamp(set.count, 0, kMaxPatches);
    for (int p = 0; p < count; ++p) {
        if (!IsSingleInk(set.cmyk[p], ink)) continue;
        // More single-ink patches than the ramp holds: refused rather than
        // silently thinned, since which ones to drop would be a guess.
        if (points.count == kMaxRampPoints) return 0;
        points.value[points.count] = set.cmyk[p][ink];
        points.xyz[points.count] = ColorTriple{{set.xyz[p][0], set.xyz[p][1], set.xyz[p][2]}};
        ++points.count;
    }
    SortPoints(points);
    return CoversWholeRamp(points) ? 1 : 0;
}

int BuildRampCurve(int ink, const MeasurementSet& set, RampCurve& ramp)
{
    RampPoints points;
    if (!CollectRampPoints(ink, set, points)) return 0;
    std::uint8_t marks[256] = {};
    for (int i = 0; i < points.count; ++i) marks[points.value[i]] = 1;
    float curves[3][256];
    for (int component = 0; component < 3; ++component) {
        SplineComponent(points, component, curves[component]);
        ClampToMeasured(curves[component], marks);
    }
    for (int x = 0; x < 256; ++x) ramp[x] = ColorTriple{{curves[0][x], curves[1][x], curves[2][x]}};
    return 1;
}

void ClampToMeasured(float curve[256], const std::uint8_t marks[256])
{
    float lower[256];
    float upper[256];
    // Only a curve without a mark at 0 starts from this value, and the
    // engine never builds one.
    float carried = 0.0f;
    for (int i = 0; i < 256; ++i) {
        if (marks[i] == 1) carried = curve[i];
        lower[i] = carried;
    }
    for (int i = 255; i >= 0; --i) {
        if (marks[i] == 1) carried = curve[i];
        upper[i] = carried;
    }
    for (int i = 0; i < 256; ++i) {
        const float lo = std::min(lower[i], upper[i]);
        const float hi = std::max(lower[i], upper[i]);
        if (curve[i] < lo) curve[i] = lo;
        if (curve[i] > hi) curve[i] = hi;
    }
}

void FinishToneCurve(std::uint8_t curve[256])
{
    SortAndPinStart(curve);
    std::uint8_t smoothed[256];
    smoothed[0] = 0;
    for (int i = 1; i < 256; ++i) {
        int sum = 0;
        for (int j = -kHalfWindow; j <= kHalfWindow; ++j) sum += curve[std::clamp(i + j, 0, 255)];
        smoothed[i] = static_cast<std::uint8_t>(sum / (2 * kHalfWindow + 1));
    }
    std::copy(smoothed, smoothed + 256, curve);
}

void FinishToneCurveCentred(std::uint8_t curve[256])
{
    SortAndPinStart(curve);
    std::uint8_t smoothed[256];
    for (int i = 0; i < 256; ++i) {
        const int half = std::min({kHalfWindow, i, 255 - i});
        const int width = 2 * half + 1;
        int sum = 0;
        for (int j = -half; j <= half; ++j) sum += curve[i + j];
        smoothed[i] = static_cast<std::uint8_t>((2 * sum + width) / (2 * width));
    }
    std::copy(smoothed, smoothed + 256, curve);
}

}  // namespace tvx
