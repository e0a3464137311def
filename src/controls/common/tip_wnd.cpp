// The tip pop-up: measuring and painting its text, placing it over its cell, and hiding it
// when the mouse leaves the cell or clicks (the click then goes on to the window below).
#include "controls/common/tip_wnd.h"

#include "platform/ui/dc.h"
#include "platform/ui/font.h"
#include "platform/ui/gdi.h"
#include "platform/ui/mouse_input.h"
#include "platform/ui/topmost.h"
#include "platform/ui/wnd.h"

namespace {

// The platform's default tab stops: every eight average character widths.
constexpr int kTabStopChars = 8;
constexpr int kTextLeft = 3;
constexpr int kTextTop = 2;
// The hide check ignores this many pixels at the left and right edge of the cell.
constexpr int kEdgeMargin = 3;

// Passes each message to the CTipWindow that owns it, which holds all the state; the owner
// destroys this window in its destructor, so the back pointer stays good.
class CTipPopup : public CWnd {
public:
    explicit CTipPopup(CTipWindow* owner) : m_owner(owner) {}

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        m_owner->WindowProc(message, wParam, lParam);
        // Paint has already opened and closed the paint cycle through CPaintDC, so the default
        // processing must not start a second one.
        if (message == WM_PAINT)
            return 0;
        return CWnd::WindowProc(message, wParam, lParam);
    }

private:
    CTipWindow* m_owner;
};

int TabStop(const CDC& dc)
{
    TEXTMETRIC tm{};
    dc.GetTextMetrics(&tm);
    // At least 1, because ForEachTabbedRun divides by the result. An average width of 7 gives a
    // stop every 56 pixels.
    return std::max<int>(1, tm.tmAveCharWidth * kTabStopChars);
}

// Walks the text's tab-separated runs: run(x, start, count) for each, x relative to the text's
// left edge. Returns the extent of the whole line.
template <class Run> SIZE ForEachTabbedRun(const CDC& dc, const CString& text, Run run)
{
    const int stop = TabStop(dc);
    TEXTMETRIC tm{};
    dc.GetTextMetrics(&tm);
    int x = 0;
    int start = 0;
    const int length = text.GetLength();
    // Runs one step past the last character, so that the end of the text closes the last run as a
    // tab would.
    for (int i = 0; i <= length; ++i) {
        if (i < length && text[i] != u'\t')
            continue;
        const int count = i - start;
        if (count > 0) {
            run(x, start, count);
            x += dc.GetTextExtent(text.GetString() + start, count).cx;
        }
        // A tab moves to the next stop strictly to the right: with stops every 56 pixels, x = 60
        // and x = 56 both go to 112. The end of the text is not a tab and leaves the extent as it
        // is.
        if (i < length)
            x = (x / stop + 1) * stop;
        start = i + 1;
    }
    return SIZE{x, tm.tmHeight};
}

// Takes screen coordinates; right and bottom are outside, so an empty rectangle contains no point.
bool CursorIn(const RECT& rect)
{
    POINT p;
    GetCursorPos(&p);
    return p.x >= rect.left && p.x < rect.right && p.y >= rect.top && p.y < rect.bottom;
}

} // namespace

CTipWindow::CTipWindow() = default;

CTipWindow::~CTipWindow()
{
    Destroy();
}

int CTipWindow::Create(HANDLE)
{
    if (m_window)
        return 1;
    auto window = std::make_unique<CTipPopup>(this);
    const RECT rect = {0, 0, 10, 10};
    if (!window->CreateEx(0, nullptr, u"", WS_POPUP, rect, nullptr, 0))
        return 0;
    MakeTopmostNoActivate(window.get());
    // Stored only after creation succeeded: a null m_window is what makes Show refuse and
    // RecalcSize skip measuring.
    m_window = std::move(window);
    return 1;
}

void CTipWindow::Destroy()
{
    if (!m_window)
        return;
    Hide();
    m_window->DestroyWindow();
    m_window.reset();
}

// Call before Show, which compares the measured width with the cell. A change of m_font alone
// needs RecalcSize.
void CTipWindow::SetText(const CString& text)
{
    m_text = text;
    RecalcSize();
}

