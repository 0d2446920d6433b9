// The setting file "Mirelset.ini" in the working folder: the serial port
// the instrument answered on, one decimal number and a line end, and the
// readings per patch on a second line when they are not 1.
#pragma once

#include <string>

namespace tvx {

// The program-wide serial port of the instrument, 1 to 4.
extern int storedPort;
// Readings the measuring windows take of each patch before they store the
// mean, 1 to kMaxReadings. Written only when not 1, so the file stays the
// one line every earlier version wrote and read.
extern int storedReadings;

// storedPort := 1 and storedReadings := 1, then the numbers in
// "Mirelset.ini" of `folder` when the file opens; a readings count outside
// 1 to kMaxReadings stays 1. Returns 1 when the file was opened, else 0.
int ReadPortSetting(const std::string& folder);

// Replaces "Mirelset.ini" of `folder` with storedPort (and storedReadings).
// Returns 1, or 0 when the file could not be written completely (the
// previous file then stays).
int WritePortSetting(const std::string& folder);

}  // namespace tvx
