// A small working folder for the window tests, quick to write: a base
// profile "EURO" made from a model printer, its reference file, the
// base profile list and a measurement file of the same printer today.
#pragma once

#include <string>

#include "updater/data/MeasurementSet.h"

namespace tvx::test {

// The new measurement file, in the working folder, for the 35-colour chart.
inline constexpr const char* kDriftFile = "drift-35.txt";

// Writes a measurement file; 1 on success.
int WriteMeasurementFile(const std::string& path, const MeasurementSet& set);

// Fills `dir` (which must exist) with "Profile folder" (PrName.ini listing
// EURO, the EURO profile and EURO.cal) and kDriftFile. 1 on success.
int WriteWorkFolder(const std::string& dir);

}  // namespace tvx::test
