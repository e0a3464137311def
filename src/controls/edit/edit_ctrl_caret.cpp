// CEditCtrl: the caret and the IME window, keeping the caret in view, starting, extending and
// dropping the selection (by keys and by mouse), the brackets around the caret, and the
// repaint requests that keep the other views of the same text in step.
#include "controls/edit/edit_ctrl.h"
#include "controls/edit/edit_disp_gdi.h"

#include "platform/ui/caret.h"
#include "platform/ui/ime.h"
#include "text/edit_line.h"
#include "text/lex_class_cache.h"
#include "text/str_token.h"

#include <algorithm>

namespace {

// A word character for word-wise mouse selection.
bool IsWordChar(const CStrToken* token, unsigned c)
{
    // A zero is no word character. Anything above 0xFFFF counts as one and is answered here,
    // because the cast below would cut it down to an unrelated unit.
    if (c == 0 || c > 0xFFFF)
        return c != 0;
    auto unit = static_cast<WCHAR>(c);
    // The ideographic space, comma and full stop and the fullwidth comma and full stop end a word
    // whatever the language's delimiter table says.
    if ((unit >= 0x3000 && unit <= 0x3002) || unit == 0xFF0C || unit == 0xFF0E)
        return false;
    return token->isDelimiter(unit) == 0;
}

constexpr POINT kNoPos = {-1, -1};

} // namespace

BOOL IsPosBetween(POINT first, POINT last, POINT pos)
{
    return !TextPosBefore(pos, first) && !TextPosBefore(last, pos);
}

// ---- selection queries

BOOL CEditCtrl::HasSelection() const
{
    const CEditDispData& disp = m_pData->m_disp;
    // A start row of -1 means that nothing was ever selected. Equal ends are an empty selection,
    // as left by a drag that came back to its anchor, and count as none too.
    return disp.m_selStart.y != -1 && !TextPosEqual(disp.m_selStart, disp.m_selEnd);
}

BOOL CEditCtrl::IsMultiLineSelection() const
{
    return HasSelection() && m_pData->m_disp.m_selStart.y != m_pData->m_disp.m_selEnd.y;
}

BOOL CEditCtrl::IsLineSelected(int line) const
{
    const CEditDispData& disp = m_pData->m_disp;
    // A last row that the selection enters only at column 0 counts as selected here, unlike in
    // SelectedRowRange.
    return HasSelection() && disp.m_selStart.y <= line && line <= disp.m_selEnd.y;
}

// ---- selection changes

void CEditCtrl::SetSelection(int column1, int row1, int column2, int row2, BOOL box)
{
    const POINT first = InsideText(column1, row1);
    const POINT second = InsideText(column2, row2);
    // A box request takes this path even when both ends are equal; an ordinary one with equal ends
    // only moves the caret.
    if (box || !TextPosEqual(first, second)) {
        m_pData->m_disp.m_boxPending = box ? 1 : 0;
        PlaceCaret(first.x, first.y);
        SelectToPos(TRUE, second.x, second.y);
        // A selection set by the program is no double-clicked word: keyboard extension must
        // move its end with the caret.
        m_pData->m_disp.m_wordStart = {-1, -1};
        m_pData->m_disp.m_wordEnd = {-1, -1};
    } else {
        m_pData->SetCaretPos(row1, column1);
        UpdateCaret(TRUE, TRUE);
    }
    m_pData->EndUndoRecording();
}

void CEditCtrl::ClearSelection(BOOL redraw)
{
    if (HasSelection()) {
        CEditDispData& disp = m_pData->m_disp;
        // The row numbers come from the shared record, so the repaint requests must go out before
        // ResetSelection wipes them. RedrawLines only invalidates, and the paint that follows
        // finds the selection gone.
        if (redraw) {
            BroadcastToViews(WM_EDIT_SYNC_REDRAWROWS, static_cast<WPARAM>(disp.m_selStart.y),
                             disp.m_selEnd.y);
            RedrawLines(disp.m_selStart.y, disp.m_selEnd.y);
        }
        disp.ResetSelection();
        NotifyParent(WM_EDIT_SELCHANGED);
    }
    m_completionIndex = -1;
}

