// CGATS on the command line: measurement files of other tools read for a
// chart, and `convert` between our own format and CGATS.
#include <cstdio>
#include <string>
#include <vector>

#include "common/FileUtil.h"
#include "tools/CliCommands.h"
#include "updater/app/MeasurementFiles.h"
#include "updater/data/CgatsFile.h"
#include "updater/data/MessageTable.h"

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

bool ChartOptions(const Options& options, Preferences& preferences, std::string& error)
{
    if (options.Has("--chart")) {
        const std::string name = options.Get("--chart");
        if (name == "custom")
            preferences.chartKind = kCustomChart;
        else if (name == "35")
            preferences.chartKind = kChart35;
        else if (name == "140")
            preferences.chartKind = kChart140;
        else {
            error = "--chart must be custom, 35 or 140";
            return false;
        }
    }
    if (!options.Has("--levels")) return true;
    if (preferences.chartKind != kCustomChart) {
        error = "--levels applies to the custom chart only";
        return false;
    }
    if (!ParseLevels(options.Get("--levels"), preferences)) {
        error = "--levels needs 1 to 4 rising percentages between 0 and 100, e.g. 10,20,40,70";
        return false;
    }
    return true;
}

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
