// Speed of the engine's heavy parts on a 140-colour set and an 11-point
// lattice base profile: sampling, the grid rebuild and a whole run.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <vector>

#include "color/ColorConv.h"
#include "tests/updater/engine/EngineFixtures.h"
#include "updater/data/Preferences.h"
#include "updater/engine/Corrections.h"
#include "updater/engine/GridRebuild.h"
#include "updater/engine/Sampling.h"

namespace tvx {
namespace {

namespace fs = std::filesystem;

// A working folder with the base profile "Profile folder/EURO".
struct WorkFolder {
    WorkFolder() : dir(test::MakeTempFolder("bench"))
    {
        fs::create_directories(fs::path(dir) / "Profile folder");
        test::WriteModelProfile(ProfilePath(), 0.0);
    }
    ~WorkFolder() { fs::remove_all(dir); }
    std::string ProfilePath() const { return (fs::path(dir) / "Profile folder" / "EURO").string(); }
    std::string dir;
};

void BM_SampleBaseProfile(benchmark::State& state)
{
    const WorkFolder folder;
    std::vector<ColorTriple> grid(kGridSize);
    for (auto _ : state) {
        if (SampleBaseProfile(folder.ProfilePath(), "", GridBuffer(grid)) != 0) state.SkipWithError("sampling failed");
        benchmark::DoNotOptimize(grid.data());
    }
}
BENCHMARK(BM_SampleBaseProfile)->Unit(benchmark::kMillisecond);

void BM_RebuildGrid140(benchmark::State& state)
{
    const MeasurementSet reference = test::ChartSet(kChart140, 0.0);
    const MeasurementSet drifted = test::ChartSet(kChart140, 0.15);
    static MeasurementSet difference;
    difference = reference;
    for (int p = 0; p < reference.count; ++p) {
        for (int j = 0; j < 3; ++j) difference.xyz[p][j] = drifted.xyz[p][j] - reference.xyz[p][j];
    }
    static MeasurementSet set;
    std::vector<ColorTriple> value(kGridSize), blend(kGridSize);
    std::vector<float> weight(kGridSize);
    GridWork work{GridBuffer(value), GridBuffer(blend), WeightGrid(weight)};
    for (auto _ : state) {
        set = difference;  // the rebuild grows its set
        RebuildGrid(set, work);
        benchmark::DoNotOptimize(value.data());
    }
    state.counters["patches"] = set.count;
}
BENCHMARK(BM_RebuildGrid140)->Unit(benchmark::kMillisecond);

void BM_ComputeCorrections140(benchmark::State& state)
{
    const WorkFolder folder;
    static const MeasurementSet reference = test::ChartSet(kChart140, 0.0);
    static const MeasurementSet current = test::ChartSet(kChart140, 0.15);
    Preferences preferences;
    SetDefaultPreferences(preferences);
    preferences.chartKind = kChart140;
    const auto buffers = std::make_unique<WorkBufferMemory>();
    ColorTriple mediaWhite{};
    for (auto _ : state) {
        const int result = ComputeCorrections(reference, current, folder.dir, "Profile folder\\EURO",
                                              buffers->Buffers(), mediaWhite, OptionsOf(preferences));
        if (result != 0) state.SkipWithError("engine failed");
        benchmark::DoNotOptimize(buffers->gridBuffer);
    }
}
BENCHMARK(BM_ComputeCorrections140)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tvx
