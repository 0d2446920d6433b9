// The 11-step CMYK lattice on which base profiles are sampled and
// corrections are kept.
#pragma once

#include <cstdint>

#include "color/ColorTriple.h"

namespace tvx {

inline constexpr int kLatticeNodes = 11;
inline constexpr int kGridSize = 14641;  // 11^4

using CmykGrid = ColorTriple[kGridSize];

// Device byte of node i: 0, 25, 51, ..., 255.
constexpr int NodeValue(int i) { return i * 255 / 10; }

// Highest node whose NodeValue does not exceed v. The integer form is exact
// where the floating quotient would land exactly on a whole node.
constexpr int NodeOf(int v) { return (2 * v + 1) / 51; }

constexpr int GridIndex(int c, int m, int y, int k) { return c + 11 * m + 121 * y + 1331 * k; }

}  // namespace tvx