// Call this before the caret moves: without a selection the current caret position becomes the
// fixed end that ExtendSelection then works from. Without extend, the old selection is dropped
// instead.
void CEditCtrl::PrepareExtend(BOOL extend)
{
    if (extend) {
        if (!HasSelection())
            PlaceCaret(m_pData->m_caret.x, m_pData->m_caret.y);
    } else {
        ClearSelection(TRUE);
    }
    m_completionIndex = -1;
}

// Moves the free end of the selection to the given position, which is first brought inside the
// text, and repaints what changed. The caret itself is not moved; callers do that before.
void CEditCtrl::ExtendSelection(BOOL keepBoxX, int column, int row)
{
    CEditDispData& disp = m_pData->m_disp;
    const POINT inside = InsideText(column, row);
    column = inside.x;
    row = inside.y;
    // The right edge of a box is kept in pixels, since rows differ in length. Callers pass
    // keepBoxX when the edge must not follow the text: MouseSelectTo sets it from the pointer, and
    // MoveCaretRows keeps it across short rows.
    if (disp.m_boxSel && !keepBoxX)
        disp.m_boxRightX = MeasureTextWidth(m_pData->GetLineText(row), disp.m_widthCache,
                                            disp.m_measureDC.get(), column);
    POINT point = {column, row};
    // After a double click the word stays selected as a whole and the anchor changes sides. With a
    // word at columns 4 to 8, going to column 2 anchors at 8 and selects 2 to 8, going to column
    // 12 anchors at 4 and selects 4 to 12, and column 6 gives back 4 to 8.
    if (disp.m_wordEnd.y != -1) {
        POINT ws = disp.m_wordStart;
        POINT we = disp.m_wordEnd;
        bool outside =
            row > we.y || (row == ws.y && column < ws.x) || (row == we.y && column > we.x);
        if (row < ws.y) {
            disp.m_anchor = we;
        } else if (outside) {
            bool beforeAnchor = row == disp.m_anchor.y && column < disp.m_anchor.x;
            disp.m_anchor = beforeAnchor ? we : ws;
        } else {
            disp.m_anchor = ws;
            point = we;
        }
    }
    POINT oldStart = disp.m_selStart;
    POINT oldEnd = disp.m_selEnd;
    POINT anchor = disp.m_anchor;
    // The ends are stored in text order whichever way the user drags; only m_anchor tells which of
    // them is fixed.
    POINT newStart = TextPosBefore(point, anchor) ? point : anchor;
    POINT newEnd = TextPosBefore(point, anchor) ? anchor : point;
    disp.m_selStart = newStart;
    disp.m_selEnd = newEnd;

    int top = GetTopLine();
    int bottom = GetBottomLine();
    // Clipped to the lines shown in this window, so that a selection over a huge text does not
    // loop over all its lines. An empty range runs no step.
    auto visibleRange = [&](int first, int last, auto&& each) {
        for (int l = std::max(first, top); l <= std::min(last, bottom); ++l)
            each(l);
    };
    if (oldStart.y == -1) {
        visibleRange(newStart.y, newEnd.y, [&](int l) { RedrawLineAllViews(l); });
    } else if (disp.m_boxSel) {
        // Moving the edge of a box changes the highlight on each of its rows, so the whole new
        // range is repainted, plus the rows that have left it.
        visibleRange(oldStart.y, oldEnd.y, [&](int l) {
            if (l < newStart.y || l > newEnd.y)
                RedrawLineAllViews(l);
        });
        int first = std::max(newStart.y, top);
        int last = std::min(newEnd.y, bottom);
        if (first <= last) {
            BroadcastToViews(WM_EDIT_SYNC_REDRAWROWS, static_cast<WPARAM>(first), last);
            RedrawLines(first, last);
        }
    } else {
        BroadcastToViews(WM_EDIT_SYNC_REDRAWROWS,
                         static_cast<WPARAM>(std::min(oldStart.y, newStart.y)),
                         std::max(oldEnd.y, newEnd.y));
        // Rows inside both the old and the new range look the same and are skipped. From rows 3-5
        // to rows 3-8, this loop finds nothing, the next repaints 6 to 8, and the calls after it
        // repaint the rows of the moving end, 5 and 8. Row 4 is left alone.
        visibleRange(oldStart.y, oldEnd.y, [&](int l) {
            if (l < newStart.y || l > newEnd.y)
                RedrawLine(l);
        });
        visibleRange(newStart.y, newEnd.y, [&](int l) {
            if (l < oldStart.y || l > oldEnd.y)
                RedrawLine(l);
        });
        RedrawLine(oldStart.y == anchor.y ? oldEnd.y : oldStart.y);
        RedrawLine(newStart.y == anchor.y ? newEnd.y : newStart.y);
        // The drag has crossed the anchor, whose row lies in both ranges and was missed above.
        // With the anchor in row 5, going from rows 3-5 to rows 5-7 moves the highlight in row 5
        // to the other side of the anchor.
        if ((oldStart.y < anchor.y && anchor.y < newEnd.y) ||
            (newStart.y < anchor.y && anchor.y < oldEnd.y))
            RedrawLine(anchor.y);
        POINT ws = disp.m_wordStart;
        POINT we = disp.m_wordEnd;
        if (we.y != -1 && we.y == oldEnd.y && oldEnd.x != we.x && newStart.y < ws.y)
            RedrawLine(we.y);
    }
    NotifyParent(WM_EDIT_SELCHANGED);
}

