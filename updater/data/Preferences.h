// The updater's settings record, its file "Tonvxset.ini" and the base
// profile list "Profile folder/PrName.ini".
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace tvx {

// The measured chart is any chart measured elsewhere and loaded from a
// file; it is never read back from the preference file, as the set it
// needs is not kept there.
enum ChartKind : std::int32_t { kCustomChart = 0, kChart35 = 1, kChart140 = 2, kMeasuredChart = 3 };

// Readings of a patch a user may ask for; more only tires the hand.
inline constexpr std::int32_t kMaxReadingsPerPatch = 9;

struct Preferences {
    std::int32_t channels = 4;
    std::int32_t colorMode = 0;
    std::int32_t levelCount = 6;
    std::int32_t instrument = 0;
    std::int32_t chartKind = kChart35;
    std::int32_t curveSet = 1;
    // Tint levels in percent, one row per chart kind; row 0 is the custom
    // chart's, rising from 0 to 100 over levelCounts[0] entries.
    std::uint8_t levels[4][21] = {{0, 10, 20, 40, 70, 100}, {0, 10, 20, 40, 70, 100}, {0, 10, 20, 40, 70, 100}, {}};
    std::int32_t levelCounts[4] = {6, 6, 6, 6};
    std::int32_t serialPort = 1;
    std::int32_t baseProfile = 0;
    std::uint8_t calibrationPending = 0;
    // 1: updates from the 35- and 140-colour charts apply the tone curves to
    // the A2B input tables and correct the grids by what remains.
    std::int32_t preciseUpdate = 0;
    // Readings the measuring windows take of each patch, and of the paper,
    // before storing their mean and moving on.
    std::int32_t readingsPerPatch = 1;
    std::int32_t paperReadings = 1;
    // Largest total ink of the precise update's separations, in percent;
    // 0 keeps the base profile's. Set on the command line only, never
    // read from or written to the preference file.
    std::int32_t inkLimit = 0;
};

void SetDefaultPreferences(Preferences& preferences);

// Reads "Tonvxset.ini" from workDir: 1 when the file opened, else 0.
// calibrationPending is 0xFF unless the file opened. Lines 1 to 18 are read
// (CR LF or LF); line 4 overrides line 3; line 16 is preciseUpdate, which
// older files, written with 15 lines, do not hold; lines 17 and 18 are
// readingsPerPatch and paperReadings, present only when one of them is not
// 1; a missing or non-numeric value leaves its field and all later ones as
// they were; later lines are ignored. Values that would make later code
// index past its tables fall back to their defaults: chartKind outside
// 0..2, levelCount or levelCounts[0] outside 2..6, serialPort outside 1..4,
// curveSet outside 0..1, preciseUpdate outside 0..1, readingsPerPatch or
// paperReadings outside 1..kMaxReadingsPerPatch, and a custom levels row
// that does not rise strictly from 0 to 100 over levelCounts[0] entries
// (then both the row and levelCounts[0]). baseProfile is left to the main
// window, which knows the list.
int ReadPreferenceFile(Preferences& preferences, const std::string& workDir);

// Writes "Tonvxset.ini" into workDir through the atomic save (16 lines,
// CR LF; a reader of the 15-line file ignores the last), with the two
// reading counts as lines 17 and 18 only when one of them is not 1: 1 or 0.
int WritePreferenceFile(const Preferences& preferences, const std::string& workDir);

// Where the preference file and the base profile list of `workDir` are
// (the list's folder and name found without regard to case).
std::string PreferenceFilePath(const std::string& workDir);
std::string BaseProfileListPath(const std::string& workDir);

inline constexpr int kBaseProfileSlots = 25;
inline constexpr std::size_t kMaxProfileWord = 240;

struct BaseProfileTable {
    // Stored form: "Profile folder\\<file>", relative to the working folder.
    std::string profilePath[kBaseProfileSlots];
    std::string referencePath[kBaseProfileSlots];
};

// The built-in slots: JapanColor, SWOP, EURO, then 22 empty ones.
void SetDefaultBaseProfiles(BaseProfileTable& table, std::vector<std::string>& displayNames);

// Reads "Profile folder/PrName.ini" below workDir (folder and file found
// without regard to case). Returns 0 when the file does not open (table and
// names untouched); otherwise clears the names, fills at most 25 slots and
// their display names from groups of three white-space separated words, and
// returns 1. An incomplete last group is dropped, and so is a group with a
// word over kMaxProfileWord characters, which would not fit a slot text
// after "Profile folder\"; later groups still count.
int ReadBaseProfileList(const std::string& workDir, BaseProfileTable& table, std::vector<std::string>& displayNames);

}  // namespace tvx
