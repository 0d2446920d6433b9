#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "color/ColorConv.h"
#include "color/Lattice.h"
#include "updater/engine/ResidualModel.h"

namespace tvx {
namespace {

void AddPatch(MeasurementSet& set, int c, int m, int y, int k)
{
    const int cmyk[4] = {c, m, y, k};
    for (int i = 0; i < 4; ++i) set.cmyk[set.count][i] = static_cast<std::uint8_t>(cmyk[i]);
    ++set.count;
}

// The paper, each ink at every node of its axis, and `overprints`.
std::unique_ptr<MeasurementSet> WedgeLike(const std::vector<std::array<int, 4>>& overprints)
{
    auto set = std::make_unique<MeasurementSet>();
    AddPatch(*set, 0, 0, 0, 0);
    for (int ink = 0; ink < 4; ++ink) {
        for (int i = 1; i < kLatticeNodes; ++i) {
            int cmyk[4] = {0, 0, 0, 0};
            cmyk[ink] = NodeValue(i);
            AddPatch(*set, cmyk[0], cmyk[1], cmyk[2], cmyk[3]);
        }
    }
    for (const auto& v : overprints) AddPatch(*set, v[0], v[1], v[2], v[3]);
    return set;
}

TEST(ResidualModelTest, DistancesCountStepsAlongTheFarthestInkAndDecideSparseness)
{
    auto set = std::make_unique<MeasurementSet>();
    AddPatch(*set, 0, 0, 0, 0);
    AddPatch(*set, 255, 255, 0, 0);
    AddPatch(*set, 128, 0, 0, 255);  // the third is left out by the count
    const std::vector<std::uint8_t> d = PatchDistances(*set, 2);
    ASSERT_EQ(d.size(), static_cast<std::size_t>(kGridSize));
    const struct {
        int c, m, y, k, steps;
    } cases[] = {{0, 0, 0, 0, 0}, {10, 10, 0, 0, 0}, {1, 1, 1, 1, 1},      {3, 1, 0, 2, 3},
                 {9, 8, 2, 0, 2}, {5, 0, 0, 10, 10}, {10, 10, 10, 10, 10}, {6, 5, 0, 0, 5}};
    for (const auto& t : cases) {
        EXPECT_EQ(d[static_cast<std::size_t>(GridIndex(t.c, t.m, t.y, t.k))], t.steps)
            << t.c << " " << t.m << " " << t.y << " " << t.k;
    }

    // The single-ink axes and a few overprints reach few nodes; patches on
    // every other node of every ink reach all.
    EXPECT_TRUE(SparseChart(PatchDistances(*WedgeLike({{255, 255, 0, 0}, {128, 128, 128, 0}}), 43)));
    auto dense = std::make_unique<MeasurementSet>();
    for (int c = 0; c < kLatticeNodes; c += 2)
        for (int m = 0; m < kLatticeNodes; m += 2)
            for (int y = 0; y < kLatticeNodes; y += 2)
                for (int k = 0; k < kLatticeNodes; k += 2)
                    AddPatch(*dense, NodeValue(c), NodeValue(m), NodeValue(y), NodeValue(k));
    EXPECT_FALSE(SparseChart(PatchDistances(*dense, dense->count)));
}

// A log ratio of measured to predicted XYZ per ink tint (each ink's own,
// summed) and the residual in CIELAB it gives at a prediction.
struct Drift {
    double perInk[4][3];
    double cyanMagenta[3];  // times the product of the two tints

    double LogRatio(const std::uint8_t* cmyk, int j) const
    {
        double r = cyanMagenta[j] * cmyk[0] / 255.0 * cmyk[1] / 255.0;
        for (int i = 0; i < 4; ++i) r += perInk[i][j] * cmyk[i] / 255.0;
        return r;
    }
    ColorTriple Measured(const ColorTriple& predicted, const std::uint8_t* cmyk) const
    {
        ColorTriple xyz;
        for (int j = 0; j < 3; ++j) xyz[j] = static_cast<float>(predicted[j] * std::exp(LogRatio(cmyk, j)));
        return xyz;
    }
};

// A smooth stand-in for a profile's prediction: each ink darkens the paper
// in its own channels.
ColorTriple Predicted(const std::uint8_t* cmyk)
{
    const double absorb[4][3] = {{0.6, 0.3, 0.1}, {0.3, 0.9, 0.4}, {0.1, 0.2, 1.2}, {1.5, 1.5, 1.5}};
    ColorTriple xyz;
    for (int j = 0; j < 3; ++j) {
        double density = 0.0;
        for (int i = 0; i < 4; ++i) density += absorb[i][j] * cmyk[i] / 255.0;
        xyz[j] = static_cast<float>(D50White100[j] * std::pow(10.0, -density));
    }
    return xyz;
}

struct Fixture {
    std::unique_ptr<MeasurementSet> chart;
    std::vector<ColorTriple> predicted;
    std::vector<ColorTriple> nodePredicted = std::vector<ColorTriple>(kGridSize);
    std::vector<ColorTriple> grid = std::vector<ColorTriple>(kGridSize, ColorTriple{{0.25f, -0.5f, 0.75f}});