// ---- mouse selection

void CEditCtrl::BeginMouseSelect(BOOL wordDrag)
{
    CEditDispData& disp = m_pData->m_disp;
    disp.m_mouseSelState = kMouseSelHeld;
    // An existing selection keeps its anchor, so that a drag begun on one extends it instead of
    // starting anew.
    if (!HasSelection()) {
        SetAnchor(m_pData->m_caret.x, m_pData->m_caret.y);
        disp.m_wordDrag = wordDrag ? 1 : 0;
    }
    // Capture keeps mouse messages coming once the pointer leaves the window. EndMouseSelect must
    // undo both the capture and the timer.
    SetCapture();
    SetTimer(kEditTimerMouseSelect, 100);
}

void CEditCtrl::MouseSelectTo(BOOL scroll, int x, int y)
{
    CEditDispData& disp = m_pData->m_disp;
    POINT pos;
    HitTest(&pos, TRUE, x, y);
    if (pos.y > disp.m_anchor.y && HitLineNumberMargin(x)) {
        if (pos.y < m_pData->GetLineCount() - 1)
            pos = {0, pos.y + 1};
        else
            pos.x = m_pData->GetLineLength(pos.y);
    }
    m_pData->SetCaretPos(pos.y, pos.x);
    // A caret that lands between two word characters jumps on by a word, away from the anchor. One
    // at the edge of a word stays where it is.
    if ((m_options & EOPT_WORDDRAG) && disp.m_wordDrag) {
        POINT caret = m_pData->m_caret;
        int direction = TextPosBefore(caret, disp.m_anchor) ? -1 : 1;
        const CStrToken* token = m_pData->GetStrToken();
        int length = m_pData->GetLineLength(caret.y);
        if (caret.x > 0 && caret.x < length &&
            IsWordChar(token, m_pData->GetCharAt(caret.y, caret.x)) &&
            IsWordChar(token, m_pData->GetCharAt(caret.y, caret.x - 1)))
            m_pData->MoveWord(direction);
    }
    UpdateCaret(scroll, FALSE);
    // The edge follows the pointer, not the nearest character, so a box can reach beyond short
    // rows. Scrolled by 10 columns of 9 pixels, with the text starting at 41 and the pointer at
    // 100, it is 90 + 100 - 41 = 149. UpdateCaret may scroll, so the scroll position is read after
    // it.
    if (disp.m_boxSel)
        disp.m_boxRightX = GetScrollPosEx(SB_HORZ) * m_charWidth + x - m_textLeft;
    ExtendSelection(TRUE, m_pData->m_caret.x, m_pData->m_caret.y);
}

