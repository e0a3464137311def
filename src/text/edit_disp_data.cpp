// Display data of a text: view slots, selection reset and the default colours.
#include "text/edit_disp_data.h"

#include "platform/ui/dc.h"
#include "platform/ui/message_queue.h"

#include <algorithm>

CEditDispData::CEditDispData()
{
    std::copy(std::begin(kEditDefaultColors), std::end(kEditDefaultColors), m_colors);
}

CEditDispData::~CEditDispData()
{
    ResetSelection();
    m_markPen.DeleteObject();
    m_rulerPen.DeleteObject();
    m_caretBitmap.DeleteObject();
}

void CEditDispData::Broadcast(HWND sender, UINT message, WPARAM wParam, LPARAM lParam)
{
    for (HWND view : m_views)
        if (view != nullptr && view != sender)
            ::SendMessage(view, message, wParam, lParam);
}

CBitmap* CEditDispData::GetCaretBitmap(int width, int height, int key)
{
    if (width == m_caretBitmapSize.cx && height == m_caretBitmapSize.cy && key == m_caretBitmapKey)
        return &m_caretBitmap;
    m_caretBitmap.DeleteObject();
    m_caretBitmapSize = {-1, -1};
    CDC dc;
    if (!dc.CreateCompatibleDC(nullptr) ||
        !m_caretBitmap.CreateCompatibleBitmap(&dc, width, height))
        return nullptr;
    CBitmap* old = dc.SelectObject(&m_caretBitmap);
    dc.FillSolidRect(0, 0, width, height, m_colors[kColorImeCaret] ^ m_colors[kColorBackground]);
    dc.SelectObject(old);
    m_caretBitmapSize = {width, height};
    m_caretBitmapKey = key;
    return &m_caretBitmap;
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
