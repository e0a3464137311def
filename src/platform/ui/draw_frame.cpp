// Edges and button frames in the desktop theme's shadow and highlight colours.
#include "platform/ui/draw_frame.h"

#include "platform/ui/dc.h"
#include "platform/ui/sys_color.h"

namespace {

// Draws one-pixel frames from solid fills, one colour for the top and left sides and another for
// the bottom and right. DrawEdge nests two with the colours swapped to look like a groove,
// DrawFrameControl draws one as a button, and DrawMonoBitmap sets single pixels.
void Frame(CDC* dc, const CRect& r, COLORREF topLeft, COLORREF bottomRight)
{
    if (r.Width() <= 0 || r.Height() <= 0)
        return;
    dc->FillSolidRect(r.left, r.top, r.Width(), 1, topLeft);
    dc->FillSolidRect(r.left, r.top, 1, r.Height(), topLeft);
    // Drawn last, so the top right and bottom left corners take this colour.
    dc->FillSolidRect(r.left, r.bottom - 1, r.Width(), 1, bottomRight);
    dc->FillSolidRect(r.right - 1, r.top, 1, r.Height(), bottomRight);
}

} // namespace

BOOL DrawEdge(CDC* dc, RECT* rect, UINT, UINT)
{
    CRect r(*rect);
    const COLORREF shadow = GetSysColor(COLOR_BTNSHADOW);
    const COLORREF light = GetSysColor(COLOR_BTNHIGHLIGHT);
    Frame(dc, r, shadow, light);
    // A rectangle two pixels wide shrinks to nothing here, and Frame then draws no inner part.
    r.DeflateRect(1, 1);
    Frame(dc, r, light, shadow);
    return TRUE;
}

BOOL DrawFrameControl(CDC* dc, RECT* rect, UINT type, UINT state)
{
    if (type != DFC_BUTTON || !(state & DFCS_BUTTONPUSH))
        return FALSE;
    const COLORREF shadow = GetSysColor(COLOR_BTNSHADOW);
    const COLORREF light = GetSysColor(COLOR_BTNHIGHLIGHT);
    CRect r(*rect);
    if (state & DFCS_PUSHED)
        Frame(dc, r, shadow, shadow);
    else
        Frame(dc, r, light, shadow);
    return TRUE;
}

void DrawMonoBitmap(CDC* dc, int x, int y, const BYTE* rows, int width, int height)
{
    const COLORREF ink = dc->GetTextColor();
    for (int row = 0; row < height; ++row)
        for (int col = 0; col < width && col < 16; ++col) {
            // Rows are two bytes: row 3, column 9 reads byte 3 * 2 + 1 = 7 and tests 0x80 >> 1 =
            // 0x40.
            const BYTE bits = rows[row * 2 + col / 8];
            if (!(bits & (0x80 >> (col % 8))))
                dc->SetPixel(x + col, y + row, ink);
        }
}
