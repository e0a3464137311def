// The point of a context menu opened from the keyboard: asked of the window with the keys, or
// taken from the caret it owns.
#include "platform/ui/context_menu_anchor.h"

#include "platform/ui/caret.h"

CPoint KeyboardMenuPoint(CWnd* wnd)
{
    POINT anchor{0, 0};
    if (!wnd->SendMessage(WM_QUERY_MENU_ANCHOR, 0, reinterpret_cast<LPARAM>(&anchor)) &&
        GetCaretOwner() == wnd) {
        const CRect caret = GetCaretRect();
        anchor = {caret.left, caret.bottom};
    }
    CPoint point(anchor.x, anchor.y);
    wnd->ClientToScreen(&point);
    return point;
}
