// noise-comparison: the updates of the demo working folder from readings
// with instrument noise, as update-comparison scores them without: several
// seeds, with and without noise on the paper white, one reading per patch
// or the mean of several; the charts of the measuring windows, then
// measured charts (a media wedge, the IT8.7/4 set).
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "common/FileUtil.h"
#include "tools/MeasuredChartScore.h"
#include "tools/ScoreUpdate.h"
#include "tools/demo/DemoData.h"
#include "tools/demo/ReadingNoise.h"
#include "tools/press/PressDefaults.h"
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
    {tvx::kChart140, "140", UpdateMethod::Standard, 1}, {tvx::kChart140, "140", UpdateMethod::Standard, 3},
    {tvx::kChart140, "140", UpdateMethod::Precise, 1},  {tvx::kChart140, "140", UpdateMethod::Precise, 3},
    {tvx::kChart35, "35", UpdateMethod::Standard, 1},   {tvx::kChart35, "35", UpdateMethod::Precise, 1},
    {tvx::kChart35, "35", UpdateMethod::Precise, 3},
};

// A measured chart and how its reference is had. The reference stays
// without noise: it stands for the chart measured when the press was
// characterised, averaged over many sheets.
struct MeasuredCase {
    const char* chart;
    tvx::ChartReference reference;
};

constexpr MeasuredCase kMeasuredCases[] = {{"wedge", tvx::ChartReference::ReferencePress},
                                           {"wedge", tvx::ChartReference::BaseProfile},
                                           {"it874", tvx::ChartReference::ReferencePress}};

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

// Seeds to draw from, both included. Settings are tuned on seeds other
// than the first three, which the README's figures come from.
struct Seeds {
    int first = 1;
    int last = 3;
};

// "N" for 1..N, or "FIRST-LAST".
Seeds ParseSeeds(const char* text)
{
    Seeds seeds;
    const char* dash = std::strchr(text, '-');
    seeds.first = dash != nullptr ? std::atoi(text) : 1;
    seeds.last = std::atoi(dash != nullptr ? dash + 1 : text);
    return seeds;
}

struct Scored {
    std::string drift;
    bool paper;
    const char* chart;
    const char* method;
    int readings;
    int seed;
};

void PrintScore(const Scored& s, const tvx::VerifyResult& result)
{
    std::printf("%-7s %-5s %-5s %-9s %-5d %-4d %5.2f %5.2f %5.2f\n", s.drift.c_str(), s.paper ? "noisy" : "clean",
                s.chart, s.method, s.readings, s.seed, result.mean, result.p95, result.max);
}

// Every seed of one update: `readings` noisy readings of `clean`,
// averaged, then updated and scored.
bool ScoreSeeds(const std::string& dir, const tvx::MeasurementSet& clean, int chartKind, UpdateMethod method,
                const tvx::MeasurementSet* chartReference, const tvx::MeasurementSet& heldOut, tvx::ReadingNoise noise,
                const Seeds& seeds, Scored row)
{
    auto noisy = std::make_unique<tvx::MeasurementSet>();
    const std::string output = tvx::JoinPath(dir, "Noisy.icm");
    for (row.seed = seeds.first; row.seed <= seeds.last; ++row.seed) {
        noise.seed = static_cast<std::uint64_t>(row.seed);
        tvx::VerifyResult result;
        std::string error;
        if (!NoisyReadings(clean, noise, row.readings, *noisy) ||
            !tvx::UpdateAndScore(dir, *noisy, chartKind, method, output, heldOut, result, error, chartReference)) {
            std::fprintf(stderr, "noise-comparison: %s %s %s: %s\n", row.drift.c_str(), row.chart, row.method,
                         error.c_str());
            return false;
        }
        PrintScore(row, result);
    }
    return true;
}

