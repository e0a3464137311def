// CEditCtrl mouse: caret placement and selection by clicks and drags (stream, box, word-wise,
// whole lines, triple click), scrolling while dragging outside the text, links and their
// cursor, the right button, and drag-and-drop editing as source and as target.
#include "controls/edit/edit_ctrl.h"

#include "platform/base/key_state.h"
#include "platform/ui/clipboard.h"
#include "platform/ui/cursor.h"
#include "platform/ui/ime.h"
#include "platform/ui/mouse_input.h"
#include "platform/ui/shell_open.h"
#include "text/undo_list.h"

#include <algorithm>
#include <array>

namespace {

constexpr std::array<std::u16string_view, 4> kLinkPrefixes = {u"http://", u"https://", u"ftp://",
                                                              u"www."};
constexpr int kDropCaretWidth = 2;

// Tests the down bit of GetKeyState, for keys that the mouse and drag messages do not report here.
bool MouseKeyHeld(int vk)
{
    return (GetKeyState(vk) & 0x8000) != 0;
}

} // namespace

// The comparison is case-sensitive and starts at the first character. A text shorter than a prefix
// does not match, since substr just returns what there is, and null gives FALSE.
BOOL IsLinkUrlPrefix(const WCHAR* text)
{
    if (text == nullptr)
        return FALSE;
    std::u16string_view view(text);
    return std::any_of(kLinkPrefixes.begin(), kLinkPrefixes.end(), [&](std::u16string_view prefix) {
        return view.substr(0, prefix.size()) == prefix;
    });
}

// ---- buttons

void CEditCtrl::OnLButtonDown(UINT flags, CPoint point)
{
    // Focus comes first, so the caret exists before the click places it.
    if (!HasFocus())
        SetFocus();
    HIMC imc = ImmGetContext(m_hWnd);
    if (imc != nullptr) {
        // A click during a composition only completes the composed text and goes no further.
        // Without the return the click would move the caret as well. The size query can return a
        // negative error code, hence the test for more than 0.
        bool composing =
            ImmGetOpenStatus(imc) && ImmGetCompositionStringW(imc, GCS_COMPSTR, nullptr, 0) > 0;
        if (composing)
            ImmNotifyIME(imc, NI_COMPOSITIONSTR, CPS_COMPLETE, 0);
        ImmReleaseContext(m_hWnd, imc);
        if (composing)
            return;
    }
    // OnLButtonDblClk arms this for the length of the double-click time. The next press disarms it
    // whether or not it hits the same character, and selects the whole line only if it does.
    if (m_tripleClickArmed) {
        KillTimer(kEditTimerDoubleClick);
        m_tripleClickArmed = FALSE;
        POINT hit;
        HitTest(&hit, FALSE, point.x, point.y);
        if (hit.x == m_dblClickPos.x && hit.y == m_dblClickPos.y) {
            ClearSelection(TRUE);
            BeginMouseSelect(FALSE);
            SelectLine(hit.y, FALSE);
            return;
        }
    }
    BOOL shift = (flags & MK_SHIFT) != 0;
    // A press inside the selection may begin a drag. If nothing was dropped it was a plain click,
    // and the caret goes to the point. No mouse selection starts, because the drag loop has
    // already used up the button release.
    if ((m_options & EOPT_DRAGDROP) && IsPointInSelection(point.x, point.y)) {
        if (!DoDragSource())
            MoveCaretToPoint(shift, point.x, point.y);
        return;
    }
    // Set before the caret moves and the selection begins, so that both already find the request
    // for a box selection.
    if (flags & MK_CONTROL)
        m_pData->m_disp.m_boxPending = 1;
    MoveCaretToPoint(shift, point.x, point.y);
    BeginMouseSelect(FALSE);
    CScrollWnd::OnLButtonDown(flags, point);
}

void CEditCtrl::OnLButtonUp(UINT flags, CPoint point)
{
    if (m_pData->m_disp.m_mouseSelState != kMouseSelNone)
        EndMouseSelect();
    CScrollWnd::OnLButtonUp(flags, point);
}

