// Pasting TAB- and line-separated text into the editable grid, and setting one text into a
// rectangle of cells; each is one undo step.
#include "controls/grid/editable_grid_data.h"

#include "text/alloc_fail_hook.h"
#include "text/undo_list.h"
#include "text/wstr.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

// Turns pasted text, or one text meant for a rectangle, into StoreCellText calls made under a
// single undo group guard. PasteText settles the target rectangle from the selection or the cursor
// and allocates the field buffer, then PasteInto walks the text and stores field by field.
// SetRangeText opens its group only after a first pass has found a cell that would change. Cells
// that are not editable are skipped, and refusals by StoreCellText are not reported: both entry
// points return 0 in every case.
bool IsLineEnd(WCHAR c)
{
    return c == u'\r' || c == u'\n';
}

// Fields of the text's first line, read as the paste reads them.
int FirstLineFields(const WCHAR* text)
{
    int fields = 1;
    for (const WCHAR* p = text;;) {
        // No buffer is passed because only the end of the field matters here; "a\tb\r\nc" gives 2,
        // and text without a TAB gives 1.
        p = wstr_read_field(p, nullptr, 0);
        while (*p != 0 && *p != u'\t' && !IsLineEnd(*p))
            ++p;
        if (*p != u'\t')
            return fields;
        ++p;
        ++fields;
    }
}

} // namespace

int CEditableGridData::SetRangeText(const POINT* from, const POINT* to, const WCHAR* text, int len)
{
    // Rows must come in ascending order, while the columns may be given either way round and are
    // sorted below.
    if (to->y < from->y || m_undo == nullptr)
        return 0;
    if (text == nullptr)
        text = u"";
    if (len < 0)
        len = static_cast<int>(wstr_len(text));
    const int left = std::min(from->x, to->x);
    const int right = std::max(from->x, to->x);
    auto differs = [&](int row, int col) {
        const WCHAR* current = GetCellText(row, col);
        // The lengths are compared first, so memcmp runs only when both texts hold len units.
        return static_cast<int>(wstr_len(current)) != len ||
               std::memcmp(current, text, static_cast<size_t>(len) * sizeof(WCHAR)) != 0;
    };
    bool any = false;
    for (int row = from->y; row <= to->y && !any; ++row)
        for (int col = left; col <= right && !any; ++col)
            any = ColumnEditable(row, col) && differs(row, col);
    if (!any)
        return 0;
    CUndoGroupGuard group(m_undo, 0);
    for (int row = from->y; row <= to->y; ++row)
        for (int col = left; col <= right; ++col)
            if (ColumnEditable(row, col))
                StoreCellText(row, col, text, len);
    return 0;
}

int CEditableGridData::PasteText(const WCHAR* text)
{
    if (text == nullptr || *text == 0 || m_undo == nullptr)
        return 0;
    const int colCount = GetColCount();
    const int rowCount = GetRowCount();
    if (colCount == 0 || rowCount == 0)
        return 0;
    int left = m_cursor.x;
    int top = m_cursor.y;
    int right = colCount - 1;
    int bottom = rowCount - 1;
    bool fill = false;
    // A selection of one cell counts as none, so the paste then starts at the cursor and may reach
    // the last row and column.
    const bool selection =
        m_selStart.y != -1 && !(m_selStart.x == m_selEnd.x && m_selStart.y == m_selEnd.y);
    if (selection) {
        left = std::min(m_selStart.x, m_selEnd.x);
        right = std::max(m_selStart.x, m_selEnd.x);
        top = m_selStart.y;
        bottom = std::min(m_selEnd.y, rowCount - 1);
        const int fields = FirstLineFields(text);
        if (fields > right - left + 1) {
            // With columns 2 to 3 selected and four fields in the first line, right becomes 5, or
            // the last column if that is smaller. The larger end of the selection moves along with
            // it.
            right = std::min(colCount - 1, left + fields - 1);
            (m_selEnd.x >= m_selStart.x ? m_selEnd.x : m_selStart.x) = right;
        }
        // One line over several selected rows is repeated in each of them; a line break anywhere,
        // even at the very end, turns this off.
        fill = bottom > top && wstr_chr(text, u'\n') == nullptr && wstr_chr(text, u'\r') == nullptr;
    }
    if (left < 0 || top < 0 || left >= colCount || top >= rowCount)
        return 0;
    CUndoGroupGuard group(m_undo, 0);
    auto* buf = AllocShouldFail() ? nullptr
                                  : static_cast<WCHAR*>(std::malloc(
                                        static_cast<size_t>(GRID_PASTE_BUF_UNITS) * sizeof(WCHAR)));
    if (buf == nullptr)
        return 0;
    PasteInto(text, buf, left, top, right, bottom, fill);
    std::free(buf);
    return 0;
}

int CEditableGridData::PasteInto(const WCHAR* text, WCHAR* buf, int left, int top, int right,
                                 int bottom, bool fill)
{
    int row = top;
    int col = left;
    const WCHAR* p = text;
    for (;;) {
        p = wstr_read_field(p, buf, GRID_PASTE_BUF_UNITS);
        // A field that may not be stored is still read and counted, so the fields after it keep
        // their columns.
        if (col <= right && ColumnEditable(row, col))
            StoreCellText(row, col, buf, -1);
        // What follows a closing quote up to the next separator is not part of any field.
        while (*p != 0 && *p != u'\t' && !IsLineEnd(*p))
            ++p;
        if (*p == u'\t') {
            ++p;
            ++col;
            continue;
        }
        if (IsLineEnd(*p)) {
            if (*p == u'\r' && p[1] == u'\n')
                ++p;
            ++p;
            // A line break at the end of the text starts no further row, so "a\r\n" fills one row
            // only.
            if (*p != 0) {
                if (row >= bottom)
                    return 0;
                ++row;
                col = left;
                continue;
            }
        }
        // Reached at the end of the text. When filling rows 3 to 5, the text is read again from
        // its start for rows 4 and 5.
        if (!fill || row >= bottom)
            return 0;
        ++row;
        col = left;
        p = text;
    }
}
