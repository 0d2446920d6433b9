// The base profile's prediction on the CMYK lattice, through LittleCMS.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "color/ColorTriple.h"
#include "updater/data/WorkBuffers.h"

namespace tvx {

// Where the CIELAB profile "Profile Folder\\Lab" of workDir is, whether
// it is there or not.
std::string LabProfileLocation(const std::string& workDir);

// LabProfileLocation when it is a regular file, else "" (the built-in
// version 2 D50 CIELAB profile).
std::string LabProfilePath(const std::string& workDir);

// Evaluates the base profile (CMYK, perceptual intent, its own tables) at
// every lattice node through the CIELAB profile (8-bit encoding) and stores
// the colours as XYZ with white Y = 100 in modelGrid, one per node. An
// empty labProfilePath selects the built-in version 2 D50 CIELAB profile.
// 0 on success; -1, with modelGrid untouched, when either profile is
// missing or cannot be used.
int SampleBaseProfile(const std::string& baseProfilePath, const std::string& labProfilePath, GridBuffer modelGrid);

// Evaluates a profile held in memory (a profile image not yet written to a
// file) at `count` device colours of its own rather than the lattice's, and
// stores them as XYZ with white Y = 100 in `xyz`, unquantised: not through
// the 8-bit CIELAB encoding. The same CIELAB profile, intent and clipping
// of L* as SampleBaseProfile. 0, or -1 with `xyz` untouched.
int SampleProfileColorsFromMemory(const void* data, std::size_t size, const std::string& labProfilePath,
                                  const std::uint8_t (*cmyk)[4], int count, ColorTriple* xyz);

}  // namespace tvx
