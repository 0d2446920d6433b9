// The precise update on the demo working folder: how close it brings the
// profile to the drifted press, that it does no harm when nothing drifted,
// that the standard update is unchanged, and the command-line flags.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "tests/Portable.h"
#include "tests/TestFiles.h"
#include "tools/MeasuredChartScore.h"
#include "tools/PrintedScore.h"
#include "tools/ScoreUpdate.h"
#include "tools/demo/DemoData.h"
#include "tools/demo/DemoProfile.h"
#include "tools/press/PressDefaults.h"
#include "updater/app/Verify.h"
#include "updater/icc/ProfileImage.h"
#include "updater/icc/SeparationRebuild.h"

namespace tvx {
namespace {

namespace fs = std::filesystem;

// The profile without its creation date (header bytes 24 to 35), which is
// the time of the run.
std::vector<std::uint8_t> Undated(std::vector<std::uint8_t> bytes)
{
    if (bytes.size() >= 36) std::fill(bytes.begin() + 24, bytes.begin() + 36, 0);
    return bytes;
}

// FNV-1a, 64 bits.
std::uint64_t Fingerprint(const std::vector<std::uint8_t>& bytes)
{
    std::uint64_t hash = 14695981039346656037ull;
    for (std::uint8_t b : bytes) hash = (hash ^ b) * 1099511628211ull;
    return hash;
}

// A demo folder per table kind, made once for all tests of the program.
struct DemoFolder {
    DemoFolder(const std::string& name, bool lut16) : dir(tvx::test::MakeTempFolder("precise-" + name))
    {
        fs::remove_all(dir);
        DemoOptions options;
        options.lut16 = lut16;
        std::string error;
        EXPECT_EQ(WriteDemoData(dir.string(), options, notes, error), 1) << error;
    }
    ~DemoFolder() { fs::remove_all(dir); }
    fs::path dir;
    std::vector<std::string> notes;
};

class PreciseUpdateTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        lut8 = new DemoFolder("lut8", false);
        lut16 = new DemoFolder("lut16", true);
    }
    static void TearDownTestSuite()
    {
        delete lut8;
        delete lut16;
    }

    static VerifyResult Score(const DemoFolder& folder, const char* drift, int chartKind, UpdateMethod method)
    {
        VerifyResult result;
        std::string error;
        EXPECT_TRUE(ScoreDemoUpdate(folder.dir.string(), drift, chartKind, method, result, error)) << error;
        return result;
    }

    static DemoFolder* lut8;
    static DemoFolder* lut16;
};
DemoFolder* PreciseUpdateTest::lut8 = nullptr;
DemoFolder* PreciseUpdateTest::lut16 = nullptr;

// Against the held-out patches of the drifted press: the precise update
// against the standard one and against the tone curves alone.
TEST_F(PreciseUpdateTest, BringsTheProfileCloserToTheDriftedPress)
{
    struct Case {
        const char* drift;
        int chartKind;
        double ratio;  // precise at most this share of the standard mean and p95
    };
    // The first drift's 140-colour chart is where the standard update is
    // already best; the precise one gains less there (mean 0.50 against
    // 0.85, p95 1.28 against 1.66): its residual is largest in the dark,
    // where the chart has only its eight patches with solid black.
    const Case cases[] = {
        {"drift", kChart35, 0.6}, {"drift", kChart140, 0.8}, {"drift2", kChart35, 0.6}, {"drift2", kChart140, 0.6}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.drift) + " chart " + std::to_string(c.chartKind));
        const VerifyResult standard = Score(*lut8, c.drift, c.chartKind, UpdateMethod::Standard);
        const VerifyResult precise = Score(*lut8, c.drift, c.chartKind, UpdateMethod::Precise);
        const VerifyResult curves = Score(*lut8, c.drift, kCustomChart, UpdateMethod::Custom);
        EXPECT_LE(precise.mean, c.ratio * standard.mean);
        EXPECT_LE(precise.p95, c.ratio * standard.p95);
        EXPECT_LE(precise.mean, curves.mean + 0.15);
    }
    EXPECT_LE(Score(*lut8, "drift2", kChart140, UpdateMethod::Precise).mean, 0.5);
}

TEST_F(PreciseUpdateTest, Lut16ProfilesGetTheirGridsCorrected)
{
    // A 16-bit table is only re-indexed by the standard update, whatever
    // the chart: there the precise update adds the grid.
    const VerifyResult standard = Score(*lut16, "drift", kChart140, UpdateMethod::Standard);
    const VerifyResult precise = Score(*lut16, "drift", kChart140, UpdateMethod::Precise);
    EXPECT_LE(precise.mean, 0.6 * standard.mean);
    EXPECT_LE(precise.mean, 0.45);
    // Where the tone curves alone already fit, the grid must not spoil it.
    const VerifyResult curves = Score(*lut16, "drift2", kCustomChart, UpdateMethod::Custom);
    for (const int chartKind : {kChart35, kChart140}) {
        SCOPED_TRACE(chartKind);
        EXPECT_LE(Score(*lut16, "drift2", chartKind, UpdateMethod::Precise).mean, curves.mean + 0.15);
    }
}

