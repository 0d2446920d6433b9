// Mirelta's own message texts; those Tonivex's measuring windows show too
// are in instrument/ui/MeasureTexts.h.
#pragma once

namespace tvx {

inline constexpr const char* kTextCanNotOpenPreference = "Error: Can not open preference file.";
inline constexpr const char* kTextCanNotGenerateFile = "Error: Can not generate the file.";
inline constexpr const char* kTextChangePrinter = "Do you change the printer ?";
inline constexpr const char* kTextChangePatchCount = "Do you change thte number of patches ?";

}  // namespace tvx
