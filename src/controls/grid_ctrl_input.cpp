// CGridCtrl cursor, selection and in-place editing: moving the cursor cell, scrolling it into
// view, the rectangular selection in the data, and the hidden CEditCtrl that edits one cell.
#include "controls/edit_ctrl.h"
#include "controls/grid_ctrl.h"
#include "platform/base/key_state.h"
#include "platform/ui/ime.h"
#include "platform/ui/message_box.h"

#include <algorithm>
#include <climits>

namespace {

// Selections spanning more rows than this repaint whole windows instead of row by row.
constexpr int kRowRepaintLimit = 50;

// The in-place editor: tells the grid about every key that goes down in it, then handles the
// key itself as any editor does.
class CGridInPlaceEdit : public CEditCtrl {
protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        // The key is posted, not sent, so the editor has already handled it by the time the grid
        // takes WM_GRID_EDITKEY from the queue.
        if (message == WM_KEYDOWN)
            if (CWnd* parent = GetParent())
                parent->PostMessage(WM_GRID_EDITKEY, wParam, lParam);
        return CEditCtrl::WindowProc(message, wParam, lParam);
    }
};

// Tests the high bit, which means the key is down at this moment; the low bit is ignored.
bool ShiftDown()
{
    return (GetAsyncKeyState(VK_SHIFT) & 0x8000) != 0;
}

// Strict reading order, row first: column 9 of row 1 comes before column 0 of row 2. The same cell
// gives false.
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
    // Closing and reopening the input method discards the unfinished composition. One that is
    // closed is left alone, since the second call would otherwise switch it on.
    if (ImmGetOpenStatus(imc)) {
        ImmSetOpenStatus(imc, FALSE);
        ImmSetOpenStatus(imc, TRUE);
    }
    ImmReleaseContext(wnd->m_hWnd, imc);
}

} // namespace

// Every cursor move in this file ends up here. The target is corrected in place, so the caller's
// cell changes too. Returns 0 when the cursor stays where it is, otherwise the parent's answer to
// WM_GRID_CURSORMOVED.
LRESULT CGridCtrl::SetCursorCell(POINT* cell, BOOL extend, BOOL keepSelection)
{
    CGridData* data = m_pGridData;
    // Has to come before the cursor changes, because EndEdit stores the typed text into the cell
    // at m_cursor.
    EndEdit();
    int cols = data->GetColCount();
    int rows = data->GetRowCount();
    POINT old = data->m_cursor;

    // A column of width 0 is hidden and can't hold the cursor, so the search goes on in the
    // direction of the move. From column 2 to column 3, with 3 and 4 hidden, step is 1 and the
    // cursor lands on 5. If 5 is hidden too and is the last column, c runs out of range and the
    // cursor keeps column 2.
    if (cell->x >= 0 && cell->x < cols && GetColWidth(cell->x) == 0) {
        int step = cell->x >= old.x ? 1 : -1;
        int c = cell->x;
        while (c >= 0 && c < cols && GetColWidth(c) == 0)
            c += step;
        cell->x = c >= 0 && c < cols ? c : old.x;
    }
    // The inner max keeps the upper bound at 0 or more for an empty grid, as std::clamp requires
    // an upper bound that is not below the lower one.
    cell->x = std::clamp<LONG>(cell->x, 0, std::max(0, cols - 1));
    cell->y = std::clamp<LONG>(cell->y, 0, std::max(0, rows - 1));

    // extend merely permits extending; Shift, or mouse selection state 2, decides. That is why the
    // Move methods can pass TRUE for plain and shifted keys alike.
    bool extending = extend && (ShiftDown() || data->m_mouseSelState == 2);
    if (extending) {
        // A y of -1 means there is no selection yet, so the cell the cursor is leaving becomes the
        // fixed corner.
        if (data->m_selStart.y == -1) {
            data->m_selKind = 0;
            data->m_selAnchor = old;
        }
    } else if (!keepSelection) {
        ClearSelection(TRUE);
    }

    // Tested after the selection was handled, so moving to the current cell can still clear the
    // selection, but the parent gets no cursor message.
    if (cell->x == old.x && cell->y == old.y)
        return 0;

    if (m_pEdit != nullptr && m_pEdit->m_hWnd != nullptr)
        RestartIme(m_pEdit);
    if ((m_style & (GS_CURROWHEADER | GS_CURCOLHEADER)) && cell->y != old.y) {
        InvalidateRowHeaderAllViews(old.y);
        InvalidateRowHeaderAllViews(cell->y);
    }
    if ((m_style & GS_CURCOLHEADER) && cell->x != old.x) {
        InvalidateColHeaderAllViews(old.x);
        InvalidateColHeaderAllViews(cell->x);
    }
    if (m_curRowTextColor) {
        if (m_style & GS_TRANSPOSED) {
            InvalidateAllViews(TRUE);
        } else {
            InvalidateRowAllViews(old.y);
            InvalidateRowAllViews(cell->y);
        }
    }
    InvalidateCellAllViews(&old);

    // Scrolls by the target cell, as m_cursor still holds the old position here.
    if (m_hWnd != nullptr) {
        int h = FirstCol();
        int v = FirstRow();
        if (cell->x < h || cell->x > h + GetHPageCount() - 1 || cell->y < v ||
            cell->y > v + m_visibleRows - 1)
            EnsureVisible(cell);
    }
    InvalidateCellAllViews(cell);

    // An empty grid has no cursor cell, which is stored as -1, -1; BeginEdit and EndEdit refuse
    // such a cursor.
    data->m_cursor.x = rows > 0 && cols > 0 ? cell->x : -1;
    data->m_cursor.y = rows > 0 && cols > 0 ? cell->y : -1;
    if (extending)
        ExtendSelection(cell->x, cell->y);
    UpdateEditorPos();
    return SendToParent(WM_GRID_CURSORMOVED, static_cast<WPARAM>(data->m_cursor.x),
                        data->m_cursor.y);
}

