// The editable grid's row states (a gap array of GridRowState records with pooled per-row
// blocks), its cell edits and row commands, each recorded in the undo list.
#include "controls/grid/editable_grid_data.h"

#include "platform/base/message_box.h"
#include "platform/base/wformat.h"
#include "text/alloc_fail_hook.h"
#include "text/fixed_block_pool.h"
#include "text/undo_list.h"
#include "text/wstr.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

// Keeps one state record for each grid row in a gap array, with the row's modified-cell bits and
// its array of edited texts in pooled blocks. InitEditState must succeed before rows can be
// edited. An edit is first written to the undo list and then applied to the row; the row keeps a
// pointer to the text inside the undo record, so the undo list owns that text and must live as
// long as the row uses it. Row commands put their steps into one undo group. Rows beyond the table
// read as a shared sentinel.
constexpr int kUndoSlots = 64;
constexpr int kInitialMargin = 100;
constexpr int kReserve = 2;
constexpr int kFirstCapacity = 256;
constexpr int64_t kLinearGrowth = 0x100000;
constexpr int kBlocksPerChunk = 64;
constexpr int kMinBlock = 4;
constexpr int kRowHeaderChars = 7;

int TextLength(const WCHAR* text, int len)
{
    // A negative length means that the text ends with a zero and is measured here.
    return len >= 0 ? len : static_cast<int>(wstr_len(text));
}

} // namespace

CEditableGridData::CEditableGridData()
{
    m_sentinel.m_srcRow = -1;
}

CEditableGridData::~CEditableGridData()
{
    FreeEditState();
}

GridRowState& CEditableGridData::At(int row)
{
    // Rows from the gap on are stored behind it: with the gap at slots 3 to 9, row 2 is in slot 2
    // and row 3 in slot 10. The row is not checked here; callers test InTable first.
    return row < m_gapStart ? m_rows[row] : m_rows[row + (m_gapEnd - m_gapStart)];
}

GridRowState* CEditableGridData::Row(int row)
{
    return InTable(row) ? &At(row) : nullptr;
}

const GridRowState& CEditableGridData::GetRowState(int row)
{
    // The sentinel spares the read-only queries a null test for rows outside the table.
    return InTable(row) ? At(row) : m_sentinel;
}

void CEditableGridData::FreeEditState()
{
    // The rows' blocks are not returned one by one, because the pools holding them are dropped
    // whole below. Pointers and counts are reset, so calling this again does no harm.
    std::free(m_rows);
    m_rows = nullptr;
    m_rowCount = m_capacity = m_gapStart = m_gapEnd = 0;
    delete[] m_colFlags;
    m_colFlags = nullptr;
    if (m_undo != nullptr) {
        m_undo->FreeAll();
        delete m_undo;
        m_undo = nullptr;
    }
    m_bitmapPool.reset();
    m_textPool.reset();
    m_colCount = 0;
    m_insertedRows = m_deletedRows = m_modifiedRows = 0;
}

int CEditableGridData::EnsureCapacity(int64_t rows)
{
    // More than kReserve slots stay free: with a capacity of 256, 253 rows still fit (255 < 256),
    // while 254 rows make the array grow to 512.
    if (rows + kReserve < m_capacity)
        return 0;
    int64_t capacity = m_capacity;
    // Capacity doubles up to 0x100000 records and then grows by that amount, which limits the
    // unused memory of very large grids.
    while (rows + kReserve >= capacity) {
        if (capacity == 0)
            capacity = kFirstCapacity;
        else if (capacity < kLinearGrowth)
            capacity *= 2;
        else
            capacity += kLinearGrowth;
    }
    return GrowTo(capacity);
}

