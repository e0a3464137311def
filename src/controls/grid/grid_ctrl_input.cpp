// CGridCtrl input: the cursor cell and its moves, the rectangular selection in the data (keys,
// mouse, headers), focus, the hidden CEditCtrl that edits one cell, and the editing commands
// that go to the data.
#include "controls/edit/edit_ctrl.h"
#include "controls/grid/grid_ctrl.h"
#include "platform/base/key_state.h"
#include "platform/base/message_box.h"
#include "platform/ui/control_char_command.h"
#include "platform/ui/cursor.h"
#include "platform/ui/ime.h"
#include "platform/ui/message_queue.h"
#include "platform/ui/mouse_input.h"

#include <algorithm>
#include <climits>

namespace {

// Selections spanning more rows than this repaint whole windows instead of row by row.
constexpr int kRowRepaintLimit = 50;
constexpr UINT kKeyF2 = VK_F1 + 1;
// Period of the timer that keeps a drag selection growing while the mouse rests outside the cells,
// about ten steps a second.
constexpr UINT kDragSelectMs = 100;

// The in-place editor: tells the grid about every key that goes down in it, then handles the
// key itself as any editor does.
class CGridInPlaceEdit : public CEditCtrl {
protected:
    // The grid is told before the base class acts on the key, and the key still reaches the editor
    // afterwards.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_KEYDOWN)
            if (CWnd* parent = GetParent())
                PostKeyMessage(parent->m_hWnd, WM_GRID_EDITKEY, wParam, lParam);
        return CEditCtrl::WindowProc(message, wParam, lParam);
    }
};

// Asks for the state of the key at this moment, unlike GetKeyState in OnKeyDown, which answers for
// the message being handled.
bool ShiftDown()
{
    return (GetAsyncKeyState(VK_SHIFT) & 0x8000) != 0;
}

// Reading order, row first: column 5 of row 1 comes before column 2 of row 4.
bool Before(int col, int row, POINT p)
{
    return row < p.y || (row == p.y && col < p.x);
}

// Drops a pending composition of the window's input method.
void RestartIme(CWnd* wnd)
{
    HIMC imc = ImmGetContext(wnd->m_hWnd);
    if (imc == nullptr)
        return;
    // Closing and reopening leaves the input method as open as it was; one that is closed is not
    // touched.
    if (ImmGetOpenStatus(imc)) {
        ImmSetOpenStatus(imc, FALSE);
        ImmSetOpenStatus(imc, TRUE);
    }
    ImmReleaseContext(wnd->m_hWnd, imc);
}

} // namespace

// A hidden column is one of width 0. The search begins with col itself and goes on by step, 1 or
// -1, until it leaves the grid, which gives -1.
int CGridCtrl::NextShownCol(int col, int step)
{
    int cols = m_pGridData->GetColCount();
    for (int c = col; c >= 0 && c < cols; c += step)
        if (GetColWidth(c) > 0)
            return c;
    return -1;
}

// The way by which key moves, clicks and drags change the cursor. It corrects the wanted cell in
// place, so the caller sees where the cursor really went, then settles the selection, repaints,
// scrolls, stores the cursor and tells the parent. The result is 0 if the cursor stays, otherwise
// the parent's answer.
LRESULT CGridCtrl::SetCursorCell(POINT* cell, BOOL extend, BOOL keepSelection)
{
    CGridData* data = m_pGridData;
    // EndEdit writes the text to the cell under the cursor, so it must run before the cursor
    // changes.
    EndEdit();
    int cols = data->GetColCount();
    int rows = data->GetRowCount();
    POINT old = data->m_cursor;

    // A hidden target is passed over in the direction of the move: from column 2 to a hidden 3,
    // the cursor lands on 4 if that is shown.
    if (cell->x >= 0 && cell->x < cols && GetColWidth(cell->x) == 0) {
        int step = cell->x >= old.x ? 1 : -1;
        int c = NextShownCol(cell->x, step);
        // End and Home aim at an edge whose columns are hidden: the nearest shown column
        // before it is meant, not the old cursor column.
        if (c < 0 && old.x >= 0 && (step > 0 ? cell->x > old.x + 1 : cell->x < old.x - 1))
            c = NextShownCol(cell->x, -step);
        cell->x = c >= 0 ? c : old.x;
    }
    // In an empty grid cols - 1 is -1, and std::clamp needs an upper bound no lower than 0; the
    // max provides it.
    cell->x = std::clamp<LONG>(cell->x, 0, std::max(0, cols - 1));
    cell->y = std::clamp<LONG>(cell->y, 0, std::max(0, rows - 1));

    // Callers allow extending with the argument, but it takes Shift or a running mouse drag to
    // happen.
    bool extending = extend && (ShiftDown() || data->m_mouseSelState == GRID_MOUSE_SEL_DRAGGING);
    if (extending) {
        // The first extension starts from the cell the cursor is leaving; later ones keep that
        // anchor.
        if (data->m_selStart.y == -1) {
            data->m_selKind = GRID_SEL_CELLS;
            data->m_selAnchor = old;
        }
    } else if (!keepSelection) {
        // Done before the test for an unchanged cell, so a click on the cursor cell drops the
        // selection too.
        ClearSelection(TRUE);
    }

    if (cell->x == old.x && cell->y == old.y)
        return 0;

    // A composition begun for the old cell must not end up in the new one.
    if (m_pEdit != nullptr && m_pEdit->m_hWnd != nullptr)
        RestartIme(m_pEdit);
    if ((m_style & (GS_CURROWHEADER | GS_CURCOLHEADER)) && cell->y != old.y) {
        // The header marks the current row, so both the row that loses the mark and the one that
        // gains it are redrawn.
        InvalidateRowHeaderAllViews(old.y);
        InvalidateRowHeaderAllViews(cell->y);
    }
    if ((m_style & GS_CURCOLHEADER) && cell->x != old.x) {
        InvalidateColHeaderAllViews(old.x);
        InvalidateColHeaderAllViews(cell->x);
    }
    if (m_curRowTextColor) {
        // Transposed, a data row runs down the screen as a column, so repainting two screen rows
        // would not cover it.
        if (m_style & GS_TRANSPOSED) {
            InvalidateAllViews(TRUE);
        } else {
            InvalidateRowAllViews(old.y);
            InvalidateRowAllViews(cell->y);
        }
    }
    InvalidateCellAllViews(&old);

    if (m_hWnd != nullptr) {
        int h = FirstCol();
        int v = FirstRow();
        if (cell->x < h || cell->x > h + GetHPageCount() - 1 || cell->y < v ||
            cell->y > v + m_visibleRows - 1)
            EnsureVisible(cell);
    }
    InvalidateCellAllViews(cell);

    // The clamp gave 0 for an empty grid, where no cell exists; -1 in both coordinates says so,
    // and the other methods test for it.
    data->m_cursor.x = rows > 0 && cols > 0 ? cell->x : -1;
    data->m_cursor.y = rows > 0 && cols > 0 ? cell->y : -1;
    // Follows the early return above, so a selection is only extended when the cursor has really
    // moved.
    if (extending)
        ExtendSelection(cell->x, cell->y);
    UpdateEditorPos();
    return SendToParent(WM_GRID_CURSORMOVED, static_cast<WPARAM>(data->m_cursor.x),
                        data->m_cursor.y);
}