// New measurements equal to the reference: the update must not make the
// base profile's prediction of that press worse.
TEST_F(PreciseUpdateTest, NoDriftDoesNoHarm)
{
    for (const DemoFolder* folder : {lut8, lut16}) {
        SCOPED_TRACE(folder->dir.filename().string());
        const std::string workDir = folder->dir.string();
        auto reference = std::make_unique<MeasurementSet>();
        ASSERT_EQ(LoadMeasurementFile((folder->dir / "Profile folder" / "EURO.cal").string(), 0, *reference),
                  LoadResult::Ok);
        auto heldOut = std::make_unique<MeasurementSet>();
        HeldOutMeasurementSet(LoadStandardPress(PressStandard::Fogra39), *heldOut);
        VerifyResult base, precise;
        ASSERT_TRUE(VerifyProfile((folder->dir / "Profile folder" / "EURO").string(), *heldOut, base));
        std::string error;
        ASSERT_TRUE(UpdateAndScore(workDir, *reference, kChart140, UpdateMethod::Precise,
                                   (folder->dir / "Unchanged.icm").string(), *heldOut, precise, error))
            << error;
        EXPECT_LE(precise.mean, base.mean + 0.05) << "base " << base.mean;
    }
}

// The standard update's output, date aside, as the program wrote it before
// the precise update existed: the fingerprints (FNV-1a of the file with
// header bytes 24 to 35 zeroed) were taken from profiles that the previous
// tonivex-cli wrote from freshly generated demo folders, under the output
// names used here, which the description tag holds (update --workdir DIR
// --measurements DIR/drift-<chart>.txt --chart <chart> --output ...), with
// the description's Unicode count since made one less, to end at the zero
// that ends the name (the only byte that changed).
TEST_F(PreciseUpdateTest, StandardUpdateIsByteForByteAsBefore)
{
    if (!lut8->notes.empty() || !lut16->notes.empty())
        GTEST_SKIP() << "the press data files are missing; the demo profiles differ from those fingerprinted";
    struct Case {
        const DemoFolder* folder;
        int chartKind;
        const char* output;
        std::uint64_t fingerprint;
    };
    const Case cases[] = {
        {lut8, kChart35, "Compared-drift-35-standard.icm", 0x1250d71d30338102ull},
        {lut8, kChart140, "Compared-drift-140-standard.icm", 0x7e6fd75a3d37b28full},
        {lut8, kCustomChart, "Compared-drift-custom-custom.icm", 0x1954d7cc7c49b33bull},
        {lut16, kChart140, "Compared-drift-140-standard.icm", 0x785516655a5e4198ull},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.output);
        const UpdateMethod method = c.chartKind == kCustomChart ? UpdateMethod::Custom : UpdateMethod::Standard;
        Score(*c.folder, "drift", c.chartKind, method);
        EXPECT_EQ(Fingerprint(Undated(test::FileBytes(c.folder->dir / c.output))), c.fingerprint);
    }
}

// The A2B tables of the precise update as it wrote them before its
// separation tables were solved again (FNV-1a over the A2B0, A2B1 and A2B2
// tags in that order, from profiles the previous tonivex-cli wrote).
TEST_F(PreciseUpdateTest, ColourTablesOfThePressAreByteForByteAsBefore)
{
    if (!lut8->notes.empty() || !lut16->notes.empty())
        GTEST_SKIP() << "the press data files are missing; the demo profiles differ from those fingerprinted";
    struct Case {
        const DemoFolder* folder;
        const char* drift;
        int chartKind;
        std::uint64_t fingerprint;
    };
    const Case cases[] = {
        {lut8, "drift", kChart140, 0x48918ccf58b546b6ull},
        {lut8, "drift2", kChart35, 0xe449c69bdefb6757ull},
        {lut16, "drift", kChart140, 0x4c1031bbb1d9e2a7ull},
        {lut16, "drift2", kChart140, 0xd7c4ab5584f31806ull},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.drift) + " " + std::to_string(c.chartKind));
        Score(*c.folder, c.drift, c.chartKind, UpdateMethod::Precise);
        const std::string path = DemoOutputPath(c.folder->dir.string(), c.drift, c.chartKind, UpdateMethod::Precise);
        const std::vector<std::uint8_t> bytes = test::FileBytes(path);
        ProfileImage image;
        ASSERT_EQ(ReadProfileImage(bytes.data(), bytes.size(), image), kImageOk);
        std::vector<std::uint8_t> tables;
        for (const std::uint32_t tag : {Signature("A2B0"), Signature("A2B1"), Signature("A2B2")}) {
            ByteReader view;
            ASSERT_EQ(TagView(image, tag, view), kImageOk);
            tables.insert(tables.end(), view.Data(), view.Data() + view.Size());
        }
        EXPECT_EQ(Fingerprint(tables), c.fingerprint);
    }
}

