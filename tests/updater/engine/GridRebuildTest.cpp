#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "color/ColorConv.h"
#include "tests/updater/engine/EngineFixtures.h"
#include "updater/engine/GridRebuild.h"

namespace tvx {
namespace {

struct Grids {
    std::vector<ColorTriple> value = std::vector<ColorTriple>(kGridSize);
    std::vector<ColorTriple> blend = std::vector<ColorTriple>(kGridSize);
    std::vector<float> weight = std::vector<float>(kGridSize);
    GridWork Work() { return GridWork{GridBuffer(value), GridBuffer(blend), WeightGrid(weight)}; }
};

int Index(const LatticeNode& n) { return GridIndex(n[0], n[1], n[2], n[3]); }

TEST(LatticeTest, NodeOfIsTheHighestNodeNotAboveTheByte)
{
    const int cases[][2] = {{0, 0},  {24, 0},  {25, 1},  {50, 1},  {51, 2},
                            {76, 3}, {127, 5}, {229, 9}, {254, 9}, {255, 10}};
    for (const auto& c : cases) EXPECT_EQ(NodeOf(c[0]), c[1]) << c[0];
    for (int v = 0; v < 256; ++v) {
        const int n = NodeOf(v);
        ASSERT_LE(NodeValue(n), v) << v;
        if (n < 10) {
            ASSERT_GT(NodeValue(n + 1), v) << v;
        }
    }
}

TEST(GridRebuildTest, ClassifyEdgeNode)
{
    struct Case {
        const char* name;
        LatticeNode node;
        int maxLevel;
        int axis;
    };
    const Case cases[] = {
        {"Paper", {0, 0, 0, 0}, 4, 0},
        {"CyanAxis", {3, 0, 0, 0}, 1, 1},
        {"BlackAxis", {0, 0, 0, 5}, 1, 4},
        {"CyanAlongSolidMagentaLevel2", {3, 10, 0, 0}, 4, 1},
        {"Level2RefusedAtLevel1", {3, 10, 0, 0}, 1, -1},
        {"SolidCornerTakesLowerAxis", {10, 10, 0, 0}, 2, 1},
        {"SolidMagentaIsOnTheMagentaAxis", {0, 10, 0, 0}, 1, 2},
        {"Level3", {0, 4, 10, 10}, 3, 2},
        {"Level3RefusedAtLevel2", {0, 4, 10, 10}, 2, -1},
        {"FourInkBlackEdge", {10, 10, 10, 6}, 4, 4},
        {"Inside", {3, 4, 0, 0}, 4, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ClassifyEdgeNode(c.node, c.maxLevel), c.axis);
    }
}

MeasurementSet PatchesOn(std::initializer_list<std::pair<std::array<std::uint8_t, 4>, float>> patches)
{
    MeasurementSet set;
    set.kind = 0;
    set.count = 1;  // the paper, correction 0
    for (const auto& [cmyk, dl] : patches) {
        std::copy(cmyk.begin(), cmyk.end(), set.cmyk[set.count]);
        set.xyz[set.count][0] = dl;
        set.xyz[set.count][1] = -dl;
        set.xyz[set.count][2] = 2 * dl;
        ++set.count;
    }
    return set;
}

TEST(GridRebuildTest, EdgeAnchorsFallToZeroOutsideTheLattice)
{
    // Cyan marked at nodes 2 and 10; magenta only up to node 7.
    const MeasurementSet set = PatchesOn({{{51, 0, 0, 0}, 6.0f}, {{255, 0, 0, 0}, 3.0f}, {{0, 178, 0, 0}, 8.0f}});
    Grids grids;
    GridWork work = grids.Work();
    std::fill(grids.weight.begin(), grids.weight.end(), 0.0f);
    FillGridEdges(set, work);
    const auto at = [&](int c, int m, int y, int k) { return grids.value[GridIndex(c, m, y, k)][0]; };
    EXPECT_FLOAT_EQ(at(1, 0, 0, 0), 6.0f * 2 / 3);  // anchor 0 at position -1, not at 0
    EXPECT_FLOAT_EQ(at(6, 0, 0, 0), (4 * 3.0f + 4 * 6.0f) / 8);
    EXPECT_FLOAT_EQ(at(8, 0, 0, 0), (6 * 3.0f + 2 * 6.0f) / 8);
    EXPECT_FLOAT_EQ(at(0, 8, 0, 0), 8.0f * 3 / 4);  // anchor 0 at position 11, not at 10
    EXPECT_FLOAT_EQ(at(0, 9, 0, 0), 8.0f * 2 / 4);
    EXPECT_FLOAT_EQ(at(0, 10, 0, 0), 8.0f * 1 / 4);
    EXPECT_EQ(at(0, 0, 0, 0), 0.0f);
    EXPECT_EQ(grids.weight[0], 0.0f) << "the paper node is never an anchor";
    // Higher edges: the ink axis moved to the edge's start corner.
    EXPECT_FLOAT_EQ(at(3, 10, 0, 0), at(3, 0, 0, 0) + at(0, 10, 0, 0));
    EXPECT_FLOAT_EQ(at(10, 10, 10, 0), at(10, 0, 0, 0) + at(0, 10, 10, 0));
    EXPECT_FLOAT_EQ(at(0, 10, 10, 0), at(0, 10, 0, 0) + at(0, 0, 10, 0));
    EXPECT_EQ(at(3, 4, 0, 0), 0.0f) << "inner nodes are not edges";
    for (int i = 1; i <= 10; ++i) EXPECT_EQ(grids.weight[GridIndex(0, 0, 0, i)], -1.0f) << i;
}

TEST(GridRebuildTest, EdgePatchesFillUncoveredAxisNodesOf35ColourChart)
{
    MeasurementSet set = test::ChartSet(1, 0.0);
    ASSERT_EQ(set.count, 35);
    Grids grids;
    GridWork work = grids.Work();
    FillGridEdges(set, work);
    AddEdgePatches(set, work);
    ASSERT_EQ(set.count, 55);
    int added = 0;
    for (int ink = 0; ink < 4; ++ink) {
        for (const int node : {3, 5, 6, 8, 9}) {
            const int p = 35 + added++;
            LatticeNode expected{0, 0, 0, 0};
            expected[ink] = node;
            EXPECT_EQ(PatchNode(set, p), expected) << p;
            EXPECT_EQ(set.cmyk[p][ink], NodeValue(node));
            EXPECT_EQ(set.xyz[p][0], grids.value[Index(expected)][0]);
        }
    }
}

struct GrowthCase {
    const char* name;
    int chartKind;
    int initial;
    int final;
};

class GridGrowthTest : public ::testing::TestWithParam<GrowthCase> {};

TEST_P(GridGrowthTest, GrowsByTheChartsKnownCounts)
{
    MeasurementSet set = test::ChartSet(GetParam().chartKind, 0.0);
    ASSERT_EQ(set.count, GetParam().initial);
    Grids grids;
    GridWork work = grids.Work();
    RebuildGrid(set, work);
    EXPECT_EQ(set.count, GetParam().final);
    // Only the black axis itself sits on K node 1: the carry starts at 2.
    for (int p = 0; p < set.count; ++p) {
        const LatticeNode n = PatchNode(set, p);
        if (n[3] == 1) {
            EXPECT_EQ(n[0] + n[1] + n[2], 0) << p;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Charts, GridGrowthTest,
                         ::testing::Values(GrowthCase{"Chart35", 1, 35, 35 + 20 + 48 + 731},
                                           GrowthCase{"Chart140", 2, 140, 140 + 20 + 0 + 1271}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(GridRebuildTest, ZeroCorrectionsGiveAZeroGrid)
{
    MeasurementSet set = test::ChartSet(2, 0.0);
    for (int p = 0; p < set.count; ++p) set.xyz[p][0] = set.xyz[p][1] = set.xyz[p][2] = 0.0f;
    Grids grids;
    std::fill(grids.value.begin(), grids.value.end(), ColorTriple{{9.0f, 9.0f, 9.0f}});
    GridWork work = grids.Work();
    RebuildGrid(set, work);
    for (int i = 0; i < kGridSize; ++i) {
        ASSERT_EQ(grids.value[i][0], 0.0f) << i;
        ASSERT_EQ(grids.value[i][1], 0.0f) << i;
        ASSERT_EQ(grids.value[i][2], 0.0f) << i;
    }
}

TEST(GridRebuildTest, NodesHoldingPatchesKeepTheLastPatchsValue)
{
    MeasurementSet set = test::DriftDifferences(2, 0.15);
    Grids grids;
    GridWork work = grids.Work();
    RebuildGrid(set, work);
    std::vector<int> last(kGridSize, -1);
    for (int p = 0; p < set.count; ++p) last[Index(PatchNode(set, p))] = p;
    int nonZero = 0;
    for (int i = 0; i < kGridSize; ++i) {
        if (last[i] < 0) continue;
        for (int j = 0; j < 3; ++j) ASSERT_EQ(grids.value[i][j], set.xyz[last[i]][j]) << i;
        nonZero += grids.value[i][0] != 0.0f;
    }
    EXPECT_GT(nonZero, 100);
    // Between patches the grid stays within the range of the corrections.
    float lo = 0.0f, hi = 0.0f;
    for (int p = 0; p < set.count; ++p) lo = std::min(lo, set.xyz[p][0]), hi = std::max(hi, set.xyz[p][0]);
    for (int i = 0; i < kGridSize; ++i) {
        ASSERT_GE(grids.value[i][0], lo - 1e-3f) << i;
        ASSERT_LE(grids.value[i][0], hi + 1e-3f) << i;
    }
}

TEST(GridRebuildTest, AppendStopsAtTheSetsCapacity)
{
    MeasurementSet set;
    set.count = kMaxPatches - 2;
    const std::uint8_t cmyk[4] = {1, 2, 3, 4};
    const ColorTriple xyz{{1.0f, 2.0f, 3.0f}};
    AppendPatch(set, cmyk, xyz);
    EXPECT_EQ(set.count, kMaxPatches - 1);
    EXPECT_EQ(set.cmyk[kMaxPatches - 2][3], 4);
    AppendPatch(set, cmyk, ColorTriple{{5.0f, 5.0f, 5.0f}});
    EXPECT_EQ(set.count, kMaxPatches - 1) << "the entry past the 1499 kept patches is scratch";
    EXPECT_EQ(set.xyz[kMaxPatches - 1][0], 5.0f);
    EXPECT_EQ(set.xyz[kMaxPatches - 2][0], 1.0f);

    set.count = kMaxPatches;  // a full measurement file
    set.xyz[kMaxPatches - 1][0] = 7.0f;
    AppendPatch(set, cmyk, xyz);
    EXPECT_EQ(set.count, kMaxPatches);
    EXPECT_EQ(set.xyz[kMaxPatches - 1][0], 7.0f);
}

TEST(GridRebuildTest, FullSetStaysWithinItsRecord)
{
    // 1500 patches spread over the lattice: every step that appends meets
    // the capacity (the sanitizer build catches a write past the record).
    MeasurementSet set;
    set.count = kMaxPatches;
    for (int p = 0; p < kMaxPatches; ++p) {
        for (int i = 0; i < 4; ++i) set.cmyk[p][i] = static_cast<std::uint8_t>((p * (7 + 13 * i)) % 256);
        set.xyz[p][0] = static_cast<float>(p % 17) - 8.0f;
    }
    set.cmyk[0][0] = set.cmyk[0][1] = set.cmyk[0][2] = set.cmyk[0][3] = 0;
    Grids grids;
    GridWork work = grids.Work();
    RebuildGrid(set, work);
    EXPECT_EQ(set.count, kMaxPatches);
    for (int i = 0; i < kGridSize; ++i) ASSERT_TRUE(std::isfinite(grids.value[i][0])) << i;
}

}  // namespace
}  // namespace tvx
