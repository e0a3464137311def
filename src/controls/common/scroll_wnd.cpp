// CScrollWnd: scroll codes to positions, clamped moves with window scrolling, bars by need.
#include "controls/common/scroll_wnd.h"

#include "platform/ui/dialog.h"
#include "platform/ui/mdi_frame_wnd.h"
#include "platform/ui/splitter_wnd.h"

#include <climits>
#include <cmath>

namespace {

// Stands in a code byte for an axis that does not move. OnScroll takes the horizontal code from
// the low byte and the vertical one from the byte above.
constexpr UINT kNoMove = 0xFF;

// Targets are worked out in 64 bits because SB_BOTTOM asks for INT_MAX: from a negative position
// the difference would not fit an int.
int ClampToInt(long long value)
{
    if (value > INT_MAX)
        return INT_MAX;
    if (value < INT_MIN)
        return INT_MIN;
    return static_cast<int>(value);
}

} // namespace

CScrollWnd::CScrollWnd() = default;

void CScrollWnd::OnScrolled(int, int, BOOL)
{
}

void CScrollWnd::OnEndScroll()
{
}

// Gives a bar only when the parent's bars are used and this window has no bar of that direction
// itself; null means the window's own bar counts.
CScrollBar* CScrollWnd::GetScrollBarCtrl(int bar) const
{
    if (!m_useParentBars)
        return nullptr;
    DWORD style = bar == SB_VERT ? WS_VSCROLL : WS_HSCROLL;
    if (GetStyle() & style)
        return nullptr;
    CWnd* parent = GetParent();
    return parent ? parent->GetScrollBarCtrl(bar) : nullptr;
}

// The window whose bars hold the position and whose client area is measured. Without a parent it
// falls back to this window, so the result is never null.
CWnd* CScrollWnd::GetBarOwner()
{
    return m_useParentBars && GetParent() ? GetParent() : this;
}

void CScrollWnd::OnHScroll(UINT code, UINT, CScrollBar* bar)
{
    OnBarScroll(SB_HORZ, code, bar);
}

void CScrollWnd::OnVScroll(UINT code, UINT, CScrollBar* bar)
{
    OnBarScroll(SB_VERT, code, bar);
}

void CScrollWnd::OnBarScroll(int which, UINT code, CScrollBar* bar)
{
    // A bar control may handle its own message first; when it does, nothing scrolls here.
    if (bar != nullptr && bar->SendChildNotifyLastMsg())
        return;
    // Drops messages from a bar other than the one in use. For the window's own bars both sides
    // are null and the message goes on.
    if (bar != GetScrollBarCtrl(which))
        return;
    SCROLLINFO info;
    // The position is asked from the bar because the scroll message itself carries only 16 bits of
    // it.
    GetBarOwner()->GetScrollInfo(which, &info, SIF_POS | SIF_TRACKPOS);
    int pos = code == SB_THUMBTRACK ? info.nTrackPos : info.nPos;
    code &= 0xFF;
    // With SB_PAGEDOWN, which is 3, a horizontal bar gives 0xFF03 and a vertical one 0x03FF, so
    // one call moves one axis.
    OnScroll(which == SB_HORZ ? code | (kNoMove << 8) : (code << 8) | kNoMove, pos);
}

