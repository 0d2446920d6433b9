// The profile rewriter: the base profile with a new description and
// creation date, its colour tables passed through the tone curves, its
// 8-bit CIELAB grids corrected and, with curve set 1, a new media white.
#pragma once

#include <cstdint>
#include <cstdio>
#include <ctime>
#include <string>

#include "color/ColorTriple.h"
#include "updater/data/UpdateOptions.h"
#include "updater/data/WorkBuffers.h"
#include "updater/icc/ProfileImage.h"
#include "updater/icc/RewriteSteps.h"

namespace tvx {

// Reads the base profile (open for reading, at its start) and writes the
// updated profile to `output` (open for writing, empty: the temporary file
// of SaveFileAtomically, so a failed rewrite never reaches the user's file).
// `buffers` holds the engine's curves and grid, `mediaWhite` the new paper
// white (white Y = 100). Returns 0, 14 (profile not produced) or 37 (not
// enough memory).
[[nodiscard]] int RewriteProfile(WorkBuffersView buffers, std::FILE* baseProfile, std::FILE* output,
                                 const std::string& outputFileName, const ColorTriple& mediaWhite,
                                 const UpdateOptions& options);
// The same with the creation date given instead of the local time.
[[nodiscard]] int RewriteProfile(WorkBuffersView buffers, std::FILE* baseProfile, std::FILE* output,
                                 const std::string& outputFileName, const ColorTriple& mediaWhite,
                                 const UpdateOptions& options, const std::tm& now);

// The rewrite on images in memory: `output` becomes the updated copy of
// `input`. Exact twins (tags of one offset and size, listed or not) are
// treated once: the first rewritten takes its twins to its new offset and
// size. Tags that overlap without being twins first get their own copies
// of their data, and an output whose tags still overlap gives 14. 0, 14 or
// 37; `output` is meaningful only on 0.
[[nodiscard]] int RewriteProfileImage(WorkBuffersView buffers, const ProfileImage& input, ProfileImage& output,
                                      const std::string& outputFileName, const ColorTriple& mediaWhite,
                                      const UpdateOptions& options, const std::tm& now);

// The precise update's two steps. Stage 1: a copy of `base` whose A2B0 to
// A2B2 input tables are re-indexed through curve set 0 exactly as the
// custom chart update does with `curveSet` 1 (8-bit and 16-bit), whatever
// `curveSet` says; nothing else changes. It is the profile the correction
// grid is then measured against.
[[nodiscard]] int BuildStage1Image(CurveView curveBuffer, const ProfileImage& base, ProfileImage& stage1,
                                   const UpdateOptions& options);
// The end: the rewrite of the stage 1 image as RewriteProfileImage does it
// (description, date, "wtpt"), except that every A2B tag of 4 inputs and 3
// outputs has its grid corrected, lut8 of any grid size and lut16 alike
// (RewriteLutGrid), and that the separation tables are solved again on
// the corrected colorimetric A2B table from `base`, the profile stage 1
// was made from (RebuildSeparations, within the base's ink limits or
// options.inkLimit), keeping the base's output tables; then the tags that
// describe the press follow (UpdatePressTags). A B2A tag that cannot be
// solved so gets the tone curves as in the standard update.
[[nodiscard]] int RewritePreciseImage(WorkBuffersView buffers, const ProfileImage& base, const ProfileImage& stage1,
                                      ProfileImage& output, const std::string& outputFileName,
                                      const ColorTriple& mediaWhite, const UpdateOptions& options, const std::tm& now);
// The same written to `output` (open for writing, empty), dated now.
[[nodiscard]] int RewritePreciseProfile(WorkBuffersView buffers, const ProfileImage& base, const ProfileImage& stage1,
                                        std::FILE* output, const std::string& outputFileName,
                                        const ColorTriple& mediaWhite, const UpdateOptions& options);

}  // namespace tvx
