#include "updater/data/CgatsFile.h"

#include <lcms2.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "color/ColorConv.h"
#include "color/SpectralXyz.h"
#include "common/FileUtil.h"
#include "updater/data/CxfFile.h"
#include "updater/data/MessageTable.h"

namespace tvx {

namespace {

constexpr const char* kCmykFields[4] = {"CMYK_C", "CMYK_M", "CMYK_Y", "CMYK_K"};
constexpr const char* kXyzFields[3] = {"XYZ_X", "XYZ_Y", "XYZ_Z"};
constexpr const char* kLabFields[3] = {"LAB_L", "LAB_A", "LAB_B"};

// LittleCMS allocates (fields + 1) × (sets + 1) cell pointers as soon as it
// meets the counts, before a single row is read; a few bytes announcing
// 30000 × 30000 would ask for gigabytes. Real measurement files stay far
// below this (FOGRA39L: 12 × 1618).
constexpr long long kMaxCells = 2'000'000;

// Paper whites on the 0..1 scale lie well below this; on the 0..100 scale
// well above.
constexpr float kUnitScaleLimit = 2.0f;

// Beyond these a value is no reflectance measurement but a broken file.
constexpr double kMaxXyz = 1000.0;
constexpr double kMaxLab = 500.0;

using It8Ptr = std::unique_ptr<void, void (*)(cmsHANDLE)>;

bool IsKeywordChar(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
}

bool EqualNoCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

// The largest value any occurrence of `keyword` announces (a bare or quoted
// decimal after it); 0 when there is none.
long long LargestCount(std::string_view text, std::string_view keyword)
{
    long long largest = 0;
    for (std::size_t i = 0; i + keyword.size() <= text.size(); ++i) {
        if (!EqualNoCase(text.substr(i, keyword.size()), keyword)) continue;
        if (i > 0 && IsKeywordChar(text[i - 1])) continue;
        std::size_t p = i + keyword.size();
        if (p < text.size() && IsKeywordChar(text[p])) continue;
        while (p < text.size() && (text[p] == ' ' || text[p] == '\t' || text[p] == '"')) ++p;
        long long value = 0;
        while (p < text.size() && text[p] >= '0' && text[p] <= '9' && value < kMaxCells)
            value = value * 10 + (text[p++] - '0');
        if (value > largest) largest = value;
    }
    return largest;
}

bool CountsFit(std::string_view text)
{
    const long long fields = LargestCount(text, "NUMBER_OF_FIELDS");
    const long long sets = LargestCount(text, "NUMBER_OF_SETS");
    return (fields + 1) * (sets + 1) <= kMaxCells;
}

// Column indices of `names` in the current table, or false when one is absent.
template <std::size_t N>
bool FindColumns(cmsHANDLE it8, const char* const (&names)[N], int (&columns)[N])
{
    for (std::size_t i = 0; i < N; ++i) {
        columns[i] = cmsIT8FindDataFormat(it8, names[i]);
        if (columns[i] < 0) return false;
    }
    return true;
}

// A decimal number and nothing else: optional sign, digits with an optional
// fraction, optional exponent.
bool IsNumber(const char* text)
{
    const auto digits = [&text] {
        const char* start = text;
        while (*text >= '0' && *text <= '9') ++text;
        return text != start;
    };
    if (*text == '+' || *text == '-') ++text;
    bool any = digits();
    if (*text == '.') {
        ++text;
        any = digits() || any;
    }
    if (!any) return false;
    if (*text == 'e' || *text == 'E') {
        ++text;
        if (*text == '+' || *text == '-') ++text;
        if (!digits()) return false;
    }
    return *text == '\0';
}

// Spectral readings above this are on the percent scale; reflectance
// factors of printed surfaces, whiteners included, stay far below it.
constexpr double kPercentScaleLimit = 2.0;

// The names other tools give spectral fields, each followed by the
// wavelength in nm: ArgyllCMS's SPEC_380 and CGATS.17's SPECTRAL_NM380.
constexpr const char* kSpectralPrefixes[] = {"SPECTRAL_NM_", "SPECTRAL_NM", "SPECTRAL_", "SPEC_"};

using ContextPtr = std::unique_ptr<std::remove_pointer_t<cmsContext>, void (*)(cmsContext)>;

// LittleCMS's reason for refusing a file, kept by the context it parsed in.
void KeepFirstReason(cmsContext context, cmsUInt32Number /*code*/, const char* text)
{
    auto* reason = static_cast<std::string*>(cmsGetContextUserData(context));
    if (reason == nullptr || !reason->empty() || text == nullptr) return;
    std::string_view line(text);
    // The parser names the file first, which for a buffer is empty.
    if (line.substr(0, 2) == ": ") line.remove_prefix(2);
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r' || line.back() == ' ')) line.remove_suffix(1);
    reason->assign(line);
}

std::string WithReason(const std::string& message, const std::string& reason)
{
    return reason.empty() ? message : message + "\n" + reason;
}

// The wavelength a spectral field names, or 0.
int FieldWavelength(std::string_view name)
{
    for (const char* prefix : kSpectralPrefixes) {
        const std::string_view p(prefix);
        if (name.size() <= p.size() || !EqualNoCase(name.substr(0, p.size()), p)) continue;
        const std::string_view digits = name.substr(p.size());
        int nm = 0;
        const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), nm);
        return ec == std::errc() && end == digits.data() + digits.size() && nm > 0 && nm < 10000 ? nm : 0;
    }
    return 0;
}

