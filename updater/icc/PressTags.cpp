#include "updater/icc/PressTags.h"

#include <algorithm>
#include <cmath>

#include "color/ColorConv.h"
#include "updater/icc/ColorTables.h"
#include "updater/icc/IccTags.h"
#include "updater/icc/RewriteSteps.h"

namespace tvx {

namespace {

int FromImageResult(int result)
{
    if (result == kImageOk) return kRewriteOk;
    return result == kImageNoMemory ? kRewriteNoMemory : kRewriteFailed;
}

// The colorimetric pair of tables a colour is separated and printed with.
struct Separation {
    InkTable ink;
    LabTable press;
    bool Load(const ProfileImage& image)
    {
        const bool hasA2B1 = FindTag(image, Signature("A2B1")) != nullptr;
        return ink.Load(image, Signature("B2A1")) == 0 &&
               press.Load(image, hasA2B1 ? Signature("A2B1") : Signature("A2B0")) == 0;
    }
    LabColor Printed(const LabColor& lab) const { return press.At(ink.At(lab)); }
};

ColorTriple MediaWhite(const ProfileImage& image)
{
    ByteReader view;
    std::uint32_t xyz[3];
    if (TagView(image, Signature("wtpt"), view) != kImageOk || !view.U32(8, xyz[0]) || !view.U32(12, xyz[1]) ||
        !view.U32(16, xyz[2]))
        return D50White;
    ColorTriple white;
    for (int i = 0; i < 3; ++i) white[i] = static_cast<float>(std::int32_t(xyz[i]) / 65536.0);
    return white;
}

int UpdateBlackPoint(ProfileImage& image, const Separation& separation)
{
    if (FindTag(image, Signature("bkpt")) == nullptr) return kRewriteOk;
    const LabColor lab = separation.Printed({0.0, 0.0, 0.0});
    const ColorTriple relative = LabToXyz(ColorTriple{{float(lab[0]), float(lab[1]), float(lab[2])}}, D50White);
    const ColorTriple white = MediaWhite(image);
    ColorTriple black;
    for (int i = 0; i < 3; ++i) black[i] = relative[i] * white[i] / D50White[i];
    const std::vector<std::uint8_t> tag = BuildXyzTag(black);
    return FromImageResult(
        ReplaceTagData(image, Signature("bkpt"), static_cast<std::uint32_t>(tag.size()), tag.data()));
}

int UpdateGamut(ProfileImage& image, const Separation& separation)
{
    LutHead head;
    LutTables tables;
    if (FindTag(image, Signature("gamt")) == nullptr) return kRewriteOk;
    if (ReadLutTables(image, Signature("gamt"), head, tables) != 0 || head.inputs != 3 || head.outputs != 1)
        return kRewriteOk;
    const bool wide = head.type == Signature("mft2");
    const double full = wide ? 65535.0 : 255.0;
    const int n = head.gridPoints;
    EvenTable input[3], output;
    for (int c = 0; c < 3; ++c) {
        input[c].values.resize(tables.inputEntries);
        for (int i = 0; i < tables.inputEntries; ++i)
            input[c].values[i] = tables.input[c * tables.inputEntries + i] / full;
    }
    output.values.resize(tables.outputEntries);
    for (int i = 0; i < tables.outputEntries; ++i) output.values[i] = tables.output[i] / full;
    std::vector<std::uint8_t> bytes;
    for (std::size_t node = 0; node < tables.grid.size(); ++node) {
        const std::size_t index[3] = {node / (n * n), node / n % n, node % n};
        LabColor lab;
        for (int c = 0; c < 3; ++c) lab[c] = DecodePcs(wide, c, input[c].Reaching(double(index[c]) / (n - 1)));
        const LabColor printed = separation.Printed(lab);
        const double distance = std::sqrt(std::pow(printed[0] - lab[0], 2) + std::pow(printed[1] - lab[1], 2) +
                                          std::pow(printed[2] - lab[2], 2));
        const double value = distance <= kGamutTolerance ? 0.0 : std::min(distance / kGamutFullDistance, 1.0);
        const auto code = static_cast<std::uint16_t>(std::lround(output.Reaching(value) * full));
        if (wide) {
            bytes.push_back(static_cast<std::uint8_t>(code >> 8));
            bytes.push_back(static_cast<std::uint8_t>(code));
        } else {
            bytes.push_back(static_cast<std::uint8_t>(code));
        }
    }
    const LutLayout layout =
        wide ? Lut16Layout(3, 1, n, tables.inputEntries, tables.outputEntries) : Lut8Layout(3, 1, n);
    return WriteTagBytes(image, Signature("gamt"), layout.grid, bytes.size(), bytes.data()) == kImageOk
               ? kRewriteOk
               : kRewriteFailed;
}

}  // namespace

int UpdatePressTags(ProfileImage& image)
{
    Separation separation;
    if (separation.Load(image)) {
        const int black = UpdateBlackPoint(image, separation);
        if (black != kRewriteOk) return black;
        const int gamut = UpdateGamut(image, separation);
        if (gamut != kRewriteOk) return gamut;
    }
    return FromImageResult(RemoveTags(image, {Signature("targ"), Signature("DevD"), Signature("CIED")}));
}

}  // namespace tvx
