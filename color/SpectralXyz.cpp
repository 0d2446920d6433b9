#include "color/SpectralXyz.h"

namespace tvx {

namespace {

constexpr int kBands10 = (kWeightsLastNm - kWeightsFirstNm) / 10 + 1;

// ASTM E308, illuminant D50, 1931 2° observer, 10 nm interval, 360 to 780
// nm, for spectral data not corrected for bandpass. Each column sums to the
// table's check sums 96.422, 99.998 and 82.524 (white point 96.422, 100.000,
// 82.521).
constexpr double kWeights10[kBands10][3] = {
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

// The 5 nm weights are E308's sum of the CIE's own 5 nm tables, with no
// bandpass correction (none is asked for at 5 nm): the CIE 1931 2° colour-
// matching functions of CIE 15:2004 Table T.4 (as Debian's colord-data ships
// them, cmf/CIE1931-2deg-XYZ.cmf) and the relative power of D50, made by the
// CIE's rule: S0 + M1 S1 + M2 S2 of the daylight vectors (colord-data's
// ref/CIE-1986-daylight-SPD.cmf) at 10 nm for 5003 K, M1 and M2 rounded to
// three decimals, the result to two, and 5 nm values interpolated linearly
// between them, as CIE 15 Table T.1 lists D50 (ArgyllCMS's D50 with full
// UV, ref/D50_1.0.sp, agrees to 0.005). Columns: D50, x̄, ȳ, z̄.
constexpr int kCieFirstNm = 360;
constexpr int kCieLastNm = 830;
constexpr int kCieBands = (kCieLastNm - kCieFirstNm) / 5 + 1;
constexpr double kCie5[kCieBands][4] = {
    {23.94, 0.0001299, 3.917e-06, 0.0006061},     // 360
    {25.45, 0.0002321, 6.965e-06, 0.001086},      // 365
    {26.96, 0.0004149, 1.239e-05, 0.001946},      // 370
    {25.725, 0.0007416, 2.202e-05, 0.003486},     // 375
    {24.49, 0.001368, 3.9e-05, 0.006450001},      // 380
    {27.18, 0.002236, 6.4e-05, 0.01054999},       // 385
    {29.87, 0.004243, 0.00012, 0.02005001},       // 390
    {39.59, 0.00765, 0.000217, 0.03621},          // 395
    {49.31, 0.01431, 0.000396, 0.06785001},       // 400
    {52.91, 0.02319, 0.00064, 0.1102},            // 405
    {56.51, 0.04351, 0.00121, 0.2074},            // 410
    {58.27, 0.07763, 0.00218, 0.3713},            // 415
    {60.03, 0.13438, 0.004, 0.6456},              // 420
    {58.925, 0.21477, 0.0073, 1.0390501},         // 425
    {57.82, 0.2839, 0.0116, 1.3856},              // 430
    {66.32, 0.3285, 0.01684, 1.62296},            // 435
    {74.82, 0.34828, 0.023, 1.74706},             // 440
    {81.035, 0.34806, 0.0298, 1.7826},            // 445
    {87.25, 0.3362, 0.038, 1.77211},              // 450
    {88.93, 0.3187, 0.048, 1.7441},               // 455
    {90.61, 0.2908, 0.06, 1.6692},                // 460
    {90.99, 0.2511, 0.0739, 1.5281},              // 465
    {91.37, 0.19536, 0.09098, 1.28764},           // 470
    {93.24, 0.1421, 0.1126, 1.0419},              // 475
    {95.11, 0.09564, 0.13902, 0.8129501},         // 480
    {93.535, 0.05795001, 0.1693, 0.6162},         // 485
    {91.96, 0.03201, 0.20802, 0.46518},           // 490
    {93.84, 0.0147, 0.2586, 0.3533},              // 495
    {95.72, 0.0049, 0.323, 0.272},                // 500
    {96.165, 0.0024, 0.4073, 0.2123},             // 505
    {96.61, 0.0093, 0.503, 0.1582},               // 510
    {96.87, 0.0291, 0.6082, 0.1117},              // 515
    {97.13, 0.06327, 0.71, 0.07824999},           // 520
    {99.615, 0.1096, 0.7932, 0.05725001},         // 525
    {102.1, 0.1655, 0.862, 0.04216},              // 530
    {101.425, 0.2257499, 0.9148501, 0.02984},     // 535
    {100.75, 0.2904, 0.954, 0.0203},              // 540
    {101.535, 0.3597, 0.9803, 0.0134},            // 545
    {102.32, 0.4334499, 0.9949501, 0.008749999},  // 550
    {101.16, 0.5120501, 1, 0.005749999},          // 555
    {100, 0.5945, 0.995, 0.0039},                 // 560
    {98.87, 0.6784, 0.9786, 0.002749999},         // 565
    {97.74, 0.7621, 0.952, 0.0021},               // 570
    {98.33, 0.8425, 0.9154, 0.0018},              // 575
    {98.92, 0.9163, 0.87, 0.001650001},           // 580
    {96.21, 0.9786, 0.8163, 0.0014},              // 585
    {93.5, 1.0263, 0.757, 0.0011},                // 590
    {95.595, 1.0567, 0.6949, 0.001},              // 595
    {97.69, 1.0622, 0.631, 0.0008},               // 600
    {98.48, 1.0456, 0.5668, 0.0006},              // 605
    {99.27, 1.0026, 0.503, 0.00034},              // 610
    {99.155, 0.9384, 0.4412, 0.00024},            // 615
    {99.04, 0.8544499, 0.381, 0.00019},           // 620
    {97.38, 0.7514, 0.321, 0.0001},               // 625
    {95.72, 0.6424, 0.265, 4.999999e-05},         // 630
    {97.29, 0.5419, 0.217, 3e-05},                // 635
    {98.86, 0.4479, 0.175, 2e-05},                // 640
    {97.265, 0.3608, 0.1382, 1e-05},              // 645
    {95.67, 0.2835, 0.107, 0},                    // 650
    {96.93, 0.2187, 0.0816, 0},                   // 655
    {98.19, 0.1649, 0.061, 0},                    // 660
    {100.595, 0.1212, 0.04458, 0},                // 665
    {103, 0.0874, 0.032, 0},                      // 670
    {101.065, 0.0636, 0.0232, 0},                 // 675
    {99.13, 0.04677, 0.017, 0},                   // 680
    {93.255, 0.0329, 0.01192, 0},                 // 685
    {87.38, 0.0227, 0.00821, 0},                  // 690
    {89.49, 0.01584, 0.005723, 0},                // 695
    {91.6, 0.01135916, 0.004102, 0},              // 700
    {92.245, 0.008110916, 0.002929, 0},           // 705
    {92.89, 0.005790346, 0.002091, 0},            // 710
    {84.87, 0.004109457, 0.001484, 0},            // 715
    {76.85, 0.002899327, 0.001047, 0},            // 720
    {81.68, 0.00204919, 0.00074, 0},              // 725
    {86.51, 0.001439971, 0.00052, 0},             // 730
    {89.545, 0.0009999493, 0.0003611, 0},         // 735
    {92.58, 0.0006900786, 0.0002492, 0},          // 740
    {85.405, 0.0004760213, 0.0001719, 0},         // 745
    {78.23, 0.0003323011, 0.00012, 0},            // 750
    {67.96, 0.0002348261, 8.48e-05, 0},           // 755
    {57.69, 0.0001661505, 6e-05, 0},              // 760
    {70.305, 0.000117413, 4.24e-05, 0},           // 765
    {82.92, 8.307527e-05, 3e-05, 0},              // 770
    {80.595, 5.870652e-05, 2.12e-05, 0},          // 775
    {78.27, 4.150994e-05, 1.499e-05, 0},          // 780
    {78.91, 2.935326e-05, 1.06e-05, 0},           // 785
    {79.55, 2.067383e-05, 7.4657e-06, 0},         // 790
    {76.475, 1.455977e-05, 5.2578e-06, 0},        // 795
    {73.4, 1.025398e-05, 3.7029e-06, 0},          // 800
    {68.66, 7.221456e-06, 2.6078e-06, 0},         // 805
    {63.92, 5.085868e-06, 1.8366e-06, 0},         // 810
    {67.35, 3.581652e-06, 1.2934e-06, 0},         // 815
    {70.78, 2.522525e-06, 9.1093e-07, 0},         // 820
    {72.61, 1.776509e-06, 6.4153e-07, 0},         // 825
    {74.44, 1.251141e-06, 4.5181e-07, 0},         // 830
};

constexpr int kBands5 = (kWeightsLastNm - kWeightsFirstNm) / 5 + 1;

struct Weights5 {
    double w[kBands5][3];
};

// S(λ) x̄(λ) normalised so that the ȳ weights sum to 100; the weights
// beyond 780 nm (together below 0.001) go to 780 nm, as E308's tables put
// theirs.
constexpr Weights5 MakeWeights5()
{
    double ySum = 0.0;
    for (int band = 0; band < kCieBands; ++band) ySum += kCie5[band][0] * kCie5[band][2];
    Weights5 weights{};
    for (int band = 0; band < kCieBands; ++band) {
        const int to = band < kBands5 ? band : kBands5 - 1;
        for (int i = 0; i < 3; ++i) weights.w[to][i] += 100.0 * kCie5[band][0] * kCie5[band][i + 1] / ySum;
    }
    return weights;
}

constexpr Weights5 kWeights5 = MakeWeights5();

struct WeightTable {
    const double (*weights)[3];
    int bands;
};

WeightTable TableForStep(int stepNm)
{
    if (stepNm == 5) return {kWeights5.w, kBands5};
    if (stepNm == 10) return {kWeights10, kBands10};
    return {nullptr, 0};
}

}  // namespace

bool SpectralRangeSupported(int firstNm, int stepNm, int count)
{
    const WeightTable table = TableForStep(stepNm);
    if (table.weights == nullptr || count < 2 || count > table.bands) return false;
    // The start is bounded before the end is computed from it: a start read
    // from a file may be anything an int holds.
    if (firstNm % stepNm != 0 || firstNm < kWeightsFirstNm || firstNm > kSpectralLatestStartNm) return false;
    const int lastNm = firstNm + (count - 1) * stepNm;
    return lastNm >= kSpectralEarliestEndNm && lastNm <= kWeightsLastNm;
}

bool SpectrumToXyz(const double* reflectance, int firstNm, int stepNm, int count, double xyz[3])
{
    if (!SpectralRangeSupported(firstNm, stepNm, count)) return false;
    const WeightTable table = TableForStep(stepNm);
    double sum[3] = {0.0, 0.0, 0.0};
    const int offset = (firstNm - kWeightsFirstNm) / stepNm;
    for (int band = 0; band < table.bands; ++band) {
        // A wavelength outside the measured range takes the nearest end's
        // reflectance, which is E308's folding of its weight onto that end.
        int measured = band - offset;
        if (measured < 0) measured = 0;
        if (measured > count - 1) measured = count - 1;
        for (int i = 0; i < 3; ++i) sum[i] += table.weights[band][i] * reflectance[measured];
    }
    for (int i = 0; i < 3; ++i) xyz[i] = sum[i];
    return true;
}

}  // namespace tvx
