#include <windows.h>

#include "updater/icc/DescriptionUnicode.h"

namespace tvx {

namespace {

// The UTF-16 units of `text` in code page `page`, or none when any of it
// is invalid there.
std::wstring Convert(UINT page, const char* text, int length)
{
    if (length == 0) return {};
    const int units = MultiByteToWideChar(page, MB_ERR_INVALID_CHARS, text, length, nullptr, 0);
    if (units <= 0) return {};
    std::wstring wide(static_cast<std::size_t>(units), L'\0');
    MultiByteToWideChar(page, MB_ERR_INVALID_CHARS, text, length, wide.data(), units);
    return wide;
}

}  // namespace

bool Utf16FromText(TextEncoding encoding, const std::string& text, std::vector<std::uint8_t>& out)
{
    out.clear();
    const UINT page = encoding == TextEncoding::Utf8 ? CP_UTF8 : 932;
    // The API converts all or nothing; as iconv does, keep the longest
    // prefix that converts (names are short).
    int length = static_cast<int>(text.size());
    std::wstring wide = Convert(page, text.data(), length);
    const bool complete = length == 0 || !wide.empty();
    while (wide.empty() && length > 1) wide = Convert(page, text.data(), --length);
    for (const wchar_t unit : wide) {
        out.push_back(static_cast<std::uint8_t>(unit >> 8));
        out.push_back(static_cast<std::uint8_t>(unit & 0xFF));
    }
    return complete;
}

}  // namespace tvx
