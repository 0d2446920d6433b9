#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "color/ColorDifference.h"

namespace tvx {
namespace {

// Published CIEDE2000 test pairs (Sharma, Wu and Dalal), both ways round.
TEST(DeltaE00, MatchesPublishedPairs)
{
    struct Pair {
        CieLab a, b;
        double expected;
    };
    const Pair pairs[] = {
        {{50.0, 2.6772, -79.7751}, {50.0, 0.0, -82.7485}, 2.0425},
        {{50.0, 2.5, 0.0}, {73.0, 25.0, -18.0}, 27.1492},
        {{60.2574, -34.0099, 36.2677}, {60.4626, -34.1751, 39.4387}, 1.2644},
        {{22.7233, 20.0904, -46.694}, {23.0331, 14.973, -42.5619}, 2.0373},
    };
    for (const Pair& p : pairs) {
        SCOPED_TRACE(p.expected);
        EXPECT_NEAR(DeltaE00(p.a, p.b), p.expected, 1e-4);
        EXPECT_NEAR(DeltaE00(p.b, p.a), p.expected, 1e-4);
    }
    EXPECT_EQ(DeltaE00({40, 10, -5}, {40, 10, -5}), 0.0);
}

// CIELAB relative to the white given: the white itself is L* 100 on the
// grey axis whatever its scale, and Y / Yn = 0.18 is L* 49.50.
TEST(LabOf, IsRelativeToTheWhiteGiven)
{
    struct Case {
        const char* name;
        CieXyz xyz, white;
        CieLab lab;
    };
    const double grey = 116.0 * std::cbrt(0.18) - 16.0;
    const Case cases[] = {
        {"D50 itself", kPcsD50, kPcsD50, {100, 0, 0}},
        {"paper as white", {0.85, 0.88, 0.70}, {0.85, 0.88, 0.70}, {100, 0, 0}},
        {"grey of D50", {0.18 * 0.9642, 0.18, 0.18 * 0.8249}, kPcsD50, {grey, 0, 0}},
        {"percent scale", FromPercent({96.42, 100.0, 82.49}), kPcsD50, {100, 0, 0}},
        {"black", {0, 0, 0}, kPcsD50, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CieLab lab = LabOf(c.xyz, c.white);
        EXPECT_NEAR(lab.L, c.lab.L, 1e-9);
        EXPECT_NEAR(lab.a, c.lab.a, 1e-9);
        EXPECT_NEAR(lab.b, c.lab.b, 1e-9);
    }
    // A yellowish white seen against D50 is not neutral.
    EXPECT_GT(LabOf({0.85, 0.88, 0.70}).b, 1.0);
}

TEST(SummariseErrors, MeanNearestRankP95AndMax)
{
    struct Case {
        const char* name;
        std::vector<double> values;
        double mean, p95, max;
    };
    std::vector<double> oneToTwenty, oneToHundred, twentyOne;
    for (int i = 20; i >= 1; --i) oneToTwenty.push_back(i);  // unsorted on purpose
    for (int i = 1; i <= 100; ++i) oneToHundred.push_back(i);
    for (int i = 1; i <= 21; ++i) twentyOne.push_back(i);
    const Case cases[] = {
        {"empty", {}, 0, 0, 0},
        {"single", {2.5}, 2.5, 2.5, 2.5},
        {"twenty descending", oneToTwenty, 10.5, 19, 20},
        {"hundred", oneToHundred, 50.5, 95, 100},
        // 0.95 * 21 = 19.95: the 20th value, not the 19th
        {"twenty-one", twentyOne, 11, 20, 21},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ErrorSummary s = SummariseErrors(c.values);
        EXPECT_DOUBLE_EQ(s.mean, c.mean);
        EXPECT_DOUBLE_EQ(s.p95, c.p95);
        EXPECT_DOUBLE_EQ(s.max, c.max);
    }
}

}  // namespace
}  // namespace tvx
