#include "tools/MeasuredChartScore.h"

#include <memory>

#include "common/FileUtil.h"
#include "tools/ScoreUpdate.h"
#include "tools/press/PressDefaults.h"
#include "tools/press/PressDrift.h"
#include "updater/data/ChartLayouts.h"
#include "updater/data/MeasuredChart.h"

namespace tvx {

namespace {

CmykBytes Percent(int c, int m, int y, int k)
{
    return {PercentToByte(c), PercentToByte(m), PercentToByte(y), PercentToByte(k)};
}

std::vector<CgatsPatch> Printed(const PressModel& press, const std::vector<CmykBytes>& values)
{
    std::vector<CgatsPatch> patches;
    for (const CmykBytes& value : values) {
        CgatsPatch patch{{value[0], value[1], value[2], value[3]}, {}};
        const PressXyz xyz = PredictXyzBytes(press, value.data());
        for (int i = 0; i < 3; ++i) patch.xyz[i] = xyz[i];
        patches.push_back(patch);
    }
    return patches;
}

}  // namespace

std::vector<CmykBytes> MediaWedgeValues()
{
    std::vector<CmykBytes> values{Percent(0, 0, 0, 0)};
    for (int ink = 0; ink < 4; ++ink) {
        for (int tint = 10; tint <= 100; tint += 10) {
            int percent[4] = {0, 0, 0, 0};
            percent[ink] = tint;
            values.push_back(Percent(percent[0], percent[1], percent[2], percent[3]));
        }
    }
    for (const int tint : {10, 20, 40, 70, 100}) {
        values.push_back(Percent(tint, tint, 0, 0));
        values.push_back(Percent(tint, 0, tint, 0));
        values.push_back(Percent(0, tint, tint, 0));
        values.push_back(Percent(tint, tint, tint, 0));
    }
    // Grey balance of ISO 12647-2, and the black overprints.
    for (const auto& [c, my] : {std::pair{10, 7}, std::pair{25, 19}, std::pair{50, 40}, std::pair{75, 64}}) {
        values.push_back(Percent(c, my, my, 0));
    }
    for (const CmykBytes& value : {Percent(100, 0, 0, 100), Percent(0, 100, 0, 100), Percent(0, 0, 100, 100),
                                   Percent(100, 100, 100, 100), Percent(50, 40, 40, 50), Percent(40, 40, 40, 40)}) {
        values.push_back(value);
    }
    return values;
}

std::vector<CmykBytes> CharacterisationValues(const std::string& pressDataPath)
{
    PressData data;
    std::vector<CmykBytes> values;
    if (!LoadPressData(pressDataPath, data)) return values;
    for (const PressSample& sample : data.samples) {
        CmykBytes value{};
        for (int ink = 0; ink < 4; ++ink) value[ink] = static_cast<std::uint8_t>(PercentValueToByte(sample.cmyk[ink]));
        values.push_back(value);
    }
    return values;
}

std::vector<CmykBytes> Chart140Values()
{
    std::vector<CmykBytes> values;
    for (const ChartPatch& patch : Chart140Table) {
        values.push_back(Percent(patch.percent[0], patch.percent[1], patch.percent[2], patch.percent[3]));
    }
    return values;
}

bool DemoDriftedPress(const std::string& drift, PressModel& drifted)
{
    PressDrift change = YellowBlackDrift();
    if (drift == "drift") change = CyanMagentaDrift();
    if (drift == "paper") change = PaperClassDrift();
    return DriftPress(LoadStandardPress(PressStandard::Fogra39), change, drifted);
}

std::string DemoCharacterisationPath() { return JoinPath(kPressDataFolder, PressDataFileName(PressStandard::Fogra39)); }

const char* ReferenceName(ChartReference reference)
{
    return reference == ChartReference::ReferencePress ? "any+ref" : "any+prof";
}

bool MakeMeasuredChart(const std::vector<CmykBytes>& values, const PressModel& drifted,
                       const PressModel& referencePress, ChartReference reference, MeasurementSet& chart,
                       MeasurementSet& chartReference, std::string& note, std::string& error)
{
    if (!BuildMeasuredChart(Printed(drifted, values), chart, error, note)) return false;
    chart.kind = 0;
    if (reference == ChartReference::BaseProfile) return true;
    if (!MatchChartReference(Printed(referencePress, values), chart, chartReference, error)) return false;
    chartReference.kind = 0;
    return true;
}

bool ScoreMeasuredChart(const std::string& demoDir, const std::vector<CmykBytes>& values, const PressModel& drifted,
                        const PressModel& referencePress, ChartReference reference, const std::string& outputName,
                        const MeasurementSet& heldOut, VerifyResult& result, std::string& note, std::string& error)
{
    auto chart = std::make_unique<MeasurementSet>();
    auto chartReference = std::make_unique<MeasurementSet>();
    if (!MakeMeasuredChart(values, drifted, referencePress, reference, *chart, *chartReference, note, error))
        return false;
    return UpdateAndScore(demoDir, *chart, kMeasuredChart, UpdateMethod::Precise, JoinPath(demoDir, outputName),
                          heldOut, result, error,
                          reference == ChartReference::ReferencePress ? chartReference.get() : nullptr);
}

}  // namespace tvx
