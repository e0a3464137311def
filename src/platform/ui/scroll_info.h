// SCROLLINFO and the state of one scroll bar with the platform's rules: range, page, position
// clamped to the scroll limit, 32-bit track position, enabled arrows. Used by CWnd's own bars
// and CScrollBar. UI thread only, like the window that owns the bar.
#pragma once

#include "platform/base/win_types.h"

struct SCROLLINFO {
    UINT cbSize = sizeof(SCROLLINFO);
    UINT fMask = 0;
    int nMin = 0;
    int nMax = 0;
    UINT nPage = 0;
    int nPos = 0;
    int nTrackPos = 0;
};
using LPSCROLLINFO = SCROLLINFO*;

class ScrollBarState {
public:
    // Applies the masked parts of info. New range or page parameters that leave nothing to
    // scroll disable the bar, parameters that scroll enable it. The platform hides a standard
    // bar instead (unless SIF_DISABLENOSCROLL) and shows it again later; here a bar shows and
    // hides only by its window's style, because that hiding resizes the window, whose
    // WM_SIZE lays the bars out again and can flip the two bars on and off without end.
    void SetInfo(const SCROLLINFO& info);
    void GetInfo(SCROLLINFO* info) const;

    int Min() const { return m_min; }
    int Max() const { return m_max; }
    UINT Page() const { return m_page; }
    int Pos() const { return m_pos; }
    // Clamps and stores; returns the previous position.
    int SetPos(int pos);
    // Largest position: the range maximum less the page plus one (the maximum with no page).
    int Limit() const;
    int TrackPos() const { return m_tracking ? m_trackPos : m_pos; }
    void BeginTrack(int trackPos);
    void EndTrack() { m_tracking = false; }

    // ESB_* flags: which arrows are disabled.
    UINT DisabledArrows() const { return m_disabledArrows; }
    void SetDisabledArrows(UINT esb) { m_disabledArrows = esb; }

private:
    int Clamp(int pos) const;

    // A new standard bar scrolls 0..100, as the platform's do.
    int m_min = 0;
    int m_max = 100;
    UINT m_page = 0;
    int m_pos = 0;
    int m_trackPos = 0;
    bool m_tracking = false;
    UINT m_disabledArrows = 0;
};