// The sum may lie outside the grid, since SetCursorCell clamps it: one row up from row 0 gives -1,
// which becomes 0 again, so nothing moves.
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

// With row selection the cursor goes to column 0 of the last row. In an empty grid the -1 values
// are clamped first, and the cursor then ends as -1, -1.
void CGridCtrl::MoveToLastCell()
{
    int lastRow = m_pGridData->GetRowCount() - 1;
    POINT cell = {(m_style & GS_ROWSELECT) ? 0 : m_pGridData->GetColCount() - 1, lastRow};
    SetCursorCell(&cell, TRUE, FALSE);
}

void CGridCtrl::MoveToRowStart()
{
    POINT cell = {0, m_pGridData->m_cursor.y};
    SetCursorCell(&cell, TRUE, FALSE);
}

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

void CGridCtrl::MoveCursorTo(int col, int row)
{
    if (m_hWnd == nullptr)
        return;
    POINT cell = {col, row};
    SetCursorCell(&cell, TRUE, FALSE);
}

// Works out how far to scroll in columns and rows, and leaves the scrolling to ScrollBy. Does
// nothing if the cell is already in view both ways.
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
        // Walks left from the target to find the leftmost column that still lets the target fit
        // whole. With room 300 and columns 5, 6 and 7 of widths 90, 120 and 100, target 7 gives
        // 100, then 220; adding 90 would make 310, so column 6 comes first. With h at 2, dx is 4.
        // A target wider than the room becomes the first column itself.
        int room = ClientWidth() - m_rowHeaderWidth;
        int first = cell->x;
        int sum = GetColWidth(cell->x);
        while (first > 0 && sum + GetColWidth(first - 1) <= room) {
            sum += GetColWidth(first - 1);
            --first;
        }
        dx = first - h;
    }

    // With v at 0 and 10 rows in view, centering row 50 gives 50 - 5 + 1 = 46, so it is the fifth
    // row shown. Without either style, a row below the view is scrolled just far enough to be the
    // last: row 25 gives 25 - 9 = 16.
    int dy = 0;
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