enum class ColorFields { Xyz, Lab, Spectral };

struct Columns {
    int cmyk[4];
    int color[3];
    ColorFields kind;
    std::vector<int> spectral;  // in rising wavelength
    int firstNm;
    int stepNm;
};

// The spectral fields of the current table in rising wavelength. False
// when it has none; `unsupported` says why fields it has cannot be used.
bool FindSpectralColumns(cmsHANDLE it8, Columns& columns, std::string& unsupported)
{
    char** names = nullptr;
    const int fields = cmsIT8EnumDataFormat(it8, &names);
    std::vector<std::pair<int, int>> bands;  // wavelength, column
    for (int f = 0; f < fields; ++f) {
        const int nm = names[f] != nullptr ? FieldWavelength(names[f]) : 0;
        if (nm > 0) bands.emplace_back(nm, f);
    }
    if (bands.empty()) return false;
    std::sort(bands.begin(), bands.end());
    const int first = bands.front().first;
    const int step = bands.size() > 1 ? bands[1].first - first : 0;
    bool even = step > 0;
    for (std::size_t b = 1; b < bands.size(); ++b) even = even && bands[b].first - bands[b - 1].first == step;
    if (!even || !SpectralRangeSupported(first, step, static_cast<int>(bands.size()))) {
        unsupported = SpectralRangeMessage(first, bands.back().first, even ? step : 0);
        return false;
    }
    columns.spectral.clear();
    for (const auto& band : bands) columns.spectral.push_back(band.second);
    columns.firstNm = first;
    columns.stepNm = step;
    return true;
}

// The first table with CMYK and XYZ columns, else with Lab, else with
// spectral ones: measured colorimetry wins over the file's spectra.
bool SelectTable(cmsHANDLE it8, Columns& columns, std::string& unsupported)
{
    const int tables = static_cast<int>(cmsIT8TableCount(it8));
    for (const ColorFields kind : {ColorFields::Xyz, ColorFields::Lab, ColorFields::Spectral}) {
        for (int t = 0; t < tables; ++t) {
            if (cmsIT8SetTable(it8, static_cast<cmsUInt32Number>(t)) < 0) continue;
            if (!FindColumns(it8, kCmykFields, columns.cmyk)) continue;
            const bool found =
                kind == ColorFields::Spectral
                    ? FindSpectralColumns(it8, columns, unsupported)
                    : FindColumns(it8, kind == ColorFields::Lab ? kLabFields : kXyzFields, columns.color);
            if (found) {
                columns.kind = kind;
                return true;
            }
        }
    }
    return false;
}

// "Row 3 of the data, field XYZ_X: " for the message about a cell.
std::string CellName(cmsHANDLE it8, int row, int column)
{
    char** names = nullptr;
    const int fields = cmsIT8EnumDataFormat(it8, &names);
    const char* name = column >= 0 && column < fields && names[column] != nullptr ? names[column] : "?";
    return "Row " + std::to_string(row + 1) + " of the data, field " + name + ": ";
}

