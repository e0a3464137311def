// The CString grid model: cells, names and editability straight from the owner's arrays.
#include "controls/grid/str_grid_data.h"

namespace {

// Cells lie row by row in one CString array, and lookups go through Cell, which checks the bounds.
// Reads outside the table give an empty text; writes all pass through SetCellText, which also asks
// whether the column may be edited.
constexpr int kColDataLen = 100;

} // namespace

CStrGridData::~CStrGridData()
{
    FreeCells();
}

// The arrays must come from new[], as they are released here. Clearing the pointers and counts
// makes a second call harmless.
void CStrGridData::FreeCells()
{
    delete[] m_cells;
    delete[] m_colNames;
    delete[] m_colEditable;
    m_cells = nullptr;
    m_colNames = nullptr;
    m_colEditable = nullptr;
    m_colCount = 0;
    m_rowCount = 0;
}

CString* CStrGridData::Cell(int row, int col)
{
    if (m_cells == nullptr || row < 0 || row >= m_rowCount || col < 0 || col >= m_colCount)
        return nullptr;
    // With 3 columns, row 2, column 1 is element 7.
    return &m_cells[static_cast<size_t>(row) * static_cast<size_t>(m_colCount) +
                    static_cast<size_t>(col)];
}

int CStrGridData::GetColCount()
{
    return m_colCount;
}

int CStrGridData::GetRowCount()
{
    return m_rowCount;
}

const WCHAR* CStrGridData::GetCellText(int row, int col)
{
    const CString* cell = Cell(row, col);
    return cell != nullptr ? cell->GetString() : u"";
}

BOOL CStrGridData::IsCellNull(int row, int col)
{
    const CString* cell = Cell(row, col);
    // An empty string counts as NULL, as does a place outside the table.
    return cell == nullptr || cell->IsEmpty();
}

const WCHAR* CStrGridData::GetColName(int col)
{
    if (m_colNames == nullptr || col < 0 || col >= m_colCount)
        return u"";
    return m_colNames[col].GetString();
}

int CStrGridData::GetColDataLen(int)
{
    return kColDataLen;
}

BOOL CStrGridData::IsEditable()
{
    return m_editable;
}

BOOL CStrGridData::IsCellEditable(int, int col)
{
    if (!m_editable || m_colEditable == nullptr || col < 0 || col >= m_colCount)
        return FALSE;
    return m_colEditable[col] != 0;
}

int CStrGridData::SetCellText(int row, int col, const WCHAR* text, int)
{
    CString* cell = Cell(row, col);
    // 1 means refused and nothing changed.
    if (cell == nullptr || !IsCellEditable(row, col))
        return 1;
    *cell = text;
    return 0;
}

int CStrGridData::SetRangeText(const POINT* from, const POINT* to, const WCHAR* text, int len)
{
    // from must be the top left corner, or nothing is written. Refused cells are skipped without
    // being reported.
    for (int row = from->y; row <= to->y; ++row)
        for (int col = from->x; col <= to->x; ++col)
            SetCellText(row, col, text, len);
    return 0;
}

int CStrGridData::PasteText(const WCHAR* text)
{
    SetCellText(m_cursor.y, m_cursor.x, text, -1);
    return 0;
}
