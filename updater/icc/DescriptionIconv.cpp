#include <iconv.h>

#include "updater/icc/DescriptionUnicode.h"

namespace tvx {

bool Utf16FromText(TextEncoding encoding, const std::string& text, std::vector<std::uint8_t>& out)
{
    out.clear();
    iconv_t cd = iconv_open("UTF-16BE", encoding == TextEncoding::Utf8 ? "UTF-8" : "CP932");
    if (cd == reinterpret_cast<iconv_t>(-1)) return false;
    std::vector<char> in(text.begin(), text.end());
    // Every source byte gives at most one 16-bit unit; four-byte UTF-8
    // sequences give two units, still two bytes per source byte.
    out.resize(2 * text.size() + 2);
    char* inPtr = in.data();
    std::size_t inLeft = in.size();
    char* outPtr = reinterpret_cast<char*>(out.data());
    std::size_t outLeft = out.size();
    const bool complete = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft) != static_cast<std::size_t>(-1) && inLeft == 0;
    iconv_close(cd);
    out.resize(out.size() - outLeft);
    return complete;
}

}  // namespace tvx
