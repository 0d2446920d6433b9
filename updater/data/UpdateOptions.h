// What the engine and the profile rewriter read of the preferences: the
// number of inks, the chart the measurements come from and the tone-curve
// set; and the description the user gave the profile. They take this
// record, not the whole Preferences.
#pragma once

#include <cstdint>
#include <string>

#include "updater/data/Preferences.h"

namespace tvx {

struct UpdateOptions {
    std::int32_t channels = 4;
    std::int32_t chartKind = kChart35;
    std::int32_t curveSet = 1;
    // The profile's description; empty: the output file's name, as always.
    std::string description;
    // Largest total ink of the precise update's separations, in percent;
    // 0 keeps the base profile's own.
    std::int32_t inkLimit = 0;
};

inline UpdateOptions OptionsOf(const Preferences& preferences, const std::string& description = "")
{
    return {preferences.channels, preferences.chartKind, preferences.curveSet, description, preferences.inkLimit};
}

}  // namespace tvx
