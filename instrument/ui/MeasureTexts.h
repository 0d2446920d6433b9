// Texts both programs show (their measuring windows, and Tonivex's main
// window the bare "Error"), kept once here, in the layer both stand on;
// Tonivex's other texts are in its MessageTable, Mirelta's in
// calibrator/CalibratorTexts.h.
#pragma once

namespace tvx {

inline constexpr const char* kTextError = "Error";
inline constexpr const char* kTextLessPoints = "Error: Less measurement points.";
inline constexpr const char* kTextDeviceError =
    "Measurement device error:Please check the serial port and the power line.";
inline constexpr const char* kTextReallyQuit = "Do you really want to quit ?";

}  // namespace tvx
