// Several measurement files of one chart, our own format, CGATS or CxF3, read and
// averaged: what "Load Measurement file" with several files and repeated
// --measurements of tonivex-cli both do.
#pragma once

#include <string>
#include <vector>

#include "updater/data/MeasurementSet.h"
#include "updater/data/Preferences.h"
#include "updater/data/SetAverage.h"

namespace tvx {

// "New set, patch 4: X = 1e+30": the first value of `set` that no
// instrument gives (FindImplausibleValue); empty when there is none.
std::string ImplausibleValueText(const MeasurementSet& set, const char* setName);

// Loads one measurement file for the chart of `preferences`: CGATS or CxF3
// matched to the chart's patches, else our own format. Ok with `set` of
// colour mode preferences.colorMode; otherwise `set` unchanged and
// `message` the text to show (for CannotOpen, "Error: Can not read the
// file.").
LoadResult LoadMeasurementFileForChart(const std::string& path, const Preferences& preferences, MeasurementSet& set,
                                       std::string& message);

// Reads every file of `paths` for the chart of `preferences` and averages
// them into `mean` (AverageMeasurementSets). False with `message`: a file's
// own failure followed by its path on a line of its own, a value of a file
// that no instrument gives, or why the files cannot be averaged; `mean` is
// then unchanged.
bool ReadAveragedMeasurementFiles(const std::vector<std::string>& paths, const Preferences& preferences,
                                  MeasurementSet& mean, std::vector<PatchDisagreement>& disagreements,
                                  std::string& message);

}  // namespace tvx
