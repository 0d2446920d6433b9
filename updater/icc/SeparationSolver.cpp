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
// How lightly cyan, magenta and yellow are held to the separation they
// start from: too lightly to matter where the colour is reached, enough to
// choose, among the many inks that come equally near a dark colour out of
// reach, those nearest the start, so neighbouring nodes stay neighbours.
constexpr double kInkTie = 0.1;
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

// Rows: the weighted colour difference (3), the ties of cyan, magenta and
// yellow to their start (3) and, while black may move, its tie (1).
constexpr int kMaxRows = 7;

struct Residual {
    double r[kMaxRows] = {};
    double j[kMaxRows][4] = {};  // [row][ink]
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
double SeparationSolver::Search(const LabColor& target, InkValues& ink, bool freeBlack, const InkValues& anchor) const
{
    const Weighting weighting = WeightsFor(target);
    const int n = freeBlack ? 4 : 3;
    const int rows = freeBlack ? 7 : 6;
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
        for (int i = 0; i < 3; ++i) {
            residual.r[3 + i] = kInkTie * (at[i] - anchor[i]);
            for (int k = 0; k < 4; ++k) residual.j[3 + i][k] = k == i ? kInkTie : 0.0;
        }
        if (freeBlack) {
            residual.r[6] = kBlackTie * (at[3] - anchor[3]);
            residual.j[6][0] = residual.j[6][1] = residual.j[6][2] = 0;
            residual.j[6][3] = kBlackTie;
        }
        for (int row = 0; row < rows; ++row) residual.cost += residual.r[row] * residual.r[row];
    };
    Project(ink, n, limits);
    Residual current;
    evaluate(ink, current);
    double lambda = 1e-3;
    for (int iteration = 0; iteration < kMaxIterations && current.cost > 1e-10; ++iteration) {
        double gradient[4] = {};
        for (int i = 0; i < n; ++i)
            for (int row = 0; row < rows; ++row) gradient[i] -= current.j[row][i] * current.r[row];
        // With black kept, an ink held at a bound that the descent would
        // push further out takes no part in the step: the step of the
        // others then is not spoiled by the projection. (With black free,
        // all four move together: held inks there stopped black early.)
        int moving[4];
        int m = 0;
        for (int i = 0; i < n; ++i) {
            const bool held = !freeBlack && ((ink[i] <= 0.0 && gradient[i] < 0) || (ink[i] >= 1.0 && gradient[i] > 0));
            if (!held) moving[m++] = i;
        }
        if (m == 0) break;
        double normal[4][4] = {}, reduced[4] = {}, solution[4] = {};
        for (int a = 0; a < m; ++a) {
            reduced[a] = gradient[moving[a]];
            for (int b = 0; b < m; ++b)
                for (int row = 0; row < rows; ++row)
                    normal[a][b] += current.j[row][moving[a]] * current.j[row][moving[b]];
        }
        // The small additive part keeps the system solvable where an ink
        // no longer changes the colour (a solid, or an ink under black).
        for (int a = 0; a < m; ++a) normal[a][a] = normal[a][a] * (1.0 + lambda) + lambda * 1e-2;
        double step[4] = {};
        const bool solved = SolveSystem(normal, reduced, m, solution);
        for (int a = 0; a < m; ++a) step[moving[a]] = solution[a];
        bool improved = false;
        if (solved) {
            InkValues trial = ink;
            for (int i = 0; i < n; ++i) trial[i] += step[i];
            Project(trial, n, limits);
            Residual next;
            evaluate(trial, next);
            if (next.cost < current.cost) {
                const bool stalled = current.cost - next.cost < 1e-4 * current.cost;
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
    const InkValues anchor = ink;
    InkValues kept = ink;
    const double keptError = Search(target, kept, false, anchor);
    if (keptError <= kReached) {
        ink = kept;
        return keptError;
    }
    InkValues moved = kept;
    const double movedError = Search(target, moved, true, anchor);
    if (movedError < keptError - kBlackGain) {
        ink = moved;
        return movedError;
    }
    ink = kept;
    return keptError;
}

}  // namespace tvx
