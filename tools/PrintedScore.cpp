#include "tools/PrintedScore.h"

#include <lcms2.h>

#include <fstream>
#include <iterator>

#include "common/FileUtil.h"
#include "tools/press/PatchSampler.h"
#include "updater/app/PrintCheck.h"

namespace tvx {

std::vector<LabValue> PrintableTargets(const PressModel& press, int count)
{
    std::vector<LabValue> targets;
    for (const CmykBytes& patch : RandomPatches(count, kPrintedSeed)) {
        const double fraction[4] = {patch[0] / 255.0, patch[1] / 255.0, patch[2] / 255.0, patch[3] / 255.0};
        targets.push_back(MediaRelativeLab(press, fraction));
    }
    return targets;
}

std::vector<LabValue> PrintCheckTargets()
{
    std::vector<LabValue> targets;
    for (std::size_t e = 1; e < kCheckAims.size(); ++e) {
        const double* lab = kCheckAims[e].lab;
        targets.push_back(LabValue{lab[0], lab[1], lab[2]});
    }
    return targets;
}

bool ScorePrinted(const std::vector<std::uint8_t>& profile, const PressModel& press,
                  const std::vector<LabValue>& targets, ErrorSummary& stats)
{
    cmsHPROFILE output = cmsOpenProfileFromMem(profile.data(), static_cast<cmsUInt32Number>(profile.size()));
    if (output == nullptr) return false;
    cmsHPROFILE lab = cmsCreateLab2Profile(nullptr);
    cmsHTRANSFORM separate =
        cmsCreateTransform(lab, TYPE_Lab_DBL, output, TYPE_CMYK_DBL, INTENT_RELATIVE_COLORIMETRIC, cmsFLAGS_NOOPTIMIZE);
    cmsCloseProfile(lab);
    cmsCloseProfile(output);
    if (separate == nullptr) return false;
    std::vector<double> differences;
    for (const LabValue& target : targets) {
        const cmsCIELab asked{target[0], target[1], target[2]};
        double cmyk[4];
        cmsDoTransform(separate, &asked, cmyk, 1);
        const double fraction[4] = {cmyk[0] / 100.0, cmyk[1] / 100.0, cmyk[2] / 100.0, cmyk[3] / 100.0};
        const LabValue printed = MediaRelativeLab(press, fraction);
        const cmsCIELab got{printed[0], printed[1], printed[2]};
        differences.push_back(cmsCIE2000DeltaE(&asked, &got, 1.0, 1.0, 1.0));
    }
    cmsDeleteTransform(separate);
    stats = SummariseErrors(differences);
    return true;
}

std::vector<std::uint8_t> FileBytes(const std::string& path)
{
    std::ifstream file(FileSystemPath(path), std::ios::binary);
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

bool ScorePrintedFile(const std::string& profilePath, const PressModel& press, const std::vector<LabValue>& targets,
                      ErrorSummary& stats)
{
    // A file that does not open reads as no bytes, which open no profile.
    return ScorePrinted(FileBytes(profilePath), press, targets, stats);
}

}  // namespace tvx
