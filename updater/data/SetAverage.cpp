#include "updater/data/SetAverage.h"

#include <cstdio>
#include <cstring>
#include <memory>

#include "color/ColorDifference.h"
#include "common/Median.h"
#include "updater/data/ChartLayouts.h"
#include "updater/data/MessageTable.h"

namespace tvx {

namespace {

// CIELAB of a reading (white Y = 100) relative to `white` (Y = 1).
CieLab ReadingLab(const float xyz[3], const CieXyz& white)
{
    return LabOf(FromPercent({xyz[0], xyz[1], xyz[2]}), white);
}

// For each patch of `first`, the index of the patch of `other` with the
// same device values, each used once. False with `missing` the first patch
// of `first` that has no partner.
bool MatchPatches(const MeasurementSet& first, const MeasurementSet& other, std::vector<int>& partner, int& missing)
{
    std::vector<bool> used(static_cast<std::size_t>(other.count), false);
    partner.assign(static_cast<std::size_t>(first.count), -1);
    for (int p = 0; p < first.count; ++p) {
        // The same order is the usual case: try the same place first.
        int found = -1;
        if (p < other.count && !used[p] && std::memcmp(first.cmyk[p], other.cmyk[p], 4) == 0) found = p;
        for (int q = 0; found < 0 && q < other.count; ++q) {
            if (!used[q] && std::memcmp(first.cmyk[p], other.cmyk[q], 4) == 0) found = q;
        }
        if (found < 0) {
            missing = p;
            return false;
        }
        used[found] = true;
        partner[p] = found;
    }
    return true;
}

}  // namespace

bool AverageMeasurementSets(const std::vector<const MeasurementSet*>& sets, MeasurementSet& mean,
                            std::vector<PatchDisagreement>& disagreements, std::string& message)
{
    disagreements.clear();
    if (sets.empty()) {
        message = kTextNoMeasurementFiles;
        return false;
    }
    const MeasurementSet& first = *sets[0];
    std::vector<std::vector<int>> partners(sets.size());
    for (std::size_t f = 0; f < sets.size(); ++f) {
        int missing = 0;
        if (sets[f]->count != first.count || !MatchPatches(first, *sets[f], partners[f], missing)) {
            const std::string file = std::to_string(f + 1);
            message =
                sets[f]->count != first.count
                    ? FillText(kTextCountsDiffer, {file, std::to_string(sets[f]->count), std::to_string(first.count)})
                    : FillText(kTextPatchLacking, {file, DevicePercentText(first.cmyk[missing])});
            return false;
        }
    }

    auto result = std::make_unique<MeasurementSet>();
    result->kind = first.kind;
    result->count = first.count;
    std::vector<double> sums(static_cast<std::size_t>(first.count) * 3, 0.0);
    for (int p = 0; p < first.count; ++p) {
        std::memcpy(result->cmyk[p], first.cmyk[p], 4);
        for (std::size_t f = 0; f < sets.size(); ++f) {
            for (int i = 0; i < 3; ++i) sums[std::size_t(p) * 3 + i] += sets[f]->xyz[partners[f][p]][i];
        }
        for (int i = 0; i < 3; ++i) result->xyz[p][i] = static_cast<float>(sums[std::size_t(p) * 3 + i] / sets.size());
    }

    // Each reading is judged against the median of its patch, which one
    // reading far off cannot pull towards itself as it pulls the mean, and
    // relative to the averaged paper, as a reader of the sheet sees it.
    const CieXyz white = FromPercent({result->xyz[0][0], result->xyz[0][1], result->xyz[0][2]});
    for (int p = 0; p < first.count; ++p) {
        double median[3];
        for (int i = 0; i < 3; ++i) {
            std::vector<double> values;
            for (std::size_t f = 0; f < sets.size(); ++f) values.push_back(sets[f]->xyz[partners[f][p]][i]);
            median[i] = SortedMedian(values);
        }
        const CieLab medianLab = LabOf(FromPercent({median[0], median[1], median[2]}), white);
        // Of two readings neither is the odd one out: their own difference
        // tells, against twice the limit each may lie from their median.
        if (sets.size() == 2) {
            const double difference = DeltaE00(ReadingLab(sets[0]->xyz[partners[0][p]], white),
                                               ReadingLab(sets[1]->xyz[partners[1][p]], white));
            if (difference > 2 * kDisagreementDe00) disagreements.push_back({p, -1, difference});
            continue;
        }
        PatchDisagreement worst{p, 0, 0.0};
        for (std::size_t f = 0; f < sets.size(); ++f) {
            const double difference = DeltaE00(ReadingLab(sets[f]->xyz[partners[f][p]], white), medianLab);
            if (difference > worst.deltaE00) worst = {p, int(f), difference};
        }
        if (worst.deltaE00 > kDisagreementDe00) disagreements.push_back(worst);
    }
    std::memcpy(&mean, result.get(), sizeof mean);
    message.clear();
    return true;
}

std::string DescribeDisagreement(const PatchDisagreement& disagreement, const MeasurementSet& mean,
                                 const std::vector<std::string>& files)
{
    char difference[32];
    std::snprintf(difference, sizeof difference, "%.2f", disagreement.deltaE00);
    const std::string number = std::to_string(disagreement.patch + 1);
    const std::string patch = DevicePercentText(mean.cmyk[disagreement.patch]);
    if (disagreement.file < 0 || disagreement.file >= static_cast<int>(files.size()))
        return FillText(kTextDiffersOfTwo, {number, patch, difference});
    return FillText(kTextDiffersFromMedian, {number, patch, files[std::size_t(disagreement.file)], difference});
}

}  // namespace tvx
