// Where the simulated instrument's measurement values come from. Kept apart
// from the driver functions so other sources (a printer model, say) can be
// added without touching them.
#pragma once

#include <memory>
#include <vector>

#include "instrument/sim/SimConfig.h"

namespace tvx::sim {

class ReadingSource {
public:
    virtual ~ReadingSource() = default;
    // The values of the next successful measurement under `dataType`
    // (2 colorimetric, 4 density); at most 31 of them.
    virtual std::vector<float> Next(int dataType) = 0;
};

// The configured list of readings, or a white reading when there is none.
std::unique_ptr<ReadingSource> MakeReadingSource(const SimConfig& config);

}  // namespace tvx::sim
