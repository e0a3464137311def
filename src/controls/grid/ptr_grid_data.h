// CPtrGridData: a grid model over borrowed wide-string pointers, rows appended at the end with a
// cell array that doubles; for lists rebuilt often (completion candidates, parameter hints).
// Ownership: the data owns the cell and name arrays, never the strings they point to, which
// the owner keeps alive while they are shown. Threads: UI thread only.
#pragma once

#include "controls/grid/grid_data.h"

class CPtrGridData : public CGridData {
public:
    CPtrGridData() = default;
    ~CPtrGridData() override;

    int GetColCount() override;
    int GetRowCount() override;
    const WCHAR* GetCellText(int row, int col) override;
    const WCHAR* GetColName(int col) override;

    // Resizes the cell array to rowCapacity x columnCount pointers, keeping what fits: 1, or 0
    // when out of memory (the array is then unchanged).
    virtual int AllocCells(int rowCapacity, int columnCount);
    virtual void FreeCells();
    // Points every cell of the row at the empty string; the column count.
    virtual int InitRow(int row);
    // An empty table of columnCount columns named "test": 0, or 1 when out of memory (the data
    // is then empty).
    virtual int Init(int columnCount, int rowCapacity);
    // One more row of empty cells at the end: 0, or 1 when out of memory (nothing added).
    virtual int AddRow();
    virtual int ClearRows();

    void SwapRowCells(int rowA, int rowB);
    // Orders rows first..last by column 0, letters folded (wstr_icmp).
    void SortByFirstColumn(int first, int last);

    // (row, col) is element col + row x m_colCount.
    const WCHAR** m_cells = nullptr;
    const WCHAR** m_colNames = nullptr;
    int m_colCount = 0;
    int m_rowCount = 0;
    int m_initRowCapacity = 0;
    int m_rowCapacity = 0;

private:
    const WCHAR*& CellRef(int row, int col)
    {
        return m_cells[static_cast<size_t>(row) * static_cast<size_t>(m_colCount) +
                       static_cast<size_t>(col)];
    }
};

// The empty text every new cell points to.
extern const WCHAR g_emptyGridText[];
