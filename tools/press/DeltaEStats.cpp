#include "tools/press/DeltaEStats.h"

#include <lcms2.h>

#include <algorithm>
#include <cstddef>

namespace tvx {

namespace {

cmsCIELab ToLab(const PressXyz& xyz)
{
    cmsCIEXYZ unit{xyz[0] / 100.0, xyz[1] / 100.0, xyz[2] / 100.0};
    cmsCIELab lab;
    cmsXYZ2Lab(cmsD50_XYZ(), &lab, &unit);
    return lab;
}

}  // namespace

double DeltaE00(const PressXyz& a, const PressXyz& b)
{
    cmsCIELab la = ToLab(a), lb = ToLab(b);
    return cmsCIE2000DeltaE(&la, &lb, 1.0, 1.0, 1.0);
}

DeltaEStats SummarizeDeltaE(std::vector<double> values)
{
    DeltaEStats stats;
    if (values.empty()) return stats;
    std::sort(values.begin(), values.end());
    double sum = 0.0;
    for (double v : values) sum += v;
    stats.mean = sum / values.size();
    // Integer ceiling: 0.95 * n in floating point can land just above a whole rank.
    std::size_t rank = (95 * values.size() + 99) / 100;
    stats.p95 = values[rank - 1];
    stats.max = values.back();
    return stats;
}

}  // namespace tvx
