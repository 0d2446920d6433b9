// tonivex-cli update on the demo working folder: the custom chart's levels
// and the profile's description given on the command line.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "common/FileUtil.h"
#include "tests/ProfileDescription.h"
#include "tests/TestFiles.h"
#include "tests/tools/CliFolderTest.h"
#include "tests/updater/engine/EngineFixtures.h"
#include "tools/MeasuredChartScore.h"
#include "updater/data/CgatsFile.h"
#include "updater/data/ChartLayouts.h"
#include "updater/data/MeasurementSet.h"
#include "updater/data/Preferences.h"

namespace tvx {
namespace {

namespace fs = std::filesystem;

// The custom chart with steps 5, 30, 50 and 75 %, as the setup window
// stores them.
Preferences LevelsFiveToSeventyFive()
{
    Preferences preferences;
    SetDefaultPreferences(preferences);
    const std::uint8_t levels[] = {0, 5, 30, 50, 75, 100};
    std::copy(std::begin(levels), std::end(levels), preferences.levels[0]);
    preferences.chartKind = kCustomChart;
    return preferences;
}

class UpdateCliTest : public test::CliFolderTest {
protected:
    static void SetUpTestSuite()
    {
        MakeDemoFolder("update-cli");
        // That chart printed by the demo's drifted press.
        PressModel drifted;
        ASSERT_TRUE(DemoDriftedPress("drift", drifted));
        ChartLayout layout;
        ASSERT_EQ(1, ChartLayoutForKind(kCustomChart, LevelsFiveToSeventyFive(), layout));
        auto set = std::make_unique<MeasurementSet>();
        set->count = layout.count;
        for (int e = 0; e < layout.count; ++e) {
            std::copy_n(layout.elements[e].cmyk, 4, set->cmyk[e]);
            const PressXyz xyz = PredictXyzBytes(drifted, set->cmyk[e]);
            for (int i = 0; i < 3; ++i) set->xyz[e][i] = float(xyz[i]);
        }
        // As ArgyllCMS writes it: a CGATS file is matched to the chart's patches.
        ASSERT_EQ(1, SaveFileAtomically((*dir / "custom-5.ti3").string(),
                                        [&](std::FILE* f) { return WriteCgatsMeasurementSet(f, *set); }));
    }
    // update of `workdir` with `arguments` into folder/name; the profile with
    // its date blanked, empty when none was written.
    static std::vector<std::uint8_t> Update(const std::string& workdir, const std::string& arguments,
                                            const std::string& name, int& status)
    {
        const fs::path output = *dir / "out" / name;
        fs::create_directories(output.parent_path());
        fs::remove(output);
        status = Run("update --workdir '" + workdir + "' --output '" + output.string() + "' " + arguments);
        if (!fs::exists(output)) return {};
        std::vector<std::uint8_t> bytes = test::FileBytes(output);
        if (bytes.size() >= 36) std::fill(bytes.begin() + 24, bytes.begin() + 36, 0);
        return bytes;
    }
};

// --levels sets the custom chart's steps as "Apply" in its setup window
// does: the update equals the one from a working folder whose preference
// file holds those levels, and without them the file's patches are missing.
TEST_F(UpdateCliTest, LevelsChooseTheCustomChartAsItsSetupWindowDoes)
{
    const fs::path stored = *dir / "stored";
    fs::copy(*dir / "demo", stored, fs::copy_options::recursive);
    ASSERT_EQ(1, WritePreferenceFile(LevelsFiveToSeventyFive(), stored.string()));
    int status = 1;
    const std::string measurements = "--measurements " + At("custom-5.ti3");
    const std::vector<std::uint8_t> fromFile = Update(stored.string(), measurements, "Custom.icm", status);
    ASSERT_EQ(0, status) << Error();
    ASSERT_GT(fromFile.size(), 128u);

    struct Case {
        const char* arguments;
        int status;
        std::string error;  // "" and status 0: the profile of the stored levels
    };
    const std::string lacks = "Error: The file lacks patches of the Custom Chart";
    const Case cases[] = {
        {"--levels 5,30,50,75", 0, ""},
        {"--chart custom --levels 5,30,50,75", 0, ""},
        {"--chart custom", 1, lacks},
        {"--levels 10,20,40,70", 1, lacks},
        {"--chart 35 --levels 5,30,50,75", 1, "tonivex-cli: --levels applies to the custom chart only"},
        {"--levels 5,30,50,100", 1, "tonivex-cli: --levels needs 1 to 4 rising percentages"},
        {"--levels 30,5", 1, "tonivex-cli: --levels needs 1 to 4 rising percentages"},
        {"--chart 36", 1, "tonivex-cli: --chart must be custom, 35, 140 or any"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments);
        const std::vector<std::uint8_t> profile =
            Update((*dir / "demo").string(), std::string(c.arguments) + " " + measurements, "Custom.icm", status);
        EXPECT_EQ(c.status, status);
        EXPECT_EQ(Error().rfind(c.error, 0), 0u) << Error();
        EXPECT_TRUE(c.status == 0 ? profile == fromFile : profile.empty());
    }
}

// The description stands where the file's name stood: in the ASCII part
// and, through iconv, in the Unicode part; left empty, the name as before.
TEST_F(UpdateCliTest, DescriptionNamesTheProfileAndEmptyLeavesTheFileName)
{
    struct Case {
        const char* arguments;
        const char* output;
        std::string description;
    };
    const Case cases[] = {
        {"", "Paper A.new.icm", "Paper A"},
        {"--description ''", "Press B.icm", "Press B"},
        {"--description 'Indigo 7900 · 150 g coated · 2026-12'", "Indigo.icm", "Indigo 7900 · 150 g coated · 2026-12"},
        {"--description 'v1.2 / proof.icm'", "Proof.icm", "v1.2 / proof.icm"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.output);
        int status = 1;
        const std::vector<std::uint8_t> profile =
            Update((*dir / "demo").string(),
                   std::string(c.arguments) + " --chart 35 --measurements " + Demo("drift-35.txt"), c.output, status);
        ASSERT_EQ(0, status) << Error();
        test::DescriptionParts parts;
        ASSERT_TRUE(test::ReadDescription(profile, parts));
        EXPECT_EQ(c.description, parts.ascii);
        std::vector<std::uint8_t> unicode = test::Utf16Be(c.description);
        unicode.insert(unicode.end(), {0, 0});
        ASSERT_GE(parts.unicode.size(), unicode.size());
        EXPECT_TRUE(std::equal(unicode.begin(), unicode.end(), parts.unicode.begin()));
    }
    int status = 0;
    EXPECT_TRUE(Update((*dir / "demo").string(),
                       "--description '" + std::string(256, 'x') + "' --measurements " + Demo("drift-35.txt"),
                       "Long.icm", status)
                    .empty());
    EXPECT_EQ(1, status);
    EXPECT_EQ("tonivex-cli: --description takes at most 255 bytes (see tonivex-cli --help)\n", Error());
}

}  // namespace
}  // namespace tvx
