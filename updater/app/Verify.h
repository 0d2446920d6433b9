// How well a profile's A2B0 predicts a set of measurements.
#pragma once

#include <string>
#include <vector>

#include "updater/data/MeasurementSet.h"

namespace tvx {

struct CgatsPatch;

// How many of the worst patches the verify command and the update report list.
inline constexpr std::size_t kReportedPatches = 5;

struct PatchError {
    int element;
    double deltaE;
};

struct VerifyResult {
    double mean = 0, p95 = 0, max = 0;
    std::vector<PatchError> patches;  // elements 1 .. count-1, in set order
};

// Fills mean, p95 and max from `result.patches` (at least one patch) as
// SummariseErrors gives them.
void SummarisePatchErrors(VerifyResult& result);

// CIEDE2000 between the profile's perceptual A2B prediction and the
// measurements, both media-relative: the measured XYZ are scaled to D50
// through the set's own paper white, as the engine does. False when the
// profile does not open, the set has no patch besides the paper or holds a
// value the update refuses (FindImplausibleValue).
bool VerifyProfile(const std::string& profilePath, const MeasurementSet& set, VerifyResult& result);
bool VerifyProfileMemory(const void* profile, std::size_t size, const MeasurementSet& set, VerifyResult& result);
// The same for a list of any length (BuildWholeChart's: the paper first,
// white Y = 100); elements are indices into the list.
bool VerifyPatchList(const std::string& profilePath, const std::vector<CgatsPatch>& patches, VerifyResult& result);

// The `count` patches of `result` with the largest differences, largest
// first; equal differences keep set order.
std::vector<PatchError> WorstPatches(const VerifyResult& result, std::size_t count);

}  // namespace tvx
