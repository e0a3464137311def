// CScrollBar: a scroll-bar control, a child window of its own (the shared bars of a splitter,
// for instance). It reports to its parent with WM_HSCROLL / WM_VSCROLL carrying its handle in
// lParam. UI thread only; the parent window owns the control's lifetime.
#pragma once

#include "platform/ui/wnd.h"

class QScrollBar;

inline constexpr DWORD SBS_HORZ = 0x0000;
inline constexpr DWORD SBS_VERT = 0x0001;

class CScrollBar : public CWnd {
public:
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);

    BOOL SetScrollInfo(LPSCROLLINFO info, BOOL redraw = TRUE);
    BOOL GetScrollInfo(LPSCROLLINFO info, UINT mask = SIF_ALL);
    int GetScrollPos() const;
    int SetScrollPos(int pos, BOOL redraw = TRUE);
    void SetScrollRange(int minPos, int maxPos, BOOL redraw = TRUE);
    int GetScrollLimit();
    void ShowScrollBar(BOOL show = TRUE);
    // Disabling both arrows disables the control window.
    BOOL EnableScrollBar(UINT arrows = ESB_ENABLE_BOTH);

protected:
    void OnSize(UINT type, int cx, int cy) override;

private:
    ScrollBarState m_state;
    QScrollBar* m_widget = nullptr;
};
