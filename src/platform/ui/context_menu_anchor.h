// Where a context menu opened from the keyboard (the Menu key, Shift+F10) appears: at the place
// the keys work in the window that has them, its caret, its current row or cell, instead of
// under the mouse. A window tells its place by answering WM_QUERY_MENU_ANCHOR. UI thread only.
#pragma once

#include "platform/ui/messages.h"
#include "platform/ui/wnd.h"

// lParam: a POINT* to fill with a client point; a window that fills it answers nonzero.
inline constexpr UINT WM_QUERY_MENU_ANCHOR = WM_APP + 0x700;

// The screen point for a menu opened from the keyboard in wnd: the window's answer, else the
// foot of the caret when wnd owns it, else the top-left corner of its client area.
CPoint KeyboardMenuPoint(CWnd* wnd);
