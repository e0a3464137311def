// The transposing grid table: every operation forwarded to the source with rows and columns
// exchanged, edits with the cursor carried to the source and back.
#include "document/grid_data_swap_row_col.h"

#include "controls/grid/editable_grid_data.h"
#include "controls/grid/grid_copy_text.h"
#include "platform/base/wformat.h"
#include "text/wstr.h"

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <new>

namespace {

// Shows a source table with its axes exchanged and keeps no cells. Cell calls swap row and column
// on the way through, while the row calls, such as InsertRows and IsRowDeleted, pass their numbers
// on unchanged and so mean source rows, which are columns here. Edits run inside
// EditThroughSource, which carries the cursor over and back. SetSource has to come first because
// the forwarding methods use m_source directly, and Refresh then fits the widths to it.
int CharCount(const WCHAR* text)
{
    int count = 0;
    // Steps by whole characters, so a surrogate pair counts once: a letter followed by a pair is
    // three units but two characters.
    for (const WCHAR* p = text; *p != 0; p += wstr_char_units(p))
        ++count;
    return count;
}

bool IsLineEnd(WCHAR c)
{
    return c == u'\r' || c == u'\n';
}

} // namespace

void CGridData_SwapRowCol::SetSource(CGridData* source)
{
    m_source = source;
    m_dispData = source->m_dispData;
}

void CGridData_SwapRowCol::Refresh(BOOL resetWidths)
{
    if (resetWidths) {
        // The array and its count are cleared together, so that InitColWidths never meets a count
        // for freed memory.
        std::free(m_colWidths);
        m_colWidths = nullptr;
        m_colWidthCount = 0;
    }
    InitColWidths();
    int chars = kMinRowHeaderChars;
    for (int col = 0, count = m_source->GetColCount(); col < count; ++col)
        chars = std::max(chars, CharCount(m_source->GetColName(col)));
    // An editable source gets two characters more. A longest name of 13 gives 15 then, and names
    // of up to 6 characters give 8.
    m_rowHeaderChars = chars + (m_source->IsEditable() ? 2 : 0);
}

void CGridData_SwapRowCol::SyncCursorToSource()
{
    if (m_cursor.x < 0 || m_cursor.y < 0)
        return;
    // x here is a source row and y a source column. A cursor at x 3, y 1 goes to source row 3,
    // column 1, or to row 2 if the source has only three rows.
    m_source->m_cursor.y = std::min(m_cursor.x, m_source->GetRowCount() - 1);
    m_source->m_cursor.x = std::max(0, std::min(m_cursor.y, m_source->GetColCount() - 1));
}

void CGridData_SwapRowCol::SyncCursorFromSource()
{
    m_cursor.x = m_source->m_cursor.y;
    m_cursor.y = m_source->m_cursor.x;
}

template <class Edit> int CGridData_SwapRowCol::EditThroughSource(Edit edit)
{
    // The source edits at its own cursor, so it must have this one first. Afterwards the source's
    // cursor wins, whatever result the edit returned.
    SyncCursorToSource();
    const int result = edit();
    SyncCursorFromSource();
    return result;
}

int CGridData_SwapRowCol::GetColCount()
{
    return m_source->GetRowCount();
}

int CGridData_SwapRowCol::GetRowCount()
{
    return m_source->GetColCount();
}

const WCHAR* CGridData_SwapRowCol::GetCellText(int row, int col)
{
    return m_source->GetCellText(col, row);
}

const WCHAR* CGridData_SwapRowCol::GetCellDispText(int row, int col)
{
    return m_source->GetCellDispText(col, row);
}

const WCHAR* CGridData_SwapRowCol::GetCellFullText(int row, int col)
{
    return m_source->GetCellFullText(col, row);
}

BOOL CGridData_SwapRowCol::IsCellNull(int row, int col)
{
    return m_source->IsCellNull(col, row);
}

int CGridData_SwapRowCol::GetCellType(int row, int col)
{
    return m_source->GetCellType(col, row);
}

int CGridData_SwapRowCol::GetCellMaxLen(int row, int col)
{
    return m_source->GetCellMaxLen(col, row);
}

BOOL CGridData_SwapRowCol::IsCellEditable(int row, int col)
{
    return m_source->IsCellEditable(col, row);
}

BOOL CGridData_SwapRowCol::IsCellModified(int row, int col)
{
    return m_source->IsCellModified(col, row);
}

const WCHAR* CGridData_SwapRowCol::GetOrigCellText(int row, int col)
{
    return m_source->GetOrigCellText(col, row);
}

const WCHAR* CGridData_SwapRowCol::GetColName(int col)
{
    // Columns are source rows, so they are headed by 1-based numbers. The text sits in one shared
    // buffer that the next call overwrites.
    wfmt_snprintf(m_rowHeaderBuf, GRID_ROW_HEADER_BUF, u"%d", col + 1);
    return m_rowHeaderBuf;
}

int CGridData_SwapRowCol::GetColDataLen(int)
{
    // A column here mixes cells from all of the source's columns, so no single length or scale
    // would fit it.
    return GRID_DEFAULT_COL_WIDTH;
}

int CGridData_SwapRowCol::GetColScale(int)
{
    return 0;
}

int CGridData_SwapRowCol::GetRowHeaderChars()
{
    return m_rowHeaderChars;
}

const WCHAR* CGridData_SwapRowCol::GetRowHeaderText(int row)
{
    return m_source->GetColName(row);
}

BOOL CGridData_SwapRowCol::IsEditable()
{
    return m_source->IsEditable();
}

int CGridData_SwapRowCol::DeleteEmptyRows(BOOL allRows)
{
    return m_source->DeleteEmptyRows(allRows);
}

