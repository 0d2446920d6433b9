#include <gtest/gtest.h>

#include <cmath>
#include <utility>
#include <vector>

#include "color/ColorConv.h"
#include "color/SpectralXyz.h"

namespace tvx {
namespace {

struct Range {
    const char* name;
    int firstNm;
    int stepNm;
    int count;
    bool supported;
};

// The ranges instruments report: 380-730 nm (most hand-held ones),
// 400-700 nm and the whole 360-780 nm of the weights, in 10 or 5 nm steps;
// other steps and ranges that miss part of 400-700 nm are not weighted.
constexpr Range kRanges[] = {
    {"From380To730", 380, 10, 36, true},      {"From400To700", 400, 10, 31, true},
    {"From360To780", 360, 10, 43, true},      {"From390To710", 390, 10, 33, true},
    {"FiveNmFrom380To730", 380, 5, 71, true}, {"FiveNmFrom360To780", 360, 5, 85, true},
    {"FiveNmFrom385To705", 385, 5, 65, true}, {"FiveNmEndsAt695", 400, 5, 60, false},
    {"FiveNmEndsAt785", 380, 5, 82, false},   {"FiveNmStartsAt405", 405, 5, 60, false},
    {"StartsAt410", 410, 10, 30, false},      {"EndsAt690", 380, 10, 32, false},
    {"EndsAt790", 380, 10, 42, false},        {"StartsAt350", 350, 10, 39, false},
    {"StartsOffTheGrid", 385, 10, 35, false}, {"TwentyNmSteps", 380, 20, 18, false},
    {"OneNmSteps", 380, 1, 351, false},       {"NoStep", 400, 0, 31, false},
    {"OneBand", 400, 10, 1, false},
};

TEST(SpectralXyzTest, APerfectWhiteIsTheD50WhiteOnEverySupportedRange)
{
    for (const Range& range : kRanges) {
        SCOPED_TRACE(range.name);
        EXPECT_EQ(range.supported, SpectralRangeSupported(range.firstNm, range.stepNm, range.count));
        const std::vector<double> white(static_cast<std::size_t>(range.count), 1.0);
        double xyz[3] = {-1, -1, -1};
        ASSERT_EQ(range.supported, SpectrumToXyz(white.data(), range.firstNm, range.stepNm, range.count, xyz));
        if (!range.supported) {
            EXPECT_EQ(-1, xyz[0]);
            continue;
        }
        // The 10 nm weights are rounded to three decimals: their sums stay
        // within 0.015 of the D50 white.
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(D50White100.v[i], xyz[i], 0.015) << i;
    }
}

TEST(SpectralXyzTest, FiveNmWeightsSumToTheCieD50White)
{
    // The ȳ weights sum to 100 and the white they give is CIE D50, 0.9642
    // 1.0000 0.8252 to four digits (E308's 96.422 100.000 82.521; the ICC's
    // 0.8249 is a rounding of its own).
    const std::vector<double> white(85, 1.0);
    double xyz[3];
    ASSERT_TRUE(SpectrumToXyz(white.data(), 360, 5, 85, xyz));
    EXPECT_NEAR(100.0, xyz[1], 1e-9);
    EXPECT_NEAR(96.422, xyz[0], 0.005);
    EXPECT_NEAR(82.521, xyz[2], 0.005);
}

TEST(SpectralXyzTest, FiveAndTenNmStepsOfASmoothSpectrumAgree)
{
    // Smooth curves, where the 10 nm weights' bandpass correction changes
    // little: the two tables must then give nearly the same colour.
    const auto green = [](double nm) { return 0.05 + 0.5 * std::exp(-std::pow((nm - 520) / 60, 2)); };
    const auto orange = [](double nm) { return 0.04 + 0.8 / (1 + std::exp(-(nm - 590) / 25)); };
    for (const auto& [name, curve] : {std::pair<const char*, double (*)(double)>{"green", green}, {"orange", orange}}) {
        SCOPED_TRACE(name);
        std::vector<double> five, ten;
        for (int nm = 380; nm <= 730; nm += 5) {
            five.push_back(curve(nm));
            if (nm % 10 == 0) ten.push_back(curve(nm));
        }
        double a[3], b[3];
        ASSERT_TRUE(SpectrumToXyz(five.data(), 380, 5, 71, a));
        ASSERT_TRUE(SpectrumToXyz(ten.data(), 380, 10, 36, b));
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(a[i], b[i], 0.05) << i;
    }
}

TEST(SpectralXyzTest, WeightsOutsideTheRangeGoToItsEnds)
{
    // Reflectance 1 at the first band only: on 400-700 nm it takes the
    // weights of 360-400 nm, which on 360-780 nm fall to five bands.
    std::vector<double> short400(31, 0.0), full(43, 0.0);
    short400[0] = 1.0;
    for (int band = 0; band <= 4; ++band) full[static_cast<std::size_t>(band)] = 1.0;
    double a[3], b[3];
    ASSERT_TRUE(SpectrumToXyz(short400.data(), 400, 10, 31, a));
    ASSERT_TRUE(SpectrumToXyz(full.data(), 360, 10, 43, b));
    for (int i = 0; i < 3; ++i) EXPECT_DOUBLE_EQ(b[i], a[i]) << i;
    EXPECT_NEAR(0.335, a[2], 1e-9);  // Z: 0 + 0.005 + 0.014 + 0.039 + 0.277
}

}  // namespace
}  // namespace tvx