void CScrollWnd::OnScroll(UINT codes, int thumbPos)
{
    int oldX = GetScrollPosEx(SB_HORZ);
    int oldY = GetScrollPosEx(SB_VERT);
    BOOL tracking = FALSE;
    // Turns a code into a target position without regard to the range; ScrollBy does the clamping.
    // Codes not listed, SB_THUMBPOSITION among them, leave the position alone.
    auto step = [&](UINT code, int p, int line, int page) -> long long {
        switch (code) {
        case SB_LINEUP:
            return static_cast<long long>(p) - line;
        case SB_LINEDOWN:
            return static_cast<long long>(p) + line;
        case SB_PAGEUP: {
            // A page moves one line less than it shows, so a line stays in view, but always at
            // least one line: from 10 a page of 5 goes to 6, and a page of 1, which would stay at
            // 10, goes to 9.
            long long to = static_cast<long long>(p) - page + 1;
            return to < p ? to : static_cast<long long>(p) - 1;
        }
        case SB_PAGEDOWN: {
            long long to = static_cast<long long>(p) + page - 1;
            return to > p ? to : static_cast<long long>(p) + 1;
        }
        case SB_THUMBTRACK:
            // The member stays set between messages until SB_ENDSCROLL; the local flag speaks for
            // this one message and is handed on to OnScrolled.
            m_thumbTracking = TRUE;
            tracking = TRUE;
            return thumbPos;
        case SB_TOP:
            return 0;
        case SB_BOTTOM:
            return INT_MAX;
        case SB_ENDSCROLL:
            m_thumbTracking = FALSE;
            OnEndScroll();
            return p;
        default:
            return p;
        }
    };
    long long newX = oldX;
    long long newY = oldY;
    UINT hcode = codes & 0xFF;
    UINT vcode = (codes >> 8) & 0xFF;
    if (hcode != kNoMove)
        newX = step(hcode, oldX, GetHLineStep(), GetHPageCount());
    if (vcode != kNoMove)
        newY = step(vcode, oldY, GetVLineStep(), GetVPageCount());
    ScrollBy(ClampToInt(newX - oldX), ClampToInt(newY - oldY), tracking);
}

// Moves by a distance in scroll positions, not pixels, and returns TRUE only when a position
// really changed.
BOOL CScrollWnd::ScrollBy(int dx, int dy, BOOL thumbTracking)
{
    CScrollBar* vbar = GetScrollBarCtrl(SB_VERT);
    bool vUsable = vbar ? vbar->IsWindowEnabled() != FALSE : (GetStyle() & WS_VSCROLL) != 0;
    // An axis is blocked when its bar is missing or disabled or when PlaceScrollBars found nothing
    // to scroll. The NOBAR flag lifts the block for windows that scroll without showing a bar.
    if ((!vUsable || !m_canScrollV) && !(m_scrollFlags & SWF_VSCROLL_NOBAR))
        dy = 0;
    CScrollBar* hbar = GetScrollBarCtrl(SB_HORZ);
    bool hUsable = hbar ? hbar->IsWindowEnabled() != FALSE : (GetStyle() & WS_HSCROLL) != 0;
    if ((!hUsable || !m_canScrollH) && !(m_scrollFlags & SWF_HSCROLL_NOBAR))
        dx = 0;

    int oldX = GetScrollPosEx(SB_HORZ);
    int oldY = GetScrollPosEx(SB_VERT);
    // The sum is made in 64 bits since delta may be near INT_MAX. A negative limit counts as 0, so
    // an empty range pins the position.
    auto clamp = [](int old, int delta, int min, int limit) {
        long long to = static_cast<long long>(old) + delta;
        if (to < min)
            return min;
        if (limit < 0)
            limit = 0;
        return to > limit ? limit : static_cast<int>(to);
    };
    int newX = clamp(oldX, dx, GetHScrollMin(), GetScrollLimitEx(SB_HORZ));
    int newY = clamp(oldY, dy, GetVScrollMin(), GetScrollLimitEx(SB_VERT));
    // Nothing is redrawn and OnScrolled is not called when the clamp leaves both positions as they
    // were, for instance at the end of the range.
    if (newX == oldX && newY == oldY)
        return FALSE;

    CRect client;
    GetViewClientRect(&client);
    int fixedWidth = GetFixedWidth();
    int fixedHeight = GetFixedHeight();
    int right = client.Width() - GetRightMargin();
    int bottom = client.Height() - GetBottomMargin();
    int pixelsX = GetHPixelDelta(oldX, newX);
    int pixelsY = GetVPixelDelta(oldY, newY);
    // The part that moves in both directions: it leaves out the fixed rows at the top, the fixed
    // columns at the left and the margins at the right and bottom.
    CRect content(fixedWidth, fixedHeight, right, bottom);
    ScrollWindow(pixelsX, pixelsY, &content, &content);

    if (newX != oldX)
        SetScrollPosEx(SB_HORZ, newX);
    if (newY != oldY)
        SetScrollPosEx(SB_VERT, newY);

    // The fixed rows follow a horizontal move only and the fixed columns below a vertical one
    // only, so headings stay in line with the content. The corner where they meet never moves.
    if (newX != oldX && fixedHeight != 0) {
        CRect band(fixedWidth, 0, right, fixedHeight);
        ScrollWindow(pixelsX, 0, &band, &band);
    }
    if (newY != oldY && fixedWidth != 0) {
        CRect band(0, fixedHeight, fixedWidth, bottom);
        ScrollWindow(0, pixelsY, &band, &band);
    }
    // The hook gets the distance asked for, not the clamped one: at 98 with a limit of 100 a dy of
    // 10 moves by 2 and reports 10. A blocked axis reports 0.
    OnScrolled(dx, dy, thumbTracking);
    return TRUE;
}

