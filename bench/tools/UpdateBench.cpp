// The whole update in one process, as `tonivex-cli update` runs it but
// written to memory: both measurement files read, the engine run, the base
// profile read and rewritten. On the demo folder's EURO profile (lut8,
// 11-node A2B grids) with its drifted 35- and 140-colour measurements,
// the standard way and the precise way.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "color/Lattice.h"
#include "tools/demo/DemoData.h"
#include "updater/app/PreciseUpdate.h"
#include "updater/data/MeasurementSet.h"
#include "updater/data/Preferences.h"
#include "updater/engine/Corrections.h"
#include "updater/icc/Rewriter.h"

namespace tvx {
namespace {

namespace fs = std::filesystem;

// One demo folder for the whole program: generating it takes seconds.
const fs::path& DemoFolder()
{
    static const fs::path dir = [] {
        const fs::path made = fs::temp_directory_path() / ("update-bench-" + std::to_string(::getpid()));
        std::vector<std::string> notes;
        std::string error;
        if (WriteDemoData(made.string(), DemoOptions{}, notes, error) != 1) {
            std::fprintf(stderr, "demo folder: %s\n", error.c_str());
            std::exit(1);
        }
        std::atexit([] { fs::remove_all(DemoFolder()); });
        return made;
    }();
    return dir;
}

bool ReadSet(const fs::path& path, MeasurementSet& set)
{
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) return false;
    const bool read = ReadMeasurementSet(file, set) == 1;
    std::fclose(file);
    set.kind = 0;
    return read;
}

// One update; 0 on success.
int UpdateOnce(const fs::path& dir, int chartKind, bool precise, std::vector<std::uint8_t>& written)
{
    // PrName.ini lists EURO in slot 0.
    const std::string profile = "Profile folder\\EURO";
    auto referenceSet = std::make_unique<MeasurementSet>();
    auto newSet = std::make_unique<MeasurementSet>();
    const std::string chart = chartKind == kChart35 ? "35" : "140";
    if (!ReadSet(dir / "Profile folder" / "EURO.cal", *referenceSet) ||
        !ReadSet(dir / ("drift-" + chart + ".txt"), *newSet))
        return -1;
    Preferences preferences;
    SetDefaultPreferences(preferences);
    preferences.chartKind = chartKind;
    preferences.preciseUpdate = precise ? 1 : 0;
    const auto memory = std::make_unique<WorkBufferMemory>();
    const WorkBuffers buffers = memory->Buffers();
    const std::string outputName = (dir / "Updated.icm").string();

    std::FILE* base = std::fopen((dir / "Profile folder" / "EURO").c_str(), "rb");
    char* bytes = nullptr;
    std::size_t length = 0;
    std::FILE* output = open_memstream(&bytes, &length);
    int result = 0;
    if (precise) {
        result = RunPreciseUpdate(*referenceSet, *newSet, dir.string(), base, output, outputName, buffers,
                                  OptionsOf(preferences));
    } else {
        ColorTriple mediaWhite{};
        result = ComputeCorrections(*referenceSet, *newSet, dir.string(), profile, buffers, mediaWhite,
                                    OptionsOf(preferences));
        if (result == 0) result = RewriteProfile(buffers, base, output, outputName, mediaWhite, OptionsOf(preferences));
    }
    std::fclose(base);
    std::fclose(output);
    written.assign(bytes, bytes + length);
    std::free(bytes);
    return result;
}

void RunUpdate(benchmark::State& state, int chartKind, bool precise)
{
    const fs::path& dir = DemoFolder();
    std::vector<std::uint8_t> written;
    for (auto _ : state) {
        if (UpdateOnce(dir, chartKind, precise, written) != 0) state.SkipWithError("update failed");
        benchmark::DoNotOptimize(written.data());
    }
    state.counters["bytes"] = static_cast<double>(written.size());
}

void BM_Update35(benchmark::State& state) { RunUpdate(state, kChart35, false); }
void BM_Update140(benchmark::State& state) { RunUpdate(state, kChart140, false); }
void BM_UpdatePrecise140(benchmark::State& state) { RunUpdate(state, kChart140, true); }

BENCHMARK(BM_Update35)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Update140)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UpdatePrecise140)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tvx
