#include "updater/engine/GridRebuild.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace tvx {
namespace {

constexpr int kTop = kLatticeNodes - 1;  // index of the 100 % node
constexpr int kAxes = 4;

int Index(const LatticeNode& n) { return GridIndex(n[0], n[1], n[2], n[3]); }

// The node with index i on axis a (0-based) and 0 on the other axes.
LatticeNode AxisNode(int a, int i)
{
    LatticeNode n{0, 0, 0, 0};
    n[a] = i;
    return n;
}

// Visits every node with C outermost and K innermost: the order in which
// earlier results feed later ones in the edge fill and the virtual patches.
template <typename Visit>
void ForEachNode(Visit visit)
{
    LatticeNode n;
    for (n[0] = 0; n[0] < kLatticeNodes; ++n[0])
        for (n[1] = 0; n[1] < kLatticeNodes; ++n[1])
            for (n[2] = 0; n[2] < kLatticeNodes; ++n[2])
                for (n[3] = 0; n[3] < kLatticeNodes; ++n[3]) visit(n);
}

ColorTriple ToTriple(const float xyz[3]) { return ColorTriple{{xyz[0], xyz[1], xyz[2]}}; }

// ---- Step 1: the lattice edges -------------------------------------------

bool Marked(const GridWork& work, const LatticeNode& n) { return work.weightGrid[Index(n)] == -1.0f; }

void Mark(GridWork& work, const LatticeNode& n, const ColorTriple& value)
{
    work.valueGrid[Index(n)] = value;
    work.weightGrid[Index(n)] = -1.0f;
}

void MarkPatchNodes(const MeasurementSet& set, GridWork& work)
{
    for (int p = 0; p < set.count; ++p) {
        const LatticeNode n = PatchNode(set, p);
        // The paper node is never an anchor: it keeps the value 0.
        if (Index(n) != 0) Mark(work, n, ToTriple(set.xyz[p]));
    }
}

// Linear between the nearest anchored nodes along the ink axis; missing
// anchors are the value 0 just outside the lattice (-1 and 11), so an
// axis's end falls toward zero instead of holding its last patch.
void InterpolateInkAxisNode(GridWork& work, int a, int i)
{
    int lo = i - 1;
    while (lo >= 0 && !Marked(work, AxisNode(a, lo))) --lo;
    int hi = i + 1;
    while (hi <= kTop && !Marked(work, AxisNode(a, hi))) ++hi;
    const ColorTriple zero{{0.0f, 0.0f, 0.0f}};
    const ColorTriple loValue = lo < 0 ? zero : work.valueGrid[Index(AxisNode(a, lo))];
    const ColorTriple hiValue = hi > kTop ? zero : work.valueGrid[Index(AxisNode(a, hi))];
    ColorTriple value;
    for (int j = 0; j < 3; ++j) {
        value[j] = static_cast<float>(
            ((i - lo) * static_cast<double>(hiValue[j]) + (hi - i) * static_cast<double>(loValue[j])) / (hi - lo));
    }
    Mark(work, AxisNode(a, i), value);
}

// An edge of level 2 to 4 is its ink axis moved to the edge's own start.
void TranslateInkAxis(GridWork& work, const LatticeNode& n, int a)
{
    LatticeNode start = n;
    start[a] = 0;
    const ColorTriple axis = work.valueGrid[Index(AxisNode(a, n[a]))];
    const ColorTriple origin = work.valueGrid[0];
    const ColorTriple base = work.valueGrid[Index(start)];
    ColorTriple value;
    for (int j = 0; j < 3; ++j) {
        value[j] = static_cast<float>(static_cast<double>(axis[j]) - origin[j] + base[j]);
    }
    Mark(work, n, value);
}

// ---- Step 3: interpolation from the edges --------------------------------

// The eight lattice corners around each edge position: for axis a and
// index i on it, the nodes with i on a and 0 or 10 on the other three axes,
// those taken in ascending axis order, the first slowest and 0 before 10.
struct EdgeCorners {
    double value[kAxes][kLatticeNodes][8][3];
    int others[kAxes][3];
};

void GatherEdgeCorners(const GridWork& work, EdgeCorners& corners)
{
    for (int a = 0; a < kAxes; ++a) {
        for (int x = 0, o = 0; x < kAxes; ++x) {
            if (x != a) corners.others[a][o++] = x;
        }
        const int* others = corners.others[a];
        for (int i = 0; i < kLatticeNodes; ++i) {
            int slot = 0;
            for (int v0 = 0; v0 <= kTop; v0 += kTop)
                for (int v1 = 0; v1 <= kTop; v1 += kTop)
                    for (int v2 = 0; v2 <= kTop; v2 += kTop) {
                        LatticeNode corner = AxisNode(a, i);
                        corner[others[0]] = v0;
                        corner[others[1]] = v1;
                        corner[others[2]] = v2;
                        const ColorTriple& value = work.valueGrid[Index(corner)];
                        for (int j = 0; j < 3; ++j) corners.value[a][i][slot][j] = value[j];
                        ++slot;
                    }
        }
    }
}

// Trilinear over the three axes other than a, summed in the corners' order
// (the order fixes the last bit) and scaled by 0.001 = 1 / 10³. The node
// has index i on axis a; w[x] holds (10 - its index, its index) on axis x.
void EdgeInterpolation(const EdgeCorners& corners, const int (&w)[kAxes][2], int i, int a, double e[3])
{
    const int* others = corners.others[a];
    const int* w0 = w[others[0]];
    const int* w1 = w[others[1]];
    const int* w2 = w[others[2]];
    const double(*value)[3] = corners.value[a][i];
    double sum0 = 0.0, sum1 = 0.0, sum2 = 0.0;
    int slot = 0;
    for (int i0 = 0; i0 < 2; ++i0)
        for (int i1 = 0; i1 < 2; ++i1) {
            const int w01 = w0[i0] * w1[i1];
            for (int i2 = 0; i2 < 2; ++i2) {
                const double weight = w01 * w2[i2];
                sum0 += weight * value[slot][0];
                sum1 += weight * value[slot][1];
                sum2 += weight * value[slot][2];
                ++slot;
            }
        }
    e[0] = sum0 * 0.001;
    e[1] = sum1 * 0.001;
    e[2] = sum2 * 0.001;
}

// ---- Step 4: virtual patches in the K = 0 layer --------------------------

// Distance in lattice steps between a device byte and a node: the
// truncated difference between the node and the byte's position
// (2v + 1) / 51. Where that position is a whole number the original
// arithmetic (1/255 held in extended precision, a hair too large) left the
// difference a hair below the whole number for these (byte, node) pairs,
// which therefore count one less.
constexpr int StepDistance(int v, int node)
{
    int d = (51 * node - 2 * v - 1) / 51;  // truncates toward zero
    if (d < 0) d = -d;
    const bool shortened = (v == 76 && node >= 4 && node <= 7) || (v == 127 && node >= 6) || (v == 178 && node >= 8) ||
                           (v == 229 && node == 10);
    return shortened ? d - 1 : d;
}

struct StepDistanceTable {
    std::uint8_t d[256][kLatticeNodes];
};

constexpr StepDistanceTable MakeStepDistanceTable()
{
    StepDistanceTable table{};
    for (int v = 0; v < 256; ++v)
        for (int n = 0; n < kLatticeNodes; ++n) table.d[v][n] = static_cast<std::uint8_t>(StepDistance(v, n));
    return table;
}

constexpr StepDistanceTable kStepDistance = MakeStepDistanceTable();

// The nearest non-zero distance of a K = 0 node (c, m, y) from the
// per-patch distances already taken over C and M (`cm`) and over K (`black`):
// a node's distance is the largest of its four axes' distances.
int NearestNonZeroDistance(const MeasurementSet& set, const std::uint8_t* cm, const std::uint8_t* black, int y)
{
    int best = 121;
    for (int p = 0; p < set.count; ++p) {
        const int dist = std::max({cm[p], kStepDistance.d[set.cmyk[p][2]][y], black[p]});
        if (dist != 0 && dist < best) {
            best = dist;
            if (best == 1) break;  // nothing closer counts
        }
    }
    return best;
}

void AddVirtualPatches(MeasurementSet& set, const GridWork& work)
{
    // The per-patch distances over the axes a lattice line keeps fixed are
    // taken once per line; patches appended on the line join them.
    static thread_local std::uint8_t blackDistance[kMaxPatches];
    static thread_local std::uint8_t cmDistance[kMaxPatches];
    LatticeNode n{0, 0, 0, 0};
    int known = 0;
    const auto learn = [&](int p) {
        cmDistance[p] = std::max(kStepDistance.d[set.cmyk[p][0]][n[0]], kStepDistance.d[set.cmyk[p][1]][n[1]]);
        blackDistance[p] = kStepDistance.d[set.cmyk[p][3]][0];
    };
    for (n[0] = 0; n[0] < kLatticeNodes; ++n[0]) {
        for (n[1] = 0; n[1] < kLatticeNodes; ++n[1]) {
            for (known = 0; known < set.count; ++known) learn(known);
            for (n[2] = 0; n[2] < kLatticeNodes; ++n[2]) {
                for (; known < set.count; ++known) learn(known);
                // No patch one or two steps away: the interpolation stands in.
                if (NearestNonZeroDistance(set, cmDistance, blackDistance, n[2]) <= 2) continue;
                const std::uint8_t cmyk[4] = {static_cast<std::uint8_t>(NodeValue(n[0])),
                                              static_cast<std::uint8_t>(NodeValue(n[1])),
                                              static_cast<std::uint8_t>(NodeValue(n[2])), 0};
                AppendPatch(set, cmyk, work.blendGrid[Index(n)]);
            }
        }
    }
}

// ---- Step 5: blending ----------------------------------------------------

// Patches per node of the current set: occupancy questions without a scan.
struct Occupancy {
    std::uint16_t count[kGridSize];
};

void CountPatches(const MeasurementSet& set, Occupancy& occupancy)
{
    std::fill(occupancy.count, occupancy.count + kGridSize, std::uint16_t{0});
    for (int p = 0; p < set.count; ++p) ++occupancy.count[Index(PatchNode(set, p))];
}

// Offsets of the 4-D L1 ball up to kBallRadius, ordered by radius, so the
// nearest patches of a node are found by walking outward from it.
constexpr int kBallRadius = 6;
constexpr int kBallSize = 1289;  // points of L1 norm <= 6 in four dimensions

struct BallTable {
    std::int8_t offset[kBallSize][4];
    int start[kBallRadius + 2];  // offsets of radius r: start[r] .. start[r + 1]
};

constexpr BallTable MakeBallTable()
{
    BallTable table{};
    int next = 0;
    for (int r = 0; r <= kBallRadius; ++r) {
        table.start[r] = next;
        for (int a = -r; a <= r; ++a)
            for (int b = -r; b <= r; ++b)
                for (int c = -r; c <= r; ++c)
                    for (int d = -r; d <= r; ++d) {
                        // std::abs is not constexpr in every standard library.
                        const auto absolute = [](int v) { return v < 0 ? -v : v; };
                        if (absolute(a) + absolute(b) + absolute(c) + absolute(d) != r) continue;
                        table.offset[next][0] = static_cast<std::int8_t>(a);
                        table.offset[next][1] = static_cast<std::int8_t>(b);
                        table.offset[next][2] = static_cast<std::int8_t>(c);
                        table.offset[next][3] = static_cast<std::int8_t>(d);
                        ++next;
                    }
    }
    table.start[kBallRadius + 1] = next;
    return table;
}

constexpr BallTable kBall = MakeBallTable();
static_assert(kBall.start[kBallRadius + 1] == kBallSize);

int Distance(const LatticeNode& a, const LatticeNode& b)
{
    int d = 0;
    for (int i = 0; i < kAxes; ++i) d += std::abs(a[i] - b[i]);
    return d;
}

int PatchesAtRadius(const Occupancy& occupancy, const LatticeNode& n, int r)
{
    int found = 0;
    for (int o = kBall.start[r]; o < kBall.start[r + 1]; ++o) {
        LatticeNode m;
        bool inside = true;
        for (int i = 0; i < kAxes && inside; ++i) {
            m[i] = n[i] + kBall.offset[o][i];
            inside = m[i] >= 0 && m[i] <= kTop;
        }
        if (inside) found += occupancy.count[Index(m)];
    }
    return found;
}

// Sum of the six smallest entries of a node's distance list (its own 0
// first), as given by the number of patches at each radius.
template <typename AtRadius>
int SumOfSixNearest(int maxRadius, AtRadius atRadius, int& taken)
{
    int sum = 0;
    taken = 0;
    for (int r = 0; r <= maxRadius && taken < 6; ++r) {
        const int take = std::min(atRadius(r), 6 - taken);
        sum += take * r;
        taken += take;
    }
    return sum;
}

// One plus the mean (integer division) of the distances to the five
// nearest other patches. A set of fewer than six patches cannot reach this
// (the edge patches alone make 40); the missing distances then count 0.
float Spacing(const MeasurementSet& set, const Occupancy& occupancy, int p)
{
    const LatticeNode n = PatchNode(set, p);
    int taken = 0;
    int sum = SumOfSixNearest(
        kBallRadius, [&](int r) { return PatchesAtRadius(occupancy, n, r); }, taken);
    if (taken < 6) {
        // Sparse neighbourhood: count distances to every patch instead.
        int histogram[4 * kTop + 1] = {};
        for (int q = 0; q < set.count; ++q) ++histogram[Distance(n, PatchNode(set, q))];
        sum = SumOfSixNearest(
            4 * kTop, [&](int r) { return histogram[r]; }, taken);
    }
    return static_cast<float>(sum / 5 + 1);
}

// Blend weight before the division by spacing, per offset (0..2 per ink):
// (t1² + t2² + t3² + t4²) / 6.25 × 121 with t = 2.5 - offset.
struct BlendFactorTable {
    double f[3][3][3][3];
};

BlendFactorTable MakeBlendFactorTable()
{
    BlendFactorTable table{};
    for (int a = 0; a < 3; ++a)
        for (int b = 0; b < 3; ++b)
            for (int c = 0; c < 3; ++c)
                for (int d = 0; d < 3; ++d) {
                    const double t1 = 2.5 - a, t2 = 2.5 - b, t3 = 2.5 - c, t4 = 2.5 - d;
                    table.f[a][b][c][d] = (t1 * t1 + t2 * t2 + t3 * t3 + t4 * t4) / 6.25 * 121.0;
                }
    return table;
}

// A node's value after one patch: (patch × f + value × weight) / (weight + f)
// per channel, in double, and its new weight.
inline void BlendNode(ColorTriple& blend, float& weightSlot, const ColorTriple& patchValue, double f)
{
    const float weight = weightSlot;
    const double total = weight + f;
#if defined(__SSE2__)
    // Channels 0 and 1 side by side: each lane does the scalar operations in
    // the same order, so the bits are the same; one division less per node.
    const __m128d patch01 =
        _mm_cvtps_pd(_mm_castsi128_ps(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(patchValue.v))));
    const __m128d value01 = _mm_cvtps_pd(_mm_castsi128_ps(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(blend.v))));
    const __m128d sum01 =
        _mm_add_pd(_mm_mul_pd(patch01, _mm_set1_pd(f)), _mm_mul_pd(value01, _mm_set1_pd(static_cast<double>(weight))));
    const __m128 mean01 = _mm_cvtpd_ps(_mm_div_pd(sum01, _mm_set1_pd(total)));
    _mm_storel_epi64(reinterpret_cast<__m128i*>(blend.v), _mm_castps_si128(mean01));
    blend[2] = static_cast<float>((patchValue[2] * f + static_cast<double>(blend[2]) * weight) / total);