// The target may lie outside the grid: from column 0, a step of -1 asks for column -1, which
// SetCursorCell brings back to 0. As in the moves below, extending is allowed, so Shift makes the
// selection grow.
void CGridCtrl::MoveCursorBy(int dCol, int dRow)
{
    POINT cell = {m_pGridData->m_cursor.x + dCol, m_pGridData->m_cursor.y + dRow};
    SetCursorCell(&cell, TRUE, FALSE);
}

void CGridCtrl::MoveToFirstCell()
{
    POINT cell = {0, 0};
    SetCursorCell(&cell, TRUE, FALSE);
}

void CGridCtrl::MoveToLastCell()
{
    int lastRow = m_pGridData->GetRowCount() - 1;
    // With GS_ROWSELECT the column does not matter, and column 0 keeps the view from scrolling to
    // the right.
    POINT cell = {(m_style & GS_ROWSELECT) ? 0 : m_pGridData->GetColCount() - 1, lastRow};
    SetCursorCell(&cell, TRUE, FALSE);
}

void CGridCtrl::MoveToRowStart()
{
    POINT cell = {0, m_pGridData->m_cursor.y};
    SetCursorCell(&cell, TRUE, FALSE);
}

// If the last column is hidden, SetCursorCell settles on the nearest shown one before it.
void CGridCtrl::MoveToRowEnd()
{
    POINT cell = {m_pGridData->GetColCount() - 1, m_pGridData->m_cursor.y};
    SetCursorCell(&cell, TRUE, FALSE);
}

void CGridCtrl::MoveToTopRow()
{
    POINT cell = {m_pGridData->m_cursor.x, 0};
    SetCursorCell(&cell, TRUE, FALSE);
}

void CGridCtrl::MoveToBottomRow()
{
    POINT cell = {m_pGridData->m_cursor.x, m_pGridData->GetRowCount() - 1};
    SetCursorCell(&cell, TRUE, FALSE);
}

// Acts like a key move, Shift included: if it is held during the call, the selection extends to
// the cell.
void CGridCtrl::MoveCursorTo(int col, int row)
{
    if (m_hWnd == nullptr)
        return;
    POINT cell = {col, row};
    SetCursorCell(&cell, TRUE, FALSE);
}

// Works out how many columns and rows the view must move and leaves the scrolling to ScrollBy. A
// cell already on the full page causes no movement, whatever the row style.
void CGridCtrl::EnsureVisible(const POINT* cell)
{
    int h = FirstCol();
    int v = FirstRow();
    int nc = GetHPageCount();
    int nr = m_visibleRows;
    bool colVisible = cell->x >= h && cell->x <= h + nc - 1;
    bool rowVisible = cell->y >= v && cell->y <= v + nr - 1;
    if (colVisible && rowVisible)
        return;

    int dx = 0;
    if (cell->x < h) {
        dx = cell->x - h;
    } else if (!colVisible) {
        // For a cell beyond the right edge, columns before it are added while they still fit,
        // which makes it the last whole column in view. With room 300, columns of 100 and target
        // 7, the sum reaches 300 at first = 5; from h = 2 the view moves by 3. A column wider than
        // the room becomes the first one.
        int room = ClientWidth() - m_rowHeaderWidth;
        int first = cell->x;
        int sum = GetColWidth(cell->x);
        while (first > 0 && sum + GetColWidth(first - 1) <= room) {
            sum += GetColWidth(first - 1);
            --first;
        }
        dx = first - h;
    }

    int dy = 0;
    // With 10 visible rows, first row 20 and target 50: centred, dy is 50 - 5 + 1 - 20 = 26, so
    // row 46 comes first and the target is fifth. With GS_TOPROW dy is 30 and the target is first.
    // Otherwise the view moves as little as possible: 50 - 9 - 20 = 21 shows rows 41 to 50.
    if (m_style & GS_CENTERROW)
        dy = cell->y - nr / 2 + 1 - v;
    else if (m_style & GS_TOPROW)
        dy = cell->y - v;
    else if (cell->y < v)
        dy = cell->y - v;
    else if (!rowVisible)
        dy = cell->y - (nr - 1) - v;
    ScrollBy(dx, dy, FALSE);
}

// With the cursor at -1 BeginEdit, CanCopy, PasteAtCursor and ClearCells refuse to act. The old
// position is kept just long enough to repaint its cell; the parent is not told.
void CGridCtrl::HideCursor()
{
    POINT old = m_pGridData->m_cursor;
    m_pGridData->m_cursor = {-1, -1};
    InvalidateCellAllViews(&old);
}

// While a cell is edited the answer is about the text in the editor, not about the cells. In the
// data, a start row of -1 means no selection, and one whose two corners are the same cell counts
// as none.
BOOL CGridCtrl::HasSelection()
{
    if (IsEditing())
        return m_pEdit->HasSelection();
    const CGridData* data = m_pGridData;
    if (data->m_selStart.y == -1)
        return FALSE;
    return data->m_selStart.x != data->m_selEnd.x || data->m_selStart.y != data->m_selEnd.y;
}

void CGridCtrl::ClearSelection(BOOL notify)
{
    if (HasSelection() != TRUE)
        return;
    CGridData* data = m_pGridData;
    POINT first = data->m_selStart;
    POINT second = data->m_selEnd;
    if (m_useParentBars)
        InvalidateRangeAllViews(&first, &second);
    else
        InvalidateRange(&first, &second);
    // Only the rows mark the absence of a selection; the columns left behind have no meaning until
    // the next one is set.
    data->m_selStart.y = -1;
    data->m_selEnd.y = -1;
    data->m_selKind = GRID_SEL_CELLS;
    // Callers that build a new selection at once pass FALSE, because ExtendSelection sends the
    // same message at its end.
    if (notify)
        SendToParent(WM_GRID_SELCLEARED);
}

