// Mouse cursors: the standard shapes by their IDC_ names, SetCursor for the window the mouse is
// over (or the window holding the capture), and the wait cursor for long work.
// UI thread only. Cursor handles are static and never freed.
#pragma once

#include "platform/base/win_types.h"

struct HCURSOR__;
using HCURSOR = HCURSOR__*;

// Standard cursor names (the platform passes them as small integers in a string pointer).
using CursorName = const WCHAR*;
inline const CursorName IDC_ARROW = reinterpret_cast<CursorName>(32512);
inline const CursorName IDC_IBEAM = reinterpret_cast<CursorName>(32513);
inline const CursorName IDC_WAIT = reinterpret_cast<CursorName>(32514);
inline const CursorName IDC_CROSS = reinterpret_cast<CursorName>(32515);
inline const CursorName IDC_UPARROW = reinterpret_cast<CursorName>(32516);
inline const CursorName IDC_SIZENWSE = reinterpret_cast<CursorName>(32642);
inline const CursorName IDC_SIZENESW = reinterpret_cast<CursorName>(32643);
inline const CursorName IDC_SIZEWE = reinterpret_cast<CursorName>(32644);
inline const CursorName IDC_SIZENS = reinterpret_cast<CursorName>(32645);
inline const CursorName IDC_SIZEALL = reinterpret_cast<CursorName>(32646);
inline const CursorName IDC_NO = reinterpret_cast<CursorName>(32648);
inline const CursorName IDC_HAND = reinterpret_cast<CursorName>(32649);
inline const CursorName IDC_APPSTARTING = reinterpret_cast<CursorName>(32650);

// Only the standard cursors (instance null); null for other names.
HCURSOR LoadCursor(HANDLE instance, CursorName name);
// Sets the cursor of the window under the mouse; returns the previous cursor.
HCURSOR SetCursor(HCURSOR cursor);
HCURSOR GetCursor();

// The window layer reports the window that mouse messages are going to, and windows that end.
class CWnd;
void SetCursorWindow(CWnd* wnd);
void CursorWindowGone(CWnd* wnd);

// The hourglass while it lives.
class CWaitCursor {
public:
    CWaitCursor();
    ~CWaitCursor();
    CWaitCursor(const CWaitCursor&) = delete;
    CWaitCursor& operator=(const CWaitCursor&) = delete;
    void Restore();

private:
    bool m_active = false;
};
