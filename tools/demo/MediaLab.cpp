#include "tools/demo/MediaLab.h"

#include "color/ColorDifference.h"

namespace tvx {

LabValue MediaRelativeLab(const PressModel& model, const double cmykFraction[4])
{
    double percent[kInkCount];
    for (int ink = 0; ink < kInkCount; ++ink) percent[ink] = cmykFraction[ink] * 100.0;
    const PressXyz xyz = PredictXyz(model, percent);
    const PressXyz& paper = model.primaries[0];
    // Scaling by white / paper and taking CIELAB relative to the same white
    // depends only on xyz / paper, so LittleCMS's D50 gives the same colour
    // as the engine's slightly different D50 numbers.
    const CieXyz& white = kPcsD50;
    const CieLab lab =
        LabOf({xyz[0] / paper[0] * white.X, xyz[1] / paper[1] * white.Y, xyz[2] / paper[2] * white.Z}, white);
    return {lab.L, lab.a, lab.b};
}

}  // namespace tvx
