// Display data of a text: view slots, selection reset and the default colours.
#include "text/edit_disp_data.h"

#include <algorithm>

// Keeps a text's views in a fixed array where null marks a free slot, and its selection as two
// points where a negative row means none. ResetSelection writes that state and also runs on
// destruction.
CEditDispData::CEditDispData()
{
    std::copy(std::begin(kEditDefaultColors), std::end(kEditDefaultColors), m_colors);
}

CEditDispData::~CEditDispData()
{
    ResetSelection();
}

int CEditDispData::AddView(HWND view)
{
    for (int i = 0; i < kEditMaxViews; ++i) {
        if (m_views[i] == nullptr) {
            m_views[i] = view;
            return i;
        }
    }
    return kEditMaxViews;
}

int CEditDispData::RemoveView(HWND view)
{
    for (int i = 0; i < kEditMaxViews; ++i) {
        if (m_views[i] == view) {
            // The other slots do not shift, so each remaining view keeps its index.
            m_views[i] = nullptr;
            return i;
        }
    }
    return kEditMaxViews;
}

BOOL CEditDispData::GetOrderedSelection(POINT* start, POINT* end) const
{
    POINT a = m_selStart;
    POINT b = m_selEnd;
    if (a.y < 0 || b.y < 0 || (a.x == b.x && a.y == b.y))
        return FALSE;
    // A selection from column 5 back to column 1 of the same row is swapped.
    bool swap = b.y < a.y || (b.y == a.y && b.x < a.x);
    *start = swap ? b : a;
    *end = swap ? a : b;
    return TRUE;
}

void CEditDispData::ResetSelection()
{
    m_selStart = m_selEnd = m_wordStart = m_wordEnd = POINT{-1, -1};
    m_mouseSelState = kMouseSelNone;
    m_wordDrag = 0;
    m_boxSel = 0;
    m_measureDC.reset();
}
