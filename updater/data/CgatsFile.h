// CGATS measurement files (the .ti3/.txt files of ArgyllCMS, commercial
// measuring tools and published characterisation sets), read through
// LittleCMS's CGATS parser and matched to a chart's patches by their device
// values, and written as an ArgyllCMS CTI3 file.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "updater/data/ChartLayouts.h"
#include "updater/data/MeasurementSet.h"
#include "updater/data/Preferences.h"

namespace tvx {

// Larger files are no measurement of our charts; they are refused before
// the parser sees them.
inline constexpr std::size_t kMaxCgatsBytes = 16u << 20;

// CGATS rather than our own tab-separated format: some line begins with the
// BEGIN_DATA_FORMAT keyword, which no file of our own format holds.
bool IsCgatsText(std::string_view text);

// The message for spectra whose wavelengths SpectrumToXyz cannot weight;
// `stepNm` 0 for uneven steps.
std::string SpectralRangeMessage(long long firstNm, long long lastNm, long long stepNm);

// The text after a UTF-8 byte-order mark, which editors on Windows put in
// front of text files; the text itself when it has none.
std::string_view SkipByteOrderMark(std::string_view text);

// The chart's name as the chart selector shows it ("35 Colors Chart").
const char* ChartName(int chartKind);

// A CGATS value in percent as a device byte: a whole percentage through
// PercentToByte (10 % is 25, as on the chart), any other value to the
// nearest byte (our own files write byte × 100 / 255). -1 outside 0..100.
int PercentValueToByte(double percent);

// One row of a CGATS table: its device values as bytes (see
// PercentValueToByte) and its XYZ as the file gives them, Lab brought to
// XYZ under D50 but not yet scaled to white Y = 100.
struct CgatsPatch {
    std::uint8_t cmyk[4];
    double xyz[3];
};

// Reads every row of the first table with CMYK and XYZ (else Lab, else
// spectral) columns, in file order; rows with device values outside
// 0..100 % are left out. Spectra (SPEC_380..., SPECTRAL_NM380..., as
// factors or in percent) become XYZ through SpectrumToXyz. A byte-order
// mark is skipped. 1, or 0 with the user's message: "Error: File format."
// and, on a line of its own, LittleCMS's reason or the cell that is wrong.
int ReadCgatsPatches(std::string_view text, std::vector<CgatsPatch>& patches, std::string& message);

// The patches of a measurement file in an exchange format: CxF3
// (ReadCxfPatches), else CGATS (ReadCgatsPatches).
int ReadExchangePatches(std::string_view text, std::vector<CgatsPatch>& patches, std::string& message);

// Reads the file at `path` (a regular file, up to kMaxCgatsBytes) into
// `text`: true when it opened and is CGATS or CxF3.
bool ReadExchangeFileText(const std::string& path, std::string& text);

// Reads CGATS or CxF3 text into `set`, matched to `layout`: every element of the
// chart takes the average XYZ of the file's patches with its device values
// (order free, extra patches ignored); XYZ from XYZ_X/Y/Z, else from
// LAB_L/A/B under D50; values on the 0..1 scale are brought to white
// Y = 100. 1 on success with count and cmyk of the layout; 0 with the
// user's message otherwise (the set then untouched). `kind` is never
// touched.
int ReadCgatsMeasurements(std::string_view text, const ChartLayout& layout, const char* chartName, MeasurementSet& set,
                          std::string& message);

enum class CgatsLoad { NotCgats, Loaded, Failed };

// The load paths' one call: a file that is CGATS or CxF3 is read for the
// chart selected in `preferences` (Loaded, or Failed with the message to show);
// any other file is left to the own format's reader (NotCgats). A file
// that does not open is NotCgats too, so the caller reports it as before.
CgatsLoad LoadCgatsMeasurementFile(const std::string& path, const Preferences& preferences, MeasurementSet& set,
                                   std::string& message);

// Writes a set as a CTI3 file ArgyllCMS reads: SAMPLE_ID, CMYK_C..K in
// percent, XYZ_X/Y/Z (white Y = 100), locale-independent numbers, CR LF.
// 1 on success, 0 when a write failed or count lies outside 1..kMaxPatches.
int WriteCgatsMeasurementSet(std::FILE* file, const MeasurementSet& set);

// Writes a chart as a CTI1 target ArgyllCMS printtarg accepts: the chart's
// device values in set order (as percent, giving back the exact bytes),
// rough expected XYZ for printtarg's patch layout, and the table of
// density extremes printtarg needs. 1 on success, 0 on a write failure or
// an empty layout.
int WriteCgatsTarget(std::FILE* file, const ChartLayout& layout);

}  // namespace tvx
