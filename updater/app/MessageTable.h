// Tonivex's fixed message texts, indexed by result code. The codes are the
// engine's and the rewriter's own results, so each value is defined once.
#pragma once

#include "updater/engine/Corrections.h"
#include "updater/icc/RewriteSteps.h"

namespace tvx {

inline constexpr int kResultProfileNotProduced = kRewriteFailed;
inline constexpr int kResultNoMemory = kRewriteNoMemory;
inline constexpr int kResultSamplingFailed = kEngineSamplingFailed;
inline constexpr int kResultNoWorkingMemory = kEngineNoMemory;
inline constexpr int kResultUnusableMeasurements = kEngineUnusableSet;

// The text of entry `code`; an empty text for codes without an entry.
const char* MessageText(int code);

}  // namespace tvx
