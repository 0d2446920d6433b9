#include "updater/engine/ResidualModel.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

#include "color/ColorConv.h"
#include "color/Lattice.h"
#include "updater/engine/GridRebuild.h"

namespace tvx {

namespace {

constexpr int kInks = 4;
constexpr int kProducts = 11;  // of two (6), three (4) and four (1) inks
constexpr int kFar = 255;
// Chosen with the demo press on patches other than the held-out ones: the
// products' least squares are damped by this much (tints 0..1).
constexpr double kRidge = 1.0;
// Below this, a measured XYZ is noise on a black: the ratio is taken
// against it rather than against 0.
constexpr double kSmallestXyz = 0.01;

using Tints = std::array<double, kInks>;
using Products = std::array<double, kProducts>;

Tints TintsOf(const std::uint8_t* cmyk) { return {cmyk[0] / 255.0, cmyk[1] / 255.0, cmyk[2] / 255.0, cmyk[3] / 255.0}; }

int InkCount(const std::uint8_t* cmyk) { return (cmyk[0] > 0) + (cmyk[1] > 0) + (cmyk[2] > 0) + (cmyk[3] > 0); }

Products ProductsOf(const Tints& t)
{
    Products f{};
    int k = 0;
    for (int a = 0; a < kInks; ++a)
        for (int b = a + 1; b < kInks; ++b) f[k++] = t[a] * t[b];
    for (int a = 0; a < kInks; ++a)
        for (int b = a + 1; b < kInks; ++b)
            for (int c = b + 1; c < kInks; ++c) f[k++] = t[a] * t[b] * t[c];
    f[k] = t[0] * t[1] * t[2] * t[3];
    return f;
}

using LogRatio = std::array<double, 3>;

LogRatio LogRatioOf(const float* measured, const ColorTriple& predicted)
{
    LogRatio r;
    for (int j = 0; j < 3; ++j) {
        r[j] = std::log(std::max(static_cast<double>(measured[j]), kSmallestXyz) /
                        std::max(static_cast<double>(predicted[j]), kSmallestXyz));
    }
    return r;
}

// One ink's own log ratio: linear in the tint between its single-ink
// patches, 0 at the paper, held beyond the last step.
struct InkRatio {
    std::vector<std::pair<double, LogRatio>> steps{{0.0, LogRatio{}}};

    double At(double t, int j) const
    {
        for (std::size_t i = 1; i < steps.size(); ++i) {
            const auto& [t1, v1] = steps[i];
            if (t > t1) continue;
            const auto& [t0, v0] = steps[i - 1];
            return t1 > t0 ? v0[j] + (v1[j] - v0[j]) * (t - t0) / (t1 - t0) : v1[j];
        }
        return steps.back().second[j];
    }
};

struct Model {
    InkRatio inks[kInks];
    double products[kProducts][3] = {};

    double InksAt(const Tints& t, int j) const
    {
        double v = 0.0;
        for (int i = 0; i < kInks; ++i) v += inks[i].At(t[i], j);
        return v;
    }

