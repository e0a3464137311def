// CGridData_SwapRowCol: another grid table shown transposed, its rows being the source's
// columns and its columns the source's rows; the result grid's "swap rows and columns" view of
// the document's COraGridData. It keeps no cells: every cell operation forwards to the source
// with row and column exchanged, and it shares the source's display settings, so colours set
// through either show in both. Editing passes through with the cursor carried across. The
// source is not owned and must outlive it. UI thread, or the execution worker while it
// refreshes after a query.
#pragma once

#include "controls/grid/grid_data.h"

class CGridData_SwapRowCol : public CGridData {
public:
    CGridData_SwapRowCol() = default;

    // Shows source transposed and takes its display settings.
    void SetSource(CGridData* source);
    CGridData* GetSource() const { return m_source; }
    // Brings the column widths to the source's row count (all reset first when resetWidths)
    // and fits the row header to the source's longest column name.
    void Refresh(BOOL resetWidths);
    // Copies this cursor to the source, exchanged and clamped into the source; nothing while
    // either coordinate is negative.
    void SyncCursorToSource();

    int GetColCount() override;
    int GetRowCount() override;
    const WCHAR* GetCellText(int row, int col) override;
    const WCHAR* GetCellDispText(int row, int col) override;
    const WCHAR* GetCellFullText(int row, int col) override;
    BOOL IsCellNull(int row, int col) override;
    int GetCellType(int row, int col) override;
    int GetCellMaxLen(int row, int col) override;
    BOOL IsCellEditable(int row, int col) override;
    BOOL IsCellModified(int row, int col) override;
    const WCHAR* GetOrigCellText(int row, int col) override;
    const WCHAR* GetColName(int col) override;
    int GetColDataLen(int col) override;
    int GetColScale(int col) override;
    int GetRowHeaderChars() override;
    const WCHAR* GetRowHeaderText(int row) override;
    BOOL IsEditable() override;
    int DeleteEmptyRows(BOOL allRows) override;
    void BeginUndoGroup() override;
    void EndUndoGroup() override;
    CUndoList* GetUndoList() override;
    BOOL CanUndo() override;
    BOOL CanRedo() override;
    BOOL IsUpdatable() override;
    BOOL IsRowInserted(int row) override;
    BOOL IsRowModified(int row) override;
    BOOL IsRowDeleted(int row) override;
    BOOL IsRowEditable(int row) override;
    int InsertRows(int row, int count) override;
    int DeleteRows(int first, int last) override;
    int SetRangeText(const POINT* from, const POINT* to, const WCHAR* text, int len) override;
    int SetCellText(int row, int col, const WCHAR* text, int len) override;
    int Undo() override;
    int Redo() override;
    int PasteText(const WCHAR* text) override;
    int FindColName(int startCol, int* outCol, int direction, int unused1, int* unused2,
                    BOOL includeStart, rx_pattern* rx) override;
    // The transposed table is never reordered; sorting goes to the source.
    void SortRows(const int* keyCols, const int* orders, int keyCount) override;
    void SwapRows(int rowA, int rowB) override;
    CString GetConditionFault(const GridCopyRange& range) override;

private:
    // After an edit through the source: this cursor follows the source's, exchanged.
    void SyncCursorFromSource();
    template <class Edit> int EditThroughSource(Edit edit);

    static constexpr int kMinRowHeaderChars = 6;

    int m_rowHeaderChars = kMinRowHeaderChars;
    CGridData* m_source = nullptr;
};
