// The separation rebuild of the precise update alone: the demo's EURO
// profile as the base (17-node lut16 B2A tables, lut8 A2B), its A2B tables
// replaced by those of the first drifted press, and B2A0 to B2A2 solved
// again on them.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>

#include "tools/MeasuredChartScore.h"
#include "tools/demo/DemoProfile.h"
#include "tools/press/PressDefaults.h"
#include "updater/icc/SeparationRebuild.h"

namespace tvx {
namespace {

ProfileImage ProfileOf(const PressModel& press)
{
    const std::vector<std::uint8_t> bytes = BuildDemoProfile(press, {});
    ProfileImage image;
    if (bytes.empty() || ReadProfileImage(bytes.data(), bytes.size(), image) != kImageOk) {
        std::fputs("the demo profile could not be built\n", stderr);
        std::exit(1);
    }
    return image;
}

void BM_RebuildSeparations(benchmark::State& state)
{
    PressModel drifted;
    if (!DemoDriftedPress("drift", drifted)) state.SkipWithError("no drifted press");
    const ProfileImage base = ProfileOf(LoadStandardPress(PressStandard::Fogra39));
    const ProfileImage now = ProfileOf(drifted);
    ProfileImage updated = base;
    for (const std::uint32_t tag : {Signature("A2B0"), Signature("A2B1"), Signature("A2B2")}) {
        ByteReader view;
        TagView(now, tag, view);
        WriteTagBytes(updated, tag, 0, view.Size(), view.Data());
    }
    const InkLimits limits = SeparationInkLimits(base, 0);
    for (auto _ : state) {
        ProfileImage output = updated;
        benchmark::DoNotOptimize(RebuildSeparations(base, output, limits));
    }
}
BENCHMARK(BM_RebuildSeparations)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tvx
