// The platform's text conversion for the description's Unicode part
// (iconv in DescriptionIconv.cpp, the Windows API in DescriptionWin.cpp).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tvx {

enum class TextEncoding { Utf8, Cp932 };

// Converts `text` to UTF-16BE. True when all of it converted; `out` holds
// whatever converted before an invalid sequence.
bool Utf16FromText(TextEncoding encoding, const std::string& text, std::vector<std::uint8_t>& out);

}  // namespace tvx