#else
    for (int j = 0; j < 3; ++j)
        blend[j] = static_cast<float>((patchValue[j] * f + static_cast<double>(blend[j]) * weight) / total);
#endif
    weightSlot = static_cast<float>(total);
}

void BlendPatch(GridWork& work, const LatticeNode& np, float spacing)
{
    static const BlendFactorTable factors = MakeBlendFactorTable();
    // The weights of this patch's 81 offsets, each the same quotient the
    // node loop would form, formed once per patch; indexed K offset first.
    BlendFactorTable scaled;
    for (int a = 0; a < 3; ++a)
        for (int b = 0; b < 3; ++b)
            for (int c = 0; c < 3; ++c)
                for (int d = 0; d < 3; ++d) scaled.f[d][c][b][a] = factors.f[a][b][c][d] / spacing;
    const ColorTriple patchValue = work.valueGrid[Index(np)];
    int lo[kAxes], hi[kAxes];
    for (int i = 0; i < kAxes; ++i) {
        lo[i] = std::max(np[i] - 2, 0);
        hi[i] = std::min(np[i] + 2, kTop);
    }
    // Each node's update within one patch is independent of the others, so
    // the box is walked in memory order, C fastest.
    for (int k = lo[3]; k <= hi[3]; ++k) {
        const auto& fk = scaled.f[std::abs(np[3] - k)];
        for (int y = lo[2]; y <= hi[2]; ++y) {
            const auto& fy = fk[std::abs(np[2] - y)];
            for (int m = lo[1]; m <= hi[1]; ++m) {
                const auto& fm = fy[std::abs(np[1] - m)];
                const int line = GridIndex(0, m, y, k);
                for (int c = lo[0]; c <= hi[0]; ++c) {
                    const int index = line + c;
                    if (work.weightGrid[index] == 0.0f) continue;  // a patch's own node keeps its value
                    BlendNode(work.blendGrid[index], work.weightGrid[index], patchValue, fm[std::abs(np[0] - c)]);
                }
            }
        }
    }
}

