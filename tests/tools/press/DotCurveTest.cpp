#include <gtest/gtest.h>

#include <vector>

#include "tools/press/DotCurve.h"

namespace tvx {
namespace {

struct MonotoneCase {
    const char* name;
    std::vector<double> in;
    std::vector<double> expected;
};

class MakeMonotoneTest : public testing::TestWithParam<MonotoneCase> {};

TEST_P(MakeMonotoneTest, GivesValidDotArea)
{
    const MonotoneCase& c = GetParam();
    DotCurve curve;
    for (std::size_t i = 0; i < c.in.size(); ++i) curve.nominal.push_back(double(i) / (c.in.size() - 1));
    curve.effective = c.in;
    MakeMonotone(curve);
    ASSERT_EQ(curve.effective.size(), c.expected.size());
    for (std::size_t i = 0; i < c.expected.size(); ++i)
        EXPECT_NEAR(curve.effective[i], c.expected[i], 1e-12) << "knot " << i;
}

INSTANTIATE_TEST_SUITE_P(Cases, MakeMonotoneTest,
                         testing::Values(MonotoneCase{"AlreadyMonotone", {0, 0.3, 0.6, 1}, {0, 0.3, 0.6, 1}},
                                         MonotoneCase{"OneDipPooled", {0, 0.5, 0.3, 1}, {0, 0.4, 0.4, 1}},
                                         MonotoneCase{"DipSpreadsBack", {0, 0.6, 0.5, 0.1, 1}, {0, 0.4, 0.4, 0.4, 1}},
                                         MonotoneCase{
                                             "OutOfRangeClampedEndsPinned", {0.2, -0.1, 1.3, 0.9}, {0, 0, 1, 1}}),
                         [](const testing::TestParamInfo<MonotoneCase>& info) { return info.param.name; });

TEST(EvaluateDotCurve, PassesThroughKnotsAndClampsTint)
{
    DotCurve curve{{0, 0.25, 0.5, 1}, {0, 0.4, 0.65, 1}};
    for (std::size_t i = 0; i < curve.nominal.size(); ++i)
        EXPECT_NEAR(EvaluateDotCurve(curve, curve.nominal[i]), curve.effective[i], 1e-12);
    EXPECT_EQ(EvaluateDotCurve(curve, -0.5), 0.0);
    EXPECT_EQ(EvaluateDotCurve(curve, 1.5), 1.0);
    EXPECT_NEAR(EvaluateDotCurve(IdentityDotCurve(), 0.37), 0.37, 1e-12);
}

// A plain cubic spline overshoots at a step followed by a flat run; a dot
// area must never fall back or leave 0..1.
TEST(EvaluateDotCurve, StaysMonotoneAcrossStepsAndPlateaus)
{
    DotCurve curve{{0, 0.1, 0.2, 0.5, 0.6, 1}, {0, 0.02, 0.6, 0.6, 0.61, 1}};
    double previous = 0.0;
    for (int i = 0; i <= 1000; ++i) {
        double v = EvaluateDotCurve(curve, i / 1000.0);
        ASSERT_GE(v, previous - 1e-15) << "tint " << i / 1000.0;
        ASSERT_LE(v, 1.0);
        previous = v;
    }
    EXPECT_NEAR(EvaluateDotCurve(curve, 0.35), 0.6, 1e-12);
}

}  // namespace
}  // namespace tvx
