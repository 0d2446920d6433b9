// Reproducible random CMYK patches for held-out verification sets.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace tvx {

using CmykBytes = std::array<std::uint8_t, 4>;

// Total ink limit of the held-out sets, in percent.
inline constexpr int kHeldOutTotalInk = 320;

// Seed of the held-out sets: fixed, so regenerated demo data stay the same.
inline constexpr std::uint32_t kHeldOutSeed = 12647;

// count patches, uniform over the CMYK bytes whose total ink is at most
// maxTotalInk percent (255 = 100 %). The same seed gives the same patches on
// every platform and compiler: the mt19937 output is used directly, not a
// library distribution, whose algorithm the standard leaves open.
std::vector<CmykBytes> RandomPatches(int count, std::uint32_t seed, int maxTotalInk = kHeldOutTotalInk);

}  // namespace tvx
