// The separation tables of the precise update, on a small press whose
// colour is known in closed form: a base profile made for the press as it
// was, and the same profile whose A2B tables describe the press after it
// drifted, as the precise update's correction leaves it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "tests/updater/icc/ProfileChecks.h"
#include "tests/updater/icc/TestProfiles.h"
#include "updater/icc/ColorTables.h"
#include "updater/icc/IccTags.h"
#include "updater/icc/PressTags.h"
#include "updater/icc/SeparationRebuild.h"

namespace tvx::test {
namespace {

constexpr int kA2BGrid = 11;
constexpr int kB2AGrid = 17;
constexpr double kOutputGamma = 1.25;  // the B2A output tables: code^1.25

struct Press {
    double gain;         // dot gain at 50 %, as a fraction
    double cyanDensity;  // factor on the cyan absorption
};

double Dot(double tint, double gain) { return std::clamp(tint + 4 * gain * tint * (1 - tint), 0.0, 1.0); }

// Three bands of reflectance, each ink absorbing mostly its own; CIELAB
// relative to the paper, taken from the bands as from linear RGB.
LabColor PressLab(const Press& press, const InkValues& ink)
{
    const double absorb[4][3] = {
        {0.85 * press.cyanDensity, 0.25, 0.08}, {0.12, 0.88, 0.2}, {0.02, 0.08, 0.9}, {0.92, 0.92, 0.92}};
    double band[3] = {1, 1, 1};
    for (int i = 0; i < 4; ++i) {
        const double dot = Dot(ink[i], press.gain);
        for (int b = 0; b < 3; ++b) band[b] *= 1 - dot * absorb[i][b];
    }
    const double xyz[3] = {0.4124 * band[0] + 0.3576 * band[1] + 0.1805 * band[2],
                           0.2126 * band[0] + 0.7152 * band[1] + 0.0722 * band[2],
                           0.0193 * band[0] + 0.1192 * band[1] + 0.9505 * band[2]};
    const double white[3] = {0.9505, 1.0, 1.089};
    const auto f = [](double t) { return t > 216.0 / 24389 ? std::cbrt(t) : (24389.0 / 27 * t + 16) / 116; };
    const double fx = f(xyz[0] / white[0]), fy = f(xyz[1] / white[1]), fz = f(xyz[2] / white[2]);
    return {116 * fy - 16, 500 * (fx - fy), 200 * (fy - fz)};
}

// `curve` > 1: each input table is ink^curve rounded to 8 bits, as tone
// curves are written, so it rises in steps with flat runs among the light
// tints; the grid holds the press at the inks those codes stand for.
std::vector<std::uint8_t> A2BTag(const Press& press, double curve = 1.0)
{
    LutTables tables = A2BTables(kA2BGrid, 256, true);
    for (std::size_t e = 0; e < tables.input.size(); ++e) {
        const double ink = (e % 256) / 255.0;
        tables.input[e] = static_cast<std::uint16_t>(257 * std::lround(255 * std::pow(ink, curve)));
    }
    const auto inkAt = [&](int node) { return std::pow(node / 10.0, 1.0 / curve); };
    const int n = kA2BGrid;
    std::size_t at = 0;
    for (int c = 0; c < n; ++c)
        for (int m = 0; m < n; ++m)
            for (int y = 0; y < n; ++y)
                for (int k = 0; k < n; ++k) {
                    const LabColor lab = PressLab(press, {inkAt(c), inkAt(m), inkAt(y), inkAt(k)});
                    for (int j = 0; j < 3; ++j)
                        tables.grid[at++] = static_cast<std::uint16_t>(std::lround(EncodePcs(true, j, lab[j]) * 65535));
                }
    return BuildLut16Tag(tables);
}

// The base's black: none above L* 55, rising to 90 % at L* 15, less for
// colourful colours.
double BaseBlack(const LabColor& lab)
{
    const double darkness = std::clamp((55 - lab[0]) / 40, 0.0, 1.0);
    const double neutrality = std::clamp(1 - std::hypot(lab[1], lab[2]) / 60, 0.0, 1.0);
    return 0.9 * std::pow(darkness, 1.5) * neutrality;
}

// The base's separation: its black, cyan, magenta and yellow solved on the
// base press within 300 % total ink, stored through output tables that
// are not the identity.
std::vector<std::uint8_t> B2ATag(const LabTable& basePress)
{
    LutTables tables = B2ATables(kB2AGrid, 4, 256, true);
    for (std::size_t i = 0; i < tables.output.size(); ++i)
        tables.output[i] = static_cast<std::uint16_t>(std::lround(std::pow((i % 256) / 255.0, kOutputGamma) * 65535));
    const int n = kB2AGrid;
    for (std::size_t node = 0; node < tables.grid.size() / 4; ++node) {
        const double code[3] = {double(node / (n * n)) / (n - 1), double(node / n % n) / (n - 1),
                                double(node % n) / (n - 1)};
        const LabColor lab{DecodePcs(true, 0, code[0]), DecodePcs(true, 1, code[1]), DecodePcs(true, 2, code[2])};
        InkValues ink{0.3, 0.3, 0.3, 0};
        ink[3] = BaseBlack(lab);
        SeparationSolver(basePress, InkLimits{3.0, ink[3]}).Solve(lab, ink);
        for (int i = 0; i < 4; ++i)
            tables.grid[node * 4 + i] =
                static_cast<std::uint16_t>(std::lround(std::pow(ink[i], 1 / kOutputGamma) * 65535));
    }
    return BuildLut16Tag(tables);
}

ProfileImage Profile(const std::vector<std::uint8_t>& a2b, const std::vector<std::uint8_t>& b2a)
{
    ProfileImage image = NewProfileImage(MakeProfileHeader(Signature("prtr"), Signature("CMYK"), Signature("Lab "), 0));
    for (const char* tag : {"A2B0", "A2B1", "A2B2"}) AddTag(image, Sig(tag), a2b.data(), a2b.size());
    for (const char* tag : {"B2A0", "B2A1", "B2A2"}) AddTag(image, Sig(tag), b2a.data(), b2a.size());
    return image;
}

class SeparationRebuild : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        const std::vector<std::uint8_t> baseA2B = A2BTag(kBasePress);
        ProfileImage forB2A = Profile(baseA2B, baseA2B);
        LabTable basePress;
        ASSERT_EQ(basePress.Load(forB2A, Signature("A2B1")), 0);
        const std::vector<std::uint8_t> b2a = B2ATag(basePress);
        base = new ProfileImage(Profile(baseA2B, b2a));
        drifted = new ProfileImage(Profile(A2BTag(kDriftedPress), b2a));
        rebuilt = new ProfileImage(Rebuilt(SeparationInkLimits(*base, 0)));
    }
    static void TearDownTestSuite()
    {
        delete base;
        delete drifted;
        delete rebuilt;
    }

