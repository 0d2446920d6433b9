// What the engine and the profile rewriter read of the preferences: the
// number of inks, the chart the measurements come from and the tone-curve
// set. They take this record, not the whole Preferences.
#pragma once

#include <cstdint>

#include "updater/data/Preferences.h"

namespace tvx {

struct UpdateOptions {
    std::int32_t channels = 4;
    std::int32_t chartKind = kChart35;
    std::int32_t curveSet = 1;
    // Largest total ink of the precise update's separations, in percent;
    // 0 keeps the base profile's own.
    std::int32_t inkLimit = 0;
};

inline UpdateOptions OptionsOf(const Preferences& preferences)
{
    return {preferences.channels, preferences.chartKind, preferences.curveSet, preferences.inkLimit};
}

}  // namespace tvx
