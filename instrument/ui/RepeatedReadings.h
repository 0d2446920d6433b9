// Several readings of one patch taken in a row: their mean is what gets
// stored, and a reading far from the others is singled out to be taken
// again before the window moves on.
#pragma once

#include <string>
#include <vector>

#include "color/ColorTriple.h"

namespace tvx {

// A hand-held instrument repeats within a few tenths of a CIEDE2000; a
// reading this far from the median of its patch was most likely taken off
// the patch or on a dirty spot.
inline constexpr double kReadingOutlierDe00 = 1.5;

class PatchReadings {
public:
    // Starts over for a patch that takes `wanted` readings (1 and below
    // mean one).
    void Start(int wanted);
    // Adds a reading, or puts it in the place of the flagged one, and
    // judges every reading against the median of them all once there are
    // three; two that disagree ask for a third.
    void Add(const ColorTriple& xyz);

    bool Complete() const { return flagged < 0 && int(readings.size()) >= needed; }
    int Taken() const { return int(readings.size()); }
    int Wanted() const { return wanted; }
    // The reading (0-based) beyond kReadingOutlierDe00 from the median,
    // the farthest if several, the latest if tied; -1 when none is.
    int Flagged() const { return flagged; }
    double FlaggedDistance() const { return flaggedDistance; }
    // Component by component, white Y = 1; zero before the first reading.
    ColorTriple Mean() const;

    // The window's status line while the patch is not complete: "Reading 2
    // of 3", that two readings disagree, or which reading is far off and
    // what the next press does.
    std::string Status() const;

private:
    std::vector<ColorTriple> readings;
    int wanted = 1;
    int needed = 1;  // wanted, or 3 once two readings disagreed
    int flagged = -1;
    double flaggedDistance = 0.0;
};

// CIEDE2000 between two XYZ readings (white Y = 1) under D50.
double ReadingDeltaE00(const ColorTriple& a, const ColorTriple& b);

}  // namespace tvx