void CEditCtrl::OnLButtonDblClk(UINT flags, CPoint point)
{
    // The link is tested at the pointer but opened at the caret, which the first click of the pair
    // has normally placed there.
    if (IsLinkAt(point.x, point.y)) {
        OpenLinkAtCaret();
        return;
    }
    if (HasSelection()) {
        ClearSelection(TRUE);
        return;
    }
    // The caret is saved before SelectWord moves it, because the third click is compared with the
    // character that was clicked and not with an end of the word.
    m_dblClickPos = m_pData->m_caret;
    m_tripleClickArmed = TRUE;
    SetTimer(kEditTimerDoubleClick, GetDoubleClickTime());
    BeginMouseSelect(TRUE);
    SelectWord(m_pData->m_caret);
    NotifyParent(WM_EDIT_DBLCLK, static_cast<WPARAM>(m_pData->m_caret.x), m_pData->m_caret.y);
    CScrollWnd::OnLButtonDblClk(flags, point);
}

void CEditCtrl::OnMouseMove(UINT flags, CPoint point)
{
    CEditDispData& disp = m_pData->m_disp;
    // The first move after the press only changes the state, and the selection grows from the
    // second one on. With no selection running, the move just updates the cursor.
    if (disp.m_mouseSelState == kMouseSelHeld)
        disp.m_mouseSelState = kMouseSelScrolling;
    else if (disp.m_mouseSelState == kMouseSelScrolling)
        MouseSelectTo(FALSE, point.x, point.y);
    else
        UpdateCursorShape();
    CScrollWnd::OnMouseMove(flags, point);
}

void CEditCtrl::OnRButtonDown(UINT flags, CPoint point)
{
    if (!HasFocus())
        SetFocus();
    if (m_pData->m_disp.m_mouseSelState != kMouseSelNone)
        EndMouseSelect();
    POINT start;
    POINT end;
    bool keep = false;
    // A right click within the selection keeps it, so a command can still act on it. Elsewhere the
    // caret moves to the point first.
    if (m_pData->m_disp.GetOrderedSelection(&start, &end)) {
        POINT hit;
        HitTest(&hit, FALSE, point.x, point.y);
        keep = !TextPosBefore(hit, start) && !TextPosBefore(end, hit);
    }
    if (!keep)
        MoveCaretToPoint((flags & MK_SHIFT) != 0, point.x, point.y);
    CScrollWnd::OnRButtonDown(flags, point);
}

void CEditCtrl::OnTimer(UINT_PTR id)
{
    switch (id) {
    // While the pointer rests outside the text no mouse moves arrive, so the timer goes on
    // extending the selection. Inside the text OnMouseMove does this work and the timer does
    // nothing.
    case kEditTimerMouseSelect: {
        CEditDispData& disp = m_pData->m_disp;
        POINT cursor;
        GetCursorPos(&cursor);
        ScreenToClient(&cursor);
        CRect text;
        // The margins are taken off the client area, so a pointer over the line numbers counts as
        // outside and makes the text scroll.
        GetViewClientRect(&text);
        text.left = m_textLeft;
        text.top = m_textTop;
        text.right -= m_rightMargin;
        text.bottom -= m_bottomMargin;
        if (text.PtInRect(cursor))
            return;
        if (disp.m_mouseSelState == kMouseSelHeld)
            disp.m_mouseSelState = kMouseSelScrolling;
        else if (disp.m_mouseSelState == kMouseSelScrolling)
            MouseSelectTo(TRUE, cursor.x, cursor.y);
        return;
    }
    case kEditTimerDoubleClick:
        // Windows timers repeat, so this one is killed on its first tick. From here on a third
        // click is an ordinary press.
        KillTimer(id);
        m_tripleClickArmed = FALSE;
        return;
    case kEditTimerBracketFlash:
        // Ends the flash that FlashMatchingBracket started; the timer is used once per flash.
        KillTimer(id);
        ClearBracketFlash();
        return;
    default:
        CScrollWnd::OnTimer(id);
    }
}

// ---- caret and selection by the mouse

