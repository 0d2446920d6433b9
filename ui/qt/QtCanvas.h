// A ui::Canvas that paints with a QPainter, with the drawing rules of the
// classic desktop canvas the window classes were written for: rectangles
// exclude their right and bottom edge, text has its top left corner at the
// given point and is drawn on the current brush (on nothing under clNone).
#pragma once

#include <QColor>
#include <QPoint>

#include "ui/Ui.h"

class QPainter;

namespace ui {

inline QColor ToQColor(TColor color)
{
    return QColor(int(color & 0xFF), int((color >> 8) & 0xFF), int((color >> 16) & 0xFF));
}

class QtCanvas : public Canvas {
public:
    explicit QtCanvas(QPainter& painter);
    void SetPen(TColor color, int width = 1) override;
    void SetBrush(TColor color) override;
    void SetFont(TColor color, int size) override;
    void MoveTo(int x, int y) override;
    void LineTo(int x, int y) override;
    void Rectangle(int x1, int y1, int x2, int y2) override;
    void FillRect(int x1, int y1, int x2, int y2) override;
    void EtchedEdge(int x1, int y1, int x2, int y2) override;
    void TextOut(int x, int y, const std::string& text) override;

private:
    void Outline(int x1, int y1, int x2, int y2, const QColor& color, int width);

    QPainter& painter;
    QColor penColor{Qt::black};
    int penWidth = 1;
    QColor brushColor{Qt::white};
    bool brushClear = false;  // clNone: nothing is filled
    QColor fontColor{Qt::black};
    int fontSize = 8;
    QPoint penPosition;
};

}  // namespace ui
