#include <gtest/gtest.h>

#include <algorithm>

#include "tests/tools/press/PressTestData.h"
#include "tools/press/PressDefaults.h"
#include "tools/press/PressFit.h"

namespace tvx {
namespace {

constexpr double kLevels[] = {0, 10, 20, 40, 70, 100};

// Every combination of the levels, printed by a known model: a fit must
// give that model back.
PressData SyntheticData(const PressModel& truth)
{
    PressData data;
    data.name = "synthetic";
    for (double k : kLevels)
        for (double y : kLevels)
            for (double m : kLevels)
                for (double c : kLevels) {
                    PressSample s{{c, m, y, k}, {}};
                    s.xyz = PredictXyz(truth, s.cmyk);
                    data.samples.push_back(s);
                }
    return data;
}

PressModel KnownPress()
{
    PressModel truth = DefaultPressModel(PressStandard::Fogra39);
    truth.ynFactor = 2.3;
    return truth;
}

TEST(FitPressModel, RecoversTheModelThatPrintedTheData)
{
    PressModel truth = KnownPress();
    PressData data = SyntheticData(truth);
    PressModel fit;
    ASSERT_EQ(FitPressModel(data, fit), 1);
    EXPECT_TRUE(fit.fromData);
    EXPECT_EQ(fit.name, "synthetic");
    EXPECT_NEAR(fit.ynFactor, 2.3, 0.01);
    for (int ink = 0; ink < kInkCount; ++ink)
        for (double t : kLevels)
            EXPECT_NEAR(EvaluateDotCurve(fit.dotArea[ink], t / 100), EvaluateDotCurve(truth.dotArea[ink], t / 100),
                        2e-3)
                << "ink " << ink << " tint " << t;
    ErrorSummary s = SummariseErrors(ModelDeltaE(fit, data));
    EXPECT_LT(s.max, 0.1);
}

TEST(FitPressModel, AveragesRepeatedPrimaryPatches)
{
    PressData data = SyntheticData(KnownPress());
    PressSample extraPaper = data.samples[0];
    for (int c = 0; c < 3; ++c) extraPaper.xyz[c] += 2.0;
    data.samples.push_back(extraPaper);
    PressModel fit;
    ASSERT_EQ(FitPressModel(data, fit), 1);
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(fit.primaries[0][c], data.samples[0].xyz[c] + 1.0, 1e-9);
}

TEST(FitPressModel, RefusesDataWithoutAPrimaryOrARamp)
{
    struct Case {
        const char* name;
        double drop[4];
    };
    const Case cases[] = {
        {"no cyan+black overprint", {100, 0, 0, 100}},
        {"no paper", {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PressData data = SyntheticData(KnownPress());
        std::erase_if(data.samples, [&](const PressSample& s) { return std::equal(s.cmyk, s.cmyk + 4, c.drop); });
        PressModel model;
        model.name = "untouched";
        EXPECT_EQ(FitPressModel(data, model), 0);
        EXPECT_EQ(model.name, "untouched");
    }
    PressData solidsOnly = SyntheticData(KnownPress());
    std::erase_if(solidsOnly.samples, [](const PressSample& s) {
        return s.cmyk[1] != 0 && s.cmyk[1] != 100;  // magenta only at 0 and 100 %
    });
    PressModel model;
    EXPECT_EQ(FitPressModel(solidsOnly, model), 0);
}

// Bounds sit a little above the figures the model reaches (FOGRA39L mean
// 1.62, p95 3.15; TR003 mean 1.03, p95 1.99) so that a worse fit shows.
TEST(FitPressModel, FitsTheInstalledCharacterisationSets)
{
    struct Case {
        PressStandard standard;
        double mean, p95;
    };
    const Case cases[] = {
        {PressStandard::Fogra39, 1.75, 3.4},
        {PressStandard::Tr003, 1.15, 2.2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(PressDataFileName(c.standard));
        if (!StandardInstalled(c.standard)) GTEST_SKIP() << "icc-profiles-free is not installed";
        PressData data;
        PressModel model;
        ASSERT_EQ(LoadPressData(StandardPath(c.standard), data), 1);
        ASSERT_EQ(FitPressModel(data, model), 1);
        std::vector<double> de = ModelDeltaE(model, data);
        ASSERT_EQ(de.size(), data.samples.size());
        ErrorSummary s = SummariseErrors(de);
        EXPECT_LT(s.mean, c.mean);
        EXPECT_LT(s.p95, c.p95);
        EXPECT_GT(model.ynFactor, 1.0);
        EXPECT_LT(model.ynFactor, 8.0);
        // The first patch is the paper, a primary taken from the data as measured.
        EXPECT_LT(de[0], 1e-6);
    }
}

TEST(LoadStandardPress, FallsBackToDefaultsWithoutData)
{
    PressModel model = LoadStandardPress(PressStandard::Tr003, testing::TempDir() + "/no-such-folder");
    EXPECT_FALSE(model.fromData);
    EXPECT_EQ(model.name, DefaultPressModel(PressStandard::Tr003).name);
    if (!StandardInstalled(PressStandard::Tr003)) GTEST_SKIP() << "icc-profiles-free is not installed";
    PressModel fitted = LoadStandardPress(PressStandard::Tr003);
    EXPECT_TRUE(fitted.fromData);
    EXPECT_EQ(fitted.name, "TR003");
}

}  // namespace
}  // namespace tvx
