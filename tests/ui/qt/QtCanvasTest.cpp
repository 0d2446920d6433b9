#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <functional>

#include "ui/qt/QtCanvas.h"

namespace {

const QColor kBackground(16, 32, 48);

QImage Draw(const std::function<void(ui::Canvas&)>& draw)
{
    QImage image(80, 60, QImage::Format_RGB32);
    image.fill(kBackground);
    QPainter painter(&image);
    ui::QtCanvas canvas(painter);
    draw(canvas);
    return image;
}

struct Expect {
    int x, y;
    QColor color;
};

void CheckPixels(const QImage& image, std::initializer_list<Expect> expected)
{
    for (const Expect& e : expected) {
        SCOPED_TRACE(testing::Message() << "pixel " << e.x << "," << e.y);
        EXPECT_EQ(image.pixelColor(e.x, e.y), e.color);
    }
}

TEST(QtCanvasTest, RectanglesLeaveOutTheirRightAndBottomEdge)
{
    const QImage image = Draw([](ui::Canvas& c) {
        c.SetPen(ui::clBlack);
        c.SetBrush(ui::clBlue);
        c.Rectangle(10, 10, 20, 15);
        c.SetBrush(ui::clLime);
        c.FillRect(30, 5, 35, 8);
    });
    CheckPixels(image, {{10, 10, Qt::black},
                        {19, 14, Qt::black},
                        {19, 10, Qt::black},
                        {15, 12, Qt::blue},
                        {20, 10, kBackground},
                        {10, 15, kBackground},
                        {30, 5, Qt::green},
                        {34, 7, Qt::green},
                        {35, 7, kBackground},
                        {34, 8, kBackground},
                        {29, 5, kBackground}});
}

// Text on the clear brush keeps the background around its glyphs; on a
// coloured brush its whole box takes the brush.
TEST(QtCanvasTest, TextOnTheClearBrushLeavesTheBackgroundAroundIt)
{
    struct Case {
        const char* name;
        ui::TColor brush;
        QColor besideGlyphs;
    };
    const Case cases[] = {{"clear", ui::clNone, kBackground}, {"grey", ui::clGray, QColor(128, 128, 128)}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QImage image = Draw([&](ui::Canvas& canvas) {
            canvas.SetBrush(c.brush);
            canvas.SetFont(ui::clBlack, 10);
            canvas.TextOut(10, 10, "  ");
            canvas.Rectangle(40, 10, 50, 20);
        });
        // Two spaces have no glyph pixels: only a box could change them.
        CheckPixels(image, {{12, 14, c.besideGlyphs}, {45, 15, c.besideGlyphs}});
    }
}

TEST(QtCanvasTest, ColoursAreReadRedInTheLowestByte)
{
    const QImage image = Draw([](ui::Canvas& c) {
        c.SetPen(0xFFFF00);  // cyan as the tone-curve view writes it
        c.MoveTo(0, 40);
        c.LineTo(79, 40);
        c.SetPen(0x0000FF, 3);
        c.MoveTo(40, 0);
        c.LineTo(40, 30);
    });
    CheckPixels(image, {{0, 40, Qt::cyan},
                        {60, 40, Qt::cyan},
                        {40, 10, Qt::red},
                        {41, 10, Qt::red},
                        {39, 10, Qt::red},
                        {43, 10, kBackground},
                        {60, 41, kBackground}});
}

TEST(QtCanvasTest, EtchedEdgeIsShadowOutsideHighlightInsideAtTopLeft)
{
    const QImage image = Draw([](ui::Canvas& c) { c.EtchedEdge(40, 20, 50, 30); });
    const QColor shadow(128, 128, 128), light(255, 255, 255);
    CheckPixels(image, {{40, 20, shadow},
                        {41, 21, light},
                        {45, 20, shadow},
                        {45, 21, light},
                        {48, 28, shadow},
                        {49, 29, light},
                        {45, 25, kBackground},
                        {50, 25, kBackground}});
}

TEST(QtCanvasTest, TextHasItsTopLeftCornerAtThePointOnTheBrush)
{
    const QImage image = Draw([](ui::Canvas& c) {
        c.SetBrush(ui::clGray);
        c.SetFont(ui::clRed, 10);
        c.TextOut(20, 20, "MW");
    });
    EXPECT_EQ(image.pixelColor(20, 20), QColor(128, 128, 128));
    // Glyph edges are smoothed, so count pixels that are mostly red.
    int red = 0, outside = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            const bool inBox = x >= 20 && y >= 20;
            if (inBox && pixel.red() > 180 && pixel.green() < 90 && pixel.blue() < 90) ++red;
            if (!inBox && pixel != kBackground) ++outside;
        }
    EXPECT_GT(red, 10);
    EXPECT_EQ(outside, 0);
}

}  // namespace