void BlendingPass(const MeasurementSet& set, GridWork& work, Occupancy& occupancy, float* spacing)
{
    std::copy(work.blendGrid.begin(), work.blendGrid.end(), work.valueGrid.begin());
    std::fill(work.weightGrid.begin(), work.weightGrid.end(), 1.0f);
    for (int p = 0; p < set.count; ++p) {
        const int index = Index(PatchNode(set, p));
        work.blendGrid[index] = work.valueGrid[index] = ToTriple(set.xyz[p]);
        work.weightGrid[index] = 0.0f;
    }
    CountPatches(set, occupancy);
    for (int p = 0; p < set.count; ++p) spacing[p] = Spacing(set, occupancy, p);
    for (int p = 0; p < set.count; ++p) BlendPatch(work, PatchNode(set, p), spacing[p]);
    std::copy(work.blendGrid.begin(), work.blendGrid.end(), work.valueGrid.begin());
}

// ---- Step 6: the K = 0 layer carried up the K axis -----------------------

// The chromatic correction of the paper-side layer reaches up the K axis
// with the share (11 - kk) / 10, averaged with what the lattice holds there;
// the lightness correction stays as it is.
ColorTriple CarriedCorrection(const GridWork& work, const LatticeNode& base, int kk)
{
    const ColorTriple& at0 = work.blendGrid[Index(base)];
    const ColorTriple& atK = work.blendGrid[GridIndex(base[0], base[1], base[2], kk)];
    ColorTriple value;
    value[0] = atK[0];
    for (int j = 1; j < 3; ++j) {
        value[j] = static_cast<float>(((11 - kk) * static_cast<double>(at0[j]) * 0.1 + atK[j]) * 0.5);
    }
    return value;
}

