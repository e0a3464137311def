// The file tabs: owner drawing, close buttons, middle click, the drop target's side of a tab
// drag, and the tip asked from the parent.
#include "controls/common/file_tab_ctrl.h"

#include "platform/ui/clipboard.h"
#include "platform/ui/dc.h"
#include "platform/ui/draw_frame.h"
#include "platform/ui/mouse_input.h"
#include "platform/ui/sys_color.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>

namespace {

// Turns mouse, button and drag events on the tab strip into WM_NOTIFY messages for the parent, and
// paints the tabs. Closing, middle clicks, drops and tip requests go out through Notify with a tab
// index in idFrom. m_dropMark links dragging to painting: the drag-over handler sets it, DrawItem
// shows it and the drop handler computes the target from it. The close buttons are child windows
// laid over the tabs, so UpdateCloseButtons has to run again when tabs change or scroll. A tip
// takes the path OnMouseMove, timer, ShowTip.
constexpr BYTE kCloseGlyph[14] = {0x3C, 0, 0x99, 0, 0xC3, 0, 0xE7, 0, 0xC3, 0, 0x99, 0, 0x3C, 0};
constexpr int kGlyphWidth = 8;
constexpr int kGlyphHeight = 7;
constexpr int kMinTabWidth = 48;
constexpr int kTipDelayMs = 200;
constexpr int kMClickSlop = 5;
constexpr int kMaxDrawnText = 512;

// Scales each channel to 85 percent and drops the fraction: 255 becomes 216.
COLORREF Dimmed(COLORREF c)
{
    auto part = [](BYTE v) { return static_cast<BYTE>(std::min(255.0, v * 0.85)); };
    return RGB(part(GetRValue(c)), part(GetGValue(c)), part(GetBValue(c)));
}

} // namespace

CCloseBtn::CCloseBtn() : m_bkColor(GetSysColor(COLOR_BTNFACE))
{
    std::memcpy(m_glyph, kCloseGlyph, sizeof m_glyph);
}

BOOL CCloseBtn::Create(CWnd* parent)
{
    // Created without WS_VISIBLE, so a button stays hidden until PlaceButton shows it. The buttons
    // share one control id, which is why OnCommand tells them apart by window handle.
    return CButton::Create(u"X", WS_CHILD | BS_OWNERDRAW, CRect(0, 0, m_width, m_width), parent,
                           IDC_TAB_CLOSE_BTN);
}

void CCloseBtn::DrawItem(LPDRAWITEMSTRUCT item)
{
    CDC* dc = item->hDC;
    CRect rect(item->rcItem);
    dc->FillSolidRect(&rect, m_bkColor);
    int offset = m_glyphOffset;
    if (item->itemState & ODS_SELECTED) {
        DrawFrameControl(dc, &rect, DFC_BUTTON, DFCS_BUTTONPUSH | DFCS_PUSHED);
        ++offset;
    } else {
        DrawEdge(dc, &rect, EDGE_ETCHED, BF_RECT);
    }
    dc->SetTextColor(RGB(0, 0, 0));
    DrawMonoBitmap(dc, rect.left + offset, rect.top + offset, m_glyph, kGlyphWidth, kGlyphHeight);
}

CFileTabCtrl::CFileTabCtrl()
    : m_dropTarget(this), m_textColor(GetSysColor(COLOR_WINDOWTEXT)),
      m_activeTabColor(GetSysColor(COLOR_BTNFACE)),
      m_otherTabColor(Dimmed(GetSysColor(COLOR_BTNFACE))),
      m_activeBtnColor(GetSysColor(COLOR_BTNFACE)),
      m_tabFormat(RegisterClipboardFormat(kFileTabDragFormat))
{
}

CFileTabCtrl::~CFileTabCtrl()
{
    // Destroyed in this class's own destructor, while its members still exist and virtual calls
    // still reach its overrides.
    if (m_hWnd != nullptr)
        DestroyWindow();
}

int CFileTabCtrl::OnCreate(LPCREATESTRUCT cs)
{
    if (CTabCtrl::OnCreate(cs) == -1)
        return -1;
    m_dropTarget.Register(this);
    m_closeBtn.Create(this);
    SetMinTabWidth(kMinTabWidth);
    m_tip.Create(nullptr);
    m_tip.m_font = GetFont();
    return 0;
}

void CFileTabCtrl::OnDestroy()
{
    CTabCtrl::OnDestroy();
    m_dropTarget.Revoke();
    m_tabButtons.clear();
    m_tip.Destroy();
}

