#include "color/ColorConv.h"

#include <cmath>

namespace tvx {
namespace {

// The CIE thresholds as this system has always written them (not the exact
// 216/24389 and 24389/27): the stored bytes of every profile depend on them.
constexpr double kEpsilon = 0.008856;
constexpr double kKappa = 903.29;
constexpr double kSlope = 7.787;
constexpr double kOffset = 16.0 / 116.0;

double LabF(double ratio) { return ratio > kEpsilon ? std::pow(ratio, 1.0 / 3.0) : kSlope * ratio + kOffset; }

double LabFInverse(double f, double t0) { return f > t0 ? f * f * f : (f - kOffset) / kSlope; }

std::uint8_t DisplayChannel(double linear, int& status)
{
    if (linear < 0.0) {
        status = -1;
        return 0;
    }
    double channel = std::pow(linear, 1.0 / 2.2);
    if (channel > 1.0) channel = 1.0;
    return static_cast<std::uint8_t>(channel * 255.0);
}

// Encoders clamp so that an out-of-range (or NaN) input never reaches an
// undefined float-to-integer conversion; in-range inputs are unaffected.
// They take the value before its rounding down: from 0 up to the top code,
// rounding down is the truncation of the conversion, and below 0 both give
// 0, so no call to floor is needed for the same codes.
std::uint8_t FlooredByte(double shifted)
{
    if (!(shifted >= 0.0)) return 0;
    if (shifted >= 255.0) return 255;
    return static_cast<std::uint8_t>(shifted);
}

std::uint16_t Floored16(double shifted)
{
    if (!(shifted >= 0.0)) return 0;
    if (shifted >= 65535.0) return 65535;
    return static_cast<std::uint16_t>(shifted);
}

}  // namespace

ColorTriple XyzToLab(const ColorTriple& xyz, const ColorTriple& white)
{
    const double x = static_cast<double>(xyz[0]) / white[0];
    const double y = static_cast<double>(xyz[1]) / white[1];
    const double z = static_cast<double>(xyz[2]) / white[2];
    const double fx = LabF(x);
    const double fz = LabF(z);
    double fy;
    double lightness;
    if (y > kEpsilon) {
        fy = std::pow(y, 1.0 / 3.0);
        lightness = 116.0 * fy - 16.0;
    } else {
        lightness = kKappa * y;
        fy = kSlope * y + kOffset;
    }
    return ColorTriple{
        {static_cast<float>(lightness), static_cast<float>(500.0 * (fx - fy)), static_cast<float>(200.0 * (fy - fz))}};
}

ColorTriple LabToXyz(const ColorTriple& lab, const ColorTriple& white)
{
    const double t0 = std::pow(kEpsilon, 1.0 / 3.0);
    double fy = (static_cast<double>(lab[0]) + 16.0) / 116.0;
    double yValue;
    if (fy > t0) {
        yValue = fy * fy * fy * white[1];
    } else {
        const double y = lab[0] / kKappa;
        yValue = y * white[1];
        fy = kSlope * y + kOffset;
    }
    const double fx = fy + lab[1] / 500.0;
    const double fz = fy - lab[2] / 200.0;
    return ColorTriple{{static_cast<float>(LabFInverse(fx, t0) * white[0]), static_cast<float>(yValue),
                        static_cast<float>(LabFInverse(fz, t0) * white[2])}};
}

DisplayColor PatchDisplayColor(const ColorTriple& xyz)
{
    const double x = xyz[0], y = xyz[1], z = xyz[2];
    const double r = 3.241 * x - 1.5374 * y - 0.4986 * z;
    const double g = -0.9692 * x + 1.876 * y + 0.0416 * z;
    const double b = 0.0556 * x - 0.204 * y + 1.057 * z;
    DisplayColor color{0, 0, 0, 0};
    color.r = DisplayChannel(r, color.status);
    color.g = DisplayChannel(g, color.status);
    color.b = DisplayChannel(b, color.status);
    return color;
}

ColorTriple DecodeLab8(std::uint8_t l, std::uint8_t a, std::uint8_t b)
{
    return ColorTriple{
        {static_cast<float>(l * 100.0 / 255.0), static_cast<float>(a - 128), static_cast<float>(b - 128)}};
}

// Rounding to nearest: truncation would turn the 32-bit L* of a decoded byte
// (held a hair below the exact value) into the byte below, so an unchanged
// node would darken on every update.
std::uint8_t EncodeL8(double lightness) { return FlooredByte(lightness * 2.55 + 0.5); }

std::uint8_t EncodeAB8(double value) { return FlooredByte(value + 128.0 + 0.5); }

double DecodeL16(double code) { return code * 100.0 / 65280.0; }

double DecodeAB16(double code) { return code / 256.0 - 128.0; }

std::uint16_t EncodeL16(double lightness) { return Floored16(lightness * 652.8 + 0.5); }

std::uint16_t EncodeAB16(double value) { return Floored16((value + 128.0) * 256.0 + 0.5); }

}  // namespace tvx
