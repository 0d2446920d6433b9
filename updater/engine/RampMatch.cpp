#include "updater/engine/RampMatch.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "color/ColorConv.h"

namespace tvx {
namespace {

ColorTriple ScaledLab(const ColorTriple& xyz100)
{
    const ColorTriple scaled{{static_cast<float>(xyz100[0] * 0.01), static_cast<float>(xyz100[1] * 0.01),
                              static_cast<float>(xyz100[2] * 0.01)}};
    return XyzToLab(scaled, D50White);
}

int NearestLab(const ColorTriple (&rampLab)[256], const ColorTriple& target)
{
    int best = 0;
    float bestDistance = 0.0f;
    for (int j = 0; j < 256; ++j) {
        const double dl = static_cast<double>(rampLab[j][0]) - target[0];
        const double da = static_cast<double>(rampLab[j][1]) - target[1];
        const double db = static_cast<double>(rampLab[j][2]) - target[2];
        const float distance = static_cast<float>(dl * dl + da * da + db * db);
        // Strictly smaller: ties keep the lower ink value.
        if (j == 0 || distance < bestDistance) {
            best = j;
            bestDistance = distance;
        }
    }
    return best;
}

void RampToLab(const RampCurve& ramp, ColorTriple (&lab)[256])
{
    for (int j = 0; j < 256; ++j) lab[j] = ScaledLab(ramp[j]);
}

}  // namespace

int NearestRampEntry(const RampCurve& ramp, const ColorTriple& target)
{
    ColorTriple rampLab[256];
    RampToLab(ramp, rampLab);
    return NearestLab(rampLab, ScaledLab(target));
}

// Converts ramp A once instead of 256 times; every distance is the same
// value NearestRampEntry computes, and the choice the same. Ramp A's entries
// are visited outward from the target's lightness: a distance is never
// below the square of its lightness difference alone (both rounded the
// same way), so a side ends once that square exceeds the best so far.
void MatchRamps(const RampCurve& rampA, const RampCurve& rampB, std::uint8_t curve[256])
{
    ColorTriple labA[256];
    RampToLab(rampA, labA);
    struct Entry {
        double lightness, greenRed, blueYellow;
        int index;
    };
    Entry byIndex[256];
    for (int j = 0; j < 256; ++j) byIndex[j] = Entry{labA[j][0], labA[j][1], labA[j][2], j};
    // NaN and infinity have no place in the order or the bound: ramps or
    // targets holding them are matched entry by entry.
    const auto finite = [](double l, double a, double b) {
        return std::isfinite(l) && std::isfinite(a) && std::isfinite(b);
    };
    const bool rampFinite = std::all_of(std::begin(byIndex), std::end(byIndex),
                                        [&](const Entry& e) { return finite(e.lightness, e.greenRed, e.blueYellow); });
    Entry sorted[256];
    std::copy(std::begin(byIndex), std::end(byIndex), sorted);
    if (rampFinite) {
        std::stable_sort(std::begin(sorted), std::end(sorted),
                         [](const Entry& a, const Entry& b) { return a.lightness < b.lightness; });
    }
    for (int i = 0; i < 256; ++i) {
        const ColorTriple target = ScaledLab(rampB[i]);
        const double tl = target[0], ta = target[1], tb = target[2];
        int best = 256;
        float bestDistance = 0.0f;
        // Strictly smaller, or equal at a lower ink value: ties keep the lower one.
        const auto consider = [&](const Entry& e) {
            const double dl = e.lightness - tl;
            const double da = e.greenRed - ta;
            const double db = e.blueYellow - tb;
            const float distance = static_cast<float>(dl * dl + da * da + db * db);
            if (best == 256 || distance < bestDistance || (distance == bestDistance && e.index < best)) {
                best = e.index;
                bestDistance = distance;
            }
        };
        const auto beyond = [&](const Entry& e) {
            const double dl = e.lightness - tl;
            return best != 256 && static_cast<float>(dl * dl) > bestDistance;
        };
        if (!rampFinite || !finite(tl, ta, tb)) {
            for (const Entry& e : byIndex) consider(e);
        } else {
            const Entry* split = std::lower_bound(std::begin(sorted), std::end(sorted), tl,
                                                  [](const Entry& e, double l) { return e.lightness < l; });
            const Entry* up = split;
            const Entry* down = split;
            bool upOpen = up != std::end(sorted), downOpen = down != std::begin(sorted);
            while (upOpen || downOpen) {
                if (upOpen) {
                    if (beyond(*up)) {
                        upOpen = false;
                    } else {
                        consider(*up);
                        upOpen = ++up != std::end(sorted);
                    }
                }
                if (downOpen) {
                    if (beyond(*(down - 1))) {
                        downOpen = false;
                    } else {
                        consider(*--down);
                        downOpen = down != std::begin(sorted);
                    }
                }
            }
        }
        curve[i] = static_cast<std::uint8_t>(best);
    }
}

}  // namespace tvx
