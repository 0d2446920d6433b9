// A ui::Canvas that paints with GDI, with the drawing rules of the classic
// desktop canvas the window classes were written for: rectangles exclude
// their right and bottom edge, lines include their end point, text has its
// top left corner at the given point and is drawn on the current brush (on
// nothing under clNone).
#pragma once

#include "ui/Ui.h"
#include "ui/win32/SystemHeaders.h"

namespace ui {

inline COLORREF ToColorRef(TColor color) { return RGB(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF); }

// The one face every window uses, in points; fonts live as long as the program.
HFONT UiFont(int pointSize, bool bold);

class GdiCanvas : public Canvas {
public:
    explicit GdiCanvas(HDC dc);
    ~GdiCanvas() override;
    GdiCanvas(const GdiCanvas&) = delete;
    GdiCanvas& operator=(const GdiCanvas&) = delete;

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
    void Outline(int x1, int y1, int x2, int y2, COLORREF color, int width);
    HPEN MakePen(COLORREF color, int width) const;

    HDC dc;
    int savedState;
    COLORREF penColor = RGB(0, 0, 0);
    int penWidth = 1;
    COLORREF brushColor = RGB(255, 255, 255);
    bool brushClear = false;  // clNone: nothing is filled
    COLORREF fontColor = RGB(0, 0, 0);
    int fontSize = 8;
    POINT penPosition{0, 0};
};

}  // namespace ui
