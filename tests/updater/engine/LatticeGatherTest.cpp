#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "updater/engine/LatticeGather.h"

namespace tvx {
namespace {

void Add(MeasurementSet& set, int c, int m, int y, int k, float dl)
{
    const std::uint8_t cmyk[4] = {std::uint8_t(c), std::uint8_t(m), std::uint8_t(y), std::uint8_t(k)};
    std::memcpy(set.cmyk[set.count], cmyk, 4);
    set.xyz[set.count][0] = dl;
    set.xyz[set.count][1] = -dl;
    set.xyz[set.count][2] = 0.0f;
    ++set.count;
}

TEST(LatticeGatherTest, PatchesOnDistinctNodesPassUnchanged)
{
    auto set = std::make_unique<MeasurementSet>();
    Add(*set, 0, 0, 0, 0, 0.0f);
    Add(*set, 255, 0, 0, 0, 1.5f);
    Add(*set, 25, 51, 76, 0, -0.25f);
    Add(*set, 0, 0, 229, 255, 3.0f);
    auto gathered = std::make_unique<MeasurementSet>();
    GatherOnLattice(*set, *gathered);
    ASSERT_EQ(gathered->count, set->count);
    EXPECT_EQ(std::memcmp(gathered->cmyk, set->cmyk, 4 * 4), 0);
    for (int p = 0; p < 4; ++p) {
        for (int j = 0; j < 3; ++j) EXPECT_EQ(gathered->xyz[p][j], set->xyz[p][j]) << p << " " << j;
    }
}

TEST(LatticeGatherTest, PatchesBetweenNodesGoToTheNearestWeightedByCloseness)
{
    auto set = std::make_unique<MeasurementSet>();
    Add(*set, 0, 0, 0, 0, 0.0f);
    Add(*set, 51, 0, 0, 0, 1.0f);  // on node 2
    Add(*set, 60, 0, 0, 0, 4.0f);  // 9 bytes above it
    Add(*set, 5, 0, 0, 0, 8.0f);   // nearest the paper, yet some ink: node 1
    Add(*set, 38, 0, 0, 0, 2.0f);  // halfway between nodes 1 and 2: the lower
    Add(*set, 0, 0, 0, 1, 16.0f);  // a hair of black: node 1 at the least weight
    Add(*set, 0, 0, 0, 25, 0.0f);
    auto gathered = std::make_unique<MeasurementSet>();
    GatherOnLattice(*set, *gathered);
    struct Node {
        std::uint8_t cmyk[4];
        double dl;
    };
    const double w60 = 1.0 - 9 / 25.5;
    const double w5 = 1.0 - 20 / 25.5;
    const double w38 = 1.0 - 13 / 25.5;
    const Node expected[] = {
        {{0, 0, 0, 0}, 0.0},
        {{51, 0, 0, 0}, (1.0 + w60 * 4.0) / (1.0 + w60)},
        {{25, 0, 0, 0}, (w5 * 8.0 + w38 * 2.0) / (w5 + w38)},
        {{0, 0, 0, 25}, (16.0 / 16.0) / (1.0 + 1.0 / 16.0)},
    };
    ASSERT_EQ(gathered->count, 4);
    for (int n = 0; n < 4; ++n) {
        SCOPED_TRACE(n);
        EXPECT_EQ(std::memcmp(gathered->cmyk[n], expected[n].cmyk, 4), 0);
        EXPECT_NEAR(gathered->xyz[n][0], expected[n].dl, 1e-5);
        EXPECT_NEAR(gathered->xyz[n][1], -expected[n].dl, 1e-5);
    }
}

}  // namespace
}  // namespace tvx
