// What a profile prints: colours a press can print are separated through
// the profile's "B2A1" as an application separates a job (LittleCMS,
// CIELAB to CMYK, relative colorimetric), printed on the press model and
// compared with the colours asked for.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/demo/MediaLab.h"
#include "tools/press/DeltaEStats.h"
#include "tools/press/PressModel.h"

namespace tvx {

// Patches of the printed score, and the seed of their inks (another than
// the held-out patches', so no update has seen these colours).
inline constexpr int kPrintedTargets = 500;
inline constexpr std::uint32_t kPrintedSeed = 2718;

// `count` colours the press prints (media-relative CIELAB) from random
// inks up to 320 % total: inside its gamut by construction.
std::vector<LabValue> PrintableTargets(const PressModel& press, int count = kPrintedTargets);

// The colours the colour check (PrintCheck) asks for, the unprinted paper
// left out: what `verify --check` scores, to score the same way.
std::vector<LabValue> PrintCheckTargets();

// CIEDE2000 of printed against asked-for colour over `targets`. False
// when the profile does not open or builds no transform.
bool ScorePrinted(const std::vector<std::uint8_t>& profile, const PressModel& press,
                  const std::vector<LabValue>& targets, ErrorSummary& stats);
// The whole file at a UTF-8 path; empty when it does not open.
std::vector<std::uint8_t> FileBytes(const std::string& path);
bool ScorePrintedFile(const std::string& profilePath, const PressModel& press, const std::vector<LabValue>& targets,
                      ErrorSummary& stats);

}  // namespace tvx
