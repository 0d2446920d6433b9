// Small fixtures for the engine tests: chart sets printed by a simple
// printer model, and CMYK output profiles built with LittleCMS.
#pragma once

#include <string>

#include "tests/TestFiles.h"
#include "updater/data/MeasurementSet.h"

namespace tvx::test {

// A set of chart kind 0 (custom, levels 0/10/20/40/70/100 %), 1 (35) or 2
// (140) colours as measured on a printer whose dot gain grows with `gain`
// (0 is the reference state). White Y = 100 scale, paper slightly off D50.
MeasurementSet ChartSet(int chartKind, double gain);

// Per patch of a chart: CIELAB of the reference printer minus that of a
// printer with dot gain `gain`, the corrections a drift asks for.
MeasurementSet DriftDifferences(int chartKind, double gain);

// XYZ (white Y = 100) the model printer prints for a CMYK byte quadruple.
void PrinterXyz(const std::uint8_t cmyk[4], double gain, float xyz[3]);

// Writes a version 2 CMYK output profile (Lab PCS, 11-point A2B0) whose
// table follows the printer model. 1 on success.
int WriteModelProfile(const std::string& path, double gain);

// Writes a profile whose 8-bit CIELAB output is exactly L = 255 - K,
// a = C, b = M (Y ignored), so every node's bytes are known. 1 on success.
int WriteLinearProfile(const std::string& path);

}  // namespace tvx::test