void CEditCtrl::EndMouseSelect()
{
    KillTimer(kEditTimerMouseSelect);
    // Another window may have taken the capture meanwhile; it must not lose it here.
    if (CWnd::GetCapture() == this)
        ReleaseCapture();
    m_pData->m_disp.m_mouseSelState = kMouseSelNone;
    if ((m_options & EOPT_COPYONSELECT) && HasSelection())
        CopySelection();
}

// ---- caret

void CEditCtrl::CreateEditCaret(BOOL destroyFirst)
{
    if (destroyFirst) {
        HideCaret();
        DestroyCaret();
    }
    int width = 2;
    // In overwrite mode the caret covers the character it stands on. At the end of a line there is
    // none (0), and the width stays 2.
    if (m_overwrite) {
        CCharWidthCache& cache = m_pData->m_disp.m_widthCache;
        std::unique_ptr<CMeasureDC> dc = NewMeasureDC();
        unsigned c = m_pData->GetCharAt(m_pData->m_caret.y, m_pData->m_caret.x);
        width = std::max(2, c != 0 ? cache.GetAdvance(dc.get(), c) : 2);
    }
    // UpdateCaret erases the old caret with this width and compares against it to see whether the
    // caret must be rebuilt.
    m_caretWidth = width;
    bool imeCaret = false;
    if (m_options & EOPT_IMECARET) {
        HIMC imc = ImmGetContext(m_hWnd);
        if (imc != nullptr) {
            imeCaret = ImmGetOpenStatus(imc) != FALSE;
            ImmReleaseContext(m_hWnd, imc);
        }
    }
    if (imeCaret) {
        CEditDispData& disp = m_pData->m_disp;
        CBitmap* bitmap = EditDispGdi(disp).GetCaretBitmap(disp, width, m_fontHeight, 1);
        if (bitmap != nullptr)
            CreateCaret(bitmap);
        else
            CreateGrayCaret(width, m_fontHeight);
    } else {
        CreateSolidCaret(width, m_fontHeight);
    }
    // That is 24 hours in milliseconds, so the caret stands still in practice. The setting belongs
    // to the system, not to this window, which is why SavedCaretBlinkTime exists.
    if (m_options & EOPT_NOBLINK)
        SetCaretBlinkTime(86400000);
    ShowCaret();
}

// Brings the shown caret, the IME window, the ruler, the margin and the parent in line with
// m_caret; call it after each caret change. Without the focus it does nothing unless forced, and
// then leaves the system caret and the IME alone. At a wrap, one text position is both the end of
// a display row and the start of the next; boundary picks the end.
void CEditCtrl::UpdateCaret(BOOL scroll, BOOL force, BOOL boundary)
{
    bool focused = HasFocus() != FALSE;
    if (!force && !focused)
        return;
    CEditDispData& disp = m_pData->m_disp;
    POINT caret = m_pData->m_caret;
    POINT pos;
    TextPosToDispPos(caret.x, caret.y, &pos, boundary);
    CPoint old;
    if (focused) {
        // Read before EnsureVisible can scroll, so that the ruler cell and the caret area are
        // invalidated where the caret stood.
        old = CWnd::GetCaretPos();
        RedrawRulerCellAllViews(old.x);
    }
    if (scroll)
        EnsureVisible(pos.x, pos.y);
    if (focused) {
        POINT point;
        DispPosToClient(&point, pos.x, pos.y);
        point.y += m_halfRowSpacing;
        // A caret scrolled out of the text area is parked above the client area instead of being
        // destroyed, so it can come back by a mere move.
        if (!PtInTextArea(point))
            point.y = -m_lineHeight;
        CRect oldRect(old.x, old.y, old.x + m_caretWidth, old.y + m_fontHeight);
        InvalidateRect(&oldRect, TRUE);
        if (m_overwrite) {
            std::unique_ptr<CMeasureDC> dc = NewMeasureDC();
            unsigned c = m_pData->GetCharAt(caret.y, caret.x);
            int advance = c != 0 ? disp.m_widthCache.GetAdvance(dc.get(), c) : 2;
            // Rebuilt only when the width differs, as on going from a 9-pixel letter to an
            // 18-pixel one.
            if (std::max(2, advance) != m_caretWidth)
                CreateEditCaret(TRUE);
        }
        CWnd::SetCaretPos(point);
        HIMC imc = ImmGetContext(m_hWnd);
        if (imc != nullptr) {
            COMPOSITIONFORM form;
            if (point.x < 0) {
                form.dwStyle = CFS_DEFAULT;
            } else {
                form.dwStyle = CFS_POINT;
                form.ptCurrentPos = point;
                // No room is left to the right of the caret, so the composition starts at the left
                // edge one row further down.
                if (point.x > m_textRect.right)
                    form.ptCurrentPos = {m_textRect.left, point.y + m_lineHeight};
            }
            ImmSetCompositionWindow(imc, &form);
            // The IME takes the position and the bounding rectangle as separate styles, hence the
            // second call.
            form.dwStyle = CFS_RECT;
            form.rcArea = m_textRect;
            ImmSetCompositionWindow(imc, &form);
            ImmReleaseContext(m_hWnd, imc);
        }
        RedrawRulerCellAllViews(point.x);
    }
    // Also without the focus: a search run from a dialog moves the caret the status bar shows.
    NotifyParent(WM_EDIT_CARETMOVED,
                 static_cast<WPARAM>(m_pData->GetDisplayColumn(caret.y, caret.x)), caret.y);
    OnCaretMoved();
    if (pos.y != disp.m_caretDispRow) {
        int oldRow = disp.m_caretDispRow;
        RedrawMargin(oldRow);
        RedrawMargin(pos.y);
        if (m_options & EOPT_CARETLINE) {
            // The old display row can lie past the end of the table after a deletion, so it is
            // checked before it is looked up.
            if (oldRow >= 0 && oldRow < disp.m_rowCount)
                RedrawLineAllViews(disp.m_rowTable.Get(oldRow));
            RedrawLineAllViews(caret.y);
        }
        disp.m_caretDispRow = pos.y;
    }
    disp.m_caretDispCol = pos.x;
    if (m_options & EOPT_BRACKETMATCH)
        UpdateEnclosingBrackets();
}

