// Chart layouts and the building of measurement sets from chart readings.
#include "updater/data/ChartLayouts.h"

#include <charconv>
#include <cmath>

namespace tvx {

namespace {

constexpr int kInks = 4;

void SetElement(ChartElement& out, int element, int position, const std::uint8_t (&percent)[4])
{
    out.element = element;
    out.position = position;
    for (int ink = 0; ink < kInks; ++ink) out.cmyk[ink] = PercentToByte(percent[ink]);
}

bool CustomChartSupported(const Preferences& p, int levelRow)
{
    // The window has four rows of five positions: more steps or inks than
    // that would read past its readings, and the levels table has 4 rows.
    return p.levelCount >= 2 && p.levelCount <= 6 && p.channels == kInks && levelRow >= 0 && levelRow < 4;
}

// Copies the layout into the set; the readings are on the instrument's
// scale (white Y = 1) and the set's on the white Y = 100 scale.
int FillSet(MeasurementSet& set, std::span<const ColorTriple> readings, const ChartLayout& layout)
{
    for (int i = 0; i < layout.count; ++i) {
        if (layout.elements[i].position >= static_cast<int>(readings.size())) return 0;
    }
    set.count = layout.count;
    for (int i = 0; i < layout.count; ++i) {
        const ChartElement& element = layout.elements[i];
        const ColorTriple& reading = readings[static_cast<std::size_t>(element.position)];
        for (int ink = 0; ink < kInks; ++ink) set.cmyk[i][ink] = element.cmyk[ink];
        for (int axis = 0; axis < 3; ++axis) set.xyz[i][axis] = 100.0f * reading[axis];
    }
    return 1;
}

}  // namespace

std::uint8_t PercentToByte(int percent)
{
    // Extended precision with 0.01 held in it decides 10 % and 30 %: their
    // products land just below x.5 and truncate down.
    const long double hundredth = 0.01L;
    const long double product = static_cast<long double>(percent) * hundredth;
    const long double scaled = product * 255.0L;
    const long double rounded = scaled + 0.5L;
    return static_cast<std::uint8_t>(static_cast<long long>(rounded));
}

std::string BytePercentText(std::uint8_t value)
{
    // One byte is 0.39 %, so at most one whole percentage lands on it.
    const int whole = static_cast<int>(std::lround(value * 100.0 / 255.0));
    if (PercentToByte(whole) == value) return std::to_string(whole);
    // A point, whatever the locale.
    char text[16];
    const auto end = std::to_chars(text, text + sizeof text, value * 100.0 / 255.0, std::chars_format::fixed, 1).ptr;
    return std::string(text, end);
}

std::string DevicePercentText(const std::uint8_t cmyk[4])
{
    return BytePercentText(cmyk[0]) + " " + BytePercentText(cmyk[1]) + " " + BytePercentText(cmyk[2]) + " " +
           BytePercentText(cmyk[3]);
}

int CustomChartLayout(const Preferences& preferences, int levelRow, ChartLayout& layout)
{
    layout.count = 0;
    if (!CustomChartSupported(preferences, levelRow)) return 0;

    const std::uint8_t paper[4] = {0, 0, 0, 0};
    SetElement(layout.elements[0], 0, kCustomRowStride * preferences.channels, paper);
    int element = 1;
    for (int ink = 0; ink < preferences.channels; ++ink) {
        for (int step = 0; step <= preferences.levelCount - 2; ++step) {
            std::uint8_t percent[4] = {0, 0, 0, 0};
            percent[ink] = preferences.levels[levelRow][step + 1];
            SetElement(layout.elements[element], element, step + kCustomRowStride * ink, percent);
            ++element;
        }
    }
    // Four rows of levelCount - 1 tints plus the paper.
    layout.count = 4 * preferences.levelCount - 3;
    return 1;
}

int TableChartLayout(int count, std::span<const ChartPatch> table, ChartLayout& layout)
{
    layout.count = 0;
    // The paper's position 20 must be part of the chart.
    if (count <= kPaperPosition || count > static_cast<int>(table.size()) || count > kChart140Count) return 0;
    for (int i = 0; i < count; ++i) {
        const ChartPatch& patch = table[static_cast<std::size_t>(i)];
        SetElement(layout.elements[i], i, patch.position, patch.percent);
    }
    layout.count = count;
    return 1;
}

int ChartLayoutForKind(int chartKind, const Preferences& preferences, ChartLayout& layout)
{
    switch (chartKind) {
        case kCustomChart:
            return CustomChartLayout(preferences, 0, layout);
        case kChart35:
            return TableChartLayout(kChart35Count, Chart35Table, layout);
        case kChart140:
            return TableChartLayout(kChart140Count, Chart140Table, layout);
        default:
            layout.count = 0;
            return 0;
    }
}

int StoreCustomChart(MeasurementSet& set, std::span<const ColorTriple> readings, int rowStride,
                     const Preferences& preferences)
{
    if (rowStride != kCustomRowStride) return 0;
    ChartLayout layout;
    if (!CustomChartLayout(preferences, preferences.chartKind, layout)) return 0;
    return FillSet(set, readings, layout);
}

int StoreTableChart(MeasurementSet& set, std::span<const ColorTriple> readings, int count,
                    std::span<const ChartPatch> table)
{
    ChartLayout layout;
    if (!TableChartLayout(count, table, layout)) return 0;
    return FillSet(set, readings, layout);
}

}  // namespace tvx
