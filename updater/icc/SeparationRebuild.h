// The separation tables of the precise update: "B2A0" to "B2A2" solved
// again, node by node, on the updated colorimetric "A2B" table, in the
// base's own layout (type, grid, input and output tables).
#pragma once

#include <cstdint>

#include "updater/icc/ProfileImage.h"
#include "updater/icc/SeparationSolver.h"

namespace tvx {

// The ink limits a base profile keeps: the largest sum of the inks and the
// largest black over every node of its "B2A" tables. `inkLimitPercent`
// above 0 sets the total instead (the black limit stays the tables').
InkLimits SeparationInkLimits(const ProfileImage& base, int inkLimitPercent);

// 1 when the tag is a lut8 or lut16 table of 3 inputs and 4 outputs and
// the image holds a colorimetric "A2B" table ("A2B1", else "A2B0") of 4
// inputs and 3 outputs to solve it on.
bool CanRebuildSeparation(const ProfileImage& image, std::uint32_t signature);

// Every "B2A" tag of `base` that CanRebuildSeparation accepts gets its grid
// solved on the colorimetric "A2B" table of `updated` and written into the
// same tag of `updated` (which holds the base's bytes there). Each node
// prints, for "B2A1", the node's own colour, and for "B2A0" and "B2A2"
// the colour the base table printed on the press it was made for (the
// base's colorimetric "A2B" at the base's inks), which keeps the base's
// gamut mapping; a "B2A1" sharing its data with another tag is solved so
// too. Every solve starts from the base's inks at that node, keeps its
// black where the colour is reached with it and stays within `limits`.
// kRewriteOk or kRewriteFailed.
int RebuildSeparations(const ProfileImage& base, ProfileImage& updated, const InkLimits& limits);

// The largest change of any ink (fraction) between two nodes of a "B2A"
// table next to each other along one axis; -1 when the tag is no table of
// 3 inputs and 4 outputs. With `reachedWithin` 0 or more, only pairs of
// nodes that both print their own colour within that CIEDE2000 on the
// image's colorimetric "A2B" table count: the table inside the gamut.
double LargestInkStep(const ProfileImage& image, std::uint32_t signature, double reachedWithin = -1);

}  // namespace tvx
