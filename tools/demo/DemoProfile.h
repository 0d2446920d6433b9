// Version 2 CMYK output profiles of a press model, as the demo's base
// profiles: A2B0-A2B2 hold the model at every node of an 11-step lattice,
// B2A0-B2A2 its inverse with a fixed black generation.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/press/PressModel.h"

namespace tvx {

// Grid points of the B2A tables: enough for a smooth inverse, small enough
// to be computed in about a second.
inline constexpr int kInverseGridPoints = 17;

struct DemoProfileOptions {
    std::string description;  // the "desc" text
    bool lut16 = false;       // A2B tables as lut16 instead of lut8
};

// The profile's bytes, or empty when a table could not be built.
std::vector<std::uint8_t> BuildDemoProfile(const PressModel& model, const DemoProfileOptions& profileOptions);

// 1 when LittleCMS opens the bytes as a CMYK output profile with a Lab PCS
// and builds transforms through both directions of its tables; else 0.
int CheckProfileWithLittleCms(const std::vector<std::uint8_t>& bytes);

// LittleCMS's version 2 D50 CIELAB profile, the working folder's "Lab".
std::vector<std::uint8_t> BuildLabProfile();

}  // namespace tvx
