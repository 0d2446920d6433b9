#include "updater/icc/SeparationSolver.h"

#include <lcms2.h>

#include <algorithm>
#include <cmath>

namespace tvx {

namespace {

constexpr int kMaxIterations = 60;
// How dearly black is held to its start once it may move: a tenth of full
// black weighs as much as about 0.3 of CIEDE2000, so black moves for a
// colour only as far as it brings it closer.
constexpr double kBlackTie = 3.0;
// What moving black has to gain before it is accepted.
constexpr double kBlackGain = 0.05;

// The residual is weighted as CIEDE2000 weighs differences at the target:
// lightness by S_L, and a*, b* turned into chroma and hue by S_C and S_H,
// so out-of-reach colours end at the nearest colour as CIEDE2000 sees it.
struct Weighting {
    double w[3][3] = {};
};

Weighting WeightsFor(const LabColor& target)
{
    const double dl = target[0] - 50.0;
    const double sl = 1.0 + 0.015 * dl * dl / std::sqrt(20.0 + dl * dl);
    const double chroma = std::hypot(target[1], target[2]);
    const double sc = 1.0 + 0.045 * chroma;
    const double sh = 1.0 + 0.015 * chroma;
    const double u[2] = {chroma > 1e-3 ? target[1] / chroma : 1.0, chroma > 1e-3 ? target[2] / chroma : 0.0};
    Weighting weighting;
    weighting.w[0][0] = 1.0 / sl;
    weighting.w[1][1] = u[0] / sc;
    weighting.w[1][2] = u[1] / sc;
    weighting.w[2][1] = -u[1] / sh;
    weighting.w[2][2] = u[0] / sh;
    return weighting;
}

// Solves the n x n system a x = b (n <= 4) by elimination with pivoting;
// false when it is singular.
bool SolveSystem(double a[4][4], double b[4], int n, double x[4])
{
    for (int col = 0; col < n; ++col) {
        int pivot = col;
        for (int row = col + 1; row < n; ++row)
            if (std::fabs(a[row][col]) > std::fabs(a[pivot][col])) pivot = row;
        if (std::fabs(a[pivot][col]) < 1e-300) return false;
        std::swap(a[pivot], a[col]);
        std::swap(b[pivot], b[col]);
        for (int row = col + 1; row < n; ++row) {
            const double factor = a[row][col] / a[col][col];
            for (int k = col; k < n; ++k) a[row][k] -= factor * a[col][k];
            b[row] -= factor * b[col];
        }
    }
    for (int row = n - 1; row >= 0; --row) {
        double sum = b[row];
        for (int k = row + 1; k < n; ++k) sum -= a[row][k] * x[k];
        x[row] = sum / a[row][row];
    }
    return true;
}

// The inks nearest `ink` within the box and the total: the free inks
// (the first `n`) lose a common amount until the sum fits.
void Project(InkValues& ink, int n, const InkLimits& limits)
{
    const double high[4] = {1.0, 1.0, 1.0, std::min(1.0, limits.black)};
    for (int i = 0; i < 4; ++i) ink[i] = std::clamp(ink[i], 0.0, high[i]);
    double fixed = 0;
    for (int i = n; i < 4; ++i) fixed += ink[i];
    const double cap = std::max(0.0, limits.total - fixed);
    const auto sum = [&](double shift) {
        double total = 0;
        for (int i = 0; i < n; ++i) total += std::clamp(ink[i] - shift, 0.0, high[i]);
        return total;
    };
    if (sum(0.0) <= cap) return;
    double low = 0.0, top = 1.0;
    for (int step = 0; step < 40; ++step) {
        const double middle = 0.5 * (low + top);
        (sum(middle) > cap ? low : top) = middle;
    }
    for (int i = 0; i < n; ++i) ink[i] = std::clamp(ink[i] - top, 0.0, high[i]);
}

struct Residual {
    double r[4] = {};
    double j[4][4] = {};  // [row][ink]
    double cost = 0;
};

}  // namespace

double DeltaE2000(const LabColor& a, const LabColor& b)
{
    const cmsCIELab la{a[0], a[1], a[2]};
    const cmsCIELab lb{b[0], b[1], b[2]};
    return cmsCIE2000DeltaE(&la, &lb, 1.0, 1.0, 1.0);
}

// Levenberg-Marquardt inside the limits: a step is taken only when it
// brings the weighted colour difference down, so a search for a colour out
// of reach creeps along the edge of what prints and stops there.
double SeparationSolver::Search(const LabColor& target, InkValues& ink, bool freeBlack, double blackTarget) const
{
    const Weighting weighting = WeightsFor(target);
    const int n = freeBlack ? 4 : 3;
    const int rows = freeBlack ? 4 : 3;
    const auto evaluate = [&](const InkValues& at, Residual& residual) {
        double jacobian[3][4];
        const LabColor lab = press.At(at, jacobian);
        residual.cost = 0;
        for (int row = 0; row < 3; ++row) {
            residual.r[row] = 0;
            for (int i = 0; i < 4; ++i) residual.j[row][i] = 0;
            for (int c = 0; c < 3; ++c) {
                residual.r[row] += weighting.w[row][c] * (lab[c] - target[c]);
                for (int i = 0; i < 4; ++i) residual.j[row][i] += weighting.w[row][c] * jacobian[c][i];
            }
        }
        if (freeBlack) {
            residual.r[3] = kBlackTie * (at[3] - blackTarget);
            residual.j[3][0] = residual.j[3][1] = residual.j[3][2] = 0;
            residual.j[3][3] = kBlackTie;
        }
        for (int row = 0; row < rows; ++row) residual.cost += residual.r[row] * residual.r[row];
    };
    Project(ink, n, limits);
    Residual current;
    evaluate(ink, current);
    double lambda = 1e-3;
    for (int iteration = 0; iteration < kMaxIterations && current.cost > 1e-10; ++iteration) {
        double normal[4][4] = {}, gradient[4] = {}, step[4] = {};
        for (int i = 0; i < n; ++i) {
            for (int row = 0; row < rows; ++row) gradient[i] -= current.j[row][i] * current.r[row];
            for (int k = 0; k < n; ++k)
                for (int row = 0; row < rows; ++row) normal[i][k] += current.j[row][i] * current.j[row][k];
        }
        // The small additive part keeps the system solvable where an ink
        // no longer changes the colour (a solid, or an ink under black).
        for (int i = 0; i < n; ++i) normal[i][i] = normal[i][i] * (1.0 + lambda) + lambda * 1e-2;
        bool improved = false;
        if (SolveSystem(normal, gradient, n, step)) {
            InkValues trial = ink;
            for (int i = 0; i < n; ++i) trial[i] += step[i];
            Project(trial, n, limits);
            Residual next;
            evaluate(trial, next);
            if (next.cost < current.cost) {
                const bool stalled = current.cost - next.cost < 1e-7 * current.cost;
                ink = trial;
                current = next;
                if (stalled) break;
                lambda = std::max(lambda / 4, 1e-7);
                improved = true;
            }
        }
        if (!improved) {
            lambda *= 8;
            if (lambda > 1e8) break;
        }
    }
    return DeltaE2000(press.At(ink), target);
}

double SeparationSolver::Solve(const LabColor& target, InkValues& ink) const
{
    InkValues kept = ink;
    const double keptError = Search(target, kept, false, ink[3]);
    if (keptError <= kReached) {
        ink = kept;
        return keptError;
    }
    InkValues moved = kept;
    const double movedError = Search(target, moved, true, kept[3]);
    if (movedError < keptError - kBlackGain) {
        ink = moved;
        return movedError;
    }
    ink = kept;
    return keptError;
}

}  // namespace tvx
