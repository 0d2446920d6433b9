#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "color/ColorConv.h"

namespace tvx {
namespace {

struct LabCase {
    const char* name;
    ColorTriple xyz;  // white D50White
    ColorTriple lab;
};

// Reference values from the CIE definitions (tolerance covers the system's
// 903.29 / 7.787 constants and the 32-bit results).
const LabCase kLabCases[] = {
    {"White", {{0.9643f, 1.0f, 0.8251f}}, {{100.0f, 0.0f, 0.0f}}},
    {"Black", {{0.0f, 0.0f, 0.0f}}, {{0.0f, 0.0f, 0.0f}}},
    {"MidGrey", {{0.9643f * 0.18f, 0.18f, 0.8251f * 0.18f}}, {{49.4961f, 0.0f, 0.0f}}},
    {"Red", {{0.4361f, 0.2225f, 0.0139f}}, {{54.2913f, 80.8113f, 69.9215f}}},
    {"Blue", {{0.1431f, 0.0606f, 0.7141f}}, {{29.5633f, 68.3217f, -112.0387f}}},
};

TEST(ColorConvTest, XyzToLabMatchesReferenceValues)
{
    for (const LabCase& c : kLabCases) {
        SCOPED_TRACE(c.name);
        const ColorTriple lab = XyzToLab(c.xyz, D50White);
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(lab[i], c.lab[i], 0.01);
        const ColorTriple back = LabToXyz(lab, D50White);
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(back[i], c.xyz[i], 1e-5);
    }
}

TEST(ColorConvTest, WhiteMapsExactlyOnBothScales)
{
    const ColorTriple lab = XyzToLab(D50White100, D50White100);
    EXPECT_EQ(lab[0], 100.0f);
    EXPECT_EQ(lab[1], 0.0f);
    EXPECT_EQ(lab[2], 0.0f);
    const ColorTriple xyz = LabToXyz(ColorTriple{{100.0f, 0.0f, 0.0f}}, D50White100);
    EXPECT_FLOAT_EQ(xyz[0], 96.43f);
    EXPECT_FLOAT_EQ(xyz[1], 100.0f);
    EXPECT_FLOAT_EQ(xyz[2], 82.51f);
}

TEST(ColorConvTest, ThresholdRatioTakesLinearBranch)
{
    // Y / Yn of exactly 0.008856 uses L* = 903.29 y, not 116 y^(1/3) - 16
    // (which gives 7.9996...); the two differ in the fourth digit.
    const ColorTriple lab = XyzToLab(ColorTriple{{0.0f, 0.8856f, 0.0f}}, ColorTriple{{1.0f, 100.0f, 1.0f}});
    EXPECT_FLOAT_EQ(lab[0], static_cast<float>(903.29 * (0.8856f / 100.0)));
    // The linear branch of a* at X = 0: 500 (16/116 - fy).
    const ColorTriple dark = XyzToLab(ColorTriple{{0.0f, 0.0f, 0.0f}}, D50White);
    EXPECT_EQ(dark[1], 0.0f);
}

TEST(ColorConvTest, LabToXyzDarkColoursUseLinearBranch)
{
    // L* = 5 lies below the 8-ish threshold: Y = L* / 903.29.
    const ColorTriple xyz = LabToXyz(ColorTriple{{5.0f, 0.0f, 0.0f}}, D50White);
    EXPECT_FLOAT_EQ(xyz[1], static_cast<float>(5.0 / 903.29));
    EXPECT_NEAR(xyz[0], 0.9643 * 5.0 / 903.29, 1e-6);
}

struct DisplayCase {
    const char* name;
    ColorTriple xyz;
    int r, g, b, status;
};

const DisplayCase kDisplayCases[] = {
    {"Black", {{0.0f, 0.0f, 0.0f}}, 0, 0, 0, 0},
    {"D50WhiteRedClipped", {{0.9643f, 1.0f, 0.8251f}}, 255, 252, 219, 0},
    {"PureYOutOfGamut", {{0.0f, 1.0f, 0.0f}}, 0, 255, 0, -1},
    {"MidGrey", {{0.18f * 0.9505f, 0.18f, 0.18f * 1.089f}}, 116, 116, 116, 0},
};

TEST(ColorConvTest, PatchDisplayColor)
{
    for (const DisplayCase& c : kDisplayCases) {
        SCOPED_TRACE(c.name);
        const DisplayColor d = PatchDisplayColor(c.xyz);
        EXPECT_EQ(d.r, c.r);
        EXPECT_EQ(d.g, c.g);
        EXPECT_EQ(d.b, c.b);
        EXPECT_EQ(d.status, c.status);
    }
}

// A ramp from paper white to a dark cyan-ish colour, strictly changing.
void FillRamp(RampCurve& ramp)
{
    for (int i = 0; i < 256; ++i) {
        const float t = i / 255.0f;
        ramp[i] = ColorTriple{{96.43f - 80.0f * t, 100.0f - 60.0f * t, 82.51f - 20.0f * t}};
    }
}

TEST(ColorConvTest, NearestRampEntry)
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

TEST(ColorConvTest, MatchRampsAgainstItselfIsIdentityExceptRepeats)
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

TEST(ColorConvTest, MatchRampsAgreesWithNearestRampEntry)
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
TEST(ColorConvTest, MatchRampsAgreesWithNearestRampEntryOnRoughRamps)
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

TEST(ColorConvTest, DecodeLab8)
{
    const ColorTriple white = DecodeLab8(255, 128, 128);
    EXPECT_EQ(white[0], 100.0f);
    EXPECT_EQ(white[1], 0.0f);
    EXPECT_EQ(white[2], 0.0f);
    const ColorTriple low = DecodeLab8(0, 0, 255);
    EXPECT_EQ(low[0], 0.0f);
    EXPECT_EQ(low[1], -128.0f);
    EXPECT_EQ(low[2], 127.0f);
    EXPECT_FLOAT_EQ(DecodeLab8(51, 0, 0)[0], 20.0f);
}

TEST(ColorConvTest, EveryDecodedByteEncodesBackToItself)
{
    for (int byte = 0; byte < 256; ++byte) {
        const auto v = static_cast<std::uint8_t>(byte);
        const ColorTriple lab = DecodeLab8(v, v, v);
        ASSERT_EQ(EncodeL8(lab[0]), byte);
        ASSERT_EQ(EncodeAB8(lab[1]), byte);
        ASSERT_EQ(EncodeAB8(lab[2]), byte);
    }
}

TEST(ColorConvTest, EncodersRoundToNearestAndStayInRange)
{
    struct Case {
        const char* name;
        double input;
        int l8, ab8;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const Case cases[] = {
        {"Zero", 0.0, 0, 128},
        {"Hundred", 100.0, 255, 228},
        {"MinusHundredTwentyEight", -128.0, 0, 0},
        {"HundredTwentySeven", 127.0, 255, 255},
        {"JustBelowHalf", 0.19, 0, 128},
        {"HalfStep", 0.2, 1, 128},
        {"ABHalf", 10.5, 27, 139},
        {"TooHigh", 300.0, 255, 255},
        {"TooLow", -300.0, 0, 0},
        {"NotANumber", nan, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(EncodeL8(c.input), c.l8);
        EXPECT_EQ(EncodeAB8(c.input), c.ab8);
    }
}

}  // namespace
}  // namespace tvx
