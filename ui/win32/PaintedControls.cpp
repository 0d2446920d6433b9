#include "ui/win32/PaintedControls.h"

#include <algorithm>
#include <string>

#include "ui/win32/GdiCanvas.h"
#include "ui/win32/Wide.h"

namespace ui {

namespace {

// Light enough to leave a white patch looking white, dark enough to tell.
constexpr TColor kHatchPen = 0xC0C0C0;

UINT LabelFormat(const Control& c)
{
    UINT format = DT_LEFT | DT_TOP | DT_NOPREFIX;
    if (c.wordWrap) return format | DT_WORDBREAK;
    format |= DT_SINGLELINE;
    if (c.elided) format |= DT_PATH_ELLIPSIS;
    return format;
}

SIZE TextSize(HDC dc, const Control& c, int wrapWidth)
{
    const std::wstring text = Widen(c.caption);
    HGDIOBJ old = SelectObject(dc, UiFont(c.fontSize, c.fontBold));
    RECT box{0, 0, std::max(wrapWidth, 1), 0};
    const UINT format = (c.wordWrap ? DT_WORDBREAK : DT_SINGLELINE) | DT_NOPREFIX | DT_CALCRECT;
    DrawTextW(dc, text.empty() ? L" " : text.c_str(), text.empty() ? 1 : int(text.size()), &box, format);
    SelectObject(dc, old);
    return {text.empty() ? 0 : box.right - box.left, box.bottom - box.top};
}

void PaintLabel(HDC dc, const Control& c, const RECT& bounds)
{
    if (!c.transparent) {
        HBRUSH brush = CreateSolidBrush(ToColorRef(c.brushColor));
        FillRect(dc, &bounds, brush);
        DeleteObject(brush);
    }
    std::wstring text = Widen(c.caption);
    HGDIOBJ old = SelectObject(dc, UiFont(c.fontSize, c.fontBold));
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, ToColorRef(c.fontColor));
    RECT box = bounds;
    DrawTextW(dc, text.c_str(), int(text.size()), &box, LabelFormat(c));
    SelectObject(dc, old);
}

// A wide pen stays inside the shape's bounds, as the classic shape control draws it.
void PaintShape(HDC dc, const Control& c)
{
    GdiCanvas canvas(dc);
    const int penWidth = c.penWidth < 1 ? 1 : c.penWidth;
    const int inset = penWidth / 2;
    canvas.SetPen(c.penColor, penWidth);
    canvas.SetBrush(c.brushColor);
    canvas.Rectangle(inset, inset, inset + c.width - penWidth + 1, inset + c.height - penWidth + 1);
    if (!c.hatched) return;
    // Inside the outline, so the outline's colour and width still read.
    const int low = penWidth + 2;
    const int right = c.width - penWidth - 3;
    const int bottom = c.height - penWidth - 3;
    canvas.SetPen(kHatchPen, 1);
    canvas.MoveTo(low, low);
    canvas.LineTo(right, bottom);
    canvas.MoveTo(right, low);
    canvas.LineTo(low, bottom);
}

void PaintBevel(HDC dc, const Control& c)
{
    GdiCanvas canvas(dc);
    const bool raised = c.bevelStyle == BevelStyle::Raised;
    const int right = c.width - 1;
    const int bottom = c.height - 1;
    canvas.SetPen(raised ? clWhite : clGray);
    canvas.MoveTo(0, bottom);
    canvas.LineTo(0, 0);
    canvas.LineTo(right, 0);
    canvas.SetPen(raised ? clGray : clWhite);
    canvas.MoveTo(0, bottom);
    canvas.LineTo(right, bottom);
    canvas.LineTo(right, 0);
}

// A stand-in for a picture: a panel shading from navy to blue with the
// picture's name on it.
void PaintImage(HDC dc, const Control& c)
{
    if (c.width <= 0 || c.height <= 0) return;
    TRIVERTEX ends[2] = {{0, 0, 0x0000, 0x0000, 0x8000, 0}, {c.width, c.height, 0x2800, 0x6E00, 0xC800, 0}};
    GRADIENT_RECT span{0, 1};
    GdiGradientFill(dc, ends, 2, &span, 1, GRADIENT_FILL_RECT_H);
    const int pixels = std::max(8, c.height * 3 / 5);
    HFONT font = CreateFontW(-pixels, 0, 0, 0, FW_BOLD, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                             CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, L"Tahoma");
    HGDIOBJ old = SelectObject(dc, font);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, RGB(255, 255, 255));
    const std::wstring name = Widen(c.imageName);
    RECT area{0, 0, c.width, c.height};
    DrawTextW(dc, name.c_str(), int(name.size()), &area, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    SelectObject(dc, old);
    DeleteObject(font);
}

}  // namespace

