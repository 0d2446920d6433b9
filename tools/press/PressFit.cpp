#include "tools/press/PressFit.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace tvx {

namespace {

// One ink alone at one tint, repeated patches averaged.
struct RampPoint {
    double tint;  // fraction 0..1
    PressXyz xyz;
};

struct Averager {
    PressXyz sum{{0.0, 0.0, 0.0}};
    int count = 0;
    void Add(const PressXyz& x)
    {
        for (int c = 0; c < 3; ++c) sum[c] += x[c];
        ++count;
    }
    PressXyz Mean() const
    {
        PressXyz m;
        for (int c = 0; c < 3; ++c) m[c] = sum[c] / count;
        return m;
    }
};

// The primary a patch prints, or -1 when some ink is neither 0 nor 100 %.
int PrimaryOf(const PressSample& s)
{
    int p = 0;
    for (int ink = 0; ink < kInkCount; ++ink) {
        if (s.cmyk[ink] == 100.0)
            p |= 1 << ink;
        else if (s.cmyk[ink] != 0.0)
            return -1;
    }
    return p;
}

// The ink printed alone at a tint strictly between 0 and 100 %, or -1.
int RampInkOf(const PressSample& s)
{
    int found = -1;
    for (int ink = 0; ink < kInkCount; ++ink) {
        if (s.cmyk[ink] == 0.0) continue;
        if (found >= 0 || s.cmyk[ink] >= 100.0) return -1;
        found = ink;
    }
    return found;
}

int CollectPrimaries(const PressData& data, PressXyz primaries[kPrimaryCount])
{
    Averager acc[kPrimaryCount];
    for (const PressSample& s : data.samples) {
        int p = PrimaryOf(s);
        if (p >= 0) acc[p].Add(s.xyz);
    }
    for (int p = 0; p < kPrimaryCount; ++p) {
        if (acc[p].count == 0) return 0;
        primaries[p] = acc[p].Mean();
    }
    return 1;
}

int CollectRamps(const PressData& data, std::vector<RampPoint> ramps[kInkCount])
{
    std::map<double, Averager> byTint[kInkCount];
    for (const PressSample& s : data.samples) {
        int ink = RampInkOf(s);
        if (ink >= 0) byTint[ink][s.cmyk[ink]].Add(s.xyz);
    }
    for (int ink = 0; ink < kInkCount; ++ink) {
        if (byTint[ink].empty()) return 0;
        ramps[ink].clear();
        for (const auto& [tint, acc] : byTint[ink]) ramps[ink].push_back({tint / 100.0, acc.Mean()});
    }
    return 1;
}

// Effective area that best explains one ramp patch: with one ink printed,
// the model is linear in the area in R^(1/n) space, so a least-squares
// solve over X, Y and Z gives it directly, weighting the channels the ink
// darkens most.
double InvertArea(const PressXyz& paper, const PressXyz& solid, double n, const PressXyz& xyz)
{
    double num = 0.0, den = 0.0;
    for (int c = 0; c < 3; ++c) {
        double p = std::pow(paper[c], 1.0 / n);
        double d = std::pow(solid[c], 1.0 / n) - p;
        num += d * (std::pow(xyz[c], 1.0 / n) - p);
        den += d * d;
    }
    return den > 0.0 ? num / den : 0.0;
}

DotCurve RampDotCurve(const PressModel& model, int ink, const std::vector<RampPoint>& ramp)
{
    DotCurve curve{{0.0}, {0.0}};
    const PressXyz& solid = model.primaries[1 << ink];
    for (const RampPoint& r : ramp) {
        curve.nominal.push_back(r.tint);
        curve.effective.push_back(InvertArea(model.primaries[0], solid, model.ynFactor, r.xyz));
    }
    curve.nominal.push_back(1.0);
    curve.effective.push_back(1.0);
    MakeMonotone(curve);
    return curve;
}

double MeanDeltaE(PressModel& model, double n, const std::vector<RampPoint> ramps[kInkCount], const PressData& data)
{
    model.ynFactor = n;
    for (int ink = 0; ink < kInkCount; ++ink) model.dotArea[ink] = RampDotCurve(model, ink, ramps[ink]);
    std::vector<double> de = ModelDeltaE(model, data);
    double sum = 0.0;
    for (double v : de) sum += v;
    return sum / de.size();
}

// Minimum of f on a..b to within 1e-4, assuming one minimum inside.
template <class F>
double GoldenSection(const F& f, double a, double b)
{
    const double ratio = (std::sqrt(5.0) - 1.0) / 2.0;
    double x1 = b - ratio * (b - a), x2 = a + ratio * (b - a);
    double f1 = f(x1), f2 = f(x2);
    while (b - a > 1e-4) {
        if (f1 < f2) {
            b = x2, x2 = x1, f2 = f1;
            x1 = b - ratio * (b - a);
            f1 = f(x1);
        } else {
            a = x1, x1 = x2, f1 = f2;
            x2 = a + ratio * (b - a);
            f2 = f(x2);
        }
    }
    return (a + b) / 2.0;
}

// The mean CIEDE2000 need not have a single minimum over the whole range of
// n, so a coarse scan brackets the best factor before golden-section search
// refines it.
double BestYuleNielsen(PressModel& model, const std::vector<RampPoint> ramps[kInkCount], const PressData& data)
{
    constexpr double kLow = 1.0, kHigh = 8.0, kStep = 0.25;
    auto error = [&](double n) { return MeanDeltaE(model, n, ramps, data); };
    double best = kLow, bestError = error(kLow);
    for (double n = kLow + kStep; n <= kHigh; n += kStep) {
        double e = error(n);
        if (e < bestError) best = n, bestError = e;
    }
    double n = GoldenSection(error, std::max(kLow, best - kStep), std::min(kHigh, best + kStep));
    return error(n) <= bestError ? n : best;
}

}  // namespace

std::vector<double> ModelDeltaE(const PressModel& model, const PressData& data)
{
    std::vector<double> de;
    de.reserve(data.samples.size());
    for (const PressSample& s : data.samples) de.push_back(DeltaE00(PredictXyz(model, s.cmyk), s.xyz));
    return de;
}

int FitPressModel(const PressData& data, PressModel& model)
{
    PressModel fit;
    std::vector<RampPoint> ramps[kInkCount];
    if (!CollectPrimaries(data, fit.primaries) || !CollectRamps(data, ramps)) return 0;
    fit.name = data.name;
    fit.fromData = true;
    double n = BestYuleNielsen(fit, ramps, data);
    MeanDeltaE(fit, n, ramps, data);  // leaves the curves of the chosen factor in fit
    model = fit;
    return 1;
}

}  // namespace tvx
