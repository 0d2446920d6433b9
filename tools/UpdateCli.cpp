#include <cstdio>
#include <memory>
#include <string>

#include "common/FileUtil.h"
#include "common/ParseInt.h"
#include "tools/CliCommands.h"
#include "updater/app/ChartCheck.h"
#include "updater/app/CurvesCsv.h"
#include "updater/app/OutputGuard.h"
#include "updater/app/UpdateSession.h"
#include "updater/data/MessageTable.h"

namespace tvx::cli {

namespace {

// Messages go to standard error exactly as the window would show them.
// The curve file is written before the profile is saved, so a curve file
// that cannot be written costs the user no profile and no false success.
class CliHost : public UpdateHost {
public:
    // `curvesCsv` null: no curve file.
    CliHost(std::string output, const std::string* curvesCsv) : output(std::move(output)), curvesCsv(curvesCsv) {}
    void ShowMessage(const std::string& text) override { std::fprintf(stderr, "%s\n", text.c_str()); }
    bool ChooseOutputFile(std::string& path) override
    {
        path = output;
        return true;
    }
    void ShowStatus() override {}
    void CloseStatus() override {}
    bool ProfileReady(CurveView curveBuffer) override
    {
        if (curvesCsv == nullptr || SaveCurvesCsv(*curvesCsv, curveBuffer) == 1) return true;
        ShowMessage(SaveFailureMessage(kTextCanNotRead));
        return false;
    }

private:
    std::string output;
    const std::string* curvesCsv;
};

// Plain digits, at most three, within [low, high].
bool ParseNumberIn(const std::string& text, int low, int high, int& value)
{
    int v = 0;
    if (text.size() > 3 || !ParseInt(text, v, IntSigns::None) || v < low || v > high) return false;
    value = v;
    return true;
}

// The curve file is written before the profile: it must not replace the
// profile's output or anything the update reads (the update itself
// guards the output).
bool CurvesWriteNoFileInUse(const Options& options, const UpdateState& state, UpdateHost& host)
{
    if (!options.Has("--curves-csv")) return true;
    std::vector<std::string> used = FilesTheUpdateUses(state);
    used.push_back(options.Get("--output"));
    return WritesNoFileInUse(options.Get("--curves-csv"), used, host);
}

// Loads the new set as "Load Measurement File" does; several files are
// averaged.
bool LoadMeasurements(const Options& options, MeasurementSet& set, const Preferences& preferences)
{
    if (!ReadAveragedMeasurements(options, set, preferences)) return false;
    set.kind = preferences.colorMode;
    return true;
}

// Patches listed when a set is not of the selected chart: enough to see
// what is wrong without burying the message.
constexpr int kListedDifferences = 10;

// Without --chart the chart is the one whose patches the set holds, when
// there is one; otherwise the preference stands and the check names the
// mismatch.
void TakeChartFromSet(const MeasurementSet& set, Preferences& preferences)
{
    // The custom chart of the first level row, as --chart custom takes it.
    auto detect = std::make_unique<Preferences>(preferences);
    detect->levelCount = preferences.levelCounts[0];
    const int kind = ChartKindOfSet(set, *detect);
    if (kind < 0) return;
    preferences.chartKind = kind;
    preferences.levelCount = kind == kCustomChart ? detect->levelCount : 6;
}

// The window asks before updating from a set of another chart; with no one
// to ask that is an error, with the patches that differ.
bool SetFitsChart(const MeasurementSet& set, const Preferences& preferences)
{
    const std::string mismatch = ChartMismatchText(set, preferences);
    if (mismatch.empty()) return true;
    std::fprintf(stderr, "%s\n%s", mismatch.c_str(), ChartDifferences(set, preferences, kListedDifferences).c_str());
    return false;
}

}  // namespace

int Update(const std::vector<std::string>& args, UpdateRunner run)
{
    Options options;
    std::string error;
    if (!options.Parse(args,
                       {"--workdir", "--measurements", "--output", "--base", "--chart", "--levels", "--curve-set",
                        "--curves-csv", "--reference", "--description", "--ink-limit"},
                       {"--precise", "--standard"}, error)) {
        return UsageError(error);
    }
    if (!options.positional.empty()) return UsageError("unexpected argument " + options.positional.front());
    for (const char* required : {"--workdir", "--measurements", "--output"}) {
        if (!options.Has(required)) return UsageError(std::string("update needs ") + required);
    }

    auto session = std::make_unique<UpdateSession>();
    StartUpdateSession(*session, options.Get("--workdir"), PreferenceSource::WorkingFolder);
    Preferences* preferences = &session->preferences;
    if (options.Has("--base") &&
        !ParseNumberIn(options.Get("--base"), 0, kBaseProfileSlots - 1, preferences->baseProfile)) {
        return UsageError("--base must be a slot number from 0 to 24");
    }
    if (!ChartOptions(options, *preferences, error)) return UsageError(error);
    if (options.Has("--curve-set") && !ParseNumberIn(options.Get("--curve-set"), 0, 1, preferences->curveSet)) {
        return UsageError("--curve-set must be 0 or 1");
    }
    // Either flag overrides the preference file; both at once say nothing.
    if (options.Has("--precise") && options.Has("--standard")) {
        return UsageError("--precise and --standard exclude each other");
    }
    if (options.Has("--ink-limit") && !ParseNumberIn(options.Get("--ink-limit"), 100, 400, preferences->inkLimit)) {
        return UsageError("--ink-limit must be a total ink in percent from 100 to 400");
    }
    if (options.Has("--precise")) preferences->preciseUpdate = 1;
    if (options.Has("--standard")) preferences->preciseUpdate = 0;

    const std::string description = options.Get("--description");
    if (description.size() > kMaxDescription) return UsageError("--description takes at most 255 bytes");

    const bool measuredChart = preferences->chartKind == kMeasuredChart;
    if (options.Has("--reference") && !measuredChart) return UsageError("--reference needs --chart any");
    if (measuredChart && options.GetAll("--measurements").size() > 1)
        return UsageError("--chart any takes one --measurements file");
    const std::string reference = options.Get("--reference");
    const bool loaded = measuredChart
                            ? LoadMeasuredChartFiles(options.Get("--measurements"),
                                                     options.Has("--reference") ? &reference : nullptr, *session)
                            : LoadMeasurements(options, session->newSet, *preferences);
    if (!loaded) return 1;
    if (!measuredChart) {
        session->inputFiles = options.GetAll("--measurements");
        if (!options.Has("--chart")) TakeChartFromSet(session->newSet, *preferences);
        if (!SetFitsChart(session->newSet, *preferences)) return 1;
    }
    if (!AllocateWorkBuffers(*session)) {
        std::fprintf(stderr, "%s\n", MessageText(kResultNoMemory));
        return 1;
    }
    UpdateState state = SessionUpdateState(*session);
    state.description = description;
    const std::string curvesCsv = options.Get("--curves-csv");
    CliHost host(options.Get("--output"), options.Has("--curves-csv") ? &curvesCsv : nullptr);
    if (!CurvesWriteNoFileInUse(options, state, host)) return 1;
    return run(state, host) == UpdateOutcome::Updated ? 0 : 1;
}

}  // namespace tvx::cli
