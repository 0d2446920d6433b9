// Both tone-curve sets of an update as a comma-separated table, written the
// same way by tonivex-cli's --curves-csv and the tone-curve view's
// "Save curves...".
#pragma once

#include <string>

#include "updater/data/WorkBuffers.h"

namespace tvx {

// Header "input,C0,M0,Y0,K0,C1,M1,Y1,K1", then one row per input value 0 to
// 255 from `curveBuffer`, saved atomically to `path`; 1 on success, 0 with
// the reason in LastSaveFailure().
int SaveCurvesCsv(const std::string& path, CurveView curveBuffer);

}  // namespace tvx