// The old position is kept so that the cell that showed the cursor can be repainted. The selection
// stays and the parent is not told.
void CGridCtrl::HideCursor()
{
    POINT old = m_pGridData->m_cursor;
    m_pGridData->m_cursor = {-1, -1};
    InvalidateCellAllViews(&old);
}

// While a cell is edited, the answer is about the text in the editor and not about cells. For
// cells, a y of -1 means no selection, and a range whose two corners are the same cell counts as
// none.
BOOL CGridCtrl::HasSelection()
{
    if (IsEditing())
        return m_pEdit->HasSelection();
    const CGridData* data = m_pGridData;
    if (data->m_selStart.y == -1)
        return FALSE;
    return data->m_selStart.x != data->m_selEnd.x || data->m_selStart.y != data->m_selEnd.y;
}

// The range is invalidated from copies of its corners before they are reset. SelectAll and
// SelectRange pass FALSE for notify because ExtendSelection, which follows, sends
// WM_GRID_SELCLEARED itself.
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
    data->m_selStart.y = -1;
    data->m_selEnd.y = -1;
    data->m_selKind = 0;
    if (notify)
        SendToParent(WM_GRID_SELCLEARED);
}

// Spans the selection between the fixed m_selAnchor and the given cell, then repaints what
// changed. A cell outside the grid, or a grid without GS_MULTISELECT, leaves the selection as it
// was.
void CGridCtrl::ExtendSelection(int col, int row)
{
    CGridData* data = m_pGridData;
    int cols = data->GetColCount();
    int rows = data->GetRowCount();
    if (!(m_style & GS_MULTISELECT) || col < 0 || row < 0 || col >= cols || row >= rows)
        return;
    bool hadSelection = data->m_selStart.y != -1;
    POINT oldStart = data->m_selStart;
    POINT oldEnd = data->m_selEnd;

    POINT anchor = data->m_selAnchor;
    // The corners are put in reading order, which orders the rows but not the columns. Anchor
    // column 3, row 2 with target column 1, row 5 gives start (3, 2) and end (1, 5), so code that
    // needs left and right must take the min and max of x.
    if (Before(col, row, anchor)) {
        data->m_selStart = {col, row};
        data->m_selEnd = anchor;
    } else {
        data->m_selStart = anchor;
        data->m_selEnd = {col, row};
    }
    // Kind 1 widens the range to whole rows and kind 2 to whole columns, whatever cell was given.
    if (data->m_selKind == 1) {
        data->m_selStart.x = 0;
        data->m_selEnd.x = cols - 1;
    } else if (data->m_selKind == 2) {
        data->m_selStart.y = 0;
        data->m_selEnd.y = rows - 1;
    }

    POINT newStart = data->m_selStart;
    POINT newEnd = data->m_selEnd;
    if (!hadSelection) {
        // This compares a difference: rows 0 to 50 give 50 and are still repainted one by one.
        if (newEnd.y - newStart.y > kRowRepaintLimit) {
            InvalidateAllViews(TRUE);
        } else {
            for (int r = newStart.y; r <= newEnd.y; ++r)
                InvalidateRowAllViews(r);
        }
    } else {
        RECT a = {std::min(oldStart.x, oldEnd.x), oldStart.y, std::max(oldStart.x, oldEnd.x),
                  oldEnd.y};
        RECT b = {std::min(newStart.x, newEnd.x), newStart.y, std::max(newStart.x, newEnd.x),
                  newEnd.y};
        POINT p1 = {std::min(a.left, b.left), std::min(a.top, b.top)};
        POINT p2 = {std::max(a.right, b.right), std::max(a.bottom, b.bottom)};
        if (m_useParentBars) {
            InvalidateRangeAllViews(&p1, &p2);
        } else {
            // The overlap of the old and new ranges looks the same before and after, so just the
            // rest of their common bounding box is repainted. Growing columns 1-3 to 1-4 repaints
            // column 4 alone. Ranges that don't meet give an inverted rectangle that holds no
            // cell, so the whole box in view is repainted.
            RECT both = {std::max(a.left, b.left), std::max(a.top, b.top),
                         std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
            int v = FirstRow();
            int h = FirstCol();
            // Runs one row and one column past what EnsureVisible counts as visible, which takes
            // in a partly shown one at the edge.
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
    SendToParent(WM_GRID_SELCLEARED);
}

void CGridCtrl::SelectAll()
{
    if (IsEditing()) {
        m_pEdit->SetSelection(0, 0, INT_MAX, INT_MAX, FALSE);
        return;
    }
    if (!(m_style & GS_MULTISELECT))
        return;
    // The cursor keeps its place; the selection runs from an anchor at 0, 0 to the last cell. In
    // an empty grid the far corner is -1, -1 and ExtendSelection ignores it.
    POINT cursor = m_pGridData->m_cursor;
    SetCursorCell(&cursor, TRUE, FALSE);
    ClearSelection(FALSE);
    m_pGridData->m_selAnchor = {0, 0};
    ExtendSelection(m_pGridData->GetColCount() - 1, m_pGridData->GetRowCount() - 1);
}

// The cursor is moved first, because with Shift held SetCursorCell extends the old selection; that
// is cleared before the new anchor is set. Anchor and far corner may come in either order.
void CGridCtrl::SelectRange(POINT cursor, int anchorCol, int anchorRow, int farCol, int farRow)
{
    if (!(m_style & GS_MULTISELECT))
        return;
    SetCursorCell(&cursor, TRUE, FALSE);
    ClearSelection(FALSE);
    m_pGridData->m_selAnchor = {anchorCol, anchorRow};
    ExtendSelection(farCol, farRow);
}

void CGridCtrl::CreateInPlaceEditor()
{
    // The editor is made once, hidden, and reused for each edit.
    if (m_pEditData != nullptr)
        return;
    m_pEditData = new CEditData();
    m_pEditData->SetUndoUnlimited();
    m_pEdit = new CGridInPlaceEdit();
    m_pEdit->m_pData = m_pEditData;
    m_pEdit->Create(u"MIRET_EditCtrl", nullptr, WS_CHILD, CRect(0, 0, 100, 10), this,
                    kGridInPlaceEditId);
    m_pEdit->SetOptions(EOPT_FIELDMODE | EOPT_NOCOMMENTSTATE);
    SetGridStyle(m_style, FALSE);
}

// Opens the editor over the cursor cell. Returns FALSE when there is no editor window, an edit is
// already running, there is no cursor cell, or the data or that cell is read-only.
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

    // In a transposed grid a data row is shown as a column, so its index is the cursor's x.
    int r = (m_style & GS_TRANSPOSED) ? cursor.x : cursor.y;
    // The modified-color option is given just to cells not yet marked: a cell already modified, or
    // in a deleted or inserted row, keeps the background it has.
    if (data->IsCellModified(cursor.y, cursor.x) || data->IsRowDeleted(r) ||
        data->IsRowInserted(r)) {
        m_pEdit->SetOptions(m_pEdit->m_options & ~EOPT_MODIFIEDBKCOLOR);
    } else {
        m_pEdit->m_modifiedBkColor = colors[GCI_MODIFIED];
        m_pEdit->m_savedBkColor = background;
        m_pEdit->SetOptions(m_pEdit->m_options | EOPT_MODIFIEDBKCOLOR);
    }

    // The editor still carries the state of the previous cell's edit, so selection, completion and
    // scroll position are reset.
    m_pEdit->ClearSelection(FALSE);
    m_pEdit->m_completionIndex = -1;
    m_pEdit->m_completionPrefix[0] = 0;
    m_pEdit->SetScrollPosEx(SB_HORZ, 0);
    m_pEdit->SetScrollPosEx(SB_VERT, 0);

    m_pEditData->Reset();
    int maxLen = data->GetCellMaxLen(cursor.y, cursor.x);
    // INT_MAX from the data is passed on as -1; another limit, such as 20, goes through unchanged.
    m_pEditData->m_maxLength = maxLen == INT_MAX ? -1 : maxLen;
    m_pEditData->InsertText(data->GetCellFullText(cursor.y, cursor.x));
    // Makes the loaded text the starting point, so undo can't go back to the empty editor.
    m_pEditData->ResetUndo();
    if (caretAtStart)
        m_pEditData->SetCaretPos(0, 0);

    // Has to run before the editor is shown: once IsEditing() holds, HasSelection() asks the
    // editor and the cell selection would stay.
    ClearSelection(TRUE);
    EnsureVisible(&cursor);
    m_pEdit->UpdateModifiedBkColor();
    m_pEdit->RecalcLayoutEx(FALSE, TRUE);
    m_pEdit->ShowWindow(SW_SHOW);
    m_pEdit->UpdateCaret(TRUE, TRUE);
    m_pEdit->SetFocus();
    // Comes after the scroll, which moves the cell, and after ShowWindow, since the editor is
    // placed only while IsEditing() holds.
    UpdateEditorPos();
    return TRUE;
}

// Stores the text if it was changed and closes the editor. Returns FALSE when no edit was running
// or the data refused the text.
BOOL CGridCtrl::EndEdit()
{
    if (!IsEditing())
        return FALSE;
    RestartIme(m_pEdit);
    CGridData* data = m_pGridData;
    POINT cursor = data->m_cursor;
    if (cursor.y < 0 || cursor.x < 0 || !data->IsEditable() ||
        !data->IsCellEditable(cursor.y, cursor.x))
        return FALSE;
    int r = (m_style & GS_TRANSPOSED) ? cursor.x : cursor.y;
    // Read before SetCellText, so that the row header is repainted when this edit is what turns
    // the row modified.
    BOOL wasModified = data->IsRowModified(r);
    BOOL result = TRUE;
    if (m_pEditData->IsModified()) {
        CString text = m_pEditData->GetAllText();
        // A nonzero result means the text was refused. The error is shown if the data has a
        // message for it, and the editor closes all the same, without the typed text.
        if (data->SetCellText(cursor.y, cursor.x, text.GetString(), -1) != 0) {
            CString error = data->GetErrorText();
            if (!error.IsEmpty())
                MessageBox(m_hWnd, error.GetString(), u"Error", MB_ICONERROR);
            result = FALSE;
        }
        if (m_useParentBars) {
            InvalidateCellAllViews(&cursor);
            InvalidateRowHeaderAllViews(cursor.y);
        } else if (!wasModified && data->IsRowModified(r)) {
            InvalidateRowHeaderAllViews(cursor.y);
        }
    }
    m_pEditData->Reset();
    m_pEdit->ShowWindow(SW_HIDE);
    // Posted after an unchanged edit as well.
    PostToParent(WM_GRID_DATACHANGED, static_cast<WPARAM>(cursor.x), cursor.y);
    return result;
}

void CGridCtrl::UpdateEditorPos()
{
    if (m_hWnd == nullptr)
        return;
    POINT cursor = m_pGridData->m_cursor;
    RECT r;
    GetCellRect(&cursor, &r);
    // The editor leaves 2 pixels at the left and 1 at the top and ends at the cell's right and
    // bottom edges: a cell from 100, 40 to 200, 60 gives position 102, 41 and size 98 x 19.
    if (IsEditing())
        m_pEdit->MoveWindow(r.left + 2, r.top + 1, r.right - r.left - 2, r.bottom - r.top - 1,
                            TRUE);
    // With the focus in the grid itself, the input method's composition window is put at the
    // cursor cell.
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
