#include "fuzz/update/UpdateInput.h"

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <vector>

#include "tools/demo/DemoData.h"

namespace tvx::fuzz {

namespace {

struct LevelRow {
    int count;
    std::uint8_t levels[6];
};

// Rows the custom chart setup accepts, from the fewest levels to the
// closest steps.
constexpr LevelRow kLevelRows[] = {
    {6, {0, 10, 20, 40, 70, 100}}, {2, {0, 100}}, {3, {0, 50, 100}}, {6, {0, 1, 2, 3, 99, 100}}, {4, {0, 98, 99, 100}}};

}  // namespace

Preferences UpdatePreferences(std::uint8_t chartByte, std::uint8_t curveByte)
{
    Preferences preferences;
    SetDefaultPreferences(preferences);
    preferences.chartKind = chartByte % 3;
    preferences.curveSet = curveByte & 1;
    const LevelRow& row = kLevelRows[(curveByte >> 1) % std::size(kLevelRows)];
    std::fill(std::begin(preferences.levels[0]), std::end(preferences.levels[0]), 0);
    std::copy(row.levels, row.levels + row.count, preferences.levels[0]);
    preferences.levelCounts[0] = row.count;
    preferences.levelCount = preferences.chartKind == kCustomChart ? row.count : 6;
    return preferences;
}

std::string MakeDemoFolder()
{
    char pattern[] = "/tmp/update-fuzz-XXXXXX";
    const char* made = mkdtemp(pattern);
    if (made == nullptr) std::abort();
    std::vector<std::string> notes;
    std::string error;
    if (WriteDemoData(made, DemoOptions{}, notes, error) != 1) std::abort();
    return made;
}

}  // namespace tvx::fuzz
