#include "tools/press/PressDrift.h"

#include <algorithm>
#include <cmath>

namespace tvx {

namespace {

// Bump amplitudes beyond half the tint range no longer describe a press.
constexpr double kMaxBump = 0.5;

int DensestChannel(const PressModel& model, int ink)
{
    const PressXyz& paper = model.primaries[0];
    const PressXyz& solid = model.primaries[1 << ink];
    int best = 0;
    for (int c = 1; c < 3; ++c)
        if (solid[c] / paper[c] < solid[best] / paper[best]) best = c;
    return best;
}

// An ink's solid density change moves, in every channel, each primary that
// holds the ink by the same density step as the solid (densities of stacked
// layers add); the overprint without the ink bounds a weakened one.
void ChangeSolidDensity(PressXyz primaries[kPrimaryCount], int ink, double factor)
{
    const PressXyz paper = primaries[0];
    const PressXyz solid = primaries[1 << ink];
    // Ascending order: the overprint without the ink (a smaller index) is
    // already final when its bound is taken.
    for (int p = 1; p < kPrimaryCount; ++p) {
        if (!(p >> ink & 1)) continue;
        const PressXyz& without = primaries[p & ~(1 << ink)];
        for (int c = 0; c < 3; ++c) {
            double density = -std::log10(solid[c] / paper[c]);
            double scaled = primaries[p][c] * std::pow(10.0, (1.0 - factor) * density);
            primaries[p][c] = factor < 1.0 ? std::min(scaled, without[c]) : scaled;
        }
    }
}

void ScalePaper(PressXyz primaries[kPrimaryCount], const double scale[3])
{
    for (int p = 0; p < kPrimaryCount; ++p)
        for (int c = 0; c < 3; ++c) primaries[p][c] *= scale[c];
}

DotCurve AddMidtoneBump(const DotCurve& curve, double amplitude)
{
    DotCurve out = curve;
    for (std::size_t i = 0; i < out.nominal.size(); ++i) {
        double t = out.nominal[i];
        out.effective[i] += amplitude * 4.0 * t * (1.0 - t);
    }
    MakeMonotone(out);
    return out;
}

double TviWithBump(PressModel& model, const DotCurve& baseCurve, int ink, double amplitude)
{
    model.dotArea[ink] = AddMidtoneBump(baseCurve, amplitude);
    return ToneValueIncrease50(model, ink);
}

// Bisection on the bump amplitude: the tone value increase at 50 % grows
// monotonically with it.
int MatchToneValueIncrease(PressModel& model, int ink, double target)
{
    const DotCurve baseCurve = model.dotArea[ink];
    if (std::fabs(ToneValueIncrease50(model, ink) - target) < 1e-9) return 1;
    double lo = -kMaxBump, hi = kMaxBump;
    if (TviWithBump(model, baseCurve, ink, lo) > target || TviWithBump(model, baseCurve, ink, hi) < target) {
        model.dotArea[ink] = baseCurve;
        return 0;
    }
    for (int i = 0; i < 100 && hi - lo > 1e-12; ++i) {
        double mid = (lo + hi) / 2.0;
        (TviWithBump(model, baseCurve, ink, mid) < target ? lo : hi) = mid;
    }
    model.dotArea[ink] = AddMidtoneBump(baseCurve, (lo + hi) / 2.0);
    return 1;
}

}  // namespace

PressDrift CyanMagentaDrift()
{
    PressDrift d;
    d.dotGain50[0] = 6.0;
    d.dotGain50[1] = -4.0;
    d.solidDensity[0] = 0.92;
    // Less blue reflected: b* up by about 1.5.
    d.paperScale[2] = 0.975;
    return d;
}

PressDrift YellowBlackDrift()
{
    PressDrift d;
    d.dotGain50[2] = -4.0;
    d.dotGain50[3] = 6.0;
    // A brighter paper with a little optical brightener: more blue.
    d.paperScale[0] = 1.01;
    d.paperScale[1] = 1.01;
    d.paperScale[2] = 1.04;
    return d;
}

PressDrift PaperClassDrift()
{
    PressDrift drift;
    const double gain[4] = {7.0, 8.0, 6.0, 9.0};
    const double solid[4] = {0.85, 0.86, 0.9, 0.88};
    for (int ink = 0; ink < 4; ++ink) {
        drift.dotGain50[ink] = gain[ink];
        drift.solidDensity[ink] = solid[ink];
    }
    drift.paperScale[0] = 0.96;
    drift.paperScale[1] = 0.965;
    drift.paperScale[2] = 0.9;
    return drift;
}

double ToneValueIncrease50(const PressModel& model, int ink)
{
    int c = DensestChannel(model, ink);
    double tints[4] = {0.0, 0.0, 0.0, 0.0};
    tints[ink] = 50.0;
    double paper = model.primaries[0][c];
    double solid = model.primaries[1 << ink][c];
    double half = PredictXyz(model, tints)[c];
    return 100.0 * (paper - half) / (paper - solid) - 50.0;
}

int DriftPress(const PressModel& base, const PressDrift& drift, PressModel& drifted)
{
    PressModel out = base;
    for (int ink = 0; ink < kInkCount; ++ink)
        if (drift.solidDensity[ink] != 1.0) ChangeSolidDensity(out.primaries, ink, drift.solidDensity[ink]);
    ScalePaper(out.primaries, drift.paperScale);
    for (int ink = 0; ink < kInkCount; ++ink) {
        double target = ToneValueIncrease50(base, ink) + drift.dotGain50[ink];
        // An ink whose solid is no darker than paper has no tone value to match.
        if (!std::isfinite(target)) return 0;
        if (!MatchToneValueIncrease(out, ink, target)) return 0;
    }
    drifted = out;
    return 1;
}

}  // namespace tvx
