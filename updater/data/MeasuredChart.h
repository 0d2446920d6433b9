// The measured chart: any chart a user has measured elsewhere (a media
// wedge, an IT8.7/4 set), as long as it holds the paper and steps of each
// single ink. Read from a CGATS file or a file of our own format, with its
// reference: the same chart measured on the reference press.
#pragma once

#include <string>
#include <vector>

#include "updater/data/CgatsFile.h"
#include "updater/data/MeasurementSet.h"

namespace tvx {

// A tone curve is built from at most 20 points, the paper among them.
inline constexpr int kMaxInkSteps = 19;
// Fewer steps leave a tone curve little more than a straight line.
inline constexpr int kMinInkSteps = 3;

// Builds the measured chart from a file's patches (XYZ on the 0..1 or the
// 0..100 scale): patches with the same device values averaged, then the
// paper first, the single-ink steps and the other patches in file order.
// More than kMaxInkSteps steps of one ink are thinned to that many (the
// step between its closest neighbours goes first; 100 % always stays), and
// other patches beyond the set's capacity are thinned evenly; `note` says
// what was left out ("" when nothing). 1, or 0 with the user's message and
// the set untouched when the paper is missing or an ink has fewer than
// kMinInkSteps steps or none at 100 %.
int BuildMeasuredChart(const std::vector<CgatsPatch>& patches, MeasurementSet& set, std::string& message,
                       std::string& note);

// The reference of a measured chart: every patch of `chart` takes the
// average of the reference patches with its device values, in the chart's
// order; extra reference patches are ignored. 1, or 0 with the message
// naming the device values the reference lacks (reference untouched).
int MatchChartReference(const std::vector<CgatsPatch>& patches, const MeasurementSet& chart, MeasurementSet& reference,
                        std::string& message);

// Every patch of a file, for scoring or converting it whole: patches with
// the same device values averaged, the paper first, the others in file
// order, XYZ brought to white Y = 100 through the paper's scale. No limit on
// the count: an IT8.7/4 set holds more than a set does. 1, or 0 with the
// user's message when the paper is missing.
int BuildWholeChart(const std::vector<CgatsPatch>& patches, std::vector<CgatsPatch>& chart, std::string& message);

// The chart of ours whose patches `chart` holds, no more and no fewer (the
// custom chart with the levels of `preferences`): its kind, or
// kMeasuredChart when it is none of them.
int MatchedChartKind(const std::vector<CgatsPatch>& chart, const Preferences& preferences);

// The patches of a file: CGATS or CxF3, else our own format. Ok, or CannotOpen /
// BadFormat; `message` holds the CGATS reader's text, or "" when the
// caller's usual text for the result applies.
LoadResult LoadPatchFile(const std::string& path, std::vector<CgatsPatch>& patches, std::string& message);

}  // namespace tvx
