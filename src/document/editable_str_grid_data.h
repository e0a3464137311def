// CEditableStrGridData: editable grid data over plain strings, the model of the bind-variable
// editor: a fixed table of initial texts with column names, every cell text (never NULL) and
// editable where the column flags allow. UI thread only.
#pragma once

#include "controls/grid/editable_grid_data.h"

#include <string>
#include <vector>

class CEditableStrGridData : public CEditableGridData {
public:
    CEditableStrGridData() = default;
    ~CEditableStrGridData() override;

    // Replaces the table: rows x names.size() cells, row-major, with these initial texts; edits
    // and undo steps are forgotten. 0, or 1 when out of memory.
    int SetTable(std::vector<std::u16string> names, std::vector<std::u16string> cells);

    void* GetSourceData() override { return &m_cells; }
    int GetColCount() override { return m_columnCount; }
    const WCHAR* GetCellText(int row, int col) override;
    BOOL IsCellNull(int, int) override { return FALSE; }
    const WCHAR* GetColName(int col) override;
    int GetColDataLen(int) override { return -1; }
    int GetColScale(int) override { return 0; }
    int GetCellType(int, int) override { return GRID_CELL_TEXT; }
    BOOL IsColNullable(int) override { return TRUE; }
    BOOL IsEditable() override { return TRUE; }
    int GetCellMaxLen(int, int) override { return kMaxCellChars; }
    const WCHAR* GetOrigCellText(int, int) override { return u""; }
    CString GetColTypeText(int) override { return CString(); }

    static constexpr int kMaxCellChars = 1024;

private:
    int m_columnCount = 0;
    std::vector<std::u16string> m_cells;
    std::vector<std::u16string> m_names;
};
