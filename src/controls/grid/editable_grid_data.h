// CEditableGridData: the editing layer of grid models whose rows come from elsewhere (a query
// result, bind variables) and are changed in the grid before being written back. Per row it
// keeps the edited / deleted / inserted state, the changed cells and the edited texts, and it
// records every change in a CUndoList so that undo and redo work. Subclasses supply the
// fetched rows (GetOrigCellText, GetColCount, GetColName, ...).
// Ownership: edited texts live in the undo records that set them; the undo list owns them.
// Threads: UI thread only.
#pragma once

#include "controls/grid/grid_data.h"

#include <memory>

class CFixedBlockPool;
class CUndoList;
struct CUndoRecord;

// Record types of the grid's undo steps.
inline constexpr int GRID_UNDO_SET_ROW = 1;
inline constexpr int GRID_UNDO_SET_CELL = 2;
inline constexpr int GRID_UNDO_SET_AGAIN = 3;
inline constexpr int GRID_UNDO_NEW_TEXT = 4;
inline constexpr int GRID_UNDO_DELETE_MARK = 10;
inline constexpr int GRID_UNDO_REMOVE_ROW = 11;
inline constexpr int GRID_UNDO_INSERT_ROWS = 20;
inline constexpr int GRID_UNDO_SWAP_ROWS = 30;
inline constexpr int GRID_UNDO_CURSOR = 40;

// Row state bits
inline constexpr BYTE GRID_ROW_EDITED = 1;
inline constexpr BYTE GRID_ROW_DELETED = 2;
inline constexpr BYTE GRID_ROW_INSERTED = 4;

// Column flags
inline constexpr int GRID_COL_EDITABLE = 1;
inline constexpr int GRID_COL_EDITABLE_INSERTED = 4;
inline constexpr int GRID_COL_FLAGS_DEFAULT = 7;

// Units of the paste field buffer (4 MB); a longer field is cut.
inline constexpr int GRID_PASTE_BUF_UNITS = 2097152;

struct GridRowState {
    int m_srcRow;          // index in the source; -1 for an inserted row
    BYTE m_state;          // GRID_ROW_* bits
    BYTE* m_modCells;      // bit (col % 8) of byte col / 8: the cell was changed
    const WCHAR** m_texts; // per column the edited text, or null; null until the first edit
};

class CEditableGridData : public CGridData {
public:
    CEditableGridData();
    ~CEditableGridData() override;

    int GetRowCount() override;
    const WCHAR* GetCellText(int row, int col) override;
    BOOL IsEditable() override;
    int InsertRows(int row, int count) override;
    int DeleteRows(int first, int last) override;
    int DeleteEmptyRows(BOOL allRows) override;
    int SetRangeText(const POINT* from, const POINT* to, const WCHAR* text, int len) override;
    int SetCellText(int row, int col, const WCHAR* text, int len) override;
    BOOL IsCellEditable(int row, int col) override;
    void BeginUndoGroup() override;
    void EndUndoGroup() override;
    CUndoList* GetUndoList() override;
    BOOL IsRowInserted(int row) override;
    BOOL IsRowModified(int row) override;
    BOOL IsRowDeleted(int row) override;
    BOOL IsCellModified(int row, int col) override;
    BOOL IsRowEmpty(int row) override;
    BOOL CanUndo() override;
    BOOL CanRedo() override;
    int Undo() override;
    int Redo() override;
    int PasteText(const WCHAR* text) override;
    BOOL IsUpdatable() override;
    BOOL IsRowEditable(int row) override;
    int GetRowHeaderChars() override;
    const WCHAR* GetRowHeaderText(int row) override;
    void SortRows(const int* keyCols, const int* orders, int keyCount) override;
    void SwapRows(int rowA, int rowB) override;

    virtual void* GetSourceData() = 0;
    // 0 stored or unchanged; 1 refused (too long, a row outside the table, out of memory).
    virtual int StoreCellText(int row, int col, const WCHAR* text, int len);
    virtual int DeleteRow(int row);

    // Forgets all edits and undo steps and sets up rows x columns: 0, or 1 when out of memory.
    int InitEditState(int rows, int columns);
    void FreeEditState();
    const WCHAR* GetEditedText(int row, int col);
    // The record of a row; a sentinel (state 0) for a row outside the table.
    const GridRowState& GetRowState(int row);

    int InitRowState(GridRowState* state, int srcRow);
    // 0, or 1 when out of memory (nothing inserted).
    int InsertRowState(int row);
    int InsertRowStates(int row, int count);
    void RemoveRowState(int row);
    void SwapRowStates(int rowA, int rowB);
    // 0, or 1 when the row's text array cannot be allocated.
    int SetEditedText(int row, int col, const WCHAR* text);
    void MarkRowModified(int row);
    void MarkRowDeleted(int row);
    void UnmarkRowDeleted(int row);
    void SetCellModified(int row, int col, BOOL modified);

    BOOL m_updatable = FALSE;
    BOOL m_fetchedRowsEditable = FALSE;
    CUndoList* m_undo = nullptr;
    int* m_colFlags = nullptr;
    BOOL m_beepOnRefusal = FALSE;
    BOOL m_cursorFollowsInserted = TRUE;
    BOOL m_cursorFollowsRemoved = TRUE;
    int m_insertedRows = 0;
    int m_deletedRows = 0;
    int m_modifiedRows = 0;

private:
    GridRowState* Row(int row);
    GridRowState& At(int row);
    bool InTable(int row) const { return row >= 0 && row < m_rowCount; }
    bool ColumnEditable(int row, int col);
    int EnsureCapacity(int64_t rows);
    int GrowTo(int64_t capacity);
    void MoveGap(int pos);
    void FreeRowBlocks(GridRowState& state);
    void ToggleDeleted(int row);
    // Undo replay of one record; next is the record after it (the new text of a cell record).
    void UndoRecord(const CUndoRecord* r);
    void RedoRecord(const CUndoRecord* r);
    int RecordCellChange(int type, int row, int col, const WCHAR* previous, const WCHAR* text,
                         int len, const WCHAR** stored);
    int AddRecord(int type, int row, int col, const void* bytes, int byteCount);
    int PasteInto(const WCHAR* text, WCHAR* buf, int left, int top, int right, int bottom,
                  bool fill);

    GridRowState m_sentinel = {};
    GridRowState* m_rows = nullptr;
    int m_rowCount = 0;
    int m_capacity = 0;
    int m_gapStart = 0;
    int m_gapEnd = 0;
    int m_colCount = 0;
    std::unique_ptr<CFixedBlockPool> m_bitmapPool;
    std::unique_ptr<CFixedBlockPool> m_textPool;
};
