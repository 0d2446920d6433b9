#include <cstdio>

#include "common/FileUtil.h"
#include "tools/CliCommands.h"
#include "updater/app/PrintCheck.h"
#include "updater/data/MessageTable.h"

namespace tvx::cli {

namespace {

bool BuildCheckOrSay(const std::string& profilePath, PrintCheck& check)
{
    if (BuildPrintCheck(profilePath, check)) return true;
    std::fprintf(stderr, "%s\n", IsRegularFile(profilePath) ? kTextNoPrintCheck : kTextCanNotRead);
    return false;
}

int WriteCheckFiles(const Options& options, const PrintCheck& check)
{
    const std::string paperName = options.Has("--paper") ? options.Get("--paper") : "a4";
    if (paperName != "a4" && paperName != "letter") return UsageError("--paper must be a4 or letter");
    ChartPage page;
    BuildPrintCheckPage(check, paperName == "a4" ? PaperSize::A4 : PaperSize::Letter, page);
    if ((options.Has("--pdf") && !WriteChartPdf(options.Get("--pdf"), page)) ||
        (options.Has("--tiff") && !WriteChartTiff(options.Get("--tiff"), page)) ||
        (options.Has("--ti1") && !WritePrintCheckTarget(options.Get("--ti1"), check))) {
        std::fprintf(stderr, "%s\n", kTextCanNotRead);
        return 1;
    }
    return 0;
}

}  // namespace

int ChartCheck(const std::vector<std::string>& args)
{
    Options options;
    std::string error;
    if (!options.Parse(args, {"--profile", "--ti1", "--pdf", "--tiff", "--paper"}, {}, error)) return UsageError(error);
    if (!options.positional.empty()) return UsageError("chart check takes no other chart");
    if (!options.Has("--profile")) return UsageError("chart check needs --profile");
    PrintCheck check;
    if (!BuildCheckOrSay(options.Get("--profile"), check)) return 1;
    if (options.Has("--ti1") || options.Has("--pdf") || options.Has("--tiff")) return WriteCheckFiles(options, check);
    for (const CheckPatch& p : check.patches) {
        std::printf("%d %d %d %d %d %d %.2f %.2f %.2f\n", p.element, p.element, p.cmyk[0], p.cmyk[1], p.cmyk[2],
                    p.cmyk[3], p.aim[0], p.aim[1], p.aim[2]);
    }
    return 0;
}

int VerifyCheck(const std::vector<std::string>& args)
{
    Options options;
    std::string error;
    if (!options.Parse(args, {"--check", "--profile"}, {}, error)) return UsageError(error);
    if (!options.Has("--check") || !options.Has("--profile") || !options.positional.empty())
        return UsageError("verify --check needs the measurements and --profile");
    PrintCheck check;
    if (!BuildCheckOrSay(options.Get("--profile"), check)) return 1;
    std::vector<CgatsPatch> readings;
    VerifyResult result;
    if (!ReadCheckMeasurements(options.Get("--check"), readings, error) ||
        !VerifyPrintCheck(check, readings, result, error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    std::printf("mean %.2f\np95 %.2f\nmax %.2f\n", result.mean, result.p95, result.max);
    for (const PatchError& patch : WorstPatches(result, kReportedPatches)) {
        const auto* cmyk = check.patches[std::size_t(patch.element)].cmyk;
        std::printf("%d %d %d %d %d %.2f\n", patch.element, cmyk[0], cmyk[1], cmyk[2], cmyk[3], patch.deltaE);
    }
    return 0;
}

}  // namespace tvx::cli
