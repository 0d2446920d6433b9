// The residual of a sparse measured chart (a media wedge) far from its
// patches. The grid rebuild carries a residual from the lattice edges into
// the interior, which serves a chart whose patches reach most of the
// lattice; a wedge's few overprints leave whole regions (the dark
// four-colour corner) to that carrying. There a smooth model of the
// residual, fitted to every patch, stands in.
#pragma once

#include <cstdint>
#include <vector>

#include "color/ColorTriple.h"
#include "updater/data/MeasurementSet.h"
#include "updater/data/WorkBuffers.h"

namespace tvx {

// For every lattice node, the number of lattice steps to the nearest of the
// `count` first patches of `set`, taken along the ink farthest from it; the
// nodes of those patches (PatchNode) are 0.
std::vector<std::uint8_t> PatchDistances(const MeasurementSet& set, int count);

// True when the patches lie within one lattice step of fewer than a tenth
// of the nodes: a media wedge (about 7 %), not the 140-colour chart (about
// 19 %) nor an IT8.7/4 set (about 90 %), which keep the rebuilt grid as it is.
bool SparseChart(const std::vector<std::uint8_t>& distances);

// Moves `grid` (the rebuilt residual, CIELAB prediction minus measurement)
// towards the model's residual at the nodes two lattice steps or more from
// every patch: halfway at two steps, wholly from three on.
// The model works in the logarithm of the ratio of measured to predicted
// XYZ, the space where a changed solid density or dot gain of one ink adds
// the same amount whatever the other inks (and where its CIELAB size
// shrinks in the dark, as it does on paper): each ink's own ratio, linear
// between its single-ink patches, plus the products of two, three and four
// inks' tints fitted to the overprints by least squares (ridge-damped, so
// that products no patch constrains stay near 0). `chart` holds the
// normalised measurements with `predicted` the prediction at each of its
// patches; `nodePredicted` the prediction at every node (XYZ, white Y = 100);
// `distances` from PatchDistances. A chart without overprints leaves the
// grid as it is.
void FadeToResidualModel(const MeasurementSet& chart, const ColorTriple* predicted, const ColorTriple* nodePredicted,
                         const std::vector<std::uint8_t>& distances, GridBuffer grid);

}  // namespace tvx
