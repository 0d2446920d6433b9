#include "common/ParseInt.h"

#include <charconv>

namespace tvx {

std::size_t ScanInt(std::string_view text, int& value, IntSigns signs)
{
    const char* first = text.data();
    const char* last = first + text.size();
    if (first == last) return 0;
    if (signs == IntSigns::PlusOrMinus && *first == '+') ++first;
    if (signs == IntSigns::None && *first == '-') return 0;
    int parsed = 0;
    const auto [stop, error] = std::from_chars(first, last, parsed);
    if (error != std::errc()) return 0;
    value = parsed;
    return static_cast<std::size_t>(stop - text.data());
}

bool ParseInt(std::string_view text, int& value, IntSigns signs)
{
    int parsed = 0;
    if (text.empty() || ScanInt(text, parsed, signs) != text.size()) return false;
    value = parsed;
    return true;
}

}  // namespace tvx