int CEditableGridData::GrowTo(int64_t capacity)
{
    // The capacity must fit the int fields, and its size in bytes must not overflow size_t.
    if (capacity > INT32_MAX || static_cast<uint64_t>(capacity) > SIZE_MAX / sizeof(GridRowState))
        return 1;
    auto* grown = AllocShouldFail() ? nullptr
                                    : static_cast<GridRowState*>(std::malloc(
                                          static_cast<size_t>(capacity) * sizeof(GridRowState)));
    // The old array has not been touched yet, so a failure leaves the table as it was.
    if (grown == nullptr)
        return 1;
    // The gap moves to the end of the new array.
    const int after = m_rowCount - m_gapStart;
    // The gap keeps its row position and just gets wider. With 5 rows, the gap at row 3 and a new
    // capacity of 10, rows 0 to 2 stay in front, rows 3 and 4 go to slots 8 and 9, and the gap
    // covers slots 3 to 7.
    if (m_rows != nullptr) {
        std::memcpy(grown, m_rows, static_cast<size_t>(m_gapStart) * sizeof(GridRowState));
        std::memcpy(grown + capacity - after, m_rows + m_gapEnd,
                    static_cast<size_t>(after) * sizeof(GridRowState));
    }
    std::free(m_rows);
    m_rows = grown;
    m_gapEnd = static_cast<int>(capacity) - after;
    m_capacity = static_cast<int>(capacity);
    return 0;
}

// Shifts just the records between the old and the new gap position; memmove is needed because the
// ranges can overlap. With the gap at slots 3 to 6, moving it to row 1 carries slots 1 and 2 to 5
// and 6, and the gap becomes slots 1 to 4. The position must lie between 0 and the row count.
void CEditableGridData::MoveGap(int pos)
{
    const int gap = m_gapEnd - m_gapStart;
    if (pos < m_gapStart) {
        std::memmove(m_rows + pos + gap, m_rows + pos,
                     static_cast<size_t>(m_gapStart - pos) * sizeof(GridRowState));
    } else if (pos > m_gapStart) {
        std::memmove(m_rows + m_gapStart, m_rows + m_gapEnd,
                     static_cast<size_t>(pos - m_gapStart) * sizeof(GridRowState));
    }
    m_gapStart = pos;
    m_gapEnd = pos + gap;
}

int CEditableGridData::InitRowState(GridRowState* state, int srcRow)
{
    *state = GridRowState{srcRow, 0, nullptr, nullptr};
    // The modified bits get their block at once, while the text array waits for the first edit, so
    // untouched rows cost little.
    if (m_bitmapPool) {
        state->m_modCells = static_cast<BYTE*>(m_bitmapPool->Alloc());
        if (state->m_modCells == nullptr)
            return 1;
        // One bit per column, rounded up to bytes and at least kMinBlock: 40 columns take 5 bytes,
        // 10 columns take 4. The size must match the one the pool was made with in InitEditState.
        std::memset(state->m_modCells, 0, std::max(kMinBlock, (m_colCount + 7) / 8));
    }
    return 0;
}

// Returns the blocks alone; the texts they point to belong to the undo records and stay there.
void CEditableGridData::FreeRowBlocks(GridRowState& state)
{
    if (m_bitmapPool)
        m_bitmapPool->Free(state.m_modCells);
    if (m_textPool)
        m_textPool->Free(state.m_texts);
    state.m_modCells = nullptr;
    state.m_texts = nullptr;
}

