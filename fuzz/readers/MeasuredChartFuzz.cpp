// Feeds arbitrary bytes to the measured chart reader: CGATS rows, then the
// chart built from them, then the same rows matched as its reference. A
// chart that builds must hold the paper first and usable ink steps, and
// its own rows must match it as a reference, value for value.
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "updater/data/MeasuredChart.h"

namespace {

void CheckSteps(const tvx::MeasurementSet& set)
{
    for (int ink = 0; ink < 4; ++ink) {
        int steps = 0;
        bool solid = false;
        for (int p = 1; p < set.count; ++p) {
            const std::uint8_t* v = set.cmyk[p];
            bool single = v[ink] != 0;
            for (int other = 0; other < 4; ++other) single = single && (other == ink || v[other] == 0);
            if (!single) continue;
            ++steps;
            solid = solid || v[ink] == 255;
        }
        if (steps < tvx::kMinInkSteps || steps > tvx::kMaxInkSteps || !solid) std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::vector<tvx::CgatsPatch> patches;
    std::string message;
    if (tvx::ReadCgatsPatches(text, patches, message) != 1) {
        if (message.empty()) std::abort();
        return 0;
    }
    auto chart = std::make_unique<tvx::MeasurementSet>();
    std::string note;
    if (tvx::BuildMeasuredChart(patches, *chart, message, note) != 1) {
        if (message.empty() || chart->count != 0) std::abort();
        return 0;
    }
    if (chart->count < 1 || chart->count > tvx::kMaxPatches) std::abort();
    const std::uint8_t paper[4] = {0, 0, 0, 0};
    if (std::memcmp(chart->cmyk[0], paper, 4) != 0) std::abort();
    CheckSteps(*chart);

    auto reference = std::make_unique<tvx::MeasurementSet>();
    if (tvx::MatchChartReference(patches, *chart, *reference, message) != 1) std::abort();
    if (reference->count != chart->count) std::abort();
    const std::size_t count = static_cast<std::size_t>(chart->count);
    if (std::memcmp(reference->cmyk, chart->cmyk, 4 * count) != 0) std::abort();
    if (std::memcmp(reference->xyz, chart->xyz, sizeof(float) * 3 * count) != 0) std::abort();
    return 0;
}
