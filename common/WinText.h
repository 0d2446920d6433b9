// Text between UTF-8 (what the programs hold) and the UTF-16 of the Windows
// API. Windows only.
#pragma once

#include <string>

namespace tvx {

// UTF-8 to UTF-16; bytes that are no valid UTF-8 are read in the ANSI code
// page, as a name from an older Windows program would be.
std::wstring WideFromUtf8(const std::string& text);
std::string Utf8FromWide(const std::wstring& text);
// The system's text for a GetLastError code, without the closing line end.
std::string SystemErrorText(unsigned long code);

}  // namespace tvx