int CEditableGridData::InitEditState(int rows, int columns)
{
    // The old state goes first, so a failed call leaves an empty table and not the former one.
    FreeEditState();
    if (rows < 0 || columns < 0)
        return 1;
    m_undo = new CUndoList(kUndoUnlimited);
    if (m_undo->GrowSlots(kUndoSlots) != 0) {
        FreeEditState();
        return 1;
    }
    // Added in 64 bits, so a row count close to the int limit cannot overflow before GrowTo checks
    // it.
    const int64_t capacity = static_cast<int64_t>(rows) + kInitialMargin;
    if (GrowTo(capacity > 0 ? capacity : kFirstCapacity) != 0) {
        FreeEditState();
        return 1;
    }
    m_colFlags = AllocShouldFail() ? nullptr : new (std::nothrow) int[std::max(1, columns)];
    if (m_colFlags == nullptr) {
        FreeEditState();
        return 1;
    }
    m_colCount = columns;
    std::fill(m_colFlags, m_colFlags + columns, GRID_COL_FLAGS_DEFAULT);
    if (columns > 0) {
        m_bitmapPool = std::make_unique<CFixedBlockPool>(
            static_cast<size_t>(std::max(kMinBlock, (columns + 7) / 8)), kBlocksPerChunk);
        m_textPool = std::make_unique<CFixedBlockPool>(
            std::max<size_t>(kMinBlock, sizeof(const WCHAR*) * static_cast<size_t>(columns)),
            kBlocksPerChunk);
    }
    // Every row sits before the gap, which takes the rest of the array.
    for (int i = 0; i < rows; ++i) {
        // The source row is the row's own index at the start; it travels with the record when rows
        // are later moved.
        if (InitRowState(&m_rows[i], i) != 0) {
            m_rowCount = i;
            m_gapStart = i;
            FreeEditState();
            return 1;
        }
        // Row count and gap start advance together, so the gap begins right after the rows set up
        // so far.
        m_rowCount = i + 1;
        m_gapStart = i + 1;
    }
    InitColWidths();
    return 0;
}

int CEditableGridData::InsertRowState(int row)
{
    return InsertRowStates(row, 1);
}

// The new rows go below the given one: row 4 with a count of 2 gives rows 5 and 6. Row -1 inserts
// at the top, and a row past the end appends. A count of 0 succeeds without a change, and a
// negative one fails.
int CEditableGridData::InsertRowStates(int row, int count)
{
    if (count <= 0)
        return count < 0 ? 1 : 0;
    if (m_rows == nullptr)
        return 1;
    // Room for the whole count is made beforehand, so the loop can write into the gap without
    // testing it.
    if (EnsureCapacity(static_cast<int64_t>(m_rowCount) + count) != 0)
        return 1;
    const int first = std::clamp(row + 1, 0, m_rowCount);
    for (int i = 0; i < count; ++i) {
        GridRowState state;
        // Source row -1 marks a row with no fetched data behind it.
        if (InitRowState(&state, -1) != 0) {
            // Out of memory half-way: take back what this call inserted.
            for (int j = i - 1; j >= 0; --j)
                RemoveRowState(first + j);
            return 1;
        }
        state.m_state = GRID_ROW_INSERTED;
        MoveGap(first + i);
        m_rows[m_gapStart++] = state;
        ++m_rowCount;
        ++m_insertedRows;
        // The cursor ends on the last row inserted.
        if (m_cursorFollowsInserted)
            m_cursor.y = first + i;
    }
    return 0;
}

// With the gap moved up to the row, its record is the first one behind the gap, and widening the
// gap by one slot drops it without copying. The blocks must be freed before that, while the record
// can still be reached.
void CEditableGridData::RemoveRowState(int row)
{
    if (!InTable(row))
        return;
    MoveGap(row);
    GridRowState& state = m_rows[m_gapEnd];
    if (state.m_state & GRID_ROW_INSERTED)
        --m_insertedRows;
    FreeRowBlocks(state);
    ++m_gapEnd;
    --m_rowCount;
    if (m_cursorFollowsRemoved)
        m_cursor.y = std::max(0, row - 1);
}

void CEditableGridData::SwapRowStates(int rowA, int rowB)
{
    // Whole records change places, so the bits, texts and source row move with the row.
    if (InTable(rowA) && InTable(rowB))
        std::swap(At(rowA), At(rowB));
}

// Stores the pointer and not a copy, so the text must outlive its use in the row. Null removes the
// edited text, and needs no array if the row has none yet.
int CEditableGridData::SetEditedText(int row, int col, const WCHAR* text)
{
    GridRowState* state = Row(row);
    if (state == nullptr || col < 0 || col >= m_colCount)
        return 1;
    if (state->m_texts == nullptr) {
        if (text == nullptr)
            return 0;
        state->m_texts = static_cast<const WCHAR**>(m_textPool->Alloc());
        if (state->m_texts == nullptr)
            return 1;
        // Null entries mean "not edited"; the block must be filled before GetEditedText can read
        // it.
        std::fill(state->m_texts, state->m_texts + m_colCount, nullptr);
    }
    state->m_texts[col] = text;
    return 0;
}