void CFileTabCtrl::SetTabStyle(DWORD style)
{
    if (style == m_style)
        return;
    m_style = style;
    if (style & (FTS_CLOSEACTIVE | FTS_CLOSEALL)) {
        m_btnOffset = 1;
        SetPadding(CSize(16, 3));
    } else {
        SetPadding(CSize(3, 3));
    }
    // A tab added and taken away again makes the tabs measure themselves anew.
    InsertItem(0, u"");
    UpdateCloseButtons(TRUE);
    DeleteItem(0);
    // With FTS_CLOSEALL the temporary tab took up one more button; this pass, with the tab gone,
    // hides the surplus.
    UpdateCloseButtons(TRUE);
    UpdateCloseButtons(TRUE);
}

// Lays a button over the right end of a tab, 3 pixels in from the edge and 2 pixels lower on a tab
// that is not current. Colour and m_tabIndex are set anew at each placement, so a button reused
// for another tab reports that tab to OnCommand.
void CFileTabCtrl::PlaceButton(CCloseBtn& button, int tab, BOOL repaint)
{
    CRect rect;
    GetItemRect(tab, &rect);
    rect.OffsetRect(0, m_btnOffset);
    if (tab != GetCurSel()) {
        rect.OffsetRect(0, 2);
        button.m_bkColor = m_otherTabColor;
    } else {
        button.m_bkColor = m_activeBtnColor;
    }
    button.m_tabIndex = tab;
    // This rectangle is in screen coordinates, unlike the tab's; that does not matter because just
    // its width is used.
    CRect own;
    button.GetWindowRect(&own);
    button.SetWindowPos(nullptr, rect.right - 3 - own.Width(), rect.top, 0, 0,
                        SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    button.ShowWindow(SW_SHOWNA);
    if (repaint) {
        CRect tabRect;
        GetItemRect(tab, &tabRect);
        InvalidateRect(&tabRect);
    }
    button.Invalidate();
}

// Buttons for FTS_CLOSEALL are made on demand, entry i serving tab i. When tabs go, the surplus
// buttons are hidden and kept for reuse; they are destroyed when the style no longer has the bit.
void CFileTabCtrl::UpdateCloseButtons(BOOL repaint)
{
    if (m_hWnd == nullptr)
        return;
    if ((m_style & FTS_CLOSEACTIVE) && GetCurSel() >= 0)
        PlaceButton(m_closeBtn, GetCurSel(), repaint);
    else
        m_closeBtn.ShowWindow(SW_HIDE);
    if (!(m_style & FTS_CLOSEALL)) {
        m_tabButtons.clear();
        return;
    }
    const int count = GetItemCount();
    for (int i = 0; i < count; ++i) {
        if (static_cast<int>(m_tabButtons.size()) < i + 1) {
            auto button = std::make_unique<CCloseBtn>();
            button->Create(this);
            m_tabButtons.push_back(std::move(button));
        }
        PlaceButton(*m_tabButtons[i], i, repaint);
    }
    for (size_t i = count; i < m_tabButtons.size(); ++i)
        m_tabButtons[i]->ShowWindow(SW_HIDE);
}

// Sends synchronously, so the header may live on the caller's stack, and a larger record that
// begins with an NMHDR can bring the parent's answer back, as ShowTip does. Gives 0 when there is
// no parent.
LRESULT CFileTabCtrl::Notify(UINT code, int tab, NMHDR* header)
{
    NMHDR plain;
    NMHDR* h = header ? header : &plain;
    h->hwndFrom = m_hWnd;
    h->idFrom = static_cast<UINT_PTR>(tab);
    h->code = code;
    CWnd* parent = GetParent();
    return parent ? parent->SendMessage(WM_NOTIFY, GetDlgCtrlID(), reinterpret_cast<LPARAM>(h)) : 0;
}

int CFileTabCtrl::TabAt(CPoint point) const
{
    TCHITTESTINFO hit;
    hit.pt = point;
    return HitTest(&hit);
}

BOOL CFileTabCtrl::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (LOWORD(wParam) != IDC_TAB_CLOSE_BTN)
        return FALSE;
    // The current tab is the answer for m_closeBtn; a sender found among the per-tab buttons
    // replaces it with its own index.
    int tab = GetCurSel();
    if (m_style & FTS_CLOSEALL) {
        HWND sender = reinterpret_cast<HWND>(lParam);
        for (const auto& button : m_tabButtons)
            if (button->m_hWnd == sender)
                tab = button->m_tabIndex;
    }
    Notify(FTN_CLOSE, tab);
    return TRUE;
}

