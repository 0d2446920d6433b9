// The precise update: tone curves applied to the base profile's A2B input
// tables, then a correction grid for what the curves leave, measured
// against that intermediate profile and applied to its grids.
#pragma once

#include <cstdio>
#include <string>

#include "updater/data/MeasurementSet.h"
#include "updater/data/Preferences.h"
#include "updater/data/UpdateOptions.h"
#include "updater/data/WorkBuffers.h"

namespace tvx {

// 1 when the update runs the precise way: chosen in the preferences and
// made from a chart that yields a correction grid (35 or 140 colours), or
// made from a measured chart, whatever the preferences say.
bool UsesPreciseUpdate(const Preferences& preferences);

// Engine and rewrite of the precise update. `baseProfile` is open for
// reading at its start, `output` for writing and empty; `buffers` receives
// the curves and the grid as in the standard update.
// Returns 0, an engine result (20 when the base profile cannot be read or
// its intermediate profile cannot be sampled, 21, 22) or a rewriter result
// (14, 37).
int RunPreciseUpdate(const MeasurementSet& referenceSet, const MeasurementSet& newSet, const std::string& workDir,
                     std::FILE* baseProfile, std::FILE* output, const std::string& outputFileName, WorkBuffers buffers,
                     const UpdateOptions& options);

}  // namespace tvx
