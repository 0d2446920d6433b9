// The two press characterisations the demo data are built on, and the
// press-like defaults that stand in when their data files are not installed.
#pragma once

#include <string>

#include "common/FileUtil.h"
#include "tools/press/PressModel.h"

namespace tvx {

enum class PressStandard {
    Fogra39,  // coated offset, FOGRA39L.ti3
    Tr003,    // SWOP grade 3 coated, TR003.ti3
};

#ifdef _WIN32
// The "color" folder beside the program, where its package puts the
// characterisation sets.
inline const std::string kPressDataFolder = JoinPath(ProgramFolder(), "color");
#else
// Where Debian's icc-profiles-free installs the characterisation sets.
inline constexpr const char* kPressDataFolder = "/usr/share/color/icc";
#endif

const char* PressDataFileName(PressStandard standard);

// A model of the same kind of press built from typical ink and paper values,
// not fitted to any measurement; fromData is false.
PressModel DefaultPressModel(PressStandard standard);

// The model fitted to the standard's data file in folder; when the file is
// missing or unusable, the defaults (fromData false, so callers can say so).
PressModel LoadStandardPress(PressStandard standard, const std::string& folder = kPressDataFolder);

}  // namespace tvx