const WCHAR* CEditableGridData::GetEditedText(int row, int col)
{
    const GridRowState& state = GetRowState(row);
    if (state.m_texts == nullptr || col < 0 || col >= m_colCount)
        return nullptr;
    return state.m_texts[col];
}

void CEditableGridData::MarkRowModified(int row)
{
    GridRowState* state = Row(row);
    if (state == nullptr || state->m_state == GRID_ROW_EDITED)
        return;
    state->m_state |= GRID_ROW_EDITED;
    // m_modifiedRows counts changed rows that are neither inserted nor marked deleted, so a row is
    // not counted under two headings.
    if (!(state->m_state & (GRID_ROW_DELETED | GRID_ROW_INSERTED)))
        ++m_modifiedRows;
}

void CEditableGridData::MarkRowDeleted(int row)
{
    GridRowState* state = Row(row);
    if (state == nullptr || (state->m_state & GRID_ROW_DELETED))
        return;
    ++m_deletedRows;
    // An edited row moves from the modified to the deleted count. Its edited bit stays set, which
    // lets UnmarkRowDeleted move it back.
    if (state->m_state == GRID_ROW_EDITED)
        --m_modifiedRows;
    state->m_state |= GRID_ROW_DELETED;
}

void CEditableGridData::UnmarkRowDeleted(int row)
{
    GridRowState* state = Row(row);
    if (state == nullptr || !(state->m_state & GRID_ROW_DELETED))
        return;
    state->m_state &= static_cast<BYTE>(~GRID_ROW_DELETED);
    --m_deletedRows;
    // Tested after the deleted bit is cleared, when an edited row shows as plainly edited again.
    if (state->m_state == GRID_ROW_EDITED)
        ++m_modifiedRows;
}

void CEditableGridData::ToggleDeleted(int row)
{
    if (GetRowState(row).m_state & GRID_ROW_DELETED)
        UnmarkRowDeleted(row);
    else
        MarkRowDeleted(row);
}

void CEditableGridData::SetCellModified(int row, int col, BOOL modified)
{
    GridRowState* state = Row(row);
    if (state == nullptr || state->m_modCells == nullptr || col < 0 || col >= m_colCount)
        return;
    // Column 10 is bit 2 of byte 1; IsCellModified reads the bits by the same rule.
    const BYTE bit = static_cast<BYTE>(1u << (col % 8));
    if (modified)
        state->m_modCells[col / 8] |= bit;
    else
        state->m_modCells[col / 8] &= static_cast<BYTE>(~bit);
}

int CEditableGridData::GetRowCount()
{
    return m_rowCount;
}

const WCHAR* CEditableGridData::GetCellText(int row, int col)
{
    // The edited text comes first, even when it is empty, since only null means unedited. Inserted
    // rows then read as empty because they have no original text to ask for.
    if (const WCHAR* edited = GetEditedText(row, col))
        return edited;
    if (GetRowState(row).m_state & GRID_ROW_INSERTED)
        return u"";
    return GetOrigCellText(row, col);
}

BOOL CEditableGridData::IsEditable()
{
    return TRUE;
}

bool CEditableGridData::ColumnEditable(int row, int col)
{
    if (m_colFlags == nullptr || col < 0 || col >= m_colCount || !InTable(row))
        return false;
    // A column can be open for all rows, or just for rows inserted here.
    return (m_colFlags[col] & GRID_COL_EDITABLE) ||
           ((m_colFlags[col] & GRID_COL_EDITABLE_INSERTED) && IsRowInserted(row));
}

BOOL CEditableGridData::IsCellEditable(int row, int col)
{
    return ColumnEditable(row, col);
}

CUndoList* CEditableGridData::GetUndoList()
{
    return m_undo;
}

