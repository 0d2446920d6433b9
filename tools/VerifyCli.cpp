#include <cstdio>
#include <memory>

#include "common/FileUtil.h"
#include "tools/CliCommands.h"
#include "updater/app/MeasurementFiles.h"
#include "updater/app/Verify.h"
#include "updater/data/ChartLayouts.h"
#include "updater/data/MessageTable.h"

namespace tvx::cli {

int Verify(const std::vector<std::string>& args)
{
    Options options;
    std::string error;
    if (!options.Parse(args, {"--profile", "--measurements", "--chart", "--levels"}, {}, error))
        return UsageError(error);
    if (!options.Has("--profile") || !options.Has("--measurements")) {
        return UsageError("verify needs --profile and --measurements");
    }
    // The chart matters only to a CGATS file, whose patches are matched to it.
    auto preferences = std::make_unique<Preferences>();
    SetDefaultPreferences(*preferences);
    if (!ChartOptions(options, *preferences, error)) return UsageError(error);
    auto set = std::make_unique<MeasurementSet>();
    if (!ReadAveragedMeasurements(options, *set, *preferences)) return 1;
    // Values the update refuses give no figures either: NaN would print as
    // a mean, a zero paper white as infinite differences.
    const std::string bad = ImplausibleValueText(*set, "Measurements");
    if (!bad.empty()) {
        std::fprintf(stderr, "%s\n%s\n", kTextUnusableData, bad.c_str());
        return 1;
    }
    if (!IsRegularFile(options.Get("--profile"))) {
        std::fprintf(stderr, "%s\n", kTextCanNotRead);
        return 1;
    }
    VerifyResult result;
    if (!VerifyProfile(options.Get("--profile"), *set, result)) {
        std::fprintf(stderr, "Error: the profile can not be evaluated or the set holds only the paper.\n");
        return 1;
    }
    std::printf("mean %.2f\np95 %.2f\nmax %.2f\n", result.mean, result.p95, result.max);
    for (const PatchError& patch : WorstPatches(result, kReportedPatches)) {
        // Device values in percent, as the user's file gives them.
        std::printf("%d %s %.2f\n", patch.element, DevicePercentText(set->cmyk[patch.element]).c_str(), patch.deltaE);
    }
    return 0;
}

}  // namespace tvx::cli