void CEditCtrl::MoveCaretBy(int rows, int chars, BOOL extend, BOOL scroll)
{
    PrepareExtend(extend);
    m_pData->MoveCaretByRows(rows);
    if (chars != 0)
        m_pData->MoveCaretByChars(chars);
    // Forgetting the remembered x makes the next vertical move start from where the caret now
    // stands.
    m_pData->m_colMemory = -1;
    if (extend)
        ExtendSelection(FALSE, m_pData->m_caret.x, m_pData->m_caret.y);
    UpdateCaret(scroll, FALSE);
}

// The column distance is worked out only after the row move, which can itself change the column.
// If moving to row 5 leaves the caret at column 6, reaching column 3 takes -3 characters. Only the
// second step scrolls, so the view does not jump to the place in between.
void CEditCtrl::MoveCaretTo(int row, int column, BOOL extend)
{
    MoveCaretBy(row - m_pData->m_caret.y, 0, extend, FALSE);
    MoveCaretBy(0, column - m_pData->m_caret.x, extend, TRUE);
}

// Moves by n display rows by hit testing the point n rows away at the same x, so wrapped lines and
// proportional text need no special case.
void CEditCtrl::MoveCaretRows(int n, BOOL extend, BOOL scrollView)
{
    CEditDispData& disp = m_pData->m_disp;
    int x = m_pData->m_colMemory;
    if (x < 0) {
        POINT shown;
        DispPosToClient(&shown, disp.m_caretDispCol, disp.m_caretDispRow);
        x = shown.x;
    }
    // Computed in 64 bits and clamped before the cast, so a huge n cannot overflow. With the caret
    // in display row 12, row 10 at the top, n = 3, rows of 18 pixels and a top of 1, y is (15 -
    // 10) * 18 + 1 = 91.
    long long target = static_cast<long long>(disp.m_caretDispRow) + n;
    int top = GetScrollPosEx(SB_VERT);
    long long y = (target - top) * m_lineHeight + m_textTop;
    y = std::clamp<long long>(y, INT_MIN / 2, INT_MAX / 2);
    POINT pos;
    HitTest(&pos, TRUE, x, static_cast<int>(y));
    PrepareExtend(extend);
    m_pData->SetCaretPos(pos.y, pos.x);
    if (extend)
        ExtendSelection(TRUE, m_pData->m_caret.x, m_pData->m_caret.y);
    // Scrolling by the same n keeps the caret at about the same height in the window.
    if (scrollView)
        ScrollBy(0, n, FALSE);
    int targetRow = static_cast<int>(std::clamp<long long>(target, 0, disp.m_rowCount - 1));
    POINT atEnd;
    TextPosToDispPos(m_pData->m_caret.x, m_pData->m_caret.y, &atEnd, TRUE);
    // The position hit may be the end of the target row and the start of the next one. It is shown
    // at the end if that lies in the target row, unless x is within the first two columns.
    BOOL boundary = atEnd.y == targetRow && x >= m_textLeft + 2 * m_charWidth;
    UpdateCaret(TRUE, FALSE, boundary);
    // Stored in client pixels, so a run of vertical moves comes back to this x after passing
    // through shorter rows.
    m_pData->m_colMemory = x;
}

