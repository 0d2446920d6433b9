// Standard, precise and custom chart updates of the demo working folder,
// scored on held-out patches the updates never saw.
#pragma once

#include <string>

#include "updater/app/Verify.h"
#include "updater/data/MeasurementSet.h"
#include "updater/data/Preferences.h"

namespace tvx {

enum class UpdateMethod { Standard, Precise, Custom };

const char* MethodName(UpdateMethod method);

// Runs the update command on working folder `workDir` (base profile slot
// 0) with `measurements` as the new set, the chart kind and method given,
// writes the profile to `outputPath` and scores its A2B0 on `heldOut`.
// False, with the update's messages in `error`, when the update fails.
// `chartReference`: a measured chart's own reference (see UpdateState).
bool UpdateAndScore(const std::string& workDir, const MeasurementSet& measurements, int chartKind, UpdateMethod method,
                    const std::string& outputPath, const MeasurementSet& heldOut, VerifyResult& result,
                    std::string& error, const MeasurementSet* chartReference = nullptr);

// Where ScoreDemoUpdate writes the updated profile.
std::string DemoOutputPath(const std::string& demoDir, const std::string& drift, int chartKind, UpdateMethod method);

// The same with the measurements and held-out patches read from the demo
// folder's "<drift>-<chart>.txt" and "<drift>-heldout.txt" (chart "custom",
// "35" or "140").
bool ScoreDemoUpdate(const std::string& demoDir, const std::string& drift, int chartKind, UpdateMethod method,
                     VerifyResult& result, std::string& error);

}  // namespace tvx
