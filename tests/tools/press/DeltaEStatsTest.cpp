#include <gtest/gtest.h>
#include <lcms2.h>

#include "tools/press/DeltaEStats.h"

namespace tvx {
namespace {

PressXyz XyzOfLab(double l, double a, double b)
{
    cmsCIELab lab{l, a, b};
    cmsCIEXYZ xyz;
    cmsLab2XYZ(cmsD50_XYZ(), &xyz, &lab);
    return PressXyz{{xyz.X * 100.0, xyz.Y * 100.0, xyz.Z * 100.0}};
}

// Published CIEDE2000 test pairs (Sharma, Wu and Dalal); reaching them
// through XYZ checks that the white Y = 100 scale meets D50 correctly.
TEST(DeltaE00, MatchesPublishedPairsThroughXyz)
{
    struct Pair {
        double lab1[3], lab2[3], expected;
    };
    const Pair pairs[] = {
        {{50.0, 2.6772, -79.7751}, {50.0, 0.0, -82.7485}, 2.0425},
        {{50.0, 2.5, 0.0}, {73.0, 25.0, -18.0}, 27.1492},
        {{60.2574, -34.0099, 36.2677}, {60.4626, -34.1751, 39.4387}, 1.2644},
    };
    for (const Pair& p : pairs) {
        SCOPED_TRACE(p.expected);
        PressXyz a = XyzOfLab(p.lab1[0], p.lab1[1], p.lab1[2]);
        PressXyz b = XyzOfLab(p.lab2[0], p.lab2[1], p.lab2[2]);
        EXPECT_NEAR(DeltaE00(a, b), p.expected, 1e-3);
        EXPECT_NEAR(DeltaE00(b, a), p.expected, 1e-3);
    }
    EXPECT_EQ(DeltaE00(XyzOfLab(40, 10, -5), XyzOfLab(40, 10, -5)), 0.0);
}

}  // namespace
}  // namespace tvx
