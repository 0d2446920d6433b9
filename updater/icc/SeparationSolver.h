// The inks that print a colour on a press described by its "A2B" table,
// near a given separation: the black of that separation is kept and cyan,
// magenta and yellow are solved for the colour; black moves only where
// the colour cannot be reached with it. A colour out of reach ends at the
// nearest printable colour the search finds from the given start, so
// neighbouring colours started from neighbouring separations end on
// neighbouring inks.
#pragma once

#include "updater/icc/ColorTables.h"

namespace tvx {

struct InkLimits {
    double total = 4.0;  // largest sum of the four inks, fractions
    double black = 1.0;  // largest black
};

// CIEDE2000 of two CIELAB colours.
double DeltaE2000(const LabColor& a, const LabColor& b);

class SeparationSolver {
public:
    SeparationSolver(const LabTable& press, const InkLimits& limits) : press(press), limits(limits) {}

    // `ink` holds the separation to start from and receives the result,
    // within the limits. Returns CIEDE2000 of what it prints to `target`.
    double Solve(const LabColor& target, InkValues& ink) const;

    // Largest CIEDE2000 at which a colour counts as reached with the
    // starting black.
    static constexpr double kReached = 0.3;

private:
    // One search from `ink`, cyan, magenta and yellow (and black, when it
    // is free) held lightly to `anchor`.
    double Search(const LabColor& target, InkValues& ink, bool freeBlack, const InkValues& anchor) const;

    const LabTable& press;
    InkLimits limits;
};

}  // namespace tvx
