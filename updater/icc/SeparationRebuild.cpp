#include "updater/icc/SeparationRebuild.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace tvx {

namespace {

constexpr std::uint32_t kSeparationTags[] = {Signature("B2A0"), Signature("B2A1"), Signature("B2A2")};

std::uint32_t ColorimetricA2B(const ProfileImage& image)
{
    return FindTag(image, Signature("A2B1")) != nullptr ? Signature("A2B1") : Signature("A2B0");
}

bool SameBlock(const TagEntry& a, const TagEntry& b) { return a.offset == b.offset && a.size == b.size; }

// 1 when another separation tag of the image shares the tag's data.
bool SharesData(const ProfileImage& image, std::uint32_t signature)
{
    const TagEntry* tag = FindTag(image, signature);
    for (const std::uint32_t other : kSeparationTags) {
        const TagEntry* entry = FindTag(image, other);
        if (other != signature && tag != nullptr && entry != nullptr && SameBlock(*tag, *entry)) return true;
    }
    return false;
}

std::vector<std::uint8_t> TagData(const ProfileImage& image, std::uint32_t signature)
{
    ByteReader view;
    if (TagView(image, signature, view) != kImageOk) return {};
    return std::vector<std::uint8_t>(view.Data(), view.Data() + view.Size());
}

// A table solved once, for tags whose base data and targets are the same.
struct Solved {
    std::vector<std::uint8_t> baseData;
    bool ownColours;
    InkTable table;
};

struct Rebuild {
    const ProfileImage& base;
    ProfileImage& updated;
    LabTable basePress;
    SeparationSolver solver;
    std::vector<Solved> solved;
};

// Far outside the gamut the nearest printable colours of two neighbouring
// nodes may lie on opposite faces of the ink cube, and an ink runs from
// one end to the other between them. A node this far from its colour
// (CIEDE2000), with an ink that steps more than kJump to a neighbour,
// takes the mean of its own and its neighbours' inks: it stays about as
// far from its colour, and no in-gamut colour is interpolated from it.
constexpr double kFarOutside = 6.0;
constexpr double kJump = 0.5;

// The mean of the node's inks and those of its neighbours along the
// three axes; returns the largest step of any ink to a neighbour.
double NeighbourMean(const std::vector<InkValues>& inks, std::size_t n, std::size_t node, InkValues& mean)
{
    const std::size_t strides[3] = {n * n, n, 1};
    mean = inks[node];
    int count = 1;
    double jump = 0;
    for (const std::size_t stride : strides) {
        const std::size_t index = node / stride % n;
        for (const bool before : {true, false}) {
            if (index == (before ? 0 : n - 1)) continue;
            const std::size_t other = before ? node - stride : node + stride;
            for (int i = 0; i < 4; ++i) {
                mean[i] += inks[other][i];
                jump = std::max(jump, std::fabs(inks[other][i] - inks[node][i]));
            }
            ++count;
        }
    }
    for (double& v : mean) v /= count;
    return jump;
}

// The mean of inks within the limits is within them too.
void SmoothFarOutside(InkTable& table, const std::vector<double>& errors)
{
    std::vector<InkValues> solved(table.Nodes());
    for (std::size_t node = 0; node < table.Nodes(); ++node) solved[node] = table.NodeInk(node);
    for (std::size_t node = 0; node < table.Nodes(); ++node) {
        InkValues mean;
        if (errors[node] > kFarOutside && NeighbourMean(solved, table.GridPoints(), node, mean) > kJump)
            table.SetNodeInk(node, mean);
    }
}

// Where the base's black reaches a colour only with cyan or magenta at
// their solid while a neighbour out of its reach took more black, an ink
// runs across most of its range between two nodes that both print, where
// the base's own table does not. Such a node is solved again from the mean
// of its neighbours' inks, their black included, and keeps that when it
// steps less and prints its colour as well: within kReached, or, out of
// reach, at most kEaseAllowance further. Two sweeps, so that a node eased
// lets its neighbour follow. Jumps the base's table has at the node itself
// are left as they are.
constexpr double kInsideJump = 0.5;
constexpr double kEaseAllowance = 0.25;

void EaseJumps(const SeparationSolver& solver, InkTable& table, const std::vector<InkValues>& baseInks,
               const std::vector<LabColor>& targets, std::vector<double>& errors)
{
    std::vector<InkValues> solved(table.Nodes());
    for (std::size_t node = 0; node < table.Nodes(); ++node) solved[node] = table.NodeInk(node);
    for (int sweep = 0; sweep < 2; ++sweep) {
        for (std::size_t node = 0; node < table.Nodes(); ++node) {
            InkValues mean;
            const double jump = NeighbourMean(solved, table.GridPoints(), node, mean);
            InkValues unused;
            const double baseJump = NeighbourMean(baseInks, table.GridPoints(), node, unused);
            if (errors[node] > kFarOutside || jump <= std::max(kInsideJump, baseJump)) continue;
            const double error = solver.Solve(targets[node], mean);
            const InkValues kept = solved[node];
            solved[node] = mean;
            const double allowed = std::max(errors[node], SeparationSolver::kReached) +
                                   (errors[node] > SeparationSolver::kReached ? kEaseAllowance : 0.0);
            if (error > allowed || NeighbourMean(solved, table.GridPoints(), node, unused) >= jump) {
                solved[node] = kept;
                continue;
            }
            table.SetNodeInk(node, mean);
            errors[node] = error;
        }
    }
}

void SolveTable(const Rebuild& rebuild, InkTable& table, bool ownColours)
{
    std::vector<double> errors(table.Nodes());
    std::vector<LabColor> targets(table.Nodes());
    std::vector<InkValues> baseInks(table.Nodes());
    for (std::size_t node = 0; node < table.Nodes(); ++node) {
        InkValues ink = baseInks[node] = table.NodeInk(node);
        targets[node] = ownColours ? table.NodeLab(node) : rebuild.basePress.At(ink);
        errors[node] = rebuild.solver.Solve(targets[node], ink);
        table.SetNodeInk(node, ink);
    }
    EaseJumps(rebuild.solver, table, baseInks, targets, errors);
    SmoothFarOutside(table, errors);
}

int RebuildTag(Rebuild& rebuild, std::uint32_t signature)
{
    const bool ownColours = signature == Signature("B2A1") && !SharesData(rebuild.base, signature);
    std::vector<std::uint8_t> data = TagData(rebuild.base, signature);
    for (const Solved& done : rebuild.solved)
        if (done.ownColours == ownColours && done.baseData == data) return done.table.Store(rebuild.updated, signature);
    Solved fresh{std::move(data), ownColours, {}};
    if (fresh.table.Load(rebuild.base, signature) != 0) return kRewriteFailed;
    SolveTable(rebuild, fresh.table, ownColours);
    rebuild.solved.push_back(std::move(fresh));
    return rebuild.solved.back().table.Store(rebuild.updated, signature);
}

}  // namespace

