#include "tools/ScoreUpdate.h"

#include <memory>

#include "common/FileUtil.h"
#include "updater/app/UpdateSession.h"
#include "updater/data/MessageTable.h"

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
        case UpdateMethod::Standard:
            return "standard";
        case UpdateMethod::Precise:
            return "precise";
        case UpdateMethod::Custom:
            return "custom";
    }
    return "";
}

bool UpdateAndScore(const std::string& workDir, const MeasurementSet& measurements, int chartKind, UpdateMethod method,
                    const std::string& outputPath, const MeasurementSet& heldOut, VerifyResult& result,
                    std::string& error, const MeasurementSet* chartReference)
{
    auto session = std::make_unique<UpdateSession>();
    StartUpdateSession(*session, workDir, PreferenceSource::Defaults);
    session->preferences.chartKind = chartKind;
    session->preferences.preciseUpdate = method == UpdateMethod::Precise ? 1 : 0;
    session->newSet = measurements;
    session->newSet.kind = 0;
    if (chartReference != nullptr) session->chartReference = *chartReference;
    ComparisonHost host(outputPath);
    if (!AllocateWorkBuffers(*session)) {
        error = MessageText(kResultNoMemory);
        return false;
    }
    UpdateState state = SessionUpdateState(*session);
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

std::string DemoOutputPath(const std::string& demoDir, const std::string& drift, int chartKind, UpdateMethod method)
{
    return JoinPath(demoDir,
                    std::string("Compared-") + drift + "-" + ChartName(chartKind) + "-" + MethodName(method) + ".icm");
}

bool ScoreDemoUpdate(const std::string& demoDir, const std::string& drift, int chartKind, UpdateMethod method,
                     VerifyResult& result, std::string& error)
{
    auto measurements = std::make_unique<MeasurementSet>();
    auto heldOut = std::make_unique<MeasurementSet>();
    const std::string measured = JoinPath(demoDir, drift + "-" + ChartName(chartKind) + ".txt");
    const std::string heldOutPath = JoinPath(demoDir, drift + "-heldout.txt");
    if (LoadMeasurementFile(measured, 0, *measurements) != LoadResult::Ok ||
        LoadMeasurementFile(heldOutPath, 0, *heldOut) != LoadResult::Ok) {
        error = "can not read " + measured + " or " + heldOutPath;
        return false;
    }
    return UpdateAndScore(demoDir, *measurements, chartKind, method, DemoOutputPath(demoDir, drift, chartKind, method),
                          *heldOut, result, error);
}

}  // namespace tvx
