#include "updater/engine/Sampling.h"

#include <lcms2.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <vector>

#include "color/ColorConv.h"
#include "color/Lattice.h"
#include "common/FileUtil.h"
#include "updater/data/ProfileFile.h"

namespace tvx {
namespace {

// One slab of the lattice (a fixed C node): 1331 pixels per transform call
// keeps the per-call overhead negligible without a lattice-sized buffer.
constexpr int kSlabPixels = kLatticeNodes * kLatticeNodes * kLatticeNodes;

// Closes whatever LittleCMS handles were opened, on every path out.
struct ProfilePair {
    cmsHPROFILE base = nullptr;
    cmsHPROFILE lab = nullptr;
    ~ProfilePair()
    {
        if (base) cmsCloseProfile(base);
        if (lab) cmsCloseProfile(lab);
    }
};

cmsHPROFILE OpenLabProfile(const std::string& labProfilePath)
{
    // The version 2 profile: with the version 4 one LittleCMS applies black
    // point compensation in the perceptual intent and shifts every node.
    if (labProfilePath.empty()) return cmsCreateLab2Profile(nullptr);
    if (!IsRegularFile(labProfilePath)) return nullptr;
    return OpenProfileFile(labProfilePath);
}

void FillSlab(int c, std::uint8_t* input)
{
    for (int m = 0; m < kLatticeNodes; ++m) {
        for (int y = 0; y < kLatticeNodes; ++y) {
            for (int k = 0; k < kLatticeNodes; ++k) {
                *input++ = static_cast<std::uint8_t>(NodeValue(c));
                *input++ = static_cast<std::uint8_t>(NodeValue(m));
                *input++ = static_cast<std::uint8_t>(NodeValue(y));
                *input++ = static_cast<std::uint8_t>(NodeValue(k));
            }
        }
    }
}

ColorTriple LabBytesToXyz100(const std::uint8_t* lab)
{
    ColorTriple decoded = DecodeLab8(lab[0], lab[1], lab[2]);
    if (decoded[0] > 100.0f) decoded[0] = 100.0f;
    const ColorTriple xyz = LabToXyz(decoded, D50White);
    return ColorTriple{
        {static_cast<float>(xyz[0] * 100.0), static_cast<float>(xyz[1] * 100.0), static_cast<float>(xyz[2] * 100.0)}};
}

ColorTriple LabToXyz100(const cmsCIELab& lab)
{
    const ColorTriple clipped{
        {static_cast<float>(lab.L > 100.0 ? 100.0 : lab.L), static_cast<float>(lab.a), static_cast<float>(lab.b)}};
    const ColorTriple xyz = LabToXyz(clipped, D50White);
    return ColorTriple{
        {static_cast<float>(xyz[0] * 100.0), static_cast<float>(xyz[1] * 100.0), static_cast<float>(xyz[2] * 100.0)}};
}

// Node (c, m, y, k) of a slab is pixel (m x 11 + y) x 11 + k, 3 bytes each.
void StoreSlab(int c, const std::uint8_t* output, GridBuffer modelGrid)
{
    for (int m = 0; m < kLatticeNodes; ++m) {
        for (int y = 0; y < kLatticeNodes; ++y) {
            for (int k = 0; k < kLatticeNodes; ++k) {
                modelGrid[GridIndex(c, m, y, k)] = LabBytesToXyz100(output);
                output += 3;
            }
        }
    }
}

// No optimisation: the result follows the profile's own tables, node for
// node, rather than a resampled copy of them.
cmsHTRANSFORM CreateSamplingTransform(const ProfilePair& profiles, cmsUInt32Number outputFormat)
{
    if (!profiles.base || !profiles.lab) return nullptr;
    return cmsCreateTransform(profiles.base, TYPE_CMYK_8, profiles.lab, outputFormat, INTENT_PERCEPTUAL,
                              cmsFLAGS_NOOPTIMIZE);
}

int SampleProfiles(const ProfilePair& profiles, GridBuffer modelGrid)
{
    cmsHTRANSFORM transform = CreateSamplingTransform(profiles, TYPE_Lab_8);
    if (!transform) return -1;
    std::uint8_t input[kSlabPixels * 4];
    static thread_local std::uint8_t lab[kSlabPixels * 3];
    for (int c = 0; c < kLatticeNodes; ++c) {
        FillSlab(c, input);
        cmsDoTransform(transform, input, lab, kSlabPixels);
        StoreSlab(c, lab, modelGrid);
    }
    cmsDeleteTransform(transform);
    return 0;
}

}  // namespace

std::string LabProfileLocation(const std::string& workDir) { return ResolvePath(workDir, "Profile Folder\\Lab"); }

std::string LabProfilePath(const std::string& workDir)
{
    const std::string path = LabProfileLocation(workDir);
    return IsRegularFile(path) ? path : std::string();
}

int SampleBaseProfile(const std::string& baseProfilePath, const std::string& labProfilePath, GridBuffer modelGrid)
{
    // A folder would open on Linux and only fail later as a broken profile.
    if (!IsRegularFile(baseProfilePath)) return -1;
    ProfilePair profiles;
    profiles.base = OpenProfileFile(baseProfilePath);
    profiles.lab = OpenLabProfile(labProfilePath);
    return SampleProfiles(profiles, modelGrid);
}

int SampleProfileColorsFromMemory(const void* data, std::size_t size, const std::string& labProfilePath,
                                  const std::uint8_t (*cmyk)[4], int count, ColorTriple* xyz)
{
    // LittleCMS takes a 32-bit size; an ICC profile cannot be larger anyway.
    if (!data || size == 0 || size > std::numeric_limits<cmsUInt32Number>::max() || count < 0) return -1;
    ProfilePair profiles;
    profiles.base = cmsOpenProfileFromMem(data, static_cast<cmsUInt32Number>(size));
    profiles.lab = OpenLabProfile(labProfilePath);
    cmsHTRANSFORM transform = CreateSamplingTransform(profiles, TYPE_Lab_DBL);
    if (!transform) return -1;
    std::vector<cmsCIELab> lab(static_cast<std::size_t>(count));
    cmsDoTransform(transform, cmyk, lab.data(), static_cast<cmsUInt32Number>(count));
    cmsDeleteTransform(transform);
    std::transform(lab.begin(), lab.end(), xyz, LabToXyz100);
    return 0;
}

}  // namespace tvx
