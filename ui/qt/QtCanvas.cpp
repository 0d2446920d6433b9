#include "ui/qt/QtCanvas.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPen>

namespace ui {

QtCanvas::QtCanvas(QPainter& qpainter) : painter(qpainter) { painter.setRenderHint(QPainter::Antialiasing, false); }

void QtCanvas::SetPen(TColor color, int width)
{
    penColor = ToQColor(color);
    penWidth = width < 1 ? 1 : width;
}

void QtCanvas::SetBrush(TColor color)
{
    brushClear = color == clNone;
    if (!brushClear) brushColor = ToQColor(color);
}

void QtCanvas::SetFont(TColor color, int size)
{
    fontColor = ToQColor(color);
    fontSize = size;
}

void QtCanvas::MoveTo(int x, int y) { penPosition = QPoint(x, y); }

void QtCanvas::LineTo(int x, int y)
{
    painter.setPen(QPen(penColor, penWidth, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    painter.drawLine(penPosition, QPoint(x, y));
    penPosition = QPoint(x, y);
}

// Outline of the pixels x1..x2-1, y1..y2-1.
void QtCanvas::Outline(int x1, int y1, int x2, int y2, const QColor& color, int width)
{
    if (x2 <= x1 || y2 <= y1) return;
    painter.setPen(QPen(color, width, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(QRect(x1, y1, x2 - x1 - 1, y2 - y1 - 1));
}

void QtCanvas::Rectangle(int x1, int y1, int x2, int y2)
{
    FillRect(x1, y1, x2, y2);
    Outline(x1, y1, x2, y2, penColor, penWidth);
}

void QtCanvas::FillRect(int x1, int y1, int x2, int y2)
{
    if (!brushClear && x2 > x1 && y2 > y1) painter.fillRect(QRect(x1, y1, x2 - x1, y2 - y1), brushColor);
}

// A sunken etched frame: a shadow line with a highlight line inside and below it.
void QtCanvas::EtchedEdge(int x1, int y1, int x2, int y2)
{
    Outline(x1 + 1, y1 + 1, x2, y2, ToQColor(clWhite), 1);
    Outline(x1, y1, x2 - 1, y2 - 1, ToQColor(clGray), 1);
}

void QtCanvas::TextOut(int x, int y, const std::string& text)
{
    QFont font = painter.font();
    font.setPointSize(fontSize > 0 ? fontSize : 8);
    painter.setFont(font);
    const QString qtext = QString::fromStdString(text);
    const QFontMetrics metrics(font);
    const QRect box(x, y, metrics.horizontalAdvance(qtext), metrics.height());
    if (!brushClear) painter.fillRect(box, brushColor);
    painter.setPen(fontColor);
    painter.drawText(QPoint(x, y + metrics.ascent()), qtext);
}

}  // namespace ui
