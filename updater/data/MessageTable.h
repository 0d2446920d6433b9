// Tonivex's fixed message texts: those indexed by result code and the texts
// the windows and tonivex-cli show by name. The table sits below every
// layer that shows a message: the measuring windows as well as the main
// window and the command-line tool.
#pragma once

#include "updater/data/MeasurementSet.h"

namespace tvx {

// The entries indexed by result code. The engine's and the rewriter's
// results are these codes (Corrections.h, RewriteSteps.h), so each value is
// defined once, here.
inline constexpr int kResultProfileNotProduced = 14;
inline constexpr int kResultSamplingFailed = 20;
inline constexpr int kResultNoWorkingMemory = 21;
inline constexpr int kResultUnusableMeasurements = 22;
inline constexpr int kResultNoMemory = 37;

// The text of entry `code`; an empty text for codes without an entry.
const char* MessageText(int code);

inline constexpr const char* kTextError = "Error";
inline constexpr const char* kTextCanNotRead = "Error: Can not read the file.";
inline constexpr const char* kTextFileFormat = "Error: File format.";
// A set holding a value no instrument gives, outside an update.
inline constexpr const char* kTextUnusableData = "Error: The measurement data can not be used.";
// A file that is none of the formats read, saying which ones are.
inline constexpr const char* kTextUnknownFormat =
    "Error: File format.\nMeasurement files are read in Tonivex's own format, as CGATS (ArgyllCMS .ti3 and other "
    "tools' files) and as CxF3.";
inline constexpr const char* kTextPreferenceFile = "Error: Preference file.";
inline constexpr const char* kTextNothingToSave = "Error: Can not save the file because of no measurement data.";
inline constexpr const char* kTextNoMeasurements =
    "Error: Can not generate updated profile because of no measurement data.";
// Followed by the reference file's full path and why it does not read.
inline constexpr const char* kTextReferenceUnreadable =
    "Error: The reference measurement file of the base profile can not be read:";
// Followed by the stored path and the rest of the sentence.
inline constexpr const char* kTextProfileFolder = "Error:Profile folder is not placed in correct position. Or, ";
inline constexpr const char* kTextFileIncorrect = " file is incorrect.";
// The measuring windows' (the texts Mirelta's show too are in
// instrument/ui/MeasureTexts.h).
inline constexpr const char* kTextChartSettings = "Error: Chart settings.";
inline constexpr const char* kTextFilesDisagree =
    "The measurement files were averaged, but they differ on some patches (a misplaced reading or "
    "another sheet?):";

// What a failed "Load Measurement File" shows; empty for LoadResult::Ok.
const char* LoadFailureText(LoadResult result);

}  // namespace tvx
