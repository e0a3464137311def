// Display data of a text: view slots, selection reset and the default colours.
#include "controls/edit_disp_data.h"

#include <algorithm>

// Holds the display side of a text: a fixed table of view windows, the selection and the colours,
// which start as the defaults.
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
    // The first free slot is taken; kEditMaxViews as the result means that the table is full.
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
            m_views[i] = nullptr;
            return i;
        }
    }
    return kEditMaxViews;
}

void CEditDispData::ResetSelection()
{
    // Column and row -1 mean that there is no selection.
    m_selStart = m_selEnd = m_wordStart = m_wordEnd = POINT{-1, -1};
    m_mouseSelState = 0;
    m_wordDrag = 0;
    m_boxSel = 0;
    m_measureDC.reset();
}
