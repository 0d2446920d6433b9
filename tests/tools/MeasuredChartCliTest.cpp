// Updates from a measured chart (tonivex-cli update --chart any) on the demo
// working folder: the command, its messages and how close it comes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "tests/TestFiles.h"
#include "tests/tools/CliFolderTest.h"
#include "tests/updater/engine/EngineFixtures.h"
#include "tools/MeasuredChartScore.h"
#include "tools/ScoreUpdate.h"
#include "tools/press/PressDefaults.h"
#include "tools/press/PressDrift.h"

namespace tvx {
namespace {

namespace fs = std::filesystem;

class MeasuredChartCliTest : public test::CliFolderTest {
protected:
    static void SetUpTestSuite()
    {
        MakeDemoFolder("measured-chart-cli");
        ASSERT_EQ(0, Run("convert " + Demo("drift-140.txt") + " " + At("drift-140.ti3")));
    }
    // update --workdir demo with `arguments`, into folder/Updated.icm (one
    // name for all runs: the name becomes the description); the profile
    // with its date blanked, empty when none was written.
    static std::vector<std::uint8_t> Update(const std::string& arguments, const std::string& folder, int& status)
    {
        fs::create_directories(*dir / folder);
        const fs::path output = *dir / folder / "Updated.icm";
        status = Run("update --workdir " + Demo("") + " --output '" + output.string() + "' " + arguments);
        if (!fs::exists(output)) return {};
        std::vector<std::uint8_t> bytes = test::FileBytes(output);
        if (bytes.size() >= 36) std::fill(bytes.begin() + 24, bytes.begin() + 36, 0);
        return bytes;
    }
    static void WriteText(const std::string& name, const std::string& text)
    {
        std::ofstream(*dir / name, std::ios::binary) << text;
    }
};

// The 140-colour chart as a measured chart, against the reference file of
// the base profile (the same chart on the reference press), is the precise
// update of the 140-colour chart; without it the profile's prediction
// stands in and the update differs.
TEST_F(MeasuredChartCliTest, ChartWithItsReferenceUpdatesAsThePreciseUpdate)
{
    int status = 0;
    const std::vector<std::uint8_t> precise =
        Update("--chart 140 --precise --measurements " + Demo("drift-140.txt"), "precise", status);
    ASSERT_EQ(status, 0) << Error();
    const std::vector<std::uint8_t> measured =
        Update("--chart any --measurements " + At("drift-140.ti3") + " --reference " + Demo("Profile folder/EURO.cal"),
               "measured", status);
    ASSERT_EQ(status, 0) << Error();
    EXPECT_EQ(Error(), "");
    EXPECT_EQ(measured, precise);
    const std::vector<std::uint8_t> predicted =
        Update("--chart any --measurements " + At("drift-140.ti3"), "predicted", status);
    ASSERT_EQ(status, 0) << Error();
    EXPECT_FALSE(predicted.empty());
    EXPECT_NE(predicted, precise);
}

TEST_F(MeasuredChartCliTest, UnusableChartsAndReferencesSayWhy)
{
    // Paper, cyan and magenta in three steps, yellow in two, no black.
    WriteText("short.txt",
              "#\t9\r\n0 0 0 0 95 96 80\r\n64 0 0 0 70 75 75\r\n128 0 0 0 50 55 70\r\n255 0 0 0 15 20 50\r\n"
              "0 64 0 0 80 70 70\r\n0 128 0 0 60 45 55\r\n0 255 0 0 40 20 30\r\n0 0 128 0 85 90 40\r\n"
              "0 0 255 0 75 80 10\r\n");
    WriteText("nopaper.ti3",
              "CTI3\nNUMBER_OF_FIELDS 7\nBEGIN_DATA_FORMAT\nCMYK_C CMYK_M CMYK_Y CMYK_K XYZ_X XYZ_Y XYZ_Z\n"
              "END_DATA_FORMAT\nNUMBER_OF_SETS 1\nBEGIN_DATA\n100 0 0 0 15 20 50\nEND_DATA\n");
    struct Case {
        const char* name;
        std::string arguments;
        const char* message;
    };
    const Case cases[] = {
        {"missing steps", "--chart any --measurements " + At("short.txt"),
         "Error: The measured chart needs at least 3 steps of each single ink, 100 % among them; it holds yellow: 2 "
         "steps; black: no step.\n"},
        {"no paper", "--chart any --measurements " + At("nopaper.ti3"),
         "Error: The measured chart holds no paper white (C M Y K 0 0 0 0).\n"},
        {"reference of another chart",
         "--chart any --measurements " + At("drift-140.ti3") + " --reference " + Demo("drift-35.txt"),
         "Error: The reference does not match the measured chart; it lacks (C M Y K): 20 20 0 0, 40 20 0 0, 70 20 "
         "0 0, 100 20 0 0, 20 40 0 0, 40 40 0 0, 70 40 0 0, 100 40 0 0 and 97 more.\n"},
        {"missing file", "--chart any --measurements " + At("none.txt"), "Error: Can not read the file.\n"},
        {"reference without the measured chart",
         "--chart 140 --measurements " + Demo("drift-140.txt") + " --reference " + Demo("drift-140.txt"),
         "tonivex-cli: --reference needs --chart any (see tonivex-cli --help)\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int status = 0;
        EXPECT_TRUE(Update(c.arguments, "refused", status).empty());
        EXPECT_EQ(status, 1);
        EXPECT_EQ(Error(), c.message);
    }
}

// The figures update-comparison prints: the 140-colour chart through this
// path as the precise update, the IT8.7/4 set at least as good.
TEST_F(MeasuredChartCliTest, HeldOutFiguresOfTheMeasuredCharts)
{
    const std::string demo = (*dir / "demo").string();
    const PressModel euro = LoadStandardPress(PressStandard::Fogra39);
    const std::vector<CmykBytes> it874 =
        CharacterisationValues(std::string(kPressDataFolder) + "/" + PressDataFileName(PressStandard::Fogra39));
    if (it874.empty()) GTEST_SKIP() << "the press data files are missing";
    for (const char* drift : {"drift", "drift2"}) {
        SCOPED_TRACE(drift);
        PressModel drifted;
        ASSERT_EQ(DriftPress(euro, std::string(drift) == "drift" ? CyanMagentaDrift() : YellowBlackDrift(), drifted),
                  1);
        auto heldOut = std::make_unique<MeasurementSet>();
        ASSERT_EQ(LoadMeasurementFile(demo + "/" + drift + "-heldout.txt", 0, *heldOut), LoadResult::Ok);
        VerifyResult precise, chart, it8;
        std::string note, error;
        ASSERT_TRUE(ScoreDemoUpdate(demo, drift, kChart140, UpdateMethod::Precise, precise, error)) << error;
        ASSERT_TRUE(ScoreMeasuredChart(demo, Chart140Values(), drifted, euro, ChartReference::ReferencePress,
                                       "chart.icm", *heldOut, chart, note, error))
            << error;
        ASSERT_TRUE(ScoreMeasuredChart(demo, it874, drifted, euro, ChartReference::ReferencePress, "it8.icm", *heldOut,
                                       it8, note, error))
            << error;
        EXPECT_NEAR(chart.mean, precise.mean, 0.05);
        EXPECT_LE(it8.mean, chart.mean);
        EXPECT_LE(it8.p95, chart.p95);
    }
}

}  // namespace
}  // namespace tvx
