// Every file the programs write replaces the previous one only when it is
// complete: with the final flush failing (a full disk), the old file stays
// byte for byte and no temporary file is left beside it.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "ReliabilityFixtures.h"
#include "calibrator/CalibrationFiles.h"
#include "calibrator/PortSetting.h"
#include "common/FileUtil.h"
#include "tests/updater/icc/TestProfiles.h"

namespace tvx::reliability {
namespace {

constexpr const char* kPrevious = "the file as it was before\r\n";

struct Writer {
    const char* name;
    const char* file;  // the target's name in the folder
    // Writes the target in `dir`; 1 when the writer reports success.
    std::function<int(const fs::path& dir)> write;
};

int SaveMeasurementFile(const fs::path& dir)
{
    MeasurementSet set;
    set.count = 1;
    set.xyz[0][0] = 96.43f;
    return SaveFileAtomically((dir / "m.txt").string(), [&](std::FILE* f) { return WriteMeasurementSet(f, set); });
}

int SavePreferences(const fs::path& dir)
{
    Preferences preferences;
    SetDefaultPreferences(preferences);
    return WritePreferenceFile(preferences, dir.string());
}

int SavePort(const fs::path& dir)
{
    storedPort = 3;
    return WritePortSetting(dir.string());
}

int SaveTable(const fs::path& dir)
{
    const std::vector<PatchXyz> patches(28, PatchXyz{0.5f, 0.5f, 0.5f});
    return WriteMeasurementTable((dir / "table.txt").string(), patches);
}

int SaveDensities(const fs::path& dir)
{
    const std::vector<PatchDensity> densities(4 * 21, PatchDensity{0.1f, 0.2f, 0.3f, 0.4f});
    return WriteDensityFile((dir / "density.txt").string(), 0, densities);
}

// The update of a working folder beside `dir`, written to "Updated.icm".
int SaveUpdatedProfile(const fs::path& dir)
{
    fs::path work = dir;
    work += "-work";
    UpdateFolder folder(work);
    WriteBytes(folder.BaseProfile(), test::ProfileBytes(test::MakeProfile(test::ProfileOptions{})));
    folder.host.output = (dir / "Updated.icm").string();
    const int updated = folder.Run() == UpdateOutcome::Updated ? 1 : 0;
    fs::remove_all(work);
    return updated;
}

const Writer kWriters[] = {
    {"MeasurementFile", "m.txt", SaveMeasurementFile},     {"PreferenceFile", "Tonvxset.ini", SavePreferences},
    {"UpdatedProfile", "Updated.icm", SaveUpdatedProfile}, {"PortSetting", "Mirelset.ini", SavePort},
    {"MeasurementTable", "table.txt", SaveTable},          {"DensityFile", "density.txt", SaveDensities},
};

class AtomicSave : public ::testing::Test {
protected:
    void TearDown() override { SetSaveFaultForTesting(false); }
};

TEST_F(AtomicSave, FailedFinalWriteKeepsThePreviousFile)
{
    for (const Writer& writer : kWriters) {
        SCOPED_TRACE(writer.name);
        const fs::path dir = MakeFolder(writer.name);
        WriteBytes(dir / writer.file, std::string(kPrevious));
        const auto before = testing::FolderEntries(dir);

        SetSaveFaultForTesting(true);
        EXPECT_EQ(writer.write(dir), 0);
        SetSaveFaultForTesting(false);
        EXPECT_EQ(testing::FileText(dir / writer.file), kPrevious);
        EXPECT_EQ(testing::FolderEntries(dir), before);

        // The same call without the fault does replace the file, so the
        // check above watched the right one.
        EXPECT_EQ(writer.write(dir), 1);
        EXPECT_NE(testing::FileText(dir / writer.file), kPrevious);
        EXPECT_EQ(testing::FolderEntries(dir), before);
        fs::remove_all(dir);
    }
}

}  // namespace
}  // namespace tvx::reliability