void CEditCtrl::EnsureVisible(int column, int dispRow)
{
    CEditDispData& disp = m_pData->m_disp;
    if (disp.m_rowCount <= 0)
        return;
    dispRow = std::clamp(dispRow, 0, disp.m_rowCount - 1);
    int line = disp.m_rowTable.Get(dispRow);
    int start;
    const WCHAR* text = RowText(line, dispRow - FirstDispRow(line), &start);
    int width;
    {
        std::unique_ptr<CMeasureDC> dc = NewMeasureDC();
        width = MeasureTextWidth(text, disp.m_widthCache, dc.get(), column);
    }
    // Horizontal scrolling counts in columns of m_charWidth, so the measured pixel width is
    // converted first.
    int c = width / m_charWidth;
    int h = GetScrollPosEx(SB_HORZ);
    int w = GetHPageCount();
    int dx = 0;
    // Two columns are kept free at the right. With 80 columns shown from column 0, column 85 gives
    // dx = 85 - 80 - 0 + 2 = 7.
    if (c < h)
        dx = c - h;
    else if (c > h + w - 2)
        dx = c - w - h + 2;
    int v = m_visibleRows;
    // Rows held back at the bottom. With 20 rows, the caret may stand up to 18 below the top one,
    // or 17 with EOPT_EXTRAROW. A one-row window must use 1, since with 2 the caret's own row
    // would be scrolled away.
    int m = v < 2 ? 1 : ((m_options & EOPT_EXTRAROW) && v > 2 ? 3 : 2);
    int t = GetScrollPosEx(SB_VERT);
    int dy = 0;
    if (dispRow < t)
        dy = dispRow - t;
    else if (dispRow > t + v - m)
        dy = dispRow + m - v - t;
    if (dx != 0 || dy != 0)
        ScrollBy(dx, dy, FALSE);
}

BOOL CEditCtrl::PtInTextArea(POINT point)
{
    return point.x >= m_textLeft && point.y >= m_textTop &&
           point.x <= ClientWidth() - m_rightMargin && point.y <= ClientHeight() - m_bottomMargin;
}

