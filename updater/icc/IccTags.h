// Byte layouts of the tag types the profile code reads and writes: lut8
// ("mft1") and lut16 ("mft2") colour tables, XYZ and text tags.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "color/ColorTriple.h"

namespace tvx {

// Positions of a colour table's parts within its tag, and the tag's length.
// Computed in 64 bits and saturated, so dimensions from a hostile file give
// a length that simply does not fit the tag instead of wrapping around.
struct LutLayout {
    std::uint64_t inputTables = 0;
    std::uint64_t grid = 0;
    std::uint64_t outputTables = 0;
    std::uint64_t end = 0;
};

// Grid nodes gridPoints^inputs, saturated far above any real tag size.
std::uint64_t GridNodes(int gridPoints, int inputs);

LutLayout Lut8Layout(int inputs, int outputs, int gridPoints);
LutLayout Lut16Layout(int inputs, int outputs, int gridPoints, int inputEntries, int outputEntries);

// The tables of a lut8 or lut16 tag; lut8 holds byte values and always
// 256 entries per table. The grid runs with the first input slowest.
struct LutTables {
    int inputs = 0;
    int outputs = 0;
    int gridPoints = 0;
    int inputEntries = 256;             // lut16 only, 2..4096
    int outputEntries = 256;            // lut16 only, 2..4096
    std::vector<std::uint16_t> input;   // inputs x inputEntries
    std::vector<std::uint16_t> grid;    // gridPoints^inputs x outputs
    std::vector<std::uint16_t> output;  // outputs x outputEntries
};

// Tag bytes with the identity matrix; empty when the tables do not match
// their dimensions (or, for lut8, hold values above 255).
std::vector<std::uint8_t> BuildLut8Tag(const LutTables& tables);
std::vector<std::uint8_t> BuildLut16Tag(const LutTables& tables);

// An XYZ tag (white Y = 1) in s15Fixed16, and a text tag.
std::vector<std::uint8_t> BuildXyzTag(const ColorTriple& xyz);
std::vector<std::uint8_t> BuildTextTag(const std::string& text);

// s15Fixed16 of a value, truncated toward zero and held to the type's range.
std::int32_t ToS15Fixed16(double value);

}  // namespace tvx
