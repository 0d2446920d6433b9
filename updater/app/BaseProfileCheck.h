// What the update can do with a base profile, told before and after the
// work: a profile of a later ICC version is refused before anything is
// written, and a standard update that can correct only the tone curves of
// the base says so instead of passing for a full one.
#pragma once

#include <cstdio>
#include <string>

#include "updater/data/Preferences.h"

namespace tvx {

// The refusal of a base profile (open for reading; left at its start)
// whose header names ICC version 4 or later, naming `path`; empty for any
// other file, which the rewriter judges as before.
std::string VersionRefusal(std::FILE* baseProfile, const std::string& path);

// The note of a standard 35- or 140-colour update whose base profile (open
// for reading; left at its start) has an "A2B0" the correction grid cannot
// be applied to; empty when the grid applies, for every other update, and
// for a profile without a readable "A2B0".
std::string PartialUpdateNote(std::FILE* baseProfile, const Preferences& preferences);

}  // namespace tvx
