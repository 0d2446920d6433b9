// The preference file "Tonvxset.ini" and the base profile list "PrName.ini".
#include "updater/data/Preferences.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <iterator>
#include <memory>

#include "common/FilePtr.h"
#include "common/FileUtil.h"

namespace tvx {

namespace {

constexpr const char* kPreferenceFileName = "Tonvxset.ini";
constexpr const char* kProfileFolder = "Profile folder";
// The 16th line, preciseUpdate, came later: the first 15 keep their order
// so that older readers, which stop after 15 values, read the file as before.
// Lines 17 and 18, the reading counts, are written only when one of them is
// not 1, so the file of a user who never asked for more keeps its 16 lines.
constexpr int kPreferenceLines = 18;
constexpr int kCustomLevelEntries = 6;  // lines 10 to 15

// White space as the C locale knows it; CR of CR LF lines is one of them.
bool IsSpace(int c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

int SkipSpace(std::FILE* file)
{
    int c = 0;
    do c = std::getc(file);
    while (IsSpace(c));
    return c;
}

// A decimal integer after optional white space: optional sign, at least one
// digit. Values beyond 32 bits saturate, which every range check then
// rejects, instead of wrapping to something that might pass.
int ReadInteger(std::FILE* file, std::int32_t& value)
{
    int c = SkipSpace(file);
    const bool negative = c == '-';
    if (c == '+' || c == '-') c = std::getc(file);
    if (c < '0' || c > '9') return 0;
    std::int64_t magnitude = 0;
    for (; c >= '0' && c <= '9'; c = std::getc(file)) {
        if (magnitude <= 2147483648LL) magnitude = magnitude * 10 + (c - '0');
    }
    if (c != EOF) std::ungetc(c, file);
    if (magnitude > 2147483648LL) magnitude = 2147483648LL;
    if (negative) magnitude = -magnitude;
    if (magnitude > 2147483647LL) magnitude = 2147483647LL;
    value = static_cast<std::int32_t>(magnitude);
    return 1;
}

// Where each line's value goes; line 4 lands on chartKind again so that it
// overrides line 3, and the level lines keep only their lowest byte.
void StoreLine(Preferences& p, int line, std::int32_t value)
{
    switch (line) {
        case 0:
            p.levelCount = value;
            break;
        case 1:
            p.instrument = value;
            break;
        case 2:
        case 3:
            p.chartKind = value;
            break;
        case 4:
            p.channels = value;
            break;
        case 5:
            p.curveSet = value;
            break;
        case 6:
            p.serialPort = value;
            break;
        case 7:
            p.baseProfile = value;
            break;
        case 8:
            p.levelCounts[0] = value;
            break;
        case 15:
            p.preciseUpdate = value;
            break;
        case 16:
            p.readingsPerPatch = value;
            break;
        case 17:
            p.paperReadings = value;
            break;
        default:
            p.levels[0][line - 9] = static_cast<std::uint8_t>(value);
            break;
    }
}

bool InRange(std::int32_t value, std::int32_t low, std::int32_t high) { return value >= low && value <= high; }

bool CustomLevelsValid(const Preferences& p)
{
    const int count = p.levelCounts[0];
    if (p.levels[0][0] != 0 || p.levels[0][count - 1] != 100) return false;
    for (int i = 1; i < count; ++i) {
        if (p.levels[0][i - 1] >= p.levels[0][i]) return false;
    }
    return true;
}

// An edited file may hold values that would later index past the chart and
// level tables or name a port that cannot exist; those take their defaults.
void ReplaceOutOfRange(Preferences& p)
{
    const Preferences defaults;
    if (!InRange(p.chartKind, kCustomChart, kChart140)) p.chartKind = defaults.chartKind;
    if (!InRange(p.levelCount, 2, 6)) p.levelCount = defaults.levelCount;
    if (!InRange(p.curveSet, 0, 1)) p.curveSet = defaults.curveSet;
    if (!InRange(p.preciseUpdate, 0, 1)) p.preciseUpdate = defaults.preciseUpdate;
    if (!InRange(p.serialPort, 1, 4)) p.serialPort = defaults.serialPort;
    if (!InRange(p.readingsPerPatch, 1, kMaxReadingsPerPatch)) p.readingsPerPatch = defaults.readingsPerPatch;
    if (!InRange(p.paperReadings, 1, kMaxReadingsPerPatch)) p.paperReadings = defaults.paperReadings;
    if (!InRange(p.levelCounts[0], 2, 6) || !CustomLevelsValid(p)) {
        p.levelCounts[0] = defaults.levelCounts[0];
        std::copy(std::begin(defaults.levels[0]), std::end(defaults.levels[0]), std::begin(p.levels[0]));
    }
}

void AppendLine(std::string& text, std::int32_t value)
{
    char buffer[16];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    text.append(buffer, result.ptr);
    text += "\r\n";
}

std::string PreferenceText(const Preferences& p)
{
    std::string text;
    const std::int32_t head[] = {p.levelCount, p.instrument, p.chartKind,   p.chartKind,     p.channels,
                                 p.curveSet,   p.serialPort, p.baseProfile, p.levelCounts[0]};
    for (const std::int32_t value : head) AppendLine(text, value);
    // The levels go out as signed bytes, so a level above 127 reads back as
    // the same byte.
    for (int i = 0; i < kCustomLevelEntries; ++i) AppendLine(text, static_cast<std::int8_t>(p.levels[0][i]));
    AppendLine(text, p.preciseUpdate);
    if (p.readingsPerPatch != 1 || p.paperReadings != 1) {
        AppendLine(text, p.readingsPerPatch);
        AppendLine(text, p.paperReadings);
    }
    return text;
}

// Next white-space separated word; `tooLong` tells that it exceeded
// kMaxProfileWord characters (the rest of it is skipped, not kept).
int ReadWord(std::FILE* file, std::string& word, bool& tooLong)
{
    word.clear();
    tooLong = false;
    int c = SkipSpace(file);
    if (c == EOF) return 0;
    for (; c != EOF && !IsSpace(c); c = std::getc(file)) {
        if (word.size() < kMaxProfileWord)
            word += static_cast<char>(c);
        else
            tooLong = true;
    }
    return 1;
}

// One group of three words; 0 when the file ends before the group is
// complete, `usable` false when a word is too long for a slot.
int ReadGroup(std::FILE* file, std::string (&words)[3], bool& usable)
{
    usable = true;
    for (std::string& word : words) {
        bool tooLong = false;
        if (!ReadWord(file, word, tooLong)) return 0;
        if (tooLong) usable = false;
    }
    return 1;
}

std::string StoredProfilePath(const std::string& file) { return std::string(kProfileFolder) + "\\" + file; }

}  // namespace

void SetDefaultPreferences(Preferences& preferences)
{
    const std::uint8_t calibrationPending = preferences.calibrationPending;
    preferences = Preferences{};
    preferences.levelCount = preferences.levelCounts[preferences.chartKind];
    preferences.calibrationPending = calibrationPending;
}

std::string PreferenceFilePath(const std::string& workDir) { return JoinPath(workDir, kPreferenceFileName); }

std::string BaseProfileListPath(const std::string& workDir)
{
    return ResolvePath(workDir, StoredProfilePath("PrName.ini"));
}

int ReadPreferenceFile(Preferences& preferences, const std::string& workDir)
{
    // Stays set when no file is read, so the first measurement starts with
    // instrument calibration.
    preferences.calibrationPending = 0xFF;
    const FilePtr file(OpenRegularFile(PreferenceFilePath(workDir), "rb"));
    if (!file) return 0;

    std::int32_t value = 0;
    for (int line = 0; line < kPreferenceLines && ReadInteger(file.get(), value); ++line) {
        StoreLine(preferences, line, value);
    }
    ReplaceOutOfRange(preferences);
    preferences.calibrationPending = 0;
    return 1;
}

int WritePreferenceFile(const Preferences& preferences, const std::string& workDir)
{
    const std::string text = PreferenceText(preferences);
    return SaveFileAtomically(PreferenceFilePath(workDir), [&text](std::FILE* file) {
        return std::fwrite(text.data(), 1, text.size(), file) == text.size() ? 1 : 0;
    });
}

void SetDefaultBaseProfiles(BaseProfileTable& table, std::vector<std::string>& displayNames)
{
    static const char* const kBuiltIn[][3] = {
        {"JapanColor", "JapanColor", "JapanColor.cal"},
        {"SWOP", "SWOP", "SWOP.cal"},
        {"EURO", "EURO", "EURO.cal"},
    };
    table = BaseProfileTable{};
    displayNames.clear();
    int slot = 0;
    for (const auto& entry : kBuiltIn) {
        displayNames.emplace_back(entry[0]);
        table.profilePath[slot] = StoredProfilePath(entry[1]);
        table.referencePath[slot] = StoredProfilePath(entry[2]);
        ++slot;
    }
}

int ReadBaseProfileList(const std::string& workDir, BaseProfileTable& table, std::vector<std::string>& displayNames)
{
    const FilePtr file(OpenRegularFile(BaseProfileListPath(workDir), "rb"));
    if (!file) return 0;

    displayNames.clear();
    std::string words[3];
    bool usable = true;
    // The table and the combo box hold 25 entries; later groups are not read.
    while (static_cast<int>(displayNames.size()) < kBaseProfileSlots && ReadGroup(file.get(), words, usable)) {
        if (!usable) continue;
        const std::size_t slot = displayNames.size();
        displayNames.push_back(words[0]);
        table.profilePath[slot] = StoredProfilePath(words[1]);
        table.referencePath[slot] = StoredProfilePath(words[2]);
    }
    return 1;
}

}  // namespace tvx
