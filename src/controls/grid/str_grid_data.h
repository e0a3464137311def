// CStrGridData: a small grid model that owns its cells as CString values, with column names and
// a per-column editable flag; for preview and option tables. The owner allocates the arrays
// with new[], sets the counts and the flags, then calls InitColWidths.
// Ownership: the data owns (and FreeCells deletes) the three arrays. Threads: UI thread only.
#pragma once

#include "controls/grid/grid_data.h"

class CStrGridData : public CGridData {
public:
    CStrGridData() = default;
    ~CStrGridData() override;

    int GetColCount() override;
    int GetRowCount() override;
    const WCHAR* GetCellText(int row, int col) override;
    BOOL IsCellNull(int row, int col) override;
    const WCHAR* GetColName(int col) override;
    int GetColDataLen(int col) override;
    BOOL IsEditable() override;
    int SetRangeText(const POINT* from, const POINT* to, const WCHAR* text, int len) override;
    int SetCellText(int row, int col, const WCHAR* text, int len) override;
    BOOL IsCellEditable(int row, int col) override;
    int PasteText(const WCHAR* text) override;

    // Deletes the arrays and sets both counts to 0.
    void FreeCells();

    int m_colCount = 0;
    int m_rowCount = 0;
    // m_rowCount x m_colCount cells in row-major order: (row, col) is col + row x m_colCount.
    CString* m_cells = nullptr;
    CString* m_colNames = nullptr;
    int* m_colEditable = nullptr;
    BOOL m_editable = FALSE;

private:
    CString* Cell(int row, int col);
};