// cmsIT8GetDataRowColDbl turns an absent or non-numeric cell into 0 (and
// LittleCMS keeps some overlong numbers as odd text); a measurement file
// that lacks a value is broken, not black. `reason` names the cell.
bool ReadCell(cmsHANDLE it8, int row, int column, double limit, double& value, std::string& reason)
{
    const char* cell = cmsIT8GetDataRowCol(it8, row, column);
    if (cell == nullptr || !IsNumber(cell)) {
        // LittleCMS splits no token at a comma, so a decimal comma shows in
        // the cell's text.
        const bool comma = cell != nullptr && std::strchr(cell, ',') != nullptr;
        reason = CellName(it8, row, column) +
                 (comma ? "not a number (a decimal comma? CGATS numbers take a point)." : "not a number.");
        return false;
    }
    value = cmsIT8GetDataRowColDbl(it8, row, column);
    if (std::isfinite(value) && std::fabs(value) <= limit) return true;
    reason = CellName(it8, row, column) + cell + " lies outside the range of a reading.";
    return false;
}

// The colour columns of one row: XYZ, Lab or the spectrum as the file
// gives them.
bool ReadColorCells(cmsHANDLE it8, int row, const Columns& columns, std::vector<double>& values, std::string& reason)
{
    const bool spectral = columns.kind == ColorFields::Spectral;
    const std::size_t count = spectral ? columns.spectral.size() : 3;
    values.resize(count);
    for (std::size_t i = 0; i < count; ++i) {
        const int column = spectral ? columns.spectral[i] : columns.color[i];
        const double limit = columns.kind == ColorFields::Lab ? kMaxLab : kMaxXyz;
        if (!ReadCell(it8, row, column, limit, values[i], reason)) return false;
    }
    return true;
}

struct RawRow {
    int bytes[4];
    std::vector<double> values;
};

// XYZ of a row as the file gives it (Lab under D50, spectra weighted for
// D50 and the 2° observer), on the file's scale.
void RowXyz(const RawRow& row, const Columns& columns, double spectralScale, double xyz[3])
{
    const std::vector<double>& v = row.values;
    if (columns.kind == ColorFields::Spectral) {
        std::vector<double> reflectance(v.size());
        for (std::size_t i = 0; i < v.size(); ++i) reflectance[i] = v[i] * spectralScale;
        SpectrumToXyz(reflectance.data(), columns.firstNm, columns.stepNm, static_cast<int>(v.size()), xyz);
        return;
    }
    if (columns.kind == ColorFields::Lab) {
        const ColorTriple converted = LabToXyz(ColorTriple{{float(v[0]), float(v[1]), float(v[2])}}, D50White100);
        for (int i = 0; i < 3; ++i) xyz[i] = converted.v[i];
        return;
    }
    for (int i = 0; i < 3; ++i) xyz[i] = v[i];
}

std::string MissingMessage(const ChartLayout& layout, const std::vector<int>& hits, const char* chartName)
{
    PatchList missing;
    for (int i = 0; i < layout.count; ++i) {
        if (hits[i] == 0) missing.Add(layout.elements[i].cmyk);
    }
    return FillText(kTextLacksPatches, {chartName, missing.Text()});
}

void AppendInt(std::string& line, int value)
{
    char buffer[16];
    line.append(buffer, std::to_chars(buffer, buffer + sizeof buffer, value).ptr);
}

// Four decimals with a point, whatever the locale.
void AppendFixed4(std::string& line, double value)
{
    char buffer[64];
    line.append(buffer, std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 4).ptr);
}

}  // namespace

bool IsCgatsText(std::string_view text)
{
    constexpr std::string_view kKeyword = "BEGIN_DATA_FORMAT";
    for (std::size_t at = text.find(kKeyword); at != std::string_view::npos; at = text.find(kKeyword, at + 1)) {
        std::size_t before = at;
        while (before > 0 && (text[before - 1] == ' ' || text[before - 1] == '\t')) --before;
        const bool lineStart = before == 0 || text[before - 1] == '\n' || text[before - 1] == '\r';
        const std::size_t after = at + kKeyword.size();
        if (lineStart && (after == text.size() || !IsKeywordChar(text[after]))) return true;
    }
    return false;
}

const char* ChartName(int chartKind)
{
    switch (chartKind) {
        case kCustomChart:
            return "Custom Chart";
        case kChart35:
            return "35 Colors Chart";
        case kChart140:
            return "140 Colors Chart";
        default:
            return "chart";
    }
}

int PercentValueToByte(double percent)
{
    if (!(percent >= 0.0 && percent <= 100.0)) return -1;
    const double whole = std::round(percent);
    if (std::fabs(percent - whole) < 0.005) return PercentToByte(static_cast<int>(whole));
    return static_cast<int>(std::lround(percent * 2.55));
}

