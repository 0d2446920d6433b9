#include <algorithm>
#include <cstdio>
#include <memory>

#include "common/FileUtil.h"
#include "tools/CliCommands.h"
#include "tools/Verify.h"
#include "updater/app/MessageTable.h"

namespace tvx::cli {

int Verify(const std::vector<std::string>& args)
{
    Options options;
    std::string error;
    if (!options.Parse(args, {"--profile", "--measurements"}, {}, error)) return UsageError(error);
    if (!options.Has("--profile") || !options.Has("--measurements")) {
        return UsageError("verify needs --profile and --measurements");
    }
    auto set = std::make_unique<MeasurementSet>();
    if (!ReadMeasurements(options.Get("--measurements"), 0, *set)) return 1;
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
    auto worst = result.patches;
    std::stable_sort(worst.begin(), worst.end(), [](const auto& a, const auto& b) { return a.deltaE > b.deltaE; });
    for (std::size_t i = 0; i < worst.size() && i < 5; ++i) {
        const auto* cmyk = set->cmyk[worst[i].element];
        std::printf("%d %d %d %d %d %.2f\n", worst[i].element, cmyk[0], cmyk[1], cmyk[2], cmyk[3], worst[i].deltaE);
    }
    return 0;
}

}  // namespace tvx::cli
