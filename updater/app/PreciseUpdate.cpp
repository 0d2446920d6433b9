#include "updater/app/PreciseUpdate.h"

#include <vector>

#include "updater/engine/Corrections.h"
#include "updater/engine/Sampling.h"
#include "updater/icc/ProfileImage.h"
#include "updater/icc/Rewriter.h"

namespace tvx {

bool UsesPreciseUpdate(const Preferences& preferences)
{
    // A measured chart is updated the precise way only: its patches need
    // not lie on the lattice the standard grid is taken at.
    if (preferences.chartKind == kMeasuredChart) return true;
    return preferences.preciseUpdate == 1 && (preferences.chartKind == kChart35 || preferences.chartKind == kChart140);
}

int RunPreciseUpdate(const MeasurementSet& referenceSet, const MeasurementSet& newSet, const std::string& workDir,
                     std::FILE* baseProfile, std::FILE* output, const std::string& outputFileName, WorkBuffers buffers,
                     const UpdateOptions& options)
{
    ProfileImage base;
    const bool readable = baseProfile != nullptr && ReadProfileImage(baseProfile, base) == kImageOk;
    ProfileImage stage1;
    // The intermediate profile is sampled from memory: it is never a file
    // the user could see or that could be left behind.
    const PatchSampler sampler = [&](CurveView curves, const MeasurementSet& patches, ColorTriple* xyz) {
        if (!readable || BuildStage1Image(curves, base, stage1, options) != kRewriteOk) return -1;
        std::vector<std::uint8_t> bytes;
        if (WriteProfileImage(stage1, bytes) != kImageOk) return -1;
        return SampleProfileColorsFromMemory(bytes.data(), bytes.size(), LabProfilePath(workDir), patches.cmyk,
                                             patches.count, xyz);
    };
    ColorTriple mediaWhite{};
    const int engine = ComputeCorrectionsPrecise(referenceSet, newSet, sampler, buffers, mediaWhite, options);
    if (engine != kEngineOk) return engine;
    return RewritePreciseProfile(buffers, base, stage1, output, outputFileName, mediaWhite, options);
}

}  // namespace tvx