void CEditableGridData::BeginUndoGroup()
{
    if (m_undo != nullptr)
        m_undo->BeginGroup(0);
}

void CEditableGridData::EndUndoGroup()
{
    // An end without an open group is ignored, which keeps the depth from going below zero.
    if (m_undo != nullptr && m_undo->m_groupDepth > 0)
        m_undo->EndGroup();
}

BOOL CEditableGridData::IsRowInserted(int row)
{
    const BYTE s = GetRowState(row).m_state;
    // Compared as whole values, so an inserted row that also carries the deleted mark does not
    // count as inserted.
    return s == GRID_ROW_INSERTED || s == (GRID_ROW_INSERTED | GRID_ROW_EDITED);
}

BOOL CEditableGridData::IsRowModified(int row)
{
    // True for a row whose one state is edited; inserted or deleted rows that were also edited do
    // not count.
    return GetRowState(row).m_state == GRID_ROW_EDITED;
}

BOOL CEditableGridData::IsRowDeleted(int row)
{
    return (GetRowState(row).m_state & GRID_ROW_DELETED) != 0;
}

BOOL CEditableGridData::IsCellModified(int row, int col)
{
    const GridRowState& state = GetRowState(row);
    if (state.m_modCells == nullptr || col < 0 || col >= m_colCount)
        return FALSE;
    return (state.m_modCells[col / 8] >> (col % 8)) & 1;
}

BOOL CEditableGridData::IsRowEmpty(int row)
{
    const int cols = GetColCount();
    for (int col = 0; col < cols; ++col)
        if (!IsCellNull(row, col))
            return FALSE;
    return TRUE;
}

BOOL CEditableGridData::IsUpdatable()
{
    return m_updatable;
}

BOOL CEditableGridData::IsRowEditable(int row)
{
    if (!InTable(row))
        return FALSE;
    // Rows inserted here can be edited regardless of the setting for fetched rows.
    return IsRowInserted(row) ? TRUE : m_fetchedRowsEditable;
}

int CEditableGridData::GetRowHeaderChars()
{
    return kRowHeaderChars;
}

const WCHAR* CEditableGridData::GetRowHeaderText(int row)
{
    const BYTE s = GetRowState(row).m_state;
    // The mark and six digits fill the seven characters promised by GetRowHeaderChars: edited row
    // 4 shows as "*     5". A row both edited and deleted gets "-". The text sits in one shared
    // buffer, so the next call overwrites it.
    if (s == GRID_ROW_EDITED)
        wfmt_snprintf(m_rowHeaderBuf, GRID_ROW_HEADER_BUF, u"*%6d", row + 1);
    else if (IsRowInserted(row))
        wfmt_snprintf(m_rowHeaderBuf, GRID_ROW_HEADER_BUF, u"+%6d", row + 1);
    else if (s & GRID_ROW_DELETED)
        wfmt_snprintf(m_rowHeaderBuf, GRID_ROW_HEADER_BUF, u"-%6d", row + 1);
    else
        wfmt_snprintf(m_rowHeaderBuf, GRID_ROW_HEADER_BUF, u"%7d", row + 1);
    return m_rowHeaderBuf;
}

int CEditableGridData::AddRecord(int type, int row, int col, const void* bytes, int byteCount)
{
    if (m_undo == nullptr || m_undo->NewRecord(type, 0) != 0)
        return 1;
    CUndoRecord* r = m_undo->m_curRecord;
    r->m_row = row;
    r->m_column = col;
    // The bytes are stored as characters in the record's text, so the byte count should be a
    // multiple of the character size; an 8-byte pointer takes 4 characters.
    if (byteCount > 0 && r->AppendText(static_cast<const WCHAR*>(bytes),
                                       byteCount / static_cast<int>(sizeof(WCHAR))) != 0) {
        // A record without its data could not be undone, so it is taken back.
        m_undo->CancelRecord(r);
        return 1;
    }
    return 0;
}

