#include <gtest/gtest.h>

#include <cstdint>

#include "tools/press/PressDefaults.h"
#include "tools/press/PressDrift.h"
#include "tools/press/PressModel.h"

namespace tvx {
namespace {

class DefaultPressTest : public testing::TestWithParam<PressStandard> {};

TEST_P(DefaultPressTest, PrintsPaperAndSolidsAtTheEnds)
{
    PressModel model = DefaultPressModel(GetParam());
    EXPECT_FALSE(model.fromData);
    for (int p = 0; p < kPrimaryCount; ++p) {
        SCOPED_TRACE(p);
        double tints[4];
        for (int ink = 0; ink < 4; ++ink) tints[ink] = (p >> ink & 1) ? 100.0 : 0.0;
        PressXyz xyz = PredictXyz(model, tints);
        for (int c = 0; c < 3; ++c) EXPECT_NEAR(xyz[c], model.primaries[p][c], 1e-9);
    }
}

TEST_P(DefaultPressTest, BytesMeanTheSameTintsAsPercent)
{
    PressModel model = DefaultPressModel(GetParam());
    const std::uint8_t bytes[4] = {255, 128, 0, 51};
    const double percent[4] = {100.0, 128 * 100.0 / 255, 0.0, 20.0};
    PressXyz a = PredictXyzBytes(model, bytes), b = PredictXyz(model, percent);
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(a[c], b[c], 1e-9);
}

// Press-like: each ramp darkens steadily from paper to its solid, with a
// midtone tone value increase in the usual range of offset printing.
TEST_P(DefaultPressTest, RampsDarkenWithPressLikeDotGain)
{
    PressModel model = DefaultPressModel(GetParam());
    for (int ink = 0; ink < kInkCount; ++ink) {
        SCOPED_TRACE(ink);
        double previousY = 101.0;
        for (int t = 0; t <= 100; t += 5) {
            double tints[4] = {0, 0, 0, 0};
            tints[ink] = t;
            double y = PredictXyz(model, tints)[1];
            EXPECT_LT(y, previousY) << "tint " << t;
            previousY = y;
        }
        double tvi = ToneValueIncrease50(model, ink);
        EXPECT_GT(tvi, 8.0);
        EXPECT_LT(tvi, 25.0);
    }
}

INSTANTIATE_TEST_SUITE_P(Standards, DefaultPressTest, testing::Values(PressStandard::Fogra39, PressStandard::Tr003),
                         [](const testing::TestParamInfo<PressStandard>& info) {
                             return info.param == PressStandard::Fogra39 ? "Fogra39" : "Tr003";
                         });

TEST(DefaultPress, FourColourBlackIsTheDarkestPrimary)
{
    PressModel model = DefaultPressModel(PressStandard::Fogra39);
    for (int p = 0; p < kPrimaryCount - 1; ++p) EXPECT_LT(model.primaries[15][1], model.primaries[p][1]) << p;
}

}  // namespace
}  // namespace tvx
