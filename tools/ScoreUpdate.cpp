#include "tools/ScoreUpdate.h"

#include <cstdio>
#include <memory>

#include "common/FileUtil.h"
#include "updater/app/UpdateCommand.h"
#include "color/Lattice.h"

namespace tvx {

namespace {

// Collects the messages the window would show; writes to a fixed file.
class ComparisonHost : public UpdateHost {
public:
    explicit ComparisonHost(std::string output) : output(std::move(output)) {}
    void ShowMessage(const std::string& text) override { messages += text + "\n"; }
    bool ChooseOutputFile(std::string& path) override
    {
        path = output;
        return true;
    }
    void ShowStatus() override {}
    void CloseStatus() override {}

    std::string messages;

private:
    std::string output;
};

const char* ChartName(int chartKind)
{
    if (chartKind == kCustomChart) return "custom";
    return chartKind == kChart35 ? "35" : "140";
}

}  // namespace

const char* MethodName(UpdateMethod method)
{
    switch (method) {
    case UpdateMethod::Standard: return "standard";
    case UpdateMethod::Precise: return "precise";
    case UpdateMethod::Custom: return "custom";
    }
    return "";
}

int ReadMeasurementFile(const std::string& path, MeasurementSet& set)
{
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(OpenRegularFile(path, "rb"), &std::fclose);
    if (!file || ReadMeasurementSet(file.get(), set) != 1) return 0;
    set.kind = 0;
    return 1;
}

bool UpdateAndScore(const std::string& workDir, const MeasurementSet& measurements, int chartKind,
                    UpdateMethod method, const std::string& outputPath, const MeasurementSet& heldOut,
                    VerifyResult& result, std::string& error)
{
    auto preferences = std::make_unique<Preferences>();
    SetDefaultPreferences(*preferences);
    preferences->chartKind = chartKind;
    preferences->preciseUpdate = method == UpdateMethod::Precise ? 1 : 0;
    auto table = std::make_unique<BaseProfileTable>();
    std::vector<std::string> names;
    SetDefaultBaseProfiles(*table, names);
    ReadBaseProfileList(workDir, *table, names);

    auto referenceSet = std::make_unique<MeasurementSet>();
    auto newSet = std::make_unique<MeasurementSet>(measurements);
    newSet->kind = 0;
    auto curves = std::make_unique<std::uint8_t[]>(2048);
    auto grid = std::make_unique<ColorTriple[]>(kGridSize);
    UpdateState state{workDir, referenceSet.get(), newSet.get(), preferences.get(), table.get(), curves.get(),
                      grid.get()};
    ComparisonHost host(outputPath);
    if (RunUpdateCommand(state, host) != UpdateOutcome::Updated) {
        error = host.messages;
        return false;
    }
    if (!VerifyProfile(outputPath, heldOut, result)) {
        error = outputPath + " could not be scored";
        return false;
    }
    return true;
}

bool ScoreDemoUpdate(const std::string& demoDir, const std::string& drift, int chartKind, UpdateMethod method,
                     VerifyResult& result, std::string& error)
{
    auto measurements = std::make_unique<MeasurementSet>();
    auto heldOut = std::make_unique<MeasurementSet>();
    const std::string measured = JoinPath(demoDir, drift + "-" + ChartName(chartKind) + ".txt");
    const std::string heldOutPath = JoinPath(demoDir, drift + "-heldout.txt");
    if (!ReadMeasurementFile(measured, *measurements) || !ReadMeasurementFile(heldOutPath, *heldOut)) {
        error = "can not read " + measured + " or " + heldOutPath;
        return false;
    }
    const std::string output =
        JoinPath(demoDir, std::string("Compared-") + drift + "-" + ChartName(chartKind) + "-" + MethodName(method) + ".icm");
    return UpdateAndScore(demoDir, *measurements, chartKind, method, output, *heldOut, result, error);
}

}  // namespace tvx
