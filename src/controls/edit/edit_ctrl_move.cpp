// CEditCtrl: text positions to display rows and client pixels and back, the caret-movement
// commands, anchors, the wrap modes with the text rectangle, and the size and scroll handlers.
#include "controls/edit/edit_ctrl.h"

#include "text/edit_line.h"

#include <algorithm>
#include <climits>

namespace {

// Rounds the quotient down, where C++ division truncates toward zero. HitTest needs this for a
// point just above the text: -1 / 16 is 0, which would pass for the top row, while this gives -1.
// b must not be 0.
int FloorDiv(int a, int b)
{
    int q = a / b;
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

} // namespace

// Gives the column at which a wrap row begins within its line. Row 0 and unwrapped lines, which
// have no offset table, give 0, and a row past the end is taken as the last one.
int CEditCtrl::RowStart(int line, int rowInLine)
{
    CEditLine* record = m_pData->GetLine(line);
    if (rowInLine <= 0 || record->m_wrapOffsets == nullptr)
        return 0;
    rowInLine = std::min(rowInLine, DispRowCount(record) - 1);
    return rowInLine <= 0 ? 0 : record->m_wrapOffsets[rowInLine];
}

const WCHAR* CEditCtrl::RowText(int line, int rowInLine, int* start)
{
    *start = RowStart(line, rowInLine);
    return m_pData->GetLineText(line) + *start;
}

// Finds the last wrap row whose start is not beyond the column, and returns the column counted
// from that start. With rows starting at 0, 10 and 20, column 20 gives x 0 in row 2. The line is
// clamped into the text, the column is not.
void CEditCtrl::TextPosToDispPos(int column, int line, POINT* out, BOOL atRowEnd)
{
    line = std::clamp(line, 0, m_pData->GetLineCount() - 1);
    CEditLine* record = m_pData->GetLine(line);
    int row = 0;
    for (int k = 1; k < DispRowCount(record) && record->m_wrapOffsets != nullptr; ++k)
        if (record->m_wrapOffsets[k] <= column)
            row = k;
    // A column on a wrap break is both the end of one row and the start of the next. atRowEnd
    // picks the former, so column 20 above becomes x 10 in row 1.
    if (atRowEnd && row > 0 && record->m_wrapOffsets[row] == column)
        --row;
    out->x = column - RowStart(line, row);
    out->y = FirstDispRow(line) + row;
}

// Measures the text from the start of the row, not of the line, since wrapped rows begin again at
// the left edge. y follows the row as given, even outside the text, while the width comes from the
// nearest existing row.
void CEditCtrl::DispPosToClient(POINT* out, int dispColumn, int dispRow)
{
    CEditDispData& disp = m_pData->m_disp;
    out->y = (dispRow - GetScrollPosEx(SB_VERT)) * m_lineHeight + m_textTop;
    int width = 0;
    if (disp.m_rowCount > 0) {
        int row = std::clamp(dispRow, 0, disp.m_rowCount - 1);
        int line = disp.m_rowTable.Get(row);
        int start;
        const WCHAR* text = RowText(line, row - FirstDispRow(line), &start);
        // The limit is the rest of the line and not of the row, so the end-of-row column that
        // TextPosToDispPos can return is still measured in full.
        int n = std::clamp(dispColumn, 0, m_pData->GetLineLength(line) - start);
        std::unique_ptr<CMeasureDC> dc = NewMeasureDC();
        width = MeasureTextWidth(text, disp.m_widthCache, dc.get(), n);
    }
    out->x = m_textLeft + width - GetScrollPosEx(SB_HORZ) * m_charWidth;
}

// Turns a client point into a text position: the column goes to out->x and the line to out->y, and
// the column is returned as well. Points outside the text land on the nearest row. An empty row
// table gives position 0, 0.
int CEditCtrl::HitTest(POINT* out, BOOL allowAbove, int x, int y)
{
    CEditDispData& disp = m_pData->m_disp;
    if (disp.m_rowCount <= 0) {
        *out = {0, 0};
        return 0;
    }
    int r = FloorDiv(y - m_textTop, m_lineHeight);
    int top = GetScrollPosEx(SB_VERT);
    // With the view scrolled to row 5, a point just above the text gives row 4 if allowAbove is
    // set and row 5 if not. The sum is made in 64 bits so that a far-off y cannot overflow before
    // the clamp.
    long long row = r < 0 && !allowAbove ? top : static_cast<long long>(top) + r;
    int dispRow = static_cast<int>(std::clamp<long long>(row, 0, disp.m_rowCount - 1));
    int line = disp.m_rowTable.Get(dispRow);
    CEditLine* record = m_pData->GetLine(line);
    int rowInLine = dispRow - FirstDispRow(line);
    int start;
    const WCHAR* text = RowText(line, rowInLine, &start);
    int textX = GetScrollPosEx(SB_HORZ) * m_charWidth + x - m_textLeft;
    int column = start;
    if (textX > 0) {
        std::unique_ptr<CMeasureDC> dc = NewMeasureDC();
        column +=
            CharIndexFromX(text, disp.m_widthCache, dc.get(), textX, record->GetLength() - start);
    }
    // The text was measured to the end of the line, so a point right of a wrapped row would run on
    // into later rows. The limit is the next row's start, which doubles as this row's end.
    if (rowInLine < DispRowCount(record) - 1)
        column = std::min(column, record->m_wrapOffsets[rowInLine + 1]);
    *out = {column, line};
    return column;
}

BOOL CEditCtrl::HitLineNumberMargin(int x)
{
    return (m_options & EOPT_LINENUMBERS) && x >= 0 && x < m_textLeft;
}

int CEditCtrl::GetTopLine()
{
    CEditDispData& disp = m_pData->m_disp;
    if (disp.m_rowCount <= 0)
        return 0;
    return disp.m_rowTable.Get(std::clamp(GetScrollPosEx(SB_VERT), 0, disp.m_rowCount - 1));
}

// Scrolled to row 10 with 20 visible rows, this looks up row 29. When the text ends before that
// row, the last line is the answer.
int CEditCtrl::GetBottomLine()
{
    CEditDispData& disp = m_pData->m_disp;
    long long row = static_cast<long long>(GetScrollPosEx(SB_VERT)) + m_visibleRows - 1;
    if (row >= disp.m_rowCount || row < 0)
        return m_pData->GetLineCount() - 1;
    return disp.m_rowTable.Get(static_cast<int>(row));
}

// The result lies above m_textTop when the line starts above the view. DrawLineText relies on that
// to work out how many wrap rows to skip.
int CEditCtrl::GetLineTopY(int line)
{
    if (line < 0 || line >= m_pData->GetLineCount())
        return 0;
    return (FirstDispRow(line) - GetScrollPosEx(SB_VERT)) * m_lineHeight + m_textTop;
}

// ---- anchors

POINT CEditCtrl::InsideText(int column, int line) const
{
    POINT pos = {column, line};
    m_pData->NormalizePos(&pos);
    return pos;
}

void CEditCtrl::SetAnchor(int column, int line)
{
    CEditDispData& disp = m_pData->m_disp;
    const POINT pos = InsideText(column, line);
    column = pos.x;
    line = pos.y;
    disp.m_anchor = pos;
    // m_boxPending is a one-time request: it decides the kind of this selection and is cleared, so
    // the next anchor starts a normal one unless it is set again.
    disp.m_boxSel = disp.m_boxPending;
    disp.m_boxPending = 0;
    if (disp.m_boxSel) {
        disp.m_measureDC.reset();
        disp.m_measureDC = NewMeasureDC();
        // The pixel offset is measured from the start of the whole line, without regard to wrap
        // rows or scrolling.
        disp.m_anchorX = MeasureTextWidth(m_pData->GetLineText(line), disp.m_widthCache,
                                          disp.m_measureDC.get(), column);
    }
}

// Makes anchor, selection start and selection end the same point, which leaves an empty selection
// there. SetAnchor has to come first because the other fields copy the position it has corrected.
// The word end is set to -1, -1, which is no text position.
void CEditCtrl::PlaceCaret(int column, int line)
{
    ClearSelection(TRUE);
    SetAnchor(column, line);
    CEditDispData& disp = m_pData->m_disp;
    disp.m_wordStart = disp.m_anchor;
    disp.m_wordEnd = {-1, -1};
    disp.m_selStart = disp.m_anchor;
    disp.m_selEnd = disp.m_anchor;
}

void CEditCtrl::SelectToPos(BOOL moveCaret, int column, int line)
{
    const POINT pos = InsideText(column, line);
    column = pos.x;
    line = pos.y;
    ExtendSelection(FALSE, column, line);
    CEditDispData& disp = m_pData->m_disp;
    disp.m_wordEnd = pos;
    POINT& ws = disp.m_wordStart;
    POINT& we = disp.m_wordEnd;
    // Keeps the word range in text order when the new position lies before its start: a start at
    // column 8 and a position at column 2 of the same line become 2 to 8.
    if (we.y < ws.y || (we.y == ws.y && we.x < ws.x))
        std::swap(ws, we);
    if (moveCaret) {
        // SetCaretPos takes the line first, whereas InsideText, SetAnchor and ExtendSelection take
        // the column first.
        m_pData->SetCaretPos(line, column);
        UpdateCaret(TRUE, TRUE);
    }
}

// ---- caret movement

void CEditCtrl::MoveToColumnOnCaretLine(int column, BOOL extend, BOOL boundary)
{
    // The movement commands share this order: PrepareExtend while m_caret still holds the old
    // position, then the move, then ExtendSelection with the caret as it ended up, and UpdateCaret
    // last.
    PrepareExtend(extend);
    m_pData->SetCaretPos(m_pData->m_caret.y, column);
    if (extend)
        ExtendSelection(FALSE, m_pData->m_caret.x, m_pData->m_caret.y);
    UpdateCaret(TRUE, FALSE, boundary);
}

// Goes to the first character after the indent, or to column 0 if the caret was already there.
// With four leading spaces, column 9 leads to 4, 4 to 0 and 0 to 4 again. plain skips this and
// goes straight to column 0.
void CEditCtrl::MoveToLineStart(BOOL extend, BOOL plain)
{
    PrepareExtend(extend);
    POINT started = m_pData->m_caret;
    m_pData->SetCaretPos(started.y, 0);
    if (!plain) {
        m_pData->SkipBlanks(1);
        if (m_pData->m_caret.x == started.x && m_pData->m_caret.y == started.y)
            m_pData->m_caret.x = 0;
    }
    if (extend)
        ExtendSelection(FALSE, m_pData->m_caret.x, m_pData->m_caret.y);
    UpdateCaret(TRUE, FALSE);
}

void CEditCtrl::MoveToLineEnd(BOOL extend)
{
    MoveToColumnOnCaretLine(m_pData->GetLineLength(m_pData->m_caret.y), extend, FALSE);
}

void CEditCtrl::MoveToTextStart(BOOL extend)
{
    PrepareExtend(extend);
    m_pData->SetCaretPos(0, 0);
    if (extend)
        ExtendSelection(FALSE, 0, 0);
    UpdateCaret(TRUE, FALSE);
}

void CEditCtrl::MoveToTextEnd(BOOL extend)
{
    PrepareExtend(extend);
    m_pData->MoveCaretToEnd();
    m_pData->EndUndoRecording();
    m_pData->m_colMemory = -1;
    if (extend)
        ExtendSelection(FALSE, m_pData->m_caret.x, m_pData->m_caret.y);
    UpdateCaret(TRUE, FALSE);
}

// Finds the start of the caret's wrap row by hit-testing its left edge. allowAbove is set because
// that row may be scrolled out above the view. Column 0 means the line's first row, which is left
// to MoveToLineStart and its indent handling.
void CEditCtrl::MoveToRowStart(BOOL extend)
{
    CEditDispData& disp = m_pData->m_disp;
    if (disp.m_wrapMode != 0 && DispRowCount(m_pData->m_caret.y) > 1) {
        int y = (disp.m_caretDispRow - GetScrollPosEx(SB_VERT)) * m_lineHeight + m_textTop;
        POINT pos;
        int column = HitTest(&pos, TRUE, m_textLeft, y);
        if (column != 0 && pos.y == m_pData->m_caret.y) {
            MoveToColumnOnCaretLine(column, extend, FALSE);
            return;
        }
    }
    MoveToLineStart(extend, FALSE);
}

// Hit-tests the right edge of the caret's row. HitTest may answer with the next row's start, so
// the boundary flag is passed as TRUE to tell this column from the same one at the start of the
// following row.
void CEditCtrl::MoveToRowEnd(BOOL extend)
{
    CEditDispData& disp = m_pData->m_disp;
    if (disp.m_wrapMode != 0 && DispRowCount(m_pData->m_caret.y) > 1) {
        int y = (disp.m_caretDispRow - GetScrollPosEx(SB_VERT)) * m_lineHeight + m_textTop;
        POINT pos;
        int column = HitTest(&pos, TRUE, ClientWidth(), y);
        if (pos.y == m_pData->m_caret.y) {
            MoveToColumnOnCaretLine(column, extend, TRUE);
            return;
        }
    }
    MoveToLineEnd(extend);
}

// With the caret at either end of a selection, the first press without extend drops the selection
// and goes to its start instead of moving one character. For columns 3 to 7 that is 3, and
// MoveCharRight gives 7.
void CEditCtrl::MoveCharLeft(BOOL extend)
{
    CEditDispData& disp = m_pData->m_disp;
    POINT caret = m_pData->m_caret;
    if (!extend && HasSelection() &&
        ((caret.x == disp.m_selStart.x && caret.y == disp.m_selStart.y) ||
         (caret.x == disp.m_selEnd.x && caret.y == disp.m_selEnd.y))) {
        // Copied before ClearSelection, because the selection fields can no longer be relied on
        // after it.
        POINT to = disp.m_selStart;
        ClearSelection(TRUE);
        m_pData->SetCaretPos(to.y, to.x);
        UpdateCaret(TRUE, FALSE);
        return;
    }
    MoveCaretBy(0, -1, extend, TRUE);
}

void CEditCtrl::MoveCharRight(BOOL extend)
{
    CEditDispData& disp = m_pData->m_disp;
    POINT caret = m_pData->m_caret;
    if (!extend && HasSelection() &&
        ((caret.x == disp.m_selStart.x && caret.y == disp.m_selStart.y) ||
         (caret.x == disp.m_selEnd.x && caret.y == disp.m_selEnd.y))) {
        POINT to = disp.m_selEnd;
        ClearSelection(TRUE);
        m_pData->SetCaretPos(to.y, to.x);
        UpdateCaret(TRUE, FALSE);
        return;
    }
    MoveCaretBy(0, 1, extend, TRUE);
}

// Blanks are skipped before the word here and after it in MoveWordRight, so that both directions
// stop at the start of a word.
void CEditCtrl::MoveWordLeft(BOOL extend)
{
    PrepareExtend(extend);
    m_pData->EndUndoRecording();
    m_pData->SkipBlanks(-1);
    m_pData->MoveWord(-1);
    if (extend)
        ExtendSelection(FALSE, m_pData->m_caret.x, m_pData->m_caret.y);
    UpdateCaret(TRUE, FALSE);
}

void CEditCtrl::MoveWordRight(BOOL extend)
{
    PrepareExtend(extend);
    m_pData->MoveWord(1);
    m_pData->SkipBlanks(1);
    if (extend)
        ExtendSelection(FALSE, m_pData->m_caret.x, m_pData->m_caret.y);
    UpdateCaret(TRUE, FALSE);
}

BOOL CEditCtrl::JumpToBookmark(int fromLine, int toLine, int step, BOOL extend)
{
    // A step of 0 would never reach the end of the scan.
    if (step == 0)
        return FALSE;
    int count = m_pData->GetLineCount();
    for (int line = fromLine; step > 0 ? line < toLine : line > toLine; line += step) {
        if (line < 0 || line >= count)
            break;
        if (m_pData->GetLineFlags(line, LINE_BOOKMARK)) {
            MoveCaretTo(line, 0, extend);
            return TRUE;
        }
    }
    return FALSE;
}

// ---- wrap modes and layout

void CEditCtrl::SetWrapWidthPixels(int width)
{
    CEditDispData& disp = m_pData->m_disp;
    // One column is held back from what fits. A width of 800 with margins of 50 and 10 and 8-pixel
    // characters gives 740 / 8 = 92, less one is 91 columns, or 728 pixels. Below 20 columns the
    // text stays wider than the view.
    int columns = (width - m_rightMargin - m_textLeft) / m_charWidth - 1;
    disp.m_wrapCols = std::max(20, columns);
    long long pixels = static_cast<long long>(disp.m_wrapCols) * m_charWidth;
    disp.m_wrapWidth = pixels <= 0 || pixels > INT_MAX ? 400 : static_cast<int>(pixels);
}

// Mode 1 wraps at the view's width, mode 2 at a fixed column, and other values turn wrapping off.
// The limits are stored before RecalcAllViews and CalcTextRect run. Without relayout, rebuilding
// the rows is left to the caller.
void CEditCtrl::SetWrapMode(int mode, int columns, BOOL relayout)
{
    CEditDispData& disp = m_pData->m_disp;
    disp.m_wrapMode = mode;
    if (mode == 1) {
        SetWrapWidthPixels(ClientWidth());
    } else if (mode == 2) {
        disp.m_wrapCols = columns <= 0 ? 80 : columns;
        long long pixels = static_cast<long long>(columns) * m_charWidth;
        disp.m_wrapWidth = pixels <= 0 || pixels > INT_MAX ? 400 : static_cast<int>(pixels);
    } else {
        disp.m_wrapCols = kNoWrap;
        disp.m_wrapWidth = kNoWrap;
    }
    if (relayout)
        RecalcAllViews(FALSE);
    CalcTextRect();
}

void CEditCtrl::CalcTextRect()
{
    CRect rect;
    GetViewClientRect(&rect);
    rect.left = m_textLeft;
    rect.top = m_textTop;
    // A fixed wrap column sets the right edge, which may then lie beyond the client area.
    if (m_pData->m_disp.m_wrapMode == 2)
        rect.right = m_textLeft + m_pData->m_disp.m_wrapCols * m_charWidth;
    m_textRect = rect;
}

void CEditCtrl::OnSize(UINT type, int cx, int cy)
{
    CScrollWnd::OnSize(type, cx, cy);
    if (cx == 0)
        return;
    if (m_pData->m_disp.m_wrapMode == 1) {
        // The width the bars leave to the view, as everywhere else: the control's own size
        // changes with bars of its own that a pane in a splitter keeps.
        const int columns = m_pData->m_disp.m_wrapCols;
        SetWrapWidthPixels(ClientWidth());
        // Rows are wrapped again before the visible rows, scroll bars and caret are worked out,
        // since a new width can change the number of rows.
        UpdateWrapRows(TRUE, 0, 0);
        // Rows break elsewhere now, also where the new size uncovers nothing.
        if (m_pData->m_disp.m_wrapCols != columns)
            Invalidate(FALSE);
    }
    CalcVisibleRows();
    UpdateScrollBars();
    UpdateCaret(FALSE, TRUE);
    CalcTextRect();
}

void CEditCtrl::OnHScroll(UINT code, UINT pos, CScrollBar*)
{
    // The bar passed in is ignored in favour of the one GetScrollBarCtrl reports for this window.
    CScrollWnd::OnHScroll(code, pos, GetScrollBarCtrl(SB_HORZ));
}

void CEditCtrl::OnVScroll(UINT code, UINT pos, CScrollBar*)
{
    CScrollWnd::OnVScroll(code, pos, GetScrollBarCtrl(SB_VERT));
}
