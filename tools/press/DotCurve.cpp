#include "tools/press/DotCurve.h"

#include <algorithm>
#include <cstddef>

namespace tvx {

DotCurve IdentityDotCurve() { return DotCurve{{0.0, 1.0}, {0.0, 1.0}}; }

void MakeMonotone(DotCurve& curve)
{
    std::vector<double>& v = curve.effective;
    if (v.empty()) return;
    for (double& e : v) e = std::clamp(e, 0.0, 1.0);
    v.front() = 0.0;
    v.back() = 1.0;
    // Pool adjacent violators: each block holds the mean of the knots it covers.
    std::vector<double> mean;
    std::vector<std::size_t> size;
    for (double e : v) {
        mean.push_back(e);
        size.push_back(1);
        while (mean.size() > 1 && mean[mean.size() - 2] > mean.back()) {
            std::size_t n = size.back();
            double m = mean.back();
            mean.pop_back();
            size.pop_back();
            mean.back() = (mean.back() * size.back() + m * n) / (size.back() + n);
            size.back() += n;
        }
    }
    std::size_t k = 0;
    for (std::size_t b = 0; b < mean.size(); ++b)
        for (std::size_t i = 0; i < size[b]; ++i) v[k++] = mean[b];
}

namespace {

double Secant(const DotCurve& c, std::size_t i)
{
    return (c.effective[i + 1] - c.effective[i]) / (c.nominal[i + 1] - c.nominal[i]);
}

// Slope at knot i that keeps both neighbouring cubic pieces monotone
// (Fritsch-Carlson, weighted harmonic mean of the two secants).
double KnotSlope(const DotCurve& c, std::size_t i)
{
    std::size_t last = c.nominal.size() - 1;
    if (i == 0) return Secant(c, 0);
    if (i == last) return Secant(c, last - 1);
    double left = Secant(c, i - 1), right = Secant(c, i);
    if (left * right <= 0.0) return 0.0;
    double hl = c.nominal[i] - c.nominal[i - 1], hr = c.nominal[i + 1] - c.nominal[i];
    double w1 = 2.0 * hr + hl, w2 = hr + 2.0 * hl;
    return (w1 + w2) / (w1 / left + w2 / right);
}

}  // namespace

double EvaluateDotCurve(const DotCurve& curve, double tint)
{
    const std::vector<double>& x = curve.nominal;
    const std::vector<double>& y = curve.effective;
    if (x.size() < 2 || x.size() != y.size()) return std::clamp(tint, 0.0, 1.0);
    tint = std::clamp(tint, x.front(), x.back());
    std::size_t i = std::upper_bound(x.begin(), x.end(), tint) - x.begin();
    i = std::clamp<std::size_t>(i, 1, x.size() - 1) - 1;
    double h = x[i + 1] - x[i];
    double t = (tint - x[i]) / h;
    double t2 = t * t, t3 = t2 * t;
    return (2 * t3 - 3 * t2 + 1) * y[i] + (t3 - 2 * t2 + t) * h * KnotSlope(curve, i) + (-2 * t3 + 3 * t2) * y[i + 1] +
           (t3 - t2) * h * KnotSlope(curve, i + 1);
}

}  // namespace tvx
