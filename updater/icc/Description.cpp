// The description tag of a rewritten profile: the output file's name.
#include <algorithm>
#include <cstring>

#include "common/FileUtil.h"
#include "common/TryAlloc.h"
#include "updater/icc/BigEndian.h"
#include "updater/icc/DescriptionUnicode.h"
#include "updater/icc/RewriteSteps.h"

namespace tvx {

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
    if (!Utf16FromText(TextEncoding::Utf8, text, unicode)) Utf16FromText(TextEncoding::Cp932, text, unicode);
    unicode.resize(2 * text.size() + 2, 0);
    return unicode;
}

std::uint32_t UnicodeCount(const std::vector<std::uint8_t>& unicode)
{
    std::uint32_t units = 0;
    while (2 * units + 1 < unicode.size() && (unicode[2 * units] != 0 || unicode[2 * units + 1] != 0)) ++units;
    return units + 1;
}

std::size_t BuildDescriptionTag(std::vector<std::uint8_t>& buffer, const std::string& text)
{
    const std::size_t n = text.size();
    // The ScriptCode field is 67 bytes, its count included in them; a longer
    // name is cut there, while the ASCII and Unicode parts keep all of it.
    const std::size_t script = std::min(n, kScriptCodeField - 1);
    const std::size_t length = 29 + 3 * n + script + kScriptCodeField;
    if (buffer.size() < length && !TryResize(buffer, length)) return 0;
    std::uint8_t* tag = buffer.data();
    std::memset(tag, 0, length);
    PutU32(tag, Signature("desc"));
    PutU32(tag + 8, static_cast<std::uint32_t>(n + 1));
    std::memcpy(tag + 12, text.data(), n);
    const std::vector<std::uint8_t> unicode = UnicodeDescription(text);
    // Readers check that the count ends at the terminating zero unit.
    PutU32(tag + 17 + n, UnicodeCount(unicode));
    std::memcpy(tag + 21 + n, unicode.data(), unicode.size());
    tag[27 + 3 * n] = static_cast<std::uint8_t>(script + 1);
    std::memcpy(tag + 28 + 3 * n, text.data(), script);
    return length;
}

}  // namespace tvx
