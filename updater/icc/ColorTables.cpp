#include "updater/icc/ColorTables.h"

#include <algorithm>
#include <cmath>

#include "color/ColorConv.h"
#include "updater/icc/BigEndian.h"

namespace tvx {

namespace {

bool IsLut8(const LutHead& head) { return head.type == Signature("mft1"); }

bool ReadValues(const ByteReader& tag, std::uint64_t position, std::size_t count, bool wide,
                std::vector<std::uint16_t>& values)
{
    values.resize(count);
    for (std::size_t i = 0; i < count; ++i) {
        if (wide) {
            if (!tag.U16(position + 2 * i, values[i])) return false;
        } else {
            std::uint8_t byte = 0;
            if (!tag.U8(position + i, byte)) return false;
            values[i] = byte;
        }
    }
    return true;
}

EvenTable TableOf(const std::vector<std::uint16_t>& all, int index, int entries, double fullScale)
{
    EvenTable table;
    table.values.resize(entries);
    table.identity = true;
    for (int i = 0; i < entries; ++i) {
        table.values[i] = all[static_cast<std::size_t>(index) * entries + i] / fullScale;
        if (std::fabs(table.values[i] - double(i) / (entries - 1)) > 1e-9) table.identity = false;
    }
    return table;
}

double FullScale(const LutHead& head) { return IsLut8(head) ? 255.0 : 65535.0; }

struct Cell {
    int node;
    double fraction;
};

Cell CellAt(double position, int points)
{
    const double clamped = std::clamp(position, 0.0, double(points - 1));
    const int node = std::min(static_cast<int>(clamped), points - 2);
    return {node, clamped - node};
}

}  // namespace

int ReadLutTables(const ProfileImage& image, std::uint32_t signature, LutHead& head, LutTables& tables)
{
    ByteReader tag;
    if (TagView(image, signature, tag) != kImageOk || ReadLutHead(image, signature, head) != kImageOk) return 1;
    const bool wide = head.type == Signature("mft2");
    if (!wide && !IsLut8(head)) return 1;
    if (head.inputs < 1 || head.outputs < 1 || head.gridPoints < 2) return 1;
    tables.inputs = head.inputs;
    tables.outputs = head.outputs;
    tables.gridPoints = head.gridPoints;
    std::uint16_t inputEntries = 256, outputEntries = 256;
    if (wide && (!tag.U16(48, inputEntries) || !tag.U16(50, outputEntries))) return 1;
    if (inputEntries < 2 || inputEntries > 4096 || outputEntries < 2 || outputEntries > 4096) return 1;
    tables.inputEntries = inputEntries;
    tables.outputEntries = outputEntries;
    const LutLayout layout = wide ? Lut16Layout(head.inputs, head.outputs, head.gridPoints, inputEntries, outputEntries)
                                  : Lut8Layout(head.inputs, head.outputs, head.gridPoints);
    if (layout.end > tag.Size()) return 1;
    const std::size_t nodes = GridNodes(head.gridPoints, head.inputs);
    const bool read =
        ReadValues(tag, layout.inputTables, std::size_t(head.inputs) * inputEntries, wide, tables.input) &&
        ReadValues(tag, layout.grid, nodes * head.outputs, wide, tables.grid) &&
        ReadValues(tag, layout.outputTables, std::size_t(head.outputs) * outputEntries, wide, tables.output);
    return read ? 0 : 1;
}

double DecodePcs(bool wide, int component, double code)
{
    if (!wide) return component == 0 ? code * 100.0 : code * 255.0 - 128.0;
    return component == 0 ? DecodeL16(code * 65535.0) : DecodeAB16(code * 65535.0);
}

double EncodePcs(bool wide, int component, double value)
{
    if (!wide) return component == 0 ? value / 100.0 : (value + 128.0) / 255.0;
    return component == 0 ? value * 652.8 / 65535.0 : (value + 128.0) * 256.0 / 65535.0;
}

double EvenTable::At(double x) const
{
    double slope = 0;
    return At(x, slope);
}

double EvenTable::At(double x, double& slope) const
{
    const int last = static_cast<int>(values.size()) - 1;
    const double position = std::clamp(x, 0.0, 1.0) * last;
    const int j = std::min(static_cast<int>(position), last - 1);
    const double rise = values[j + 1] - values[j];
    // Tables filled from 8-bit curves rise in steps with flat runs between
    // them: the slope is taken across a few entries on either side, or a
    // search standing on a flat run would see no way to move.
    const int reach = std::max(1, (last + 1) / 64);
    const int low = std::max(0, j - reach);
    const int high = std::min(last, j + 1 + reach);
    slope = (values[high] - values[low]) * last / (high - low);
    return values[j] + rise * (position - j);
}

double EvenTable::Reaching(double value) const
{
    if (identity) return std::clamp(value, 0.0, 1.0);
    const int last = static_cast<int>(values.size()) - 1;
    int nearest = 0;
    for (int j = 0; j < last; ++j) {
        const double low = std::min(values[j], values[j + 1]);
        const double high = std::max(values[j], values[j + 1]);
        if (value >= low && value <= high) {
            const double rise = values[j + 1] - values[j];
            const double fraction = rise != 0 ? (value - values[j]) / rise : 0.0;
            return (j + fraction) / last;
        }
        if (std::fabs(values[j + 1] - value) < std::fabs(values[nearest] - value)) nearest = j + 1;
    }
    return double(nearest) / last;
}

int LabTable::Load(const ProfileImage& image, std::uint32_t signature)
{
    LutHead head;
    LutTables tables;
    if (ReadLutTables(image, signature, head, tables) != 0 || head.inputs != 4 || head.outputs != 3) return 1;
    points = head.gridPoints;
    wide = !IsLut8(head);
    const double full = FullScale(head);
    for (int i = 0; i < 4; ++i) input[i] = TableOf(tables.input, i, tables.inputEntries, full);
    for (int i = 0; i < 3; ++i) output[i] = TableOf(tables.output, i, tables.outputEntries, full);
    grid.resize(tables.grid.size());
    for (std::size_t i = 0; i < grid.size(); ++i) grid[i] = tables.grid[i] / full;
    return 0;
}

LabColor LabTable::At(const InkValues& ink) const
{
    double unused[3][4];
    return At(ink, unused);
}

namespace {

// A colour component and its derivatives along the axes blended so far.
struct Blend {
    double value;
    double slope[4];
};

// The 16 corners of the cell reduced one axis at a time, last axis first:
// each step blends pairs and takes their difference as the slope along
// that axis, and blends the slopes already found.
void BlendCell(const double* grid, const std::size_t stride[4], std::size_t origin, const Cell cells[4], int component,
               Blend& result)
{
    Blend level[16];
    for (int corner = 0; corner < 16; ++corner) {
        std::size_t at = origin;
        for (int i = 0; i < 4; ++i)
            if ((corner >> (3 - i)) & 1) at += stride[i];
        level[corner].value = grid[at * 3 + component];
    }
    for (int axis = 3, count = 16; axis >= 0; --axis, count /= 2) {
        const double f = cells[axis].fraction;
        for (int j = 0; j < count / 2; ++j) {
            const Blend& low = level[2 * j];
            const Blend& high = level[2 * j + 1];
            Blend blended;
            blended.value = low.value + f * (high.value - low.value);
            blended.slope[axis] = high.value - low.value;
            for (int done = axis + 1; done < 4; ++done)
                blended.slope[done] = low.slope[done] + f * (high.slope[done] - low.slope[done]);
            level[j] = blended;
        }
    }
    result = level[0];
}

}  // namespace

// Input tables, then the grid blended between the 16 corners of the cell,
// then the output tables; the chain rule gives the derivatives.
LabColor LabTable::At(const InkValues& ink, double jacobian[3][4]) const
{
    Cell cells[4];
    double inputSlope[4];
    for (int i = 0; i < 4; ++i) {
        const double position = input[i].At(ink[i], inputSlope[i]) * (points - 1);
        cells[i] = CellAt(position, points);
        inputSlope[i] *= points - 1;
    }
    const std::size_t stride[4] = {std::size_t(points) * points * points, std::size_t(points) * points,
                                   std::size_t(points), 1};
    std::size_t origin = 0;
    for (int i = 0; i < 4; ++i) origin += cells[i].node * stride[i];
    LabColor lab;
    for (int c = 0; c < 3; ++c) {
        Blend blend;
        BlendCell(grid.data(), stride, origin, cells, c, blend);
        double outputSlope = 0;
        const double code = output[c].At(blend.value, outputSlope);
        lab[c] = DecodePcs(wide, c, code);
        const double scale = (DecodePcs(wide, c, 1.0) - DecodePcs(wide, c, 0.0)) * outputSlope;
        for (int i = 0; i < 4; ++i) jacobian[c][i] = scale * blend.slope[i] * inputSlope[i];
    }
    return lab;
}

int InkTable::Load(const ProfileImage& image, std::uint32_t signature)
{
    if (ReadLutTables(image, signature, head, tables) != 0 || head.inputs != 3 || head.outputs != 4) return 1;
    const double full = FullScale(head);
    for (int i = 0; i < 3; ++i) input[i] = TableOf(tables.input, i, tables.inputEntries, full);
    for (int i = 0; i < 4; ++i) output[i] = TableOf(tables.output, i, tables.outputEntries, full);
    for (int c = 0; c < 3; ++c) {
        nodeCode[c].resize(head.gridPoints);
        for (int i = 0; i < head.gridPoints; ++i) nodeCode[c][i] = input[c].Reaching(double(i) / (head.gridPoints - 1));
    }
    return 0;
}

LabColor InkTable::NodeLab(std::size_t node) const
{
    const std::size_t n = head.gridPoints;
    const std::size_t index[3] = {node / (n * n), node / n % n, node % n};
    const bool wide = !IsLut8(head);
    return {DecodePcs(wide, 0, nodeCode[0][index[0]]), DecodePcs(wide, 1, nodeCode[1][index[1]]),
            DecodePcs(wide, 2, nodeCode[2][index[2]])};
}

double InkTable::NodeValue(std::size_t node, int ink) const
{
    return output[ink].At(tables.grid[node * 4 + ink] / FullScale(head));
}

InkValues InkTable::NodeInk(std::size_t node) const
{
    return {NodeValue(node, 0), NodeValue(node, 1), NodeValue(node, 2), NodeValue(node, 3)};
}

void InkTable::SetNodeInk(std::size_t node, const InkValues& ink)
{
    const double full = FullScale(head);
    for (int i = 0; i < 4; ++i) {
        const double code = output[i].Reaching(std::clamp(ink[i], 0.0, 1.0));
        tables.grid[node * 4 + i] = static_cast<std::uint16_t>(std::lround(code * full));
    }
}

double InkTable::EncodedPcs(int component, double value) const
{
    const double code = std::clamp(EncodePcs(!IsLut8(head), component, value), 0.0, 1.0);
    return input[component].At(code) * (head.gridPoints - 1);
}

InkValues InkTable::At(const LabColor& lab) const
{
    const int points = head.gridPoints;
    Cell cells[3];
    for (int c = 0; c < 3; ++c) cells[c] = CellAt(EncodedPcs(c, lab[c]), points);
    InkValues ink{};
    for (int corner = 0; corner < 8; ++corner) {
        double weight = 1.0;
        std::size_t node = 0;
        for (int c = 0; c < 3; ++c) {
            const bool upper = (corner >> (2 - c)) & 1;
            weight *= upper ? cells[c].fraction : 1.0 - cells[c].fraction;
            node = node * points + cells[c].node + (upper ? 1 : 0);
        }
        if (weight == 0.0) continue;
        const InkValues at = NodeInk(node);
        for (int i = 0; i < 4; ++i) ink[i] += weight * at[i];
    }
    return ink;
}

int InkTable::Store(ProfileImage& image, std::uint32_t signature) const
{
    const bool wide = !IsLut8(head);
    const LutLayout layout = wide ? Lut16Layout(3, 4, head.gridPoints, tables.inputEntries, tables.outputEntries)
                                  : Lut8Layout(3, 4, head.gridPoints);
    std::vector<std::uint8_t> bytes(tables.grid.size() * (wide ? 2 : 1));
    for (std::size_t i = 0; i < tables.grid.size(); ++i) {
        if (wide)
            PutU16(bytes.data() + 2 * i, tables.grid[i]);
        else
            bytes[i] = static_cast<std::uint8_t>(tables.grid[i]);
    }
    return WriteTagBytes(image, signature, layout.grid, bytes.size(), bytes.data()) == kImageOk ? 0 : 1;
}

}  // namespace tvx
