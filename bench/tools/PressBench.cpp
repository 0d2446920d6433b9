// Cost of the press model for the demo generator: one prediction, a whole
// 11-step lattice (what one A2B table needs), and fitting a data set.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "tools/press/PatchSampler.h"
#include "tools/press/PressDefaults.h"
#include "tools/press/PressFit.h"

namespace {

void BM_PredictXyz(benchmark::State& state)
{
    tvx::PressModel model = tvx::LoadStandardPress(tvx::PressStandard::Fogra39);
    std::vector<tvx::CmykBytes> patches = tvx::RandomPatches(1024, 1);
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(tvx::PredictXyzBytes(model, patches[i++ & 1023].data()));
    }
}
BENCHMARK(BM_PredictXyz);

void BM_PredictLattice(benchmark::State& state)
{
    tvx::PressModel model = tvx::LoadStandardPress(tvx::PressStandard::Fogra39);
    for (auto _ : state) {
        double sum = 0.0;
        for (int n = 0; n < 14641; ++n) {
            int rest = n;
            std::uint8_t cmyk[4];
            for (int ink = 0; ink < 4; ++ink, rest /= 11) cmyk[ink] = static_cast<std::uint8_t>(rest % 11 * 255 / 10);
            sum += tvx::PredictXyzBytes(model, cmyk)[1];
        }
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_PredictLattice)->Unit(benchmark::kMillisecond);

void BM_FitFogra39(benchmark::State& state)
{
    tvx::PressData data;
    std::string path = std::string(tvx::kPressDataFolder) + "/" + tvx::PressDataFileName(tvx::PressStandard::Fogra39);
    if (!tvx::LoadPressData(path, data)) {
        state.SkipWithError("FOGRA39L.ti3 is not installed");
        return;
    }
    for (auto _ : state) {
        tvx::PressModel model;
        benchmark::DoNotOptimize(tvx::FitPressModel(data, model));
    }
}
BENCHMARK(BM_FitFogra39)->Unit(benchmark::kMillisecond);

}  // namespace
