// The engine's entry: from a reference and a new measurement set to the
// tone curves and the CIELAB correction grid of an updated profile.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "color/ColorTriple.h"
#include "updater/data/MeasurementSet.h"
#include "updater/data/MessageTable.h"
#include "updater/data/UpdateOptions.h"
#include "updater/data/WorkBuffers.h"

namespace tvx {

// Results: entries of the message table, which the update shows.
inline constexpr int kEngineOk = 0;
inline constexpr int kEngineSamplingFailed = kResultSamplingFailed;
inline constexpr int kEngineNoMemory = kResultNoWorkingMemory;
inline constexpr int kEngineUnusableSet = kResultUnusableMeasurements;

// Compares the new set with the reference set (tone curves, always) and with
// the base profile's prediction (correction grid, for the 35- and 140-colour
// charts only). `profilePath` is the stored slot path ("Profile folder\\X"),
// found below workDir without regard to case. The curves go to
// `buffers.curveBuffer`, the grid to `buffers.gridBuffer`. Returns 0; 20
// when the base or CIELAB profile cannot be sampled; 21 when the working
// grids cannot be obtained; 22 when either set cannot be used (see
// UsableMeasurementSets) or channels lies outside 1..4. On 20, 21 and 22
// neither buffer is written. `mediaWhite` receives the new set's paper
// white as measured in every case.
[[nodiscard]] int ComputeCorrections(const MeasurementSet& referenceSet, const MeasurementSet& newSet,
                                     const std::string& workDir, const std::string& profilePath, WorkBuffers buffers,
                                     ColorTriple& mediaWhite, const UpdateOptions& options);

// Fills `xyz` (one entry per patch of `patches`, XYZ with white Y = 100)
// with the colours the profile the correction grid is measured against
// gives at the patches' own device values, given tone curves laid out as
// in curveBuffer. 0, or -1 when the profile cannot be made or evaluated.
using PatchSampler = std::function<int(CurveView curves, const MeasurementSet& patches, ColorTriple* xyz)>;

// The precise update's engine run: the tone curves first, then the grid
// from the difference between the new set and what `sampler` predicts.
// The sampled profile is the base profile with the curves already applied,
// so the grid holds only what the curves leave.
// - The sampler sees the curves finished by FinishToneCurveCentred, so that
//   equal sets leave the base profile as it was; curveBuffer receives the
//   usual ones.
// - The prediction is taken at each patch's own device values, not at the
//   lattice node at or below them as for the standard grid: the residual
//   is small, and the offset between the two would outweigh it.
// - A measured chart (chartKind 3) makes a grid too, from its patches
//   gathered onto the lattice nodes (GatherOnLattice); a sparse one
//   (SparseChart) takes its grid far from its patches from a model of the
//   residual (FadeToResidualModel), for which the sampler is also given
//   every lattice node, a set's worth at a time, before the grid is written.
// Results, checks and untouched buffers on failure as for
// ComputeCorrections; chartKind 0 makes no grid, as there.
[[nodiscard]] int ComputeCorrectionsPrecise(const MeasurementSet& referenceSet, const MeasurementSet& newSet,
                                            const PatchSampler& sampler, WorkBuffers buffers, ColorTriple& mediaWhite,
                                            const UpdateOptions& options);

// 1 when both sets can go through the engine for `channels` inks: a count of
// 1..1500, plausible values (see FindImplausibleValue, PlausibleValues.h),
// and for each ink a ramp the tone curves can be built from (see
// RampPointsUsable). Else 0.
[[nodiscard]] int UsableMeasurementSets(const MeasurementSet& referenceSet, const MeasurementSet& newSet, int channels);

}  // namespace tvx
