#include "updater/app/Verify.h"

#include <lcms2.h>

#include <algorithm>
#include <utility>

#include "color/ColorConv.h"
#include "color/ColorDifference.h"
#include "updater/data/CgatsFile.h"
#include "updater/data/PlausibleValues.h"
#include "updater/data/ProfileFile.h"

namespace tvx {

namespace {

// Device values and readings side by side, as the transform takes them.
struct Patches {
    std::vector<std::uint8_t> cmyk;  // 4 per patch
    std::vector<ColorTriple> xyz;
};

Patches FromSet(const MeasurementSet& set)
{
    Patches patches;
    const int n = std::clamp(set.count, 0, kMaxPatches);
    patches.cmyk.assign(&set.cmyk[0][0], &set.cmyk[0][0] + 4 * n);
    for (int p = 0; p < n; ++p) patches.xyz.push_back(ColorTriple{{set.xyz[p][0], set.xyz[p][1], set.xyz[p][2]}});
    return patches;
}

// Stored as a set would hold them, so a list scores as the same set does.
Patches FromList(const std::vector<CgatsPatch>& list)
{
    Patches patches;
    for (const CgatsPatch& patch : list) {
        patches.cmyk.insert(patches.cmyk.end(), patch.cmyk, patch.cmyk + 4);
        patches.xyz.push_back(ColorTriple{{float(patch.xyz[0]), float(patch.xyz[1]), float(patch.xyz[2])}});
    }
    return patches;
}

// The profile's prediction of every patch, or none when it can not be had.
// Takes the profile over: it is closed before this returns.
std::vector<cmsCIELab> Predict(cmsHPROFILE profile, const Patches& patches)
{
    if (profile == nullptr) return {};
    cmsHPROFILE lab = cmsCreateLab2Profile(cmsD50_xyY());
    cmsHTRANSFORM transform =
        cmsCreateTransform(profile, TYPE_CMYK_8, lab, TYPE_Lab_DBL, INTENT_PERCEPTUAL, cmsFLAGS_NOOPTIMIZE);
    cmsCloseProfile(lab);
    cmsCloseProfile(profile);
    if (transform == nullptr) return {};
    std::vector<cmsCIELab> predicted(patches.xyz.size());
    cmsDoTransform(transform, patches.cmyk.data(), predicted.data(), cmsUInt32Number(predicted.size()));
    cmsDeleteTransform(transform);
    return predicted;
}

// Values no instrument gives would come out as figures (NaN, infinite
// differences from a zero paper white) that look like a result.
bool Plausible(const Patches& patches)
{
    for (std::size_t p = 0; p < patches.xyz.size(); ++p) {
        for (int i = 0; i < 3; ++i)
            if (!ValuePlausible(int(p), patches.xyz[p][i])) return false;
    }
    return true;
}

bool Evaluate(cmsHPROFILE profile, const Patches& patches, VerifyResult& result)
{
    if (!Plausible(patches)) {
        if (profile != nullptr) cmsCloseProfile(profile);
        return false;
    }
    const std::vector<cmsCIELab> predicted = Predict(profile, patches);
    const std::size_t n = patches.xyz.size();
    if (n < 2 || predicted.size() != n) return false;

    const ColorTriple& white = patches.xyz[0];
    result = VerifyResult{};
    for (std::size_t q = 1; q < n; ++q) {
        // The same scaling to D50 through the paper as the engine's.
        ColorTriple xyz;
        for (int i = 0; i < 3; ++i) {
            xyz[i] = static_cast<float>((static_cast<double>(patches.xyz[q][i]) * D50White[i] * 100) / white[i]);
        }
        const ColorTriple lab = XyzToLab(xyz, D50White100);
        const cmsCIELab measured{lab[0], lab[1], lab[2]};
        const double dE = cmsCIE2000DeltaE(&predicted[q], &measured, 1, 1, 1);
        result.patches.push_back({int(q), dE});
    }
    SummarisePatchErrors(result);
    return true;
}

}  // namespace

void SummarisePatchErrors(VerifyResult& result)
{
    std::vector<double> differences;
    for (const PatchError& patch : result.patches) differences.push_back(patch.deltaE);
    const ErrorSummary summary = SummariseErrors(std::move(differences));
    result.mean = summary.mean;
    result.p95 = summary.p95;
    result.max = summary.max;
}

bool VerifyProfile(const std::string& profilePath, const MeasurementSet& set, VerifyResult& result)
{
    return Evaluate(OpenProfileFile(profilePath), FromSet(set), result);
}

bool VerifyPatchList(const std::string& profilePath, const std::vector<CgatsPatch>& patches, VerifyResult& result)
{
    return Evaluate(OpenProfileFile(profilePath), FromList(patches), result);
}

bool VerifyProfileMemory(const void* profile, std::size_t size, const MeasurementSet& set, VerifyResult& result)
{
    return Evaluate(cmsOpenProfileFromMem(profile, static_cast<cmsUInt32Number>(size)), FromSet(set), result);
}

std::vector<PatchError> WorstPatches(const VerifyResult& result, std::size_t count)
{
    std::vector<PatchError> worst = result.patches;
    std::stable_sort(worst.begin(), worst.end(), [](const auto& a, const auto& b) { return a.deltaE > b.deltaE; });
    if (worst.size() > count) worst.resize(count);
    return worst;
}

}  // namespace tvx