bool MeasuredChartRows(const std::string& dir, const std::string& drift, const tvx::MeasurementSet& heldOut,
                       const tvx::ReadingNoise& noise, const Seeds& seeds)
{
    const tvx::PressModel reference = tvx::LoadStandardPress(tvx::PressStandard::Fogra39);
    tvx::PressModel drifted;
    if (!tvx::DemoDriftedPress(drift, drifted)) return false;
    const std::string it874Path = tvx::DemoCharacterisationPath();
    auto chart = std::make_unique<tvx::MeasurementSet>();
    auto chartReference = std::make_unique<tvx::MeasurementSet>();
    for (const MeasuredCase& c : kMeasuredCases) {
        const bool wedge = std::string(c.chart) == "wedge";
        const std::vector<tvx::CmykBytes> values =
            wedge ? tvx::MediaWedgeValues() : tvx::CharacterisationValues(it874Path);
        if (values.empty()) {
            std::fprintf(stderr, "noise-comparison: %s is missing: no %s rows\n", it874Path.c_str(), c.chart);
            continue;
        }
        std::string note, error;
        if (!tvx::MakeMeasuredChart(values, drifted, reference, c.reference, *chart, *chartReference, note, error)) {
            std::fprintf(stderr, "noise-comparison: %s %s: %s\n", drift.c_str(), c.chart, error.c_str());
            return false;
        }
        const bool withReference = c.reference == tvx::ChartReference::ReferencePress;
        for (const int readings : {1, 3}) {
            const Scored row{drift, noise.paper, c.chart, tvx::ReferenceName(c.reference), readings, 0};
            if (!ScoreSeeds(dir, *chart, tvx::kMeasuredChart, UpdateMethod::Precise,
                            withReference ? chartReference.get() : nullptr, heldOut, noise, seeds, row))
                return false;
        }
    }
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 2 || argc > 4) {
        std::fputs(
            "usage: noise-comparison DIR [NOISE [SEEDS]]\n"
            "  writes the demo folder DIR/lut8 and prints CIEDE2000 (mean, p95, max) on the held-out\n"
            "  patches of updates from readings with relative XYZ noise NOISE (default 0.004),\n"
            "  for seeds 1..SEEDS (default 3; FIRST-LAST for others), without and with noise on the\n"
            "  paper white\n",
            stderr);
        return 1;
    }
    const std::string dir = tvx::JoinPath(argv[1], "lut8");
    tvx::ReadingNoise noise;
    if (argc > 2) noise.relative = std::atof(argv[2]);
    Seeds seeds;
    if (argc > 3) seeds = ParseSeeds(argv[3]);
    std::vector<std::string> notes;
    std::string error;
    if (tvx::WriteDemoData(dir, tvx::DemoOptions{}, notes, error) != 1) {
        std::fprintf(stderr, "noise-comparison: %s\n", error.c_str());
        return 1;
    }

    std::printf("noise %.2f %%\n%-7s %-5s %-5s %-9s %-5s %-4s %5s %5s %5s\n", noise.relative * 100, "drift", "paper",
                "chart", "method", "reads", "seed", "mean", "p95", "max");
    auto clean = std::make_unique<tvx::MeasurementSet>();
    auto heldOut = std::make_unique<tvx::MeasurementSet>();
    for (const std::string drift : {"drift", "drift2"}) {
        if (!Load(tvx::JoinPath(dir, drift + "-heldout.txt"), *heldOut)) return 1;
        for (const bool paper : {false, true}) {
            noise.paper = paper;
            for (const Case& c : kCases) {
                if (!Load(tvx::JoinPath(dir, drift + "-" + c.chart + ".txt"), *clean)) return 1;
                const Scored row{drift, paper, c.chart, tvx::MethodName(c.method), c.readings, 0};
                if (!ScoreSeeds(dir, *clean, c.chartKind, c.method, nullptr, *heldOut, noise, seeds, row)) return 1;
            }
            if (!MeasuredChartRows(dir, drift, *heldOut, noise, seeds)) return 1;
        }
    }
    return 0;
}