    // The drifted profile with its separations rebuilt.
    static ProfileImage Rebuilt(const InkLimits& limits)
    {
        ProfileImage updated = *drifted;
        EXPECT_EQ(RebuildSeparations(*base, updated, limits), kRewriteOk);
        return updated;
    }

    static constexpr Press kBasePress{0.12, 1.0};
    static constexpr Press kDriftedPress{0.2, 0.85};
    static ProfileImage* base;
    static ProfileImage* drifted;
    static ProfileImage* rebuilt;  // within the base's own limits
};
ProfileImage* SeparationRebuild::base = nullptr;
ProfileImage* SeparationRebuild::drifted = nullptr;
ProfileImage* SeparationRebuild::rebuilt = nullptr;

// Colours the drifted press prints, separated through B2A1 and printed on
// it: the base table is far off, the rebuilt one close.
TEST_F(SeparationRebuild, RebuiltTablePrintsTheColoursAskedFor)
{
    const auto meanPrinted = [](const ProfileImage& profile) {
        InkTable table;
        EXPECT_EQ(table.Load(profile, Signature("B2A1")), 0);
        double sum = 0;
        int count = 0;
        for (double c : {0.1, 0.35, 0.6})
            for (double m : {0.05, 0.3, 0.55})
                for (double y : {0.0, 0.25, 0.5})
                    for (double k : {0.0, 0.2}) {
                        const LabColor target = PressLab(kDriftedPress, {c, m, y, k});
                        sum += DeltaE2000(PressLab(kDriftedPress, table.At(target)), target);
                        ++count;
                    }
        return sum / count;
    };
    const double before = meanPrinted(*base);
    const double after = meanPrinted(*rebuilt);
    EXPECT_GT(before, 2.0);
    EXPECT_LT(after, 0.8) << "base " << before;
}