std::string SpectralRangeMessage(long long firstNm, long long lastNm, long long stepNm)
{
    const std::string steps = stepNm > 0 ? FillText(kTextSpectralStep, {std::to_string(stepNm)}) : kTextUnevenSteps;
    return FillText(kTextSpectralRange, {std::to_string(firstNm), std::to_string(lastNm), steps});
}

std::string_view SkipByteOrderMark(std::string_view text)
{
    constexpr std::string_view kMark = "\xEF\xBB\xBF";
    return text.substr(0, kMark.size()) == kMark ? text.substr(kMark.size()) : text;
}

namespace {

// Every row of the selected table, device values as bytes (-1 outside
// 0..100 %) and colour cells as the file gives them.
bool ReadRows(cmsHANDLE it8, const Columns& columns, std::vector<RawRow>& rows, std::string& message)
{
    const double sets = cmsIT8GetPropertyDbl(it8, "NUMBER_OF_SETS");
    if (!(sets >= 1 && sets <= double(kMaxCells))) return false;
    rows.resize(static_cast<std::size_t>(sets));
    std::string reason;
    for (int row = 0; row < static_cast<int>(sets); ++row) {
        RawRow& raw = rows[static_cast<std::size_t>(row)];
        for (int ink = 0; ink < 4; ++ink) {
            double percent = 0;
            if (!ReadCell(it8, row, columns.cmyk[ink], kMaxLab, percent, reason)) {
                message = WithReason(kTextFileFormat, reason);
                return false;
            }
            raw.bytes[ink] = PercentValueToByte(percent);
        }
        if (!ReadColorCells(it8, row, columns, raw.values, reason)) {
            message = WithReason(kTextFileFormat, reason);
            return false;
        }
    }
    return true;
}

// Spectra in percent or as factors, judged on the whole table: one dark
// patch in percent would look like a factor on its own.
double SpectralScale(const std::vector<RawRow>& rows)
{
    double largest = 0.0;
    for (const RawRow& row : rows) {
        for (const double value : row.values) largest = std::max(largest, value);
    }
    return largest > kPercentScaleLimit ? 0.01 : 1.0;
}

}  // namespace

int ReadCgatsPatches(std::string_view text, std::vector<CgatsPatch>& patches, std::string& message)
{
    message = kTextFileFormat;
    patches.clear();
    text = SkipByteOrderMark(text);
    // LittleCMS asserts on an empty buffer rather than failing.
    if (text.empty() || text.size() > kMaxCgatsBytes || !CountsFit(text)) return 0;
    // LittleCMS takes a writable buffer; a copy keeps the caller's text intact.
    std::string copy(text);
    std::string reason;
    const ContextPtr context(cmsCreateContext(nullptr, &reason), &cmsDeleteContext);
    if (!context) return 0;
    cmsSetLogErrorHandlerTHR(context.get(), &KeepFirstReason);
    It8Ptr it8(cmsIT8LoadFromMem(context.get(), copy.data(), static_cast<cmsUInt32Number>(copy.size())), &cmsIT8Free);
    if (!it8) {
        message = WithReason(kTextFileFormat, reason);
        return 0;
    }

    // An ArgyllCMS target carries the values it expects, in the very fields
    // of a measurement; taken for readings it would update to nothing.
    const char* type = cmsIT8GetSheetType(it8.get());
    if (type != nullptr && std::strncmp(type, "CTI1", 4) == 0) {
        message = kTextCgatsTarget;
        return 0;
    }
    Columns columns{};
    std::string unsupported;
    if (!SelectTable(it8.get(), columns, unsupported)) {
        message = unsupported.empty() ? kTextCgatsFields : unsupported;
        return 0;
    }
    std::vector<RawRow> rows;
    if (!ReadRows(it8.get(), columns, rows, message)) return 0;

    const double spectralScale = SpectralScale(rows);
    for (const RawRow& row : rows) {
        // Device values outside 0..100 % are no patch of any chart.
        if (row.bytes[0] < 0 || row.bytes[1] < 0 || row.bytes[2] < 0 || row.bytes[3] < 0) continue;
        CgatsPatch patch{};
        for (int ink = 0; ink < 4; ++ink) patch.cmyk[ink] = static_cast<std::uint8_t>(row.bytes[ink]);
        RowXyz(row, columns, spectralScale, patch.xyz);
        patches.push_back(patch);
    }
    message.clear();
    return 1;
}

