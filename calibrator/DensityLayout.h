// The density step layouts of printer group C: per patch set a grid of
// rows of 11 cells, each ink a block of rows whose cells hold step numbers,
// ink names or nothing.
#pragma once

#include <cstdint>

#include "ui/Ui.h"

namespace tvx {

inline constexpr int kPatchSets = 2;
inline constexpr int kLayoutColumns = 11;
inline constexpr int kMaxLayoutRows = 16;
inline constexpr int kViewRows = 3;
inline constexpr int kViewCells = kViewRows * kLayoutColumns;
inline constexpr int kMaxDensityPatches = 136;  // 4 inks x 34 steps

// Cell codes below 1: label cells without a patch.
inline constexpr int kEmptyLabel = -1;
inline constexpr int kCyanLabel = -2;
inline constexpr int kMagentaLabel = -3;
inline constexpr int kYellowLabel = -4;
inline constexpr int kBlackLabel = -5;

inline constexpr int LayoutRows[kPatchSets] = {12, 16};
inline constexpr int StepCount[kPatchSets] = {21, 34};

// Step number (1 and up) of a patch cell, else one of the label codes.
extern const std::int8_t (&DensityLayout)[kPatchSets][kMaxLayoutRows][kLayoutColumns];
// Ink of a patch cell: 1 cyan, 2 magenta, 3 yellow, 4 black; 0 elsewhere.
extern const std::int8_t (&DensityInk)[kPatchSets][kMaxLayoutRows][kLayoutColumns];

// Patch cells in the first `rowCount` rows of the set's layout.
int PatchCellsInRows(int patchSet, int rowCount);

// Index into d1..d4 of the density that belongs to the ink itself: the
// instrument reports cyan in d3, magenta in d2, yellow in d1, black in d4.
int OwnDensityIndex(int ink);

// Screen colour of a measured density patch: the ink's channel(s) at the
// reflectance of its own density, relative to a paper density of 0.1.
ui::TColor DensityDisplayColor(int ink, const float density[4]);

}  // namespace tvx
