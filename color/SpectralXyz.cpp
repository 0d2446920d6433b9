#include "color/SpectralXyz.h"

namespace tvx {

namespace {

constexpr int kBands = (kWeightsLastNm - kWeightsFirstNm) / kSpectralStepNm + 1;

// ASTM E308, illuminant D50, 1931 2° observer, 10 nm interval, 360 to 780
// nm, for spectral data not corrected for bandpass. Each column sums to the
// table's check sums 96.422, 99.998 and 82.524 (white point 96.422, 100.000,
// 82.521).
constexpr double kWeights[kBands][3] = {
    {0.000, 0.000, 0.000},   // 360
    {0.001, 0.000, 0.005},   // 370
    {0.003, 0.000, 0.014},   // 380
    {0.008, 0.000, 0.039},   // 390
    {0.058, 0.002, 0.277},   // 400
    {0.191, 0.005, 0.906},   // 410
    {0.751, 0.021, 3.603},   // 420
    {1.592, 0.060, 7.747},   // 430
    {2.519, 0.158, 12.593},  // 440
    {2.824, 0.310, 14.834},  // 450
    {2.556, 0.511, 14.659},  // 460
    {1.717, 0.776, 11.344},  // 470
    {0.832, 1.246, 7.240},   // 480
    {0.250, 1.783, 3.934},   // 490
    {0.025, 2.892, 2.447},   // 500
    {0.047, 4.610, 1.432},   // 510
    {0.538, 6.586, 0.688},   // 520
    {1.590, 8.435, 0.403},   // 530
    {2.770, 9.185, 0.186},   // 540
    {4.210, 9.733, 0.080},   // 550
    {5.662, 9.503, 0.035},   // 560
    {7.092, 8.882, 0.019},   // 570
    {8.681, 8.225, 0.016},   // 580
    {9.175, 6.728, 0.010},   // 590
    {9.966, 5.884, 0.008},   // 600
    {9.556, 4.752, 0.003},   // 610
    {8.099, 3.584, 0.002},   // 620
    {5.835, 2.392, 0.000},   // 630
    {4.199, 1.633, 0.000},   // 640
    {2.539, 0.954, 0.000},   // 650
    {1.517, 0.560, 0.000},   // 660
    {0.831, 0.304, 0.000},   // 670
    {0.423, 0.153, 0.000},   // 680
    {0.178, 0.064, 0.000},   // 690
    {0.096, 0.035, 0.000},   // 700
    {0.049, 0.018, 0.000},   // 710
    {0.020, 0.007, 0.000},   // 720
    {0.012, 0.004, 0.000},   // 730
    {0.006, 0.002, 0.000},   // 740
    {0.002, 0.001, 0.000},   // 750
    {0.001, 0.000, 0.000},   // 760
    {0.001, 0.000, 0.000},   // 770
    {0.000, 0.000, 0.000},   // 780
};

}  // namespace

bool SpectralRangeSupported(int firstNm, int stepNm, int count)
{
    if (stepNm != kSpectralStepNm || count < 2 || count > kBands) return false;
    // The start is bounded before the end is computed from it: a start read
    // from a file may be anything an int holds.
    if (firstNm % kSpectralStepNm != 0 || firstNm < kWeightsFirstNm || firstNm > kSpectralLatestStartNm) return false;
    const int lastNm = firstNm + (count - 1) * stepNm;
    return lastNm >= kSpectralEarliestEndNm && lastNm <= kWeightsLastNm;
}

bool SpectrumToXyz(const double* reflectance, int firstNm, int stepNm, int count, double xyz[3])
{
    if (!SpectralRangeSupported(firstNm, stepNm, count)) return false;
    double sum[3] = {0.0, 0.0, 0.0};
    const int offset = (firstNm - kWeightsFirstNm) / kSpectralStepNm;
    for (int band = 0; band < kBands; ++band) {
        // A wavelength outside the measured range takes the nearest end's
        // reflectance, which is E308's folding of its weight onto that end.
        int measured = band - offset;
        if (measured < 0) measured = 0;
        if (measured > count - 1) measured = count - 1;
        for (int i = 0; i < 3; ++i) sum[i] += kWeights[band][i] * reflectance[measured];
    }
    for (int i = 0; i < 3; ++i) xyz[i] = sum[i];
    return true;
}

}  // namespace tvx
