// The two buffers an update fills and everything after it reads: the tone
// curves and the CIELAB correction grid. Their sizes follow from the curve
// layout and the lattice, so they travel as fixed-size spans and no
// function has to be told, or trust, how long they are.
#pragma once

#include <cstdint>
#include <span>

#include "color/ColorTriple.h"
#include "color/Lattice.h"

namespace tvx {

// Room for two sets of up to four 256-entry curves, one per ink, set 0
// first.
inline constexpr int kCurveBufferSize = 2 * 4 * 256;

// Where curve `set` of ink `ink` starts: always in four-ink slots, also for
// a printer of fewer inks, so that the engine that writes the curves and
// the rewriter, the view and the curve table that read them agree.
constexpr int CurveOffset(int set, int ink) { return (set * 4 + ink) * 256; }
// One correction (L*, a*, b*) per lattice node.
inline constexpr int kGridBufferSize = kGridSize;

using CurveBuffer = std::span<std::uint8_t, kCurveBufferSize>;
using GridBuffer = std::span<ColorTriple, kGridBufferSize>;
// Read-only views, for what only reads the result (the rewriter, the
// tone-curve view, the curve table).
using CurveView = std::span<const std::uint8_t, kCurveBufferSize>;
using GridView = std::span<const ColorTriple, kGridBufferSize>;

struct WorkBuffers {
    CurveBuffer curveBuffer;
    GridBuffer gridBuffer;
};

struct WorkBuffersView {
    CurveView curveBuffer;
    GridView gridBuffer;

    WorkBuffersView(CurveView curves, GridView grid) : curveBuffer(curves), gridBuffer(grid) {}
    WorkBuffersView(const WorkBuffers& buffers) : curveBuffer(buffers.curveBuffer), gridBuffer(buffers.gridBuffer) {}
};

// The memory behind one WorkBuffers, zeroed on construction so that nothing
// an update leaves unwritten depends on chance. About 180 KB: kept on the
// heap.
struct WorkBufferMemory {
    std::uint8_t curveBuffer[kCurveBufferSize] = {};
    ColorTriple gridBuffer[kGridBufferSize] = {};

    WorkBuffers Buffers() { return {curveBuffer, gridBuffer}; }
};

}  // namespace tvx
