// The string table behind the bind-variable editor's grid.
#include "document/editable_str_grid_data.h"

// Serves a grid from one flat, row-major list of strings, with edited texts taking precedence over
// it. SetTable must come first: it takes over names and cells and sizes the edit state to match.
CEditableStrGridData::~CEditableStrGridData()
{
    m_columnCount = 0;
}

int CEditableStrGridData::SetTable(std::vector<std::u16string> names,
                                   std::vector<std::u16string> cells)
{
    const int columns = static_cast<int>(names.size());
    // Whole rows only: 7 cells under 3 names make 2 rows. No names means no rows, which also
    // avoids dividing by zero.
    const int rows = columns > 0 ? static_cast<int>(cells.size()) / columns : 0;
    m_names = std::move(names);
    m_cells = std::move(cells);
    m_columnCount = columns;
    return InitEditState(rows, columns);
}

const WCHAR* CEditableStrGridData::GetCellText(int row, int col)
{
    if (IsCellModified(row, col)) {
        const WCHAR* edited = GetEditedText(row, col);
        return edited != nullptr ? edited : u"";
    }
    const int source = GetRowState(row).m_srcRow;
    // Source row 2, column 1 of 3 columns is cell 7. A negative source wraps to a huge index, but
    // the test below rejects it before use.
    const size_t index =
        static_cast<size_t>(source) * static_cast<size_t>(m_columnCount) + static_cast<size_t>(col);
    if (source < 0 || col < 0 || col >= m_columnCount || index >= m_cells.size())
        return u"";
    return m_cells[index].c_str();
}

const WCHAR* CEditableStrGridData::GetColName(int col)
{
    return col >= 0 && col < static_cast<int>(m_names.size())
               ? m_names[static_cast<size_t>(col)].c_str()
               : u"";
}
