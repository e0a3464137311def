// The scroll-bar control: a QScrollBar filling the client area of a child window.
#include "platform/ui/scroll_bar.h"

#include "platform/ui/scroll_bar_widget.h"

#include <QScrollBar>

// Wraps a QScrollBar in a child window and keeps its values in m_state. Setters change the state
// first, which clamps, and then copy it to the widget with SyncScrollBarWidget. What the user does
// comes back through the callback connected in Create and goes to the parent as a scroll message;
// the parent then sets the new position.
BOOL CScrollBar::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    // SBS_VERT is taken out of the window style; the direction is read from the caller's style
    // below.
    if (!CWnd::Create(u"SCROLLBAR", nullptr, style & ~SBS_VERT, rect, parent, id))
        return FALSE;
    bool vertical = style & SBS_VERT;
    m_widget = new QScrollBar(vertical ? Qt::Vertical : Qt::Horizontal, GetClientWidget());
    m_widget->setFocusPolicy(Qt::NoFocus);
    CRect client;
    GetClientRect(&client);
    m_widget->setGeometry(0, 0, client.Width(), client.Height());
    m_widget->show();
    ConnectScrollBarWidget(m_widget, &m_state, [this, vertical](UINT code, int pos) {
        // The parent is looked up at each report. The message holds only 16 bits of the position,
        // so 70000 arrives as 4464; GetScrollInfo with SIF_TRACKPOS gives the full value.
        if (CWnd* owner = GetParent())
            owner->SendMessage(vertical ? WM_VSCROLL : WM_HSCROLL,
                               MAKELONG(static_cast<WORD>(code), static_cast<WORD>(pos)),
                               reinterpret_cast<LPARAM>(m_hWnd));
    });
    SyncScrollBarWidget(m_widget, m_state);
    return TRUE;
}

void CScrollBar::OnSize(UINT type, int cx, int cy)
{
    CWnd::OnSize(type, cx, cy);
    // The widget is null until Create has made it, so an earlier size message must pass.
    if (m_widget != nullptr)
        m_widget->setGeometry(0, 0, cx, cy);
}

BOOL CScrollBar::SetScrollInfo(LPSCROLLINFO info, BOOL)
{
    if (m_hWnd == nullptr)
        return FALSE;
    m_state.SetInfo(*info);
    SyncScrollBarWidget(m_widget, m_state);
    return TRUE;
}

BOOL CScrollBar::GetScrollInfo(LPSCROLLINFO info, UINT mask)
{
    if (m_hWnd == nullptr)
        return FALSE;
    info->fMask = mask;
    m_state.GetInfo(info);
    return TRUE;
}

int CScrollBar::GetScrollPos() const
{
    return m_state.Pos();
}

int CScrollBar::SetScrollPos(int pos, BOOL)
{
    int previous = m_state.SetPos(pos);
    SyncScrollBarWidget(m_widget, m_state);
    return previous;
}

void CScrollBar::SetScrollRange(int minPos, int maxPos, BOOL redraw)
{
    // Only the range is masked in, so page and position stay but are fitted to it: with 0 to 100
    // and a page of 10 the position can reach 91.
    SCROLLINFO info;
    info.fMask = SIF_RANGE;
    info.nMin = minPos;
    info.nMax = maxPos;
    SetScrollInfo(&info, redraw);
}

int CScrollBar::GetScrollLimit()
{
    return m_state.Limit();
}

void CScrollBar::ShowScrollBar(BOOL show)
{
    ShowWindow(show ? SW_SHOWNA : SW_HIDE);
}

BOOL CScrollBar::EnableScrollBar(UINT arrows)
{
    m_state.SetDisabledArrows(arrows);
    SyncScrollBarWidget(m_widget, m_state);
    EnableWindow(arrows != ESB_DISABLE_BOTH);
    return TRUE;
}
