#include "updater/app/Verify.h"

#include <lcms2.h>

#include <algorithm>
#include <cmath>

#include "color/ColorConv.h"
#include "updater/engine/Corrections.h"

namespace tvx {

namespace {

bool Evaluate(cmsHPROFILE profile, const MeasurementSet& set, VerifyResult& result)
{
    if (profile == nullptr) return false;
    // Values no instrument gives would come out as figures (NaN, infinite
    // differences from a zero paper white) that look like a result.
    ImplausibleValue bad;
    if (FindImplausibleValue(set, bad)) {
        cmsCloseProfile(profile);
        return false;
    }
    cmsHPROFILE lab = cmsCreateLab2Profile(cmsD50_xyY());
    cmsHTRANSFORM transform =
        cmsCreateTransform(profile, TYPE_CMYK_8, lab, TYPE_Lab_DBL, INTENT_PERCEPTUAL, cmsFLAGS_NOOPTIMIZE);
    cmsCloseProfile(lab);
    cmsCloseProfile(profile);
    if (transform == nullptr || set.count < 2) {
        if (transform != nullptr) cmsDeleteTransform(transform);
        return false;
    }
    const int n = std::min(set.count, kMaxPatches);
    std::vector<cmsCIELab> predicted(n);
    cmsDoTransform(transform, set.cmyk, predicted.data(), n);
    cmsDeleteTransform(transform);

    const float* white = set.xyz[0];
    result = VerifyResult{};
    std::vector<double> sorted;
    double sum = 0;
    for (int q = 1; q < n; ++q) {
        // The same scaling to D50 through the paper as the engine's.
        ColorTriple xyz;
        for (int i = 0; i < 3; ++i) {
            xyz[i] = static_cast<float>((static_cast<double>(set.xyz[q][i]) * D50White[i] * 100) / white[i]);
        }
        const ColorTriple lab = XyzToLab(xyz, D50White100);
        const cmsCIELab measured{lab[0], lab[1], lab[2]};
        const double dE = cmsCIE2000DeltaE(&predicted[q], &measured, 1, 1, 1);
        result.patches.push_back({q, dE});
        sorted.push_back(dE);
        sum += dE;
    }
    std::sort(sorted.begin(), sorted.end());
    result.mean = sum / sorted.size();
    // Nearest-rank percentile: the smallest value with at least 95 % at or below it.
    const std::size_t rank = static_cast<std::size_t>(std::ceil(0.95 * sorted.size()));
    result.p95 = sorted[std::max<std::size_t>(rank, 1) - 1];
    result.max = sorted.back();
    return true;
}

}  // namespace

bool VerifyProfile(const std::string& profilePath, const MeasurementSet& set, VerifyResult& result)
{
    return Evaluate(cmsOpenProfileFromFile(profilePath.c_str(), "r"), set, result);
}

bool VerifyProfileMemory(const void* profile, std::size_t size, const MeasurementSet& set, VerifyResult& result)
{
    return Evaluate(cmsOpenProfileFromMem(profile, static_cast<cmsUInt32Number>(size)), set, result);
}

std::vector<PatchError> WorstPatches(const VerifyResult& result, std::size_t count)
{
    std::vector<PatchError> worst = result.patches;
    std::stable_sort(worst.begin(), worst.end(), [](const auto& a, const auto& b) { return a.deltaE > b.deltaE; });
    if (worst.size() > count) worst.resize(count);
    return worst;
}

}  // namespace tvx