bool IsWindowedControl(ControlKind kind)
{
    switch (kind) {
        case ControlKind::Label:
        case ControlKind::Shape:
        case ControlKind::Bevel:
        case ControlKind::Image:
            return false;
        default:
            return true;
    }
}

PaintedLook PaintedLookOf(const Control& c)
{
    return {c.left,      c.top,         c.width,      c.height,    c.visible,  c.caption,
            c.imageName, c.penColor,    c.brushColor, c.fontColor, c.penWidth, c.fontSize,
            c.fontBold,  c.transparent, c.hatched,    c.wordWrap,  c.elided,   c.bevelStyle};
}

RECT PaintedBounds(HDC dc, const Control& c, int clientWidth)
{
    RECT bounds{c.left, c.top, c.left + std::max(c.width, 0), c.top + std::max(c.height, 0)};
    if (c.kind != ControlKind::Label) return bounds;
    const SIZE text = TextSize(dc, c, std::max(c.width, 1));
    if (c.wordWrap) {
        bounds.bottom = std::max<LONG>(bounds.bottom, c.top + text.cy);
        return bounds;
    }
    const int room = c.elided ? std::max(clientWidth - c.left, 0) : int(text.cx);
    bounds.right = std::max<LONG>(bounds.right, c.left + std::min(int(text.cx), room));
    bounds.bottom = std::max<LONG>(bounds.bottom, c.top + text.cy);
    return bounds;
}

bool LabelIsElided(HDC dc, const Control& c, int clientWidth)
{
    if (c.kind != ControlKind::Label || !c.elided || c.wordWrap) return false;
    const RECT bounds = PaintedBounds(dc, c, clientWidth);
    return TextSize(dc, c, 1).cx > bounds.right - bounds.left;
}

void PaintControl(HDC dc, const Control& c, int clientWidth)
{
    if (!c.visible) return;
    const RECT bounds = PaintedBounds(dc, c, clientWidth);
    const int saved = SaveDC(dc);
    IntersectClipRect(dc, bounds.left, bounds.top, bounds.right, bounds.bottom);
    if (c.kind == ControlKind::Label) {
        PaintLabel(dc, c, bounds);
    } else {
        POINT origin;
        GetViewportOrgEx(dc, &origin);
        SetViewportOrgEx(dc, origin.x + c.left, origin.y + c.top, nullptr);
        if (c.kind == ControlKind::Shape) PaintShape(dc, c);
        if (c.kind == ControlKind::Bevel) PaintBevel(dc, c);
        if (c.kind == ControlKind::Image) PaintImage(dc, c);
    }
    RestoreDC(dc, saved);
}

const Control* ClickableAt(const Form& form, int x, int y)
{
    const auto& controls = form.Controls();
    for (auto it = controls.rbegin(); it != controls.rend(); ++it) {
        const Control& c = **it;
        if (!c.visible || (c.kind != ControlKind::Shape && c.kind != ControlKind::Image)) continue;
        if (x >= c.left && x < c.left + c.width && y >= c.top && y < c.top + c.height) return &c;
    }
    return nullptr;
}

}  // namespace ui
