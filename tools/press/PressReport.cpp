// Prints how well the press model fits each installed characterisation set:
// the Yule-Nielsen factor, CIEDE2000 against every measured patch, and the
// tone value increase at 50 % per ink, and how far the two demo drifts move it.
#include <cstdio>
#include <string>
#include <vector>

#include "common/FileUtil.h"
#include "tools/press/DeltaEStats.h"
#include "tools/press/PatchSampler.h"
#include "tools/press/PressDefaults.h"
#include "tools/press/PressDrift.h"
#include "tools/press/PressFit.h"

namespace {

void PrintToneValueIncrease(const tvx::PressModel& model)
{
    std::printf("  TVI at 50 %% (C M Y K):");
    for (int ink = 0; ink < tvx::kInkCount; ++ink) std::printf(" %.1f", tvx::ToneValueIncrease50(model, ink));
    std::printf("\n");
}

// How far the drifted press prints from the fitted one on the held-out patches.
void PrintDrift(const char* label, const tvx::PressModel& model, const tvx::PressDrift& drift)
{
    tvx::PressModel drifted;
    if (!tvx::DriftPress(model, drift, drifted)) {
        std::printf("  %s drift: not reachable\n", label);
        return;
    }
    std::vector<double> de;
    for (const tvx::CmykBytes& p : tvx::RandomPatches(500, tvx::kHeldOutSeed))
        de.push_back(tvx::DeltaE00(tvx::PredictXyzBytes(model, p.data()), tvx::PredictXyzBytes(drifted, p.data())));
    tvx::ErrorSummary s = tvx::SummariseErrors(de);
    std::printf("  %s drift on 500 held-out patches: dE00 mean %.2f  p95 %.2f  max %.2f\n", label, s.mean, s.p95,
                s.max);
}

int Report(tvx::PressStandard standard, const std::string& folder)
{
    std::string path = tvx::JoinPath(folder, tvx::PressDataFileName(standard));
    tvx::PressData data;
    tvx::PressModel model;
    if (!tvx::LoadPressData(path, data) || !tvx::FitPressModel(data, model)) {
        std::printf("%s: no usable data; the model falls back to %s\n", path.c_str(),
                    tvx::DefaultPressModel(standard).name.c_str());
        return 1;
    }
    tvx::ErrorSummary s = tvx::SummariseErrors(tvx::ModelDeltaE(model, data));
    std::printf("%s: %zu patches, n = %.3f\n", model.name.c_str(), data.samples.size(), model.ynFactor);
    std::printf("  dE00 mean %.2f  p95 %.2f  max %.2f\n", s.mean, s.p95, s.max);
    PrintToneValueIncrease(model);
    PrintDrift("cyan/magenta", model, tvx::CyanMagentaDrift());
    PrintDrift("yellow/black", model, tvx::YellowBlackDrift());
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    std::string folder = argc > 1 ? argv[1] : tvx::kPressDataFolder;
    int failures = 0;
    failures += Report(tvx::PressStandard::Fogra39, folder);
    failures += Report(tvx::PressStandard::Tr003, folder);
    return failures == 0 ? 0 : 1;
}
