#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "updater/data/SetAverage.h"

namespace tvx {
namespace {

// Paper, C, M, Y, K solids and a grey.
std::unique_ptr<MeasurementSet> Readings(float offset)
{
    constexpr std::uint8_t kCmyk[6][4] = {{0, 0, 0, 0},   {255, 0, 0, 0}, {0, 255, 0, 0},
                                          {0, 0, 255, 0}, {0, 0, 0, 255}, {128, 128, 128, 0}};
    constexpr float kXyz[6][3] = {{90, 93, 78}, {15, 22, 50}, {30, 15, 14}, {75, 80, 9}, {2, 2, 2}, {25, 26, 22}};
    auto set = std::make_unique<MeasurementSet>();
    set->kind = 0;
    set->count = 6;
    for (int p = 0; p < 6; ++p) {
        for (int ink = 0; ink < 4; ++ink) set->cmyk[p][ink] = kCmyk[p][ink];
        for (int i = 0; i < 3; ++i) set->xyz[p][i] = kXyz[p][i] + offset;
    }
    return set;
}

void SwapPatches(MeasurementSet& set, int a, int b)
{
    for (int ink = 0; ink < 4; ++ink) std::swap(set.cmyk[a][ink], set.cmyk[b][ink]);
    for (int i = 0; i < 3; ++i) std::swap(set.xyz[a][i], set.xyz[b][i]);
}

TEST(SetAverage, AveragesPatchesMatchedByDeviceValuesAndNamesTheOnesFilesDisagreeOn)
{
    auto first = Readings(0.0f), second = Readings(0.1f), third = Readings(0.2f);
    SwapPatches(*second, 1, 5);  // another tool's order
    third->xyz[3][1] += 6.0f;    // a misplaced reading of the yellow solid

    auto mean = std::make_unique<MeasurementSet>();
    std::vector<PatchDisagreement> disagreements;
    std::string message;
    ASSERT_TRUE(AverageMeasurementSets({first.get(), second.get(), third.get()}, *mean, disagreements, message))
        << message;
    const auto expected = Readings(0.1f);
    EXPECT_EQ(mean->count, 6);
    EXPECT_EQ(mean->kind, 0);
    for (int p = 0; p < 6; ++p) {
        for (int ink = 0; ink < 4; ++ink) EXPECT_EQ(mean->cmyk[p][ink], expected->cmyk[p][ink]);
        for (int i = 0; i < 3; ++i) {
            EXPECT_NEAR(mean->xyz[p][i], expected->xyz[p][i] + (p == 3 && i == 1 ? 2.0f : 0.0f), 1e-4) << p;
        }
    }
    ASSERT_EQ(disagreements.size(), 1u) << "readings 0.1 apart are no disagreement";
    EXPECT_EQ(disagreements[0].patch, 3);
    EXPECT_EQ(disagreements[0].file, 2);
    EXPECT_GT(disagreements[0].deltaE00, kDisagreementDe00);
    EXPECT_EQ(DescribeDisagreement(disagreements[0], *mean, {"a.txt", "b.txt", "c.ti3"})
                  .rfind("patch 4 (C M Y K 0 0 100 0) differs between the files: c.ti3 lies ", 0),
              0u);

    // Of two files neither is the odd one out; their own difference counts.
    ASSERT_TRUE(AverageMeasurementSets({first.get(), third.get()}, *mean, disagreements, message));
    ASSERT_EQ(disagreements.size(), 1u);
    EXPECT_EQ(disagreements[0].patch, 3);
    EXPECT_EQ(disagreements[0].file, -1);
    EXPECT_EQ(DescribeDisagreement(disagreements[0], *mean, {"a.txt", "c.ti3"})
                  .rfind("patch 4 (C M Y K 0 0 100 0) differs between the two files by ", 0),
              0u);
}

TEST(SetAverage, FilesOfDifferentPatchesLeaveTheMeanAlone)
{
    auto first = Readings(0.0f), shorter = Readings(0.0f), other = Readings(0.0f);
    shorter->count = 5;
    other->cmyk[4][3] = 250;
    const struct {
        const MeasurementSet* second;
        const char* message;
    } cases[] = {
        {shorter.get(), "Error: The measurement files hold different patches: file 2 has 5 patches, file 1 has 6."},
        {other.get(),
         "Error: The measurement files hold different patches: file 2 lacks the patch 0 0 0 100 (C M Y K) of file 1."},
    };
    for (const auto& c : cases) {
        auto mean = Readings(5.0f);
        std::vector<PatchDisagreement> disagreements;
        std::string message;
        EXPECT_FALSE(AverageMeasurementSets({first.get(), c.second}, *mean, disagreements, message));
        EXPECT_EQ(message, c.message);
        EXPECT_EQ(mean->xyz[0][0], 95.0f) << "unchanged";
    }
}

}  // namespace
}  // namespace tvx
