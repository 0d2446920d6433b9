// tonivex-cli: the updater's work without windows, with the same checks and
// messages as the window commands.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "common/FileUtil.h"
#include "tools/CliCommands.h"

namespace {

constexpr const char* kUsage =
    "usage: tonivex-cli <command> [options]\n"
    "\n"
    "commands:\n"
    "  update --workdir DIR --measurements FILE --output OUT.icm [--base N]\n"
    "         [--chart custom|35|140|any] [--levels 10,20,40,70] [--curve-set 0|1]\n"
    "         [--curves-csv FILE] [--precise | --standard] [--reference REF]\n"
    "         [--description TEXT] [--ink-limit PERCENT]\n"
    "      load FILE as the new measurements and update the selected base\n"
    "      profile of working folder DIR into OUT.icm; --measurements given\n"
    "      more than once averages the files patch by patch; --chart any takes\n"
    "      any measured chart with paper and single-ink steps (precise update),\n"
    "      against REF, the same chart on the reference press, or else the\n"
    "      base profile's own prediction; without --chart the chart is the\n"
    "      one whose patches FILE holds, and a FILE of another chart fails;\n"
    "      --levels sets the custom chart's steps as its setup window does;\n"
    "      --description names the profile (default: the output file's name);\n"
    "      the precise update solves the separation tables again within the\n"
    "      base's total ink, or PERCENT\n"
    "  chart custom|35|140 [--levels 10,20,40,70] [--ti1 FILE] [--pdf FILE]\n"
    "        [--tiff FILE] [--paper a4|letter]\n"
    "      print the chart's set elements: element position C M Y K; or write\n"
    "      them as an ArgyllCMS target for printtarg (--ti1), or a printable\n"
    "      page as a DeviceCMYK PDF or a 300 dpi CMYK TIFF\n"
    "  verify --profile P.icm --measurements FILE [--chart custom|35|140|any]\n"
    "         [--levels 10,20,40,70]\n"
    "      CIEDE2000 of the profile's A2B0 prediction against the measurements\n"
    "      (several --measurements are averaged); with --chart any or no\n"
    "      --chart every patch of the file is scored, the paper first, and\n"
    "      without --chart the chart the file holds is named\n"
    "  convert IN OUT [--chart custom|35|140|any] [--levels 10,20,40,70]\n"
    "      our measurement file IN as a CGATS file OUT (CTI3, for ArgyllCMS),\n"
    "      or a CGATS file IN matched to the chart (any: every patch, the\n"
    "      paper first) as our own file OUT\n"
    "  demo-data DIR [--lut16]\n"
    "      write a demo working folder made from a fitted press model\n"
    "  --help, --version\n";

}  // namespace

int main(int argc, char** argv)
{
    // Files such as a chart's element list may go to standard output.
    tvx::UseBinaryMode(stdout);
    const std::vector<std::string> all = tvx::Utf8Arguments(argc, argv);
    std::vector<std::string> args(all.begin() + (all.empty() ? 0 : 1), all.end());
    if (args.empty()) {
        std::fputs(kUsage, stderr);
        return 1;
    }
    const std::string command = args.front();
    args.erase(args.begin());
    if (command == "--help" || command == "-h" || command == "help") {
        std::fputs(kUsage, stdout);
        return 0;
    }
    if (command == "--version") {
        std::puts("tonivex-cli 2.0.0");
        return 0;
    }
    if (command == "update") return tvx::cli::Update(args);
    if (command == "chart" && !args.empty() && args.front() == "check")
        return tvx::cli::ChartCheck(std::vector<std::string>(args.begin() + 1, args.end()));
    if (command == "verify" && std::find(args.begin(), args.end(), "--check") != args.end())
        return tvx::cli::VerifyCheck(args);
    if (command == "chart") return tvx::cli::Chart(args);
    if (command == "verify") return tvx::cli::Verify(args);
    if (command == "convert") return tvx::cli::Convert(args);
    if (command == "demo-data") return tvx::cli::DemoData(args);
    std::fprintf(stderr, "tonivex-cli: unknown command '%s'\n\n%s", command.c_str(), kUsage);
    return 1;
}