// Writes two records: the first holds the pointer to the previous edited text, or null, and the
// second holds the new text itself. On success, stored points into the second record. If either
// cannot be completed, both are cancelled and the caller must leave the cell alone.
int CEditableGridData::RecordCellChange(int type, int row, int col, const WCHAR* previous,
                                        const WCHAR* text, int len, const WCHAR** stored)
{
    if (AddRecord(type, row, col, &previous, sizeof(previous)) != 0)
        return 1;
    CUndoRecord* cellRecord = m_undo->m_curRecord;
    if (m_undo->NewRecord(GRID_UNDO_NEW_TEXT, 1) == 0) {
        CUndoRecord* r = m_undo->m_curRecord;
        r->m_row = row;
        r->m_column = col;
        // The terminating zero is needed because cell texts are later measured with wstr_len.
        if (r->AppendText(text, len) == 0 && r->TerminateText() == 0) {
            *stored = r->m_text;
            return 0;
        }
        r->m_length = 0;
        m_undo->CancelRecord(r);
    }
    // Nothing of the change may stay behind.
    cellRecord->m_length = 0;
    m_undo->CancelRecord(cellRecord);
    return 1;
}

// Checks first, then makes room, then records, and changes the row last, so a failure on the way
// leaves the cell's text and marks as they were. Text equal to the current one succeeds without an
// undo record. A result of 1 means refused or failed.
int CEditableGridData::StoreCellText(int row, int col, const WCHAR* text, int len)
{
    if (!InTable(row) || col < 0 || col >= m_colCount || m_undo == nullptr)
        return 1;
    if (text == nullptr)
        text = u"";
    len = TextLength(text, len);
    const WCHAR* current = GetCellText(row, col);
    // Lengths are compared first, so memcmp stays within both texts.
    if (static_cast<int>(wstr_len(current)) == len &&
        std::memcmp(current, text, static_cast<size_t>(len) * sizeof(WCHAR)) == 0)
        return 0;
    if (len > GetCellMaxLen(row, col)) {
        if (m_beepOnRefusal)
            MessageBeep(MB_ICONEXCLAMATION);
        return 1;
    }
    // The text array first: it is the one allocation the undo record cannot take back.
    GridRowState& state = At(row);
    if (state.m_texts == nullptr) {
        // If recording fails later, the new array stays with the row, but its null entries read
        // the same as no array.
        state.m_texts = static_cast<const WCHAR**>(m_textPool->Alloc());
        if (state.m_texts == nullptr)
            return 1;
        std::fill(state.m_texts, state.m_texts + m_colCount, nullptr);
    }
    // The kind must be chosen before the marks below change. For a row that is plainly edited, a
    // first change to the cell is GRID_UNDO_SET_CELL and a further one GRID_UNDO_SET_AGAIN. A row
    // in another state, such as untouched or inserted, takes GRID_UNDO_SET_ROW.
    int type = GRID_UNDO_SET_ROW;
    if (state.m_state == GRID_ROW_EDITED)
        type = IsCellModified(row, col) ? GRID_UNDO_SET_AGAIN : GRID_UNDO_SET_CELL;
    const WCHAR* stored = nullptr;
    if (RecordCellChange(type, row, col, GetEditedText(row, col), text, len, &stored) != 0)
        return 1;
    state.m_texts[col] = stored;
    MarkRowModified(row);
    SetCellModified(row, col, TRUE);
    return 0;
}

int CEditableGridData::SetCellText(int row, int col, const WCHAR* text, int len)
{
    return StoreCellText(row, col, text, len);
}

