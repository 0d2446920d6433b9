// A press that has drifted from its characterised state: changed dot gain,
// weaker or stronger solids, another paper.
#pragma once

#include "tools/press/PressModel.h"

namespace tvx {

struct PressDrift {
    double dotGain50[kInkCount] = {0.0, 0.0, 0.0, 0.0};     // change of tone value increase at 50 %, in points
    double solidDensity[kInkCount] = {1.0, 1.0, 1.0, 1.0};  // factor on each solid's density over paper
    double paperScale[3] = {1.0, 1.0, 1.0};                 // factor on the paper's X, Y, Z
};

// Cyan dot gain up 6 points at 50 %, magenta down 4, the cyan solid 8 %
// weaker in density, the paper slightly yellower.
PressDrift CyanMagentaDrift();

// Yellow dot gain down 4 points, black up 6, a bluer and slightly brighter paper.
PressDrift YellowBlackDrift();
// Another paper class (duller and yellower), every solid weaker and more
// dot gain on every ink.
PressDrift PaperClassDrift();

// Tone value increase of one ink at 50 %, in points, by the Murray-Davies
// formula in the channel where the ink's solid is densest, as a
// densitometer with the ink's complementary filter would report it.
double ToneValueIncrease50(const PressModel& model, int ink);

// Builds the drifted press. Solids and every overprint holding a changed ink
// lose (or gain) that ink's share of density, never becoming lighter than
// the same overprint without the ink; every primary follows the paper; each
// ink's dot area curve gets a smooth midtone bump sized so that
// ToneValueIncrease50 changes by exactly the requested points. Returns 1;
// 0 when a requested dot gain cannot be reached or an ink's solid is no
// darker than the paper (drifted left unchanged).
int DriftPress(const PressModel& base, const PressDrift& drift, PressModel& drifted);

}  // namespace tvx
