// CGATS on the command line: measurement files of other tools read for a
// chart, and `convert` between our own format and CGATS.
#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "common/FileUtil.h"
#include "tools/CliCommands.h"
#include "updater/app/MeasurementFiles.h"
#include "updater/data/CgatsFile.h"
#include "updater/data/MeasuredChart.h"
#include "updater/data/MessageTable.h"
#include "updater/data/SetAverage.h"

namespace tvx::cli {

bool ReadMeasurementsForChart(const std::string& path, MeasurementSet& set, const Preferences& preferences)
{
    std::string message;
    switch (LoadCgatsMeasurementFile(path, preferences, set, message)) {
        case CgatsLoad::NotCgats:
            return ReadMeasurements(path, preferences.colorMode, set);
        case CgatsLoad::Failed:
            std::fprintf(stderr, "%s\n", message.c_str());
            return false;
        case CgatsLoad::Loaded:
            break;
    }
    return true;
}

bool ReadAveragedMeasurements(const Options& options, MeasurementSet& set, const Preferences& preferences)
{
    const std::vector<std::string> paths = options.GetAll("--measurements");
    if (paths.size() == 1) return ReadMeasurementsForChart(paths[0], set, preferences);
    std::vector<PatchDisagreement> disagreements;
    std::string message;
    if (!ReadAveragedMeasurementFiles(paths, preferences, set, disagreements, message)) {
        std::fprintf(stderr, "%s\n", message.c_str());
        return false;
    }
    for (const PatchDisagreement& d : disagreements) {
        std::fprintf(stderr, "tonivex-cli: %s\n", DescribeDisagreement(d, set, paths).c_str());
    }
    return true;
}

namespace {

// One file scored whole.
bool ReadOneWholeChart(const std::string& path, std::vector<CgatsPatch>& chart, std::string& message)
{
    std::vector<CgatsPatch> patches;
    const LoadResult loaded = LoadPatchFile(path, patches, message);
    if (loaded != LoadResult::Ok && message.empty()) message = LoadFailureText(loaded);
    return loaded == LoadResult::Ok && BuildWholeChart(patches, chart, message) == 1;
}

// Several files scored whole are readings of one chart: averaged as the
// files of a chart are, their disagreements named. They must fit a set.
bool AverageWholeCharts(const std::vector<std::vector<CgatsPatch>>& charts, const std::vector<std::string>& paths,
                        std::vector<CgatsPatch>& chart)
{
    std::vector<std::unique_ptr<MeasurementSet>> sets;
    std::vector<const MeasurementSet*> views;
    for (const std::vector<CgatsPatch>& one : charts) {
        if (one.size() > std::size_t(kMaxPatches)) {
            std::fprintf(stderr, "%s\n", FillText(kTextScoredOneAtATime, {std::to_string(kMaxPatches)}).c_str());
            return false;
        }
        sets.push_back(std::make_unique<MeasurementSet>());
        sets.back()->count = int(one.size());
        for (std::size_t p = 0; p < one.size(); ++p) {
            std::copy_n(one[p].cmyk, 4, sets.back()->cmyk[p]);
            for (int i = 0; i < 3; ++i) sets.back()->xyz[p][i] = float(one[p].xyz[i]);
        }
        views.push_back(sets.back().get());
    }
    auto mean = std::make_unique<MeasurementSet>();
    std::vector<PatchDisagreement> disagreements;
    std::string message;
    if (!AverageMeasurementSets(views, *mean, disagreements, message)) {
        std::fprintf(stderr, "%s\n", message.c_str());
        return false;
    }
    for (const PatchDisagreement& d : disagreements)
        std::fprintf(stderr, "tonivex-cli: %s\n", DescribeDisagreement(d, *mean, paths).c_str());
    chart.assign(std::size_t(mean->count), CgatsPatch{});
    for (int p = 0; p < mean->count; ++p) {
        std::copy_n(mean->cmyk[p], 4, chart[p].cmyk);
        for (int i = 0; i < 3; ++i) chart[p].xyz[i] = mean->xyz[p][i];
    }
    return true;
}

}  // namespace

bool ReadWholeChart(const std::vector<std::string>& paths, std::vector<CgatsPatch>& chart)
{
    std::vector<std::vector<CgatsPatch>> charts(paths.size());
    for (std::size_t f = 0; f < paths.size(); ++f) {
        std::string message;
        if (!ReadOneWholeChart(paths[f], charts[f], message)) {
            // Of several files, the one that failed is named.
            std::fprintf(stderr, "%s%s\n", message.c_str(), paths.size() > 1 ? ("\n" + paths[f]).c_str() : "");
            return false;
        }
    }
    if (charts.size() == 1) {
        chart = std::move(charts[0]);
        return true;
    }
    return AverageWholeCharts(charts, paths, chart);
}

bool ParseChartName(const std::string& text, int& kind)
{
    if (text == "custom")
        kind = kCustomChart;
    else if (text == "35")
        kind = kChart35;
    else if (text == "140")
        kind = kChart140;
    else if (text == "any")
        kind = kMeasuredChart;
    else
        return false;
    return true;
}

bool ChartOptions(const Options& options, Preferences& preferences, std::string& error)
{
    if (options.Has("--chart")) {
        if (!ParseChartName(options.Get("--chart"), preferences.chartKind)) {
            error = "--chart must be custom, 35, 140 or any";
            return false;
        }
        preferences.levelCount = preferences.chartKind == kCustomChart ? preferences.levelCounts[0] : 6;
    }
    if (!options.Has("--levels")) return true;
    if (options.Has("--chart") && preferences.chartKind != kCustomChart) {
        error = "--levels applies to the custom chart only";
        return false;
    }
    if (!ParseLevels(options.Get("--levels"), preferences)) {
        error = "--levels needs 1 to 4 rising percentages between 0 and 100, e.g. 10,20,40,70";
        return false;
    }
    // As the custom chart setup's "Apply": the levels make it the chart in force.
    preferences.chartKind = kCustomChart;
    return true;
}

namespace {

// Every patch of a CGATS file IN as a file of our own format, paper first.
int ConvertWholeChart(const std::string& in, const std::string& out)
{
    std::vector<CgatsPatch> chart;
    if (!ReadWholeChart({in}, chart)) return 1;
    if (chart.size() > std::size_t(kMaxPatches)) {
        const std::string counts =
            FillText(kTextTooManyPatches, {std::to_string(chart.size()), std::to_string(kMaxPatches)});
        std::fprintf(stderr, "%s\n", counts.c_str());
        return 1;
    }
    auto set = std::make_unique<MeasurementSet>();
    set->count = int(chart.size());
    for (int p = 0; p < set->count; ++p) {
        std::copy_n(chart[p].cmyk, 4, set->cmyk[p]);
        for (int i = 0; i < 3; ++i) set->xyz[p][i] = float(chart[p].xyz[i]);
    }
    if (SaveFileAtomically(out, [&](std::FILE* file) { return WriteMeasurementSet(file, *set); }) == 1) return 0;
    std::fprintf(stderr, "%s\n", kTextCanNotRead);
    return 1;
}

}  // namespace

int Convert(const std::vector<std::string>& args)
{
    Options options;
    std::string error;
    if (!options.Parse(args, {"--chart", "--levels"}, {}, error)) return UsageError(error);
    if (options.positional.size() != 2) return UsageError("convert needs IN and OUT");
    auto preferences = std::make_unique<Preferences>();
    SetDefaultPreferences(*preferences);
    if (!ChartOptions(options, *preferences, error)) return UsageError(error);

    const std::string& in = options.positional[0];
    const std::string& out = options.positional[1];
    std::string text;
    if (preferences->chartKind == kMeasuredChart && ReadExchangeFileText(in, text)) return ConvertWholeChart(in, out);
    auto set = std::make_unique<MeasurementSet>();
    std::string message;
    int (*write)(std::FILE*, const MeasurementSet&) = &WriteCgatsMeasurementSet;
    switch (LoadCgatsMeasurementFile(in, *preferences, *set, message)) {
        case CgatsLoad::Failed:
            std::fprintf(stderr, "%s\n", message.c_str());
            return 1;
        case CgatsLoad::Loaded:
            write = &WriteMeasurementSet;
            break;
        case CgatsLoad::NotCgats:
            if (!ReadMeasurements(in, 0, *set)) return 1;
            break;
    }
    if (SaveFileAtomically(out, [&](std::FILE* file) { return write(file, *set); }) != 1) {
        std::fprintf(stderr, "%s\n", SaveFailureMessage(kTextCanNotRead).c_str());
        return 1;
    }
    return 0;
}

}  // namespace tvx::cli
