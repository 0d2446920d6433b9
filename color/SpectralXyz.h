// Reflectance spectra to XYZ under D50 and the 2° observer. At 10 nm: the
// ASTM E308 weights with the instrument's bandpass correction built in (the
// weights for spectra that have not been bandpass-corrected, as
// spectrophotometers of the graphic arts report them). At 5 nm: the CIE's
// 5 nm tables of D50 and of the colour-matching functions summed directly,
// as E308 does for 1 and 5 nm data.
#pragma once

namespace tvx {

// The wavelengths the weights are given for, in 5 or 10 nm steps.
inline constexpr int kWeightsFirstNm = 360;
inline constexpr int kWeightsLastNm = 780;
// A measured range must start at or below the first and end at or above the
// last of these: the weights outside it are folded onto its ends, which is
// fair only for the little weight below 400 nm and above 700 nm.
inline constexpr int kSpectralLatestStartNm = 400;
inline constexpr int kSpectralEarliestEndNm = 700;

// Whether `count` bands from `firstNm` in steps of `stepNm` can be weighted:
// 5 or 10 nm steps starting on a multiple of the step between 360 and
// 400 nm and ending between 700 and 780 nm.
bool SpectralRangeSupported(int firstNm, int stepNm, int count);

// XYZ (white Y = 100) of `count` reflectance factors (1.0 = the perfect
// white) from `firstNm` in `stepNm` steps. The weights of wavelengths the
// range lacks are added to its first and last band. False, xyz untouched,
// when the range is not supported.
bool SpectrumToXyz(const double* reflectance, int firstNm, int stepNm, int count, double xyz[3]);

}  // namespace tvx