void CScrollWnd::UpdateScrollBars()
{
    // Showing or hiding a bar can change the client size and lead back here. The inner call only
    // leaves a mark, and the loop of the outer call makes another pass for it.
    if (m_placingBars) {
        m_barsAskedAgain = TRUE;
        return;
    }
    // A content whose need of a bar changes with that bar (text wrapped at the window's width)
    // could show and hide it for ever: after two free passes bars are only added, which ends.
    constexpr int kFreePasses = 2;
    // Passes 0 and 1 may add and remove bars, passes 2 and 3 only add them. The loop ends earlier
    // when a pass was not asked for again.
    constexpr int kPasses = 4;
    const int oldX = GetScrollPosEx(SB_HORZ);
    const int oldY = GetScrollPosEx(SB_VERT);
    m_placingBars = TRUE;
    for (int pass = 0; pass < kPasses; ++pass) {
        // Cleared before the pass, so that afterwards it tells only of requests the pass itself
        // caused.
        m_barsAskedAgain = FALSE;
        PlaceScrollBars(pass >= kFreePasses);
        if (!m_barsAskedAgain)
            break;
    }
    m_placingBars = FALSE;
    // A shorter range moves the position without a scroll: the pixels shown no longer match.
    if (GetScrollPosEx(SB_HORZ) != oldX || GetScrollPosEx(SB_VERT) != oldY)
        InvalidateRect(nullptr, TRUE);
}

