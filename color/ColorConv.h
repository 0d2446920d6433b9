// Colour conversions shared by the engine, the profile rewriter and the
// measuring windows of both programs. Pure functions, no state.
#pragma once

#include <cstdint>

#include "color/ColorTriple.h"

namespace tvx {

inline constexpr ColorTriple D50White{{0.9643f, 1.0f, 0.8251f}};
inline constexpr ColorTriple D50White100{{96.43f, 100.0f, 82.51f}};

ColorTriple XyzToLab(const ColorTriple& xyz, const ColorTriple& white);
ColorTriple LabToXyz(const ColorTriple& lab, const ColorTriple& white);

struct DisplayColor {
    std::uint8_t r, g, b;
    int status;  // 0, or -1 when outside the screen gamut
};
DisplayColor PatchDisplayColor(const ColorTriple& xyz);  // XYZ with white Y = 1

ColorTriple DecodeLab8(std::uint8_t l, std::uint8_t a, std::uint8_t b);
std::uint8_t EncodeL8(double lightness);
std::uint8_t EncodeAB8(double value);

// Version 2 16-bit CIELAB: L* = v x 100 / 65280, a*, b* = v / 256 - 128.
// Codes may lie between whole codes; encoding rounds to nearest and holds
// the code to 0..65535.
double DecodeL16(double code);
double DecodeAB16(double code);
std::uint16_t EncodeL16(double lightness);
std::uint16_t EncodeAB16(double value);

}  // namespace tvx
