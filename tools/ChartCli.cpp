#include <cstdio>
#include <memory>
#include <sstream>

#include "common/FileUtil.h"
#include "common/ParseInt.h"
#include "tools/CliCommands.h"
#include "updater/data/ChartLayouts.h"
#include "updater/data/MessageTable.h"
#include "updater/data/Preferences.h"
#include "updater/print/ChartPrint.h"

namespace tvx::cli {

bool ParseLevels(const std::string& text, Preferences& preferences)
{
    std::vector<int> steps;
    std::stringstream in(text);
    std::string item;
    while (std::getline(in, item, ',')) {
        int step = 0;
        if (item.size() > 3 || !ParseInt(item, step, IntSigns::None)) return false;
        steps.push_back(step);
    }
    if (steps.empty() || steps.size() > 4) return false;
    int previous = 0;
    for (int step : steps) {
        if (step <= previous || step >= 100) return false;
        previous = step;
    }
    preferences.levels[0][0] = 0;
    for (std::size_t i = 0; i < steps.size(); ++i) preferences.levels[0][i + 1] = static_cast<std::uint8_t>(steps[i]);
    preferences.levels[0][steps.size() + 1] = 100;
    preferences.levelCounts[0] = static_cast<int>(steps.size()) + 2;
    preferences.levelCount = preferences.levelCounts[0];
    return true;
}

int Chart(const std::vector<std::string>& args)
{
    Options options;
    std::string error;
    if (!options.Parse(args, {"--levels", "--ti1", "--pdf", "--tiff", "--paper"}, {}, error)) return UsageError(error);
    if (options.positional.size() != 1) return UsageError("chart needs one of custom, 35, 140");
    const std::string& name = options.positional.front();
    auto preferences = std::make_unique<Preferences>();
    SetDefaultPreferences(*preferences);
    if (name == "custom")
        preferences->chartKind = kCustomChart;
    else if (name == "35")
        preferences->chartKind = kChart35;
    else if (name == "140")
        preferences->chartKind = kChart140;
    else
        return UsageError("chart needs one of custom, 35, 140");
    if (options.Has("--levels")) {
        if (preferences->chartKind != kCustomChart) return UsageError("--levels applies to the custom chart only");
        if (!ParseLevels(options.Get("--levels"), *preferences)) {
            return UsageError("--levels needs 1 to 4 rising percentages between 0 and 100, e.g. 10,20,40,70");
        }
    }
    auto layout = std::make_unique<ChartLayout>();
    if (ChartLayoutForKind(preferences->chartKind, *preferences, *layout) != 1) return UsageError("no such chart");
    if (options.Has("--pdf") || options.Has("--tiff")) {
        const std::string paperName = options.Has("--paper") ? options.Get("--paper") : "a4";
        if (paperName != "a4" && paperName != "letter") return UsageError("--paper must be a4 or letter");
        ChartPage page;
        if (!BuildChartPage(preferences->chartKind, *preferences, paperName == "a4" ? PaperSize::A4 : PaperSize::Letter,
                            page))
            return UsageError("no such chart");
        if ((options.Has("--pdf") && !WriteChartPdf(options.Get("--pdf"), page)) ||
            (options.Has("--tiff") && !WriteChartTiff(options.Get("--tiff"), page))) {
            std::fprintf(stderr, "%s\n", SaveFailureMessage(kTextCanNotRead).c_str());
            return 1;
        }
    }
    if (options.Has("--ti1")) {
        if (!WriteChartTarget(options.Get("--ti1"), preferences->chartKind, *preferences)) {
            std::fprintf(stderr, "%s\n", SaveFailureMessage(kTextCanNotRead).c_str());
            return 1;
        }
    }
    if (options.Has("--ti1") || options.Has("--pdf") || options.Has("--tiff")) return 0;
    for (int i = 0; i < layout->count; ++i) {
        const ChartElement& e = layout->elements[i];
        std::printf("%d %d %d %d %d %d\n", e.element, e.position, e.cmyk[0], e.cmyk[1], e.cmyk[2], e.cmyk[3]);
    }
    return 0;
}

}  // namespace tvx::cli
