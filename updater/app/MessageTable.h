// Tonivex's fixed message texts: those indexed by result code, whose codes
// are the engine's and the rewriter's own results, so each value is defined
// once, and the texts the window and tonivex-cli show by name.
#pragma once

#include "updater/data/MeasurementSet.h"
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

inline constexpr const char* kTextError = "Error";
inline constexpr const char* kTextCanNotRead = "Error: Can not read the file.";
inline constexpr const char* kTextFileFormat = "Error: File format.";
inline constexpr const char* kTextPreferenceFile = "Error: Preference file.";
inline constexpr const char* kTextNothingToSave = "Error: Can not save the file because of no measurement data.";
inline constexpr const char* kTextNoMeasurements =
    "Error: Can not generate updated profile because of no measurement data.";
// Followed by the stored path and the rest of the sentence.
inline constexpr const char* kTextProfileFolder = "Error:Profile folder is not placed in correct position. Or, ";
inline constexpr const char* kTextFileIncorrect = " file is incorrect.";
inline constexpr const char* kTextFilesDisagree =
    "The measurement files were averaged, but they differ on some patches (a misplaced reading or "
    "another sheet?):";

// What a failed "Load Measurement File" shows; empty for LoadResult::Ok.
const char* LoadFailureText(LoadResult result);

}  // namespace tvx
