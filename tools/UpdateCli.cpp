#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "common/FileUtil.h"
#include "tools/CliCommands.h"
#include "updater/app/CurvesCsv.h"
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

bool ParseInt(const std::string& text, int low, int high, int& value)
{
    if (text.empty() || text.size() > 3) return false;
    int v = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        v = v * 10 + (c - '0');
    }
    if (v < low || v > high) return false;
    value = v;
    return true;
}

bool ParseChart(const std::string& text, int& kind)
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

// Whether two names reach one file: the same file when both exist (through
// symlinks, hard links or any spelling), else the same resolved path.
bool SameFile(const std::string& a, const std::string& b)
{
    struct stat first;
    struct stat second;
    if (stat(a.c_str(), &first) == 0 && stat(b.c_str(), &second) == 0)
        return first.st_dev == second.st_dev && first.st_ino == second.st_ino;
    std::error_code error;
    const auto resolvedA = std::filesystem::weakly_canonical(std::filesystem::absolute(a, error), error);
    const auto resolvedB = std::filesystem::weakly_canonical(std::filesystem::absolute(b, error), error);
    return resolvedA == resolvedB;
}

// Each output would otherwise overwrite an input or the other output.
bool DifferentFiles(const Options& options)
{
    const std::string output = options.Get("--output");
    const bool curves = options.Has("--curves-csv");
    if (curves && SameFile(options.Get("--curves-csv"), output)) return false;
    if (options.Has("--reference") && SameFile(output, options.Get("--reference"))) return false;
    for (const std::string& measurements : options.GetAll("--measurements")) {
        if (SameFile(output, measurements) || (curves && SameFile(options.Get("--curves-csv"), measurements)))
            return false;
    }
    return true;
}

// Loads the new set as "Load Measurement File" does; several files are
// averaged.
bool LoadMeasurements(const Options& options, MeasurementSet& set, const Preferences& preferences)
{
    if (!ReadAveragedMeasurements(options, set, preferences)) return false;
    set.kind = preferences.colorMode;
    return true;
}

}  // namespace

int Update(const std::vector<std::string>& args)
{
    Options options;
    std::string error;
    if (!options.Parse(args,
                       {"--workdir", "--measurements", "--output", "--base", "--chart", "--curve-set", "--curves-csv",
                        "--reference", "--ink-limit"},
                       {"--precise", "--standard"}, error)) {
        return UsageError(error);
    }
    if (!options.positional.empty()) return UsageError("unexpected argument " + options.positional.front());
    for (const char* required : {"--workdir", "--measurements", "--output"}) {
        if (!options.Has(required)) return UsageError(std::string("update needs ") + required);
    }
    if (!DifferentFiles(options)) {
        return UsageError("--output, --curves-csv and --measurements must name three different files");
    }

    auto session = std::make_unique<UpdateSession>();
    StartUpdateSession(*session, options.Get("--workdir"), PreferenceSource::WorkingFolder);
    Preferences* preferences = &session->preferences;
    if (options.Has("--base") && !ParseInt(options.Get("--base"), 0, kBaseProfileSlots - 1, preferences->baseProfile)) {
        return UsageError("--base must be a slot number from 0 to 24");
    }
    if (options.Has("--chart")) {
        int kind = 0;
        if (!ParseChart(options.Get("--chart"), kind)) return UsageError("--chart must be custom, 35, 140 or any");
        preferences->chartKind = kind;
        preferences->levelCount = kind == kCustomChart ? preferences->levelCounts[0] : 6;
    }
    if (options.Has("--curve-set") && !ParseInt(options.Get("--curve-set"), 0, 1, preferences->curveSet)) {
        return UsageError("--curve-set must be 0 or 1");
    }
    // Either flag overrides the preference file; both at once say nothing.
    if (options.Has("--precise") && options.Has("--standard")) {
        return UsageError("--precise and --standard exclude each other");
    }
    if (options.Has("--ink-limit") && !ParseInt(options.Get("--ink-limit"), 100, 400, preferences->inkLimit)) {
        return UsageError("--ink-limit must be a total ink in percent from 100 to 400");
    }
    if (options.Has("--precise")) preferences->preciseUpdate = 1;
    if (options.Has("--standard")) preferences->preciseUpdate = 0;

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
    if (!AllocateWorkBuffers(*session)) {
        std::fprintf(stderr, "%s\n", MessageText(kResultNoMemory));
        return 1;
    }
    UpdateState state = SessionUpdateState(*session);
    const std::string curvesCsv = options.Get("--curves-csv");
    CliHost host(options.Get("--output"), options.Has("--curves-csv") ? &curvesCsv : nullptr);
    return RunUpdateCommand(state, host) == UpdateOutcome::Updated ? 0 : 1;
}

}  // namespace tvx::cli