void CEditCtrl::MoveCaretToPoint(BOOL extend, int x, int y)
{
    POINT hit;
    HitTest(&hit, FALSE, x, y);
    BOOL rightOfStart = x >= m_textLeft + 2 * m_charWidth;
    // Runs before the caret moves, while the old position can still serve as the fixed end of the
    // selection.
    PrepareExtend(extend);
    m_pData->SetCaretPos(hit.y, 0);
    m_pData->SetCaretPos(hit.y, hit.x);
    if (extend)
        ExtendSelection(FALSE, m_pData->m_caret.x, m_pData->m_caret.y);
    UpdateCaret(TRUE, FALSE, rightOfStart);
    // A plain click in the line number margin selects the whole line. With extend set, the
    // selection just made is left as it is.
    if (!extend) {
        int line = HitLineNumberMargin(x, y);
        if (line >= 0)
            SelectLine(line, FALSE);
    }
}

// Returns the line, or -1 outside the margin. The margin ends one and a half characters left of
// the text, and doubling both sides avoids fractions: with the text at 50 and a character width of
// 8, x counts up to 38.
int CEditCtrl::HitLineNumberMargin(int x, int y)
{
    if (!(m_options & EOPT_LINENUMBERS) || y < m_textTop || x < 0 ||
        2 * x > 2 * m_textLeft - 3 * m_charWidth)
        return -1;
    POINT hit;
    HitTest(&hit, FALSE, x, y);
    return hit.y;
}

// The end is exclusive, so a hit on the position just after the last selected character is
// outside. Points in the margins are rejected before the hit test, which would map them to some
// text position.
BOOL CEditCtrl::IsPointInSelection(int x, int y)
{
    POINT start;
    POINT end;
    if (!m_pData->m_disp.GetOrderedSelection(&start, &end) || y < m_textTop || x < m_textLeft)
        return FALSE;
    POINT hit;
    HitTest(&hit, FALSE, x, y);
    if (m_pData->m_disp.m_boxSel) {
        if (hit.y < start.y || hit.y > end.y)
            return FALSE;
        int c0;
        int c1;
        // The columns are asked for on the hit line, since a box can cover different character
        // columns on each line.
        m_pData->GetBoxColumns(hit.y, &c0, &c1);
        return hit.x >= c0 && hit.x < c1;
    }
    if (start.y == end.y)
        return hit.y == start.y && hit.x >= start.x && hit.x < end.x;
    // Lines strictly between the first and the last are selected in full. On the first only the
    // start column matters, and on the last only the end column.
    if (hit.y > start.y && hit.y < end.y)
        return TRUE;
    if (hit.y == start.y)
        return hit.x >= start.x;
    return hit.y == end.y && hit.x < end.x;
}

// Works from the current caret: one word move forward gives the end, and one back from there gives
// the start. The caret finishes at the end of the word.
void CEditCtrl::SelectWord(POINT)
{
    m_pData->MoveWord(1);
    POINT end = m_pData->m_caret;
    m_pData->MoveWord(-1);
    POINT start = m_pData->m_caret;
    PlaceCaret(start.x, start.y);
    SelectToPos(TRUE, end.x, end.y);
}

void CEditCtrl::SelectCurrentWord()
{
    SelectWord(m_pData->m_caret);
}

void CEditCtrl::SelectLine(int line, BOOL moveCaret)
{
    int last = m_pData->GetLineCount() - 1;
    line = std::clamp(line, 0, last);
    // The selection includes the line break by reaching to column 0 of the next line. The last
    // line has no next one, so its own length is the end.
    if (line < last)
        PlaceCaret(0, line + 1);
    else
        PlaceCaret(m_pData->GetLineLength(line), line);
    POINT caret = m_pData->m_caret;
    // Selects backwards from the end to column 0, which leaves the caret at the line start. Unless
    // moveCaret is set, the caret is put back at the end.
    SelectToPos(TRUE, 0, line);
    if (!moveCaret) {
        m_pData->m_caret = caret;
        UpdateCaret(FALSE, FALSE);
    }
}

// ---- links

