#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "tests/tools/press/PressTestData.h"
#include "tools/press/PatchSampler.h"
#include "tools/press/PressDrift.h"

namespace tvx {
namespace {

// The defaults always; the fitted coated press too when its data are installed.
std::vector<PressModel> Presses()
{
    std::vector<PressModel> presses{DefaultPressModel(PressStandard::Fogra39)};
    PressModel fitted = LoadStandardPress(PressStandard::Fogra39);
    if (fitted.fromData) presses.push_back(fitted);
    return presses;
}

double Density(const PressModel& m, int primary, int c)
{
    return -std::log10(m.primaries[primary][c] / m.primaries[0][c]);
}

constexpr int kC = 1, kM = 2, kY = 4, kK = 8;

TEST(DriftPress, NoDriftLeavesThePressAlone)
{
    for (const PressModel& base : Presses()) {
        SCOPED_TRACE(base.name);
        PressModel drifted;
        ASSERT_EQ(DriftPress(base, PressDrift{}, drifted), 1);
        for (const CmykBytes& p : RandomPatches(50, 7)) {
            PressXyz a = PredictXyzBytes(base, p.data()), b = PredictXyzBytes(drifted, p.data());
            for (int c = 0; c < 3; ++c) EXPECT_EQ(a[c], b[c]);
        }
    }
}

TEST(DriftPress, DotGainChangesByTheRequestedPoints)
{
    struct Case {
        const char* name;
        PressDrift drift;
        double change[4];
    };
    const Case cases[] = {
        {"cyan and magenta", CyanMagentaDrift(), {6, -4, 0, 0}},
        {"yellow and black", YellowBlackDrift(), {0, 0, -4, 6}},
    };
    for (const PressModel& base : Presses())
        for (const Case& c : cases) {
            SCOPED_TRACE(base.name + ", " + c.name);
            PressModel drifted;
            ASSERT_EQ(DriftPress(base, c.drift, drifted), 1);
            for (int ink = 0; ink < kInkCount; ++ink)
                EXPECT_NEAR(ToneValueIncrease50(drifted, ink) - ToneValueIncrease50(base, ink), c.change[ink], 1e-6)
                    << "ink " << ink;
        }
}

TEST(DriftPress, WeakerCyanSolidLosesDensityInEveryPrimaryHoldingCyan)
{
    for (const PressModel& base : Presses()) {
        SCOPED_TRACE(base.name);
        PressDrift drift;
        drift.solidDensity[0] = 0.92;
        PressModel drifted;
        ASSERT_EQ(DriftPress(base, drift, drifted), 1);
        for (int c = 0; c < 3; ++c) {
            SCOPED_TRACE(c);
            EXPECT_NEAR(Density(drifted, kC, c), 0.92 * Density(base, kC, c), 1e-9);
            // Stacked layers: the overprint loses the cyan solid's density step,
            // but never gets lighter than the same overprint without cyan.
            double step = 0.08 * Density(base, kC, c);
            for (int p : {kC | kM, kC | kY, kC | kM | kY | kK}) {
                double expected = std::max(Density(base, p, c) - step, Density(base, p & ~kC, c));
                EXPECT_NEAR(Density(drifted, p, c), expected, 1e-9) << "primary " << p;
                EXPECT_GE(Density(drifted, p, c), Density(drifted, p & ~kC, c) - 1e-12) << "primary " << p;
            }
            for (int p : {kM, kY, kK, kM | kY | kK}) EXPECT_EQ(drifted.primaries[p][c], base.primaries[p][c]);
        }
    }
}

TEST(DriftPress, EveryPrimaryFollowsTheNewPaper)
{
    const PressModel base = DefaultPressModel(PressStandard::Tr003);
    PressModel drifted;
    ASSERT_EQ(DriftPress(base, CyanMagentaDrift(), drifted), 1);
    // Yellower: less blue comes back from the paper, so Z drops alone.
    EXPECT_EQ(drifted.primaries[0][1], base.primaries[0][1]);
    EXPECT_LT(drifted.primaries[0][2], base.primaries[0][2]);
    PressDrift paperOnly;
    paperOnly.paperScale[0] = 1.01, paperOnly.paperScale[1] = 0.99, paperOnly.paperScale[2] = 0.95;
    ASSERT_EQ(DriftPress(base, paperOnly, drifted), 1);
    for (int p = 0; p < kPrimaryCount; ++p)
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(drifted.primaries[p][c], base.primaries[p][c] * paperOnly.paperScale[c], 1e-12);
}

TEST(DriftPress, RefusesAnUnreachableDotGain)
{
    const PressModel base = DefaultPressModel(PressStandard::Fogra39);
    PressDrift drift;
    drift.dotGain50[1] = 60.0;  // beyond a fully covered midtone
    PressModel drifted;
    drifted.name = "untouched";
    EXPECT_EQ(DriftPress(base, drift, drifted), 0);
    EXPECT_EQ(drifted.name, "untouched");
}

}  // namespace
}  // namespace tvx
