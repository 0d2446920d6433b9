#include "color/ColorDifference.h"

#include <lcms2.h>

#include <algorithm>
#include <cstddef>

namespace tvx {

CieLab LabOf(const CieXyz& xyz, const CieXyz& white)
{
    const cmsCIEXYZ value{xyz.X, xyz.Y, xyz.Z};
    const cmsCIEXYZ reference{white.X, white.Y, white.Z};
    cmsCIELab lab;
    cmsXYZ2Lab(&reference, &lab, &value);
    return {lab.L, lab.a, lab.b};
}

CieXyz FromPercent(const CieXyz& xyz) { return {xyz.X / 100.0, xyz.Y / 100.0, xyz.Z / 100.0}; }

double DeltaE00(const CieLab& a, const CieLab& b)
{
    const cmsCIELab labA{a.L, a.a, a.b}, labB{b.L, b.a, b.b};
    return cmsCIE2000DeltaE(&labA, &labB, 1.0, 1.0, 1.0);
}

ErrorSummary SummariseErrors(std::vector<double> values)
{
    ErrorSummary summary;
    if (values.empty()) return summary;
    std::sort(values.begin(), values.end());
    double sum = 0.0;
    for (double value : values) sum += value;
    summary.mean = sum / double(values.size());
    // Integer ceiling: 0.95 * n in floating point could land just above a whole rank.
    const std::size_t rank = (95 * values.size() + 99) / 100;
    summary.p95 = values[rank - 1];
    summary.max = values.back();
    return summary;
}

}  // namespace tvx
