// Tonivex's fixed message texts: those indexed by result code and the texts
// the windows and tonivex-cli show by name. The table sits below every
// layer that shows a message: the file readers, the measuring windows as
// well as the main window and the command-line tool. A "{}" in a text
// stands for a value the code showing it fills in (FillText). The texts
// both programs show are in instrument/ui/MeasureTexts.h, Mirelta's own in
// calibrator/CalibratorTexts.h.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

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
// The measuring windows'.
inline constexpr const char* kTextChartSettings = "Error: Chart settings.";
inline constexpr const char* kTextFilesDisagree =
    "The measurement files were averaged, but they differ on some patches (a misplaced reading or "
    "another sheet?):";

// What the measurement files' readers say.
inline constexpr const char* kTextCgatsTarget =
    "Error: File format. The CGATS file is a chart target (CTI1), not measurements.";
inline constexpr const char* kTextCgatsFields =
    "Error: File format. The CGATS file needs the fields CMYK_C to CMYK_K and XYZ_X to XYZ_Z, LAB_L to LAB_B or "
    "spectral ones (SPEC_380 or SPECTRAL_NM380 and on).";
inline constexpr const char* kTextCxfNoCmyk =
    "Error: File format. The CxF3 file holds no objects with CMYK device values.";
// The object's name and what is wrong with it.
inline constexpr const char* kTextCxfObject = "Error: File format.\nCxF3 object \"{}\": {}";
inline constexpr const char* kTextCxfCmykNotNumbers = "the CMYK values are not numbers.";
inline constexpr const char* kTextCxfValueBroken = "a colour value is not a number or lies outside any reading.";
inline constexpr const char* kTextCxfNoColour = "no D50 2° XYZ or Lab and no reflectance spectrum.";
inline constexpr const char* kTextPaperTooDark =
    "Error: File format. The paper white (0 0 0 0) is too dark for a reading of paper.";
// The first band, the last and the steps (kTextSpectralStep or
// kTextUnevenSteps).
inline constexpr const char* kTextSpectralRange =
    "Error: File format. The spectral data run from {} to {} nm{}; spectra are read in 5 or 10 nm steps from 360 to "
    "400 nm up to 700 to 780 nm.";
inline constexpr const char* kTextSpectralStep = " in {} nm steps";
inline constexpr const char* kTextUnevenSteps = " in uneven steps";
// The chart's name and the patches (PatchList).
inline constexpr const char* kTextLacksPatches = "Error: The file lacks patches of the {} (C M Y K):{}.";
inline constexpr const char* kTextColourCheck = "colour check";
// After kTextLacksPatches, for the colour check printed from a profile.
inline constexpr const char* kTextCheckOfProfile = "\nWas the check made with this profile?";
inline constexpr const char* kTextChartNoPaper = "Error: The measured chart holds no paper white (C M Y K 0 0 0 0).";
// The fewest steps and what each ink holds.
inline constexpr const char* kTextChartSteps =
    "Error: The measured chart needs at least {} steps of each single ink, 100 % among them; it holds {}.";
// What an ink of the measured chart falls short by: its name and how
// many steps it has, "; " between the inks.
inline constexpr const char* kTextInkNames[4] = {"cyan", "magenta", "yellow", "black"};
inline constexpr const char* kTextInkNoStep = "{}: no step";
inline constexpr const char* kTextInkOneStep = "{}: 1 step";
inline constexpr const char* kTextInkSteps = "{}: {} steps";
inline constexpr const char* kTextNoneAtFull = ", none at 100 %";
inline constexpr const char* kTextListSeparator = "; ";
// What the measured chart left out: how many and the most kept; the two
// "; " apart inside kTextNote.
inline constexpr const char* kTextStepsLeftOut =
    "{} single-ink steps left out (a tone curve takes at most {} steps per ink)";
inline constexpr const char* kTextPatchesLeftOut = "{} other patches left out (a set holds at most {} patches)";
inline constexpr const char* kTextNote = "Note: {}.";
// The patches (PatchList).
inline constexpr const char* kTextReferenceLacks =
    "Error: The reference does not match the measured chart; it lacks (C M Y K):{}.";
inline constexpr const char* kTextNoPaper = "Error: The file holds no paper white (C M Y K 0 0 0 0).";
inline constexpr const char* kTextNoMeasurementFiles = "Error: No measurement files.";
// The file's number, its patch count and the first file's.
inline constexpr const char* kTextCountsDiffer =
    "Error: The measurement files hold different patches: file {} has {} patches, file 1 has {}.";
