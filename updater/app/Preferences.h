// The updater's settings record, its file "Tonvxset.ini" and the base
// profile list "Profile folder/PrName.ini".
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tvx {

enum ChartKind : std::int32_t { kCustomChart = 0, kChart35 = 1, kChart140 = 2 };

struct Preferences {
    std::int32_t channels = 4;
    std::int32_t colorMode = 0;
    std::int32_t levelCount = 6;
    std::int32_t instrument = 0;
    std::int32_t chartKind = kChart35;
    std::int32_t curveSet = 1;
    std::uint8_t levels[4][21] = {};
    std::int32_t levelCounts[4] = {6, 6, 6, 6};
    std::int32_t serialPort = 1;
    std::int32_t baseProfile = 0;
    std::uint8_t calibrationPending = 0;
};

void SetDefaultPreferences(Preferences& preferences);

// Reads "Tonvxset.ini" from workDir: 1 when the file opened, else 0.
int ReadPreferenceFile(Preferences& preferences, const std::string& workDir);

// Writes "Tonvxset.ini" into workDir through the atomic save: 1 or 0.
int WritePreferenceFile(const Preferences& preferences, const std::string& workDir);

inline constexpr int kBaseProfileSlots = 25;

struct BaseProfileTable {
    // Stored form: "Profile folder\\<file>", relative to the working folder.
    std::string profilePath[kBaseProfileSlots];
    std::string referencePath[kBaseProfileSlots];
};

// The built-in slots: JapanColor, SWOP, EURO, then 22 empty ones.
void SetDefaultBaseProfiles(BaseProfileTable& table, std::vector<std::string>& displayNames);

// Reads "Profile folder/PrName.ini" below workDir. Returns 0 when the file
// does not open (table and names untouched); otherwise clears the names,
// fills at most 25 slots and their display names, and returns 1.
int ReadBaseProfileList(const std::string& workDir, BaseProfileTable& table, std::vector<std::string>& displayNames);

}  // namespace tvx
