// The update fuzzer's input: two option bytes, then a measurement file that
// becomes the new set. The seed generator and the fuzzer share this layout.
#pragma once

#include <cstdint>
#include <string>

#include "updater/data/Preferences.h"

namespace tvx::fuzz {

inline constexpr std::size_t kOptionBytes = 2;

// Byte 0 picks the chart kind, byte 1 the curve set (bit 0) and one of a few
// custom chart level rows (the rest), so every path of the engine and the
// rewriter is reachable from one input.
Preferences UpdatePreferences(std::uint8_t chartByte, std::uint8_t curveByte);

// A demo working folder in a new temporary folder: "Profile folder" with
// the EURO base profile and its reference file, and the drifted press's
// measurement files. Aborts when it cannot be written.
std::string MakeDemoFolder();

}  // namespace tvx::fuzz
