// The rebuild checked against a plain transcription of its rules: every
// node scanned instead of the box around a patch, full sorted distance
// lists instead of the nearest-neighbour walk, step distances formed in
// extended precision instead of the integer table. Both must agree bit for
// bit, including the patches they append.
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

struct Reference {
    MeasurementSet set;
    std::vector<ColorTriple> value = std::vector<ColorTriple>(kGridSize);
    std::vector<ColorTriple> blend = std::vector<ColorTriple>(kGridSize);
    std::vector<float> weight = std::vector<float>(kGridSize);
    std::vector<float> spacing = std::vector<float>(kMaxPatches);

    int NodeIndex(int p) const
    {
        const LatticeNode n = PatchNode(set, p);
        return GridIndex(n[0], n[1], n[2], n[3]);
    }

    // Step 4's distance exactly as the extended-precision arithmetic forms it.
    static int StepDistance(int v, int node)
    {
        const long double inverse = 1.0L / 255.0L;
        const long double position = ((v + 0.5L) * 10.0L) * inverse;
        const long double difference = node - position;
        return static_cast<int>(std::fabs(std::trunc(difference)));
    }

    // Each axis's trilinear term: the eight corners summed with the other
    // axes in ascending order, the first slowest and 0 before 10.
    void InterpolateFromEdges()
    {
        for (int i = 0; i < kGridSize; ++i) {
            const int n[4] = {i % 11, i / 11 % 11, i / 121 % 11, i / 1331};
            const int s = n[0] + n[1] + n[2] + n[3];
            double e[4][3] = {};
            for (int a = 0; a < 4 && s > 0; ++a) {
                int others[3], o = 0;
                for (int x = 0; x < 4; ++x) {
                    if (x != a) others[o++] = x;
                }
                double sum[3] = {0, 0, 0};
                for (int corner = 0; corner < 8; ++corner) {
                    int idx[4] = {n[0], n[1], n[2], n[3]};
                    int w = 1;
                    for (int b = 0; b < 3; ++b) {
                        const bool top = (corner >> (2 - b)) & 1;
                        idx[others[b]] = top ? 10 : 0;
                        w *= top ? n[others[b]] : 10 - n[others[b]];
                    }
                    const ColorTriple& v = value[GridIndex(idx[0], idx[1], idx[2], idx[3])];
                    for (int j = 0; j < 3; ++j) sum[j] += w * static_cast<double>(v[j]);
                }
                for (int j = 0; j < 3; ++j) e[a][j] = sum[j] * 0.001;
            }
            for (int j = 0; j < 3; ++j) {
                blend[i][j] =
                    s == 0
                        ? 0.0f
                        : static_cast<float>((n[0] * e[0][j] + n[1] * e[1][j] + n[2] * e[2][j] + n[3] * e[3][j]) / s);
            }
        }
    }

    void VirtualPatches()
    {
        for (int c = 0; c < 11; ++c)
            for (int m = 0; m < 11; ++m)
                for (int y = 0; y < 11; ++y) {
                    const int node[4] = {c, m, y, 0};
                    int best = 121;
                    for (int p = 0; p < set.count; ++p) {
                        int dist = 0;
                        for (int i = 0; i < 4; ++i) dist = std::max(dist, StepDistance(set.cmyk[p][i], node[i]));
                        if (dist != 0 && dist < best) best = dist;
                    }
                    if (best > 2.5) {
                        const std::uint8_t cmyk[4] = {std::uint8_t(NodeValue(c)), std::uint8_t(NodeValue(m)),
                                                      std::uint8_t(NodeValue(y)), 0};
                        AppendPatch(set, cmyk, blend[GridIndex(c, m, y, 0)]);
                    }
                }
    }

    void Spacing()
    {
        std::vector<int> distances;
        for (int p = 0; p < set.count; ++p) {
            const LatticeNode a = PatchNode(set, p);
            distances.clear();
            for (int q = 0; q < set.count; ++q) {
                const LatticeNode b = PatchNode(set, q);
                int d = 0;
                for (int i = 0; i < 4; ++i) d += std::abs(a[i] - b[i]);
                distances.push_back(d);
            }
            std::sort(distances.begin(), distances.end());
            spacing[p] =
                static_cast<float>((distances[1] + distances[2] + distances[3] + distances[4] + distances[5]) / 5 + 1);
        }
    }