// An inserted row is really removed, while a fetched one just has its deleted mark toggled, so
// deleting a marked row again restores it. The result is 0 in each case.
int CEditableGridData::DeleteRow(int row)
{
    if (m_rowCount == 0 || !InTable(row) || m_undo == nullptr)
        return 0;
    CUndoGroupGuard group(m_undo, 0);
    if (IsRowInserted(row)) {
        // Emptying the cells first puts their old texts into undo records; removing the row then
        // frees the array that pointed to them.
        for (int col = 0; col < m_colCount; ++col)
            StoreCellText(row, col, u"", 0);
        // The row goes only once its record exists, as a removal without one could not be undone.
        if (AddRecord(GRID_UNDO_REMOVE_ROW, row, m_cursor.x, nullptr, 0) == 0)
            RemoveRowState(row);
    } else if (AddRecord(GRID_UNDO_DELETE_MARK, row, m_cursor.x, nullptr, 0) == 0) {
        ToggleDeleted(row);
    }
    return 0;
}

int CEditableGridData::InsertRows(int row, int count)
{
    if (m_undo == nullptr || count <= 0)
        return 0;
    CUndoGroupGuard group(m_undo, 0);
    // Taken before the insertion, which may move the cursor; the record and the roll-back below
    // need the old position.
    const POINT before = m_cursor;
    // Must follow the same rule as InsertRowStates, so that the roll-back removes the rows just
    // inserted.
    const int first = std::clamp(row + 1, 0, m_rowCount);
    if (InsertRowStates(row, count) != 0)
        return 0;
    // The insertion row goes with the count, so undo removes exactly these rows even when the
    // caller did not insert at the cursor.
    const int args[2] = {count, row};
    if (AddRecord(GRID_UNDO_INSERT_ROWS, before.y, before.x, args, sizeof(args)) != 0) {
        // Removing from the last row up keeps the indexes of the remaining ones valid.
        for (int i = count - 1; i >= 0; --i)
            RemoveRowState(first + i);
        m_cursor = before;
    }
    return 0;
}

int CEditableGridData::DeleteRows(int first, int last)
{
    if (m_rowCount == 0 || m_undo == nullptr)
        return 0;
    CUndoGroupGuard group(m_undo, 0);
    // The cursor is recorded at both ends of the group, once as it was before the deletion and
    // once as it is after.
    AddRecord(GRID_UNDO_CURSOR, m_cursor.y, m_cursor.x, nullptr, 0);
    // Runs upwards because a removed row shifts those below it. Both ends are included, and a last
    // row before the first deletes nothing.
    for (int row = last; row >= first; --row)
        DeleteRow(row);
    AddRecord(GRID_UNDO_CURSOR, m_cursor.y, m_cursor.x, nullptr, 0);
    return 0;
}

int CEditableGridData::DeleteEmptyRows(BOOL allRows)
{
    if (m_rowCount == 0 || m_undo == nullptr)
        return 0;
    CUndoGroupGuard group(m_undo, 0);
    AddRecord(GRID_UNDO_CURSOR, m_cursor.y, m_cursor.x, nullptr, 0);
    int removed = 0;
    for (int row = m_rowCount - 1; row >= 0; --row) {
        // Rows already marked deleted must be skipped, because DeleteRow would take their mark off
        // again. Without allRows, just empty inserted rows go.
        if (IsRowDeleted(row) || (!allRows && !IsRowInserted(row)) || !IsRowEmpty(row))
            continue;
        DeleteRow(row);
        ++removed;
    }
    AddRecord(GRID_UNDO_CURSOR, m_cursor.y, m_cursor.x, nullptr, 0);
    return removed;
}

void CEditableGridData::SortRows(const int* keyCols, const int* orders, int keyCount)
{
    if (m_undo == nullptr)
        return;
    // The group is open while the base class sorts, so swaps recorded through SwapRows during the
    // sort are undone together.
    CUndoGroupGuard group(m_undo, 0);
    CGridData::SortRows(keyCols, orders, keyCount);
}

void CEditableGridData::SwapRows(int rowA, int rowB)
{
    // The record's column field carries the second row. If the record cannot be made, the rows
    // stay where they are, so the undo list keeps matching the row order.
    if (!InTable(rowA) || !InTable(rowB) ||
        AddRecord(GRID_UNDO_SWAP_ROWS, rowA, rowB, nullptr, 0) != 0)
        return;
    SwapRowStates(rowA, rowB);
}
