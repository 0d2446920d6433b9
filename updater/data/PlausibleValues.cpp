#include "updater/data/PlausibleValues.h"

#include <algorithm>
#include <cstdio>

#include "updater/data/MessageTable.h"

namespace tvx {

namespace {

// Every reflection measured is above 0 (no print absorbs all light; a zero
// is a reading that never happened, and the conversion to CIELAB takes its
// cube root of a ratio) and stays well below 250 even with optical
// brighteners; the paper white is the divisor of the normalisation, so a
// tiny one blows every value up. NaN fails every comparison and so every
// test.
constexpr float kHighestValue = 250.0f;
constexpr float kLowestWhite = 1.0f;

}  // namespace

bool ValuePlausible(int patch, float value)
{
    if (patch == 0) return value > kLowestWhite && value <= kHighestValue;
    return value > 0.0f && value <= kHighestValue;
}

bool FindImplausibleValue(const MeasurementSet& set, ImplausibleValue& found)
{
    const int count = std::clamp(set.count, 0, kMaxPatches);
    for (int p = 0; p < count; ++p) {
        for (int j = 0; j < 3; ++j) {
            if (ValuePlausible(p, set.xyz[p][j])) continue;
            found = ImplausibleValue{p, j, set.xyz[p][j]};
            return true;
        }
    }
    return false;
}

std::string ImplausibleValueLine(const ImplausibleValue& bad, const char* setName)
{
    char value[32];
    std::snprintf(value, sizeof value, "%g", static_cast<double>(bad.value));
    const char component[2] = {"XYZ"[bad.component], '\0'};
    return FillText(kTextImplausibleValue, {setName, std::to_string(bad.patch + 1), component, value});
}

}  // namespace tvx
