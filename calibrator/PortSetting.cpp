#include "calibrator/PortSetting.h"

#include <cctype>
#include <cstdio>
#include <cstring>

#include "common/FileUtil.h"
#include "common/ParseInt.h"
#include "instrument/ui/RepeatedReadings.h"

namespace tvx {

int storedPort = 1;
int storedReadings = 1;

namespace {

constexpr const char* kSettingFile = "Mirelset.ini";

// Reads one decimal integer as "%d" would: leading white space, an optional
// sign, digits. Returns where the number ended, or nullptr when there was
// none or it does not fit; `value` then stays as it was.
const char* ScanInteger(const char* begin, const char* end, int& value)
{
    while (begin < end && std::isspace(static_cast<unsigned char>(*begin))) ++begin;
    const std::size_t used =
        ScanInt(std::string_view(begin, static_cast<std::size_t>(end - begin)), value, IntSigns::PlusOrMinus);
    return used == 0 ? nullptr : begin + used;
}

}  // namespace

int ReadPortSetting(const std::string& folder)
{
    storedPort = 1;
    storedReadings = 1;
    std::FILE* file = OpenRegularFile(JoinPath(folder, kSettingFile), "rb");
    if (file == nullptr) return 0;
    // Two short lines; anything past them is not ours.
    char text[64] = {};
    const std::size_t length = std::fread(text, 1, sizeof text - 1, file);
    std::fclose(file);
    const char* end = text + length;
    const char* next = ScanInteger(text, end, storedPort);
    int readings = 1;
    if (next != nullptr && ScanInteger(next, end, readings) != nullptr && readings >= 1 && readings <= kMaxReadings)
        storedReadings = readings;
    return 1;
}

int WritePortSetting(const std::string& folder)
{
    char text[32];
    const int length = storedReadings == 1
                           ? std::snprintf(text, sizeof text, "%d\r\n", storedPort)
                           : std::snprintf(text, sizeof text, "%d\r\n%d\r\n", storedPort, storedReadings);
    return SaveFileAtomically(JoinPath(folder, kSettingFile), [&](std::FILE* file) {
        return std::fwrite(text, 1, length, file) == static_cast<std::size_t>(length) ? 1 : 0;
    });
}

}  // namespace tvx
