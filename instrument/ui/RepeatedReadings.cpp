#include "instrument/ui/RepeatedReadings.h"

#include <lcms2.h>

#include <algorithm>
#include <cstdio>

namespace tvx {

namespace {

cmsCIELab LabOf(const ColorTriple& xyz)
{
    const cmsCIEXYZ value{xyz[0], xyz[1], xyz[2]};
    cmsCIELab lab;
    cmsXYZ2Lab(cmsD50_XYZ(), &lab, &value);
    return lab;
}

// The median of each component on its own: one reading far off cannot
// pull it towards itself as it pulls the mean.
ColorTriple Median(const std::vector<ColorTriple>& readings)
{
    ColorTriple median{};
    std::vector<float> values(readings.size());
    for (int i = 0; i < 3; ++i) {
        for (std::size_t r = 0; r < readings.size(); ++r) values[r] = readings[r][i];
        std::sort(values.begin(), values.end());
        const std::size_t half = values.size() / 2;
        median[i] = values.size() % 2 ? values[half] : (values[half - 1] + values[half]) / 2;
    }
    return median;
}

}  // namespace

double ReadingDeltaE00(const ColorTriple& a, const ColorTriple& b)
{
    const cmsCIELab labA = LabOf(a), labB = LabOf(b);
    return cmsCIE2000DeltaE(&labA, &labB, 1.0, 1.0, 1.0);
}

void PatchReadings::Start(int count)
{
    readings.clear();
    wanted = needed = std::max(count, 1);
    flagged = -1;
    flaggedDistance = 0.0;
}

void PatchReadings::Add(const ColorTriple& xyz)
{
    if (flagged >= 0)
        readings[flagged] = xyz;
    else
        readings.push_back(xyz);
    flagged = -1;
    flaggedDistance = 0.0;
    const ColorTriple median = Median(readings);
    int farthest = -1;
    double farthestDistance = 0.0;
    for (std::size_t r = 0; r < readings.size(); ++r) {
        const double distance = ReadingDeltaE00(readings[r], median);
        if (distance > kReadingOutlierDe00 && distance >= farthestDistance) {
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

ColorTriple PatchReadings::Mean() const
{
    ColorTriple mean{};
    if (readings.empty()) return mean;
    for (int i = 0; i < 3; ++i) {
        double sum = 0.0;
        for (const ColorTriple& reading : readings) sum += reading[i];
        mean[i] = float(sum / double(readings.size()));
    }
    return mean;
}

std::string PatchReadings::Status() const
{
    char text[120];
    if (flagged >= 0)
        std::snprintf(text, sizeof text, "Reading %d is %.1f dE00 from the others: measure again to replace it.",
                      flagged + 1, flaggedDistance);
    else if (needed > wanted)
        std::snprintf(text, sizeof text, "Readings 1 and 2 disagree: reading 3 decides.");
    else
        std::snprintf(text, sizeof text, "Reading %d of %d", Taken() + 1, needed);
    return text;
}

}  // namespace tvx
