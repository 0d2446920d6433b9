// Every file the programs write replaces the previous one only when it is
// complete: with the final flush failing (a full disk), the old file stays
// byte for byte and no temporary file is left beside it.
#include <gtest/gtest.h>
#ifndef _WIN32
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <chrono>
#include <functional>
#include <thread>
#include <vector>

#include "calibrator/CalibrationFiles.h"
#include "calibrator/PortSetting.h"
#include "common/Fault.h"
#include "common/FileUtil.h"
#include "tests/reliability/ReliabilityFixtures.h"
#include "tests/updater/icc/TestProfiles.h"

namespace tvx::test {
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

TEST(AtomicSave, FailedFinalWriteKeepsThePreviousFile)
{
    for (const Writer& writer : kWriters) {
        SCOPED_TRACE(writer.name);
        const fs::path dir = MakeFolder(writer.name);
        WriteBytes(dir / writer.file, std::string(kPrevious));
        const auto before = test::FolderEntries(dir);

        {
            const InjectedFault diskFull(Fault::Save);
            EXPECT_EQ(writer.write(dir), 0);
        }
        EXPECT_EQ(test::FileText(dir / writer.file), kPrevious);
        EXPECT_EQ(test::FolderEntries(dir), before);

        // The same call without the fault does replace the file, so the
        // check above watched the right one.
        EXPECT_EQ(writer.write(dir), 1);
        EXPECT_NE(test::FileText(dir / writer.file), kPrevious);
        EXPECT_EQ(test::FolderEntries(dir), before);
        fs::remove_all(dir);
    }
}

// A target with a second name is written where it stands. A disk that
// fills up there, before the overwrite or halfway through it, leaves the
// previous file byte for byte under both names.
TEST(AtomicSave, FullDiskInPlaceKeepsThePreviousFile)
{
    for (const Writer& writer : kWriters) {
        for (const int passes : {0, 1}) {
            SCOPED_TRACE(std::string(writer.name) + (passes == 0 ? ", no space to reserve" : ", stops halfway"));
            const fs::path dir = MakeFolder(writer.name);
            WriteBytes(dir / writer.file, std::string(kPrevious));
            fs::create_hard_link(dir / writer.file, dir / "second name");
            const auto before = test::FolderEntries(dir);
            {
                const InjectedFault diskFull(Fault::DiskFullInPlace, passes);
                EXPECT_EQ(writer.write(dir), 0);
            }
            EXPECT_EQ(test::FileText(dir / writer.file), kPrevious);
            EXPECT_EQ(test::FileText(dir / "second name"), kPrevious);
            EXPECT_EQ(test::FolderEntries(dir), before);

            EXPECT_EQ(writer.write(dir), 1);
            EXPECT_NE(test::FileText(dir / "second name"), kPrevious);
            fs::remove_all(dir);
        }
    }
}

// Killing an update mid-way needs a child process to kill: fork and
// SIGKILL, which Windows has no form of; this test is POSIX only.
#ifndef _WIN32
// The profile without its creation date (header bytes 24 to 35), which is
// the time of the run.
std::string Undated(std::string bytes)
{
    if (bytes.size() >= 36) std::fill(bytes.begin() + 24, bytes.begin() + 36, '\0');
    return bytes;
}

// Starts the update in a child process; the child ends with 0 on success.
pid_t StartUpdate(UpdateFolder& folder)
{
    const pid_t child = fork();
    if (child == 0) _exit(folder.Run() == UpdateOutcome::Updated ? 0 : 1);
    return child;
}

// An update killed at any moment leaves the previous profile or the whole
// new one. The kills are spread evenly over the time an undisturbed update
// takes, and a little beyond it. The one moment the finished file has a
// temporary name, between naming it and the rename, can leave that name
// behind; the next save in the folder removes it, and nothing else is ever
// left.
TEST(KilledUpdate, LeavesTheOldOrTheWholeNewProfileAndNothingElse)
{
    constexpr int kKills = 50;
    UpdateFolder folder(MakeFolder("killed"));
    test::ProfileOptions options;
    options.lut16 = true;  // the larger profile: a longer write to land in
    WriteBytes(folder.BaseProfile(), test::ProfileBytes(test::MakeProfile(options)));
    const auto entries = test::FolderEntries(folder.dir);

    const auto start = std::chrono::steady_clock::now();
    int status = -1;
    ASSERT_EQ(waitpid(StartUpdate(folder), &status, 0) > 0 && WIFEXITED(status) ? WEXITSTATUS(status) : -1, 0);
    const auto duration = std::chrono::steady_clock::now() - start;
    const std::string updated = Undated(test::FileText(folder.Output()));
    ASSERT_NE(updated, Undated(kPreviousOutput));

    int oldLeft = 0;
    int namesLeft = 0;
    for (int kill = 0; kill < kKills; ++kill) {
        SCOPED_TRACE(kill);
        WriteBytes(folder.Output(), std::string(kPreviousOutput));
        const pid_t child = StartUpdate(folder);
        ASSERT_GT(child, 0);
        std::this_thread::sleep_for(duration * kill * 6 / (5 * kKills));
        ::kill(child, SIGKILL);
        waitpid(child, &status, 0);
        const std::string output = test::FileText(folder.Output());
        if (output == kPreviousOutput)
            ++oldLeft;
        else
            EXPECT_EQ(Undated(output), updated) << "neither the old nor the whole new profile";
        for (const std::string& name : test::FolderEntries(folder.dir)) {
            if (entries.count(name) != 0) continue;
            EXPECT_EQ(name.rfind(".tvx", 0), 0u) << name;
            ++namesLeft;
        }
    }
    ASSERT_EQ(waitpid(StartUpdate(folder), &status, 0) > 0 && WIFEXITED(status) ? WEXITSTATUS(status) : -1, 0);
    EXPECT_EQ(test::FolderEntries(folder.dir), entries);
    std::printf("%d of %d kills left the previous profile, %d a temporary name until the next save\n", oldLeft, kKills,
                namesLeft);
    fs::remove_all(folder.dir);
}
#endif

}  // namespace
}  // namespace tvx::test
