#include <cstdio>
#include <memory>

#include "common/FileUtil.h"
#include "tools/CliCommands.h"
#include "updater/app/MeasurementFiles.h"
#include "updater/app/Verify.h"
#include "updater/data/ChartLayouts.h"
#include "updater/data/MeasuredChart.h"
#include "updater/data/MessageTable.h"
#include "updater/data/PlausibleValues.h"

namespace tvx::cli {

namespace {

// `cmykOf` gives the device values of a scored element.
template <typename CmykOf>
int Score(const std::string& profile, bool scored, const VerifyResult& result, CmykOf cmykOf)
{
    if (!scored) {
        std::fprintf(stderr, "%s\n", IsRegularFile(profile) ? kTextCanNotEvaluate : kTextCanNotRead);
        return 1;
    }
    std::printf("mean %.2f\np95 %.2f\nmax %.2f\n", result.mean, result.p95, result.max);
    for (const PatchError& patch : WorstPatches(result, kReportedPatches)) {
        // Device values in percent, as the user's file gives them.
        std::printf("%d %s %.2f\n", patch.element, DevicePercentText(cmykOf(patch.element)).c_str(), patch.deltaE);
    }
    return 0;
}

// Values the update refuses give no figures either: NaN would print as a
// mean, a zero paper white as infinite differences. `bad` names the first
// such value, or is empty.
bool RefusedAsUnusable(const std::string& bad)
{
    if (bad.empty()) return false;
    std::fprintf(stderr, "%s\n%s\n", kTextUnusableData, bad.c_str());
    return true;
}

// The first value of a whole file that FindImplausibleValue would refuse.
std::string ImplausibleChartText(const std::vector<CgatsPatch>& chart)
{
    for (std::size_t p = 0; p < chart.size(); ++p) {
        for (int j = 0; j < 3; ++j) {
            const float value = float(chart[p].xyz[j]);
            if (!ValuePlausible(int(p), value)) return ImplausibleValueLine({int(p), j, value}, kTextMeasurementsName);
        }
    }
    return {};
}

// Which chart a file scored whole turned out to be, so that a user who
// expected one of the three learns what was scored.
void NoteMatchedChart(const std::vector<CgatsPatch>& chart, const Preferences& preferences)
{
    const int kind = MatchedChartKind(chart, preferences);
    const std::string held = kind == kMeasuredChart ? kTextNoneOfTheCharts : FillText(kTextTheChart, {ChartName(kind)});
    const std::string note = FillText(kTextChartHeld, {held, std::to_string(chart.size())});
    std::fprintf(stderr, "%s\n", note.c_str());
}

// Every patch of the files, the paper first.
int VerifyWholeFile(const Options& options, const Preferences& preferences)
{
    std::vector<CgatsPatch> chart;
    if (!ReadWholeChart(options.GetAll("--measurements"), chart)) return 1;
    if (RefusedAsUnusable(ImplausibleChartText(chart))) return 1;
    if (!options.Has("--chart")) NoteMatchedChart(chart, preferences);
    const std::string profile = options.Get("--profile");
    VerifyResult result;
    const bool scored = IsRegularFile(profile) && VerifyPatchList(profile, chart, result);
    return Score(profile, scored, result, [&chart](int element) { return chart[element].cmyk; });
}

// The patches of the chart in force, matched by device values.
int VerifyChart(const Options& options, const Preferences& preferences)
{
    auto set = std::make_unique<MeasurementSet>();
    if (!ReadAveragedMeasurements(options, *set, preferences)) return 1;
    if (RefusedAsUnusable(ImplausibleValueText(*set, kTextMeasurementsName))) return 1;
    const std::string profile = options.Get("--profile");
    VerifyResult result;
    const bool scored = IsRegularFile(profile) && VerifyProfile(profile, *set, result);
    return Score(profile, scored, result, [&set](int element) { return set->cmyk[element]; });
}

}  // namespace

int Verify(const std::vector<std::string>& args)
{
    Options options;
    std::string error;
    if (!options.Parse(args, {"--profile", "--measurements", "--chart", "--levels"}, {}, error))
        return UsageError(error);
    if (!options.Has("--profile") || !options.Has("--measurements")) {
        return UsageError("verify needs --profile and --measurements");
    }
    auto preferences = std::make_unique<Preferences>();
    SetDefaultPreferences(*preferences);
    if (!ChartOptions(options, *preferences, error)) return UsageError(error);
    // Without a chart named, nothing of the file is left out.
    const bool whole =
        preferences->chartKind == kMeasuredChart || (!options.Has("--chart") && !options.Has("--levels"));
    return whole ? VerifyWholeFile(options, *preferences) : VerifyChart(options, *preferences);
}

}  // namespace tvx::cli
