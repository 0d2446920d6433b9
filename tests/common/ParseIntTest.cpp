#include <gtest/gtest.h>

#include <string>

#include "common/ParseInt.h"

namespace tvx {
namespace {

constexpr int kUntouched = 77;

// Each text under each sign rule: what a whole-string parse gives and how
// much a scan at its start takes. A failed read leaves the value as it was.
TEST(ParseIntTest, ReadsEachFormUnderEachSignRule)
{
    const struct {
        std::string text;
        IntSigns signs;
        bool whole;
        std::size_t scanned;
        int value;  // when scanned is not 0
    } cases[] = {
        {"42", IntSigns::None, true, 2, 42},
        {"007", IntSigns::None, true, 3, 7},
        {"-0", IntSigns::None, false, 0, 0},
        {"+1", IntSigns::None, false, 0, 0},
        {"-12", IntSigns::Minus, true, 3, -12},
        {"+12", IntSigns::Minus, false, 0, 0},
        {"+12", IntSigns::PlusOrMinus, true, 3, 12},
        {"-12", IntSigns::PlusOrMinus, true, 3, -12},
        // One '+' is skipped and what follows is read as it stands.
        {"+-5", IntSigns::PlusOrMinus, true, 3, -5},
        {"++5", IntSigns::PlusOrMinus, false, 0, 0},
        {"+", IntSigns::PlusOrMinus, false, 0, 0},
        {"", IntSigns::PlusOrMinus, false, 0, 0},
        {"12x", IntSigns::Minus, false, 2, 12},
        {"3 4", IntSigns::Minus, false, 1, 3},
        {" 3", IntSigns::PlusOrMinus, false, 0, 0},
        {"0x1f", IntSigns::Minus, false, 1, 0},
        {"2147483647", IntSigns::Minus, true, 10, 2147483647},
        {"-2147483648", IntSigns::Minus, true, 11, -2147483647 - 1},
        {"2147483648", IntSigns::Minus, false, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("\"" + c.text + "\" signs " + std::to_string(static_cast<int>(c.signs)));
        int whole = kUntouched;
        EXPECT_EQ(ParseInt(c.text, whole, c.signs), c.whole);
        EXPECT_EQ(whole, c.whole ? c.value : kUntouched);
        int scanned = kUntouched;
        EXPECT_EQ(ScanInt(c.text, scanned, c.signs), c.scanned);
        EXPECT_EQ(scanned, c.scanned != 0 ? c.value : kUntouched);
    }
}

}  // namespace
}  // namespace tvx
