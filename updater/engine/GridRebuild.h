// Spreads the per-patch corrections of a difference set over all nodes of
// the CMYK lattice.
#pragma once

#include <array>

#include "color/ColorTriple.h"
#include "color/Lattice.h"
#include "updater/data/MeasurementSet.h"
#include "updater/data/WorkBuffers.h"

namespace tvx {

using WeightGrid = std::span<float, kGridSize>;

// The rebuild's working grids, one entry per lattice node, obtained by the
// caller.
struct GridWork {
    GridBuffer valueGrid;  // the result
    GridBuffer blendGrid;
    WeightGrid weightGrid;
};

// Lattice indices (c, m, y, k), each 0..10.
using LatticeNode = std::array<int, 4>;

LatticeNode PatchNode(const MeasurementSet& set, int patch);

// 0 for the paper node; else the lowest axis (1 C .. 4 K) along which the
// node lies on a lattice edge of level at most maxLevel; -1 when none.
int ClassifyEdgeNode(const LatticeNode& node, int maxLevel);

// Appends a patch. A set at its capacity keeps 1499 patches: the entry past
// them is overwritten by every further patch and never counts. A set that
// already holds 1500 patches (a full measurement file) drops the patch.
void AppendPatch(MeasurementSet& set, const std::uint8_t cmyk[4], const ColorTriple& xyz);

// Anchors the 32 lattice edges in valueGrid from the patches lying on them
// (weightGrid marks anchored nodes with -1).
void FillGridEdges(const MeasurementSet& set, GridWork& work);

// Adds a patch at every ink-axis node that no edge patch covers.
void AddEdgePatches(MeasurementSet& set, const GridWork& work);

// Interpolates every node from the filled edges into blendGrid.
void InterpolateFromEdges(GridWork& work);

// Lattice steps between a device byte and a node, as the virtual patches
// of the K = 0 layer measure them.
int LatticeStepDistance(int byte, int node);

// Fills valueGrid with the correction grid; appends patches to the set.
void RebuildGrid(MeasurementSet& differenceSet, GridWork& work);

}  // namespace tvx