void CFileTabCtrl::DrawItem(LPDRAWITEMSTRUCT item)
{
    CDC* dc = item->hDC;
    const bool current = item->itemState & ODS_SELECTED;
    const CRect rect(item->rcItem);
    std::u16string text = GetItemText(static_cast<int>(item->itemID));
    if (text.size() > kMaxDrawnText)
        text.resize(kMaxDrawnText);
    dc->SetTextColor(m_textColor);
    dc->SetBkColor(current ? m_activeTabColor : m_otherTabColor);
    dc->ExtTextOut(rect.left + (current ? 8 : 4), rect.top + 3, ETO_OPAQUE, &rect, text.c_str(),
                   static_cast<UINT>(text.size()), nullptr);
    const int index = static_cast<int>(item->itemID);
    // Mark m stands for the gap before tab m. With mark 2, tab 2 paints 2 pixels on its left edge
    // and tab 1 paints 2 on its right, so a mark after the last tab is visible too.
    if (m_dropMark == index)
        dc->FillSolidRect(rect.left, rect.top + 1, 2, rect.Height() - 2, m_textColor);
    else if (m_dropMark == index + 1)
        dc->FillSolidRect(rect.right - 2, rect.top + 1, 2, rect.Height() - 2, m_textColor);
}

void CFileTabCtrl::OnLButtonDown(UINT flags, CPoint point)
{
    const int tab = TabAt(point);
    if ((m_style & (FTS_DRAGMOVE | FTS_CLOSEACTIVE | FTS_CLOSEALL)) && tab >= 0 &&
        tab != GetCurSel())
        m_closeBtn.ShowWindow(SW_HIDE);
    CTabCtrl::OnLButtonDown(flags, point);
    if (!(m_style & FTS_DRAGMOVE) || tab < 0)
        return;
    // The index travels as 4 raw bytes, the form DraggedTab reads back.
    const int32_t index = tab;
    std::string block(sizeof index, '\0');
    std::memcpy(block.data(), &index, sizeof index);
    COleDataSource source;
    source.CacheData(m_tabFormat, block);
    source.DoDragDrop(this, DROPEFFECT_MOVE);
    m_dropMark = -1;
}

void CFileTabCtrl::OnLButtonDblClk(UINT flags, CPoint point)
{
    CWnd* parent = GetParent();
    if (TabAt(point) >= 0 || parent == nullptr) {
        CTabCtrl::OnLButtonDblClk(flags, point);
        return;
    }
    // The parent expects its own client coordinates, so the point goes through screen coordinates
    // before being packed into two 16-bit halves.
    ClientToScreen(&point);
    parent->ScreenToClient(&point);
    parent->SendMessage(
        WM_LBUTTONDBLCLK, flags,
        static_cast<LPARAM>(MAKELONG(static_cast<WORD>(point.x), static_cast<WORD>(point.y))));
}

void CFileTabCtrl::OnMButtonDown(UINT, CPoint point)
{
    if (TabAt(point) < 0)
        return;
    m_mclickPoint = point;
    // Capture brings the release here even if the mouse has left the strip, and tells OnMButtonUp
    // that the press began on a tab.
    SetCapture();
}

void CFileTabCtrl::OnMButtonUp(UINT, CPoint point)
{
    if (GetCapture() != this)
        return;
    ReleaseCapture();
    const CPoint down = m_mclickPoint;
    m_mclickPoint = CPoint(-1, -1);
    // PtInRect leaves out the right and bottom edges: after a press at x 100, a release from 95 to
    // 104 counts. It must also hit the same tab.
    const CRect square(down.x - kMClickSlop, down.y - kMClickSlop, down.x + kMClickSlop,
                       down.y + kMClickSlop);
    if (!square.PtInRect(point))
        return;
    const int tab = TabAt(down);
    if (tab >= 0 && TabAt(point) == tab)
        Notify(FTN_MCLICK, tab);
}

void CFileTabCtrl::SetDropMark(int mark)
{
    // Drag-over calls keep coming while the mouse moves within one half of a tab; without this
    // test each would repaint the strip.
    if (mark == m_dropMark)
        return;
    m_dropMark = mark;
    Invalidate();
}