// Where the colour is reached, the black is the base's at nearly every
// node (it moves only where the base's black cannot reach the colour),
// and enough nodes with black are reached for that to say something.
TEST_F(SeparationRebuild, BlackStaysTheBasesWhereTheColourIsReached)
{
    const ProfileImage& updated = *rebuilt;
    InkTable before, after;
    LabTable press;
    ASSERT_EQ(before.Load(*base, Signature("B2A1")), 0);
    ASSERT_EQ(after.Load(updated, Signature("B2A1")), 0);
    ASSERT_EQ(press.Load(updated, Signature("A2B1")), 0);
    std::size_t reached = 0, kept = 0, blackNodes = 0;
    for (std::size_t node = 0; node < after.Nodes(); ++node) {
        const InkValues ink = after.NodeInk(node);
        if (DeltaE2000(press.At(ink), after.NodeLab(node)) > SeparationSolver::kReached) continue;
        ++reached;
        const double black = before.NodeInk(node)[3];
        if (std::fabs(ink[3] - black) < 2e-4) ++kept;
        if (black > 0.05) ++blackNodes;
    }
    EXPECT_GT(reached, after.Nodes() / 50);
    EXPECT_GT(blackNodes, reached / 10);
    EXPECT_GE(kept, reached * 3 / 4) << reached << " reached";
}

TEST_F(SeparationRebuild, InksStayWithinTheLimits)
{
    const InkLimits own = SeparationInkLimits(*base, 0);
    EXPECT_NEAR(own.total, 3.0, 0.01);
    EXPECT_NEAR(own.black, 0.9, 0.01);
    for (const int percent : {0, 240}) {
        SCOPED_TRACE(percent);
        const InkLimits limits = SeparationInkLimits(*base, percent);
        const ProfileImage updated = Rebuilt(limits);
        for (const char* tag : {"B2A0", "B2A1", "B2A2"}) {
            InkTable table;
            ASSERT_EQ(table.Load(updated, Sig(tag)), 0);
            for (std::size_t node = 0; node < table.Nodes(); ++node) {
                const InkValues ink = table.NodeInk(node);
                ASSERT_LE(ink[0] + ink[1] + ink[2] + ink[3], limits.total + 1e-3) << tag << " node " << node;
                ASSERT_LE(ink[3], limits.black + 1e-3) << tag << " node " << node;
            }
        }
    }
}

