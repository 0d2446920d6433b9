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

}  // namespace

int ChartKindOfSet(const MeasurementSet& set, const Preferences& preferences)
{
    for (int kind = kCustomChart; kind <= kChart140; ++kind)
        if (Matches(set, kind, preferences)) return kind;
    return -1;
}

std::string ChartMismatchQuestion(const MeasurementSet& set, const Preferences& preferences)
{
    const int selected = preferences.chartKind;
    if (selected < kCustomChart || selected > kChart140 || Matches(set, selected, preferences)) return {};
    const int found = ChartKindOfSet(set, preferences);
    std::string text =
        "The measurement data do not match the selected chart (" + std::string(kChartNames[selected]) + ").\n";
    text += found < 0 ? std::string("They match none of the three charts.")
                      : "They look like " + std::string(kChartNames[found]) + ".";
    return text + "\nUpdate the profile anyway?";
}

}  // namespace tvx
