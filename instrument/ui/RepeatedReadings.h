// Several readings of one patch taken in a row: their mean is what gets
// stored, and a reading far from the others is singled out to be taken
// again before the window moves on.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "color/ColorTriple.h"

namespace tvx {

// Readings of a patch a user may ask for; more only tires the hand.
inline constexpr int kMaxReadings = 9;

// A reading as the instrument hands it over: X, Y, Z (white Y = 1) and an
// unused fourth value, or the four densities.
using Reading = std::array<float, 4>;

// How far apart two readings of one kind are, and how far from the others
// one may lie before it counts as taken off the patch.
struct ReadingScale {
    int components;  // values of a reading that are compared and averaged
    double (*distance)(const Reading& a, const Reading& b);
    double outlier;
    int decimals;      // of the distance in the status line
    const char* unit;  // of the distance in the status line
};

// X, Y, Z by CIEDE2000 under D50. A hand-held instrument repeats within a
// few tenths; a reading 1.5 from the median of its patch was most likely
// taken off the patch or on a dirty spot.
extern const ReadingScale kXyzReadings;
// Four densities by the largest difference among them. The instrument
// repeats within about 0.01; 0.05 is less than one step of a 21-step wedge
// in most of its range, so a reading of the neighbouring step stands out.
extern const ReadingScale kDensityReadings;

class PatchReadings {
public:
    // Starts over for a patch that takes `wanted` readings (1 and below
    // mean one) of the kind `scale` compares.
    void Start(int wanted, const ReadingScale& scale = kXyzReadings);
    // Adds a reading, or puts it in the place of the flagged one, and
    // judges every reading against the median of them all once there are
    // three; two that disagree ask for a third.
    void Add(const Reading& reading);
    void Add(const ColorTriple& xyz) { Add(Reading{xyz[0], xyz[1], xyz[2], 0.0f}); }
    // What a window does with each reading of the patch: true, with what
    // to store in `stored`, once the patch is done (the reading itself when
    // the patch takes one, else the mean of its readings); false while more
    // are wanted, the status line telling which.
    bool Take(const Reading& reading, Reading& stored);

    bool Complete() const { return flagged < 0 && int(readings.size()) >= needed; }
    int Taken() const { return int(readings.size()); }
    int Wanted() const { return wanted; }
    // The reading (0-based) beyond the scale's outlier distance from the
    // median, the farthest if several, the latest if tied; -1 when none is.
    int Flagged() const { return flagged; }
    double FlaggedDistance() const { return flaggedDistance; }
    // Component by component; zero before the first reading.
    Reading Mean() const;

    // The window's status line while the patch is not complete: "Reading 2
    // of 3", that two readings disagree, or which reading is far off and
    // what the next press does.
    std::string Status() const;

private:
    std::vector<Reading> readings;
    const ReadingScale* scale = &kXyzReadings;
    int wanted = 1;
    int needed = 1;  // wanted, or 3 once two readings disagreed
    int flagged = -1;
    double flaggedDistance = 0.0;
};

// CIEDE2000 between two XYZ readings (white Y = 1) under D50.
double ReadingDeltaE00(const ColorTriple& a, const ColorTriple& b);

}  // namespace tvx
