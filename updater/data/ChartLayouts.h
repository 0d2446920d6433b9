// The patches of the three test charts: what each one is, where it sits in
// its measuring window, and in which order the readings enter a set.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>

#include "color/ColorTriple.h"
#include "updater/data/MeasurementSet.h"
#include "updater/data/Preferences.h"

namespace tvx {

inline constexpr int kPaperPosition = 20;   // the unprinted paper in every window
inline constexpr int kCustomRowStride = 5;  // positions per colorant row
inline constexpr int kCustomPositions = 21;
inline constexpr int kChart35Count = 35;
inline constexpr int kChart140Count = 140;

// One chart element: its window position and its tints in percent, C M Y K.
struct ChartPatch {
    int position;
    std::uint8_t percent[4];
};

// Whole percent to device byte: p × 0.01 × 255 + 0.5 truncated, in extended
// precision, so 10 % gives 25 and 30 % gives 76 (the product lands just
// below the half). Meaningful for 0 to 100; larger values keep the lowest
// byte of the result.
std::uint8_t PercentToByte(int percent);

// Device values as the user's files and charts show them, in percent
// (CMYK_C... of CGATS): the whole percentage a chart prints at that byte
// ("40" for 102, "10" for 25), else one decimal ("50.2" for 128 is "50").
std::string BytePercentText(std::uint8_t value);
// "40 0 0 0" for the bytes 102 0 0 0.
std::string DevicePercentText(const std::uint8_t cmyk[4]);

namespace detail {

// Element 0 is the paper; element i sits at position i - 1 up to 20 and at
// position i from 21 on, skipping the paper's position.
constexpr int TablePosition(int element)
{
    return element == 0 ? kPaperPosition : (element <= kPaperPosition ? element - 1 : element);
}

constexpr ChartPatch TablePatch(int element, int c, int m, int y, int k)
{
    return ChartPatch{TablePosition(element), {std::uint8_t(c), std::uint8_t(m), std::uint8_t(y), std::uint8_t(k)}};
}

}  // namespace detail

// The 35-colour chart by set element: paper, single-ink ramps of 10, 20,
// 40, 70 and 100 %, three greys, then the overprints of solids.
inline constexpr std::array<ChartPatch, kChart35Count> Chart35Table = [] {
    constexpr int tints[5] = {10, 20, 40, 70, 100};
    constexpr std::uint8_t solids[14][4] = {
        {20, 20, 20, 0},    {40, 40, 40, 0},    {70, 70, 70, 0},    {100, 100, 0, 0},    {100, 0, 100, 0},
        {0, 100, 100, 0},   {100, 100, 100, 0}, {100, 0, 0, 100},   {0, 100, 0, 100},    {0, 0, 100, 100},
        {100, 100, 0, 100}, {100, 0, 100, 100}, {0, 100, 100, 100}, {100, 100, 100, 100}};
    std::array<ChartPatch, kChart35Count> table{};
    table[0] = detail::TablePatch(0, 0, 0, 0, 0);
    int element = 1;
    for (int ink = 0; ink < 4; ++ink) {
        for (const int tint : tints) {
            table[element] = detail::TablePatch(element, 0, 0, 0, 0);
            table[element].percent[ink] = std::uint8_t(tint);
            ++element;
        }
    }
    for (const auto& s : solids) {
        table[element] = detail::TablePatch(element, s[0], s[1], s[2], s[3]);
        ++element;
    }
    return table;
}();

// The 140-colour chart: the 35-colour chart, then every C/M/Y combination
// of 0, 20, 40, 70 and 100 % (Y slowest, C fastest) that it does not hold.
inline constexpr std::array<ChartPatch, kChart140Count> Chart140Table = [] {
    constexpr int tints[5] = {0, 20, 40, 70, 100};
    std::array<ChartPatch, kChart140Count> table{};
    for (int i = 0; i < kChart35Count; ++i) table[i] = Chart35Table[i];
    const auto inChart35 = [](int c, int m, int y) {
        for (const ChartPatch& patch : Chart35Table) {
            if (patch.percent[0] == c && patch.percent[1] == m && patch.percent[2] == y && patch.percent[3] == 0)
                return true;
        }
        return false;
    };
    int element = kChart35Count;
    for (const int y : tints) {
        for (const int m : tints) {
            for (const int c : tints) {
                if (inChart35(c, m, y)) continue;
                // Overrunning the table here fails the constant evaluation.
                table.at(element) = detail::TablePatch(element, c, m, y, 0);
                ++element;
            }
        }
    }
    return table;
}();

// One element of a set as a chart builds it: where its reading comes from
// and the device values it carries.
struct ChartElement {
    int element;
    int position;
    std::uint8_t cmyk[4];
};

// A chart's elements in set order; element 0 is the paper.
struct ChartLayout {
    int count = 0;
    ChartElement elements[kChart140Count] = {};
};

// Layout of the custom chart from the levels row `levelRow`: the paper at
// position 5 × channels, then per colorant j and step k the tint of entry
// k + 1 at position k + 5j. 0 (layout emptied) when levelCount lies outside
// 2..6, channels is not 4 or levelRow outside 0..3, which only an edited
// preference file can bring and which would read past the window's
// positions or the levels table.
int CustomChartLayout(const Preferences& preferences, int levelRow, ChartLayout& layout);

// Layout of a table chart: the first `count` elements of `table`. 0 when
// count is outside 21..table size or above kChart140Count.
int TableChartLayout(int count, std::span<const ChartPatch> table, ChartLayout& layout);

// Layout of a chart kind (0 custom from levels row 0, 1 the 35-colour and
// 2 the 140-colour chart), for the measuring windows and the command line.
int ChartLayoutForKind(int chartKind, const Preferences& preferences, ChartLayout& layout);

// Builds a set from a custom window's readings (white Y = 1): count, cmyk
// and xyz (× 100) of the elements, levels from row `chartKind`; `kind` is
// left to the caller. 0 with the set untouched when the layout is refused
// (see CustomChartLayout), rowStride is not 5 or readings are too few.
int StoreCustomChart(MeasurementSet& set, std::span<const ColorTriple> readings, int rowStride,
                     const Preferences& preferences);

// Builds a set from a table chart's readings: element i takes the device
// values of table element i and the reading of its position. 0 with the set
// untouched when count does not fit the table or the readings.
int StoreTableChart(MeasurementSet& set, std::span<const ColorTriple> readings, int count,
                    std::span<const ChartPatch> table);

}  // namespace tvx
