// Where the simulated instrument's measurement values come from. Kept apart
// from the driver functions so other sources (a printer model, say) can be
// added without touching them.
#pragma once

#include <memory>
#include <vector>

#include "tools/sim/SimConfig.h"

namespace tvx::sim {

class ReadingSource {
public:
    virtual ~ReadingSource() = default;
    // The values of the next successful measurement under `dataType`
    // (2 colorimetric, 4 density); at most 31 of them.
    virtual std::vector<float> Next(int dataType) = 0;
};

// The configured press chart, else the configured list of readings, or a
// white reading when there is none.
std::unique_ptr<ReadingSource> MakeReadingSource(const SimConfig& config);

// What the press of `chart` prints on each patch of its chart (XYZ, white
// Y = 1), in the order the measuring window visits the patches: by
// ascending window position. Empty when the chart has no layout or the
// drift cannot be applied. `fromData` tells whether the press was fitted
// to its characterisation file (false: built-in defaults stood in).
std::vector<std::vector<float>> PressChartReadings(const PressChart& chart, bool& fromData);

}  // namespace tvx::sim
