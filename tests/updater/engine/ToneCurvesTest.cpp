#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "updater/engine/ToneCurves.h"

namespace tvx {
namespace {

TEST(ExchangeSortTest, SortsBothWaysForBothTypes)
{
    std::int32_t ints[] = {5, -3, 9, 0, 5, 2};
    ExchangeSort(ints, 6, 1);
    EXPECT_EQ(std::vector<std::int32_t>(ints, ints + 6), (std::vector<std::int32_t>{-3, 0, 2, 5, 5, 9}));
    ExchangeSort(ints, 6, -1);
    EXPECT_EQ(std::vector<std::int32_t>(ints, ints + 6), (std::vector<std::int32_t>{9, 5, 5, 2, 0, -3}));
    std::uint8_t bytes[] = {200, 3, 255, 0, 17};
    ExchangeSort(bytes, 5, 1);
    EXPECT_EQ(std::vector<std::uint8_t>(bytes, bytes + 5), (std::vector<std::uint8_t>{0, 3, 17, 200, 255}));
    ExchangeSort(bytes, 3, -1);  // only the first three
    EXPECT_EQ(std::vector<std::uint8_t>(bytes, bytes + 5), (std::vector<std::uint8_t>{17, 3, 0, 200, 255}));
}

TEST(SplineTest, PassesThroughItsPointsAndKeepsLinesStraight)
{
    const int xs[] = {0, 26, 51, 102, 179, 255};
    const double curved[] = {100.0, 80.0, 64.0, 41.0, 20.0, 8.0};
    double line[6];
    for (int i = 0; i < 6; ++i) line[i] = 90.0 - 0.3 * xs[i];
    for (int i = 0; i < 6; ++i) {
        double value = 0.0;
        ASSERT_EQ(SplineValue(xs, curved, 5, xs[i], value), 1);
        EXPECT_NEAR(value, curved[i], 1e-9) << i;
    }
    // A straight line has zero curvature, which the end condition keeps.
    for (int x = 0; x <= 255; ++x) {
        double value = 0.0;
        ASSERT_EQ(SplineValue(xs, line, 5, x, value), 1);
        EXPECT_NEAR(value, 90.0 - 0.3 * x, 1e-9) << x;
    }
    double h[6], m[6];
    SplineSecondDerivatives(xs, curved, 5, h, m);
    EXPECT_EQ(m[0], m[1]);
    EXPECT_EQ(m[5], m[4]);
    EXPECT_EQ(h[3], 51.0);
    EXPECT_GT(m[2], 0.0);  // the falling curve is convex
}

TEST(SplineTest, ProducesNoValueWhereUndefined)
{
    const int xs[] = {0, 51, 51, 255};
    const int rising[] = {10, 51, 102, 255};
    const double ys[] = {1.0, 2.0, 3.0, 4.0};
    double value = -1.0;
    struct Case {
        const char* name;
        const int* xs;
        int last;
        int x;
    };
    const Case cases[] = {
        {"RepeatedValue", xs, 3, 100},  {"BelowFirstPoint", rising, 3, 5},   {"AboveLastPoint", rising, 2, 103},
        {"SinglePoint", rising, 0, 10}, {"TwoPointsOutside", rising, 1, 60},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SplineValue(c.xs, ys, c.last, c.x, value), 0);
    }
    std::vector<int> many(100);
    std::vector<double> manyYs(100, 1.0);
    for (int i = 0; i < 100; ++i) many[i] = i;
    EXPECT_EQ(SplineValue(many.data(), manyYs.data(), 99, 5, value), 0);
    EXPECT_EQ(SplineValue(many.data(), manyYs.data(), 98, 5, value), 1);
}

TEST(SplineTest, TwoPointsAreJoinedByALine)
{
    const int ends[] = {0, 255};
    const double ys[] = {100.0, 49.0};
    double value = 0.0;
    ASSERT_EQ(SplineValue(ends, ys, 1, 51, value), 1);
    EXPECT_DOUBLE_EQ(value, 100.0 - 51.0 * 51.0 / 255.0);
    // The slope is taken over 0..255 whatever the upper point; beyond the
    // two points there is no value.
    const int shortRamp[] = {0, 128};
    ASSERT_EQ(SplineValue(shortRamp, ys, 1, 128, value), 1);
    EXPECT_DOUBLE_EQ(value, 100.0 + (49.0 - 100.0) * 128 / 255);
    EXPECT_EQ(SplineValue(shortRamp, ys, 1, 129, value), 0);
}

TEST(ClampToMeasuredTest, KeepsEntriesWithinTheirMeasuredNeighbours)
{
    float curve[256];
    std::uint8_t marks[256] = {};
    for (int i = 0; i < 256; ++i) curve[i] = 50.0f + 40.0f * std::sin(i * 0.1f);  // overshoots everywhere
    marks[0] = marks[100] = marks[200] = 1;
    curve[0] = 90.0f;
    curve[100] = 60.0f;
    curve[200] = 70.0f;
    const std::vector<float> before(curve, curve + 256);
    ClampToMeasured(curve, marks);
    for (int i = 0; i < 256; ++i) {
        SCOPED_TRACE(i);
        const float a = i <= 100 ? 90.0f : (i <= 200 ? 60.0f : 70.0f);
        const float b = i <= 100 ? 60.0f : 70.0f;
        const float lo = std::min(a, b), hi = std::max(a, b);
        EXPECT_EQ(curve[i], std::clamp(before[i], lo, hi));
    }
    EXPECT_EQ(curve[255], 70.0f);  // past the last mark: its value
}

TEST(FinishToneCurveTest, IdentityKeepsAllButTheTop)
{
    std::uint8_t curve[256];
    for (int i = 0; i < 256; ++i) curve[i] = static_cast<std::uint8_t>(i);
    FinishToneCurve(curve);
    for (int i = 0; i <= 250; ++i) ASSERT_EQ(curve[i], i) << i;
    const int top[] = {250, 251, 252, 253, 253};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(curve[251 + i], top[i]) << 251 + i;
}

TEST(FinishToneCurveTest, SortsPinsTheStartAndSmooths)
{
    std::uint8_t curve[256];
    for (int i = 0; i < 256; ++i) curve[i] = static_cast<std::uint8_t>(255 - i);  // reversed: the sort restores it
    curve[0] = 40;  // after sorting the start is 0, 1, 2, ...; a jump at the start is pinned
    FinishToneCurve(curve);
    for (int i = 1; i < 256; ++i) ASSERT_GE(curve[i], curve[i - 1]) << i;
    EXPECT_EQ(curve[0], 0);

    std::uint8_t flatHigh[256];
    for (int i = 0; i < 256; ++i) flatHigh[i] = 100;
    FinishToneCurve(flatHigh);
    // Start pinned to 0, 2, 4, 6, 8 before smoothing; entry 1 averages
    // indices -4..6, the five below 1 clamped to entry 0.
    EXPECT_EQ(flatHigh[0], 0);
    EXPECT_EQ(flatHigh[1], (0 + 0 + 0 + 0 + 0 + 2 + 4 + 6 + 8 + 100 + 100) / 11);
    EXPECT_EQ(flatHigh[200], 100);
}

TEST(FinishToneCurveTest, CentredKeepsTheIdentityAndRoundsToNearest)
{
    std::uint8_t curve[256];
    for (int i = 0; i < 256; ++i) curve[i] = static_cast<std::uint8_t>(i);
    FinishToneCurveCentred(curve);
    for (int i = 0; i < 256; ++i) ASSERT_EQ(curve[i], i) << i;

    std::uint8_t flatHigh[256];
    for (int i = 0; i < 256; ++i) flatHigh[i] = 100;
    FinishToneCurveCentred(flatHigh);
    // The same pinned start 0, 2, 4, 6, 8; the window narrows to fit:
    // entry 1 averages entries 0..2, entry 4 entries 0..8 (46.7, rounded up).
    EXPECT_EQ(flatHigh[0], 0);
    EXPECT_EQ(flatHigh[1], 2);
    EXPECT_EQ(flatHigh[4], 47);
    EXPECT_EQ(flatHigh[255], 100);
}

MeasurementSet RampSet(std::initializer_list<std::pair<int, float>> cyan)
{
    MeasurementSet set;
    set.kind = 0;
    for (const auto& [value, y] : cyan) {
        set.cmyk[set.count][0] = static_cast<std::uint8_t>(value);
        set.xyz[set.count][0] = y * 0.9643f;
        set.xyz[set.count][1] = y;
        set.xyz[set.count][2] = y * 0.8251f;
        ++set.count;
    }
    return set;
}

TEST(BuildRampCurveTest, WhiteAndSolidGiveALinearRamp)
{
    MeasurementSet set = RampSet({{0, 100.0f}, {255, 49.0f}});
    set.cmyk[2][1] = 128;  // a magenta patch: not part of the cyan ramp
    set.xyz[2][1] = 5.0f;
    set.count = 3;
    RampCurve ramp;
    ASSERT_EQ(BuildRampCurve(0, set, ramp), 1);
    for (int x = 0; x < 256; ++x) {
        ASSERT_FLOAT_EQ(ramp[x][1], static_cast<float>(100.0 + (49.0 - 100.0) * x / 255.0)) << x;
    }
}

TEST(BuildRampCurveTest, FollowsTheMeasuredPointsInAnyOrder)
{
    const MeasurementSet set = RampSet({{0, 100.0f}, {179, 30.0f}, {26, 85.0f}, {102, 50.0f}});
    RampCurve ramp;
    ASSERT_EQ(BuildRampCurve(0, set, ramp), 1);
    EXPECT_FLOAT_EQ(ramp[0][1], 100.0f);
    EXPECT_FLOAT_EQ(ramp[26][1], 85.0f);
    EXPECT_FLOAT_EQ(ramp[102][1], 50.0f);
    EXPECT_FLOAT_EQ(ramp[179][1], 30.0f);
    for (int x = 180; x < 256; ++x) ASSERT_EQ(ramp[x][1], 30.0f) << "past the last point";
    for (int x = 1; x < 179; ++x) ASSERT_LT(ramp[x][1], ramp[x - 1][1]) << x;
}

TEST(BuildRampCurveTest, RefusesRampsItCannotDefine)
{
    MeasurementSet tooMany = RampSet({{0, 100.0f}});
    for (int v = 1; v <= 20; ++v) {
        tooMany.cmyk[tooMany.count][0] = static_cast<std::uint8_t>(v * 12);
        tooMany.xyz[tooMany.count][1] = 100.0f - v;
        ++tooMany.count;
    }
    struct Case {
        const char* name;
        MeasurementSet set;
    };
    const Case cases[] = {
        {"OnlyThePaper", RampSet({{0, 100.0f}})},
        {"NoPointAtZero", RampSet({{26, 90.0f}, {255, 40.0f}})},
        {"RepeatedValue", RampSet({{0, 100.0f}, {128, 60.0f}, {128, 61.0f}, {255, 40.0f}})},
        {"TwoWhites", RampSet({{0, 100.0f}, {0, 99.0f}, {255, 40.0f}})},
        {"TwentyOnePoints", tooMany},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RampCurve ramp;
        ramp[7] = ColorTriple{{-1.0f, -1.0f, -1.0f}};
        EXPECT_EQ(BuildRampCurve(0, c.set, ramp), 0);
        EXPECT_EQ(ramp[7][0], -1.0f);
    }
    tooMany.count = 20;  // exactly twenty points still fit
    RampCurve ramp;
    EXPECT_EQ(BuildRampCurve(0, tooMany, ramp), 1);
}

}  // namespace
}  // namespace tvx
