// tonivex-cli --curves-csv writes its curve file as atomically as the
// profile. The update itself is replaced here by a stand-in that fills the
// curves and then lets the disk "fill up", so only the curve file's save
// meets the failure.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>

#include "common/Fault.h"
#include "common/FileUtil.h"
#include "tests/TestFiles.h"
#include "tools/CliCommands.h"
#include "updater/app/UpdateCommand.h"
#include "updater/data/ChartLayouts.h"

namespace tvx {
namespace {

bool diskFullAfterUpdate = false;
std::optional<InjectedFault> diskFull;

// Stand-in for the update itself: like the real one it offers the finished
// curves to the host before the profile would be saved, and fails when the
// host declines.
UpdateOutcome FillCurvesThenUpdate(UpdateState& state, UpdateHost& host)
{
    for (int i = 0; i < kCurveBufferSize; ++i) state.buffers.curveBuffer[i] = static_cast<std::uint8_t>(255 - i % 256);
    if (diskFullAfterUpdate) diskFull.emplace(Fault::Save);
    return host.ProfileReady(state.buffers.curveBuffer) ? UpdateOutcome::Updated : UpdateOutcome::Failed;
}

namespace fs = std::filesystem;

TEST(CurvesCsv, FailedSaveKeepsThePreviousFileAndNoTemporaryFile)
{
    const fs::path dir = test::MakeTempFolder("curves-csv");
    // A set of the 35-colour chart, which the command checks the file against.
    auto set = std::make_unique<MeasurementSet>();
    auto preferences = std::make_unique<Preferences>();
    SetDefaultPreferences(*preferences);
    auto layout = std::make_unique<ChartLayout>();
    ASSERT_EQ(ChartLayoutForKind(kChart35, *preferences, *layout), 1);
    set->count = layout->count;
    for (int i = 0; i < layout->count; ++i) {
        std::copy(layout->elements[i].cmyk, layout->elements[i].cmyk + 4, set->cmyk[i]);
        std::fill(set->xyz[i], set->xyz[i] + 3, i == 0 ? 90.0f : 40.0f);
    }
    ASSERT_EQ(
        SaveFileAtomically((dir / "new.txt").string(), [&](std::FILE* f) { return WriteMeasurementSet(f, *set); }), 1);
    std::ofstream(dir / "curves.csv", std::ios::binary) << "previous curves\n";
    const std::vector<std::string> args = {"--workdir",      dir.string(),
                                           "--measurements", (dir / "new.txt").string(),
                                           "--output",       (dir / "out.icm").string(),
                                           "--curves-csv",   (dir / "curves.csv").string()};
    const auto before = test::FolderEntries(dir);

    diskFullAfterUpdate = true;
    EXPECT_EQ(cli::Update(args, FillCurvesThenUpdate), 1);
    diskFull.reset();
    EXPECT_EQ(test::FileText(dir / "curves.csv"), "previous curves\n");
    EXPECT_EQ(test::FolderEntries(dir), before);

    diskFullAfterUpdate = false;
    EXPECT_EQ(cli::Update(args, FillCurvesThenUpdate), 0);
    const std::string written = test::FileText(dir / "curves.csv");
    EXPECT_EQ(written.rfind("input,C0,M0,Y0,K0,C1,M1,Y1,K1\n0,255,255,255,255,255,255,255,255\n", 0), 0u);
    EXPECT_EQ(test::FolderEntries(dir), before);
    fs::remove_all(dir);
}

}  // namespace
}  // namespace tvx
