// The demo working folder: base profiles and reference files of two fitted
// presses, and measurements of the EURO press after it drifted.
#pragma once

#include <string>
#include <vector>

#include "tools/press/PressDefaults.h"
#include "updater/data/MeasurementSet.h"

namespace tvx {

inline constexpr int kHeldOutPatches = 500;

// The chart's elements in set order with the model's XYZ (white Y = 100);
// the custom chart takes the default levels. 1, or 0 for an unknown kind.
int ChartMeasurementSet(const PressModel& model, int chartKind, MeasurementSet& set);

// The paper, then kHeldOutPatches random patches (fixed seed, total ink
// at most 320 %) printed by the model.
void HeldOutMeasurementSet(const PressModel& model, MeasurementSet& set);

struct DemoOptions {
    bool lut16 = false;                              // A2B tables as lut16
    std::string pressDataFolder = kPressDataFolder;  // where the characterisation files are looked for
};

// Writes the whole folder below `dir` (created when missing), each file
// atomically. Returns 1, or 0 with the reason in `error`; `notes` receive
// what the user should know, such as a press built from defaults because
// its data file was missing.
int WriteDemoData(const std::string& dir, const DemoOptions& options, std::vector<std::string>& notes,
                  std::string& error);

}  // namespace tvx
