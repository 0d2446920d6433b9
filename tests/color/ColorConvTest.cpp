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
