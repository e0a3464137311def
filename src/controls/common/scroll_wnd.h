// CScrollWnd: the abstract base of the program's scrolling child windows (the editor and the
// grid). Positions are row and column indices; the subclass gives the geometry, the base turns
// bar messages, the wheel and scroll requests into clamped moves of the content, keeps the bars
// in step and calls OnScrolled after every move. In parent-bar mode the positions live on the
// parent's bars (a pane of a splitter with shared bars). UI thread only.
#pragma once

#include "platform/ui/scroll_bar.h"
#include "platform/ui/wnd.h"

class CSplitterWnd;

// Option bits of m_scrollFlags
inline constexpr DWORD SWF_HSCROLL_NOBAR = 0x01;
inline constexpr DWORD SWF_VBAR_BY_NEED = 0x02;
inline constexpr DWORD SWF_HBAR_BY_NEED = 0x04;
inline constexpr DWORD SWF_VSCROLL_NOBAR = 0x08;
inline constexpr DWORD SWF_KEEP_OWN_BARS = 0x80;

class CScrollWnd : public CWnd {
public:
    CScrollWnd();

    DWORD m_scrollFlags = 0;
    BOOL m_canScrollV = FALSE;
    BOOL m_canScrollH = FALSE;
    double m_wheelDivisor = 40.0;
    BOOL m_useParentBars = FALSE;
    BOOL m_thumbTracking = FALSE;
    BOOL m_inMdiFrame = FALSE;

    // Geometry from the subclass: counts and positions in rows or columns, sizes in pixels.
    virtual int GetHPageCount() = 0;
    virtual int GetVPageCount() = 0;
    virtual int GetFixedWidth() = 0;
    virtual int GetFixedHeight() = 0;
    virtual int GetRightMargin() { return 0; }
    virtual int GetBottomMargin() { return 0; }
    virtual int GetTotalWidth() = 0;
    virtual int GetTotalHeight() = 0;
    // Pixels the content moves when the position goes from one index to the other (positive
    // when the second is the smaller).
    virtual int GetHPixelDelta(int from, int to) = 0;
    virtual int GetVPixelDelta(int from, int to) = 0;
    virtual int GetVScrollMin() { return 0; }
    virtual int GetVScrollMax() { return 0; }
    virtual int GetVScrollPage() { return 0; }
    virtual int GetHScrollMin() { return 0; }
    virtual int GetHScrollMax() { return 0; }
    virtual int GetHScrollPage() { return 0; }
    virtual int GetVLineStep() { return 1; }
    virtual int GetHLineStep() { return 1; }
    // After ScrollBy moved the content, with the deltas asked for (before clamping).
    virtual void OnScrolled(int dx, int dy, BOOL thumbTracking);
    virtual void OnEndScroll();

    // In parent-bar mode, the parent's bar control for a bar this window lacks.
    CScrollBar* GetScrollBarCtrl(int bar) const override;

    // Also called directly by owners and keyboard commands, with GetScrollBarCtrl's result.
    void OnHScroll(UINT code, UINT pos, CScrollBar* bar) override;
    void OnVScroll(UINT code, UINT pos, CScrollBar* bar) override;
    // Low byte: horizontal code, high byte: vertical code; 0xFF leaves that axis alone.
    void OnScroll(UINT codes, int thumbPos);
    // Moves by dx columns and dy rows; FALSE when nothing moved.
    BOOL ScrollBy(int dx, int dy, BOOL thumbTracking);
    // After any change of content size, window size, font or layout. Showing or hiding a bar
    // resizes the window, whose OnSize asks again: such a request is served by the running call
    // once its pass is done, never nested.
    void UpdateScrollBars();

    int GetScrollPosEx(int bar);
    int GetScrollLimitEx(int bar);
    void SetScrollPosEx(int bar, int pos);
    void SetScrollInfoEx(int bar, SCROLLINFO* info, BOOL redraw);
    void GetViewClientRect(RECT* rect);
    CSplitterWnd* GetParentSplitter();
    BOOL NeedVScrollBar(int clientHeight);
    BOOL NeedHScrollBar(int clientWidth);

protected:
    int OnCreate(LPCREATESTRUCT cs) override;
    BOOL OnMouseWheel(UINT flags, short delta, CPoint point) override;
    void OnRButtonDown(UINT flags, CPoint point) override;

private:
    // The window whose bars hold the positions: the parent in parent-bar mode, else this one.
    CWnd* GetBarOwner();
    void OnBarScroll(int which, UINT code, CScrollBar* bar);
    // One pass of UpdateScrollBars; with keepShown no bar that is shown is hidden.
    void PlaceScrollBars(BOOL keepShown);

    BOOL m_placingBars = FALSE;
    BOOL m_barsAskedAgain = FALSE;

    // Wheel input not yet turned into steps, kept while the wheel turns one way.
    double m_wheelCarry = 0;
    int m_wheelDirection = 0;
};
