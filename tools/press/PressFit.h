// Fitting a press model to measured characterisation data.
#pragma once

#include <vector>

#include "tools/press/DeltaEStats.h"
#include "tools/press/PressData.h"
#include "tools/press/PressModel.h"

namespace tvx {

// Takes the paper and the 16 primaries from the data (repeated patches
// averaged), derives each ink's dot area curve from its single-ink ramp by
// inverting the model, and chooses the Yule-Nielsen factor that minimises the
// mean CIEDE2000 over all patches. Returns 1; 0 when the data lack one of the
// 16 primaries or an ink has no tint strictly between 0 and 100 %, leaving
// model untouched.
int FitPressModel(const PressData& data, PressModel& model);

// CIEDE2000 of the model against every patch of the data, in data order.
std::vector<double> ModelDeltaE(const PressModel& model, const PressData& data);

}  // namespace tvx
