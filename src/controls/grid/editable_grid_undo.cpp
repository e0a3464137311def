// Undo and redo of the editable grid: the records of one step replayed backwards or forwards.
// A cell record (types 1-3) carries the cell's previous edited-text pointer, and the type-4
// record after it carries the new text, to which the cell points while the step is applied.
#include "controls/grid/editable_grid_data.h"

#include "text/undo_list.h"

#include <algorithm>
#include <cstring>

namespace {

// Replays one step of the undo list on the row table, last record to first for undo and first to
// last for redo. Each record is handled on the assumption that the table is as it was right after
// it (undo) or right before it (redo), so the direction must not change. Undo and Redo also move
// m_curSlot, the slot of the latest applied step, and set m_curRecord to the last record of that
// step. An undone step stays in its slot, which is where Redo finds it.
const WCHAR* PreviousText(const CUndoRecord* r)
{
    const WCHAR* previous = nullptr;
    // m_length counts 16-bit units, so an 8-byte pointer takes 4 of them. A shorter record yields
    // null, meaning the cell had no edited text before.
    if (r->m_length * static_cast<int>(sizeof(WCHAR)) >= static_cast<int>(sizeof(previous)))
        std::memcpy(&previous, r->m_text, sizeof(previous));
    return previous;
}

// The two ints of an insert-rows record: count and insertion row.
void InsertArgs(const CUndoRecord* r, int* count, int* row)
{
    // A record too short for both ints keeps a count of 0, so nothing is inserted or removed.
    int args[2] = {0, r->m_row};
    if (r->m_length * static_cast<int>(sizeof(WCHAR)) >= static_cast<int>(sizeof(args)))
        std::memcpy(args, r->m_text, sizeof(args));
    *count = args[0];
    *row = args[1];
}

// Returns null for an empty slot, which leaves m_curRecord null once the oldest step is undone.
CUndoRecord* LastOf(CUndoRecord* r)
{
    while (r != nullptr && r->m_next != nullptr)
        r = r->m_next;
    return r;
}

} // namespace

void CEditableGridData::UndoRecord(const CUndoRecord* r)
{
    const int row = r->m_row;
    const int col = r->m_column;
    switch (r->m_type) {
    case GRID_UNDO_SET_ROW:
        // Only a row whose sole state bit is "edited" was counted by this record; inserted or
        // deleted rows keep their state. For a row outside the table the sentinel's 0 fails the
        // test, so At is not reached.
        if (GetRowState(row).m_state == GRID_ROW_EDITED) {
            At(row).m_state = 0;
            --m_modifiedRows;
        }
        [[fallthrough]];
    // The cases cascade: type 1 resets row, cell and text, type 2 cell and text, type 3 the text
    // alone.
    case GRID_UNDO_SET_CELL:
        SetCellModified(row, col, FALSE);
        [[fallthrough]];
    case GRID_UNDO_SET_AGAIN:
        m_cursor = {col, row};
        SetEditedText(row, col, PreviousText(r));
        break;
    case GRID_UNDO_DELETE_MARK:
        m_cursor = {col, row};
        ToggleDeleted(row);
        break;
    case GRID_UNDO_REMOVE_ROW:
        m_cursor = {col, row};
        // Insertion happens after the given row, so row - 1 brings the removed row back at its old
        // index.
        InsertRowState(row - 1);
        break;
    case GRID_UNDO_INSERT_ROWS: {
        int count, at;
        InsertArgs(r, &count, &at);
        const int first = std::clamp(at + 1, 0, m_rowCount);
        // Rows go from the last to the first so that the remaining indexes stay valid: at = 4 and
        // count = 3 removes 7, 6, then 5.
        for (int i = count - 1; i >= 0; --i)
            RemoveRowState(first + i);
        m_cursor = {col, row};
        break;
    }
    case GRID_UNDO_SWAP_ROWS:
        // Swapping is its own inverse, so redo makes the same call; the column field holds the
        // second row.
        SwapRowStates(row, col);
        break;
    case GRID_UNDO_CURSOR:
        m_cursor = {col, row};
        break;
    default:
        break;
    }
}

void CEditableGridData::RedoRecord(const CUndoRecord* r)
{
    const int row = r->m_row;
    const int col = r->m_column;
    switch (r->m_type) {
    case GRID_UNDO_SET_ROW:
        MarkRowModified(row);
        [[fallthrough]];
    case GRID_UNDO_SET_CELL:
        SetCellModified(row, col, TRUE);
        [[fallthrough]];
    case GRID_UNDO_SET_AGAIN:
        m_cursor = {col, row};
        // The cell is pointed at the text inside the following record, not at a copy, so that
        // record must outlive the cell's use of it.
        if (r->m_next != nullptr && r->m_next->m_type == GRID_UNDO_NEW_TEXT)
            SetEditedText(row, col, r->m_next->m_text);
        break;
    case GRID_UNDO_DELETE_MARK:
        m_cursor = {col, row};
        ToggleDeleted(row);
        break;
    case GRID_UNDO_REMOVE_ROW:
        m_cursor = {col, row};
        RemoveRowState(row);
        break;
    case GRID_UNDO_INSERT_ROWS: {
        int count, at;
        InsertArgs(r, &count, &at);
        m_cursor = {col, row};
        InsertRowStates(at, count);
        break;
    }
    case GRID_UNDO_SWAP_ROWS:
        SwapRowStates(row, col);
        break;
    case GRID_UNDO_CURSOR:
        m_cursor = {col, row};
        break;
    default:
        break;
    }
}

BOOL CEditableGridData::CanUndo()
{
    return m_undo != nullptr && m_undo->GetSlot(m_undo->m_curSlot) != nullptr;
}

BOOL CEditableGridData::CanRedo()
{
    return m_undo != nullptr && m_undo->GetSlot(m_undo->NextSlot(m_undo->m_curSlot)) != nullptr;
}

int CEditableGridData::Undo()
{
    if (m_undo == nullptr)
        return 1;
    m_undo->m_recType = 0;
    CUndoRecord* first = m_undo->GetSlot(m_undo->m_curSlot);
    if (first == nullptr)
        return 1;
    // If a step changed one cell twice, going backwards restores the oldest text last.
    for (CUndoRecord* r = LastOf(first); r != nullptr; r = r->m_prev)
        UndoRecord(r);
    m_undo->m_curSlot = m_undo->PrevSlot(m_undo->m_curSlot);
    m_undo->m_curRecord = LastOf(m_undo->GetSlot(m_undo->m_curSlot));
    return 0;
}

int CEditableGridData::Redo()
{
    if (m_undo == nullptr)
        return 1;
    m_undo->m_recType = 0;
    const int next = m_undo->NextSlot(m_undo->m_curSlot);
    CUndoRecord* first = m_undo->GetSlot(next);
    if (first == nullptr)
        return 1;
    m_undo->m_curSlot = next;
    // New-text records are skipped because the cell record before each one has already used it.
    for (CUndoRecord* r = first; r != nullptr; r = r->m_next)
        if (r->m_type != GRID_UNDO_NEW_TEXT)
            RedoRecord(r);
    m_undo->m_curRecord = LastOf(first);
    return 0;
}
