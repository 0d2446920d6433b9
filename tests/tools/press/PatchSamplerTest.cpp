#include <gtest/gtest.h>

#include <algorithm>

#include "tools/press/PatchSampler.h"

namespace tvx {
namespace {

int TotalInk(const CmykBytes& p) { return p[0] + p[1] + p[2] + p[3]; }

TEST(RandomPatches, SameSeedSamePatchesOtherSeedOthers)
{
    std::vector<CmykBytes> a = RandomPatches(500, 2024), b = RandomPatches(500, 2024);
    EXPECT_EQ(a, b);
    EXPECT_NE(a, RandomPatches(500, 2025));
    // A shorter run is the start of a longer one: the count does not reseed.
    std::vector<CmykBytes> head = RandomPatches(100, 2024);
    EXPECT_TRUE(std::equal(head.begin(), head.end(), a.begin()));
}

TEST(RandomPatches, KeepsTheTotalInkLimitAndSpansEachInk)
{
    struct Case {
        int limit, byteLimit;
    };
    for (Case c : {Case{320, 816}, Case{250, 637}, Case{40, 102}, Case{0, 0}}) {
        SCOPED_TRACE(c.limit);
        std::vector<CmykBytes> patches = RandomPatches(500, 1, c.limit);
        ASSERT_EQ(patches.size(), 500u);
        int maxTotal = 0;
        for (const CmykBytes& p : patches) maxTotal = std::max(maxTotal, TotalInk(p));
        EXPECT_LE(maxTotal, c.byteLimit);
        // Uniform over the allowed region reaches close to its edge.
        EXPECT_GE(maxTotal, c.byteLimit * 9 / 10);
    }
    std::vector<CmykBytes> patches = RandomPatches(500, 1);
    for (int ink = 0; ink < 4; ++ink) {
        auto [lo, hi] = std::minmax_element(patches.begin(), patches.end(),
                                            [ink](const CmykBytes& x, const CmykBytes& y) { return x[ink] < y[ink]; });
        EXPECT_LT((*lo)[ink], 10) << "ink " << ink;
        EXPECT_GT((*hi)[ink], 245) << "ink " << ink;
    }
}

TEST(RandomPatches, NothingForNoCountOrNegativeLimit)
{
    EXPECT_TRUE(RandomPatches(0, 1).empty());
    EXPECT_TRUE(RandomPatches(-5, 1).empty());
    EXPECT_TRUE(RandomPatches(5, 1, -1).empty());
}

}  // namespace
}  // namespace tvx
