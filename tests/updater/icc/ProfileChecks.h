// Independent readers of the profiles the tests write: LittleCMS, and
// Argyll's iccdump where it is installed.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "color/ColorTriple.h"
#include "updater/icc/ProfileImage.h"

namespace tvx::test {

// Opens the profile and transforms a few colours through its A2B and B2A
// tables in all three intents.
::testing::AssertionResult OpensInLittleCms(const std::vector<std::uint8_t>& bytes);
// iccdump reads the whole profile without an error; success when iccdump
// is not installed.
::testing::AssertionResult ReadsInIccdump(const std::vector<std::uint8_t>& bytes);
// Every tag starts on a 4-byte boundary and lies inside the file, and the
// header's size field holds the file's length.
::testing::AssertionResult WellFormed(const std::vector<std::uint8_t>& bytes);

// The CIELAB that LittleCMS predicts for a CMYK colour in `intent`.
ColorTriple PredictLab(const std::vector<std::uint8_t>& bytes, int intent, const std::uint8_t cmyk[4]);

// The signature of four characters given at run time.
std::uint32_t Sig(const char* text);
// The bytes of a tag of an image (empty when absent).
std::vector<std::uint8_t> TagBytes(const ProfileImage& image, const char* signature);

}  // namespace tvx::test
