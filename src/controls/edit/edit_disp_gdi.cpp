// The window objects of a shared text: made on first use, deleted with the text.
#include "controls/edit/edit_disp_gdi.h"

#include "platform/ui/dc.h"

CEditDispGdi::~CEditDispGdi()
{
    m_markPen.DeleteObject();
    m_rulerPen.DeleteObject();
    m_caretBitmap.DeleteObject();
}

CBitmap* CEditDispGdi::GetCaretBitmap(const CEditDispData& disp, int width, int height, int key)
{
    // The size starts at -1 by -1, so the first call builds the bitmap.
    if (width == m_caretBitmapSize.cx && height == m_caretBitmapSize.cy && key == m_caretBitmapKey)
        return &m_caretBitmap;
    m_caretBitmap.DeleteObject();
    // Reset before building, so that a failed attempt is not taken for a cached bitmap next time.
    m_caretBitmapSize = {-1, -1};
    CDC dc;
    if (!dc.CreateCompatibleDC(nullptr) ||
        !m_caretBitmap.CreateCompatibleBitmap(&dc, width, height))
        return nullptr;
    CBitmap* old = dc.SelectObject(&m_caretBitmap);
    dc.FillSolidRect(0, 0, width, height,
                     disp.m_colors[kColorImeCaret] ^ disp.m_colors[kColorBackground]);
    // The bitmap must leave the DC before a caller uses it elsewhere.
    dc.SelectObject(old);
    m_caretBitmapSize = {width, height};
    m_caretBitmapKey = key;
    return &m_caretBitmap;
}

CEditDispGdi& EditDispGdi(CEditDispData& disp)
{
    if (!disp.m_windowData)
        disp.m_windowData = std::make_unique<CEditDispGdi>();
    // The cast relies on m_windowData being filled with a CEditDispGdi, as above.
    return static_cast<CEditDispGdi&>(*disp.m_windowData);
}
