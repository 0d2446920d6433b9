// The colour check: a page of colours given in CIELAB (paper, greys,
// primaries and secondaries, skin and sky tones, a spread over the gamut),
// each separated to CMYK by a profile's media-relative colorimetric "B2A1"
// as a job would be. Printed and measured, it shows what the press prints
// against what was asked for, without any model of the press.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "updater/app/Verify.h"
#include "updater/data/CgatsFile.h"
#include "updater/print/ChartPrint.h"

namespace tvx {

// One colour asked for: media-relative CIELAB under D50.
struct CheckAim {
    const char* name;
    double lab[3];
};

inline constexpr int kCheckAimCount = 50;

// Element 0 is the paper, which is never separated: it stays unprinted.
extern const std::array<CheckAim, kCheckAimCount> kCheckAims;

struct CheckPatch {
    int element;
    std::uint8_t cmyk[4];
    double aim[3];        // CIELAB asked for
    double predicted[3];  // CIELAB the profile's "A2B1" gives for cmyk
};

struct PrintCheck {
    std::string profileName;          // the profile's file name, for the page title
    std::vector<CheckPatch> patches;  // by element
    // The paper, the four solids and their three overprints as the profile
    // predicts them (CIEXYZ, white Y = 100): printtarg's density extremes.
    std::uint8_t extremeCmyk[8][4];
    double extremeXyz[8][3];
};

// Separates the aims through the profile's "B2A1" (LittleCMS, relative
// colorimetric, no black point compensation, the profile's own tables).
// False when the profile does not open, is no CMYK output profile or has no
// "B2A1".
bool BuildPrintCheck(const std::string& profilePath, PrintCheck& check);
bool BuildPrintCheckMemory(const void* profile, std::size_t size, const std::string& profileName, PrintCheck& check);

// The check on a page: a title naming the profile, then rows of ten
// patches, each labelled with its element number (the paper "W").
void BuildPrintCheckPage(const PrintCheck& check, PaperSize paper, ChartPage& page);

// The check as a CGATS target for ArgyllCMS printtarg: CMYK in percent
// (giving back the exact bytes), the profile's predicted XYZ for the
// patch layout, the aim as LAB_L/A/B, and the density extremes. Through
// the atomic save; 1 on success, 0 on failure.
int WritePrintCheckTarget(const std::string& path, const PrintCheck& check);

// The check file chooser's filters, after those of the chart: a PDF or a
// TIFF page on A4 or Letter, or the ArgyllCMS target, of the base profile
// and then of the last updated profile.
extern const char* const kPrintCheckFileFilter;
inline constexpr int kPrintCheckFileChoices = 5;  // per profile

// Writes the check as the filter `choice` (0 .. kPrintCheckFileChoices - 1)
// and the name's extension ask, as the chart file does. 1 or 0.
int WritePrintCheckFile(const std::string& path, int choice, const PrintCheck& check);

// Reads the measurements of a printed check: CGATS (every row with CMYK
// and XYZ or Lab, as ArgyllCMS writes them) or a file of our own format.
// False with the message to show.
bool ReadCheckMeasurements(const std::string& path, std::vector<CgatsPatch>& patches, std::string& message);

// CIEDE2000 of printed against asked-for colour per element (1 on), the
// readings matched to the check by device values (several with the same
// values averaged) and scaled to D50 through the measured paper, as verify
// does. False with a message when a patch of the check is missing or the
// paper is too dark to be paper.
bool VerifyPrintCheck(const PrintCheck& check, const std::vector<CgatsPatch>& readings, VerifyResult& result,
                      std::string& message);

}  // namespace tvx
