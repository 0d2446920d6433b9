#include "updater/icc/IccTags.h"

#include <cmath>
#include <cstdint>

#include "updater/icc/BigEndian.h"
#include "updater/icc/ProfileImage.h"

namespace tvx {

namespace {

// Far beyond the 4 GB a profile can hold, and small enough that a few
// products and sums of it stay inside 64 bits.
constexpr std::uint64_t kSaturated = std::uint64_t{1} << 40;

std::uint64_t SaturatedProduct(std::uint64_t a, std::uint64_t b)
{
    if (a == 0 || b == 0) return 0;
    return a > kSaturated / b ? kSaturated : a * b;
}

void PutHeader(std::vector<std::uint8_t>& tag, const char (&type)[5], const LutTables& tables)
{
    PutU32(tag.data(), Signature(type));
    tag[8] = static_cast<std::uint8_t>(tables.inputs);
    tag[9] = static_cast<std::uint8_t>(tables.outputs);
    tag[10] = static_cast<std::uint8_t>(tables.gridPoints);
    // Identity matrix: e00, e11 and e22 are 1.0.
    for (int i = 0; i < 3; ++i) PutU32(tag.data() + 12 + 16 * i, 0x00010000);
}

bool ValidShape(const LutTables& t)
{
    return t.inputs >= 1 && t.inputs <= 15 && t.outputs >= 1 && t.outputs <= 15 && t.gridPoints >= 2 &&
           t.gridPoints <= 255 && t.inputEntries >= 2 && t.inputEntries <= 4096 && t.outputEntries >= 2 &&
           t.outputEntries <= 4096 && t.input.size() == std::size_t(t.inputs) * t.inputEntries &&
           t.grid.size() == GridNodes(t.gridPoints, t.inputs) * t.outputs &&
           t.output.size() == std::size_t(t.outputs) * t.outputEntries;
}

}  // namespace

std::uint64_t GridNodes(int gridPoints, int inputs)
{
    std::uint64_t nodes = 1;
    for (int i = 0; i < inputs; ++i) nodes = SaturatedProduct(nodes, static_cast<std::uint64_t>(gridPoints));
    return nodes;
}

LutLayout Lut8Layout(int inputs, int outputs, int gridPoints)
{
    LutLayout layout;
    layout.inputTables = 48;
    layout.grid = layout.inputTables + 256 * std::uint64_t(inputs);
    layout.outputTables = layout.grid + SaturatedProduct(GridNodes(gridPoints, inputs), outputs);
    layout.end = layout.outputTables + 256 * std::uint64_t(outputs);
    return layout;
}

LutLayout Lut16Layout(int inputs, int outputs, int gridPoints, int inputEntries, int outputEntries)
{
    LutLayout layout;
    layout.inputTables = 52;
    layout.grid = layout.inputTables + 2 * std::uint64_t(inputs) * inputEntries;
    layout.outputTables = layout.grid + 2 * SaturatedProduct(GridNodes(gridPoints, inputs), outputs);
    layout.end = layout.outputTables + 2 * std::uint64_t(outputs) * outputEntries;
    return layout;
}

std::vector<std::uint8_t> BuildLut8Tag(const LutTables& tables)
{
    if (tables.inputEntries != 256 || tables.outputEntries != 256 || !ValidShape(tables)) return {};
    const LutLayout layout = Lut8Layout(tables.inputs, tables.outputs, tables.gridPoints);
    std::vector<std::uint8_t> tag(layout.end);
    PutHeader(tag, "mft1", tables);
    std::uint8_t* out = tag.data() + layout.inputTables;
    for (const auto* part : {&tables.input, &tables.grid, &tables.output})
        for (std::uint16_t v : *part) {
            if (v > 255) return {};
            *out++ = static_cast<std::uint8_t>(v);
        }
    return tag;
}

std::vector<std::uint8_t> BuildLut16Tag(const LutTables& tables)
{
    if (!ValidShape(tables)) return {};
    const LutLayout layout =
        Lut16Layout(tables.inputs, tables.outputs, tables.gridPoints, tables.inputEntries, tables.outputEntries);
    std::vector<std::uint8_t> tag(layout.end);
    PutHeader(tag, "mft2", tables);
    PutU16(tag.data() + 48, static_cast<std::uint16_t>(tables.inputEntries));
    PutU16(tag.data() + 50, static_cast<std::uint16_t>(tables.outputEntries));
    std::uint8_t* out = tag.data() + layout.inputTables;
    for (const auto* part : {&tables.input, &tables.grid, &tables.output})
        for (std::uint16_t v : *part) {
            PutU16(out, v);
            out += 2;
        }
    return tag;
}

std::int32_t ToS15Fixed16(double value)
{
    const double scaled = std::trunc(value * 65536.0);
    if (std::isnan(scaled)) return 0;
    if (scaled < -2147483648.0) return INT32_MIN;
    if (scaled > 2147483647.0) return INT32_MAX;
    return static_cast<std::int32_t>(scaled);
}

std::vector<std::uint8_t> BuildXyzTag(const ColorTriple& xyz)
{
    std::vector<std::uint8_t> tag(20);
    PutU32(tag.data(), Signature("XYZ "));
    for (int i = 0; i < 3; ++i) PutU32(tag.data() + 8 + 4 * i, static_cast<std::uint32_t>(ToS15Fixed16(xyz[i])));
    return tag;
}

std::vector<std::uint8_t> BuildTextTag(const std::string& text)
{
    std::vector<std::uint8_t> tag(8 + text.size() + 1);
    PutU32(tag.data(), Signature("text"));
    std::copy(text.begin(), text.end(), tag.begin() + 8);
    return tag;
}

}  // namespace tvx
