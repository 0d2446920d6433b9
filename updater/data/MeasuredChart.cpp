#include "updater/data/MeasuredChart.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <set>

#include "updater/data/ChartLayouts.h"
#include "updater/data/MessageTable.h"

namespace tvx {

namespace {

// Paper whites on the 0..1 scale lie well below this; on the 0..100 scale
// well above.
constexpr double kUnitScaleLimit = 2.0;

std::uint32_t KeyOf(const std::uint8_t cmyk[4])
{
    return std::uint32_t(cmyk[0]) << 24 | std::uint32_t(cmyk[1]) << 16 | std::uint32_t(cmyk[2]) << 8 | cmyk[3];
}

// The file's distinct device values in order of first appearance, each with
// the mean of its readings.
struct Averaged {
    std::vector<CgatsPatch> patches;
    std::map<std::uint32_t, std::size_t> index;
};

Averaged Average(const std::vector<CgatsPatch>& patches)
{
    Averaged averaged;
    std::vector<int> hits;
    for (const CgatsPatch& patch : patches) {
        const auto [at, added] = averaged.index.emplace(KeyOf(patch.cmyk), averaged.patches.size());
        if (added) {
            averaged.patches.push_back(CgatsPatch{{patch.cmyk[0], patch.cmyk[1], patch.cmyk[2], patch.cmyk[3]}, {}});
            hits.push_back(0);
        }
        for (int i = 0; i < 3; ++i) averaged.patches[at->second].xyz[i] += patch.xyz[i];
        ++hits[at->second];
    }
    for (std::size_t p = 0; p < hits.size(); ++p) {
        for (double& value : averaged.patches[p].xyz) value /= hits[p];
    }
    return averaged;
}

// The ink of a single-ink step, or -1 (paper, overprint).
int SingleInk(const std::uint8_t cmyk[4])
{
    int ink = -1;
    for (int i = 0; i < 4; ++i) {
        if (cmyk[i] == 0) continue;
        if (ink >= 0) return -1;
        ink = i;
    }
    return ink;
}

void StorePatch(const CgatsPatch& patch, double scale, MeasurementSet& set, int element)
{
    std::memcpy(set.cmyk[element], patch.cmyk, 4);
    for (int i = 0; i < 3; ++i) set.xyz[element][i] = static_cast<float>(patch.xyz[i] * scale);
}

// "cyan: 2 steps, none at 100 %; black: no step" for the inks that fall
// short; "" when none does.
std::string MissingSteps(const std::vector<int> (&steps)[4], const std::vector<CgatsPatch>& patches)
{
    std::string missing;
    for (int ink = 0; ink < 4; ++ink) {
        bool full = false;
        for (const int p : steps[ink]) full = full || patches[p].cmyk[ink] == 255;
        const int count = static_cast<int>(steps[ink].size());
        if (full && count >= kMinInkSteps) continue;
        missing += missing.empty() ? "" : kTextListSeparator;
        const char* const steps = count == 0 ? kTextInkNoStep : count == 1 ? kTextInkOneStep : kTextInkSteps;
        missing += FillText(steps, {kTextInkNames[ink], std::to_string(count)});
        if (count > 0 && !full) missing += kTextNoneAtFull;
    }
    return missing;
}

// Drops steps of one ink down to kMaxInkSteps: each time the step whose
// neighbours lie closest together (the paper below the first), never the
// last, so the ramp loses as little as it can and keeps its solid.
void ThinSteps(std::vector<int>& steps, const std::vector<CgatsPatch>& patches, int ink)
{
    std::vector<int> sorted = steps;
    std::sort(sorted.begin(), sorted.end(), [&](int a, int b) { return patches[a].cmyk[ink] < patches[b].cmyk[ink]; });
    while (static_cast<int>(sorted.size()) > kMaxInkSteps) {
        std::size_t drop = 0;
        int narrowest = 256;
        for (std::size_t i = 0; i + 1 < sorted.size(); ++i) {
            const int below = i == 0 ? 0 : patches[sorted[i - 1]].cmyk[ink];
            const int span = patches[sorted[i + 1]].cmyk[ink] - below;
            if (span < narrowest) {
                narrowest = span;
                drop = i;
            }
        }
        sorted.erase(sorted.begin() + static_cast<std::ptrdiff_t>(drop));
    }
    // Back to file order.
    std::vector<int> kept;
    for (const int p : steps) {
        if (std::find(sorted.begin(), sorted.end(), p) != sorted.end()) kept.push_back(p);
    }
    steps = kept;
}

// `room` of the patches, evenly spread over them, in their order.
std::vector<int> ThinEvenly(const std::vector<int>& patches, std::size_t room)
{
    if (patches.size() <= room) return patches;
    std::vector<int> kept;
    for (std::size_t k = 0; k < room; ++k) kept.push_back(patches[k * patches.size() / room]);
    return kept;
}

std::string LeftOutNote(int steps, int others)
{
    std::string note;
    if (steps > 0) note = FillText(kTextStepsLeftOut, {std::to_string(steps), std::to_string(kMaxInkSteps)});
    if (others > 0) {
        note += note.empty() ? "" : kTextListSeparator;
        note += FillText(kTextPatchesLeftOut, {std::to_string(others), std::to_string(kMaxPatches)});
    }
    return note.empty() ? note : FillText(kTextNote, {note});
}

}  // namespace

int BuildMeasuredChart(const std::vector<CgatsPatch>& patches, MeasurementSet& set, std::string& message,
                       std::string& note)
{
    const Averaged averaged = Average(patches);
    const std::vector<CgatsPatch>& distinct = averaged.patches;
    const auto paper = averaged.index.find(0);
    if (paper == averaged.index.end()) {
        message = kTextChartNoPaper;
        return 0;
    }
    std::vector<int> steps[4];
    std::vector<int> others;
    for (std::size_t p = 0; p < distinct.size(); ++p) {
        const int ink = SingleInk(distinct[p].cmyk);
        if (ink >= 0) steps[ink].push_back(static_cast<int>(p));
        if (ink < 0 && p != paper->second) others.push_back(static_cast<int>(p));
    }
    const std::string missing = MissingSteps(steps, distinct);
    if (!missing.empty()) {
        message = FillText(kTextChartSteps, {std::to_string(kMinInkSteps), missing});
        return 0;
    }

    std::size_t stepCount = 0;
    int thinnedSteps = 0;
    for (int ink = 0; ink < 4; ++ink) {
        const std::size_t before = steps[ink].size();
        ThinSteps(steps[ink], distinct, ink);
        thinnedSteps += static_cast<int>(before - steps[ink].size());
        stepCount += steps[ink].size();
    }
    const std::vector<int> kept = ThinEvenly(others, kMaxPatches - 1 - stepCount);

    const double scale = distinct[paper->second].xyz[1] < kUnitScaleLimit ? 100.0 : 1.0;
    int element = 0;
    StorePatch(distinct[paper->second], scale, set, element++);
    // The steps in file order, whatever ink they belong to.
    for (std::size_t p = 0; p < distinct.size(); ++p) {
        const int ink = SingleInk(distinct[p].cmyk);
        if (ink < 0 || std::find(steps[ink].begin(), steps[ink].end(), int(p)) == steps[ink].end()) continue;
        StorePatch(distinct[p], scale, set, element++);
    }
    for (const int p : kept) StorePatch(distinct[p], scale, set, element++);
    set.count = element;
    note = LeftOutNote(thinnedSteps, static_cast<int>(others.size() - kept.size()));
    message.clear();
    return 1;
}

int MatchChartReference(const std::vector<CgatsPatch>& patches, const MeasurementSet& chart, MeasurementSet& reference,
                        std::string& message)
{
    if (chart.count < 1 || chart.count > kMaxPatches) {
        message = kTextFileFormat;
        return 0;
    }
    const Averaged averaged = Average(patches);
    std::vector<std::size_t> found;
    PatchList lacking;
    for (int e = 0; e < chart.count; ++e) {
        const auto at = averaged.index.find(KeyOf(chart.cmyk[e]));
        if (at != averaged.index.end()) {
            found.push_back(at->second);
        } else {
            lacking.Add(chart.cmyk[e]);
        }
    }
    if (lacking.Count() > 0) {
        message = FillText(kTextReferenceLacks, {lacking.Text()});
        return 0;
    }
    const double scale = averaged.patches[found[0]].xyz[1] < kUnitScaleLimit ? 100.0 : 1.0;
    for (int e = 0; e < chart.count; ++e) StorePatch(averaged.patches[found[e]], scale, reference, e);
    reference.count = chart.count;
    message.clear();
    return 1;
}

int BuildWholeChart(const std::vector<CgatsPatch>& patches, std::vector<CgatsPatch>& chart, std::string& message)
{
    const Averaged averaged = Average(patches);
    const auto paper = averaged.index.find(0);
    if (paper == averaged.index.end()) {
        message = kTextNoPaper;
        return 0;
    }
    const double scale = averaged.patches[paper->second].xyz[1] < kUnitScaleLimit ? 100.0 : 1.0;
    chart.clear();
    chart.push_back(averaged.patches[paper->second]);
    for (std::size_t p = 0; p < averaged.patches.size(); ++p) {
        if (p != paper->second) chart.push_back(averaged.patches[p]);
    }
    for (CgatsPatch& patch : chart) {
        for (double& value : patch.xyz) value *= scale;
    }
    message.clear();
    return 1;
}

int MatchedChartKind(const std::vector<CgatsPatch>& chart, const Preferences& preferences)
{
    std::set<std::uint32_t> held;
    for (const CgatsPatch& patch : chart) held.insert(KeyOf(patch.cmyk));
    for (const int kind : {kChart140, kChart35, kCustomChart}) {
        auto layout = std::make_unique<ChartLayout>();
        if (ChartLayoutForKind(kind, preferences, *layout) != 1) continue;
        std::set<std::uint32_t> wanted;
        for (int e = 0; e < layout->count; ++e) wanted.insert(KeyOf(layout->elements[e].cmyk));
        if (wanted == held) return kind;
    }
    return kMeasuredChart;
}

LoadResult LoadPatchFile(const std::string& path, std::vector<CgatsPatch>& patches, std::string& message)
{
    message.clear();
    std::string text;
    if (ReadExchangeFileText(path, text)) {
        return ReadExchangePatches(text, patches, message) == 1 ? LoadResult::Ok : LoadResult::BadFormat;
    }
    auto set = std::make_unique<MeasurementSet>();
    const LoadResult loaded = LoadMeasurementFile(path, 0, *set);
    if (loaded != LoadResult::Ok) return loaded;
    patches.clear();
    for (int p = 0; p < set->count; ++p) {
        CgatsPatch patch{};
        std::memcpy(patch.cmyk, set->cmyk[p], 4);
        for (int i = 0; i < 3; ++i) patch.xyz[i] = set->xyz[p][i];
        patches.push_back(patch);
    }
    return LoadResult::Ok;
}

}  // namespace tvx
