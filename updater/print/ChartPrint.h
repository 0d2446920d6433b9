// Printable charts: the patches of a chart on a page, in the rows and order
// of its measuring window, as a PDF with DeviceCMYK colours or an 8-bit
// CMYK TIFF. Ink values are the chart's device bytes: no colour management
// on the page.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "updater/data/Preferences.h"

namespace tvx {

enum class PaperSize { A4, Letter };

inline constexpr double kChartPatchMm = 10.0;  // hand-held instruments need 8 mm or more
inline constexpr int kChartTiffDpi = 300;

struct PagePatch {
    int element;   // set element
    int position;  // position in the measuring window
    double x, y;   // top left, mm from the page's top left
    std::uint8_t cmyk[4];
};

struct PageText {
    double x, y;  // baseline start, mm from the page's top left
    double size;  // mm
    std::string text;
};

// A filled rectangle of black ink: the thin rules of crop marks and outlines.
struct PageRule {
    double x, y;           // top left, mm from the page's top left
    double width, height;  // mm
};

inline constexpr double kChartRuleMm = 0.2;

struct ChartPage {
    double width = 0, height = 0;  // mm
    std::vector<PagePatch> patches;
    std::vector<PageText> texts;  // all in black ink only
    std::vector<PageRule> rules;
};

// Lays out the chart of `chartKind` (the custom chart from levels row 0):
// a title with the chart's name and levels, then one labelled row per row
// of the measuring window, each patch labelled with the SAMPLE_ID the
// chart's .ti1 target gives it (set element + 1), so a reading taken
// elsewhere finds its patch. The paper patch, unprinted, has a thin outline
// just outside it; crop marks stand at the four corners of the page. 0 when
// the chart kind or the custom levels are refused.
int BuildChartPage(int chartKind, const Preferences& preferences, PaperSize paper, ChartPage& page);

// Written through the atomic save; 1 on success, 0 on failure.
int WriteChartPdf(const std::string& path, const ChartPage& page);
int WriteChartTiff(const std::string& path, const ChartPage& page);

// The chart of `chartKind` as a CGATS target for ArgyllCMS printtarg,
// through the atomic save; 1 on success, 0 on failure.
int WriteChartTarget(const std::string& path, int chartKind, const Preferences& preferences);

// The chart file chooser's filters ("description|pattern" pairs): a PDF or a
// TIFF page on A4 or Letter, and the ArgyllCMS target.
extern const char* const kChartFileFilter;

// Writes the chart as the user asked in that chooser: the name's extension
// (.pdf, .tif/.tiff, .ti1) decides the file type, the chosen filter the
// paper, and the type too when the name has none of those extensions.
// 1 on success, 0 when the chart is refused or the write failed.
int WriteChartFile(const std::string& path, int chosenFilter, int chartKind, const Preferences& preferences);

}  // namespace tvx
