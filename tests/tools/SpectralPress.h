// A small spectral model of a coated offset press, for tests that need
// spectra the way an instrument reports them. Each ink is a designed
// reflectance curve over the paper's; its solids on the paper come within
// 0.2 ΔE*ab of the FOGRA39 ones (paper 95 0 -2, cyan 55 -37 -50, magenta
// 48 74 -3, yellow 89 -5 93, black 16 0 0) and its overprints within about
// 9 (an ink printed over others absorbs less: the trapping exponents). A
// spectral Yule-Nielsen Neugebauer mix (n = 2) of the 16 primaries by
// Demichel weights, with 3 points more tone value increase than FOGRA39
// (17 % at 50 % for C, M and Y, 20 % for K), so a profile of FOGRA39 is a
// little off for it.
#pragma once

#include <array>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "color/SpectralXyz.h"

namespace tvx::testing {

inline double Sigmoid(double nm, double centre, double width) { return 1.0 / (1.0 + std::exp(-(nm - centre) / width)); }
inline double Bell(double nm, double centre, double width) { return std::exp(-std::pow((nm - centre) / width, 2)); }

inline double PaperReflectance(double nm) { return 0.8715 + 0.0456 * Bell(nm, 470.04, 39.39); }

// The share of light an ink's solid lets through, relative to the paper.
inline double InkTransmittance(int ink, double nm)
{
    switch (ink) {
        case 0:
            return 0.0148 + 0.8031 * Bell(nm, 473.20, 69.44);
        case 1:
            return 0.0450 + 0.2811 * Bell(nm, 428.51, 37.48) + 0.8421 * Sigmoid(nm, 601.57, 5.466);
        case 2:
            return 0.0556 + 0.8930 * Sigmoid(nm, 508.35, 8.396);
        default:
            return 0.0228 + 0.0022 * (nm - 380.0) / 350.0;
    }
}

// Reflectance factor (1 = perfect white) at `nm` of tints in percent.
inline double PressReflectance(const std::array<double, 4>& cmykPercent, double nm)
{
    double area[4];
    for (int ink = 0; ink < 4; ++ink) {
        const double t = cmykPercent[ink] / 100.0;
        const double gain = ink == 3 ? 0.20 : 0.17;
        area[ink] = t + 4.0 * gain * t * (1.0 - t);
    }
    double root = 0.0;
    for (int primary = 0; primary < 16; ++primary) {
        double weight = 1.0, reflectance = PaperReflectance(nm);
        int inks = 0;
        for (int ink = 0; ink < 4; ++ink) inks += (primary >> ink) & 1;
        const double trapping = inks <= 1 ? 1.0 : inks == 2 ? 0.8 : 0.7;
        for (int ink = 0; ink < 4; ++ink) {
            const bool printed = ((primary >> ink) & 1) != 0;
            weight *= printed ? area[ink] : 1.0 - area[ink];
            if (printed) reflectance *= std::pow(InkTransmittance(ink, nm), trapping);
        }
        root += weight * std::sqrt(reflectance);
    }
    return root * root;
}

// An ArgyllCMS .ti3 of the press's spectra (percent, SPEC_ fields) at the
// given tints, `stepNm` from 380 to 730 nm; with `xyz` also the XYZ of each
// spectrum, which mppprof wants beside them. mppprof also builds a spectral
// model only for a spectral instrument it knows, so one is named.
inline std::string SpectralPressTi3(const std::vector<std::array<double, 4>>& patches, int stepNm, bool xyz)
{
    const int bands = 350 / stepNm + 1;
    std::string text =
        "CTI3\n\nDESCRIPTOR \"Spectral press model\"\nKEYWORD \"TARGET_INSTRUMENT\"\n"
        "TARGET_INSTRUMENT \"X-Rite i1 Pro\"\nKEYWORD \"DEVICE_CLASS\"\nDEVICE_CLASS \"OUTPUT\"\n"
        "KEYWORD \"COLOR_REP\"\nCOLOR_REP \"CMYK_XYZ\"\nKEYWORD \"SPECTRAL_BANDS\"\nSPECTRAL_BANDS \"" +
        std::to_string(bands) +
        "\"\nKEYWORD \"SPECTRAL_START_NM\"\nSPECTRAL_START_NM \"380.0\"\n"
        "KEYWORD \"SPECTRAL_END_NM\"\nSPECTRAL_END_NM \"730.0\"\n\nNUMBER_OF_FIELDS " +
        std::to_string(5 + bands + (xyz ? 3 : 0)) + "\nBEGIN_DATA_FORMAT\nSAMPLE_ID CMYK_C CMYK_M CMYK_Y CMYK_K" +
        (xyz ? " XYZ_X XYZ_Y XYZ_Z" : "");
    for (int nm = 380; nm <= 730; nm += stepNm) text += " SPEC_" + std::to_string(nm);
    text += "\nEND_DATA_FORMAT\n\nNUMBER_OF_SETS " + std::to_string(patches.size()) + "\nBEGIN_DATA\n";
    char number[32];
    for (std::size_t p = 0; p < patches.size(); ++p) {
        text += std::to_string(p + 1);
        for (const double percent : patches[p]) {
            std::snprintf(number, sizeof number, " %.4f", percent);
            text += number;
        }
        std::vector<double> spectrum;
        for (int nm = 380; nm <= 730; nm += stepNm) spectrum.push_back(PressReflectance(patches[p], nm));
        double colour[3];
        if (xyz && SpectrumToXyz(spectrum.data(), 380, stepNm, bands, colour)) {
            std::snprintf(number, sizeof number, " %.4f %.4f %.4f", colour[0], colour[1], colour[2]);
            text += number;
        }
        for (const double value : spectrum) {
            std::snprintf(number, sizeof number, " %.3f", 100.0 * value);
            text += number;
        }
        text += "\n";
    }
    return text + "END_DATA\n";
}

}  // namespace tvx::testing