InkLimits SeparationInkLimits(const ProfileImage& base, int inkLimitPercent)
{
    InkLimits limits{0.0, 0.0};
    bool any = false;
    for (const std::uint32_t signature : kSeparationTags) {
        InkTable table;
        if (table.Load(base, signature) != 0) continue;
        any = true;
        for (std::size_t node = 0; node < table.Nodes(); ++node) {
            const InkValues ink = table.NodeInk(node);
            limits.total = std::max(limits.total, ink[0] + ink[1] + ink[2] + ink[3]);
            limits.black = std::max(limits.black, ink[3]);
        }
    }
    if (!any) limits = InkLimits{};
    if (inkLimitPercent > 0) limits.total = inkLimitPercent / 100.0;
    return limits;
}

bool CanRebuildSeparation(const ProfileImage& image, std::uint32_t signature)
{
    LutHead head;
    if (ReadLutHead(image, signature, head) != kImageOk) return false;
    const bool lut = head.type == Signature("mft1") || head.type == Signature("mft2");
    if (!lut || head.inputs != 3 || head.outputs != 4) return false;
    LabTable press;
    return press.Load(image, ColorimetricA2B(image)) == 0;
}

int RebuildSeparations(const ProfileImage& base, ProfileImage& updated, const InkLimits& limits)
{
    LabTable updatedPress;
    if (updatedPress.Load(updated, ColorimetricA2B(updated)) != 0) return kRewriteOk;
    Rebuild rebuild{base, updated, {}, SeparationSolver(updatedPress, limits), {}};
    if (rebuild.basePress.Load(base, ColorimetricA2B(base)) != 0) return kRewriteFailed;
    std::vector<const TagEntry*> written;
    for (const std::uint32_t signature : kSeparationTags) {
        const TagEntry* tag = FindTag(updated, signature);
        if (tag == nullptr || !CanRebuildSeparation(base, signature)) continue;
        // A block several tags share is written once.
        if (std::any_of(written.begin(), written.end(), [&](const TagEntry* t) { return SameBlock(*t, *tag); }))
            continue;
        if (RebuildTag(rebuild, signature) != kRewriteOk) return kRewriteFailed;
        written.push_back(FindTag(updated, signature));
    }
    return kRewriteOk;
}

double LargestInkStep(const ProfileImage& image, std::uint32_t signature, double reachedWithin)
{
    InkTable table;
    LabTable press;
    if (table.Load(image, signature) != 0) return -1.0;
    std::vector<bool> counted(table.Nodes(), true);
    if (reachedWithin >= 0) {
        if (press.Load(image, ColorimetricA2B(image)) != 0) return -1.0;
        for (std::size_t node = 0; node < table.Nodes(); ++node)
            counted[node] = DeltaE2000(press.At(table.NodeInk(node)), table.NodeLab(node)) <= reachedWithin;
    }
    const std::size_t n = table.GridPoints();
    const std::size_t strides[3] = {n * n, n, 1};
    double largest = 0.0;
    for (std::size_t node = 0; node < table.Nodes(); ++node) {
        const InkValues here = table.NodeInk(node);
        for (int axis = 0; axis < 3; ++axis) {
            if (node / strides[axis] % n == n - 1 || !counted[node] || !counted[node + strides[axis]]) continue;
            const InkValues next = table.NodeInk(node + strides[axis]);
            for (int i = 0; i < 4; ++i) largest = std::max(largest, std::fabs(next[i] - here[i]));
        }
    }
    return largest;
}

}  // namespace tvx
