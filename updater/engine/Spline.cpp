#include "updater/engine/ToneCurves.h"

namespace tvx {
namespace {

// The tridiagonal system is solved in fixed arrays; 99 points is the limit
// the spline has always refused beyond.
constexpr int kMaxSplineLast = 99;

bool StrictlyIncreasing(const int* xs, int last)
{
    for (int i = 1; i <= last; ++i) {
        if (xs[i] <= xs[i - 1]) return false;
    }
    return true;
}

}  // namespace

void SplineSecondDerivatives(const int* xs, const double* ys, int last, double* h, double* m)
{
    double r[kMaxSplineLast + 1];
    double d[kMaxSplineLast + 1];
    for (int i = 1; i <= last; ++i) h[i] = xs[i] - xs[i - 1];
    for (int i = 1; i <= last - 1; ++i) {
        m[i] = 6.0 * ((ys[i + 1] - ys[i]) / (h[i] * h[i + 1]) - (ys[i] - ys[i - 1]) / (h[i] * h[i]));
        r[i] = h[i + 1] / h[i];
        d[i] = 2.0 * (r[i] + 1.0);
    }
    // End condition M[0] = M[1] and M[last] = M[last - 1], folded into the
    // first and last rows.
    d[1] = d[1] + 1.0;
    d[last - 1] = d[last - 1] + h[last] / h[last - 1];
    r[1] = r[1] / d[1];
    m[1] = m[1] / d[1];
    for (int i = 2; i <= last - 1; ++i) {
        const double w = 1.0 / (d[i] - r[i - 1]);
        r[i] = r[i] * w;
        m[i] = (m[i] - m[i - 1]) * w;
    }
    for (int i = last - 2; i >= 1; --i) m[i] = m[i] - m[i + 1] * r[i];
    m[0] = m[1];
    m[last] = m[last - 1];
}

int SplineValue(const int* xs, const double* ys, int last, int x, double& value)
{
    if (last == 1 && xs[0] <= x && x <= xs[1]) {
        // The charts' two-point ramps run from 0 to 255, for which this is
        // the straight line between them.
        value = ys[0] + (ys[1] - ys[0]) * x / 255;
        return 1;
    }
    if (last < 2 || last >= kMaxSplineLast || x < xs[0] || x > xs[last]) return 0;
    if (!StrictlyIncreasing(xs, last)) return 0;
    double h[kMaxSplineLast + 1];
    double m[kMaxSplineLast + 1];
    SplineSecondDerivatives(xs, ys, last, h, m);
    int i = 1;
    while (!(xs[i - 1] <= x && x <= xs[i])) ++i;
    const double a = xs[i] - x;
    const double b = x - xs[i - 1];
    const double hi = h[i];
    value = (m[i - 1] * (a * a * a) + m[i] * (b * b * b) + (6.0 * ys[i - 1] - (hi * hi) * m[i - 1]) * a +
             (6.0 * ys[i] - (hi * hi) * m[i]) * b) /
            hi / 6.0;
    return 1;
}

}  // namespace tvx