void CarryAlongK(MeasurementSet& set, const GridWork& work, Occupancy& occupancy)
{
    CountPatches(set, occupancy);
    for (int p = 0; p < set.count; ++p) {
        const LatticeNode base = PatchNode(set, p);
        if (base[3] != 0) continue;
        // K node 1 is left to the blending: it lies within reach of the layer.
        for (int kk = 2; kk <= kTop; ++kk) {
            const int index = GridIndex(base[0], base[1], base[2], kk);
            if (occupancy.count[index] != 0) continue;
            const std::uint8_t cmyk[4] = {
                static_cast<std::uint8_t>(NodeValue(base[0])), static_cast<std::uint8_t>(NodeValue(base[1])),
                static_cast<std::uint8_t>(NodeValue(base[2])), static_cast<std::uint8_t>(NodeValue(kk))};
            const int before = set.count;
            AppendPatch(set, cmyk, CarriedCorrection(work, base, kk));
            if (set.count > before) ++occupancy.count[index];
        }
    }
}

// Working memory of one rebuild beyond the caller's grids.
struct RebuildScratch {
    Occupancy occupancy;
    float spacing[kMaxPatches];
};

}  // namespace

LatticeNode PatchNode(const MeasurementSet& set, int patch)
{
    const std::uint8_t* v = set.cmyk[patch];
    return LatticeNode{NodeOf(v[0]), NodeOf(v[1]), NodeOf(v[2]), NodeOf(v[3])};
}