int ReadCgatsMeasurements(std::string_view text, const ChartLayout& layout, const char* chartName, MeasurementSet& set,
                          std::string& message)
{
    message = kTextFileFormat;
    if (layout.count < 1 || layout.count > kMaxPatches) return 0;
    std::vector<CgatsPatch> patches;
    if (!ReadExchangePatches(text, patches, message)) return 0;

    std::vector<double> sums(static_cast<std::size_t>(layout.count) * 3, 0.0);
    std::vector<int> hits(static_cast<std::size_t>(layout.count), 0);
    for (const CgatsPatch& patch : patches) {
        for (int e = 0; e < layout.count; ++e) {
            if (std::memcmp(layout.elements[e].cmyk, patch.cmyk, 4) != 0) continue;
            for (int i = 0; i < 3; ++i) sums[std::size_t(e) * 3 + i] += patch.xyz[i];
            ++hits[e];
        }
    }
    for (int e = 0; e < layout.count; ++e) {
        if (hits[e] == 0) {
            message = MissingMessage(layout, hits, chartName);
            return 0;
        }
    }

    // Lab converted to XYZ, or a file on the 0..1 scale brought to the
    // chart's, can leave the range a reading may have, and a paper that is
    // still darker than the scale limit is no paper. Either set would not
    // even read back the same from the file it is saved to.
    const bool unitScale = sums[1] / hits[0] < kUnitScaleLimit;
    for (int e = 0; e < layout.count; ++e) {
        for (int i = 0; i < 3; ++i) {
            double& mean = sums[std::size_t(e) * 3 + i];
            mean = mean / hits[e] * (unitScale ? 100.0 : 1.0);
            if (!(std::fabs(mean) <= kMaxXyz)) {
                message = kTextFileFormat;
                return 0;
            }
        }
    }
    if (!(sums[1] >= kUnitScaleLimit)) {
        message = kTextPaperTooDark;
        return 0;
    }
    set.count = layout.count;
    for (int e = 0; e < layout.count; ++e) {
        std::memcpy(set.cmyk[e], layout.elements[e].cmyk, 4);
        for (int i = 0; i < 3; ++i) set.xyz[e][i] = static_cast<float>(sums[std::size_t(e) * 3 + i]);
    }
    message.clear();
    return 1;
}

int ReadExchangePatches(std::string_view text, std::vector<CgatsPatch>& patches, std::string& message)
{
    return IsCxfText(text) ? ReadCxfPatches(text, patches, message) : ReadCgatsPatches(text, patches, message);
}

bool ReadExchangeFileText(const std::string& path, std::string& text)
{
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(OpenRegularFile(path, "rb"), &std::fclose);
    if (!file) return false;
    char buffer[65536];
    std::size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof buffer, file.get())) > 0 && text.size() <= kMaxCgatsBytes) {
        text.append(buffer, got);
    }
    return IsCgatsText(SkipByteOrderMark(text)) || IsCxfText(text);
}

CgatsLoad LoadCgatsMeasurementFile(const std::string& path, const Preferences& preferences, MeasurementSet& set,
                                   std::string& message)
{
    std::string text;
    if (!ReadExchangeFileText(path, text)) return CgatsLoad::NotCgats;
    ChartLayout layout;
    if (ChartLayoutForKind(preferences.chartKind, preferences, layout) != 1) {
        message = kTextFileFormat;
        return CgatsLoad::Failed;
    }
    return ReadCgatsMeasurements(text, layout, ChartName(preferences.chartKind), set, message) == 1 ? CgatsLoad::Loaded
                                                                                                    : CgatsLoad::Failed;
}

