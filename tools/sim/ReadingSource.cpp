#include "tools/sim/ReadingSource.h"

#include <algorithm>
#include <cstdio>
#include <memory>

#include "tools/press/PressDefaults.h"
#include "tools/press/PressDrift.h"
#include "updater/data/ChartLayouts.h"

namespace tvx::sim {

namespace {

// The configured readings in order; once they run out, either from the
// start again or the last one over and over.
class ListSource : public ReadingSource {
public:
    ListSource(std::vector<std::vector<float>> readings, ReadingsEnd end) : readings(std::move(readings)), end(end) {}

    std::vector<float> Next(int) override
    {
        if (next == readings.size()) next = end == ReadingsEnd::Cycle ? 0 : readings.size() - 1;
        return readings[next++];
    }

private:
    std::vector<std::vector<float>> readings;
    ReadingsEnd end;
    std::size_t next = 0;
};

// Unprinted paper: the D50 white on the instrument's scale (white Y = 1),
// or no density at all above paper.
class WhiteSource : public ReadingSource {
public:
    std::vector<float> Next(int dataType) override
    {
        if (dataType == 4) return {0.0f, 0.0f, 0.0f, 0.0f};
        return {0.9643f, 1.0f, 0.8251f};
    }
};

// The press of the setting, drifted as asked; 0 when the drift can not be made.
int PressOf(const PressChart& chart, PressModel& model)
{
    const PressModel fitted = LoadStandardPress(chart.press == "SWOP" ? PressStandard::Tr003 : PressStandard::Fogra39);
    if (chart.drift == 0) {
        model = fitted;
        return 1;
    }
    const PressDrift drift = chart.drift == 1 ? CyanMagentaDrift() : YellowBlackDrift();
    return DriftPress(fitted, drift, model);
}

}  // namespace

std::vector<std::vector<float>> PressChartReadings(const PressChart& chart, bool& fromData)
{
    std::vector<std::vector<float>> readings;
    PressModel model;
    Preferences preferences;
    SetDefaultPreferences(preferences);
    auto layout = std::make_unique<ChartLayout>();
    if (!PressOf(chart, model) || ChartLayoutForKind(chart.chartKind, preferences, *layout) != 1) return readings;
    fromData = model.fromData;
    std::vector<const ChartElement*> byPosition;
    for (int i = 0; i < layout->count; ++i) byPosition.push_back(&layout->elements[i]);
    std::sort(byPosition.begin(), byPosition.end(),
              [](const ChartElement* a, const ChartElement* b) { return a->position < b->position; });
    for (const ChartElement* element : byPosition) {
        const PressXyz xyz = PredictXyzBytes(model, element->cmyk);
        readings.push_back(
            {static_cast<float>(xyz[0] / 100), static_cast<float>(xyz[1] / 100), static_cast<float>(xyz[2] / 100)});
    }
    return readings;
}

std::unique_ptr<ReadingSource> MakeReadingSource(const SimConfig& config)
{
    if (config.pressChart.enabled) {
        bool fromData = false;
        auto readings = PressChartReadings(config.pressChart, fromData);
        if (!readings.empty()) {
            if (!fromData) {
                std::fprintf(stderr, "cm1000sim: press data missing, %s uses built-in defaults\n",
                             config.pressChart.press.c_str());
            }
            return std::make_unique<ListSource>(std::move(readings), config.readingsEnd);
        }
    }
    if (config.readings.empty()) return std::make_unique<WhiteSource>();
    return std::make_unique<ListSource>(config.readings, config.readingsEnd);
}

}  // namespace tvx::sim
