#include "tools/demo/DemoProfile.h"

#include <lcms2.h>

#include <algorithm>
#include <cmath>

#include "color/ColorConv.h"
#include "tools/demo/PressInverse.h"
#include "updater/icc/IccTags.h"
#include "updater/icc/ProfileImage.h"
#include "updater/icc/RewriteSteps.h"

namespace tvx {

namespace {

constexpr int kForwardGridPoints = 11;  // the update's lattice, so the rewriter corrects these grids
constexpr int kTableEntries = 256;

// A fixed creation date keeps regenerated demo folders byte for byte the same.
constexpr std::uint16_t kCreationDate[6] = {2024, 1, 1, 0, 0, 0};

std::uint16_t Clamp16(double value) { return static_cast<std::uint16_t>(std::clamp(std::round(value), 0.0, 65535.0)); }

// Identity input and output tables of 256 entries.
void FillIdentityTables(LutTables& tables, bool wide)
{
    tables.inputEntries = tables.outputEntries = kTableEntries;
    tables.input.resize(static_cast<std::size_t>(tables.inputs) * kTableEntries);
    tables.output.resize(static_cast<std::size_t>(tables.outputs) * kTableEntries);
    for (std::size_t i = 0; i < tables.input.size(); ++i) tables.input[i] = (i % kTableEntries) * (wide ? 257 : 1);
    for (std::size_t i = 0; i < tables.output.size(); ++i) tables.output[i] = (i % kTableEntries) * (wide ? 257 : 1);
}

// The model at every lattice node, first input (cyan) slowest.
LutTables ForwardTables(const PressModel& model, bool wide)
{
    LutTables tables;
    tables.inputs = 4;
    tables.outputs = 3;
    tables.gridPoints = kForwardGridPoints;
    FillIdentityTables(tables, wide);
    const int n = kForwardGridPoints;
    tables.grid.reserve(static_cast<std::size_t>(n * n * n * n * 3));
    for (int c = 0; c < n; ++c)
        for (int m = 0; m < n; ++m)
            for (int y = 0; y < n; ++y)
                for (int k = 0; k < n; ++k) {
                    const double tints[4] = {c / 10.0, m / 10.0, y / 10.0, k / 10.0};
                    const LabValue lab = MediaRelativeLab(model, tints);
                    if (wide) {
                        tables.grid.insert(tables.grid.end(),
                                           {EncodeL16(lab[0]), EncodeAB16(lab[1]), EncodeAB16(lab[2])});
                    } else {
                        tables.grid.insert(tables.grid.end(), {EncodeL8(lab[0]), EncodeAB8(lab[1]), EncodeAB8(lab[2])});
                    }
                }
    return tables;
}

// The inverse at every node of a lut16 CIELAB grid, L* slowest. Nodes are
// solved from white downwards, each starting from a solved neighbour.
LutTables InverseTables(const PressModel& model)
{
    LutTables tables;
    tables.inputs = 3;
    tables.outputs = 4;
    tables.gridPoints = kInverseGridPoints;
    FillIdentityTables(tables, true);
    constexpr int n = kInverseGridPoints;
    const auto index = [](int l, int a, int b) { return (static_cast<std::size_t>(l) * n + a) * n + b; };
    tables.grid.resize(index(n, 0, 0) * 4);
    std::vector<double> solved(index(n, 0, 0) * 3, 0.0);
    const PressInverse inverse(model);
    const auto code = [](int node) { return node * 65535.0 / (n - 1); };
    for (int l = n - 1; l >= 0; --l)
        for (int a = 0; a < n; ++a)
            for (int b = 0; b < n; ++b) {
                const LabValue lab{DecodeL16(code(l)), DecodeAB16(code(a)), DecodeAB16(code(b))};
                std::size_t from = index(l, a, b);
                if (b > 0)
                    from = index(l, a, b - 1);
                else if (a > 0)
                    from = index(l, a - 1, 0);
                else if (l < n - 1)
                    from = index(l + 1, 0, 0);
                double cmyk[4];
                inverse.Invert(lab, &solved[from * 3], cmyk);
                const std::size_t node = index(l, a, b);
                std::copy(cmyk, cmyk + 3, &solved[node * 3]);
                for (int ink = 0; ink < 4; ++ink) tables.grid[node * 4 + ink] = Clamp16(cmyk[ink] * 65535.0);
            }
    return tables;
}

int AddTagBytes(ProfileImage& image, const char (&signature)[5], const std::vector<std::uint8_t>& data)
{
    if (data.empty()) return kImageFailed;
    return AddTag(image, Signature(signature), data.data(), data.size());
}

}  // namespace

std::vector<std::uint8_t> BuildDemoProfile(const PressModel& model, const DemoProfileOptions& profileOptions)
{
    const LutTables forwardTables = ForwardTables(model, profileOptions.lut16);
    const std::vector<std::uint8_t> forward =
        profileOptions.lut16 ? BuildLut16Tag(forwardTables) : BuildLut8Tag(forwardTables);
    const std::vector<std::uint8_t> inverse = BuildLut16Tag(InverseTables(model));
    std::vector<std::uint8_t> description;
    description.resize(BuildDescriptionTag(description, profileOptions.description));
    const PressXyz& paper = model.primaries[0];
    // Version 2 convention: the media white in absolute XYZ (white Y = 1),
    // while the colour tables are relative to it.
    const ColorTriple mediaWhite{
        {static_cast<float>(paper[0] / 100), static_cast<float>(paper[1] / 100), static_cast<float>(paper[2] / 100)}};

    ProfileHeader header = MakeProfileHeader(Signature("prtr"), Signature("CMYK"), Signature("Lab "), 0);
    std::copy(std::begin(kCreationDate), std::end(kCreationDate), header.dateTime);
    ProfileImage image = NewProfileImage(header);
    int result = AddTagBytes(image, "desc", description);
    if (result == kImageOk) result = AddTagBytes(image, "cprt", BuildTextTag("No copyright, use freely"));
    if (result == kImageOk) result = AddTagBytes(image, "wtpt", BuildXyzTag(mediaWhite));
    for (std::uint32_t signature : {Signature("A2B0"), Signature("A2B1"), Signature("A2B2")}) {
        if (result == kImageOk) result = AddTag(image, signature, forward.data(), forward.size());
    }
    for (std::uint32_t signature : {Signature("B2A0"), Signature("B2A1"), Signature("B2A2")}) {
        if (result == kImageOk) result = AddTag(image, signature, inverse.data(), inverse.size());
    }
    std::vector<std::uint8_t> bytes;
    if (forward.empty() || inverse.empty() || result != kImageOk || WriteProfileImage(image, bytes) != kImageOk) {
        return {};
    }
    return bytes;
}

int CheckProfileWithLittleCms(const std::vector<std::uint8_t>& bytes)
{
    cmsHPROFILE profile = cmsOpenProfileFromMem(bytes.data(), static_cast<cmsUInt32Number>(bytes.size()));
    if (profile == nullptr) return 0;
    int ok = cmsGetDeviceClass(profile) == cmsSigOutputClass && cmsGetColorSpace(profile) == cmsSigCmykData &&
             cmsGetPCS(profile) == cmsSigLabData;
    cmsHPROFILE lab = cmsCreateLab2Profile(nullptr);
    for (cmsUInt32Number intent = 0; ok && intent <= 2; ++intent) {
        cmsHTRANSFORM toLab = cmsCreateTransform(profile, TYPE_CMYK_8, lab, TYPE_Lab_DBL, intent, cmsFLAGS_NOOPTIMIZE);
        cmsHTRANSFORM toCmyk = cmsCreateTransform(lab, TYPE_Lab_DBL, profile, TYPE_CMYK_8, intent, cmsFLAGS_NOOPTIMIZE);
        ok = toLab != nullptr && toCmyk != nullptr;
        if (toLab != nullptr) cmsDeleteTransform(toLab);
        if (toCmyk != nullptr) cmsDeleteTransform(toCmyk);
    }
    cmsCloseProfile(lab);
    cmsCloseProfile(profile);
    return ok;
}

std::vector<std::uint8_t> BuildLabProfile()
{
    std::vector<std::uint8_t> bytes;
    cmsHPROFILE lab = cmsCreateLab2Profile(nullptr);
    if (lab == nullptr) return bytes;
    cmsUInt32Number size = 0;
    if (cmsSaveProfileToMem(lab, nullptr, &size) && size >= kHeaderSize) {
        bytes.resize(size);
        if (!cmsSaveProfileToMem(lab, bytes.data(), &size)) bytes.clear();
    }
    cmsCloseProfile(lab);
    // LittleCMS stamps the current time; a version 2 profile carries no
    // checksum over its header, so the fixed date can replace it.
    if (!bytes.empty()) {
        for (int i = 0; i < 6; ++i) {
            bytes[24 + 2 * i] = static_cast<std::uint8_t>(kCreationDate[i] >> 8);
            bytes[25 + 2 * i] = static_cast<std::uint8_t>(kCreationDate[i] & 0xFF);
        }
    }
    return bytes;
}

}  // namespace tvx
