// Per-tag treatments of the rewrite. Tables are read from the unchanged
// input image and written at the same place of the output image's tag, so
// a table several tags share is mapped from the same source every time.
// Every dimension read from the tag is checked against the tag's length
// before a table is touched.
#include <limits>

#include "updater/icc/IccTags.h"
#include "updater/icc/RewriteSteps.h"

namespace tvx {

namespace {

constexpr int kMaxTableEntries = 4096;  // the lut16 limit; resampling needs at least 2

const std::uint8_t* SetCurve(CurveView curveBuffer, int set, int channel)
{
    return curveBuffer.data() + CurveOffset(set, channel);
}

int FromImageResult(int result)
{
    if (result == kImageOk) return kRewriteOk;
    return result == kImageNoMemory ? kRewriteNoMemory : kRewriteFailed;
}

// The tag's view and head, with the lut16 entry counts when `entries` is given.
bool ReadLut(const ProfileImage& image, std::uint32_t signature, ByteReader& tag, LutHead& head, int* entries)
{
    if (TagView(image, signature, tag) != kImageOk || ReadLutHead(image, signature, head) != kImageOk) return false;
    if (entries == nullptr) return true;
    std::uint16_t inputEntries = 0;
    std::uint16_t outputEntries = 0;
    if (!tag.U16(48, inputEntries) || !tag.U16(50, outputEntries)) return false;
    entries[0] = inputEntries;
    entries[1] = outputEntries;
    return inputEntries >= 2 && inputEntries <= kMaxTableEntries && outputEntries >= 2 &&
           outputEntries <= kMaxTableEntries;
}

// Reads `count` big-endian entries at `position` and brings them to 256.
bool ReadTable16(const ByteReader& tag, std::uint64_t position, int count, std::uint16_t table[256])
{
    std::uint16_t entries[kMaxTableEntries];
    for (int i = 0; i < count; ++i)
        if (!tag.U16(position + 2 * std::uint64_t(i), entries[i])) return false;
    if (count == 256)
        std::copy(entries, entries + 256, table);
    else
        ResampleTable16(entries, count, table);
    return true;
}

int WriteTables16(ProfileImage& output, std::uint32_t signature, std::uint64_t position,
                  const std::vector<std::uint16_t>& tables)
{
    std::vector<std::uint8_t> bytes(2 * tables.size());
    for (std::size_t i = 0; i < tables.size(); ++i) PutU16(bytes.data() + 2 * i, tables[i]);
    return WriteTagBytes(output, signature, position, bytes.size(), bytes.data());
}

int WriteU16(ProfileImage& output, std::uint32_t signature, std::size_t position, std::uint16_t value)
{
    std::uint8_t bytes[2];
    PutU16(bytes, value);
    return WriteTagBytes(output, signature, position, 2, bytes);
}

}  // namespace

int ReadLutHead(const ProfileImage& image, std::uint32_t signature, LutHead& head)
{
    ByteReader tag;
    std::uint8_t dims[3];
    if (TagView(image, signature, tag) != kImageOk || !tag.U32(0, head.type) || !tag.Bytes(8, 3, dims))
        return kImageFailed;
    head.inputs = dims[0];
    head.outputs = dims[1];
    head.gridPoints = dims[2];
    return kImageOk;
}

int RewriteOutputTables8(const ProfileImage& input, ProfileImage& output, std::uint32_t signature,
                         CurveView curveBuffer, int channels)
{
    ByteReader tag;
    LutHead head;
    if (!ReadLut(input, signature, tag, head, nullptr) || channels > head.outputs) return kRewriteFailed;
    const LutLayout layout = Lut8Layout(head.inputs, head.outputs, head.gridPoints);
    if (layout.end > tag.Size()) return kRewriteFailed;
    for (int c = 0; c < channels; ++c) {
        std::uint8_t table[256];
        const std::uint64_t position = layout.outputTables + 256 * std::uint64_t(c);
        tag.Bytes(position, 256, table);
        MapOutputTable8(table, SetCurve(curveBuffer, 1, c));
        if (WriteTagBytes(output, signature, position, 256, table) != kImageOk) return kRewriteFailed;
    }
    return kRewriteOk;
}

int RewriteOutputTables16(const ProfileImage& input, ProfileImage& output, std::uint32_t signature,
                          CurveView curveBuffer, int channels)
{
    ByteReader tag;
    LutHead head;
    int entries[2];
    if (!ReadLut(input, signature, tag, head, entries) || channels > head.outputs) return kRewriteFailed;
    const LutLayout layout = Lut16Layout(head.inputs, head.outputs, head.gridPoints, entries[0], entries[1]);
    const std::uint64_t newLength = layout.outputTables + 512 * std::uint64_t(head.outputs);
    if (layout.end > tag.Size() || newLength > std::numeric_limits<std::uint32_t>::max()) return kRewriteFailed;
    // All tables come to 256 entries; those of channels beyond `channels`
    // keep their curve.
    std::vector<std::uint16_t> kept(256 * std::size_t(head.outputs));
    for (int c = 0; c < head.outputs; ++c) {
        std::uint16_t* table = kept.data() + 256 * c;
        ReadTable16(tag, layout.outputTables + 2 * std::uint64_t(c) * entries[1], entries[1], table);
        if (c < channels) MapOutputTable16(table, SetCurve(curveBuffer, 1, c));
    }
    const int resized = ResizeTag(output, signature, static_cast<std::uint32_t>(newLength));
    if (resized != kImageOk) return FromImageResult(resized);
    if (WriteTables16(output, signature, layout.outputTables, kept) != kImageOk ||
        WriteU16(output, signature, 50, 256) != kImageOk)
        return kRewriteFailed;
    return kRewriteOk;
}

int RewriteInputTables8(const ProfileImage& input, ProfileImage& output, std::uint32_t signature, CurveView curveBuffer,
                        int channels, int curveSet)
{
    ByteReader tag;
    LutHead head;
    if (!ReadLut(input, signature, tag, head, nullptr) || channels > head.inputs) return kRewriteFailed;
    const LutLayout layout = Lut8Layout(head.inputs, head.outputs, head.gridPoints);
    if (layout.end > tag.Size()) return kRewriteFailed;
    for (int c = 0; c < channels; ++c) {
        std::uint8_t table[256];
        std::uint8_t map[256];
        const std::uint64_t position = layout.inputTables + 256 * std::uint64_t(c);
        tag.Bytes(position, 256, table);
        InputIndexMap(curveBuffer, c, curveSet, map);
        ReindexInputTable8(table, map);
        if (WriteTagBytes(output, signature, position, 256, table) != kImageOk) return kRewriteFailed;
    }
    return kRewriteOk;
}

int RewriteInputTables16(const ProfileImage& input, ProfileImage& output, std::uint32_t signature,
                         CurveView curveBuffer, int channels, int curveSet)
{
    ByteReader tag;
    LutHead head;
    int entries[2];
    if (!ReadLut(input, signature, tag, head, entries) || channels > head.inputs) return kRewriteFailed;
    const LutLayout layout = Lut16Layout(head.inputs, head.outputs, head.gridPoints, entries[0], entries[1]);
    // Grid and output tables follow the input tables, which become 256
    // entries each: the block moves to stand right behind them.
    const std::uint64_t newGrid = 52 + 512 * std::uint64_t(head.inputs);
    const std::uint64_t blockLength = layout.end - layout.grid;
    if (layout.end > tag.Size() || newGrid + blockLength > std::numeric_limits<std::uint32_t>::max())
        return kRewriteFailed;
    std::vector<std::uint16_t> kept(256 * std::size_t(head.inputs));
    for (int c = 0; c < head.inputs; ++c) {
        std::uint16_t* table = kept.data() + 256 * c;
        ReadTable16(tag, layout.inputTables + 2 * std::uint64_t(c) * entries[0], entries[0], table);
        if (c >= channels) continue;
        std::uint8_t map[256];
        InputIndexMap(curveBuffer, c, curveSet, map);
        ReindexInputTable16(table, map);
    }
    const int resized = ResizeTag(output, signature, static_cast<std::uint32_t>(newGrid + blockLength));
    if (resized != kImageOk) return FromImageResult(resized);
    if (WriteTagBytes(output, signature, newGrid, blockLength, tag.Data() + layout.grid) != kImageOk ||
        WriteTables16(output, signature, layout.inputTables, kept) != kImageOk ||
        WriteU16(output, signature, 48, 256) != kImageOk)
        return kRewriteFailed;
    return kRewriteOk;
}

int RewriteGrid8(const ProfileImage& input, ProfileImage& output, std::uint32_t signature, GridView gridBuffer,
                 std::uint8_t* workBuffer)
{
    ByteReader tag;
    LutHead head;
    if (!ReadLut(input, signature, tag, head, nullptr)) return kRewriteFailed;
    // The correction grid has 11 nodes per ink; other shapes stay as copied.
    if (head.type != Signature("mft1") || head.inputs != 4 || head.outputs != 3 || head.gridPoints != 11)
        return kRewriteOk;
    const LutLayout layout = Lut8Layout(head.inputs, head.outputs, head.gridPoints);
    if (layout.end > tag.Size()) return kRewriteFailed;
    tag.Bytes(layout.grid, kGrid8Bytes, workBuffer);
    CorrectGrid8(workBuffer, gridBuffer);
    if (WriteTagBytes(output, signature, layout.grid, kGrid8Bytes, workBuffer) != kImageOk) return kRewriteFailed;
    return kRewriteOk;
}

// A white point tag too short for its three numbers fails before any is written.
int RewriteWhitePoint(ProfileImage& output, std::uint32_t signature, const ColorTriple& mediaWhite)
{
    std::uint8_t numbers[12];
    for (int i = 0; i < 3; ++i) PutU32(numbers + 4 * i, static_cast<std::uint32_t>(ToS15Fixed16(mediaWhite[i] * 0.01)));
    return WriteTagBytes(output, signature, 8, sizeof numbers, numbers) == kImageOk ? kRewriteOk : kRewriteFailed;
}

}  // namespace tvx
