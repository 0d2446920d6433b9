// The setting file "Mirelset.ini": the serial port the instrument answered
// on, one decimal number and a line end, kept in the working folder.
#pragma once

#include <string>

namespace tvx {

// The program-wide serial port of the instrument, 1 to 4.
extern int storedPort;

// storedPort := 1, then the number in "Mirelset.ini" of `folder` when the
// file opens. Returns 1 when the file was opened, else 0.
int ReadPortSetting(const std::string& folder);

// Replaces "Mirelset.ini" of `folder` with storedPort. Returns 1, or 0 when
// the file could not be written completely (the previous file then stays).
int WritePortSetting(const std::string& folder);

}  // namespace tvx
