// Corrections measured anywhere in device space (a chart measured
// elsewhere, its patches on or between lattice nodes) gathered onto the
// lattice nodes the grid rebuild works from.
#pragma once

#include "updater/data/MeasurementSet.h"

namespace tvx {

// Each patch of `difference` goes to its nearest lattice node, except that
// a patch with any ink never goes to the paper's node, which keeps the
// paper alone; each node then takes the mean of its patches' corrections,
// weighted by closeness (1 on the node, falling linearly with each ink's
// distance in node steps). `gathered` receives one patch per occupied node,
// at the node's device values, in the order the nodes are first met; a set
// whose patches all lie on distinct nodes comes out as it went in.
void GatherOnLattice(const MeasurementSet& difference, MeasurementSet& gathered);

}  // namespace tvx
