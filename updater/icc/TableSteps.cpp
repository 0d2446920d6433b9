// Tone curves applied to colour tables, and the CIELAB grid correction.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "color/ColorConv.h"
#include "color/Lattice.h"
#include "updater/icc/RewriteSteps.h"

namespace tvx {

void InverseCurve(const std::uint8_t curve[256], std::uint8_t inverse[256])
{
    for (int i = 0; i < 256; ++i) {
        int j = 0;
        while (j < 256 && curve[j] < i) ++j;
        inverse[i] = static_cast<std::uint8_t>(j < 256 ? j : 255);
    }
}

void InputIndexMap(CurveView curveBuffer, int channel, int curveSet, std::uint8_t map[256])
{
    const std::uint8_t* curve = curveBuffer.data() + channel * 256;  // set 0
    if (curveSet == 1)
        std::memcpy(map, curve, 256);
    else
        InverseCurve(curve, map);
}

void MapOutputTable8(std::uint8_t table[256], const std::uint8_t curve[256])
{
    for (int i = 0; i < 256; ++i) table[i] = curve[table[i]];
}

void MapOutputTable16(std::uint16_t table[256], const std::uint8_t curve[256])
{
    for (int i = 0; i < 256; ++i) table[i] = static_cast<std::uint16_t>(257 * curve[table[i] / 256]);
}

void ReindexInputTable8(std::uint8_t table[256], const std::uint8_t map[256])
{
    std::uint8_t old[256];
    std::memcpy(old, table, sizeof old);
    for (int i = 0; i < 256; ++i) table[i] = old[map[i]];
}

void ReindexInputTable16(std::uint16_t table[256], const std::uint8_t map[256])
{
    std::uint16_t old[256];
    std::memcpy(old, table, sizeof old);
    for (int i = 0; i < 256; ++i) table[i] = old[map[i]];
}

void ResampleTable16(const std::uint16_t* table, std::size_t entries, std::uint16_t resampled[256])
{
    const std::size_t last = entries - 1;
    const double step = 255.0 / static_cast<double>(last);
    for (int i = 0; i < 256; ++i) {
        // The quotient can land a hair past the last entry at i = 255.
        const std::size_t k = std::min(static_cast<std::size_t>(i / step), last);
        const double f = (i - static_cast<double>(k) * step) / step;
        const double next = table[std::min(k + 1, last)];
        const double value = std::trunc(table[k] * (1.0 - f) + next * f);
        resampled[i] = static_cast<std::uint16_t>(std::clamp(value, 0.0, 65535.0));
    }
}

void CorrectGrid8(std::uint8_t* grid, GridView gridBuffer)
{
    // The tag's grid runs with c slowest, the correction grid with c fastest.
    for (int c = 0; c < kLatticeNodes; ++c)
        for (int m = 0; m < kLatticeNodes; ++m)
            for (int y = 0; y < kLatticeNodes; ++y)
                for (int k = 0; k < kLatticeNodes; ++k) {
                    std::uint8_t* node = grid + 3 * (((c * 11 + m) * 11 + y) * 11 + k);
                    const ColorTriple lab = DecodeLab8(node[0], node[1], node[2]);
                    const ColorTriple& delta = gridBuffer[GridIndex(c, m, y, k)];
                    const float l = static_cast<float>(double{lab[0]} - delta[0]);
                    const float a = static_cast<float>(double{lab[1]} - delta[1]);
                    const float b = static_cast<float>(double{lab[2]} - delta[2]);
                    node[0] = EncodeL8(std::clamp(l, 0.0f, 100.0f));
                    node[1] = EncodeAB8(std::clamp(a, -128.0f, 127.0f));
                    node[2] = EncodeAB8(std::clamp(b, -128.0f, 127.0f));
                }
}

}  // namespace tvx
