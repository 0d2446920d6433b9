// The reference of an update from a measured chart: the same chart measured
// on the reference press when the user has one, else the base profile's
// own prediction at the chart's device values.
#pragma once

#include <string>

#include "updater/app/UpdateCommand.h"
#include "updater/app/UpdateSession.h"

namespace tvx {

// Loads the measured chart at `path` (CGATS or our own format, see
// BuildMeasuredChart) as the session's new set and forgets any reference
// of an earlier chart. False with the message to show (new set untouched);
// `note` says what of the file was left out, or is "".
bool LoadMeasuredChart(const std::string& path, UpdateSession& session, std::string& message, std::string& note);

// Loads the reference of the session's measured chart from `path`, matched
// to its device values (MatchChartReference). False with the message to
// show (reference untouched).
bool LoadChartReference(const std::string& path, UpdateSession& session, std::string& message);

// Fills state.referenceSet for an update from the measured chart in
// base profile slot `slot`: a copy of state.chartReference when it holds
// data, else the base profile's prediction at the new set's device values;
// nothing (referenceSet empty) while the new set is empty, so the update
// says there is no data. False, with the message shown, when the reference
// belongs to other device values or the base profile cannot be evaluated.
bool PrepareChartReference(UpdateState& state, int slot, UpdateHost& host);

// The base profile at `profilePath` evaluated (as the engine samples it) at
// the device values of `chart`: count and cmyk of the chart, XYZ with white
// Y = 100. False when the profile cannot be read or evaluated (reference
// then unspecified).
bool PredictChartReference(const std::string& profilePath, const std::string& workDir, const MeasurementSet& chart,
                           MeasurementSet& reference);

}  // namespace tvx
