// The CIELAB grid correction of the precise update: colour tables of any
// grid size, 8-bit and 16-bit, corrected by the 11-node correction lattice
// blended at each grid node's position.
#include <algorithm>

#include "color/ColorConv.h"
#include "color/Lattice.h"
#include "common/TryAlloc.h"
#include "updater/icc/IccTags.h"
#include "updater/icc/RewriteSteps.h"

namespace tvx {

namespace {

struct AxisStep {
    int node;         // lattice node at or below the position
    double fraction;  // toward node + 1
};

AxisStep StepAt(double position)
{
    const int node = std::clamp(static_cast<int>(position), 0, kLatticeNodes - 1);
    return {node, std::clamp(position - node, 0.0, 1.0)};
}

// The correction at a node whose four axes lie at `steps`: the weighted sum
// of the 16 surrounding lattice values. Corners of zero weight are left
// out, so a node on the lattice takes its lattice value exactly and the
// last node never reads past node 10.
ColorTriple BlendedCorrection(GridView gridBuffer, const AxisStep (&steps)[4])
{
    double sum[3] = {0, 0, 0};
    for (int corner = 0; corner < 16; ++corner) {
        double weight = 1.0;
        int node[4];
        for (int axis = 0; axis < 4; ++axis) {
            const bool upper = (corner >> axis) & 1;
            weight *= upper ? steps[axis].fraction : 1.0 - steps[axis].fraction;
            node[axis] = steps[axis].node + (upper ? 1 : 0);
        }
        if (weight == 0.0) continue;
        const ColorTriple& delta = gridBuffer[GridIndex(node[0], node[1], node[2], node[3])];
        for (int j = 0; j < 3; ++j) sum[j] += weight * delta[j];
    }
    return ColorTriple{{static_cast<float>(sum[0]), static_cast<float>(sum[1]), static_cast<float>(sum[2])}};
}

// The corrected colour, held to the range both encodings can store.
ColorTriple Corrected(const ColorTriple& lab, const ColorTriple& delta)
{
    return ColorTriple{{std::clamp(static_cast<float>(double{lab[0]} - delta[0]), 0.0f, 100.0f),
                        std::clamp(static_cast<float>(double{lab[1]} - delta[1]), -128.0f, 127.0f),
                        std::clamp(static_cast<float>(double{lab[2]} - delta[2]), -128.0f, 127.0f)}};
}

// Visits every node of a 4-input grid, first input slowest, with the
// correction blended at its position.
template <typename Visit>
void ForEachGridNode(const GridAxes& axes, GridView gridBuffer, Visit visit)
{
    const int points = axes.gridPoints;
    std::size_t node = 0;
    AxisStep steps[4];
    for (int c = 0; c < points; ++c) {
        steps[0] = StepAt(axes.position[0][c]);
        for (int m = 0; m < points; ++m) {
            steps[1] = StepAt(axes.position[1][m]);
            for (int y = 0; y < points; ++y) {
                steps[2] = StepAt(axes.position[2][y]);
                for (int k = 0; k < points; ++k) {
                    steps[3] = StepAt(axes.position[3][k]);
                    visit(node++, BlendedCorrection(gridBuffer, steps));
                }
            }
        }
    }
}

// The device value, 0..255 and fractional, at which a table of `entries`
// (spread evenly over 0..255) first reaches `target`; 255 when it never
// does. Tables that fall somewhere are taken at their first crossing.
double DeviceValueReaching(const std::uint16_t* table, int entries, double target)
{
    const double step = 255.0 / (entries - 1);
    if (table[0] >= target) return 0.0;
    for (int j = 1; j < entries; ++j) {
        if (table[j] < target) continue;
        const double rise = double(table[j]) - table[j - 1];
        const double fraction = rise > 0 ? (target - table[j - 1]) / rise : 1.0;
        return (j - 1 + fraction) * step;
    }
    return 255.0;
}

// Lattice positions of the grid nodes seen through the tag's input tables,
// each table `entries` long with values up to `fullScale`.
GridAxes AxesOfTables(const std::vector<std::uint16_t>& tables, int entries, double fullScale, int gridPoints)
{
    GridAxes axes;
    axes.gridPoints = gridPoints;
    for (int axis = 0; axis < 4; ++axis) {
        const std::uint16_t* table = tables.data() + static_cast<std::size_t>(axis) * entries;
        axes.position[axis].resize(gridPoints);
        for (int i = 0; i < gridPoints; ++i) {
            const double target = fullScale * i / (gridPoints - 1);
            axes.position[axis][i] = DeviceValueReaching(table, entries, target) * (kLatticeNodes - 1) / 255.0;
        }
    }
    return axes;
}

// The tag's grid dimensions as the correction needs them: 4 inputs (the
// A2B tags are only treated so), 3 CIELAB outputs, at least 2 points.
bool CorrectableShape(const LutHead& head) { return head.inputs == 4 && head.outputs == 3 && head.gridPoints >= 2; }

int CorrectTagGrid8(const ByteReader& tag, const LutHead& head, ProfileImage& output, std::uint32_t signature,
                    GridView gridBuffer)
{
    const LutLayout layout = Lut8Layout(head.inputs, head.outputs, head.gridPoints);
    if (layout.end > tag.Size()) return kRewriteFailed;
    const std::size_t length = layout.outputTables - layout.grid;
    std::vector<std::uint8_t> grid;
    if (!TryResize(grid, length)) return kRewriteNoMemory;
    tag.Bytes(layout.grid, length, grid.data());
    std::vector<std::uint16_t> tables(4 * 256);
    for (std::size_t i = 0; i < tables.size(); ++i) tables[i] = tag.Data()[layout.inputTables + i];
    CorrectLutGrid8(grid.data(), AxesOfTables(tables, 256, 255.0, head.gridPoints), gridBuffer);
    return WriteTagBytes(output, signature, layout.grid, length, grid.data()) == kImageOk ? kRewriteOk : kRewriteFailed;
}

int CorrectTagGrid16(const ByteReader& tag, const LutHead& head, ProfileImage& output, std::uint32_t signature,
                     GridView gridBuffer)
{
    std::uint16_t inputEntries = 0;
    std::uint16_t outputEntries = 0;
    if (!tag.U16(48, inputEntries) || !tag.U16(50, outputEntries)) return kRewriteFailed;
    const LutLayout layout = Lut16Layout(head.inputs, head.outputs, head.gridPoints, inputEntries, outputEntries);
    if (layout.end > tag.Size()) return kRewriteFailed;
    const std::size_t length = layout.outputTables - layout.grid;
    std::vector<std::uint8_t> bytes;
    std::vector<std::uint16_t> grid;
    if (!TryResize(bytes, length) || !TryResize(grid, length / 2)) return kRewriteNoMemory;
    std::vector<std::uint16_t> tables(4 * std::size_t(inputEntries));
    for (std::size_t i = 0; i < tables.size(); ++i) tag.U16(layout.inputTables + 2 * i, tables[i]);
    for (std::size_t i = 0; i < grid.size(); ++i) tag.U16(layout.grid + 2 * i, grid[i]);
    CorrectLutGrid16(grid.data(), AxesOfTables(tables, inputEntries, 65535.0, head.gridPoints), gridBuffer);
    for (std::size_t i = 0; i < grid.size(); ++i) PutU16(bytes.data() + 2 * i, grid[i]);
    return WriteTagBytes(output, signature, layout.grid, length, bytes.data()) == kImageOk ? kRewriteOk
                                                                                           : kRewriteFailed;
}

}  // namespace

GridAxes EvenGridAxes(int gridPoints)
{
    GridAxes axes;
    axes.gridPoints = gridPoints;
    for (auto& position : axes.position) {
        position.resize(gridPoints);
        for (int i = 0; i < gridPoints; ++i) position[i] = i * double(kLatticeNodes - 1) / (gridPoints - 1);
    }
    return axes;
}

void CorrectLutGrid8(std::uint8_t* grid, const GridAxes& axes, GridView gridBuffer)
{
    ForEachGridNode(axes, gridBuffer, [grid](std::size_t index, const ColorTriple& delta) {
        std::uint8_t* node = grid + 3 * index;
        const ColorTriple lab = Corrected(DecodeLab8(node[0], node[1], node[2]), delta);
        node[0] = EncodeL8(lab[0]);
        node[1] = EncodeAB8(lab[1]);
        node[2] = EncodeAB8(lab[2]);
    });
}

void CorrectLutGrid16(std::uint16_t* grid, const GridAxes& axes, GridView gridBuffer)
{
    ForEachGridNode(axes, gridBuffer, [grid](std::size_t index, const ColorTriple& delta) {
        std::uint16_t* node = grid + 3 * index;
        const ColorTriple decoded{{static_cast<float>(DecodeL16(node[0])), static_cast<float>(DecodeAB16(node[1])),
                                   static_cast<float>(DecodeAB16(node[2]))}};
        const ColorTriple lab = Corrected(decoded, delta);
        node[0] = EncodeL16(lab[0]);
        node[1] = EncodeAB16(lab[1]);
        node[2] = EncodeAB16(lab[2]);
    });
}

int RewriteLutGrid(const ProfileImage& input, ProfileImage& output, std::uint32_t signature, GridView gridBuffer)
{
    ByteReader tag;
    LutHead head;
    if (TagView(input, signature, tag) != kImageOk || ReadLutHead(input, signature, head) != kImageOk)
        return kRewriteFailed;
    // Other shapes hold no CIELAB grid the correction lattice fits.
    if (!CorrectableShape(head)) return kRewriteOk;
    if (head.type == Signature("mft1")) return CorrectTagGrid8(tag, head, output, signature, gridBuffer);
    if (head.type == Signature("mft2")) return CorrectTagGrid16(tag, head, output, signature, gridBuffer);
    return kRewriteOk;
}

}  // namespace tvx