void CEditCtrl::UpdateCursorShape()
{
    if (!(m_options & EOPT_LINKS))
        return;
    POINT cursor;
    GetCursorPos(&cursor);
    ScreenToClient(&cursor);
    CRect text;
    GetViewClientRect(&text);
    text.left = m_textLeft;
    text.top = m_textTop;
    if (!text.PtInRect(cursor))
        return;
    // The hand cursor is loaded once and kept in the static. It is a shared system cursor, so it
    // is not destroyed.
    static const HCURSOR linkCursor = LoadCursor(nullptr, IDC_HAND);
    SetCursor(IsLinkAt(cursor.x, cursor.y) ? linkCursor : LoadCursor(nullptr, IDC_IBEAM));
}

// A hit test always yields some text position, even beyond the end of a line. This check measures
// the row, so that empty space to its right does not count as text.
BOOL CEditCtrl::IsOverText(int x, int y)
{
    if (y < m_textTop || x < m_textLeft)
        return FALSE;
    CEditDispData& disp = m_pData->m_disp;
    // With the text top at 4, a line height of 16 and 10 rows scrolled away, y = 40 gives 36 / 16
    // = 2, so row 12. The row table then turns the display row into a line.
    long long row =
        (y - m_textTop) / m_lineHeight + static_cast<long long>(GetScrollPosEx(SB_VERT));
    if (row < 0 || row >= disp.m_rowCount)
        return FALSE;
    int line = disp.m_rowTable.Get(static_cast<int>(row));
    int start;
    const WCHAR* text = RowText(line, static_cast<int>(row) - FirstDispRow(line), &start);
    std::unique_ptr<CMeasureDC> dc = NewMeasureDC();
    int width =
        MeasureTextWidth(text, disp.m_widthCache, dc.get(), m_pData->GetLineLength(line) - start);
    // The pointer is moved into text coordinates by adding the scrolled width. The sum is 64-bit
    // so that a large scroll position cannot overflow.
    long long textX =
        static_cast<long long>(GetScrollPosEx(SB_HORZ)) * m_charWidth + x - m_textLeft;
    return width >= textX;
}

BOOL CEditCtrl::IsLinkAt(int x, int y)
{
    if (!(m_options & EOPT_LINKS) || !IsOverText(x, y))
        return FALSE;
    POINT hit;
    HitTest(&hit, FALSE, x, y);
    CLineAttrEntry* attrs = GetLineAttrs(hit.y);
    // The column is checked against the line length before it indexes the attributes, because a
    // hit at the line end has no entry.
    return attrs != nullptr && hit.x < m_pData->GetLineLength(hit.y) &&
           (attrs->m_attrs[static_cast<std::size_t>(hit.x)].flags & ATTR_LINK) != 0;
}

BOOL CEditCtrl::GetLinkRangeAtCaret(POINT* start, POINT* end)
{
    if (!(m_options & EOPT_LINKS))
        return FALSE;
    POINT caret = m_pData->m_caret;
    int length = m_pData->GetLineLength(caret.y);
    CLineAttrEntry* entry = GetLineAttrs(caret.y);
    if (entry == nullptr || caret.x >= length)
        return FALSE;
    auto isLink = [&](int i) {
        return (entry->m_attrs[static_cast<std::size_t>(i)].flags & ATTR_LINK) != 0;
    };
    if (!isLink(caret.x))
        return FALSE;
    // The range grows in both directions while the link flag holds, within this one line. Two
    // links that touch come out as one. The end returned is one past the last character: flags on
    // 3 to 7 give 3 and 8.
    int first = caret.x;
    while (first > 0 && isLink(first - 1))
        --first;
    int last = caret.x;
    while (last + 1 < length && isLink(last + 1))
        ++last;
    if (start != nullptr)
        *start = {first, caret.y};
    if (end != nullptr)
        *end = {last + 1, caret.y};
    return TRUE;
}

CString CEditCtrl::GetLinkTextAtCaret()
{
    POINT start;
    POINT end;
    if (!GetLinkRangeAtCaret(&start, &end))
        return CString();
    return m_pData->GetRangeString(start, end);
}

