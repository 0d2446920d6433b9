// Small CMYK printer profiles built in memory for the ICC tests, the
// benchmark and the fuzz seeds: lut8 or lut16 A2B0-2 and B2A0-2, desc,
// wtpt and cprt, with simple tables whose rewritten values are easy to
// predict (identity input and output tables).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "updater/data/WorkBuffers.h"
#include "updater/icc/IccTags.h"
#include "updater/icc/ProfileImage.h"

namespace tvx::test {

struct ProfileOptions {
    bool lut16 = false;
    int a2bGrid = 11;
    int b2aGrid = 5;
    int a2bInputEntries = 256;   // lut16 only
    int b2aOutputEntries = 256;  // lut16 only
    int b2aOutputs = 4;
    bool sharedTables = false;  // A2B1, A2B2 share A2B0's block; B2A1, B2A2 share B2A0's
    bool withDescription = true;
    std::string oldDescription = "Base profile";  // an ICC desc tag of 91 + n bytes
    std::uint32_t deviceClass = Signature("prtr");
};

// 4 inputs, 3 outputs (8-bit CIELAB): identity input and output tables,
// grid lightness falling with total ink.
LutTables A2BTables(int gridPoints, int inputEntries = 256, bool wide = false);
// 3 inputs, `outputs` outputs: identity input and output tables.
LutTables B2ATables(int gridPoints, int outputs, int outputEntries = 256, bool wide = false);

// A textDescriptionType tag laid out as ICC profile makers write it
// (ASCII part, empty Unicode part, 67-byte ScriptCode part).
std::vector<std::uint8_t> StandardDescriptionTag(const std::string& text);

ProfileImage MakeProfile(const ProfileOptions& options);
std::vector<std::uint8_t> ProfileBytes(const ProfileImage& image);

// A curveBuffer whose set 0 curves never reach 255 (so their inverses use
// the 255 fallback) and whose set 1 curves differ per channel.
std::vector<std::uint8_t> TestCurves();
// The rewriter's view of a test's curves and grid, which hold
// kCurveBufferSize and kGridBufferSize entries.
WorkBuffersView BuffersOf(const std::vector<std::uint8_t>& curves, const std::vector<ColorTriple>& grid);

}  // namespace tvx::test