    Fixture(std::unique_ptr<MeasurementSet> set, const Drift& drift) : chart(std::move(set))
    {
        for (int p = 0; p < chart->count; ++p) {
            predicted.push_back(Predicted(chart->cmyk[p]));
            const ColorTriple xyz = drift.Measured(predicted.back(), chart->cmyk[p]);
            for (int j = 0; j < 3; ++j) chart->xyz[p][j] = xyz[j];
        }
        for (int index = 0, rest; index < kGridSize; ++index) {
            rest = index;
            std::uint8_t cmyk[4];
            for (int i = 0; i < 4; ++i, rest /= kLatticeNodes)
                cmyk[i] = static_cast<std::uint8_t>(NodeValue(rest % kLatticeNodes));
            nodePredicted[static_cast<std::size_t>(index)] = Predicted(cmyk);
        }
    }
    void Fade(const std::vector<std::uint8_t>& distances)
    {
        FadeToResidualModel(*chart, predicted.data(), nodePredicted.data(), distances, GridBuffer(grid));
    }
};

// The residual (prediction minus measurement in CIELAB) the drift gives at
// a node.
ColorTriple TrueResidual(const Drift& drift, int c, int m, int y, int k)
{
    const std::uint8_t cmyk[4] = {static_cast<std::uint8_t>(NodeValue(c)), static_cast<std::uint8_t>(NodeValue(m)),
                                  static_cast<std::uint8_t>(NodeValue(y)), static_cast<std::uint8_t>(NodeValue(k))};
    const ColorTriple predicted = Predicted(cmyk);
    const ColorTriple from = XyzToLab(predicted, D50White100);
    const ColorTriple to = XyzToLab(drift.Measured(predicted, cmyk), D50White100);
    return ColorTriple{{from[0] - to[0], from[1] - to[1], from[2] - to[2]}};
}

// A drift of each ink alone (a weaker cyan solid, more black): the single-ink
// steps carry it whole, so far from every patch the grid takes its residual
// exactly, which in the dark is a fraction of the residual on the axes; the
// nodes near a patch keep the rebuilt grid, two steps away halfway between.
TEST(ResidualModelTest, FarNodesTakeTheResidualEachInkAddsInLogRatio)
{
    const Drift drift{{{0.08, 0.05, 0.02}, {0.0, 0.0, 0.0}, {0.0, 0.0, 0.0}, {-0.03, -0.03, -0.03}}, {0.0, 0.0, 0.0}};
    Fixture f(WedgeLike({{255, 255, 0, 0}, {128, 102, 102, 0}, {255, 0, 0, 255}}), drift);
    const std::vector<std::uint8_t> distances = PatchDistances(*f.chart, f.chart->count);
    f.Fade(distances);
    const ColorTriple rebuilt{{0.25f, -0.5f, 0.75f}};
    const struct {
        int c, m, y, k;
    } nodes[] = {{10, 8, 3, 10}, {7, 6, 5, 5}, {6, 3, 9, 7}, {2, 2, 0, 0}, {5, 5, 5, 0}, {1, 1, 0, 0}, {0, 0, 0, 0}};
    for (const auto& n : nodes) {
        SCOPED_TRACE(testing::Message() << n.c << " " << n.m << " " << n.y << " " << n.k);
        const int distance = distances[static_cast<std::size_t>(GridIndex(n.c, n.m, n.y, n.k))];
        if (n.c == 2 && n.m == 2) {
            EXPECT_EQ(distance, 2) << "the node halfway";
        }
        const double share = distance >= 3 ? 1.0 : distance == 2 ? 0.5 : 0.0;
        const ColorTriple truth = TrueResidual(drift, n.c, n.m, n.y, n.k);
        const ColorTriple& got = f.grid[static_cast<std::size_t>(GridIndex(n.c, n.m, n.y, n.k))];
        for (int j = 0; j < 3; ++j) EXPECT_NEAR(got[j], rebuilt[j] + share * (truth[j] - rebuilt[j]), 1e-3) << j;
    }
    // The dark corner's residual is far from the sum of its inks' own.
    const ColorTriple corner = TrueResidual(drift, 10, 10, 0, 10);
    const ColorTriple cyan = TrueResidual(drift, 10, 0, 0, 0);
    EXPECT_LT(std::fabs(corner[0]), 0.5 * std::fabs(cyan[0]));
}

// Overprints teach the model what the inks do together, most of it (the
// fit is damped); ink without any overprint leaves the grid to the rebuild.
TEST(ResidualModelTest, OverprintsFitTheInksProductsAndAreNeeded)
{
    const Drift inksAlone{{{0.02, 0.02, 0.02}, {0.0, 0.0, 0.0}, {0.0, 0.0, 0.0}, {0.0, 0.0, 0.0}}, {0.0, 0.0, 0.0}};
    Drift drift = inksAlone;
    drift.cyanMagenta[0] = 0.03;
    drift.cyanMagenta[1] = -0.02;
    drift.cyanMagenta[2] = 0.025;
    std::vector<std::array<int, 4>> overprints;
    for (int c = 51; c <= 255; c += 51)
        for (int m = 51; m <= 255; m += 51) overprints.push_back({c, m, 0, 0});
    Fixture f(WedgeLike(overprints), drift);
    std::vector<std::uint8_t> far(kGridSize, 3);
    f.Fade(far);
    for (const auto& n : {std::array<int, 4>{10, 10, 0, 0}, std::array<int, 4>{6, 4, 0, 0}}) {
        SCOPED_TRACE(testing::Message() << n[0] << " " << n[1]);
        const ColorTriple truth = TrueResidual(drift, n[0], n[1], n[2], n[3]);
        const ColorTriple withoutProduct = TrueResidual(inksAlone, n[0], n[1], n[2], n[3]);
        const ColorTriple& got = f.grid[static_cast<std::size_t>(GridIndex(n[0], n[1], n[2], n[3]))];
        for (int j = 0; j < 3; ++j) {
            EXPECT_LT(std::fabs(got[j] - truth[j]), 0.3 * std::fabs(truth[j] - withoutProduct[j]) + 1e-3) << j;
        }
    }

    Fixture single(WedgeLike({}), drift);
    single.Fade(far);
    for (const ColorTriple& value : single.grid) ASSERT_EQ(value[1], -0.5f);
}

}  // namespace
}  // namespace tvx