void CScrollWnd::PlaceScrollBars(BOOL keepShown)
{
    constexpr DWORD kBars = WS_VSCROLL | WS_HSCROLL;
    CSplitterWnd* splitter = m_useParentBars ? GetParentSplitter() : nullptr;
    // Under a splitter the bars belong to the splitter, so its style tells which are shown.
    DWORD style = splitter ? splitter->GetScrollStyle() : GetStyle();
    int barWidth = GetSystemMetrics(SM_CXVSCROLL);
    int barHeight = GetSystemMetrics(SM_CYHSCROLL);
    CRect client;
    GetViewClientRect(&client);
    // The room there would be without bars, so that the need does not depend on what is shown now:
    // a client 300 wide beside a bar of 17 counts as 317.
    int width = client.Width() + ((style & WS_VSCROLL) ? barWidth : 0);
    int height = client.Height() + ((style & WS_HSCROLL) ? barHeight : 0);
    // A frame being shrunk to nothing would otherwise flip the bars on and off.
    if (m_inMdiFrame && (height <= barHeight || width <= barWidth))
        return;

    BOOL needV = NeedVScrollBar(height);
    BOOL needH = NeedHScrollBar(width);
    // One bar takes room from the other direction and can make the second bar necessary. With 317
    // pixels of room a content 310 wide fits, but beside a vertical bar of 17 only 300 are left
    // and it needs a horizontal bar too.
    if (needV && !needH)
        needH = NeedHScrollBar(width - barWidth);
    if (needH && !needV)
        needV = NeedVScrollBar(height - barHeight);
    if (keepShown) {
        needV = needV || (style & WS_VSCROLL) != 0;
        needH = needH || (style & WS_HSCROLL) != 0;
    }
    DWORD wanted = (needV ? WS_VSCROLL : 0) | (needH ? WS_HSCROLL : 0);
    if (wanted != (style & kBars)) {
        if (splitter != nullptr) {
            splitter->SetScrollStyle(wanted);
            if ((m_scrollFlags & SWF_KEEP_OWN_BARS) && (GetStyle() & kBars) != kBars)
                ModifyStyle(0, kBars);
            splitter->RecalcLayout();
        } else if (!m_useParentBars) {
            if (static_cast<bool>(style & WS_VSCROLL) != static_cast<bool>(needV))
                ShowScrollBar(SB_VERT, needV);
            if (static_cast<bool>(style & WS_HSCROLL) != static_cast<bool>(needH))
                ShowScrollBar(SB_HORZ, needH);
        }
    }

    // Measured again, since the bars changed above may have changed the client area.
    GetViewClientRect(&client);
    // Despite its name this is true when the content is at least as high as the client area. A
    // lower content disables the bar and, through m_canScrollV, stops ScrollBy on this axis.
    bool fitsV = client.Height() <= GetTotalHeight();
    EnableScrollBar(SB_VERT, fitsV ? ESB_ENABLE_BOTH : ESB_DISABLE_BOTH);
    m_canScrollV = fitsV;
    SCROLLINFO info;
    // The position is not in the mask. It moves only when the new range no longer holds it, which
    // is why UpdateScrollBars compares positions before and after.
    info.fMask = SIF_RANGE | SIF_PAGE;
    info.nMin = GetVScrollMin();
    info.nMax = GetVScrollMax();
    info.nPage = static_cast<UINT>(GetVScrollPage());
    SetScrollInfoEx(SB_VERT, &info, needV);
    if (!needV)
        ShowScrollBar(SB_VERT, FALSE);

    bool fitsH = client.Width() <= GetTotalWidth();
    EnableScrollBar(SB_HORZ, fitsH ? ESB_ENABLE_BOTH : ESB_DISABLE_BOTH);
    m_canScrollH = fitsH;
    info.fMask = SIF_RANGE | SIF_PAGE;
    info.nMin = GetHScrollMin();
    info.nMax = GetHScrollMax();
    info.nPage = static_cast<UINT>(GetHScrollPage());
    SetScrollInfoEx(SB_HORZ, &info, needH);
    if (!needH)
        ShowScrollBar(SB_HORZ, FALSE);
}

int CScrollWnd::GetScrollPosEx(int bar)
{
    return GetBarOwner()->GetScrollPos(bar);
}

int CScrollWnd::GetScrollLimitEx(int bar)
{
    CWnd* parent = GetParent();
    // The parent's limit counts only when the parent has a parent of its own; otherwise the
    // window's own limit is used, even with parent bars on.
    if (m_useParentBars && parent && parent->GetParent())
        return parent->GetScrollLimit(bar);
    return GetScrollLimit(bar);
}

void CScrollWnd::SetScrollPosEx(int bar, int pos)
{
    if (!m_useParentBars) {
        SetScrollPos(bar, pos, TRUE);
        return;
    }
    // With parent bars on, a window that has a bar of its own as well keeps both at the same
    // position.
    if (GetStyle() & (bar == SB_VERT ? WS_VSCROLL : WS_HSCROLL))
        SetScrollPos(bar, pos, TRUE);
    GetBarOwner()->SetScrollPos(bar, pos, TRUE);
}

void CScrollWnd::SetScrollInfoEx(int bar, SCROLLINFO* info, BOOL redraw)
{
    if (!m_useParentBars) {
        SetScrollInfo(bar, info, redraw);
        return;
    }
    // The window's own bar takes only a range that leaves something to scroll: with nMax 100 a
    // page of 99 is passed on, a page of 100 is not. The bar owner gets the values in either case.
    if ((GetStyle() & (bar == SB_VERT ? WS_VSCROLL : WS_HSCROLL)) && info->nMax > 0 &&
        info->nPage < static_cast<UINT>(info->nMax))
        SetScrollInfo(bar, info, redraw);
    GetBarOwner()->SetScrollInfo(bar, info, redraw);
}

void CScrollWnd::GetViewClientRect(RECT* rect)
{
    GetBarOwner()->GetClientRect(rect);
}

CSplitterWnd* CScrollWnd::GetParentSplitter()
{
    // The splitter is expected two levels up, with one window between it and this one. Any other
    // ancestor there gives null.
    CWnd* parent = GetParent();
    return parent ? dynamic_cast<CSplitterWnd*>(parent->GetParent()) : nullptr;
}

