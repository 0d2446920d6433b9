// Whether a measurement set was taken from the chart the preferences
// select: a file of another chart kind is otherwise accepted without a word
// and gives a profile that fits nothing.
#pragma once

#include <string>

#include "updater/data/MeasurementSet.h"
#include "updater/data/Preferences.h"

namespace tvx {

// The chart kind whose elements `set` holds, judged by its count and the
// device values of every element: 0 (custom, with the current levels), 1 or
// 2; -1 when it matches none.
int ChartKindOfSet(const MeasurementSet& set, const Preferences& preferences);

// Empty when `set` fits the selected chart; otherwise the question to ask
// before the update, naming the chart the set looks like.
std::string ChartMismatchQuestion(const MeasurementSet& set, const Preferences& preferences);

// The question's statement without the question: where there is no one to
// ask, the mismatch is an error. Empty when `set` fits the selected chart.
std::string ChartMismatchText(const MeasurementSet& set, const Preferences& preferences);

// One line per patch whose device values differ from the selected chart's
// element (at most `limit` lines, then how many more there are), after a
// line on the counts when they differ. Empty when the set fits.
std::string ChartDifferences(const MeasurementSet& set, const Preferences& preferences, int limit);

}  // namespace tvx
