#include "ui/win32/GdiCanvas.h"

#include <map>
#include <utility>

#include "ui/win32/Wide.h"

namespace ui {

HFONT UiFont(int pointSize, bool bold)
{
    static std::map<std::pair<int, bool>, HFONT> fonts;
    if (pointSize <= 0) pointSize = 8;
    HFONT& font = fonts[{pointSize, bold}];
    if (!font) {
        HDC screen = GetDC(nullptr);
        const int height = -MulDiv(pointSize, GetDeviceCaps(screen, LOGPIXELSY), 72);
        ReleaseDC(nullptr, screen);
        font = CreateFontW(height, 0, 0, 0, bold ? FW_BOLD : FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                           OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, L"Tahoma");
    }
    return font;
}

GdiCanvas::GdiCanvas(HDC deviceContext) : dc(deviceContext), savedState(SaveDC(deviceContext)) {}

GdiCanvas::~GdiCanvas() { RestoreDC(dc, savedState); }

void GdiCanvas::SetPen(TColor color, int width)
{
    penColor = ToColorRef(color);
    penWidth = width < 1 ? 1 : width;
}

void GdiCanvas::SetBrush(TColor color)
{
    brushClear = color == clNone;
    if (!brushClear) brushColor = ToColorRef(color);
}

void GdiCanvas::SetFont(TColor color, int size)
{
    fontColor = ToColorRef(color);
    fontSize = size;
}

void GdiCanvas::MoveTo(int x, int y) { penPosition = {x, y}; }

// Square ends and mitred corners, as the classic canvas draws wide lines.
HPEN GdiCanvas::MakePen(COLORREF color, int width) const
{
    if (width <= 1) return CreatePen(PS_SOLID, 1, color);
    LOGBRUSH brush{BS_SOLID, color, 0};
    return ExtCreatePen(PS_GEOMETRIC | PS_SOLID | PS_ENDCAP_SQUARE | PS_JOIN_MITER, DWORD(width), &brush, 0, nullptr);
}

void GdiCanvas::LineTo(int x, int y)
{
    HPEN pen = MakePen(penColor, penWidth);
    HGDIOBJ old = SelectObject(dc, pen);
    MoveToEx(dc, penPosition.x, penPosition.y, nullptr);
    ::LineTo(dc, x, y);
    // GDI leaves a thin line's last pixel out; the classic canvas draws it.
    if (penWidth <= 1) SetPixelV(dc, x, y, penColor);
    SelectObject(dc, old);
    DeleteObject(pen);
    penPosition = {x, y};
}

// Outline of the pixels x1..x2-1, y1..y2-1, the pen centred on that line.
void GdiCanvas::Outline(int x1, int y1, int x2, int y2, COLORREF color, int width)
{
    if (x2 <= x1 || y2 <= y1) return;
    HPEN pen = MakePen(color, width);
    HGDIOBJ oldPen = SelectObject(dc, pen);
    const POINT corners[] = {{x1, y1}, {x2 - 1, y1}, {x2 - 1, y2 - 1}, {x1, y2 - 1}, {x1, y1}};
    if (width <= 1) {
        Polyline(dc, corners, 5);
    } else {
        BeginPath(dc);
        Polyline(dc, corners, 5);
        CloseFigure(dc);
        EndPath(dc);
        StrokePath(dc);
    }
    SelectObject(dc, oldPen);
    DeleteObject(pen);
}

void GdiCanvas::Rectangle(int x1, int y1, int x2, int y2)
{
    FillRect(x1, y1, x2, y2);
    Outline(x1, y1, x2, y2, penColor, penWidth);
}

void GdiCanvas::FillRect(int x1, int y1, int x2, int y2)
{
    if (brushClear || x2 <= x1 || y2 <= y1) return;
    HBRUSH brush = CreateSolidBrush(brushColor);
    const RECT area{x1, y1, x2, y2};
    ::FillRect(dc, &area, brush);
    DeleteObject(brush);
}

// A sunken etched frame: a shadow line with a highlight line inside and below it.
void GdiCanvas::EtchedEdge(int x1, int y1, int x2, int y2)
{
    Outline(x1 + 1, y1 + 1, x2, y2, ToColorRef(clWhite), 1);
    Outline(x1, y1, x2 - 1, y2 - 1, ToColorRef(clGray), 1);
}

void GdiCanvas::TextOut(int x, int y, const std::string& text)
{
    const std::wstring wide = Widen(text);
    HGDIOBJ oldFont = SelectObject(dc, UiFont(fontSize, false));
    SetTextAlign(dc, TA_LEFT | TA_TOP | TA_NOUPDATECP);
    SetTextColor(dc, fontColor);
    SetBkMode(dc, brushClear ? TRANSPARENT : OPAQUE);
    SetBkColor(dc, brushColor);
    ::TextOutW(dc, x, y, wide.c_str(), int(wide.size()));
    SelectObject(dc, oldFont);
}

}  // namespace ui