    void Blend()
    {
        for (int i = 0; i < kGridSize; ++i) value[i] = blend[i], weight[i] = 1.0f;
        for (int p = 0; p < set.count; ++p) {
            const int i = NodeIndex(p);
            blend[i] = value[i] = ColorTriple{{set.xyz[p][0], set.xyz[p][1], set.xyz[p][2]}};
            weight[i] = 0.0f;
        }
        Spacing();
        for (int p = 0; p < set.count; ++p) {
            const LatticeNode np = PatchNode(set, p);
            for (int c = 0; c < 11; ++c)
                for (int m = 0; m < 11; ++m)
                    for (int y = 0; y < 11; ++y)
                        for (int k = 0; k < 11; ++k) {
                            const int n = GridIndex(c, m, y, k);
                            const int idx[4] = {c, m, y, k};
                            double t[4];
                            bool reach = true;
                            for (int i = 0; i < 4; ++i) {
                                t[i] = 2.5 - std::abs(np[i] - idx[i]);
                                reach = reach && t[i] >= 0;
                            }
                            if (weight[n] == 0.0f || !reach) continue;
                            const double f =
                                (t[0] * t[0] + t[1] * t[1] + t[2] * t[2] + t[3] * t[3]) / 6.25 * 121 / spacing[p];
                            const ColorTriple& v = value[GridIndex(np[0], np[1], np[2], np[3])];
                            for (int j = 0; j < 3; ++j) {
                                blend[n][j] = static_cast<float>(
                                    (v[j] * f + blend[n][j] * static_cast<double>(weight[n])) / (weight[n] + f));
                            }
                            weight[n] = static_cast<float>(weight[n] + f);
                        }
        }
        value = blend;
    }

    void CarryAlongK()
    {
        for (int p = 0; p < set.count; ++p) {
            const LatticeNode b = PatchNode(set, p);
            if (b[3] != 0) continue;
            for (int kk = 2; kk <= 10; ++kk) {
                bool occupied = false;
                for (int q = 0; q < set.count && !occupied; ++q)
                    occupied = PatchNode(set, q) == LatticeNode{b[0], b[1], b[2], kk};
                if (occupied) continue;
                const ColorTriple& at0 = blend[GridIndex(b[0], b[1], b[2], 0)];
                const ColorTriple& atK = blend[GridIndex(b[0], b[1], b[2], kk)];
                ColorTriple xyz{{atK[0], 0.0f, 0.0f}};
                for (int j = 1; j < 3; ++j)
                    xyz[j] = static_cast<float>(((11 - kk) * static_cast<double>(at0[j]) * 0.1 + atK[j]) * 0.5);
                const std::uint8_t cmyk[4] = {std::uint8_t(NodeValue(b[0])), std::uint8_t(NodeValue(b[1])),
                                              std::uint8_t(NodeValue(b[2])), std::uint8_t(NodeValue(kk))};
                AppendPatch(set, cmyk, xyz);
            }
        }
    }

    // Steps 1 and 2 are shared with the product; 3 to 7 are transcribed here.
    void Rebuild()
    {
        GridWork work{GridBuffer(value), GridBuffer(blend), WeightGrid(weight)};
        std::fill(value.begin(), value.end(), ColorTriple{{0, 0, 0}});
        std::fill(blend.begin(), blend.end(), ColorTriple{{0, 0, 0}});
        std::fill(weight.begin(), weight.end(), 0.0f);
        FillGridEdges(set, work);
        AddEdgePatches(set, work);
        InterpolateFromEdges();
        VirtualPatches();
        Blend();
        CarryAlongK();
        Blend();
    }
};

TEST(GridRebuildReferenceTest, StepDistanceMatchesExtendedPrecision)
{
    for (int v = 0; v < 256; ++v)
        for (int node = 0; node < 11; ++node)
            ASSERT_EQ(LatticeStepDistance(v, node), Reference::StepDistance(v, node)) << v << " " << node;
}

TEST(GridRebuildReferenceTest, FastPathsAgreeBitForBit)
{
    for (const int chartKind : {1, 2}) {
        SCOPED_TRACE(chartKind);
        Reference reference;
        reference.set = test::DriftDifferences(chartKind, 0.12);
        MeasurementSet set = reference.set;
        reference.Rebuild();

        std::vector<ColorTriple> value(kGridSize), blend(kGridSize);
        std::vector<float> weight(kGridSize);
        GridWork work{GridBuffer(value), GridBuffer(blend), WeightGrid(weight)};
        RebuildGrid(set, work);

        ASSERT_EQ(set.count, reference.set.count);
        EXPECT_EQ(std::memcmp(set.cmyk, reference.set.cmyk, sizeof set.cmyk), 0);
        EXPECT_EQ(std::memcmp(set.xyz, reference.set.xyz, sizeof set.xyz), 0);
        EXPECT_EQ(std::memcmp(value.data(), reference.value.data(), kGridSize * sizeof(ColorTriple)), 0);
    }
}

}  // namespace
}  // namespace tvx