void CTipWindow::RecalcSize()
{
    SIZE size{0, 0};
    if (m_window) {
        CDC* dc = m_window->GetDC();
        // The same font as in Paint, or the measured size would not fit the painted text.
        CFont* old = m_font ? dc->SelectObject(m_font) : nullptr;
        size = ForEachTabbedRun(*dc, m_text, [](int, int, int) {});
        if (m_font)
            dc->SelectObject(old);
        m_window->ReleaseDC(dc);
    }
    // A text of 80 by 16 pixels gives 83 and 18; without a window the text counts as 0 by 0,
    // giving 3 and 2.
    m_textWidth = size.cx + 3;
    m_textHeight = size.cy + 2;
}

int CTipWindow::Show(int ownerId, const RECT* cell)
{
    // The old tip goes first, so a call that ends in 0 leaves no tip on screen.
    if (m_shown)
        HideWindow();
    m_cellRect = *cell;
    // A cell without height gets one from the text: a text 16 pixels high makes m_textHeight 18
    // and the cell 20.
    if (m_cellRect.bottom == m_cellRect.top)
        m_cellRect.bottom = m_cellRect.top + m_textHeight + 2;
    // The width compared includes the 3 extra pixels: at m_textWidth 83 a cell of 83 shows no tip,
    // one of 82 does.
    if (!m_window || !CursorIn(m_cellRect) || m_cellRect.right - m_cellRect.left >= m_textWidth)
        return 0;
    m_window->SetTimer(TIP_TIMER_ID, kTipHideCheckMs);
    m_window->SetWindowPos(nullptr, m_cellRect.left + m_offsetX, m_cellRect.top + m_offsetY,
                           m_textWidth + 2, m_cellRect.bottom - m_cellRect.top,
                           SWP_NOZORDER | SWP_NOACTIVATE);
    m_window->Invalidate();
    m_ownerId = ownerId;
    m_shown = TRUE;
    // Shown without activation, so the keyboard focus stays where it was.
    m_window->ShowWindow(SW_SHOWNA);
    return 1;
}

int CTipWindow::Hide()
{
    if (!m_shown)
        return 1;
    HideWindow();
    return 0;
}

void CTipWindow::HideWindow()
{
    m_shown = FALSE;
    if (!m_window)
        return;
    m_window->KillTimer(TIP_TIMER_ID);
    m_window->ShowWindow(SW_HIDE);
}

LRESULT CTipWindow::WindowProc(UINT message, WPARAM wParam, LPARAM)
{
    if (message == WM_PAINT) {
        Paint();
    } else if (message == WM_TIMER && wParam == TIP_TIMER_ID) {
        // A cell from 100 to 200 counts as 103 to 197 here. Show tests the full cell, so a tip
        // opened with the mouse in the edge strip is hidden at the next check.
        RECT inner = m_cellRect;
        inner.left += kEdgeMargin;
        inner.right -= kEdgeMargin;
        if (!CursorIn(inner) && m_shown)
            HideWindow();
    } else if (message >= WM_MOUSEFIRST && message <= WM_MOUSELAST && message != WM_MOUSEMOVE) {
        // Hidden before the press is repeated, so that the new press lands on the window below and
        // not on the tip again. Releases, double clicks and the wheel only hide the tip.
        HideWindow();
        if (message == WM_LBUTTONDOWN)
            mouse_event(MOUSEEVENTF_LEFTDOWN, 0, 0, 0, 0);
        else if (message == WM_RBUTTONDOWN)
            mouse_event(MOUSEEVENTF_RIGHTDOWN, 0, 0, 0, 0);
        else if (message == WM_MBUTTONDOWN)
            mouse_event(MOUSEEVENTF_MIDDLEDOWN, 0, 0, 0, 0);
    }
    return 0;
}

void CTipWindow::Paint()
{
    CPaintDC dc(m_window.get());
    dc.SetBkMode(TRANSPARENT);
    CFont* oldFont = m_font ? dc.SelectObject(m_font) : nullptr;
    CBrush brush(m_bkColor);
    CBrush* oldBrush = dc.SelectObject(&brush);
    // The same size as Show gave the window, so the frame runs along its edge.
    dc.Rectangle(0, 0, m_textWidth + 2, m_cellRect.bottom - m_cellRect.top);
    dc.SetTextColor(m_textColor);
    ForEachTabbedRun(dc, m_text, [&](int x, int start, int count) {
        dc.TextOut(kTextLeft + x, kTextTop, m_text.GetString() + start, count);
    });
    // The brush is destroyed before dc, so it must be out of the DC by then.
    dc.SelectObject(oldBrush);
    if (m_font)
        dc.SelectObject(oldFont);
}
