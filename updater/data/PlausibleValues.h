// The check of measurement data before anything computes with it: values
// no instrument gives pass the arithmetic and come out as a broken profile.
// The engine refuses such sets; the main window and tonivex-cli name the
// value.
#pragma once

#include <string>

#include "updater/data/MeasurementSet.h"

namespace tvx {

// A value of a set that no measurement gives, for the message naming it.
struct ImplausibleValue {
    int patch = -1;     // element of the set
    int component = 0;  // 0 X, 1 Y, 2 Z
    float value = 0.0f;
};

// Finds the first X, Y or Z among the set's `count` patches that is not
// finite, not above 0 or above 250 (white Y = 100), or a paper white X, Y
// or Z not above 1. False when there is none.
bool FindImplausibleValue(const MeasurementSet& set, ImplausibleValue& found);

// The test FindImplausibleValue makes of one value of element `patch`.
bool ValuePlausible(int patch, float value);

// "Measurements, patch 3: Y = 0" for `bad` of the set called `setName`.
std::string ImplausibleValueLine(const ImplausibleValue& bad, const char* setName);

}  // namespace tvx
