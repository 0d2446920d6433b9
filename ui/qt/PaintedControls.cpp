#include "ui/qt/PaintedControls.h"

#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>

#include "ui/qt/QtCanvas.h"

namespace ui {

namespace {

MouseButton ButtonOf(Qt::MouseButton button)
{
    switch (button) {
        case Qt::RightButton:
            return MouseButton::Right;
        case Qt::MiddleButton:
            return MouseButton::Middle;
        default:
            return MouseButton::Left;
    }
}

}  // namespace

// Light enough to leave a white patch looking white, dark enough to tell.
constexpr TColor kHatchPen = 0xC0C0C0;

ShapeWidget::ShapeWidget(QWidget* parent) : QWidget(parent) {}

void ShapeWidget::SetLook(const Look& newLook)
{
    if (newLook == look) return;
    look = newLook;
    update();
}

// A wide pen stays inside the shape's bounds, as the classic shape control draws it.
void ShapeWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    QtCanvas canvas(painter);
    const int penWidth = look.penWidth < 1 ? 1 : look.penWidth;
    const int inset = penWidth / 2;
    canvas.SetPen(look.pen, penWidth);
    canvas.SetBrush(look.brush);
    canvas.Rectangle(inset, inset, inset + width() - penWidth + 1, inset + height() - penWidth + 1);
    if (!look.hatched) return;
    // Inside the outline, so the outline's colour and width still read.
    const int low = penWidth + 2;
    const int right = width() - penWidth - 3;
    const int bottom = height() - penWidth - 3;
    canvas.SetPen(kHatchPen, 1);
    canvas.MoveTo(low, low);
    canvas.LineTo(right, bottom);
    canvas.MoveTo(right, low);
    canvas.LineTo(low, bottom);
}

void ShapeWidget::mousePressEvent(QMouseEvent* event)
{
    const QPoint at = event->position().toPoint();
    if (onMouseDown) onMouseDown(ButtonOf(event->button()), at.x(), at.y());
}

BevelWidget::BevelWidget(QWidget* parent) : QWidget(parent)
{
    // A bevel is decoration: clicks go to whatever lies below it.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void BevelWidget::SetStyle(BevelStyle newStyle)
{
    if (newStyle == style) return;
    style = newStyle;
    update();
}

void BevelWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QColor light = ToQColor(clWhite);
    const QColor dark = ToQColor(clGray);
    const QColor& topLeft = style == BevelStyle::Raised ? light : dark;
    const QColor& bottomRight = style == BevelStyle::Raised ? dark : light;
    const int right = width() - 1;
    const int bottom = height() - 1;
    painter.setPen(topLeft);
    painter.drawLine(0, 0, right, 0);
    painter.drawLine(0, 0, 0, bottom);
    painter.setPen(bottomRight);
    painter.drawLine(0, bottom, right, bottom);
    painter.drawLine(right, 0, right, bottom);
}

ImageWidget::ImageWidget(QWidget* parent) : QWidget(parent) {}

void ImageWidget::SetImageName(const std::string& name)
{
    const QString qname = QString::fromStdString(name);
    if (qname == imageName) return;
    imageName = qname;
    update();
}

void ImageWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QRect area = rect().adjusted(0, 0, -1, -1);
    QLinearGradient gradient(area.topLeft(), area.topRight());
    gradient.setColorAt(0, ToQColor(clNavy));
    gradient.setColorAt(1, ToQColor(RGBColor(40, 110, 200)));
    painter.fillRect(area, gradient);
    painter.setPen(ToQColor(clWhite));
    QFont font = painter.font();
    font.setBold(true);
    font.setPixelSize(std::max(8, height() * 3 / 5));
    painter.setFont(font);
    painter.drawText(area, Qt::AlignCenter, imageName);
}

}  // namespace ui
