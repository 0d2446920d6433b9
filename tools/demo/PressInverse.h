// The inverse of a press model for the B2A tables of the demo profiles:
// from a media-relative CIELAB colour to the tints that print it, with a
// fixed light black generation. Its accuracy is not what the demo judges;
// it only has to be smooth and monotone so the profiles behave sanely.
#pragma once

#include "tools/demo/MediaLab.h"

namespace tvx {

class PressInverse {
public:
    explicit PressInverse(const PressModel& model);

    // Black for a target colour: none above L* 60, rising towards full
    // black at the press's darkest colour, and less for chromatic colours,
    // whose lightness the coloured inks reach better.
    double BlackFor(const LabValue& lab) const;

    // Tints (fractions 0..1, C M Y K) whose colour lies nearest the target
    // with the black of BlackFor; `start` is the C, M, Y guess to begin from
    // (the answer of a neighbouring colour keeps the table smooth).
    void Invert(const LabValue& lab, const double start[3], double cmyk[4]) const;

private:
    const PressModel& model;
    double darkestL;
};

}  // namespace tvx
