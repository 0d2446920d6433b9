// Updates of the demo folder from measured charts (charts measured
// elsewhere: the 140-colour chart, a media wedge, an IT8.7/4 set), printed
// by the drifted demo press and scored on its held-out patches.
#pragma once

#include <string>
#include <vector>

#include "tools/press/PatchSampler.h"
#include "tools/press/PressModel.h"
#include "updater/app/Verify.h"

namespace tvx {

// 71 patches as a media wedge holds them: the paper, each ink in 10 %
// steps, two- and three-colour overprints, grey balance and black
// overprints.
std::vector<CmykBytes> MediaWedgeValues();

// The device values of a press characterisation file (FOGRA39L.ti3: the
// IT8.7/4 set), in file order; empty when the file is missing or unusable.
std::vector<CmykBytes> CharacterisationValues(const std::string& pressDataPath);

// The device values of the 140-colour chart.
std::vector<CmykBytes> Chart140Values();

// The demo's reference press drifted as the demo folder's `drift`
// ("drift": cyan and magenta, "drift2": yellow and black, "paper": the
// stronger drift of another paper class). False when the
// drift cannot be applied.
bool DemoDriftedPress(const std::string& drift, PressModel& drifted);

// The IT8.7/4 set of the demo's reference press.
std::string DemoCharacterisationPath();

// How the measured chart's reference is had.
enum class ChartReference { ReferencePress, BaseProfile };

const char* ReferenceName(ChartReference reference);

// The measured chart of `values` printed by `drifted`, and for
// ReferencePress its reference: the same values printed by
// `referencePress` (`chartReference` is left alone for BaseProfile).
// `note` receives what the chart reader left out. False with the message
// in `error` when the chart is refused.
bool MakeMeasuredChart(const std::vector<CmykBytes>& values, const PressModel& drifted,
                       const PressModel& referencePress, ChartReference reference, MeasurementSet& chart,
                       MeasurementSet& chartReference, std::string& note, std::string& error);

// Updates the demo folder's base profile (slot 0) from that chart, with
// its reference or the base profile's prediction, and scores the profile
// on `heldOut`. False with the messages in `error` when the update fails.
bool ScoreMeasuredChart(const std::string& demoDir, const std::vector<CmykBytes>& values, const PressModel& drifted,
                        const PressModel& referencePress, ChartReference reference, const std::string& outputName,
                        const MeasurementSet& heldOut, VerifyResult& result, std::string& note, std::string& error);

}  // namespace tvx
