// The printed score and the printed colour check measure the same thing: a
// check separated through a profile, printed on a press model and read
// back as a print shop reads it (absolute XYZ, its own paper) gives the
// figures the printed score gives for the check's colours on that press.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tools/MeasuredChartScore.h"
#include "tools/PrintedScore.h"
#include "tools/demo/DemoProfile.h"
#include "tools/press/PressDefaults.h"
#include "updater/app/PrintCheck.h"

namespace tvx {
namespace {

// The check's patches as the press prints them, the paper included.
std::vector<CgatsPatch> PrintOn(const PressModel& press, const PrintCheck& check)
{
    std::vector<CgatsPatch> readings;
    for (const CheckPatch& patch : check.patches) {
        const PressXyz xyz = PredictXyzBytes(press, patch.cmyk);
        readings.push_back(
            CgatsPatch{{patch.cmyk[0], patch.cmyk[1], patch.cmyk[2], patch.cmyk[3]}, {xyz[0], xyz[1], xyz[2]}});
    }
    return readings;
}

TEST(PrintedScoreTest, PrintedCheckReadsAsTheScoreOfItsColours)
{
    const PressModel base = LoadStandardPress(PressStandard::Fogra39);
    // The demo base on presses that drifted from it (the paper drift with
    // another paper), and a profile made of the drifted press itself.
    for (const char* drift : {"drift", "paper"}) {
        PressModel press = base;
        ASSERT_TRUE(DemoDriftedPress(drift, press));
        const std::vector<LabValue> targets = PrintCheckTargets();
        for (const bool own : {false, true}) {
            SCOPED_TRACE(std::string(drift) + (own ? ", its own profile" : ", the base profile"));
            const std::vector<std::uint8_t> profile = BuildDemoProfile(own ? press : base, {});
            PrintCheck check;
            ASSERT_TRUE(BuildPrintCheckMemory(profile.data(), profile.size(), "P", check));
            VerifyResult read;
            std::string message;
            ASSERT_TRUE(VerifyPrintCheck(check, PrintOn(press, check), read, message)) << message;
            ErrorSummary scored;
            ASSERT_TRUE(ScorePrinted(profile, press, targets, scored));
            ASSERT_EQ(read.patches.size(), targets.size());
            // Only the check's whole-byte inks differ from the score's: a
            // byte of ink moves one patch by up to 0.2, and p95 and max of
            // 49 patches are single patches.
            EXPECT_NEAR(read.mean, scored.mean, 0.05);
            EXPECT_NEAR(read.p95, scored.p95, 0.25);
            EXPECT_NEAR(read.max, scored.max, 0.25);
        }
    }
}

}  // namespace
}  // namespace tvx
