#include "tools/press/PressModel.h"

#include <algorithm>
#include <cmath>

namespace tvx {

namespace {

// Demichel weight of primary p: the chance that exactly its inks cover a
// point when the dots of the four inks fall independently.
double DemichelWeight(int p, const double area[4])
{
    double w = 1.0;
    for (int ink = 0; ink < kInkCount; ++ink) w *= (p >> ink & 1) ? area[ink] : 1.0 - area[ink];
    return w;
}

}  // namespace

PressXyz NeugebauerXyz(const PressXyz primaries[kPrimaryCount], double ynFactor, const double area[4])
{
    double sum[3] = {0.0, 0.0, 0.0};
    double inv = 1.0 / ynFactor;
    for (int p = 0; p < kPrimaryCount; ++p) {
        double w = DemichelWeight(p, area);
        if (w == 0.0) continue;
        for (int c = 0; c < 3; ++c) sum[c] += w * std::pow(primaries[p][c], inv);
    }
    PressXyz out;
    for (int c = 0; c < 3; ++c) out[c] = std::pow(std::max(sum[c], 0.0), ynFactor);
    return out;
}

void EffectiveAreas(const PressModel& model, const double cmykPercent[4], double area[4])
{
    for (int ink = 0; ink < kInkCount; ++ink)
        area[ink] = EvaluateDotCurve(model.dotArea[ink], cmykPercent[ink] / 100.0);
}

PressXyz PredictXyz(const PressModel& model, const double cmykPercent[4])
{
    double area[4];
    EffectiveAreas(model, cmykPercent, area);
    return NeugebauerXyz(model.primaries, model.ynFactor, area);
}

PressXyz PredictXyzBytes(const PressModel& model, const std::uint8_t cmyk[4])
{
    double percent[4];
    for (int ink = 0; ink < kInkCount; ++ink) percent[ink] = cmyk[ink] * 100.0 / 255.0;
    return PredictXyz(model, percent);
}

}  // namespace tvx