BOOL CScrollWnd::NeedVScrollBar(int clientHeight)
{
    // Several rows in the splitter always ask for a bar, whatever the content's height. Outside
    // parent mode a window without the by-need flag always has one too; only then does the height
    // decide.
    if (m_useParentBars) {
        CSplitterWnd* splitter = GetParentSplitter();
        if (splitter != nullptr && splitter->GetRowCount() > 1)
            return TRUE;
    } else if (!(m_scrollFlags & SWF_VBAR_BY_NEED)) {
        return TRUE;
    }
    return !(m_scrollFlags & SWF_VSCROLL_NOBAR) && clientHeight < GetTotalHeight();
}

BOOL CScrollWnd::NeedHScrollBar(int clientWidth)
{
    if (m_useParentBars) {
        CSplitterWnd* splitter = GetParentSplitter();
        if (splitter != nullptr && splitter->GetColumnCount() > 1)
            return TRUE;
    } else if (!(m_scrollFlags & SWF_HBAR_BY_NEED)) {
        return TRUE;
    }
    return !(m_scrollFlags & SWF_HSCROLL_NOBAR) && clientWidth < GetTotalWidth();
}

int CScrollWnd::OnCreate(LPCREATESTRUCT cs)
{
    if (CWnd::OnCreate(cs) == -1)
        return -1;
    // A bar style given at creation means a bar that stays; a window created without it gets the
    // bar only while the content needs it.
    if (!(cs->style & WS_VSCROLL))
        m_scrollFlags |= SWF_VBAR_BY_NEED;
    if (!(cs->style & WS_HSCROLL))
        m_scrollFlags |= SWF_HBAR_BY_NEED;
    // The search upwards ends at the first dialog, so a window in a dialog does not count as
    // inside an MDI frame that lies further up. PlaceScrollBars uses the answer for its check on
    // tiny sizes.
    for (CWnd* ancestor = GetParent(); ancestor != nullptr; ancestor = ancestor->GetParent()) {
        if (dynamic_cast<CDialog*>(ancestor) != nullptr)
            break;
        if (dynamic_cast<CMDIFrameWnd*>(ancestor) != nullptr)
            m_inMdiFrame = TRUE;
    }
    return 0;
}

BOOL CScrollWnd::OnMouseWheel(UINT, short delta, CPoint)
{
    // Steps of the divisor with a partial step rounded away from zero, in both directions;
    // what a step overshoots is carried to the next message of the same direction, so that a
    // run of small deltas (touchpads) scrolls as far as one delta of their sum.
    if (m_wheelDivisor <= 0)
        return TRUE;
    int direction = delta > 0 ? 1 : (delta < 0 ? -1 : 0);
    // A turn of the wheel drops the carry, which would otherwise eat into or add to the first step
    // the other way.
    if (direction != m_wheelDirection) {
        m_wheelCarry = 0;
        m_wheelDirection = direction;
    }
    double total = m_wheelCarry + delta;
    int steps = 0;
    if (direction > 0 && total > 0)
        steps = static_cast<int>(std::ceil(total / m_wheelDivisor));
    else if (direction < 0 && total < 0)
        steps = static_cast<int>(std::floor(total / m_wheelDivisor));
    // With a divisor of 120 and deltas of 30, the first message makes one step and carries -90.
    // The next three bring the carry to -60, -30 and 0 without a step, so four messages scroll as
    // far as one delta of 120.
    m_wheelCarry = total - steps * m_wheelDivisor;
    // Negated because a positive delta goes towards smaller positions.
    ScrollBy(0, -steps * GetVLineStep(), FALSE);
    return TRUE;
}

void CScrollWnd::OnRButtonDown(UINT flags, CPoint point)
{
    CWnd* parent = GetParent();
    if (parent == nullptr)
        return;
    // The receiver reads the point in its own client coordinates, so it is converted before it is
    // sent on.
    MapWindowPoints(parent, &point, 1);
    parent->SendMessage(WM_RBUTTONDOWN, flags,
                        MAKELONG(static_cast<WORD>(point.x), static_cast<WORD>(point.y)));
}
