#include "calibrator/PortSetting.h"

#include <cctype>
#include <charconv>
#include <cstdio>
#include <cstring>

#include "common/FileUtil.h"

namespace tvx {

int storedPort = 1;

namespace {

constexpr const char* kSettingFile = "Mirelset.ini";

// Reads one decimal integer as "%d" would: leading white space, an optional
// sign, digits. Anything else, or a number that does not fit, leaves `value`
// as it was.
void ScanInteger(std::FILE* file, int& value)
{
    char text[64] = {};
    const std::size_t length = std::fread(text, 1, sizeof text - 1, file);
    const char* begin = text;
    const char* end = text + length;
    while (begin < end && std::isspace(static_cast<unsigned char>(*begin))) ++begin;
    if (begin < end && *begin == '+') ++begin;
    int parsed = 0;
    if (std::from_chars(begin, end, parsed).ec == std::errc()) value = parsed;
}

}  // namespace

int ReadPortSetting(const std::string& folder)
{
    storedPort = 1;
    std::FILE* file = OpenRegularFile(JoinPath(folder, kSettingFile), "rb");
    if (file == nullptr) return 0;
    ScanInteger(file, storedPort);
    std::fclose(file);
    return 1;
}

int WritePortSetting(const std::string& folder)
{
    char line[32];
    const int length = std::snprintf(line, sizeof line, "%d\r\n", storedPort);
    return SaveFileAtomically(JoinPath(folder, kSettingFile), [&](std::FILE* file) {
        return std::fwrite(line, 1, length, file) == static_cast<std::size_t>(length) ? 1 : 0;
    });
}

}  // namespace tvx