namespace {

// One CGATS table of 8 fields: the first names the rows (SAMPLE_ID or
// INDEX), then CMYK in percent and XYZ; `number` is the first row's name.
void AppendTable(std::string& text, const char* idField, int number, int rows,
                 const std::function<void(int row, std::uint8_t cmyk[4], double xyz[3])>& rowValues)
{
    text += "NUMBER_OF_FIELDS 8\r\nBEGIN_DATA_FORMAT\r\n";
    text += idField;
    text += " CMYK_C CMYK_M CMYK_Y CMYK_K XYZ_X XYZ_Y XYZ_Z\r\nEND_DATA_FORMAT\r\n\r\nNUMBER_OF_SETS ";
    AppendInt(text, rows);
    text += "\r\nBEGIN_DATA\r\n";
    for (int i = 0; i < rows; ++i) {
        std::uint8_t cmyk[4];
        double xyz[3];
        rowValues(i, cmyk, xyz);
        AppendInt(text, number + i);
        // byte × 100 / 255 to 4 decimals: enough to give back the exact byte.
        for (const std::uint8_t value : cmyk) {
            text += ' ';
            AppendFixed4(text, value * 100.0 / 255.0);
        }
        for (const double value : xyz) {
            text += ' ';
            AppendFixed4(text, value);
        }
        text += "\r\n";
    }
    text += "END_DATA\r\n";
}

int WriteText(std::FILE* file, const std::string& text)
{
    return std::fwrite(text.data(), 1, text.size(), file) == text.size() && std::fflush(file) == 0 ? 1 : 0;
}

// What a patch will roughly measure: the paper darkened by each ink in
// proportion to its coverage, with typical press solids. printtarg only
// uses it to keep neighbouring patches apart for strip readers.
void ExpectedXyz(const std::uint8_t cmyk[4], double xyz[3])
{
    constexpr double kPaper[3] = {96.42, 100.0, 82.49};
    constexpr double kSolids[4][3] = {{12, 18, 48}, {38, 19, 20}, {76, 81, 11}, {1.5, 1.5, 1.3}};
    for (int i = 0; i < 3; ++i) {
        double value = kPaper[i];
        for (int ink = 0; ink < 4; ++ink) {
            const double coverage = cmyk[ink] / 255.0;
            value *= 1.0 - coverage + coverage * kSolids[ink][i] / kPaper[i];
        }
        xyz[i] = value;
    }
}

}  // namespace

int WriteCgatsMeasurementSet(std::FILE* file, const MeasurementSet& set)
{
    if (set.count < 1 || set.count > kMaxPatches) return 0;
    std::string text =
        "CTI3\r\n\r\n"
        "DESCRIPTOR \"Measurement set\"\r\n"
        "ORIGINATOR \"Tonivex\"\r\n"
        "KEYWORD \"DEVICE_CLASS\"\r\nDEVICE_CLASS \"OUTPUT\"\r\n"
        "KEYWORD \"COLOR_REP\"\r\nCOLOR_REP \"CMYK_XYZ\"\r\n\r\n";
    AppendTable(text, "SAMPLE_ID", 1, set.count, [&set](int row, std::uint8_t cmyk[4], double xyz[3]) {
        std::memcpy(cmyk, set.cmyk[row], 4);
        for (int i = 0; i < 3; ++i) xyz[i] = set.xyz[row][i];
    });
    return WriteText(file, text);
}

int WriteCgatsTarget(std::FILE* file, const ChartLayout& layout)
{
    if (layout.count < 1 || layout.count > kChart140Count) return 0;
    std::string text =
        "CTI1\r\n\r\n"
        "DESCRIPTOR \"Argyll Calibration Target chart information 1\"\r\n"
        "ORIGINATOR \"Tonivex\"\r\n"
        "APPROX_WHITE_POINT \"96.420000 100.000000 82.490000\"\r\n"
        "COLOR_REP \"CMYK\"\r\n\r\n";
    AppendTable(text, "SAMPLE_ID", 1, layout.count, [&layout](int row, std::uint8_t cmyk[4], double xyz[3]) {
        std::memcpy(cmyk, layout.elements[row].cmyk, 4);
        ExpectedXyz(cmyk, xyz);
    });
    // The paper, the four solids and their three overprints: the darkest
    // and lightest a strip reader will meet.
    constexpr std::uint8_t kExtremes[8][4] = {{0, 0, 0, 0},   {255, 0, 0, 0},   {0, 255, 0, 0},   {0, 0, 255, 0},
                                              {0, 0, 0, 255}, {255, 255, 0, 0}, {255, 0, 255, 0}, {0, 255, 255, 0}};
    text +=
        "CTI1\r\n\r\nDESCRIPTOR \"Argyll Calibration Target chart information 1\"\r\n"
        "ORIGINATOR \"Tonivex\"\r\nDENSITY_EXTREME_VALUES \"8\"\r\n\r\n";
    AppendTable(text, "INDEX", 0, 8, [&kExtremes](int row, std::uint8_t cmyk[4], double xyz[3]) {
        std::memcpy(cmyk, kExtremes[row], 4);
        ExpectedXyz(cmyk, xyz);
    });
    return WriteText(file, text);
}

}  // namespace tvx
