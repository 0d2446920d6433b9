#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

#include "updater/data/ChartLayouts.h"
#include "updater/data/MessageTable.h"

namespace tvx {
namespace {

TEST(FillText, PutsEachValueInItsSlotInOrder)
{
    struct Case {
        const char* name;
        const char* pattern;
        std::initializer_list<std::string_view> values;
        const char* filled;
    };
    const Case cases[] = {
        {"no slot", "Error: File format.", {}, "Error: File format."},
        {"slots in order", "{} to {} nm{}", {"380", "730", " in 10 nm steps"}, "380 to 730 nm in 10 nm steps"},
        {"slot at both ends", "{}: {}", {"cyan", "no step"}, "cyan: no step"},
        {"more values than slots", "{}: 1 step", {"black", "1"}, "black: 1 step"},
        // A value is not searched for slots itself (a CxF object's name may
        // hold "{}").
        {"value holding a slot", "object \"{}\": {}", {"a{}b", "broken."}, "object \"a{}b\": broken."},
        // Too few values leave the rest of the pattern as it stands.
        {"fewer values than slots", "file {} has {} patches", {"2"}, "file 2 has {} patches"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(FillText(c.pattern, c.values), c.filled);
    }
}

TEST(PatchList, NamesTheFirstEightThenCountsTheRest)
{
    PatchList list;
    EXPECT_EQ(list.Text(), "");
    std::string expected;
    for (int k = 1; k <= 11; ++k) {
        const std::uint8_t cmyk[4] = {0, 0, 0, static_cast<std::uint8_t>(k)};
        list.Add(cmyk);
        if (k <= 8) expected += (k == 1 ? " " : ", ") + DevicePercentText(cmyk);
    }
    EXPECT_EQ(list.Count(), 11);
    EXPECT_EQ(list.Text(), expected + " and 3 more");

    PatchList one;
    const std::uint8_t paper[4] = {0, 0, 0, 0};
    one.Add(paper);
    EXPECT_EQ(one.Text(), " 0 0 0 0");
}

}  // namespace
}  // namespace tvx
