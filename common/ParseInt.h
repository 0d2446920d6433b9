// Decimal whole numbers read from text a user or a file gave: one parser
// on std::from_chars, so a number does not depend on the process locale and
// one too large for an int is refused rather than wrapped.
#pragma once

#include <cstddef>
#include <string_view>

namespace tvx {

// The signs a number may carry besides its digits. A '+' reads like the
// number without it where the input allows one.
enum class IntSigns { None, Minus, PlusOrMinus };

// Reads the number at the start of `text`. Returns how many characters it
// took, or 0 when there is none or it does not fit an int; `value` is set
// only when one was read.
std::size_t ScanInt(std::string_view text, int& value, IntSigns signs = IntSigns::Minus);

// The whole of `text` as one number; false, with `value` as it was, when
// anything else is there (spaces included).
bool ParseInt(std::string_view text, int& value, IntSigns signs = IntSigns::Minus);

}  // namespace tvx
