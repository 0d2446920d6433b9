#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iterator>

#include "color/ColorConv.h"
#include "updater/engine/RampMatch.h"

namespace tvx {
namespace {

// A ramp from paper white to a dark cyan-ish colour, strictly changing.
void FillRamp(RampCurve& ramp)
{
    for (int i = 0; i < 256; ++i) {
        const float t = i / 255.0f;
        ramp[i] = ColorTriple{{96.43f - 80.0f * t, 100.0f - 60.0f * t, 82.51f - 20.0f * t}};
    }
}

TEST(RampMatchTest, NearestRampEntry)
{
    RampCurve ramp;
    FillRamp(ramp);
    EXPECT_EQ(NearestRampEntry(ramp, ramp[77]), 77);
    EXPECT_EQ(NearestRampEntry(ramp, ramp[255]), 255);
    EXPECT_EQ(NearestRampEntry(ramp, D50White100), 0);

    RampCurve flat;
    for (ColorTriple& e : flat) e = ColorTriple{{50.0f, 50.0f, 50.0f}};
    EXPECT_EQ(NearestRampEntry(flat, ColorTriple{{10.0f, 20.0f, 30.0f}}), 0);
}

TEST(RampMatchTest, MatchRampsAgainstItselfIsIdentityExceptRepeats)
{
    RampCurve ramp;
    FillRamp(ramp);
    std::uint8_t curve[256];
    MatchRamps(ramp, ramp, curve);
    for (int i = 0; i < 256; ++i) ASSERT_EQ(curve[i], i) << i;

    // A flat stretch 100..120 maps to its first value.
    for (int i = 101; i <= 120; ++i) ramp[i] = ramp[100];
    MatchRamps(ramp, ramp, curve);
    for (int i = 0; i < 256; ++i) EXPECT_EQ(curve[i], (i >= 100 && i <= 120) ? 100 : i) << i;
}

TEST(RampMatchTest, MatchRampsAgreesWithNearestRampEntry)
{
    RampCurve a, b;
    FillRamp(a);
    for (int i = 0; i < 256; ++i) {
        const float t = std::sqrt(i / 255.0f);  // a darker state of the same ink
        b[i] = ColorTriple{{96.43f - 80.0f * t, 100.0f - 60.0f * t, 82.51f - 20.0f * t}};
    }
    std::uint8_t curve[256];
    MatchRamps(a, b, curve);
    for (int i = 0; i < 256; ++i) ASSERT_EQ(curve[i], NearestRampEntry(a, b[i])) << i;
    EXPECT_GT(curve[64], 64);  // the darker state needs more of ramp A's ink
}

// The search that skips far entries must pick what the full scan picks on
// ramps that are not smooth: readings out of order, repeats (ties go to the
// lower ink value), a ramp against a reversed one, and a value that is not
// finite.
TEST(RampMatchTest, MatchRampsAgreesWithNearestRampEntryOnRoughRamps)
{
    std::uint32_t state = 12345;
    const auto next = [&] {
        state = state * 1664525u + 1013904223u;
        return static_cast<float>(state >> 8) / 16777216.0f;
    };
    RampCurve smooth, noisy, repeats, reversed, broken;
    FillRamp(smooth);
    for (int i = 0; i < 256; ++i) {
        const ColorTriple& s = smooth[i];
        noisy[i] =
            ColorTriple{{s[0] * (0.9f + 0.2f * next()), s[1] * (0.9f + 0.2f * next()), s[2] * (0.9f + 0.2f * next())}};
        repeats[i] = smooth[i / 8 * 8];
        reversed[i] = smooth[255 - i];
    }
    std::copy(std::begin(noisy), std::end(noisy), std::begin(broken));
    broken[40][1] = std::nanf("");
    const RampCurve* const cases[][2] = {{&noisy, &smooth},  {&smooth, &noisy},   {&repeats, &noisy},
                                         {&noisy, &repeats}, {&reversed, &noisy}, {&broken, &smooth},
                                         {&smooth, &broken}};
    for (const auto& c : cases) {
        std::uint8_t curve[256];
        MatchRamps(*c[0], *c[1], curve);
        for (int i = 0; i < 256; ++i)
            ASSERT_EQ(curve[i], NearestRampEntry(*c[0], (*c[1])[i])) << (&c - cases) << " " << i;
    }
}

}  // namespace
}  // namespace tvx
