// Several readings of one chart made into one set: the mean of each patch
// over the files, and the patches on which the files disagree.
#pragma once

#include <string>
#include <vector>

#include "updater/data/MeasurementSet.h"

namespace tvx {

// Beyond this CIEDE2000 between a file's reading of a patch and the median
// of all files' readings (of two files: beyond twice this between them),
// the patch is reported: a hand-held instrument repeats within a few
// tenths, so more means a misplaced reading or a different sheet.
inline constexpr double kDisagreementDe00 = 1.0;

struct PatchDisagreement {
    int patch = 0;          // index in the mean set
    int file = 0;           // the file whose reading lies farthest off; -1 of two files
    double deltaE00 = 0.0;  // that reading's CIEDE2000 from the median; of two files, theirs
};

// Averages `sets` (at least one) patch by patch into `mean`: the patches
// of the first set, in its order, each matched in every other set by its
// device values (order free; a value that appears twice is matched in
// turn). Fills `disagreements` with the patches beyond kDisagreementDe00.
// False with `message` when a set lacks a patch of the first or has a
// different count; `mean` is then unchanged. The paper is element 0 of
// every set, so it stays element 0.
bool AverageMeasurementSets(const std::vector<const MeasurementSet*>& sets, MeasurementSet& mean,
                            std::vector<PatchDisagreement>& disagreements, std::string& message);

// "patch 16 (C M Y K 0 0 100 0) differs between the files: <file> lies
// 3.20 dE00 from the median", `files` naming the files in the order
// averaged; of two files "... differs between the two files by 3.20 dE00".
std::string DescribeDisagreement(const PatchDisagreement& disagreement, const MeasurementSet& mean,
                                 const std::vector<std::string>& files);

}  // namespace tvx
