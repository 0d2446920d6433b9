#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>

#include "tools/demo/ReadingNoise.h"

namespace tvx {
namespace {

std::unique_ptr<MeasurementSet> GreySet()
{
    auto set = std::make_unique<MeasurementSet>();
    set->count = kMaxPatches;
    for (int p = 0; p < set->count; ++p) {
        for (int i = 0; i < 3; ++i) set->xyz[p][i] = 50.0f;
    }
    return set;
}

TEST(ReadingNoise, RepeatsPerSeedAndReadingHasItsSizeAndSparesThePaperUnlessAsked)
{
    const ReadingNoise noise{0.004, false, 7};
    auto a = GreySet(), b = GreySet(), other = GreySet(), paper = GreySet();
    AddReadingNoise(*a, noise, 0);
    AddReadingNoise(*b, noise, 0);
    AddReadingNoise(*other, noise, 1);
    AddReadingNoise(*paper, ReadingNoise{0.004, true, 7}, 0);
    EXPECT_EQ(std::memcmp(a->xyz, b->xyz, sizeof a->xyz), 0);
    EXPECT_NE(std::memcmp(a->xyz, other->xyz, sizeof a->xyz), 0);

    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(a->xyz[0][i], 50.0f);
        EXPECT_NE(paper->xyz[0][i], 50.0f);
    }
    // Switching the paper's noise on leaves every other patch as it was.
    EXPECT_EQ(std::memcmp(a->xyz[1], paper->xyz[1], sizeof a->xyz - sizeof a->xyz[0]), 0);

    double sum = 0, squares = 0;
    const int n = (a->count - 1) * 3;
    for (int p = 1; p < a->count; ++p) {
        for (int i = 0; i < 3; ++i) {
            const double error = a->xyz[p][i] / 50.0 - 1.0;
            sum += error;
            squares += error * error;
        }
    }
    EXPECT_NEAR(sum / n, 0.0, 0.0004);
    EXPECT_NEAR(std::sqrt(squares / n - (sum / n) * (sum / n)), 0.004, 0.0003);
}

}  // namespace
}  // namespace tvx