// The file's number and the first file's patch it lacks.
inline constexpr const char* kTextPatchLacking =
    "Error: The measurement files hold different patches: file {} lacks the patch {} (C M Y K) of file 1.";
// An averaged patch that differs: its number, its device values, (the
// file that lies off,) and the colour difference.
inline constexpr const char* kTextDiffersOfTwo = "patch {} (C M Y K {}) differs between the two files by {} dE00";
inline constexpr const char* kTextDiffersFromMedian =
    "patch {} (C M Y K {}) differs between the files: {} lies {} dE00 from the median";
// The rest of a list cut after its first entries: how many more.
inline constexpr const char* kTextMoreListed = " and {} more";

// The set's name, the patch's number, its component (X, Y or Z) and value;
// the names of the sets an update and tonivex-cli verify check.
inline constexpr const char* kTextImplausibleValue = "{}, patch {}: {} = {}";
inline constexpr const char* kTextReferenceSetName = "Reference set";
inline constexpr const char* kTextNewSetName = "New set";
inline constexpr const char* kTextMeasurementsName = "Measurements";

// tonivex-cli's.
inline constexpr const char* kTextCanNotEvaluate =
    "Error: the profile can not be evaluated or the set holds only the paper.";
// Which chart a file scored whole holds (kTextNoneOfTheCharts or
// kTextTheChart with its name) and how many patches.
inline constexpr const char* kTextChartHeld = "Note: The file holds {} ({} patches); every patch is scored.";
inline constexpr const char* kTextNoneOfTheCharts = "none of the three charts";
inline constexpr const char* kTextTheChart = "the {}";
// The most patches a set holds.
inline constexpr const char* kTextScoredOneAtATime = "Error: Files of more than {} patches are scored one at a time.";
// The file's patch count and the most a set holds.
inline constexpr const char* kTextTooManyPatches =
    "Error: The file holds {} different patches; a measurement file holds at most {}.";

// `pattern` with each "{}" replaced by the next of `values`, in order; a
// "{}" beyond the values stays as it is.
std::string FillText(std::string_view pattern, std::initializer_list<std::string_view> values);

// The patches a message names by their device values: the first eight,
// then how many more (kTextMoreListed). Text() is "" or starts with a
// space: " 10 0 0 0, 20 0 0 0 and 3 more".
class PatchList {
public:
    void Add(const std::uint8_t cmyk[4]);
    int Count() const { return count_; }
    std::string Text() const;

private:
    static constexpr int kListed = 8;
    std::string listed_;
    int count_ = 0;
};

// The main window's. The chart selector's item, and the title of the
// reference's chooser.
inline constexpr const char* kTextMeasuredChart = "Measured Chart";
inline constexpr const char* kTextChartReferenceTitle = "Load Chart Reference (Cancel: the base profile's prediction)";
// The mismatch the update finds when the chart was loaded again after its
// reference.
inline constexpr const char* kTextReferenceNotOfChart =
    "Error: The reference does not match the measured chart. Please load the reference again.";
inline constexpr const char* kTextMeasuredElsewhere =
    "The measured chart is measured with another instrument. Load its measurement file?";
inline constexpr const char* kTextNoPrintCheck =
    "Error: The profile can not be opened, or it is no CMYK output profile with a B2A1 table.";
inline constexpr const char* kTextNoUpdatedProfile = "No profile has been updated yet.";
// The refusal to write over a file the update reads: the file to write and
// the one it is.
inline constexpr const char* kTextFileInUse =
    "Error: Can not write the file: this update uses it.\n{}\nis the same file as\n{}";
// A base profile of a later ICC version: its path and major version.
inline constexpr const char* kTextVersionRefused =
    "{} is an ICC version {} profile; this update reads version 2 profiles.";
// The grid update of a profile whose A2B0 it can not correct, and what
// that table is: its kind, points and, unless 4 to 3, its channels.
inline constexpr const char* kTextOnlyToneCurves =
    "Only the tone curves were updated: the correction grid needs an 8-bit table of 11 points; this profile's A2B0 "
    "is {}. The precise update corrects any table.";
inline constexpr const char* kTextTable8Bit = "an 8-bit table";
inline constexpr const char* kTextTable16Bit = "a 16-bit table";
inline constexpr const char* kTextTableOfType = "a table of type {}";
inline constexpr const char* kTextTablePoints = " of {} points";
inline constexpr const char* kTextTableChannels = " from {} to {} channels";

// What a failed "Load Measurement File" shows; empty for LoadResult::Ok.
const char* LoadFailureText(LoadResult result);

}  // namespace tvx