// Builds the selection anew from the fixed anchor to the given cell, so a drag that comes back
// past the anchor shrinks it and then grows it on the other side. Then it repaints no more than it
// has to and tells the parent.
void CGridCtrl::ExtendSelection(int col, int row)
{
    CGridData* data = m_pGridData;
    int cols = data->GetColCount();
    int rows = data->GetRowCount();
    // Cells outside the grid are ignored, which also covers the empty grid.
    if (!(m_style & GS_MULTISELECT) || col < 0 || row < 0 || col >= cols || row >= rows)
        return;
    bool hadSelection = data->m_selStart.y != -1;
    POINT oldStart = data->m_selStart;
    POINT oldEnd = data->m_selEnd;

    POINT anchor = data->m_selAnchor;
    // Start and end are put in reading order. Anchor column 3, row 5 and target column 6, row 2
    // give start (6, 2) and end (3, 5): the rows ascend, the columns may not, so readers take min
    // and max of x.
    if (Before(col, row, anchor)) {
        data->m_selStart = {col, row};
        data->m_selEnd = anchor;
    } else {
        data->m_selStart = anchor;
        data->m_selEnd = {col, row};
    }
    // For whole rows or columns the other direction is stretched over the full grid, wherever the
    // mouse is.
    if (data->m_selKind == GRID_SEL_ROWS) {
        data->m_selStart.x = 0;
        data->m_selEnd.x = cols - 1;
    } else if (data->m_selKind == GRID_SEL_COLUMNS) {
        data->m_selStart.y = 0;
        data->m_selEnd.y = rows - 1;
    }

    POINT newStart = data->m_selStart;
    POINT newEnd = data->m_selEnd;
    if (!hadSelection) {
        // Rows 10 to 60 differ by 50 and are still repainted one by one; one row more and the
        // whole views are.
        if (newEnd.y - newStart.y > kRowRepaintLimit) {
            InvalidateAllViews(TRUE);
        } else {
            for (int r = newStart.y; r <= newEnd.y; ++r)
                InvalidateRowAllViews(r);
        }
    } else {
        // The old and the new selection as rectangles with ordered columns; the rows are in order
        // already.
        RECT a = {std::min(oldStart.x, oldEnd.x), oldStart.y, std::max(oldStart.x, oldEnd.x),
                  oldEnd.y};
        RECT b = {std::min(newStart.x, newEnd.x), newStart.y, std::max(newStart.x, newEnd.x),
                  newEnd.y};
        // The smallest rectangle that covers both, outside which nothing has changed.
        POINT p1 = {std::min(a.left, b.left), std::min(a.top, b.top)};
        POINT p2 = {std::max(a.right, b.right), std::max(a.bottom, b.bottom)};
        if (m_useParentBars) {
            InvalidateRangeAllViews(&p1, &p2);
        } else {
            // Cells in both selections look the same as before and are skipped. Growing from rows
            // 2 to 5 to rows 2 to 6 repaints row 6 alone. If the two do not meet, this rectangle
            // is inverted, no cell lies in it, and all are repainted.
            RECT both = {std::max(a.left, b.left), std::max(a.top, b.top),
                         std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
            int v = FirstRow();
            int h = FirstCol();
            // One row and one column beyond the full page, so that those cut off by the edge are
            // repainted as well.
            int lastRow = std::min<int>(p2.y, v + m_visibleRows);
            int lastCol = std::min<int>(p2.x, h + GetHPageCount());
            for (int r = std::max<int>(p1.y, v); r <= lastRow; ++r)
                for (int c = std::max<int>(p1.x, h); c <= lastCol; ++c) {
                    bool inBoth =
                        c >= both.left && c <= both.right && r >= both.top && r <= both.bottom;
                    if (!inBoth) {
                        POINT cell = {c, r};
                        InvalidateCell(&cell);
                    }
                }
        }
    }
    // Sent for a selection that was set or changed too, not only for one that was removed.
    SendToParent(WM_GRID_SELCLEARED);
}

void CGridCtrl::SelectAll()
{
    if (IsEditing()) {
        // The far end is given as the largest line and column, so the length of the text need not
        // be known.
        m_pEdit->SetSelection(0, 0, INT_MAX, INT_MAX, FALSE);
        return;
    }
    if (!(m_style & GS_MULTISELECT))
        return;
    POINT cursor = m_pGridData->m_cursor;
    SetCursorCell(&cursor, TRUE, FALSE);
    // SetCursorCell keeps the selection while Shift is down, so it is removed here in any case;
    // the cursor stays where it was, apart from the selection that starts at the first cell.
    ClearSelection(FALSE);
    m_pGridData->m_selAnchor = {0, 0};
    ExtendSelection(m_pGridData->GetColCount() - 1, m_pGridData->GetRowCount() - 1);
}

// Cursor and selection are given separately, so the cursor need not be at a corner of the range.
void CGridCtrl::SelectRange(POINT cursor, int anchorCol, int anchorRow, int farCol, int farRow)
{
    if (!(m_style & GS_MULTISELECT))
        return;
    SetCursorCell(&cursor, TRUE, FALSE);
    ClearSelection(FALSE);
    // Set only after SetCursorCell, which with Shift down may put the old cursor cell into the
    // anchor.
    m_pGridData->m_selAnchor = {anchorCol, anchorRow};
    ExtendSelection(farCol, farRow);
}

// Creates the one editor that serves all cells in turn; a second call does nothing.
void CGridCtrl::CreateInPlaceEditor()
{
    if (m_pEditData != nullptr)
        return;
    m_pEditData = new CEditData();
    m_pEditData->SetUndoUnlimited();
    m_pEdit = new CGridInPlaceEdit();
    m_pEdit->m_pData = m_pEditData;
    // The editor hears every change, so the cell takes the modified colour while typing.
    m_pEditData->m_listener = &m_pEdit->m_listener;
    // Created without WS_VISIBLE, so it stays hidden until BeginEdit shows it. The size is
    // provisional: UpdateEditorPos fits it to the cell.
    m_pEdit->Create(u"MIRET_EditCtrl", nullptr, WS_CHILD, CRect(0, 0, 100, 10), this,
                    kGridInPlaceEditId);
    m_pEdit->SetOptions(EOPT_FIELDMODE | EOPT_NOCOMMENTSTATE);
    SetGridStyle(m_style, FALSE);
}

// Prepares the hidden editor for the cursor cell, with its colours, search marks and text, and
// only then shows it and gives it the focus. FALSE means that nothing was changed, for want of an
// editor or a cell, or because the cell cannot be edited or an edit is already open.
BOOL CGridCtrl::BeginEdit(BOOL caretAtStart, int)
{
    CGridData* data = m_pGridData;
    POINT cursor = data->m_cursor;
    if (m_pEdit == nullptr || m_pEdit->m_hWnd == nullptr || IsEditing() || cursor.y < 0 ||
        cursor.x < 0 || !data->IsEditable() || !data->IsCellEditable(cursor.y, cursor.x))
        return FALSE;
    OnBeginEdit();

    const COLORREF* colors = data->m_dispData->m_colors;
    COLORREF background = GetCellBackground(cursor.y, cursor.x);
    m_pEdit->SetColor(3, background);
    m_pEdit->SetColor(0, colors[GCI_TEXT]);
    m_pEdit->SetColor(4, colors[GCI_MARK]);
    m_pEdit->SetColor(7, colors[GCI_SELECT]);
    m_pEdit->SetColor(6, colors[GCI_SEARCH]);

    // The row state belongs to data rows, which in a transposed grid are numbered by the cursor's
    // x.
    int r = (m_style & GS_TRANSPOSED) ? cursor.x : cursor.y;
    // A cell that is already modified, or whose row is inserted or deleted, keeps its present
    // colour while typing. For others the editor gets the modified colour, with the cell's own
    // background beside it.
    if (data->IsCellModified(cursor.y, cursor.x) || data->IsRowDeleted(r) ||
        data->IsRowInserted(r)) {
        m_pEdit->SetOptions(m_pEdit->m_options & ~EOPT_MODIFIEDBKCOLOR);
    } else {
        m_pEdit->m_modifiedBkColor = colors[GCI_MODIFIED];
        m_pEdit->m_savedBkColor = background;
        m_pEdit->SetOptions(m_pEdit->m_options | EOPT_MODIFIEDBKCOLOR);
    }

    // The same editor served the previous cell, so its selection, completion state and scroll
    // position are cleared first.
    m_pEdit->ClearSelection(FALSE);
    m_pEdit->m_completionIndex = -1;
    m_pEdit->m_completionPrefix[0] = 0;
    m_pEdit->SetScrollPosEx(SB_HORZ, 0);
    m_pEdit->SetScrollPosEx(SB_VERT, 0);
    if (m_searchCache.m_marksOn && m_searchCache.m_compiled != nullptr)
        m_pEdit->SetSearchMarks(m_searchCache.m_pattern.GetString(), m_searchCache.m_matchCase,
                                m_searchCache.m_matchWidth, m_searchCache.m_isRegex);
    else
        m_pEdit->ClearSearchMarks();

    m_pEditData->Reset();
    int maxLen = data->GetCellMaxLen(cursor.y, cursor.x);
    // A cell limit of INT_MAX is passed on as -1.
    m_pEditData->m_maxLength = maxLen == INT_MAX ? -1 : maxLen;
    m_pEditData->InsertText(data->GetCellFullText(cursor.y, cursor.x));
    // Loading the value must not count as a step, or Undo in the editor would empty the cell.
    m_pEditData->ResetUndo();
    if (caretAtStart)
        m_pEditData->SetCaretPos(0, 0);

    ClearSelection(TRUE);
    // The cell must be scrolled into view before UpdateEditorPos takes its rectangle for the
    // editor.
    EnsureVisible(&cursor);
    m_pEdit->UpdateModifiedBkColor();
    m_pEdit->RecalcLayoutEx(FALSE, TRUE);
    m_pEdit->ShowWindow(SW_SHOW);
    m_pEdit->UpdateCaret(TRUE, TRUE);
    m_pEdit->SetFocus();
    UpdateEditorPos();
    return TRUE;
}

// Writes the text to the cursor cell if it was modified, and closes the editor. If the data
// refuses the text, the error is shown, the editor closes all the same and the result is FALSE.
// FALSE is also the answer when no edit was open, so callers who care test IsEditing first.
BOOL CGridCtrl::EndEdit()
{
    // Closing moves the focus, and the loss of focus calls EndEdit again through OnEditKillFocus;
    // the flag stops that second round.
    if (!IsEditing() || m_closingEditor)
        return FALSE;
    RestartIme(m_pEdit);
    CGridData* data = m_pGridData;
    POINT cursor = data->m_cursor;
    if (cursor.y < 0 || cursor.x < 0 || !data->IsEditable() ||
        !data->IsCellEditable(cursor.y, cursor.x))
        return FALSE;
    int r = (m_style & GS_TRANSPOSED) ? cursor.x : cursor.y;
    // Taken before the write, to see afterwards whether this edit is what made the row modified.
    BOOL wasModified = data->IsRowModified(r);
    BOOL result = TRUE;
    // An untouched text is not written, so opening and leaving a cell does not count as a change
    // to it.
    if (m_pEditData->IsModified()) {
        CString text = m_pEditData->GetAllText();
        if (data->SetCellText(cursor.y, cursor.x, text.GetString(), -1) != 0) {
            CString error = data->GetErrorText();
            if (!error.IsEmpty())
                MessageBox(m_hWnd, error.GetString(), u"Error", MB_ICONERROR);
            result = FALSE;
        }
        if (m_useParentBars || (!wasModified && data->IsRowModified(r)))
            InvalidateRowHeaderAllViews(cursor.y);
    }
    // The text has been handed over or refused by now; the editor is emptied for the next cell.
    m_pEditData->Reset();
    CloseEditor(cursor);
    PostToParent(WM_GRID_DATACHANGED, static_cast<WPARAM>(cursor.x), cursor.y);
    return result;
}

// Leaves the cell as it was: the text is dropped without a write, and the parent gets no
// WM_GRID_DATACHANGED.
void CGridCtrl::CancelEdit()
{
    if (!IsEditing() || m_closingEditor)
        return;
    RestartIme(m_pEdit);
    m_pEditData->Reset();
    CloseEditor(m_pGridData->m_cursor);
}

// Shared end of EndEdit and CancelEdit. The flag stays set until the editor is hidden, so focus
// messages on the way cannot end the edit a second time.
void CGridCtrl::CloseEditor(POINT cell)
{
    m_closingEditor = TRUE;
    // Hidden with the keys, the editor would hand them to whatever window comes next.
    if (CWnd::GetFocus() == m_pEdit) {
        // Cleared before the focus moves, because OnSetFocus would otherwise give it straight back
        // to the editor, which is still open.
        m_restoreEditFocus = FALSE;
        SetFocus();
    }
    m_pEdit->ShowWindow(SW_HIDE);
    m_closingEditor = FALSE;
    // The editor covered the cell; its value is drawn again.
    InvalidateCellAllViews(&cell);
}

// Called after anything that moves the cursor cell on the screen. It places the open editor over
// the cell and, while the grid has the focus, the composition window of the input method at the
// same spot.
void CGridCtrl::UpdateEditorPos()
{
    if (m_hWnd == nullptr)
        return;
    POINT cursor = m_pGridData->m_cursor;
    RECT r;
    GetCellRect(&cursor, &r);
    // The insets leave the cell's left and top edges visible while the right and bottom stay put:
    // a cell from 100 to 180 gives an editor at 102, 78 wide.
    if (IsEditing())
        m_pEdit->MoveWindow(r.left + 2, r.top + 1, r.right - r.left - 2, r.bottom - r.top - 1,
                            TRUE);
    if (HasFocus()) {
        if (HIMC imc = ImmGetContext(m_hWnd)) {
            COMPOSITIONFORM form;
            if (r.left + 3 >= 0) {
                form.dwStyle = CFS_POINT;
                form.ptCurrentPos = {r.left + 3, r.top + 2};
            }
            ImmSetCompositionWindow(imc, &form);
            ImmReleaseContext(m_hWnd, imc);
        }
    }
}

// Selects whole rows from the clicked one, or with Shift from the old anchor: with the cursor in
// row 3 and nothing selected, Shift and a click on row 7 select rows 3 to 7.
void CGridCtrl::SelectRowsFromHeader(int row)
{
    if (!(m_style & GS_MULTISELECT))
        return;
    CGridData* data = m_pGridData;
    int anchorRow = row;
    // Read before the calls below, which move the cursor and remove the selection it depends on.
    if (ShiftDown())
        anchorRow = data->m_selStart.y != -1 ? data->m_selAnchor.y : data->m_cursor.y;
    // The first column in view takes the cursor, so that a click on a row header does not scroll
    // sideways.
    POINT cell = {FirstCol(), row};
    SetCursorCell(&cell, TRUE, FALSE);
    ClearSelection(FALSE);
    data->m_selAnchor = {0, anchorRow};
    ExtendSelection(data->GetColCount() - 1, row);
}

// Same steps as for rows, with the directions exchanged. With the cursor in column 4 and nothing
// selected, Shift and a click on column 2 select columns 2 to 4.
void CGridCtrl::SelectColumnsFromHeader(int col)
{
    if (!(m_style & GS_MULTISELECT))
        return;
    CGridData* data = m_pGridData;
    int anchorCol = col;
    if (ShiftDown())
        anchorCol = data->m_selStart.y != -1 ? data->m_selAnchor.x : data->m_cursor.x;
    // The first row in view takes the cursor, so the click does not scroll up or down.
    POINT cell = {col, FirstRow()};
    SetCursorCell(&cell, TRUE, FALSE);
    ClearSelection(FALSE);
    data->m_selAnchor = {anchorCol, 0};
    ExtendSelection(col, data->GetRowCount() - 1);
}

// The column must lie within the selection and the selection must reach from the first row to the
// last; other selected columns do not matter.
BOOL CGridCtrl::IsWholeColumnSelected(int col)
{
    if (!HasSelection())
        return FALSE;
    const CGridData* data = m_pGridData;
    int left = std::min(data->m_selStart.x, data->m_selEnd.x);
    int right = std::max(data->m_selStart.x, data->m_selEnd.x);
    int top = std::min(data->m_selStart.y, data->m_selEnd.y);
    int bottom = std::max(data->m_selStart.y, data->m_selEnd.y);
    return col >= left && col <= right && top == 0 && bottom == m_pGridData->GetRowCount() - 1;
}

// Called after the click has set cursor and selection. The state is only pressed at first; the
// next mouse move or timer tick turns it into dragging, and from then on DragSelectTo extends the
// selection.
void CGridCtrl::BeginDragSelect(GridSelKind kind)
{
    if (!(m_style & GS_MULTISELECT))
        return;
    CGridData* data = m_pGridData;
    data->m_mouseSelState = GRID_MOUSE_SEL_PRESSED;
    // Set here, after the header methods, because ClearSelection puts the kind back to single
    // cells.
    data->m_selKind = kind;
    if (data->m_selStart.y == -1)
        data->m_selAnchor = data->m_cursor;
    // With the capture, moves and the release of the button arrive even when the mouse has left
    // the window.
    SetCapture();
    SetTimer(kGridTimerDragSelect, kDragSelectMs);
}

void CGridCtrl::DragSelectTo(int x, int y)
{
    CGridData* data = m_pGridData;
    POINT cell;
    // Mode 1 also gives cells beyond the visible page, and moving the cursor there is what scrolls
    // the view during a drag.
    HitTestCell(&cell, 1, x, y);
    // For whole rows only the row may follow the mouse; keeping the cursor's column avoids
    // scrolling sideways. Columns work the same way with the row.
    if (data->m_selKind == GRID_SEL_ROWS)
        cell.x = data->m_cursor.x;
    else if (data->m_selKind == GRID_SEL_COLUMNS)
        cell.y = data->m_cursor.y;
    SetCursorCell(&cell, TRUE, FALSE);
}

// Turns a point into a cell. In mode 0 a point on a header leaves at least one coordinate at -1;
// in mode 1 points outside the cells give neighbours out of view. The result can lie past the last
// row or column, so callers check it or let SetCursorCell clamp it.
void CGridCtrl::HitTestCell(POINT* out, int mode, int x, int y)
{
    *out = {-1, -1};
    int h = FirstCol();
    int v = FirstRow();
    if (y >= m_headerHeight || mode == 1) {
        if (x >= m_rowHeaderWidth) {
            int nc = GetHPageCount();
            int left = m_rowHeaderWidth;
            // Stands if no column on the page contains x: the column after the page, so that a
            // drag past the right edge moves on.
            out->x = h + nc;
            for (int c = h; c < h + nc; ++c) {
                int w = GetColWidth(c);
                if (left <= x && x < left + w) {
                    out->x = c;
                    break;
                }
                left += w;
            }
        } else {
            // Left of the cells, the columns scrolled out of view are walked backwards. If there
            // are none, x stays -1, which SetCursorCell turns into 0.
            int edge = m_rowHeaderWidth;
            for (int c = h - 1; c >= 0; --c) {
                int w = GetColWidth(c);
                if (edge - w < x - m_rowHeaderWidth) {
                    out->x = c;
                    break;
                }
                edge -= w;
            }
        }
    }
    if (x >= m_rowHeaderWidth || mode == 1) {
        int offset = y - m_headerHeight;
        // Division rounds towards zero, so points above the cells need the correction. With rows
        // 20 high, offset -5 gives (-5 - 20 + 1) / 20 = -1, the row above, where plain division
        // would give 0; -21 gives -2.
        int rows = offset >= 0 ? offset / m_rowHeight : (offset - m_rowHeight + 1) / m_rowHeight;
        out->y = v + rows;
    }
}

// The empty space below the last row is no header and gives -1.
int CGridCtrl::HitTestRowHeader(int x, int y)
{
    if (y < m_headerHeight || x >= m_rowHeaderWidth)
        return -1;
    int row = FirstRow() + (y - m_headerHeight) / m_rowHeight;
    return row < m_pGridData->GetRowCount() ? row : -1;
}

int CGridCtrl::HitTestColHeader(int x, int y)
{
    if (x < m_rowHeaderWidth || y >= m_headerHeight)
        return -1;
    int left = m_rowHeaderWidth;
    int cols = m_pGridData->GetColCount();
    int width = ClientWidth();
    // Stops at the last column or the right edge of the window. A hidden column has width 0, so no
    // x can fall into it.
    for (int c = FirstCol(); c < cols && left < width; ++c) {
        int w = GetColWidth(c);
        if (left < x && x < left + w)
            return c;
        left += w;
    }
    return -1;
}

// The edges are included, so callers ask the two header tests first and come here only when both
// have failed.
BOOL CGridCtrl::IsInCorner(int x, int y)
{
    return x >= 0 && x <= m_rowHeaderWidth && y >= 0 && y <= m_headerHeight;
}

// The tests go from the narrowest target to the widest: column border, headers, corner, cells. A
// border must come before the header because the same point can belong to both.
void CGridCtrl::OnLButtonDown(UINT flags, CPoint point)
{
    // If the data refuses the edited text, the click ends here and the cursor stays on that cell.
    if (IsEditing() && !EndEdit())
        return;
    if (!HasFocus())
        SetFocus();
    int border = HitTestColBorder(point.x, point.y);
    if (border >= 0) {
        BeginColumnResize(border, point);
        return;
    }
    int row = HitTestRowHeader(point.x, point.y);
    int col = HitTestColHeader(point.x, point.y);
    if (row >= 0) {
        SelectRowsFromHeader(row);
        BeginDragSelect(GRID_SEL_ROWS);
        return;
    }
    if (col >= 0) {
        SelectColumnsFromHeader(col);
        BeginDragSelect(GRID_SEL_COLUMNS);
        return;
    }
    if (IsInCorner(point.x, point.y)) {
        SelectAll();
        return;
    }
    POINT cell;
    HitTestCell(&cell, 0, point.x, point.y);
    if (cell.x >= 0 && cell.y >= 0 && cell.x < m_pGridData->GetColCount() &&
        cell.y < m_pGridData->GetRowCount()) {
        // Set before the cursor moves: with Shift down, ExtendSelection would otherwise still
        // stretch the range to whole rows or columns after a header selection.
        m_pGridData->m_selKind = GRID_SEL_CELLS;
        SetCursorCell(&cell, TRUE, FALSE);
        BeginDragSelect(GRID_SEL_CELLS);
        CScrollWnd::OnLButtonDown(flags, point);
    }
}

// Resizing a column goes before selecting, and header tips come last, only when neither is under
// way and the mouse is not on a border.
void CGridCtrl::OnMouseMove(UINT flags, CPoint point)
{
    CGridData* data = m_pGridData;
    if (m_resizeState == GRID_RESIZE_PRESSED) {
        m_resizeState = GRID_RESIZE_DRAGGING;
        TrackColumnResize(TRUE, point.x);
        SetCursor(LoadCursor(nullptr, IDC_SIZEWE));
    } else if (m_resizeState == GRID_RESIZE_DRAGGING) {
        TrackColumnResize(FALSE, point.x);
    } else if (data->m_mouseSelState == GRID_MOUSE_SEL_PRESSED) {
        // The first move only changes the state; the selection follows the mouse from the next one
        // on.
        data->m_mouseSelState = GRID_MOUSE_SEL_DRAGGING;
    } else if (data->m_mouseSelState == GRID_MOUSE_SEL_DRAGGING) {
        DragSelectTo(point.x, point.y);
    } else if (HitTestColBorder(point.x, point.y) < 0 && (m_style & GS_HEADERTIPS)) {
        TrackHeaderTip(point);
    }
    CScrollWnd::OnMouseMove(flags, point);
}

// Ends whichever drag is running. The selection it made stays; only timer, capture and state are
// given up.
void CGridCtrl::OnLButtonUp(UINT flags, CPoint point)
{
    CGridData* data = m_pGridData;
    if (m_resizeState != GRID_RESIZE_NONE)
        EndColumnResize(point.x);
    if (data->m_mouseSelState != GRID_MOUSE_SEL_NONE) {
        KillTimer(kGridTimerDragSelect);
        // Another window may have taken the capture meanwhile, and its capture is not to be
        // released.
        if (CWnd::GetCapture() == this)
            ReleaseCapture();
        data->m_mouseSelState = GRID_MOUSE_SEL_NONE;
    }
    HitTestColBorder(point.x, point.y);
    CScrollWnd::OnLButtonUp(flags, point);
}

void CGridCtrl::OnTimer(UINT_PTR id)
{
    CGridData* data = m_pGridData;
    if (id == kGridTimerDragSelect) {
        if (data->m_mouseSelState == GRID_MOUSE_SEL_PRESSED) {
            // A button held down for one period counts as a drag even if the mouse has not moved.
            data->m_mouseSelState = GRID_MOUSE_SEL_DRAGGING;
        } else if (data->m_mouseSelState == GRID_MOUSE_SEL_DRAGGING) {
            POINT mouse;
            // A timer message brings no mouse position, so it is fetched in screen coordinates and
            // converted.
            GetCursorPos(&mouse);
            ScreenToClient(&mouse);
            // Only outside the cells: inside them the mouse moves do the work.
            RECT client;
            GetViewClientRect(&client);
            if (mouse.x < m_rowHeaderWidth || mouse.y < m_headerHeight || mouse.x >= client.right ||
                mouse.y >= client.bottom)
                DragSelectTo(mouse.x, mouse.y);
        }
        return;
    }
    if (id == kGridTimerColResize) {
        POINT mouse;
        GetCursorPos(&mouse);
        ScreenToClient(&mouse);
        RECT client;
        GetViewClientRect(&client);
        bool inside = mouse.x >= client.left && mouse.x < client.right && mouse.y >= client.top &&
                      mouse.y < client.bottom;
        // As with the selection, the timer acts only while the mouse is outside the window;
        // inside, OnMouseMove tracks the width.
        if (!inside && m_resizeState == GRID_RESIZE_PRESSED) {
            m_resizeState = GRID_RESIZE_DRAGGING;
            TrackColumnResize(TRUE, mouse.x);
        } else if (!inside && m_resizeState == GRID_RESIZE_DRAGGING) {
            TrackColumnResize(FALSE, mouse.x);
        }
        return;
    }
    if (id == kGridTimerHeaderTip) {
        ShowHeaderTip();
        return;
    }
    CScrollWnd::OnTimer(id);
}

void CGridCtrl::OnLButtonDblClk(UINT flags, CPoint point)
{
    int border = HitTestColBorder(point.x, point.y);
    if (border >= 0) {
        AutoFitFromBorder(border);
        return;
    }
    POINT cell;
    HitTestCell(&cell, 0, point.x, point.y);
    CGridData* data = m_pGridData;
    if (cell.x >= 0 && cell.y >= 0 && cell.x < data->GetColCount() &&
        cell.y < data->GetRowCount()) {
        // The editor now lies under the mouse, so the simulated click goes to it and can put the
        // caret where the user pointed.
        if (BeginEdit(TRUE, 0)) {
            mouse_event(MOUSEEVENTF_LEFTDOWN, 0, 0, 0, 0);
            mouse_event(MOUSEEVENTF_LEFTUP, 0, 0, 0, 0);
        }
    } else {
        // The headers that stand for data columns are at the top, or at the left in a transposed
        // grid.
        bool transposed = (m_style & GS_TRANSPOSED) != 0;
        int hit =
            transposed ? HitTestRowHeader(point.x, point.y) : HitTestColHeader(point.x, point.y);
        if (hit >= 0) {
            WPARAM first = static_cast<WPARAM>(hit);
            LPARAM last = hit;
            // With a selection the parent gets its whole extent in ascending order, even if it was
            // made backwards: 5 and 2 are sent as 2 and 5. Without one, both values are the header
            // that was hit.
            if (HasSelection()) {
                int a = transposed ? data->m_selStart.y : data->m_selStart.x;
                int b = transposed ? data->m_selEnd.y : data->m_selEnd.x;
                first = static_cast<WPARAM>(std::min(a, b));
                last = std::max(a, b);
            }
            SendToParent(WM_GRID_HEADERDBLCLK, first, last);
        }
    }
    CScrollWnd::OnLButtonDblClk(flags, point);
}

// A right click inside the selection leaves it alone; one outside moves the cursor or selects the
// header that was hit.
void CGridCtrl::OnRButtonDown(UINT flags, CPoint point)
{
    CGridData* data = m_pGridData;
    int row = HitTestRowHeader(point.x, point.y);
    int col = HitTestColHeader(point.x, point.y);
    if (row >= 0) {
        // The row counts as selected only if the selection runs through all columns, as one made
        // from the header does.
        bool covered = HasSelection() && row >= data->m_selStart.y && row <= data->m_selEnd.y &&
                       std::min(data->m_selStart.x, data->m_selEnd.x) == 0 &&
                       std::max(data->m_selStart.x, data->m_selEnd.x) == data->GetColCount() - 1;
        if (!covered)
            SelectRowsFromHeader(row);
    } else if (col >= 0) {
        if (!IsWholeColumnSelected(col))
            SelectColumnsFromHeader(col);
    } else if (IsInCorner(point.x, point.y)) {
        SelectAll();
    } else {
        POINT cell;
        HitTestCell(&cell, 0, point.x, point.y);
        if (cell.x >= 0 && cell.y >= 0 && cell.x < data->GetColCount() &&
            cell.y < data->GetRowCount() && !data->IsInSelection(cell.y, cell.x)) {
            data->m_selKind = GRID_SEL_CELLS;
            SetCursorCell(&cell, TRUE, FALSE);
        }
    }
    CScrollWnd::OnRButtonDown(flags, point);
}

void CGridCtrl::OnKeyDown(UINT nChar, UINT repCnt, UINT flags)
{
    bool ctrl = (GetKeyState(VK_CONTROL) & 0x8000) != 0;
    bool shift = (GetKeyState(VK_SHIFT) & 0x8000) != 0;
    switch (nChar) {
    // With Shift down the move itself extends a selection, as the arrow keys do. Shift+Tab is only
    // a step back, so that selection is removed after the move; Shift+Enter below does the same.
    case VK_TAB:
        if (shift && !ctrl) {
            MoveCursorBy(-1, 0);
            ClearSelection(TRUE);
        } else {
            MoveCursorBy(1, 0);
        }
        break;
    case VK_RETURN:
        if (shift && !ctrl) {
            MoveCursorBy(0, -1);
            ClearSelection(TRUE);
        } else {
            MoveCursorBy(0, 1);
        }
        break;
    case VK_ESCAPE:
        ClearSelection(TRUE);
        break;
    case VK_PRIOR:
        // With Ctrl the paging and arrow keys scroll the view and leave the cursor where it is.
        if (ctrl)
            OnVScroll(SB_PAGEUP, 0, GetScrollBarCtrl(SB_VERT));
        else
            MoveCursorBy(0, -m_visibleRows);
        break;
    case VK_NEXT:
        if (ctrl)
            OnVScroll(SB_PAGEDOWN, 0, GetScrollBarCtrl(SB_VERT));
        else
            MoveCursorBy(0, m_visibleRows);
        break;
    case VK_HOME:
        if (ctrl)
            MoveToFirstCell();
        else
            MoveToRowStart();
        break;
    case VK_END:
        if (ctrl)
            MoveToLastCell();
        else if (m_style & GS_ENDMODE)
            m_endMode = !m_endMode;
        else
            MoveToRowEnd();
        break;
    case VK_LEFT:
        if (ctrl)
            OnHScroll(SB_LINELEFT, 0, GetScrollBarCtrl(SB_HORZ));
        else if (m_endMode)
            MoveToRowStart();
        else
            MoveCursorBy(-1, 0);
        break;
    case VK_RIGHT:
        if (ctrl)
            OnHScroll(SB_LINERIGHT, 0, GetScrollBarCtrl(SB_HORZ));
        else if (m_endMode)
            MoveToRowEnd();
        else
            MoveCursorBy(1, 0);
        break;
    case VK_UP:
        if (ctrl)
            OnVScroll(SB_LINEUP, 0, GetScrollBarCtrl(SB_VERT));
        else if (m_endMode)
            MoveToTopRow();
        else
            MoveCursorBy(0, -1);
        break;
    case VK_DOWN:
        if (ctrl)
            OnVScroll(SB_LINEDOWN, 0, GetScrollBarCtrl(SB_VERT));
        else if (m_endMode)
            MoveToBottomRow();
        else
            MoveCursorBy(0, 1);
        break;
    case VK_DELETE:
        ClearCells();
        break;
    case kKeyF2:
        if (m_style & (GS_CTRLKEYS | GS_F2EDIT))
            BeginEdit(FALSE, shift);
        break;
    default:
        break;
    }
    // A key other than these three ends the mode, so it lasts for one move. Shift and Ctrl are let
    // through because they are pressed together with the key that follows.
    if (nChar != VK_SHIFT && nChar != VK_CONTROL && nChar != VK_END)
        m_endMode = FALSE;
    CScrollWnd::OnKeyDown(nChar, repCnt, flags);
}

// Alt+Home and Alt+End go to the first and last row but keep the column, unlike Ctrl+Home and
// Ctrl+End.
void CGridCtrl::OnSysKeyDown(UINT nChar, UINT repCnt, UINT flags)
{
    if (nChar == VK_END || nChar == VK_HOME) {
        POINT cell = {m_pGridData->m_cursor.x,
                      nChar == VK_END ? m_pGridData->GetRowCount() - 1 : 0};
        SetCursorCell(&cell, TRUE, FALSE);
    }
    CScrollWnd::OnSysKeyDown(nChar, repCnt, flags);
}

void CGridCtrl::OnChar(UINT nChar, UINT repCnt, UINT flags)
{
    CGridData* data = m_pGridData;
    // Typing during a drag would open the editor or change cells under the moving selection.
    if (data->m_mouseSelState == GRID_MOUSE_SEL_DRAGGING)
        return;
    // With Ctrl down a character is a command or nothing; it never starts an edit.
    if ((GetKeyState(VK_CONTROL) & 0x8000) != 0) {
        if (!(m_style & GS_CTRLKEYS))
            return;
        switch (ControlCharCommandOf(nChar)) {
        case ControlCharCommand::SelectAll:
            SelectAll();
            break;
        case ControlCharCommand::Copy:
            Copy(GCF_TAB, 0);
            break;
        case ControlCharCommand::Paste:
            Paste();
            break;
        case ControlCharCommand::Cut:
            Cut();
            break;
        case ControlCharCommand::Redo:
            Redo();
            break;
        case ControlCharCommand::Undo:
            Undo();
            break;
        case ControlCharCommand::None:
            break;
        }
        return;
    }
    // Tab, Enter and Escape have their work done in OnKeyDown and must not open the editor; 0x1B
    // is Escape.
    if (data->IsEditable() && nChar != u'\t' && nChar != u'\r' && nChar != u'\n' && nChar != 0x1B) {
        bool started = false;
        if (!IsEditing()) {
            if (!BeginEdit(FALSE, 0)) {
                CScrollWnd::OnChar(nChar, repCnt, flags);
                return;
            }
            started = true;
            // With the old value selected, the first typed character replaces it instead of being
            // added.
            if (!m_pEdit->HasSelection())
                m_pEdit->SetSelection(0, 0, INT_MAX, INT_MAX, FALSE);
        }
        // Backspace as the first key goes to the new editor as a key press, while its whole text
        // is selected.
        if (started && nChar == 8) {
            m_pEdit->SendMessage(WM_KEYDOWN, VK_BACK, 1);
        } else {
            // Repeat count and flags are packed again into the low and high word, as WM_CHAR
            // carries them.
            m_pEdit->PostMessage(WM_CHAR, nChar, MAKELONG(repCnt, flags));
        }
    }
    CScrollWnd::OnChar(nChar, repCnt, flags);
}

// Besides repainting, this decides what becomes of an edit left open: with m_useParentBars it is
// ended, otherwise the editor gets the focus back if it had it when the user went elsewhere.
void CGridCtrl::OnSetFocus(CWnd* oldWnd)
{
    CScrollWnd::OnSetFocus(oldWnd);
    if (m_style & (GS_COLHEADER | GS_ROWHEADER))
        InvalidateCorner();
    UpdateEditorPos();
    POINT cursor = m_pGridData->m_cursor;
    if (m_useParentBars) {
        InvalidateCell(&cursor);
        EndEdit();
    }
    SendToParent(WM_GRID_CURSORMOVED, static_cast<WPARAM>(cursor.x), cursor.y);
    if (m_restoreEditFocus && IsEditing()) {
        m_pEdit->SetFocus();
        m_restoreEditFocus = FALSE;
    }
    // OnKillFocus does not reset this, so the grid remains the focused view while the focus is in
    // some other window.
    m_viewFocused = TRUE;
    SendToSiblings(WM_GRID_OTHERFOCUS);
    SendToParent(WM_GRID_SETFOCUS, reinterpret_cast<WPARAM>(oldWnd));
}

void CGridCtrl::OnKillFocus(CWnd* newWnd)
{
    CScrollWnd::OnKillFocus(newWnd);
    if (m_useParentBars) {
        POINT cursor = m_pGridData->m_cursor;
        InvalidateCell(&cursor);
        SendToSiblings(WM_GRID_REDRAWCORNER);
    }
    if (m_style & (GS_COLHEADER | GS_ROWHEADER))
        InvalidateCorner();
    SendToParent(WM_GRID_KILLFOCUS, reinterpret_cast<WPARAM>(newWnd));
}

// Focus that returns to the grid means the edit is finished, so the text is written. Focus that
// goes elsewhere leaves the editor open and is remembered, for OnSetFocus to give it back.
void CGridCtrl::OnEditKillFocus(CWnd* newFocus)
{
    if (newFocus == this || m_useParentBars) {
        m_restoreEditFocus = FALSE;
        EndEdit();
    } else {
        m_restoreEditFocus = TRUE;
    }
}

void CGridCtrl::OnEditKey(UINT key, LPARAM keyData)
{
    if (key == VK_TAB || key == VK_RETURN) {
        // The key is passed to the grid only after the text was accepted, and then moves the
        // cursor as in OnKeyDown; after a refusal the cursor stays. The mask keeps the repeat
        // count and drops the flags.
        if (EndEdit())
            PostMessage(WM_KEYDOWN, key, keyData & 0xFFFF);
    } else if (key == VK_ESCAPE) {
        CancelEdit();
        POINT cursor = m_pGridData->m_cursor;
        EnsureVisible(&cursor);
    }
}

// Empties the selected cells, or the cursor cell if nothing is selected and it can be edited.
void CGridCtrl::ClearCells()
{
    CGridData* data = m_pGridData;
    POINT cursor = data->m_cursor;
    if (!data->IsEditable() || cursor.x < 0 || cursor.y < 0 || cursor.x >= data->GetColCount() ||
        cursor.y >= data->GetRowCount())
        return;
    if (HasSelection()) {
        POINT first = data->m_selStart;
        POINT second = data->m_selEnd;
        data->SetRangeText(&first, &second, u"", 0);
        InvalidateRangeAllViews(&first, &second);
    } else if (data->IsCellEditable(cursor.y, cursor.x)) {
        data->SetCellText(cursor.y, cursor.x, u"", 0);
        InvalidateCellAllViews(&cursor);
        // The row may have become modified through this, which its header shows.
        InvalidateRowHeaderAllViews(cursor.y);
    }
    PostToParent(WM_GRID_DATACHANGED, static_cast<WPARAM>(cursor.x), cursor.y);
}

// Pastes at the start of the selection if there is one, otherwise at the cursor. The result is
// that of PasteText, with 0 for success; without a cursor there is nothing to do, and the result
// is 0 too.
int CGridCtrl::PasteAtCursor(const WCHAR* text)
{
    CGridData* data = m_pGridData;
    if (data->m_cursor.y < 0)
        return 0;
    int result;
    // Asks for the size of the grid on each call, so the second use below counts with the rows and
    // columns as they are after the paste.
    auto clampInto = [data](POINT p) {
        p.x = std::clamp<LONG>(p.x, 0, std::max(0, data->GetColCount() - 1));
        p.y = std::clamp<LONG>(p.y, 0, std::max(0, data->GetRowCount() - 1));
        return p;
    };
    if (HasSelection()) {
        POINT saved = data->m_cursor;
        // PasteText works from the cursor of the data, so that is moved for the call and put back
        // afterwards.
        data->m_cursor = clampInto(data->m_selStart);
        result = data->PasteText(text);
        data->m_cursor = clampInto(saved);
    } else {
        result = data->PasteText(text);
    }
    RelayoutAllViews();
    PostToParent(WM_GRID_DATACHANGED, static_cast<WPARAM>(data->m_cursor.x), data->m_cursor.y);
    return result;
}

void CGridCtrl::Undo()
{
    StepHistory(FALSE);
}

void CGridCtrl::Redo()
{
    StepHistory(TRUE);
}

// While a cell is edited the step is taken in the editor's own history, and the cells are not
// touched; a read-only editor takes none.
void CGridCtrl::StepHistory(BOOL redo)
{
    if (IsEditing()) {
        if (m_pEdit->m_readOnly)
            return;
        if (redo)
            m_pEditData->Redo();
        else
            m_pEditData->Undo();
        m_pEdit->ClearSelection(FALSE);
        m_pEdit->RecalcAllViews(TRUE);
        return;
    }
    EndEdit();
    CGridData* data = m_pGridData;
    if (redo)
        data->Redo();
    else
        data->Undo();
    // The step may have removed rows, so the cursor is set again to its own cell, which clamps it
    // to the present size.
    POINT cursor = data->m_cursor;
    SetCursorCell(&cursor, TRUE, FALSE);
    RelayoutAllViews();
    // Read again because it may have been clamped; the layout is renewed first, since
    // EnsureVisible reckons with the page size.
    cursor = data->m_cursor;
    EnsureVisible(&cursor);
    // SetCursorCell reports nothing when the cursor stays in its cell, so the message is posted
    // here in any case.
    PostToParent(WM_GRID_CURSORMOVED, static_cast<WPARAM>(cursor.x), cursor.y);
    PostToParent(WM_GRID_DATACHANGED, static_cast<WPARAM>(cursor.x), cursor.y);
}

// In the editor a copy needs a selection unless EOPT_COPYLINE is set. In the grid a cursor is
// enough, because Copy takes the cursor cell when nothing is selected.
BOOL CGridCtrl::CanCopy()
{
    if (IsEditing())
        return (m_pEdit->m_options & EOPT_COPYLINE) || m_pEdit->HasSelection();
    return m_pGridData->m_cursor.y >= 0;
}
