// The demo view: geometry from the font's metrics, rows painted with per-character advances.
#include "demo_text_view.h"

#include "controls/common/wnd_measure_dc.h"
#include "platform/ui/dc.h"
#include "text/char_width_cache.h"
#include "text/edit_data.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

constexpr COLORREF kTextColour = RGB(0, 0, 0);
constexpr COLORREF kBackground = RGB(255, 255, 255);
constexpr COLORREF kMarginText = RGB(0, 100, 0);
constexpr COLORREF kMarginBack = RGB(235, 235, 235);
// Four digit cells plus one blank cell before the text.
constexpr int kMarginDigits = 5;

} // namespace

DemoTextView::DemoTextView(CEditData& data) : m_data(data)
{
}

BOOL DemoTextView::Create(CWnd* parent, const RECT& rect, UINT id)
{
    return CWnd::Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_HSCROLL, rect,
                        parent, id);
}

int DemoTextView::OnCreate(LPCREATESTRUCT cs)
{
    if (CScrollWnd::OnCreate(cs) == -1)
        return -1;
    LOGFONT lf;
    // A negative height asks for the character height, not the cell height.
    lf.lfHeight = -16;
    lf.lfCharSet = SHIFTJIS_CHARSET;
    std::u16string face = u"ＭＳ ゴシック";
    std::copy(face.begin(), face.end(), lf.lfFaceName);
    m_font.CreateFontIndirect(&lf);

    CWndMeasureDC measure(this, &m_font);
    CCharWidthCache& cache = m_data.m_disp.m_widthCache;
    // The cache belongs to the document data and must be reset for this font before any width is
    // taken from it; failure aborts creation.
    if (cache.Reset(&measure) != 0)
        return -1;
    CClientDC dc(this);
    dc.SelectObject(&m_font);
    TEXTMETRIC tm;
    dc.GetTextMetrics(&tm);
    // Row height and character width are later used as divisors, so both are kept at 1 or more.
    m_rowHeight = std::max<int>(1, tm.tmHeight);
    m_charWidth = std::max(1, cache.GetWidth(&measure, u'x'));
    m_marginWidth = kMarginDigits * m_charWidth;
    m_widest = 0;
    for (int row = 0; row < m_data.GetLineCount(); ++row)
        m_widest = std::max(m_widest, MeasureTextWidth(m_data.GetLineText(row), cache, &measure,
                                                       m_data.GetLineLength(row)));
    return 0;
}

void DemoTextView::OnSize(UINT type, int cx, int cy)
{
    CScrollWnd::OnSize(type, cx, cy);
    UpdateScrollBars();
}

int DemoTextView::GetVPageCount()
{
    CRect client;
    GetViewClientRect(&client);
    // Rounds down, so a partly visible last row does not count towards the page.
    return client.Height() / m_rowHeight;
}

int DemoTextView::GetHPageCount()
{
    CRect client;
    GetViewClientRect(&client);
    // The margin does not scroll, so it is left out; a view narrower than the margin gives 0.
    return std::max(0, client.Width() - m_marginWidth) / m_charWidth;
}

int DemoTextView::GetTotalWidth()
{
    return m_marginWidth + m_widest;
}

int DemoTextView::GetTotalHeight()
{
    return m_data.GetLineCount() * m_rowHeight;
}

int DemoTextView::GetVScrollMax()
{
    return m_data.GetLineCount() - 1;
}

int DemoTextView::GetHScrollMax()
{
    // Rounds the widest row up to whole characters, then takes the last index: 81 pixels at 8 each
    // is 11 columns, so 10.
    return (m_widest + m_charWidth - 1) / m_charWidth - 1;
}

void DemoTextView::OnPaint()
{
    CPaintDC dc(this);
    CFont* previous = dc.SelectObject(&m_font);
    CRect client;
    GetClientRect(&client);
    int first = GetScrollPosEx(SB_VERT);
    // Runs until the client height is covered, so it also reaches a partly visible row and rows
    // past the end of the text.
    for (int y = 0, row = first; y < client.Height(); y += m_rowHeight, ++row)
        PaintRow(dc, row, y, client.Width());
    dc.SelectObject(previous);
}

void DemoTextView::PaintRow(CDC& dc, int row, int y, int clientWidth)
{
    CRect margin(0, y, m_marginWidth, y + m_rowHeight);
    CRect text(m_marginWidth, y, clientWidth, y + m_rowHeight);
    dc.FillSolidRect(&text, kBackground);
    dc.FillSolidRect(&margin, kMarginBack);
    // Both backgrounds are already filled, so rows past the end come out blank.
    if (row >= m_data.GetLineCount())
        return;

    std::u16string number(kMarginDigits - 1, u' ');
    // Fills digits from the right: row 41 gives n = 42, placing 2 in the last cell and 4 before
    // it, with blanks in front.
    for (int n = row + 1, i = kMarginDigits - 2; i >= 0 && n > 0; --i, n /= 10)
        number[i] = static_cast<char16_t>(u'0' + n % 10);
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(kMarginText);
    dc.TextOut(0, y, number.data(), static_cast<int>(number.size()));

    // Tabs are drawn as blanks; every unit advances as the width cache says.
    CWndMeasureDC measure(this, &m_font);
    CCharWidthCache& cache = m_data.m_disp.m_widthCache;
    const WCHAR* line = m_data.GetLineText(row);
    int length = m_data.GetLineLength(row);
    std::u16string shown(line, line + length);
    // One advance per UTF-16 unit, as ExtTextOut expects.
    std::vector<int> advances(static_cast<std::size_t>(length), 0);
    int x = 0;
    for (int i = 0; i < length; ++i) {
        if (shown[i] == u'\t') {
            shown[i] = u' ';
            // Advances to the next tab stop: with stops every 32 and x at 40, 32 - 8 = 24 leads to
            // 64.
            advances[i] = cache.GetTabStop() - x % cache.GetTabStop();
        } else if (IS_LOW_SURROGATE(shown[i]) && i > 0 && IS_HIGH_SURROGATE(shown[i - 1])) {
            // The pair's whole width went to its high half, so the low half keeps 0.
            continue;
        } else {
            // Joins a pair into one code point, so D83D DE00 is measured as 0x1F600; a lone
            // surrogate is measured as it stands.
            unsigned cp = shown[i];
            if (IS_HIGH_SURROGATE(shown[i]) && i + 1 < length && IS_LOW_SURROGATE(shown[i + 1]))
                cp = 0x10000 + ((cp - 0xD800) << 10) + (shown[i + 1] - 0xDC00u);
            advances[i] = cache.GetAdvance(&measure, cp);
        }
        x += advances[i];
    }
    // Scrolling shifts the text left, beneath the margin: a 40-pixel margin and 3 columns of 8
    // start it at 16. Clipping to the text rectangle keeps the line number intact.
    int left = m_marginWidth - GetScrollPosEx(SB_HORZ) * m_charWidth;
    dc.SetTextColor(kTextColour);
    dc.ExtTextOut(left, y, ETO_CLIPPED, &text, shown.data(), static_cast<UINT>(length),
                  advances.data());
}