int ClassifyEdgeNode(const LatticeNode& node, int maxLevel)
{
    if (node[0] == 0 && node[1] == 0 && node[2] == 0 && node[3] == 0) return 0;
    for (int a = 0; a < kAxes; ++a) {
        if (node[a] <= 0) continue;
        int level = 1;
        bool onEdge = true;
        for (int x = 0; x < kAxes; ++x) {
            if (x == a) continue;
            if (node[x] == kTop)
                ++level;
            else if (node[x] != 0)
                onEdge = false;
        }
        if (onEdge && level <= maxLevel) return a + 1;
    }
    return -1;
}

void AppendPatch(MeasurementSet& set, const std::uint8_t cmyk[4], const ColorTriple& xyz)
{
    // A full measurement file leaves no entry to write into.
    if (set.count < 0 || set.count >= kMaxPatches) return;
    std::copy(cmyk, cmyk + 4, set.cmyk[set.count]);
    for (int j = 0; j < 3; ++j) set.xyz[set.count][j] = xyz[j];
    ++set.count;
    if (set.count == kMaxPatches) set.count = kMaxPatches - 1;
}

// A node with two indices strictly inside 0..10 lies on no edge.
bool MayLieOnEdge(const LatticeNode& n)
{
    int inside = 0;
    for (int i = 0; i < kAxes; ++i) inside += n[i] != 0 && n[i] != kTop;
    return inside <= 1;
}

