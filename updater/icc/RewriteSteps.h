// The inner steps of the profile rewrite: the description tag, the tone
// curve mappings of the colour tables and the correction of the 8-bit
// CIELAB grid. Plain functions over tables, and per-tag treatments that
// read a tag from the unchanged input image and write the result into the
// output image, so other updates can combine them on in-memory images.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "color/ColorTriple.h"
#include "updater/data/MessageTable.h"
#include "updater/data/WorkBuffers.h"
#include "updater/icc/ProfileImage.h"

namespace tvx {

// Results of the rewrite: the message table entries the update shows.
inline constexpr int kRewriteOk = 0;
inline constexpr int kRewriteFailed = kResultProfileNotProduced;
inline constexpr int kRewriteNoMemory = kResultNoMemory;

// 11^4 nodes x 4 bytes: every tag piece being rewritten passes through it.
inline constexpr std::size_t kWorkBufferSize = 58564;
// The grid the correction expects: 11 nodes on each of 4 inputs, 3 bytes each.
inline constexpr std::size_t kGrid8Bytes = 43923;

// The output file's name after its last separator, cut before its first ".".
std::string DescriptionText(const std::string& outputFileName);
// The text as UTF-16BE (read as UTF-8 when it is valid UTF-8, else as the
// Japanese Windows code page), cut or zero-padded to 2n + 2 bytes.
std::vector<std::uint8_t> UnicodeDescription(const std::string& text);
// 16-bit units of a UnicodeDescription up to and including its first zero
// unit (all of them and one when it has none).
std::uint32_t UnicodeCount(const std::vector<std::uint8_t>& unicode);
// The ScriptCode part's fixed field: a count byte and the zero-ended text.
inline constexpr std::size_t kScriptCodeField = 67;
// Fills `buffer` with the description tag for `text` (96 + 4n bytes for
// names of up to 66 bytes; longer ones cut only in the ScriptCode part) and
// returns its length, 0 when the buffer cannot grow.
std::size_t BuildDescriptionTag(std::vector<std::uint8_t>& buffer, const std::string& text);

// Entry i: the smallest j with curve[j] >= i, 255 when no entry reaches i.
void InverseCurve(const std::uint8_t curve[256], std::uint8_t inverse[256]);
// The index map of input channel c: the set 0 curve with curveSet 1, its
// inverse otherwise.
void InputIndexMap(CurveView curveBuffer, int channel, int curveSet, std::uint8_t map[256]);

void MapOutputTable8(std::uint8_t table[256], const std::uint8_t curve[256]);
// v -> 257 x curve[v / 256].
void MapOutputTable16(std::uint16_t table[256], const std::uint8_t curve[256]);
// New entry i := old entry map[i].
void ReindexInputTable8(std::uint8_t table[256], const std::uint8_t map[256]);
void ReindexInputTable16(std::uint16_t table[256], const std::uint8_t map[256]);
// Linear resampling of a table of 2 to 4096 entries to 256 entries.
void ResampleTable16(const std::uint16_t* table, std::size_t entries, std::uint16_t resampled[256]);
// Corrects an 11-node 4-input grid of 8-bit CIELAB (kGrid8Bytes, first
// input slowest) by the correction grid (first input fastest).
void CorrectGrid8(std::uint8_t* grid, GridView gridBuffer);
// Where the nodes of a 4-input grid lie on the 11-node lattice (0..10 per
// input, fractional): position[axis][i] for node i of that input.
struct GridAxes {
    int gridPoints = 0;
    std::vector<double> position[4];
};
// Nodes spread evenly over the lattice: node i of g at i x 10 / (g - 1),
// where the input tables are the identity.
GridAxes EvenGridAxes(int gridPoints);
// Corrects a 4-input grid (first input slowest) node by node by the
// quadrilinear blend of the correction grid at the node's position, with
// the clipping of CorrectGrid8 and rounding to nearest. The 8-bit form
// holds CIELAB as CorrectGrid8 does; the 16-bit form version 2 16-bit
// CIELAB (L* = v x 100 / 65280, a*, b* = v / 256 - 128).
void CorrectLutGrid8(std::uint8_t* grid, const GridAxes& axes, GridView gridBuffer);
void CorrectLutGrid16(std::uint16_t* grid, const GridAxes& axes, GridView gridBuffer);

// The fixed part of a lut8/lut16 tag: type and dimensions.
struct LutHead {
    std::uint32_t type = 0;
    int inputs = 0;
    int outputs = 0;
    int gridPoints = 0;
};
// 1 when the tag is absent or shorter than its fixed part.
int ReadLutHead(const ProfileImage& image, std::uint32_t signature, LutHead& head);

// Per-tag treatments: read `signature` in `input`, write it in `output`.
// Each returns kRewriteOk, kRewriteFailed (tables that do not fit their
// tag) or kRewriteNoMemory.
int RewriteOutputTables8(const ProfileImage& input, ProfileImage& output, std::uint32_t signature,
                         CurveView curveBuffer, int channels);
int RewriteOutputTables16(const ProfileImage& input, ProfileImage& output, std::uint32_t signature,
                          CurveView curveBuffer, int channels);
int RewriteInputTables8(const ProfileImage& input, ProfileImage& output, std::uint32_t signature, CurveView curveBuffer,
                        int channels, int curveSet);
int RewriteInputTables16(const ProfileImage& input, ProfileImage& output, std::uint32_t signature,
                         CurveView curveBuffer, int channels, int curveSet);
// Only an 11-node lut8 with 4 inputs and 3 outputs is corrected; any other
// shape is left as it is. `workBuffer` holds at least kGrid8Bytes.
int RewriteGrid8(const ProfileImage& input, ProfileImage& output, std::uint32_t signature, GridView gridBuffer,
                 std::uint8_t* workBuffer);
// The grid correction of the precise update: a lut8 or lut16 tag with 4
// inputs, 3 outputs and any grid size; other shapes are left as they are.
// The correction lattice is indexed by device values, so each grid node
// takes the correction at the device values its input tables bring to it
// (re-indexed tables move the nodes away from the even spread).
int RewriteLutGrid(const ProfileImage& input, ProfileImage& output, std::uint32_t signature, GridView gridBuffer);
// The XYZ numbers of the tag become mediaWhite (white Y = 100) / 100.
int RewriteWhitePoint(ProfileImage& output, std::uint32_t signature, const ColorTriple& mediaWhite);

}  // namespace tvx
