// The platform's scroll-bar arithmetic: page fitted to the range, position kept within
// min .. max - (page - 1).
#include "platform/ui/scroll_info.h"

#include "platform/ui/messages.h"

#include <algorithm>

int ScrollBarState::Limit() const
{
    long long limit = static_cast<long long>(m_max) - std::max<long long>(m_page, 1) + 1;
    return static_cast<int>(std::max<long long>(limit, m_min));
}

int ScrollBarState::Clamp(int pos) const
{
    return std::clamp(pos, m_min, Limit());
}

int ScrollBarState::SetPos(int pos)
{
    int previous = m_pos;
    m_pos = Clamp(pos);
    return previous;
}

void ScrollBarState::BeginTrack(int trackPos)
{
    m_tracking = true;
    m_trackPos = std::clamp(trackPos, m_min, Limit());
}

void ScrollBarState::SetInfo(const SCROLLINFO& info)
{
    if (info.fMask & SIF_PAGE)
        m_page = info.nPage;
    if (info.fMask & SIF_RANGE) {
        // An inverted range collapses to its minimum.
        m_min = info.nMin;
        m_max = std::max(info.nMin, info.nMax);
    }
    long long span = static_cast<long long>(m_max) - m_min + 1;
    if (m_page > span)
        m_page = static_cast<UINT>(span);
    if (info.fMask & SIF_POS)
        m_pos = info.nPos;
    m_pos = Clamp(m_pos);
    // A change of the page alone leaves the arrows as they are, as on the platform.
    if ((info.fMask & (SIF_RANGE | SIF_PAGE | SIF_DISABLENOSCROLL)) && info.fMask != SIF_PAGE)
        m_disabledArrows = m_min < Limit() ? ESB_ENABLE_BOTH : ESB_DISABLE_BOTH;
}

void ScrollBarState::GetInfo(SCROLLINFO* info) const
{
    if (info->fMask & SIF_RANGE) {
        info->nMin = m_min;
        info->nMax = m_max;
    }
    if (info->fMask & SIF_PAGE)
        info->nPage = m_page;
    if (info->fMask & SIF_POS)
        info->nPos = m_pos;
    if (info->fMask & SIF_TRACKPOS)
        info->nTrackPos = TrackPos();
}
