#include "tools/demo/PressInverse.h"

#include <algorithm>
#include <cmath>

namespace tvx {

namespace {

constexpr double kBlackStartL = 60.0;    // lighter colours print without black
constexpr double kBlackCurve = 1.6;      // > 1: black comes in gently
constexpr double kNeutralChroma = 80.0;  // chroma at which black generation has faded out
constexpr int kMaxIterations = 40;
constexpr double kStep = 1e-4;  // forward difference step of the Jacobian, in tint fraction

double Squared(const LabValue& a, const LabValue& b)
{
    double sum = 0;
    for (int i = 0; i < 3; ++i) sum += (a[i] - b[i]) * (a[i] - b[i]);
    return sum;
}

LabValue LabAt(const PressModel& model, const double cmy[3], double black)
{
    const double cmyk[4] = {cmy[0], cmy[1], cmy[2], black};
    return MediaRelativeLab(model, cmyk);
}

// Solves the 3 x 3 system a x = r by Cramer's rule; false when singular.
bool Solve3(const double a[3][3], const double r[3], double x[3])
{
    const auto det = [](const double m[3][3]) {
        return m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) - m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
               m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
    };
    const double d = det(a);
    if (std::fabs(d) < 1e-300) return false;
    for (int col = 0; col < 3; ++col) {
        double m[3][3];
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) m[i][j] = j == col ? r[i] : a[i][j];
        x[col] = det(m) / d;
    }
    return true;
}

}  // namespace

PressInverse::PressInverse(const PressModel& model) : model(model)
{
    const double full[4] = {1, 1, 1, 1};
    darkestL = MediaRelativeLab(model, full)[0];
}

double PressInverse::BlackFor(const LabValue& lab) const
{
    const double span = std::max(kBlackStartL - darkestL, 1.0);
    const double darkness = std::clamp((kBlackStartL - lab[0]) / span, 0.0, 1.0);
    const double chroma = std::hypot(lab[1], lab[2]);
    const double neutrality = std::clamp(1.0 - chroma / kNeutralChroma, 0.0, 1.0);
    return std::pow(darkness, kBlackCurve) * neutrality;
}

// Levenberg-Marquardt on C, M, Y inside the unit cube: a step is taken only
// when it brings the colour closer, so targets outside the gamut end at the
// nearest colour the search reaches on the cube's faces.
void PressInverse::Invert(const LabValue& target, const double start[3], double cmyk[4]) const
{
    const double black = BlackFor(target);
    double x[3];
    for (int i = 0; i < 3; ++i) x[i] = std::clamp(start[i], 0.0, 1.0);
    LabValue at = LabAt(model, x, black);
    double error = Squared(at, target);
    double lambda = 1e-3;
    for (int iteration = 0; iteration < kMaxIterations && error > 1e-8; ++iteration) {
        double jacobian[3][3];  // [Lab component][ink]
        for (int ink = 0; ink < 3; ++ink) {
            double moved[3] = {x[0], x[1], x[2]};
            const double h = x[ink] + kStep <= 1.0 ? kStep : -kStep;
            moved[ink] += h;
            const LabValue shifted = LabAt(model, moved, black);
            for (int c = 0; c < 3; ++c) jacobian[c][ink] = (shifted[c] - at[c]) / h;
        }
        double normal[3][3], gradient[3];
        for (int i = 0; i < 3; ++i) {
            gradient[i] = 0;
            for (int c = 0; c < 3; ++c) gradient[i] -= jacobian[c][i] * (at[c] - target[c]);
            for (int j = 0; j < 3; ++j) {
                normal[i][j] = 0;
                for (int c = 0; c < 3; ++c) normal[i][j] += jacobian[c][i] * jacobian[c][j];
            }
        }
        // The small additive part keeps the system solvable where an ink no longer
        // changes the colour (a solid, or an ink under full black).
        for (int i = 0; i < 3; ++i) normal[i][i] = normal[i][i] * (1.0 + lambda) + lambda * 1e-3;
        double step[3];
        bool improved = false;
        if (Solve3(normal, gradient, step)) {
            double trial[3];
            for (int i = 0; i < 3; ++i) trial[i] = std::clamp(x[i] + step[i], 0.0, 1.0);
            const LabValue trialLab = LabAt(model, trial, black);
            const double trialError = Squared(trialLab, target);
            if (trialError < error) {
                // Out of gamut the search creeps along a face of the cube;
                // a step that hardly helps ends it.
                const bool stalled = error - trialError < 1e-6 * error;
                std::copy(trial, trial + 3, x);
                at = trialLab;
                error = trialError;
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
    for (int i = 0; i < 3; ++i) cmyk[i] = x[i];
    cmyk[3] = black;
}

}  // namespace tvx