void CGridData_SwapRowCol::BeginUndoGroup()
{
    m_source->BeginUndoGroup();
}

void CGridData_SwapRowCol::EndUndoGroup()
{
    m_source->EndUndoGroup();
}

CUndoList* CGridData_SwapRowCol::GetUndoList()
{
    return m_source->GetUndoList();
}

BOOL CGridData_SwapRowCol::CanUndo()
{
    return m_source->CanUndo();
}

BOOL CGridData_SwapRowCol::CanRedo()
{
    return m_source->CanRedo();
}

BOOL CGridData_SwapRowCol::IsUpdatable()
{
    return m_source->IsUpdatable();
}

BOOL CGridData_SwapRowCol::IsRowInserted(int row)
{
    return m_source->IsRowInserted(row);
}

BOOL CGridData_SwapRowCol::IsRowModified(int row)
{
    return m_source->IsRowModified(row);
}

BOOL CGridData_SwapRowCol::IsRowDeleted(int row)
{
    return m_source->IsRowDeleted(row);
}

BOOL CGridData_SwapRowCol::IsRowEditable(int row)
{
    return m_source->IsRowEditable(row);
}

int CGridData_SwapRowCol::InsertRows(int row, int count)
{
    return EditThroughSource([&] { return m_source->InsertRows(row, count); });
}

int CGridData_SwapRowCol::DeleteRows(int first, int last)
{
    return EditThroughSource([&] { return m_source->DeleteRows(first, last); });
}

int CGridData_SwapRowCol::SetRangeText(const POINT* from, const POINT* to, const WCHAR* text,
                                       int len)
{
    // POINT holds the column in x and the row in y, so swapping the two turns x 2, y 5 into x 5, y
    // 2 for the source.
    const POINT sourceFrom = {from->y, from->x};
    const POINT sourceTo = {to->y, to->x};
    return EditThroughSource(
        [&] { return m_source->SetRangeText(&sourceFrom, &sourceTo, text, len); });
}

int CGridData_SwapRowCol::SetCellText(int row, int col, const WCHAR* text, int len)
{
    return EditThroughSource([&] { return m_source->SetCellText(col, row, text, len); });
}

int CGridData_SwapRowCol::Undo()
{
    return EditThroughSource([&] { return m_source->Undo(); });
}

int CGridData_SwapRowCol::Redo()
{
    return EditThroughSource([&] { return m_source->Redo(); });
}

int CGridData_SwapRowCol::PasteText(const WCHAR* text)
{
    if (text == nullptr || *text == 0)
        return 0;
    const int right = GetColCount() - 1;
    const int bottom = GetRowCount() - 1;
    int left = m_cursor.x;
    int top = m_cursor.y;
    // A selection of more than one cell sets the starting corner instead of the cursor. x is
    // ordered because it may run from right to left.
    if (m_selStart.y != -1 && (m_selStart.x != m_selEnd.x || m_selStart.y != m_selEnd.y)) {
        left = std::min(m_selStart.x, m_selEnd.x);
        top = m_selStart.y;
    }
    // This also catches an empty table, where right or bottom is -1.
    if (left < 0 || top < 0 || left > right || top > bottom)
        return 0;
    // Allocated before the undo group opens, so that a failure can return without leaving the
    // group open.
    std::unique_ptr<WCHAR[]> field(new (std::nothrow) WCHAR[GRID_PASTE_BUF_UNITS]);
    if (!field)
        return 0;
    m_source->BeginUndoGroup();
    // The position is kept in locals because SetCellText moves m_cursor through EditThroughSource.
    int row = top;
    int col = left;
    for (const WCHAR* p = text;;) {
        p = wstr_read_field(p, field.get(), GRID_PASTE_BUF_UNITS);
        // A field beyond the last column or for a read-only cell is read but dropped, and col
        // still advances, so the fields after it keep their places.
        if (col <= right && IsCellEditable(row, col))
            SetCellText(row, col, field.get(), -1);
        // What follows a closing quote up to the next separator is not part of any field.
        while (*p != 0 && *p != u'\t' && !IsLineEnd(*p))
            ++p;
        if (*p == u'\t') {
            ++p;
            ++col;
            continue;
        }
        // CR LF counts as one line end. Pasting a, TAB, b, CR LF, c at row 0, column 0 fills
        // (0,0), (0,1) and (1,0).
        if (*p == u'\r' && p[1] == u'\n')
            ++p;
        if (*p != 0)
            ++p;
        // A line end that closes the text starts no further row, and lines beyond the last row are
        // dropped, since pasting adds no rows.
        if (*p == 0 || row >= bottom)
            break;
        ++row;
        col = left;
    }
    m_source->EndUndoGroup();
    return 0;
}

int CGridData_SwapRowCol::FindColName(int startCol, int* outCol, int direction, int unused1,
                                      int* unused2, BOOL includeStart, rx_pattern* rx)
{
    // The columns searched are the source's, so startCol and the column found are rows of this
    // table.
    return m_source->FindColName(startCol, outCol, direction, unused1, unused2, includeStart, rx);
}

void CGridData_SwapRowCol::SortRows(const int*, const int*, int)
{
}

void CGridData_SwapRowCol::SwapRows(int, int)
{
}

CString CGridData_SwapRowCol::GetConditionFault(const GridCopyRange& range)
{
    if (m_source == nullptr)
        return CString();
    // The shown columns go in as the source's rows: shown rows 0 to 1 and columns 4 to 6 are
    // source rows 4 to 6 and columns 0 to 1.
    return m_source->GetConditionFault(
        {range.firstCol, range.lastCol, range.firstRow, range.lastRow});
}