// Far outside the gamut, in the darkest and most colourful corners, the
// nearest printable colours of neighbouring nodes may lie on opposite
// faces of the ink cube; there the rebuilt B2A1 is smoothed, so no ink
// runs from one end to the other between neighbouring nodes (a step of
// 1.0 without it). Inside the gamut, on the weaker press of another paper,
// a dark neutral the base's black reaches only with full cyan and magenta
// sits beside a dark green that took more black: re-solved from its
// neighbours' inks, it steps 0.76 to that green (1.0 without it).
TEST_F(PreciseUpdateTest, NoInkJumpsEndToEndBetweenNeighbouringNodes)
{
    for (const char* drift : {"drift", "drift2", "paper"}) {
        SCOPED_TRACE(drift);
        Score(*lut8, drift, kChart140, UpdateMethod::Precise);
        const std::vector<std::uint8_t> bytes =
            test::FileBytes(DemoOutputPath(lut8->dir.string(), drift, kChart140, UpdateMethod::Precise));
        ProfileImage image;
        ASSERT_EQ(ReadProfileImage(bytes.data(), bytes.size(), image), kImageOk);
        EXPECT_LT(LargestInkStep(image, Signature("B2A1")), 0.95);
        EXPECT_LT(LargestInkStep(image, Signature("B2A1"), 1.0), 0.8);
    }
}

// What prints: colours the drifted press can print, separated through
// B2A1 and printed on it. The precise update comes within a tenth of a
// profile made fresh from the drifted press on the demo's drifts; on the
// stronger drift of another paper its corrected A2B tables, fitted to 140
// patches, are the limit. The standard update, whose separation tables
// only take the tone curves, stays far off.
TEST_F(PreciseUpdateTest, PrintsAsAProfileMadeFreshFromThePress)
{
    struct Case {
        const char* drift;
        double mean;  // at most this much above the fresh profile's
        double p95;
    };
    const Case cases[] = {{"drift", 0.1, 0.3}, {"drift2", 0.1, 0.3}, {"paper", 0.33, 0.7}};
    for (const Case& c : cases) {
        const char* drift = c.drift;
        SCOPED_TRACE(drift);
        PressModel press;
        ASSERT_TRUE(DemoDriftedPress(drift, press));
        const std::vector<LabValue> targets = PrintableTargets(press);
        ErrorSummary fresh, standard, precise;
        ASSERT_TRUE(ScorePrinted(BuildDemoProfile(press, {}), press, targets, fresh));
        const std::string dir = lut8->dir.string();
        Score(*lut8, drift, kChart140, UpdateMethod::Standard);
        Score(*lut8, drift, kChart140, UpdateMethod::Precise);
        ASSERT_TRUE(
            ScorePrintedFile(DemoOutputPath(dir, drift, kChart140, UpdateMethod::Standard), press, targets, standard));
        ASSERT_TRUE(
            ScorePrintedFile(DemoOutputPath(dir, drift, kChart140, UpdateMethod::Precise), press, targets, precise));
        EXPECT_LE(precise.mean, fresh.mean + c.mean);
        EXPECT_LE(precise.p95, fresh.p95 + c.p95);
        EXPECT_LE(precise.mean, 0.7 * standard.mean) << "standard " << standard.mean;
    }
}

// --precise and --standard override the preference file's 16th line.
TEST_F(PreciseUpdateTest, CommandLineFlagsOverrideThePreference)
{
    const fs::path dir = lut8->dir;
    const std::string cli = TONIVEX_CLI;
    // One output name for all runs: the name becomes the description.
    const fs::path output = dir / "Flags.icm";
    const auto update = [&](const std::string& flags, std::vector<std::uint8_t>& bytes) {
        fs::remove(output);
        const std::string command = cli + " update --workdir '" + dir.string() + "' --measurements '" +
                                    (dir / "drift-140.txt").string() + "' --chart 140 --output '" + output.string() +
                                    "' " + flags + " 2>'" + (dir / "err.txt").string() + "'";
        const int status = test::RunCommand(command);
        bytes = Undated(test::FileBytes(output));
        return status;
    };
    std::vector<std::uint8_t> plain, precise, preferred, forced, both;
    ASSERT_EQ(update("", plain), 0);
    ASSERT_EQ(update("--precise", precise), 0);
    EXPECT_NE(plain, precise);

    std::ofstream(dir / "Tonvxset.ini", std::ios::binary)
        << "6\r\n0\r\n2\r\n2\r\n4\r\n1\r\n1\r\n0\r\n6\r\n0\r\n10\r\n20\r\n40\r\n70\r\n100\r\n1\r\n";
    ASSERT_EQ(update("", preferred), 0);
    ASSERT_EQ(update("--standard", forced), 0);
    EXPECT_NE(update("--precise --standard", both), 0);
    fs::remove(dir / "Tonvxset.ini");
    EXPECT_EQ(preferred, precise);
    EXPECT_EQ(forced, plain);
    EXPECT_TRUE(both.empty()) << "a refused command must write nothing";
    std::ifstream err(dir / "err.txt");
    const std::string message{std::istreambuf_iterator<char>(err), std::istreambuf_iterator<char>()};
    EXPECT_NE(message.find("--precise and --standard exclude each other"), std::string::npos) << message;
}

}  // namespace
}  // namespace tvx