BOOL CEditCtrl::OpenLinkAtCaret()
{
    if (!(m_options & EOPT_LINKS))
        return FALSE;
    CString text = GetLinkTextAtCaret();
    if (text.IsEmpty())
        return FALSE;
    // A link without one of the known prefixes is taken as a mail address.
    if (!IsLinkUrlPrefix(text)) {
        CString mail(u"mailto:");
        mail += text;
        text = mail;
    }
    // Only web and mail addresses open; a refused text reports that nothing was opened.
    return ShellExecute(m_hWnd, u"open", text, nullptr, nullptr, SW_SHOWNORMAL) > 32;
}

// ---- drag and drop

BOOL CEditCtrl::DoDragSource()
{
    if (!(m_options & EOPT_DRAGDROP))
        return FALSE;
    CEditDispData& disp = m_pData->m_disp;
    BOOL box = disp.m_boxSel;
    CString text = GetSelectedString();
    COleDataSource source;
    // The text goes out in the standard Unicode format and a second format says whether it was a
    // box, so that a drop can rebuild the columns.
    source.CacheData(CF_UNICODETEXT, clipboard_text_block(text.str()));
    std::string marker = clipboard_text_block(box ? u"TRUE" : u"FALSE");
    marker.resize(std::max<std::size_t>(marker.size(), 20), '\0');
    source.CacheData(m_boxFormat, marker);
    // DoDragDrop returns only when the drag is over, so this flag is set for its whole length.
    // DropText reads it to tell a drag from this control from one that comes from elsewhere.
    disp.m_dragSource = 1;
    disp.m_droppedHere = 0;
    DROPEFFECT effect = source.DoDragDrop(this, DROPEFFECT_COPY | DROPEFFECT_MOVE);
    disp.m_dragSource = 0;
    // After a move to another window the source text is deleted here. A drop into this same text
    // has already removed it in DropText, and deleting again would hit the newly selected text.
    if (effect == DROPEFFECT_MOVE && !disp.m_droppedHere)
        DeleteSelection();
    return effect != DROPEFFECT_NONE;
}

DROPEFFECT CEditCtrl::OnDropTargetEnter(COleDataObject* data, CPoint point)
{
    return DragFeedback(data, point, TRUE);
}

DROPEFFECT CEditCtrl::OnDropTargetOver(COleDataObject* data, CPoint point)
{
    return DragFeedback(data, point, FALSE);
}

BOOL CEditCtrl::OnDropTargetDrop(COleDataObject* data, DROPEFFECT effect, CPoint point)
{
    return DropText(data, effect, point.x, point.y);
}

void CEditCtrl::OnDropTargetLeave()
{
    // The old rectangle is invalidated before it is cleared, otherwise the bar would stay on the
    // screen.
    InvalidateRect(&m_dropCaretRect, TRUE);
    m_dropCaretRect = {0, 0, 0, 0};
}

DROPEFFECT CEditCtrl::DragFeedback(COleDataObject* data, CPoint point, BOOL first)
{
    if (!(m_options & (EOPT_DRAGDROP | EOPT_ACCEPTDROP)) ||
        !(data->IsDataAvailable(CF_UNICODETEXT) || data->IsDataAvailable(CF_TEXT)))
        return DROPEFFECT_NONE;
    DrawDropCaret(first, point.x, point.y);
    // Ctrl asks for a copy, and a drag without it moves the text.
    return MouseKeyHeld(VK_CONTROL) ? DROPEFFECT_COPY : DROPEFFECT_MOVE;
}

