// What a hand-held instrument adds to a reading: a relative error on each
// of X, Y and Z, drawn from fixed seeds so that every figure repeats.
#pragma once

#include <cstdint>

#include "updater/data/MeasurementSet.h"

namespace tvx {

struct ReadingNoise {
    double relative = 0.004;  // standard deviation of the error, relative to the value
    bool paper = false;       // the paper white read with noise too
    std::uint64_t seed = 1;
};

// `set` as one reading of the sheet gives it: every X, Y and Z times
// (1 + e), e normally distributed with standard deviation
// noise.relative; the paper (element 0) only when noise.paper. Reading
// `reading` (0, 1, ...) of the same seed draws its own errors.
void AddReadingNoise(MeasurementSet& set, const ReadingNoise& noise, int reading);

}  // namespace tvx
