// The tags of a precise update's profile that describe the press: what it
// reaches ("gamt") and its darkest colour ("bkpt") follow the corrected
// tables; the records of the old characterisation ("targ", "DevD",
// "CIED") no longer describe it and are taken out.
#pragma once

#include "updater/icc/ProfileImage.h"

namespace tvx {

// CIELAB distance (CIE 1976) beyond which "gamt" counts a colour as out
// of gamut; further out the tag's value grows with the distance and is
// full at kGamutFullDistance.
inline constexpr double kGamutTolerance = 1.0;
inline constexpr double kGamutFullDistance = 50.0;

// On a profile whose separation tables have been rebuilt: "bkpt", when
// present, becomes the colour the colorimetric "B2A" table prints for
// L* = 0 on the colorimetric "A2B" table (absolute, through "wtpt");
// "gamt", when it is a lut8 or lut16 table of 3 inputs and 1 output,
// holds at each node 0 where the colour prints through that pair of
// tables within kGamutTolerance, else the distance; "targ", "DevD" and
// "CIED" are removed. kRewriteOk, kRewriteFailed or kRewriteNoMemory.
int UpdatePressTags(ProfileImage& image);

}  // namespace tvx