// B2A0 and B2A2 print what the base table printed on the base press (its
// gamut mapping kept); the tables keep their layout, input and output
// tables byte for byte; and inside the gamut no ink jumps between
// neighbouring nodes far more than in the base.
TEST_F(SeparationRebuild, KeepsTheBasesRenderingLayoutAndSmoothness)
{
    const ProfileImage& updated = *rebuilt;
    InkTable baseTable, rebuiltTable;
    LabTable basePress, press;
    ASSERT_EQ(baseTable.Load(*base, Signature("B2A0")), 0);
    ASSERT_EQ(rebuiltTable.Load(updated, Sig("B2A0")), 0);
    ASSERT_EQ(basePress.Load(*base, Signature("A2B1")), 0);
    ASSERT_EQ(press.Load(updated, Signature("A2B1")), 0);
    std::size_t inside = 0;
    for (std::size_t node = 0; node < rebuiltTable.Nodes(); ++node) {
        const LabColor printedBefore = basePress.At(baseTable.NodeInk(node));
        // Colours well inside the base's gamut, which the drifted press
        // still reaches: no ink of the base's near either end.
        const InkValues ink = baseTable.NodeInk(node);
        if (std::any_of(ink.begin(), ink.begin() + 3, [](double v) { return v < 0.1 || v > 0.7; })) continue;
        ++inside;
        EXPECT_LT(DeltaE2000(press.At(rebuiltTable.NodeInk(node)), printedBefore), 0.3) << "node " << node;
    }
    EXPECT_GT(inside, 20u);
    const auto bytes = TagBytes;
    const LutLayout layout = Lut16Layout(3, 4, kB2AGrid, 256, 256);
    for (const char* tag : {"B2A0", "B2A1", "B2A2"}) {
        SCOPED_TRACE(tag);
        const std::vector<std::uint8_t> before = bytes(*base, tag), after = bytes(updated, tag);
        ASSERT_EQ(before.size(), after.size());
        EXPECT_TRUE(std::equal(before.begin(), before.begin() + layout.grid, after.begin()));
        EXPECT_TRUE(
            std::equal(before.begin() + layout.outputTables, before.end(), after.begin() + layout.outputTables));
        EXPECT_NE(before, after);
        // Inside the gamut (out of it, the nearest printable colours of the
        // darkest corners lie on other faces from node to node). Where the
        // weaker cyan runs out and black has to come in, the rebuilt table
        // steps up to twice as far as the base; a broken solve steps to the
        // other end of an ink.
        EXPECT_LE(LargestInkStep(updated, Sig(tag), 1.0), 2.0 * LargestInkStep(*base, Sig(tag), 1.0));
    }
    EXPECT_EQ(bytes(updated, "B2A0"), bytes(updated, "B2A2"));
    for (const char* tag : {"A2B0", "A2B1", "A2B2"}) EXPECT_EQ(bytes(updated, tag), bytes(*drifted, tag));
}

