#include <gtest/gtest.h>

#include "instrument/ui/CurrentPatchMark.h"

namespace tvx {
namespace {

// The mark stands out from the fill: blue on light fills, yellow on dark
// ones, the threshold at half of the fill's luma.
TEST(CurrentPatchMarkTest, OutlineShowsOnTheFill)
{
    const struct {
        const char* name;
        ui::TColor fill;
        ui::TColor outline;
    } cases[] = {
        {"white", ui::clWhite, ui::clBlue},
        {"black", ui::clBlack, ui::clYellow},
        {"pure blue", ui::RGBColor(0, 0, 255), ui::clYellow},
        {"pure green", ui::RGBColor(0, 255, 0), ui::clBlue},
        {"grey just below half", ui::RGBColor(127, 127, 127), ui::clYellow},
        {"grey at half", ui::RGBColor(128, 128, 128), ui::clBlue},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ui::Control shape;
        shape.brushColor = c.fill;
        MarkCurrentShape(shape);
        EXPECT_EQ(shape.penColor, c.outline);
        EXPECT_EQ(shape.penWidth, 3);
        UnmarkShape(shape);
        EXPECT_EQ(shape.penColor, ui::clBlack);
        EXPECT_EQ(shape.penWidth, 1);
    }
}

}  // namespace
}  // namespace tvx