// Finds the innermost bracket pair around the caret and marks it, looking no further than the rows
// on screen, so the cost does not grow with the text. When the row table has fewer rows than the
// text has lines, or the caret is out of view, the old marks stay.
void CEditCtrl::UpdateEnclosingBrackets()
{
    CEditDispData& disp = m_pData->m_disp;
    int lineCount = m_pData->GetLineCount();
    POINT caret = m_pData->m_caret;
    if (disp.m_rowCount < lineCount || caret.y < GetTopLine() || caret.y > GetBottomLine())
        return;
    const CStrToken* token = m_pData->GetStrToken();
    int topRow = std::clamp(GetScrollPosEx(SB_VERT), 0, disp.m_rowCount - 1);
    int topLine = disp.m_rowTable.Get(topRow);
    POINT backLimit = {RowStart(topLine, topRow - FirstDispRow(topLine)), topLine};
    int bottomRow = std::clamp(topRow + m_visibleRows - 1, 0, disp.m_rowCount - 1);
    int bottomLine = disp.m_rowTable.Get(bottomRow);
    CEditLine* bottomRecord = m_pData->GetLine(bottomLine);
    int inLine = bottomRow - FirstDispRow(bottomLine);
    // The end of the last shown display row is the start of the next one in the same line, or the
    // end of the line when it is the last.
    POINT forwardLimit = {inLine < DispRowCount(bottomRecord) - 1
                              ? bottomRecord->m_wrapOffsets[inLine + 1]
                              : bottomRecord->GetLength(),
                          bottomLine};

    POINT open = kNoPos;
    WCHAR closeChar = 0;
    // Each kind of bracket is tried, and the opening one nearest to the caret wins. In "(a[b" with
    // the caret at the end, the hit at 2 beats the one at 0.
    for (WCHAR c : token->getCloseBrackets()) {
        WCHAR openChar = GetOpenBracket(c);
        POINT hit;
        if (m_pData->FindMatchingBracket(openChar, c, 1, &backLimit, 0, -1, &hit) &&
            (open.y == -1 || TextPosBefore(open, hit))) {
            open = hit;
            closeChar = c;
        }
    }
    unsigned atCaret = m_pData->GetCharAt(caret.y, caret.x);
    bool caretInCode = m_pData->GetLexClassAt(caret.y, caret.x, nullptr) == LEX_CODE;
    POINT close = kNoPos;
    if (open.y != -1) {
        WCHAR openChar = static_cast<WCHAR>(m_pData->GetCharAt(open.y, open.x));
        if (atCaret == closeChar && caretInCode) {
            close = caret;
        } else {
            // With the caret on a second opening bracket of the same kind, that one's partner has
            // to be passed first. In "((a)b)" with the caret at column 1, the pair of column 0
            // closes at 5, not at 3.
            int depth = atCaret == openChar && caretInCode ? -2 : -1;
            POINT hit;
            if (m_pData->FindMatchingBracket(openChar, closeChar, depth, &forwardLimit, 0, 1, &hit))
                close = hit;
        }
    } else if (atCaret <= 0xFF && token->isCloseBracket(static_cast<WCHAR>(atCaret)) &&
               caretInCode) {
        close = caret;
    } else {
        // No opening bracket is in view, so the nearest closing one ahead is marked alone.
        for (WCHAR c : token->getCloseBrackets()) {
            POINT hit;
            if (m_pData->FindMatchingBracket(c, GetOpenBracket(c), 1, &forwardLimit, 0, 1, &hit) &&
                (close.y == -1 || TextPosBefore(hit, close)))
                close = hit;
        }
    }
    auto update = [&](POINT& mark, POINT now) {
        if (TextPosEqual(mark, now))
            return;
        if (mark.y != -1) {
            // The cached attributes still carry the old mark, so the flag is taken out in place
            // and the line need not be coloured again. The text may have become shorter since,
            // hence the range check.
            CLineAttrEntry* cached = disp.m_lineCache.Lookup(mark.y);
            if (cached != nullptr && mark.x >= 0 && mark.x < cached->m_length)
                cached->m_attrs[static_cast<std::size_t>(mark.x)].flags &= ~ATTR_BRACKET;
            RedrawLineAllViews(mark.y);
        }
        mark = now;
        if (mark.y != -1)
            RedrawLineAllViews(mark.y);
    };
    update(disp.m_encloseOpen, open);
    update(disp.m_encloseClose, close);
}

// ---- repaint and synchronisation

void CEditCtrl::RedrawLineAllViews(int line)
{
    // BroadcastToViews reaches only the other views, so this window repaints its own line
    // separately.
    BroadcastToViews(WM_EDIT_SYNC_REDRAWLINE, static_cast<WPARAM>(line), 0);
    RedrawLine(line);
}

void CEditCtrl::RedrawMargin(int dispRow)
{
    BroadcastToViews(WM_EDIT_SYNC_REDRAWMARGIN, static_cast<WPARAM>(dispRow), 0);
    RedrawMarginRow(dispRow);
}

void CEditCtrl::RedrawRulerCellAllViews(int x)
{
    BroadcastToViews(WM_EDIT_SYNC_REDRAWRULER, static_cast<WPARAM>(x), 0);
    RedrawRulerCell(x);
}

