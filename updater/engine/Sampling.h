// The base profile's prediction on the CMYK lattice, through LittleCMS.
#pragma once

#include <cstddef>
#include <string>

#include "common/ColorTriple.h"

namespace tvx {

// The CIELAB profile "Profile Folder\\Lab" below workDir when it is a
// regular file, else "" (the built-in version 2 D50 CIELAB profile).
std::string LabProfilePath(const std::string& workDir);

// Evaluates the base profile (CMYK, perceptual intent, its own tables) at
// every lattice node through the CIELAB profile (8-bit encoding) and stores
// the colours as XYZ with white Y = 100 in modelGrid (14641 entries). An
// empty labProfilePath selects the built-in version 2 D50 CIELAB profile.
// 0 on success; -1, with modelGrid untouched, when either profile is
// missing or cannot be used.
int SampleBaseProfile(const std::string& baseProfilePath, const std::string& labProfilePath, ColorTriple* modelGrid);

// How the transform hands its colours over: in the 8-bit CIELAB encoding
// (as the update has always sampled), or as unquantised numbers, for
// profiles whose tables are finer than that encoding.
enum class SampleEncoding { Lab8, Full };

// The same for a base profile held in memory (a profile image not yet
// written to a file).
int SampleBaseProfileFromMemory(const void* data, std::size_t size, const std::string& labProfilePath,
                                ColorTriple* modelGrid, SampleEncoding encoding = SampleEncoding::Lab8);

}  // namespace tvx