void CEditCtrl::DrawDropCaret(BOOL first, int x, int y)
{
    POINT hit;
    HitTest(&hit, TRUE, x, y);
    POINT disp;
    TextPosToDispPos(hit.x, hit.y, &disp, FALSE);
    POINT client;
    DispPosToClient(&client, disp.x, disp.y);
    CRect bar(client.x, client.y, client.x + kDropCaretWidth, client.y + m_lineHeight);
    CRect view;
    GetViewClientRect(&view);
    // A bar that does not fit wholly inside the text area becomes an empty rectangle, so nothing
    // is drawn over the margins.
    if (bar.top < m_textTop || bar.left < m_textLeft ||
        bar.top > view.bottom - m_bottomMargin - m_lineHeight ||
        bar.left > view.right - m_rightMargin - m_charWidth)
        bar = CRect(0, 0, 0, 0);
    // On entry there is no earlier bar to erase. Later calls invalidate the old place before the
    // new one overwrites it.
    if (!first)
        InvalidateRect(&m_dropCaretRect, TRUE);
    m_dropCaretRect = bar;
    m_dropPos = hit;
    InvalidateRect(&m_dropCaretRect, FALSE);
    // Scrolls the drop position into view, so a drag held near an edge can reach text that is not
    // visible yet.
    EnsureVisible(disp.x, disp.y);
}

BOOL CEditCtrl::DropText(COleDataObject* data, DROPEFFECT effect, int x, int y)
{
    if (!(m_options & (EOPT_DRAGDROP | EOPT_ACCEPTDROP)) ||
        !(data->IsDataAvailable(CF_UNICODETEXT) || data->IsDataAvailable(CF_TEXT)))
        return FALSE;
    CEditDispData& disp = m_pData->m_disp;
    bool fromHere = disp.m_dragSource != 0;
    bool copy = effect == DROPEFFECT_COPY;
    // Moving a selection onto itself would change nothing, so only the bar is removed. With Ctrl
    // the drop goes ahead and duplicates the text.
    if (fromHere && !copy && IsPointInSelection(x, y)) {
        InvalidateRect(&m_dropCaretRect, TRUE);
        m_dropCaretRect = {0, 0, 0, 0};
        return FALSE;
    }
    CString text;
    BOOL box = FALSE;
    if (!EditReadDataText(data->GetMimeData(), m_boxFormat, &text, &box))
        return FALSE;
    POINT drop;
    {
        CUndoGroupGuard group(m_pData->GetUndoList(), 0);
        // The point is resolved before anything is deleted, since it refers to the layout on the
        // screen. The position is then corrected for the text that disappears.
        HitTest(&drop, FALSE, x, y);
        POINT start;
        POINT end;
        if (fromHere && !copy && disp.GetOrderedSelection(&start, &end)) {
            if (disp.m_boxSel) {
                int c0;
                int c1;
                m_pData->GetBoxColumns(start.y, &c0, &c1);
                m_pData->DeleteBoxSelection();
                if (drop.y >= start.y && drop.y <= end.y && drop.x >= c0)
                    drop.x -= c1 - c0;
            } else {
                m_pData->DeleteRange(start, end, 0, 1);
                // The drop moves left only if it lies behind the removed text on the end line.
                // Removing columns 2 to 5 of one line turns a drop at 8 into 5; a drop at 1 stays.
                bool onLast = drop.y == end.y && (start.y != end.y || drop.x >= start.x);
                if (onLast)
                    drop.x -= end.x - start.x;
                if (drop.y >= end.y)
                    drop.y -= end.y - start.y;
            }
            drop.x = std::max(0, drop.x);
            m_pData->NormalizePos(&drop);
        }
        m_pData->SetCaretPos(drop.y, drop.x);
        if (box) {
            disp.ResetSelection();
            PasteBox(text);
        } else {
            m_pData->InsertText(text.str());
        }
    }
    // The insertion leaves the caret behind the new text, so drop and after enclose what was
    // inserted and become the new selection.
    POINT after = m_pData->m_caret;
    if (HasSelection()) {
        disp.ResetSelection();
        NotifyParent(WM_EDIT_SELCHANGED);
    }
    m_completionIndex = -1;
    RecalcAllViews(TRUE);
    SetSelection(drop.x, drop.y, after.x, after.y, box);
    // Tells DoDragSource that the text landed here. For a drag from elsewhere m_dragSource is 0,
    // and so is this.
    disp.m_droppedHere = disp.m_dragSource;
    InvalidateRect(&m_dropCaretRect, TRUE);
    m_dropCaretRect = {0, 0, 0, 0};
    return TRUE;
}
