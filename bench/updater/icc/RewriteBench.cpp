// RewriteProfile from file to file, as the update command runs it (budget
// 10 ms): an 11-node lut8 profile like the demo's base profiles, and a
// lut16 profile whose 4096-entry tables all change length.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <vector>

#include "color/Lattice.h"
#include "tests/updater/icc/TestProfiles.h"
#include "updater/icc/Rewriter.h"

namespace {

using namespace tvx;

void RunRewrite(benchmark::State& state, const test::ProfileOptions& options, int chartKind)
{
    std::vector<std::uint8_t> base = test::ProfileBytes(test::MakeProfile(options));
    const std::vector<std::uint8_t> curves = test::TestCurves();
    const std::vector<ColorTriple> grid(kGridSize, ColorTriple{{1.5f, -2.0f, 0.5f}});
    Preferences prefs;
    prefs.chartKind = chartKind;
    const std::tm now{};
    for (auto _ : state) {
        std::FILE* in = fmemopen(base.data(), base.size(), "rb");
        char* written = nullptr;
        std::size_t length = 0;
        std::FILE* out = open_memstream(&written, &length);
        const int result = RewriteProfile(test::BuffersOf(curves, grid), in, out, "Paper A.icm",
                                          ColorTriple{{96.4f, 100.0f, 82.5f}}, OptionsOf(prefs), now);
        std::fclose(in);
        std::fclose(out);
        std::free(written);
        if (result != kRewriteOk) state.SkipWithError("rewrite failed");
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * base.size()));
}

void BM_RewriteLut8Grid11(benchmark::State& state) { RunRewrite(state, test::ProfileOptions{}, kChart140); }

void BM_RewriteLut16(benchmark::State& state)
{
    test::ProfileOptions options;
    options.lut16 = true;
    options.a2bGrid = 9;
    options.b2aGrid = 17;
    options.a2bInputEntries = 4096;
    options.b2aOutputEntries = 4096;
    RunRewrite(state, options, kChart35);
}

BENCHMARK(BM_RewriteLut8Grid11)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RewriteLut16)->Unit(benchmark::kMillisecond);

}  // namespace
