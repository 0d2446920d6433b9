#include "updater/app/ChartCheck.h"

#include <algorithm>
#include <memory>

#include "updater/data/ChartLayouts.h"

namespace tvx {

namespace {

constexpr const char* kChartNames[3] = {"the custom chart", "the 35-colour chart", "the 140-colour chart"};

bool Matches(const MeasurementSet& set, int kind, const Preferences& preferences)
{
    auto layout = std::make_unique<ChartLayout>();
    if (!ChartLayoutForKind(kind, preferences, *layout) || set.count != layout->count) return false;
    for (int i = 0; i < layout->count; ++i)
        if (!std::equal(set.cmyk[i], set.cmyk[i] + 4, layout->elements[i].cmyk)) return false;
    return true;
}

std::string Cmyk(const std::uint8_t* cmyk)
{
    return std::to_string(cmyk[0]) + " " + std::to_string(cmyk[1]) + " " + std::to_string(cmyk[2]) + " " +
           std::to_string(cmyk[3]);
}

}  // namespace

int ChartKindOfSet(const MeasurementSet& set, const Preferences& preferences)
{
    for (int kind = kCustomChart; kind <= kChart140; ++kind)
        if (Matches(set, kind, preferences)) return kind;
    return -1;
}

std::string ChartMismatchText(const MeasurementSet& set, const Preferences& preferences)
{
    const int selected = preferences.chartKind;
    if (selected < kCustomChart || selected > kChart140 || Matches(set, selected, preferences)) return {};
    const int found = ChartKindOfSet(set, preferences);
    std::string text =
        "The measurement data do not match the selected chart (" + std::string(kChartNames[selected]) + ").\n";
    return text + (found < 0 ? std::string("They match none of the three charts.")
                             : "They look like " + std::string(kChartNames[found]) + ".");
}

std::string ChartMismatchQuestion(const MeasurementSet& set, const Preferences& preferences)
{
    const std::string text = ChartMismatchText(set, preferences);
    return text.empty() ? text : text + "\nUpdate the profile anyway?";
}

std::string ChartDifferences(const MeasurementSet& set, const Preferences& preferences, int limit)
{
    auto layout = std::make_unique<ChartLayout>();
    if (!ChartLayoutForKind(preferences.chartKind, preferences, *layout) ||
        Matches(set, preferences.chartKind, preferences))
        return {};
    std::string text;
    if (set.count != layout->count)
        text += "The data hold " + std::to_string(set.count) + " patches, the chart " + std::to_string(layout->count) +
                ".\n";
    const int common = std::clamp(std::min(set.count, layout->count), 0, kMaxPatches);
    int differing = 0;
    for (int i = 0; i < common; ++i) {
        const std::uint8_t* chart = layout->elements[i].cmyk;
        if (std::equal(set.cmyk[i], set.cmyk[i] + 4, chart)) continue;
        if (++differing <= limit)
            text += "Patch " + std::to_string(i + 1) + ": " + Cmyk(set.cmyk[i]) + ", the chart: " + Cmyk(chart) + "\n";
    }
    if (differing > limit) text += "... and " + std::to_string(differing - limit) + " more patches differ.\n";
    return text;
}

}  // namespace tvx