void CEditCtrl::NotifyTextChanged(int lineCountBefore, int value, int rowsBefore, int firstLine)
{
    // The struct lives on this stack frame, so a receiver must use it while handling the message
    // and must not keep the pointer.
    EditTextChange change = {lineCountBefore, value, rowsBefore, firstLine};
    BroadcastToViews(WM_EDIT_SYNC_CHANGED, reinterpret_cast<WPARAM>(&change), 0);
    OnTextChanged(lineCountBefore, rowsBefore, firstLine, TRUE);
}

void CEditCtrl::RedrawLine(int line)
{
    if (m_hWnd == nullptr || line < 0 || line >= m_pData->GetLineCount() || line < GetTopLine() ||
        line > GetBottomLine())
        return;
    int top = GetLineTopY(line);
    int bottom = top + DispRowCount(line) * m_lineHeight;
    // A wrapped line can begin above the window or run past its bottom; only the part in view is
    // invalidated.
    top = std::max(top, m_textTop);
    bottom = std::min(bottom, ClientHeight());
    if (top >= bottom)
        return;
    CRect text(m_textLeft, top, ClientWidth(), bottom);
    InvalidateRect(&text, TRUE);
    // The strip left of m_leftMargin goes with the line. The line numbers between it and the text
    // are left to RedrawMarginRow.
    CRect marks(0, top, m_leftMargin, bottom);
    InvalidateRect(&marks, TRUE);
}

void CEditCtrl::RedrawLines(int first, int last)
{
    first = std::max(first, GetTopLine());
    last = std::min(last, GetBottomLine());
    for (int line = first; line <= last; ++line)
        RedrawLine(line);
}

void CEditCtrl::RedrawMarginRow(int dispRow)
{
    if (m_hWnd == nullptr)
        return;
    int top = GetScrollPosEx(SB_VERT);
    if (dispRow < top || dispRow >= top + m_visibleRows)
        return;
    int y = (dispRow - top) * m_lineHeight + m_textTop;
    CRect rect(0, std::max(y, m_textTop), m_textLeft, std::min(y + m_lineHeight, ClientHeight()));
    if (!rect.IsRectEmpty())
        InvalidateRect(&rect, TRUE);
}

void CEditCtrl::RedrawRulerCell(int x)
{
    if (m_hWnd == nullptr || x - m_textLeft < 0 || x - m_textLeft > ClientWidth())
        return;
    CRect rect(x, 0, x + m_charWidth, m_textTop);
    InvalidateRect(&rect, TRUE);
}

void CEditCtrl::OnTextChanged(int lineCountBefore, int rowsBefore, int firstLine, BOOL rewrap)
{
    int caretLine = m_pData->m_caret.y;
    // An edit inside one line needs only that line wrapped again. The widest line is excepted,
    // because a change to it can alter the horizontal scroll range.
    if (lineCountBefore == m_pData->GetLineCount() &&
        m_pData->m_widestLine != m_pData->GetLine(caretLine)) {
        int rows = CalcLineWrap(caretLine);
        // A different number of display rows shifts all that follows, so the row table and the
        // whole window must follow too.
        if (rows != rowsBefore) {
            if (rewrap)
                UpdateWrapRows(FALSE, firstLine, 1);
            Redraw(TRUE);
        }
        UpdateScrollBars();
        RedrawLine(caretLine);
        return;
    }
    if (rewrap) {
        // The changed line plus those added: from 10 lines to 13, that is 4. After a deletion the
        // sum can fall to zero or below, so at least 2 are laid out.
        int count = std::max(m_pData->GetLineCount() - lineCountBefore + 1, 2);
        UpdateWrapRows(FALSE, firstLine, count);
    }
    // The scroll geometry reads m_textLeft and m_textTop, so the origin must be settled before the
    // scroll bars.
    CalcTextOrigin();
    UpdateScrollBars();
    // Entries are looked up by line number, and after an insertion or deletion those numbers stand
    // for other lines.
    m_pData->m_disp.m_lineCache.Invalidate();
    Redraw(TRUE);
}