// Colours the press prints with the starting black: the black is kept
// exactly and cyan, magenta and yellow found from a start elsewhere; a
// colour out of reach of the starting black moves it.
TEST_F(SeparationRebuild, SolverKeepsTheStartingBlackWhereItReachesTheColour)
{
    LabTable press;
    ASSERT_EQ(press.Load(*drifted, Sig("A2B1")), 0);
    const SeparationSolver solver(press, InkLimits{3.0, 1.0});
    struct Case {
        const char* name;
        InkValues printedWith;
        InkValues start;
        bool blackKept;
    };
    const Case cases[] = {
        {"light, no black", {0.2, 0.1, 0.15, 0.0}, {0.4, 0.4, 0.4, 0.0}, true},
        {"mid grey with black", {0.3, 0.25, 0.25, 0.4}, {0.1, 0.1, 0.1, 0.4}, true},
        {"dark with much black", {0.5, 0.4, 0.4, 0.8}, {0.3, 0.3, 0.3, 0.8}, true},
        {"skin tone, light black", {0.1, 0.35, 0.45, 0.1}, {0.3, 0.3, 0.3, 0.1}, true},
        {"dark, started without black", {0.6, 0.6, 0.6, 0.9}, {0.6, 0.6, 0.6, 0.0}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const LabColor target = press.At(c.printedWith);
        InkValues ink = c.start;
        const double error = solver.Solve(target, ink);
        EXPECT_NEAR(DeltaE2000(press.At(ink), target), error, 1e-9);
        if (c.blackKept) {
            EXPECT_LT(error, SeparationSolver::kReached);
            EXPECT_EQ(ink[3], c.start[3]);
        } else {
            // Held to its start, black stops short of the darkest colours.
            EXPECT_LT(error, 1.0);
            EXPECT_GT(ink[3], c.start[3] + 0.3);
        }
    }
}

// Input tables taken from 8-bit curves are flat between some entries: a
// search that starts with every ink on such a run still finds its way.
TEST_F(SeparationRebuild, SolverMovesOffFlatRunsOfStepwiseInputTables)
{
    const ProfileImage stepwise = Profile(A2BTag(kDriftedPress, 1.6), A2BTag(kDriftedPress, 1.6));
    LabTable press;
    ASSERT_EQ(press.Load(stepwise, Sig("A2B1")), 0);
    const SeparationSolver solver(press, InkLimits{3.0, 1.0});
    const InkValues start{0.05, 0.05, 0.05, 0.0};
    const LabColor target = press.At({0.35, 0.1, 0.2, 0.0});
    InkValues ink = start;
    EXPECT_LT(solver.Solve(target, ink), SeparationSolver::kReached);
    EXPECT_GT(ink[0], 0.3);
}

// The tags that describe the press: "gamt" tells the colours the rebuilt
// tables print from those they cannot, "bkpt" holds the darkest colour
// they print, and the old characterisation's records are gone.
TEST_F(SeparationRebuild, TagsOfThePressFollowTheRebuiltTables)
{
    ProfileImage image = *rebuilt;
    LutTables gamut = B2ATables(kB2AGrid, 1, 256, false);
    const std::vector<std::uint8_t> gamt = BuildLut8Tag(gamut);
    const std::vector<std::uint8_t> white = BuildXyzTag(ColorTriple{{0.9642f, 1.0f, 0.8249f}});
    const std::vector<std::uint8_t> text = BuildTextTag("old data");
    ASSERT_EQ(AddTag(image, Sig("gamt"), gamt.data(), gamt.size()), kImageOk);
    ASSERT_EQ(AddTag(image, Sig("wtpt"), white.data(), white.size()), kImageOk);
    ASSERT_EQ(AddTag(image, Sig("bkpt"), white.data(), white.size()), kImageOk);
    for (const char* tag : {"targ", "DevD", "CIED"})
        ASSERT_EQ(AddTag(image, Sig(tag), text.data(), text.size()), kImageOk);
    ASSERT_EQ(UpdatePressTags(image), kRewriteOk);

    for (const char* tag : {"targ", "DevD", "CIED"}) EXPECT_EQ(FindTag(image, Sig(tag)), nullptr) << tag;
    for (const char* tag : {"A2B1", "B2A1"}) EXPECT_EQ(TagBytes(image, tag), TagBytes(*rebuilt, tag)) << tag;
    EXPECT_EQ(TagBytes(image, "wtpt"), white);
    EXPECT_TRUE(OpensInLittleCms(ProfileBytes(image)));
    // The press's black: dark and near neutral, its Y a few per cent.
    const std::vector<std::uint8_t> black = TagBytes(image, "bkpt");
    ASSERT_EQ(black.size(), 20u);
    const double y = std::int32_t(black[12] << 24 | black[13] << 16 | black[14] << 8 | black[15]) / 65536.0;
    EXPECT_GT(y, 0.0);
    EXPECT_LT(y, 0.08);

    LutHead head;
    LutTables read;
    ASSERT_EQ(ReadLutTables(image, Sig("gamt"), head, read), 0);
    const auto node = [](int l, int a, int b) { return (std::size_t(l) * kB2AGrid + a) * kB2AGrid + b; };
    const int middle = kB2AGrid / 2;  // a* and b* near 0
    EXPECT_EQ(read.grid[node(kB2AGrid / 2, middle, middle)], 0) << "mid grey prints";
    EXPECT_GT(read.grid[node(kB2AGrid / 2, kB2AGrid - 1, middle)], 0) << "a* 127 does not";
    EXPECT_GT(read.grid[node(kB2AGrid - 1, middle, kB2AGrid - 1)], 0) << "L* 100, b* 127 does not";
}

}  // namespace
}  // namespace tvx::test
