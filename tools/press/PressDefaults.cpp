#include "tools/press/PressDefaults.h"

#include <algorithm>
#include <cmath>

#include "common/FileUtil.h"
#include "tools/press/PressFit.h"

namespace tvx {

namespace {

struct DefaultPress {
    const char* name;
    PressXyz paper;
    PressXyz solidOverPaper[kInkCount];  // each solid's XYZ as a fraction of the paper's
    double midtoneGain[kInkCount];       // effective area added at 50 %, fraction
    double ynFactor;
};

// Typical process inks; the coated and the SWOP press differ in paper and
// in dot gain, as their characterisations do.
constexpr PressXyz kInkRatios[kInkCount] = {
    {{0.18, 0.26, 0.70}},  // cyan
    {{0.39, 0.19, 0.20}},  // magenta
    {{0.84, 0.88, 0.10}},  // yellow
    {{0.03, 0.03, 0.03}},  // black
};

DefaultPress DefaultsOf(PressStandard standard)
{
    if (standard == PressStandard::Tr003)
        return {"built-in SWOP-like defaults",
                {{79.0, 82.0, 67.5}},
                {kInkRatios[0], kInkRatios[1], kInkRatios[2], kInkRatios[3]},
                {0.08, 0.08, 0.06, 0.05},
                1.8};
    return {"built-in coated offset defaults",
            {{84.5, 87.6, 74.6}},
            {kInkRatios[0], kInkRatios[1], kInkRatios[2], kInkRatios[3]},
            {0.05, 0.05, 0.03, 0.02},
            1.8};
}

// Highest density the defaults' ink film reaches in any channel.
constexpr double kMaxDensity = 2.1;

// Overprints: densities add while the film is thin and saturate towards
// kMaxDensity as it builds up (a soft minimum); an overprint is never
// lighter than its darkest ink alone, so adding ink never lightens.
PressXyz Overprint(const DefaultPress& d, int primary)
{
    PressXyz out;
    for (int c = 0; c < 3; ++c) {
        double sum = 0.0, darkest = 0.0;
        for (int ink = 0; ink < kInkCount; ++ink) {
            if (!(primary >> ink & 1)) continue;
            double density = -std::log10(d.solidOverPaper[ink][c]);
            sum += density;
            darkest = std::max(darkest, density);
        }
        double saturated = sum / std::pow(1.0 + std::pow(sum / kMaxDensity, 4.0), 0.25);
        out[c] = d.paper[c] * std::pow(10.0, -std::max(darkest, saturated));
    }
    return out;
}

DotCurve ParabolicGain(double gain)
{
    DotCurve curve;
    for (int i = 0; i <= 10; ++i) {
        double t = i / 10.0;
        curve.nominal.push_back(t);
        curve.effective.push_back(t + gain * 4.0 * t * (1.0 - t));
    }
    MakeMonotone(curve);
    return curve;
}

}  // namespace

const char* PressDataFileName(PressStandard standard)
{
    return standard == PressStandard::Tr003 ? "TR003.ti3" : "FOGRA39L.ti3";
}

PressModel DefaultPressModel(PressStandard standard)
{
    DefaultPress d = DefaultsOf(standard);
    PressModel model;
    model.name = d.name;
    model.fromData = false;
    model.ynFactor = d.ynFactor;
    for (int p = 0; p < kPrimaryCount; ++p) model.primaries[p] = Overprint(d, p);
    for (int ink = 0; ink < kInkCount; ++ink) model.dotArea[ink] = ParabolicGain(d.midtoneGain[ink]);
    return model;
}

PressModel LoadStandardPress(PressStandard standard, const std::string& folder)
{
    PressData data;
    PressModel model;
    std::string path = JoinPath(folder, PressDataFileName(standard));
    if (LoadPressData(path, data) && FitPressModel(data, model)) return model;
    return DefaultPressModel(standard);
}

}  // namespace tvx