    double At(const Tints& t, int j) const
    {
        const Products f = ProductsOf(t);
        double v = InksAt(t, j);
        for (int k = 0; k < kProducts; ++k) v += products[k][j] * f[k];
        return v;
    }
};

// Solves a x = b (a symmetric positive definite, the ridge sees to that) by
// Gaussian elimination with partial pivoting.
void Solve(double (&a)[kProducts][kProducts], double (&b)[kProducts][3], double (&x)[kProducts][3])
{
    for (int col = 0; col < kProducts; ++col) {
        int pivot = col;
        for (int r = col + 1; r < kProducts; ++r) {
            if (std::fabs(a[r][col]) > std::fabs(a[pivot][col])) pivot = r;
        }
        std::swap(a[col], a[pivot]);
        std::swap(b[col], b[pivot]);
        for (int r = col + 1; r < kProducts; ++r) {
            const double f = a[r][col] / a[col][col];
            for (int c = col; c < kProducts; ++c) a[r][c] -= f * a[col][c];
            for (int j = 0; j < 3; ++j) b[r][j] -= f * b[col][j];
        }
    }
    for (int r = kProducts - 1; r >= 0; --r) {
        for (int j = 0; j < 3; ++j) {
            double s = b[r][j];
            for (int c = r + 1; c < kProducts; ++c) s -= a[r][c] * x[c][j];
            x[r][j] = s / a[r][r];
        }
    }
}

// False when the chart has no overprint to fit the products to.
bool FitModel(const MeasurementSet& chart, const ColorTriple* predicted, Model& model)
{
    const int count = std::clamp(chart.count, 0, kMaxPatches);
    int overprints = 0;
    for (int p = 0; p < count; ++p) {
        const std::uint8_t* cmyk = chart.cmyk[p];
        const int inks = InkCount(cmyk);
        overprints += inks >= 2;
        if (inks != 1) continue;
        const int ink = static_cast<int>(std::find_if(cmyk, cmyk + kInks, [](std::uint8_t v) { return v > 0; }) - cmyk);
        model.inks[ink].steps.emplace_back(cmyk[ink] / 255.0, LogRatioOf(chart.xyz[p], predicted[p]));
    }
    if (overprints == 0) return false;
    for (InkRatio& ink : model.inks) {
        std::stable_sort(ink.steps.begin(), ink.steps.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
    }
    double a[kProducts][kProducts] = {};
    double b[kProducts][3] = {};
    for (int p = 0; p < count; ++p) {
        if (InkCount(chart.cmyk[p]) < 2) continue;
        const Tints t = TintsOf(chart.cmyk[p]);
        const Products f = ProductsOf(t);
        const LogRatio r = LogRatioOf(chart.xyz[p], predicted[p]);
        for (int i = 0; i < kProducts; ++i) {
            for (int k = 0; k < kProducts; ++k) a[i][k] += f[i] * f[k];
            for (int j = 0; j < 3; ++j) b[i][j] += f[i] * (r[j] - model.InksAt(t, j));
        }
    }
    for (int i = 0; i < kProducts; ++i) a[i][i] += kRidge;
    Solve(a, b, model.products);
    return true;
}

LatticeNode NodeOfIndex(int index)
{
    return LatticeNode{index % kLatticeNodes, index / kLatticeNodes % kLatticeNodes,
                       index / (kLatticeNodes * kLatticeNodes) % kLatticeNodes,
                       index / (kLatticeNodes * kLatticeNodes * kLatticeNodes)};
}

}  // namespace

std::vector<std::uint8_t> PatchDistances(const MeasurementSet& set, int count)
{
    // Breadth first from every patch's node over the 80 neighbours of a
    // node: each step moves every ink by at most one node.
    std::vector<std::uint8_t> distance(kGridSize, kFar);
    std::vector<int> frontier;
    for (int p = 0; p < std::clamp(count, 0, std::min(set.count, kMaxPatches)); ++p) {
        const LatticeNode n = PatchNode(set, p);
        const int index = GridIndex(n[0], n[1], n[2], n[3]);
        if (distance[index] == 0) continue;
        distance[index] = 0;
        frontier.push_back(index);
    }
    std::vector<int> next;
    for (std::uint8_t step = 1; !frontier.empty(); ++step) {
        next.clear();
        for (const int index : frontier) {
            const LatticeNode n = NodeOfIndex(index);
            for (int offset = 0; offset < 81; ++offset) {
                LatticeNode m = n;
                bool inside = true;
                for (int i = 0, o = offset; i < kInks; ++i, o /= 3) {
                    m[i] += o % 3 - 1;
                    inside = inside && m[i] >= 0 && m[i] < kLatticeNodes;
                }
                if (!inside) continue;
                const int neighbour = GridIndex(m[0], m[1], m[2], m[3]);
                if (distance[neighbour] != kFar) continue;
                distance[neighbour] = step;
                next.push_back(neighbour);
            }
        }
        frontier.swap(next);
    }
    return distance;
}

bool SparseChart(const std::vector<std::uint8_t>& distances)
{
    const auto near = std::count_if(distances.begin(), distances.end(), [](std::uint8_t d) { return d <= 1; });
    return near * 10 < static_cast<std::ptrdiff_t>(distances.size());
}

void FadeToResidualModel(const MeasurementSet& chart, const ColorTriple* predicted, const ColorTriple* nodePredicted,
                         const std::vector<std::uint8_t>& distances, GridBuffer grid)
{
    static thread_local Model model;
    model = Model{};
    if (!FitModel(chart, predicted, model)) return;
    // The paper's node keeps its 0.
    for (int index = 1; index < kGridSize; ++index) {
        const int distance = distances[static_cast<std::size_t>(index)];
        if (distance < 2) continue;
        const LatticeNode n = NodeOfIndex(index);
        const std::uint8_t cmyk[4] = {
            static_cast<std::uint8_t>(NodeValue(n[0])), static_cast<std::uint8_t>(NodeValue(n[1])),
            static_cast<std::uint8_t>(NodeValue(n[2])), static_cast<std::uint8_t>(NodeValue(n[3]))};
        const Tints t = TintsOf(cmyk);
        ColorTriple expected;
        for (int j = 0; j < 3; ++j)
            expected[j] = static_cast<float>(nodePredicted[index][j] * std::exp(model.At(t, j)));
        const ColorTriple from = XyzToLab(nodePredicted[index], D50White100);
        const ColorTriple to = XyzToLab(expected, D50White100);
        const double share = distance == 2 ? 0.5 : 1.0;
        for (int j = 0; j < 3; ++j) {
            grid[index][j] = static_cast<float>(grid[index][j] + share * (from[j] - to[j] - grid[index][j]));
        }
    }
}

}  // namespace tvx
