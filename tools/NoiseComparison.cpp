// noise-comparison: the updates of the demo working folder from readings
// with instrument noise, as update-comparison scores them without: several
// seeds, with and without noise on the paper white, one reading per patch
// or the mean of several.
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "common/FileUtil.h"
#include "tools/ScoreUpdate.h"
#include "tools/demo/DemoData.h"
#include "tools/demo/ReadingNoise.h"
#include "updater/data/SetAverage.h"

namespace {

using tvx::UpdateMethod;

struct Case {
    int chartKind;
    const char* chart;
    UpdateMethod method;
    int readings;
};

constexpr Case kCases[] = {
    {tvx::kChart140, "140", UpdateMethod::Standard, 1}, {tvx::kChart140, "140", UpdateMethod::Precise, 1},
    {tvx::kChart140, "140", UpdateMethod::Precise, 3},  {tvx::kChart35, "35", UpdateMethod::Standard, 1},
    {tvx::kChart35, "35", UpdateMethod::Precise, 1},    {tvx::kChart35, "35", UpdateMethod::Precise, 3},
};

bool Load(const std::string& path, tvx::MeasurementSet& set)
{
    if (tvx::LoadMeasurementFile(path, 0, set) == tvx::LoadResult::Ok) return true;
    std::fprintf(stderr, "noise-comparison: can not read %s\n", path.c_str());
    return false;
}

// `readings` noisy readings of `clean`, averaged.
bool NoisyReadings(const tvx::MeasurementSet& clean, const tvx::ReadingNoise& noise, int readings,
                   tvx::MeasurementSet& mean)
{
    std::vector<std::unique_ptr<tvx::MeasurementSet>> sets;
    std::vector<const tvx::MeasurementSet*> views;
    for (int r = 0; r < readings; ++r) {
        sets.push_back(std::make_unique<tvx::MeasurementSet>(clean));
        tvx::AddReadingNoise(*sets.back(), noise, r);
        views.push_back(sets.back().get());
    }
    std::vector<tvx::PatchDisagreement> disagreements;
    std::string message;
    return tvx::AverageMeasurementSets(views, mean, disagreements, message);
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 2 || argc > 4) {
        std::fputs(
            "usage: noise-comparison DIR [NOISE [SEEDS]]\n"
            "  writes the demo folder DIR/lut8 and prints CIEDE2000 (mean, p95, max) on the held-out\n"
            "  patches of updates from readings with relative XYZ noise NOISE (default 0.004),\n"
            "  for seeds 1..SEEDS (default 3), without and with noise on the paper white\n",
            stderr);
        return 1;
    }
    const std::string dir = tvx::JoinPath(argv[1], "lut8");
    tvx::ReadingNoise noise;
    if (argc > 2) noise.relative = std::atof(argv[2]);
    const int seeds = argc > 3 ? std::atoi(argv[3]) : 3;
    std::vector<std::string> notes;
    std::string error;
    if (tvx::WriteDemoData(dir, tvx::DemoOptions{}, notes, error) != 1) {
        std::fprintf(stderr, "noise-comparison: %s\n", error.c_str());
        return 1;
    }

    std::printf("noise %.2f %%\n%-7s %-5s %-5s %-9s %-5s %-4s %5s %5s %5s\n", noise.relative * 100, "drift", "paper",
                "chart", "method", "reads", "seed", "mean", "p95", "max");
    auto clean = std::make_unique<tvx::MeasurementSet>();
    auto noisy = std::make_unique<tvx::MeasurementSet>();
    auto heldOut = std::make_unique<tvx::MeasurementSet>();
    const std::string output = tvx::JoinPath(dir, "Noisy.icm");
    for (const std::string drift : {"drift", "drift2"}) {
        if (!Load(tvx::JoinPath(dir, drift + "-heldout.txt"), *heldOut)) return 1;
        for (const bool paper : {false, true}) {
            noise.paper = paper;
            for (const Case& c : kCases) {
                if (!Load(tvx::JoinPath(dir, drift + "-" + c.chart + ".txt"), *clean)) return 1;
                for (int seed = 1; seed <= seeds; ++seed) {
                    noise.seed = static_cast<std::uint64_t>(seed);
                    tvx::VerifyResult result;
                    if (!NoisyReadings(*clean, noise, c.readings, *noisy) ||
                        !tvx::UpdateAndScore(dir, *noisy, c.chartKind, c.method, output, *heldOut, result, error)) {
                        std::fprintf(stderr, "noise-comparison: %s %s %s: %s\n", drift.c_str(), c.chart,
                                     tvx::MethodName(c.method), error.c_str());
                        return 1;
                    }
                    std::printf("%-7s %-5s %-5s %-9s %-5d %-4d %5.2f %5.2f %5.2f\n", drift.c_str(),
                                paper ? "noisy" : "clean", c.chart, tvx::MethodName(c.method), c.readings, seed,
                                result.mean, result.p95, result.max);
                }
            }
        }
    }
    return 0;
}
