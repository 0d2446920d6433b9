#include "tests/updater/engine/EngineFixtures.h"

#include <lcms2.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>

#include "color/ColorConv.h"
#include "updater/data/ChartLayouts.h"
#include "updater/data/Preferences.h"

namespace tvx::test {
namespace {

// Per ink: how much of X, Y, Z a solid absorbs.
constexpr double kAbsorb[4][3] = {{0.75, 0.45, 0.10}, {0.30, 0.70, 0.35}, {0.05, 0.10, 0.85}, {0.92, 0.93, 0.91}};
constexpr double kPaper[3] = {95.1, 100.0, 80.9};

double Coverage(std::uint8_t v, double gain)
{
    const double t = v / 255.0;
    return t + gain * t * (1.0 - t);  // dot gain: mid tones print darker
}

using LabFunction = std::function<void(const double cmyk01[4], double lab[3])>;

int FillClut(const cmsUInt16Number in[], cmsUInt16Number out[], void* cargo)
{
    const auto& lab = *static_cast<const LabFunction*>(cargo);
    const double cmyk[4] = {in[0] / 65535.0, in[1] / 65535.0, in[2] / 65535.0, in[3] / 65535.0};
    double v[3];
    lab(cmyk, v);
    // Version 2 16-bit CIELAB: L* 0..100 on 0..0xFF00, a*/b* + 128 times 256.
    const double encoded[3] = {v[0] * 652.80, (v[1] + 128.0) * 256.0, (v[2] + 128.0) * 256.0};
    for (int j = 0; j < 3; ++j)
        out[j] = static_cast<cmsUInt16Number>(std::lround(std::clamp(encoded[j], 0.0, 65535.0)));
    return 1;
}

int WriteProfile(const std::string& path, const LabFunction& lab)
{
    cmsHPROFILE profile = cmsCreateProfilePlaceholder(nullptr);
    if (!profile) return 0;
    cmsSetProfileVersion(profile, 2.1);
    cmsSetDeviceClass(profile, cmsSigOutputClass);
    cmsSetColorSpace(profile, cmsSigCmykData);
    cmsSetPCS(profile, cmsSigLabData);
    cmsPipeline* pipeline = cmsPipelineAlloc(nullptr, 4, 3);
    cmsStage* clut = cmsStageAllocCLut16bit(nullptr, 11, 4, 3, nullptr);
    int ok = pipeline && clut && cmsStageSampleCLut16bit(clut, FillClut, const_cast<LabFunction*>(&lab), 0) &&
             cmsPipelineInsertStage(pipeline, cmsAT_END, clut);
    if (!ok && clut) cmsStageFree(clut);
    ok = ok && cmsWriteTag(profile, cmsSigAToB0Tag, pipeline) &&
         cmsWriteTag(profile, cmsSigMediaWhitePointTag, cmsD50_XYZ()) && cmsSaveProfileToFile(profile, path.c_str());
    if (pipeline) cmsPipelineFree(pipeline);
    cmsCloseProfile(profile);
    return ok ? 1 : 0;
}

}  // namespace

void PrinterXyz(const std::uint8_t cmyk[4], double gain, float xyz[3])
{
    for (int j = 0; j < 3; ++j) {
        double v = kPaper[j];
        for (int ink = 0; ink < 4; ++ink) v *= 1.0 - kAbsorb[ink][j] * Coverage(cmyk[ink], gain);
        xyz[j] = static_cast<float>(v);
    }
}

MeasurementSet ChartSet(int chartKind, double gain)
{
    Preferences preferences;
    SetDefaultPreferences(preferences);
    const std::uint8_t levels[6] = {0, 10, 20, 40, 70, 100};
    for (int row = 0; row < 4; ++row) std::copy(levels, levels + 6, preferences.levels[row]);
    preferences.levelCount = 6;
    ChartLayout layout;
    MeasurementSet set;
    if (!ChartLayoutForKind(chartKind, preferences, layout)) return set;
    set.kind = 0;
    set.count = layout.count;
    for (int p = 0; p < layout.count; ++p) {
        std::copy(layout.elements[p].cmyk, layout.elements[p].cmyk + 4, set.cmyk[p]);
        PrinterXyz(set.cmyk[p], gain, set.xyz[p]);
    }
    return set;
}

MeasurementSet DriftDifferences(int chartKind, double gain)
{
    const MeasurementSet reference = ChartSet(chartKind, 0.0);
    const MeasurementSet drifted = ChartSet(chartKind, gain);
    MeasurementSet difference = reference;
    for (int p = 0; p < reference.count; ++p) {
        const ColorTriple a =
            XyzToLab(ColorTriple{{reference.xyz[p][0], reference.xyz[p][1], reference.xyz[p][2]}}, D50White100);
        const ColorTriple b =
            XyzToLab(ColorTriple{{drifted.xyz[p][0], drifted.xyz[p][1], drifted.xyz[p][2]}}, D50White100);
        for (int j = 0; j < 3; ++j) difference.xyz[p][j] = a[j] - b[j];
    }
    return difference;
}

int WriteModelProfile(const std::string& path, double gain)
{
    return WriteProfile(path, [gain](const double cmyk01[4], double lab[3]) {
        std::uint8_t bytes[4];
        for (int i = 0; i < 4; ++i) bytes[i] = static_cast<std::uint8_t>(std::lround(cmyk01[i] * 255.0));
        float xyz[3];
        PrinterXyz(bytes, gain, xyz);
        // Relative colorimetry: the paper maps to the D50 white.
        const ColorTriple scaled{{static_cast<float>(xyz[0] / kPaper[0] * 96.43),
                                  static_cast<float>(xyz[1] / kPaper[1] * 100.0),
                                  static_cast<float>(xyz[2] / kPaper[2] * 82.51)}};
        const ColorTriple v = XyzToLab(scaled, D50White100);
        for (int j = 0; j < 3; ++j) lab[j] = v[j];
    });
}

int WriteLinearProfile(const std::string& path)
{
    return WriteProfile(path, [](const double cmyk01[4], double lab[3]) {
        // Linear in each input, so the table's interpolation between its
        // nodes (which sit at 25.5 × i) reproduces it exactly.
        lab[0] = (255.0 - cmyk01[3] * 255.0) * 100.0 / 255.0;
        lab[1] = cmyk01[0] * 255.0 - 128.0;
        lab[2] = cmyk01[1] * 255.0 - 128.0;
    });
}

}  // namespace tvx::test