void FillGridEdges(const MeasurementSet& set, GridWork& work)
{
    MarkPatchNodes(set, work);
    ForEachNode([&](const LatticeNode& n) {
        if (!MayLieOnEdge(n)) return;
        const int a = ClassifyEdgeNode(n, 1);
        if (a >= 1 && !Marked(work, n)) InterpolateInkAxisNode(work, a - 1, n[a - 1]);
    });
    ForEachNode([&](const LatticeNode& n) {
        if (!MayLieOnEdge(n) || Marked(work, n) || ClassifyEdgeNode(n, 1) > 0) return;
        const int a = ClassifyEdgeNode(n, 4);
        if (a >= 1) TranslateInkAxis(work, n, a - 1);
    });
}

void AddEdgePatches(MeasurementSet& set, const GridWork& work)
{
    bool covered[kAxes][kLatticeNodes] = {};
    for (int p = 0; p < set.count; ++p) {
        const LatticeNode n = PatchNode(set, p);
        const int a = ClassifyEdgeNode(n, 4);
        if (a >= 1) covered[a - 1][n[a - 1]] = true;
    }
    for (int a = 0; a < kAxes; ++a) {
        for (int i = 1; i <= kTop; ++i) {
            if (covered[a][i]) continue;
            std::uint8_t cmyk[4] = {0, 0, 0, 0};
            cmyk[a] = static_cast<std::uint8_t>(NodeValue(i));
            AppendPatch(set, cmyk, work.valueGrid[Index(AxisNode(a, i))]);
        }
    }
}

void InterpolateFromEdges(GridWork& work)
{
    static thread_local EdgeCorners corners;
    GatherEdgeCorners(work, corners);
    // Each node is formed from the gathered corners alone, so the lattice
    // is walked in memory order; the corner weights (10 - i, i) of every
    // axis are set per node, their products per corner.
    int w[kAxes][2];
    int index = 0;
    for (int k = 0; k < kLatticeNodes; ++k) {
        w[3][0] = kTop - k, w[3][1] = k;
        for (int y = 0; y < kLatticeNodes; ++y) {
            w[2][0] = kTop - y, w[2][1] = y;
            for (int m = 0; m < kLatticeNodes; ++m) {
                w[1][0] = kTop - m, w[1][1] = m;
                for (int c = 0; c < kLatticeNodes; ++c, ++index) {
                    w[0][0] = kTop - c, w[0][1] = c;
                    const int s = c + m + y + k;
                    ColorTriple& out = work.blendGrid[index];
                    if (s == 0) {
                        out = ColorTriple{{0.0f, 0.0f, 0.0f}};
                        continue;
                    }
                    const int n[kAxes] = {c, m, y, k};
                    double e[kAxes][3];
                    for (int a = 0; a < kAxes; ++a) EdgeInterpolation(corners, w, n[a], a, e[a]);
                    for (int j = 0; j < 3; ++j) {
                        out[j] = static_cast<float>((c * e[0][j] + m * e[1][j] + y * e[2][j] + k * e[3][j]) / s);
                    }
                }
            }
        }
    }
}

int LatticeStepDistance(int byte, int node) { return StepDistance(byte, node); }

void RebuildGrid(MeasurementSet& differenceSet, GridWork& work)
{
    // Counts outside the record would index past it.
    differenceSet.count = std::clamp(differenceSet.count, 0, kMaxPatches);
    static thread_local RebuildScratch scratch;
    // blendGrid is written whole by the interpolation before it is read.
    std::memset(work.valueGrid.data(), 0, work.valueGrid.size_bytes());
    std::memset(work.weightGrid.data(), 0, work.weightGrid.size_bytes());
    FillGridEdges(differenceSet, work);
    AddEdgePatches(differenceSet, work);
    InterpolateFromEdges(work);
    AddVirtualPatches(differenceSet, work);
    BlendingPass(differenceSet, work, scratch.occupancy, scratch.spacing);
    CarryAlongK(differenceSet, work, scratch.occupancy);
    BlendingPass(differenceSet, work, scratch.occupancy, scratch.spacing);
}

}  // namespace tvx
