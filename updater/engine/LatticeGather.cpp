#include "updater/engine/LatticeGather.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "color/Lattice.h"

namespace tvx {

namespace {

constexpr double kNodeStep = 25.5;  // device bytes per lattice step

int NearestNode(int byte)
{
    const int below = NodeOf(byte);
    const int nearest =
        below < kLatticeNodes - 1 && NodeValue(below + 1) - byte < byte - NodeValue(below) ? below + 1 : below;
    // Some ink is never the paper.
    return byte > 0 ? std::max(nearest, 1) : 0;
}

struct NodeSum {
    double weight = 0.0;
    double value[3] = {};
};

}  // namespace

void GatherOnLattice(const MeasurementSet& difference, MeasurementSet& gathered)
{
    std::vector<int> slotOf(kGridSize, -1);
    std::vector<NodeSum> sums;
    gathered.kind = difference.kind;
    gathered.count = 0;
    const int count = std::clamp(difference.count, 0, kMaxPatches);
    for (int p = 0; p < count; ++p) {
        int node[4];
        double weight = 1.0;
        for (int ink = 0; ink < 4; ++ink) {
            const int byte = difference.cmyk[p][ink];
            node[ink] = NearestNode(byte);
            weight *= 1.0 - std::fabs(byte - NodeValue(node[ink])) / kNodeStep;
        }
        int& slot = slotOf[GridIndex(node[0], node[1], node[2], node[3])];
        if (slot < 0) {
            slot = gathered.count++;
            sums.emplace_back();
            for (int ink = 0; ink < 4; ++ink)
                gathered.cmyk[slot][ink] = static_cast<std::uint8_t>(NodeValue(node[ink]));
        }
        // A patch just short of a step from its node still counts a little.
        weight = std::max(weight, 1.0 / 16.0);
        sums[slot].weight += weight;
        for (int j = 0; j < 3; ++j) sums[slot].value[j] += weight * difference.xyz[p][j];
    }
    for (int s = 0; s < gathered.count; ++s) {
        for (int j = 0; j < 3; ++j) gathered.xyz[s][j] = static_cast<float>(sums[s].value[j] / sums[s].weight);
    }
}

}  // namespace tvx