int CFileTabCtrl::DraggedTab(COleDataObject* data) const
{
    std::string block;
    // The size is checked before the copy, and memcpy is used because the bytes of a string need
    // not be aligned for an int32_t.
    if (data == nullptr || !data->GetData(m_tabFormat, &block) || block.size() < sizeof(int32_t))
        return -1;
    int32_t index;
    std::memcpy(&index, block.data(), sizeof index);
    return index;
}

DROPEFFECT CFileTabCtrl::OnDropTargetEnter(COleDataObject*, CPoint)
{
    return DROPEFFECT_NONE;
}

DROPEFFECT CFileTabCtrl::OnDropTargetOver(COleDataObject* data, CPoint point)
{
    const int dragged = DraggedTab(data);
    if (dragged < 0)
        return DROPEFFECT_NONE;
    const int tab = TabAt(point);
    if (tab < 0) {
        SetDropMark(-1);
        return DROPEFFECT_NONE;
    }
    if (dragged == tab) {
        SetDropMark(tab);
        return DROPEFFECT_NONE;
    }
    CRect rect;
    GetItemRect(tab, &rect);
    // Past the tab's middle the mark goes behind it: for tab 3 spanning 100 to 200, x 160 gives
    // mark 4 and x 140 gives mark 3.
    SetDropMark(point.x > rect.left + (rect.right - rect.left) / 2 ? tab + 1 : tab);
    return DROPEFFECT_MOVE;
}

BOOL CFileTabCtrl::OnDropTargetDrop(COleDataObject* data, DROPEFFECT, CPoint)
{
    const int dragged = DraggedTab(data);
    BOOL moved = FALSE;
    if (dragged >= 0 && m_dropMark >= 0) {
        // The mark counts gaps with the dragged tab still in place, and taking that tab out shifts
        // later ones down. Tab 1 dropped at mark 4 goes to index 3; tab 4 at mark 1 goes to 1. For
        // tab 1, marks 1 and 2 both give 1, so nothing moves.
        const int target = dragged < m_dropMark ? m_dropMark - 1 : m_dropMark;
        if (target != dragged) {
            Notify(FTN_MOVED, target);
            moved = TRUE;
        }
    }
    m_dropMark = -1;
    Invalidate();
    return moved;
}

void CFileTabCtrl::OnDropTargetLeave()
{
    m_dropMark = -1;
    Invalidate();
}

void CFileTabCtrl::OnMouseMove(UINT flags, CPoint point)
{
    if ((m_style & FTS_TIPS) && TabAt(point) >= 0) {
        // Movement over a tab restarts the delay, so the tip waits for the mouse to rest. After a
        // tip, the first move on that same tab just clears m_tipTab, and the next one starts the
        // delay again.
        if (TabAt(point) != m_tipTab) {
            KillTimer(kFileTabTipTimer);
            m_tipPoint = point;
            SetTimer(kFileTabTipTimer, kTipDelayMs);
        }
        m_tipTab = -1;
    }
    CTabCtrl::OnMouseMove(flags, point);
}

void CFileTabCtrl::OnTimer(UINT_PTR id)
{
    if (id != kFileTabTipTimer) {
        CTabCtrl::OnTimer(id);
        return;
    }
    // Stopped first, so one rest of the mouse asks for one tip.
    KillTimer(kFileTabTipTimer);
    CPoint cursor;
    GetCursorPos(&cursor);
    ScreenToClient(&cursor);
    if (cursor == m_tipPoint)
        ShowTip();
}

void CFileTabCtrl::ShowTip()
{
    const int tab = TabAt(m_tipPoint);
    if (tab < 0)
        return;
    // Recorded before the parent is asked, so a tab without tip text counts as handled too.
    m_tipTab = tab;
    FileTabTipText record{};
    Notify(FTN_GETTIPTEXT, tab, &record.hdr);
    // The parent's text ends at the buffer's end whatever it wrote.
    record.text[kFileTabTipTextSize - 1] = 0;
    if (record.text[0] == 0)
        return;
    m_tip.SetText(record.text);
    CRect rect(m_tipPoint.x - 8, m_tipPoint.y - 6, m_tipPoint.x + 12, m_tipPoint.y - 6);
    ClientToScreen(&rect);
    m_tip.Show(static_cast<int>(GetDlgCtrlID()), &rect);
}

void CFileTabCtrl::OnHScroll(UINT code, UINT pos, CScrollBar* bar)
{
    // The base class scrolls first, since the buttons are placed from the tabs' new rectangles.
    CTabCtrl::OnHScroll(code, pos, bar);
    UpdateCloseButtons(TRUE);
}
