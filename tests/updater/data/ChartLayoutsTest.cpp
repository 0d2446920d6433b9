#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <memory>
#include <set>
#include <tuple>
#include <vector>

#include "updater/data/ChartLayouts.h"

namespace tvx {
namespace {

TEST(PercentToByte, ExtendedPrecisionDecidesTenAndThirtyPercent)
{
    const int listed[][2] = {{0, 0},    {10, 25},  {20, 51},  {30, 76},  {40, 102},
                             {50, 128}, {70, 179}, {90, 230}, {100, 255}};
    for (const auto& [percent, byte] : listed) EXPECT_EQ(PercentToByte(percent), byte) << percent;

    // Every other whole percentage rounds half up.
    for (int p = 0; p <= 100; ++p) {
        if (p == 10 || p == 30) continue;
        EXPECT_EQ(PercentToByte(p), (p * 255 + 50) / 100) << p;
    }
}

// The 35-colour chart as printed: element, position, C, M, Y, K in percent.
constexpr int kPrinted35[35][6] = {
    {0, 20, 0, 0, 0, 0},        {1, 0, 10, 0, 0, 0},        {2, 1, 20, 0, 0, 0},         {3, 2, 40, 0, 0, 0},
    {4, 3, 70, 0, 0, 0},        {5, 4, 100, 0, 0, 0},       {6, 5, 0, 10, 0, 0},         {7, 6, 0, 20, 0, 0},
    {8, 7, 0, 40, 0, 0},        {9, 8, 0, 70, 0, 0},        {10, 9, 0, 100, 0, 0},       {11, 10, 0, 0, 10, 0},
    {12, 11, 0, 0, 20, 0},      {13, 12, 0, 0, 40, 0},      {14, 13, 0, 0, 70, 0},       {15, 14, 0, 0, 100, 0},
    {16, 15, 0, 0, 0, 10},      {17, 16, 0, 0, 0, 20},      {18, 17, 0, 0, 0, 40},       {19, 18, 0, 0, 0, 70},
    {20, 19, 0, 0, 0, 100},     {21, 21, 20, 20, 20, 0},    {22, 22, 40, 40, 40, 0},     {23, 23, 70, 70, 70, 0},
    {24, 24, 100, 100, 0, 0},   {25, 25, 100, 0, 100, 0},   {26, 26, 0, 100, 100, 0},    {27, 27, 100, 100, 100, 0},
    {28, 28, 100, 0, 0, 100},   {29, 29, 0, 100, 0, 100},   {30, 30, 0, 0, 100, 100},    {31, 31, 100, 100, 0, 100},
    {32, 32, 100, 0, 100, 100}, {33, 33, 0, 100, 100, 100}, {34, 34, 100, 100, 100, 100}};

void ExpectPatch(const ChartPatch& patch, const int (&row)[6])
{
    SCOPED_TRACE(row[0]);
    EXPECT_EQ(patch.position, row[1]);
    for (int ink = 0; ink < 4; ++ink) EXPECT_EQ(patch.percent[ink], row[2 + ink]) << ink;
}

TEST(Chart35Table, HoldsThePrintedChart)
{
    for (const auto& row : kPrinted35) ExpectPatch(Chart35Table[static_cast<std::size_t>(row[0])], row);
}

TEST(Chart140Table, StartsWithThe35ColourChartAndFollowsTheCombinationRule)
{
    for (const auto& row : kPrinted35) ExpectPatch(Chart140Table[static_cast<std::size_t>(row[0])], row);
    const int listed[][6] = {{35, 35, 20, 20, 0, 0},      {36, 36, 40, 20, 0, 0},      {37, 37, 70, 20, 0, 0},
                             {38, 38, 100, 20, 0, 0},     {39, 39, 20, 40, 0, 0},      {49, 49, 70, 100, 0, 0},
                             {50, 50, 20, 0, 20, 0},      {51, 51, 40, 0, 20, 0},      {52, 52, 70, 0, 20, 0},
                             {53, 53, 100, 0, 20, 0},     {54, 54, 0, 20, 20, 0},      {55, 55, 40, 20, 20, 0},
                             {137, 137, 20, 100, 100, 0}, {138, 138, 40, 100, 100, 0}, {139, 139, 70, 100, 100, 0}};
    for (const auto& row : listed) ExpectPatch(Chart140Table[static_cast<std::size_t>(row[0])], row);

    // Together the K-free elements cover all 125 C/M/Y combinations of the
    // five tints exactly once, plus the 35-colour chart's 10 % patches.
    std::set<std::tuple<int, int, int>> combinations;
    int kFree = 0;
    for (std::size_t i = 0; i < Chart140Table.size(); ++i) {
        const ChartPatch& p = Chart140Table[i];
        EXPECT_EQ(p.position, i == 0 ? 20 : (i <= 20 ? int(i) - 1 : int(i))) << i;
        if (i >= 35) {
            EXPECT_EQ(p.percent[3], 0) << i;
        }
        const bool tenPercent = p.percent[0] == 10 || p.percent[1] == 10 || p.percent[2] == 10;
        if (p.percent[3] != 0 || tenPercent) continue;
        ++kFree;
        combinations.insert({p.percent[0], p.percent[1], p.percent[2]});
    }
    EXPECT_EQ(kFree, 125);
    EXPECT_EQ(combinations.size(), 125u);
}

// Readings that tell their positions apart: Y = 1 + position / 100.
std::vector<ColorTriple> Readings(int n)
{
    std::vector<ColorTriple> readings(static_cast<std::size_t>(n));
    for (int p = 0; p < n; ++p) readings[static_cast<std::size_t>(p)] = {{0.5f, 1.0f + p / 100.0f, 0.25f}};
    return readings;
}

// Position whose reading element i of the set holds.
int PositionOf(const MeasurementSet& set, int i) { return static_cast<int>(std::lround((set.xyz[i][1] - 100.0f))); }

std::unique_ptr<MeasurementSet> EmptySet()
{
    auto set = std::make_unique<MeasurementSet>();
    set->kind = -1;
    set->count = 0;
    std::memset(set->cmyk, 0xAB, sizeof set->cmyk);
    return set;
}

void ExpectElement(const MeasurementSet& set, int i, int position, std::array<int, 4> cmyk)
{
    SCOPED_TRACE(i);
    EXPECT_EQ(PositionOf(set, i), position);
    for (int ink = 0; ink < 4; ++ink) EXPECT_EQ(set.cmyk[i][ink], cmyk[static_cast<std::size_t>(ink)]) << ink;
}

Preferences CustomPreferences(std::vector<std::uint8_t> steps)
{
    Preferences p;
    SetDefaultPreferences(p);
    p.chartKind = kCustomChart;
    p.levelCount = p.levelCounts[0] = static_cast<int>(steps.size()) + 2;
    p.levels[0][0] = 0;
    for (std::size_t k = 0; k < steps.size(); ++k) p.levels[0][k + 1] = steps[k];
    p.levels[0][steps.size() + 1] = 100;
    return p;
}

TEST(StoreCustomChart, DefaultsGiveTwentyOneElementsInRampOrder)
{
    auto set = EmptySet();
    const auto readings = Readings(21);
    ASSERT_EQ(StoreCustomChart(*set, readings, 5, CustomPreferences({10, 20, 40, 70})), 1);
    ASSERT_EQ(set->count, 21);
    EXPECT_EQ(set->kind, -1) << "kind belongs to the caller";
    ExpectElement(*set, 0, 20, {0, 0, 0, 0});
    const int bytes[5] = {25, 51, 102, 179, 255};
    for (int ink = 0; ink < 4; ++ink) {
        for (int step = 0; step < 5; ++step) {
            std::array<int, 4> cmyk = {0, 0, 0, 0};
            cmyk[static_cast<std::size_t>(ink)] = bytes[step];
            ExpectElement(*set, 1 + ink * 5 + step, ink * 5 + step, cmyk);
        }
    }
    // Readings are on the white Y = 1 scale; the set's white has Y = 100.
    EXPECT_EQ(set->xyz[0][0], 50.0f);
    EXPECT_FLOAT_EQ(set->xyz[0][1], 120.0f);
    EXPECT_EQ(set->xyz[0][2], 25.0f);
}

TEST(StoreCustomChart, NoStepsGiveFiveSolids)
{
    auto set = EmptySet();
    auto readings = Readings(21);
    readings[20] = {{0.9643f, 1.0f, 0.8251f}};
    ASSERT_EQ(StoreCustomChart(*set, readings, 5, CustomPreferences({})), 1);
    ASSERT_EQ(set->count, 5);
    EXPECT_EQ(set->xyz[0][1], 100.0f);
    EXPECT_EQ(set->xyz[0][0], 100.0f * 0.9643f);
    ExpectElement(*set, 1, 0, {255, 0, 0, 0});
    ExpectElement(*set, 2, 5, {0, 255, 0, 0});
    ExpectElement(*set, 3, 10, {0, 0, 255, 0});
    ExpectElement(*set, 4, 15, {0, 0, 0, 255});
    EXPECT_EQ(set->cmyk[5][0], 0xAB) << "only count elements are written";
}

TEST(StoreCustomChart, OddStepsUseExtendedPrecisionBytes)
{
    auto set = EmptySet();
    ASSERT_EQ(StoreCustomChart(*set, Readings(21), 5, CustomPreferences({10, 30, 50, 90})), 1);
    const int cyan[5] = {25, 76, 128, 230, 255};
    for (int step = 0; step < 5; ++step) EXPECT_EQ(set->cmyk[1 + step][0], cyan[step]) << step;
    // Two steps: each row skips its two unused positions.
    ASSERT_EQ(StoreCustomChart(*set, Readings(21), 5, CustomPreferences({30, 60})), 1);
    ASSERT_EQ(set->count, 13);
    const int positions[13] = {20, 0, 1, 2, 5, 6, 7, 10, 11, 12, 15, 16, 17};
    for (int i = 0; i < 13; ++i) EXPECT_EQ(PositionOf(*set, i), positions[i]) << i;
}

TEST(StoreCustomChart, RefusesSettingsThatWouldReadPastTheWindow)
{
    struct Case {
        const char* name;
        void (*change)(Preferences&);
        int rowStride;
        int readings;
    };
    const Case cases[] = {
        {"LevelCount7", [](Preferences& p) { p.levelCount = 7; }, 5, 21},
        {"LevelCount1", [](Preferences& p) { p.levelCount = 1; }, 5, 21},
        {"FiveChannels", [](Preferences& p) { p.channels = 5; }, 5, 21},
        {"ThreeChannels", [](Preferences& p) { p.channels = 3; }, 5, 21},
        {"ChartKindPastTheLevelRows", [](Preferences& p) { p.chartKind = 4; }, 5, 21},
        {"RowStride6", [](Preferences&) {}, 6, 21},
        {"TooFewReadings", [](Preferences&) {}, 5, 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Preferences p = CustomPreferences({10, 20, 40, 70});
        c.change(p);
        auto set = EmptySet();
        EXPECT_EQ(StoreCustomChart(*set, Readings(c.readings), c.rowStride, p), 0);
        EXPECT_EQ(set->count, 0);
        EXPECT_EQ(set->cmyk[0][0], 0xAB);
    }
}

TEST(StoreTableChart, Chart35TakesPaperFromPosition20)
{
    auto set = EmptySet();
    ASSERT_EQ(StoreTableChart(*set, Readings(35), 35, Chart35Table), 1);
    ASSERT_EQ(set->count, 35);
    ExpectElement(*set, 0, 20, {0, 0, 0, 0});
    ExpectElement(*set, 1, 0, {25, 0, 0, 0});
    ExpectElement(*set, 20, 19, {0, 0, 0, 255});
    ExpectElement(*set, 21, 21, {51, 51, 51, 0});
    ExpectElement(*set, 34, 34, {255, 255, 255, 255});
}

TEST(StoreTableChart, Chart140SharesTheFirst35Elements)
{
    auto set35 = EmptySet();
    auto set140 = EmptySet();
    ASSERT_EQ(StoreTableChart(*set35, Readings(35), 35, Chart35Table), 1);
    ASSERT_EQ(StoreTableChart(*set140, Readings(140), 140, Chart140Table), 1);
    ASSERT_EQ(set140->count, 140);
    EXPECT_EQ(std::memcmp(set35->cmyk, set140->cmyk, 35 * 4), 0);
    ExpectElement(*set140, 139, 139, {179, 255, 255, 0});
    for (int i = 0; i < 140; ++i) EXPECT_EQ(PositionOf(*set140, i), i == 0 ? 20 : (i <= 20 ? i - 1 : i)) << i;
}

TEST(StoreTableChart, RefusesCountsTheTableOrReadingsCannotServe)
{
    const std::tuple<int, int, std::span<const ChartPatch>> cases[] = {
        {141, 141, Chart140Table}, {36, 36, Chart35Table}, {20, 35, Chart35Table}, {35, 34, Chart35Table}};
    for (const auto& [count, readings, table] : cases) {
        SCOPED_TRACE(count);
        auto set = EmptySet();
        EXPECT_EQ(StoreTableChart(*set, Readings(readings), count, table), 0);
        EXPECT_EQ(set->count, 0);
    }
}

TEST(ChartLayoutForKind, ListsEveryElementOfEachChart)
{
    Preferences p = CustomPreferences({30, 60});
    p.chartKind = kChart140;  // the custom layout still comes from the custom levels
    ChartLayout layout;
    ASSERT_EQ(ChartLayoutForKind(kCustomChart, p, layout), 1);
    ASSERT_EQ(layout.count, 13);
    EXPECT_EQ(layout.elements[3].element, 3);
    EXPECT_EQ(layout.elements[3].position, 2);
    EXPECT_EQ(layout.elements[3].cmyk[0], 255);
    EXPECT_EQ(layout.elements[4].position, 5);
    EXPECT_EQ(layout.elements[4].cmyk[1], 76);

    ASSERT_EQ(ChartLayoutForKind(kChart35, p, layout), 1);
    EXPECT_EQ(layout.count, 35);
    EXPECT_EQ(layout.elements[20].position, 19);
    ASSERT_EQ(ChartLayoutForKind(kChart140, p, layout), 1);
    EXPECT_EQ(layout.count, 140);
    EXPECT_EQ(layout.elements[139].cmyk[0], 179);
    EXPECT_EQ(ChartLayoutForKind(3, p, layout), 0);
    EXPECT_EQ(layout.count, 0);
}

}  // namespace
}  // namespace tvx
