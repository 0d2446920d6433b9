// The description tag of a rewritten profile: the output file's name.
#include <iconv.h>

#include <algorithm>
#include <cstring>

#include "common/FileUtil.h"
#include "common/TryAlloc.h"
#include "updater/icc/BigEndian.h"
#include "updater/icc/RewriteSteps.h"

namespace tvx {

namespace {

// Converts `text` from `encoding` to UTF-16BE. True when all of it
// converted; `out` holds whatever converted before an invalid sequence.
bool ConvertToUtf16(const char* encoding, const std::string& text, std::vector<std::uint8_t>& out)
{
    out.clear();
    iconv_t cd = iconv_open("UTF-16BE", encoding);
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

}  // namespace

std::string DescriptionText(const std::string& outputFileName)
{
    const std::string name = BaseName(outputFileName);
    return name.substr(0, name.find('.'));
}

std::vector<std::uint8_t> UnicodeDescription(const std::string& text)
{
    std::vector<std::uint8_t> unicode;
    // A name typed on this system is UTF-8; names that are not valid UTF-8
    // come from Japanese Windows file systems and are read as code page 932.
    // An invalid sequence ends the text there: the rest stays zero.
    if (!ConvertToUtf16("UTF-8", text, unicode)) ConvertToUtf16("CP932", text, unicode);
    unicode.resize(2 * text.size() + 2, 0);
    return unicode;
}

std::size_t BuildDescriptionTag(std::vector<std::uint8_t>& buffer, const std::string& text)
{
    const std::size_t n = text.size();
    const std::size_t length = 96 + 4 * n;
    if (buffer.size() < length && !TryResize(buffer, length)) return 0;
    std::uint8_t* tag = buffer.data();
    std::memset(tag, 0, length);
    PutU32(tag, Signature("desc"));
    PutU32(tag + 8, static_cast<std::uint32_t>(n + 1));
    std::memcpy(tag + 12, text.data(), n);
    PutU32(tag + 17 + n, static_cast<std::uint32_t>(n + 2));
    const std::vector<std::uint8_t> unicode = UnicodeDescription(text);
    std::memcpy(tag + 21 + n, unicode.data(), unicode.size());
    // The ScriptCode count is one byte; the name stands there in full.
    tag[27 + 3 * n] = static_cast<std::uint8_t>(n + 1);
    std::memcpy(tag + 28 + 3 * n, text.data(), n);
    return length;
}

}  // namespace tvx
