#include "instrument/ui/RepeatedReadings.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "color/ColorDifference.h"
#include "common/Median.h"

namespace tvx {

namespace {

// The median of each component on its own: one reading far off cannot
// pull it towards itself as it pulls the mean.
Reading Median(const std::vector<Reading>& readings, int components)
{
    Reading median{};
    std::vector<float> values(readings.size());
    for (int i = 0; i < components; ++i) {
        for (std::size_t r = 0; r < readings.size(); ++r) values[r] = readings[r][i];
        median[i] = SortedMedian(values);
    }
    return median;
}

double XyzDistance(const Reading& a, const Reading& b)
{
    return ReadingDeltaE00(ColorTriple{{a[0], a[1], a[2]}}, ColorTriple{{b[0], b[1], b[2]}});
}

double DensityDistance(const Reading& a, const Reading& b)
{
    double largest = 0.0;
    for (int i = 0; i < 4; ++i) largest = std::max(largest, std::fabs(double(a[i]) - double(b[i])));
    return largest;
}

}  // namespace

const ReadingScale kXyzReadings{3, XyzDistance, 1.5, 1, "dE00"};
const ReadingScale kDensityReadings{4, DensityDistance, 0.05, 2, "D"};

double ReadingDeltaE00(const ColorTriple& a, const ColorTriple& b)
{
    return DeltaE00(LabOf(CieXyz{a[0], a[1], a[2]}), LabOf(CieXyz{b[0], b[1], b[2]}));
}

void PatchReadings::Start(int count, const ReadingScale& kind)
{
    readings.clear();
    scale = &kind;
    wanted = needed = std::max(count, 1);
    flagged = -1;
    flaggedDistance = 0.0;
}

void PatchReadings::Add(const Reading& reading)
{
    if (flagged >= 0)
        readings[flagged] = reading;
    else
        readings.push_back(reading);
    flagged = -1;
    flaggedDistance = 0.0;
    const Reading median = Median(readings, scale->components);
    int farthest = -1;
    double farthestDistance = 0.0;
    for (std::size_t r = 0; r < readings.size(); ++r) {
        const double distance = scale->distance(readings[r], median);
        if (distance > scale->outlier && distance >= farthestDistance) {
            farthest = int(r);
            farthestDistance = distance;
        }
    }
    if (farthest < 0) return;
    // Two readings that disagree lie equally far from their median: which
    // one is off only a third can tell, and flagging either could keep the
    // good one being replaced for ever.
    if (readings.size() < 3) {
        needed = std::max(needed, 3);
        return;
    }
    flagged = farthest;
    flaggedDistance = farthestDistance;
}

Reading PatchReadings::Mean() const
{
    Reading mean{};
    if (readings.empty()) return mean;
    for (int i = 0; i < scale->components; ++i) {
        double sum = 0.0;
        for (const Reading& reading : readings) sum += reading[i];
        mean[i] = float(sum / double(readings.size()));
    }
    return mean;
}

bool PatchReadings::Take(const Reading& reading, Reading& stored)
{
    if (wanted <= 1) {
        stored = reading;
        return true;
    }
    Add(reading);
    if (!Complete()) return false;
    stored = Mean();
    return true;
}

std::string PatchReadings::Status() const
{
    char text[120];
    if (flagged >= 0)
        std::snprintf(text, sizeof text, "Reading %d is %.*f %s from the others: measure again to replace it.",
                      flagged + 1, scale->decimals, flaggedDistance, scale->unit);
    else if (needed > wanted)
        std::snprintf(text, sizeof text, "Readings 1 and 2 disagree: reading 3 decides.");
    else
        std::snprintf(text, sizeof text, "Reading %d of %d", Taken() + 1, needed);
    return text;
}

}  // namespace tvx
