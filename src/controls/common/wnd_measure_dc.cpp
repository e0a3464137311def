// Measuring through a window's DC: widths are GetTextExtentPoint32 of the character.
#include "controls/common/wnd_measure_dc.h"

#include "platform/ui/wnd.h"
#include "text/wstr.h"

// Measures characters through a DC that is taken late: nothing is fetched here, and each measuring
// method goes through Dc, which gets the DC and selects the font once. Release undoes both, and
// the destructor calls it.
CWndMeasureDC::CWndMeasureDC(CWnd* wnd, CFont* font) : m_wnd(wnd), m_font(font)
{
}

CWndMeasureDC::~CWndMeasureDC()
{
    Release();
}

CDC* CWndMeasureDC::Dc()
{
    if (m_dc != nullptr)
        return m_dc;
    if (m_wnd != nullptr && m_wnd->GetSafeHwnd() != nullptr) {
        m_dc = m_wnd->GetDC();
    } else {
        // No window to ask, so a memory DC compatible with the screen serves.
        m_ownDc = std::make_unique<CDC>();
        m_ownDc->CreateCompatibleDC(nullptr);
        m_dc = m_ownDc.get();
    }
    if (m_font != nullptr)
        m_previousFont = m_dc->SelectObject(m_font);
    return m_dc;
}

void CWndMeasureDC::Release()
{
    if (m_dc == nullptr)
        return;
    // The font must go back before the DC does.
    if (m_font != nullptr)
        m_dc->SelectObject(m_previousFont);
    if (m_ownDc)
        m_ownDc.reset();
    else if (m_wnd != nullptr)
        m_wnd->ReleaseDC(m_dc);
    m_dc = nullptr;
    m_previousFont = nullptr;
}

int CWndMeasureDC::MeasureChar(unsigned cp)
{
    // Room for a surrogate pair: U+1F600 takes two units.
    WCHAR units[2];
    int count = static_cast<int>(wstr_put_cp(units, cp) - units);
    SIZE size;
    Dc()->GetTextExtentPoint32(units, count, &size);
    return size.cx;
}

bool CWndMeasureDC::IsFixedPitch()
{
    TEXTMETRIC tm;
    Dc()->GetTextMetrics(&tm);
    // The flag is named the wrong way round: when set, the pitch is variable.
    return (tm.tmPitchAndFamily & TMPF_FIXED_PITCH) == 0;
}

void CWndMeasureDC::MeasureAscii(int* widths)
{
    // Fills 95 entries (0x20 to 0x7E inclusive); widths[0] is the space.
    Dc()->GetCharWidth32(0x20, 0x7E, widths);
}
