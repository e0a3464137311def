// The grid model's base: the demonstration table, column widths, attached windows, selection
// tests and the sort, which moves rows only through SwapRows.
#include "controls/grid/grid_data.h"

#include "controls/grid/grid_sort.h"
#include "platform/base/wformat.h"
#include "platform/ui/message_queue.h"
#include "text/alloc_fail_hook.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr int kDemoColCount = 100;
constexpr int kDemoRowCount = 1000;
constexpr int kDefaultCellMaxLen = 1024;
constexpr int kDefaultRowHeaderChars = 6;
constexpr COLORREF kWhite = 0xFFFFFF;
// Lies outside the 24 bits of a real colour, so it cannot be mistaken for one in the table.
constexpr COLORREF kUseColorZero = static_cast<COLORREF>(-1);

// Values are in COLORREF order, 0x00BBGGRR. The position is the colour's index, and an entry left
// out at the end would silently become 0, which is black.
constexpr COLORREF kDefaultColors[GRID_COLOR_COUNT] = {
    0xFFFFFF, 0xFFE6E6, 0xFAC8C8, 0xDCC8C8, 0x969696, 0xFFDCDC, 0xDCDCFF, 0xF0F0F0,      0x000000,
    0xF0F0F0, 0x969600, 0x646464, 0x000000, 0x787878, 0x32FFFF, 0x000000, kUseColorZero,
};

} // namespace

CGridDispData::CGridDispData()
{
    std::copy(std::begin(kDefaultColors), std::end(kDefaultColors), m_colors);
    // A result of 0 is not an error here: CGridCtrl::ShowHeaderTip tries again when the tip is
    // first needed.
    m_tipCreated = m_tip.Create(nullptr);
}

CGridDispData::~CGridDispData()
{
    m_tip.Destroy();
}

CGridData::CGridData() = default;

CGridData::~CGridData()
{
    // The array comes from realloc in InitColWidths, so it must go back through free, not delete.
    std::free(m_colWidths);
}

int CGridData::GetColCount()
{
    return kDemoColCount;
}

int CGridData::GetRowCount()
{
    return kDemoRowCount;
}

const WCHAR* CGridData::GetCellText(int, int)
{
    return u"data";
}

// Display text and full text both fall back to GetCellText, so a model that overrides just that
// one changes all three.
const WCHAR* CGridData::GetCellDispText(int row, int col)
{
    return GetCellText(row, col);
}

const WCHAR* CGridData::GetCellFullText(int row, int col)
{
    return GetCellText(row, col);
}

BOOL CGridData::IsCellNull(int, int)
{
    return FALSE;
}

const WCHAR* CGridData::GetColName(int)
{
    return u"test";
}

const WCHAR* CGridData::GetColHeaderText(int col)
{
    return GetColName(col);
}

int CGridData::GetColDataLen(int)
{
    return -1;
}

// 0 means no decimals; a column without any scale would give GRID_SCALE_NONE.
int CGridData::GetColScale(int)
{
    return 0;
}

int CGridData::GetCellType(int, int)
{
    // With this type AutoFitColumn takes the plain measurement, not the trimming one.
    return GRID_CELL_TEXT;
}

BOOL CGridData::IsColNullable(int)
{
    // Keeps GetColHeaderDispText from adding the not-null mark.
    return TRUE;
}

BOOL CGridData::IsEditable()
{
    return FALSE;
}

int CGridData::GetCellMaxLen(int, int)
{
    return kDefaultCellMaxLen;
}

// The base table is read-only: this and the other edit operations change nothing and return 0, and
// the editable and modified queries answer FALSE. An editable model has to override both groups
// together.
int CGridData::InsertRows(int, int)
{
    return 0;
}

int CGridData::DeleteRows(int, int)
{
    return 0;
}

int CGridData::DeleteEmptyRows(BOOL)
{
    return 0;
}

int CGridData::SetRangeText(const POINT*, const POINT*, const WCHAR*, int)
{
    return 0;
}

int CGridData::SetCellText(int, int, const WCHAR*, int)
{
    return 0;
}

BOOL CGridData::IsCellEditable(int, int)
{
    return FALSE;
}

void CGridData::BeginUndoGroup()
{
}

void CGridData::EndUndoGroup()
{
}

// The base keeps no undo list, so callers must be ready for null.
CUndoList* CGridData::GetUndoList()
{
    return nullptr;
}

BOOL CGridData::IsRowInserted(int)
{
    return FALSE;
}

BOOL CGridData::IsRowModified(int)
{
    return FALSE;
}

BOOL CGridData::IsRowDeleted(int)
{
    return FALSE;
}

BOOL CGridData::IsCellModified(int, int)
{
    return FALSE;
}

BOOL CGridData::IsRowEmpty(int)
{
    return FALSE;
}

BOOL CGridData::CanUndo()
{
    return FALSE;
}

BOOL CGridData::CanRedo()
{
    return FALSE;
}

int CGridData::Undo()
{
    return 0;
}

int CGridData::Redo()
{
    return 0;
}

int CGridData::PasteText(const WCHAR*)
{
    return 0;
}

BOOL CGridData::IsUpdatable()
{
    return FALSE;
}

BOOL CGridData::IsRowEditable(int)
{
    return FALSE;
}

const WCHAR* CGridData::GetOrigCellText(int, int)
{
    return u"";
}

int CGridData::GetRowHeaderChars()
{
    return kDefaultRowHeaderChars;
}

// Row numbers are shown from 1: row 0 gives "1" padded to six places, matching
// kDefaultRowHeaderChars. From row 999999 on the text is seven characters long. The next call
// overwrites the buffer, so a caller that needs two texts must copy the first.
const WCHAR* CGridData::GetRowHeaderText(int row)
{
    wfmt_snprintf(m_rowHeaderBuf, GRID_ROW_HEADER_BUF, u"%6d", row + 1);
    return m_rowHeaderBuf;
}

COLORREF CGridData::GetCellTextColor(int, int)
{
    return m_defTextColor;
}

COLORREF CGridData::GetColHeaderTextColor(int)
{
    return m_defTextColor;
}

BOOL CGridData::HasCellBkColors()
{
    return FALSE;
}

COLORREF CGridData::GetCellBkColor(int, int)
{
    return kWhite;
}

CString CGridData::GetErrorText()
{
    return CString();
}

CString CGridData::GetColTypeText(int)
{
    return CString();
}

// SortRows moves rows through this operation, so sorting has no effect on a model that does not
// override it.
void CGridData::SwapRows(int, int)
{
}

// Grows the array and never shrinks it. Going from 3 to 5 columns keeps entries 0 to 2 and fills 3
// and 4 with the default. If memory runs out, the old array and count stay in use.
int CGridData::InitColWidths()
{
    const int count = GetColCount();
    if (count <= m_colWidthCount)
        return m_colWidthCount;
    // The result goes into a local first: a failed realloc returns null but leaves the old block
    // valid, and overwriting m_colWidths would lose it.
    auto* grown = AllocShouldFail() ? nullptr
                                    : static_cast<WORD*>(std::realloc(
                                          m_colWidths, sizeof(WORD) * static_cast<size_t>(count)));
    if (grown == nullptr)
        return m_colWidthCount;
    std::fill(grown + m_colWidthCount, grown + count, GRID_DEFAULT_COL_ENTRY);
    m_colWidths = grown;
    m_colWidthCount = count;
    return m_colWidthCount;
}

WORD CGridData::GetColWidthEntry(int col) const
{
    if (col < 0 || col >= m_colWidthCount)
        return GRID_DEFAULT_COL_ENTRY;
    return m_colWidths[col];
}

// Hiding clears only the top bit, so the width survives: 0x8050 becomes 0x0050, and showing it
// again gives back 80 pixels. Columns without an entry are ignored.
void CGridData::SetColVisible(int col, BOOL show)
{
    if (col < 0 || col >= m_colWidthCount)
        return;
    WORD& entry = m_colWidths[col];
    if (!show) {
        entry &= GRID_COL_WIDTH_MASK;
        return;
    }
    entry |= GRID_COL_SHOWN;
    // A shown column of width 0 could not be seen, so it gets the default width instead.
    if ((entry & GRID_COL_WIDTH_MASK) == 0)
        entry = GRID_DEFAULT_COL_ENTRY;
}

// A positive width is stored and also shows the column; 0 or less hides it and keeps the earlier
// width for later.
void CGridData::SetColWidth(int col, int width)
{
    if (col < 0 || col >= m_colWidthCount)
        return;
    if (width > 0) {
        // The mask keeps the width from spilling into the shown bit. 32768 would end up as 0 and
        // then be turned into the default 100 by SetColVisible, so callers limit the width
        // beforehand.
        m_colWidths[col] =
            static_cast<WORD>((m_colWidths[col] & GRID_COL_SHOWN) | (width & GRID_COL_WIDTH_MASK));
        SetColVisible(col, TRUE);
    } else {
        SetColVisible(col, FALSE);
    }
}

// Takes the first free place. There is no check for a window already attached: attaching twice
// uses two places, and DetachWindow frees one per call.
int CGridData::AttachWindow(HWND hwnd)
{
    for (int i = 0; i < GRID_MAX_VIEWS; ++i) {
        if (m_views[i] == nullptr) {
            m_views[i] = hwnd;
            return i;
        }
    }
    return GRID_MAX_VIEWS;
}

int CGridData::DetachWindow(HWND hwnd)
{
    for (int i = 0; i < GRID_MAX_VIEWS; ++i) {
        // Free places hold null, so without the first test a null window would match one and be
        // reported as detached.
        if (hwnd != nullptr && m_views[i] == hwnd) {
            m_views[i] = nullptr;
            return i;
        }
    }
    return GRID_MAX_VIEWS;
}

// SendMessage returns after the view has handled the message, so the views are up to date when
// this returns. A null except reaches all attached windows.
void CGridData::SendToViews(HWND except, UINT msg, WPARAM wParam, LPARAM lParam)
{
    for (HWND view : m_views)
        if (view != nullptr && view != except)
            ::SendMessage(view, msg, wParam, lParam);
}

BOOL CGridData::IsInSelection(int row, int col)
{
    // A start row of -1 stands for no selection.
    if (m_selStart.y == -1)
        return FALSE;
    // A single cell is just the cursor's place and does not count as a selection.
    if (m_selStart.x == m_selEnd.x && m_selStart.y == m_selEnd.y)
        return FALSE;
    const int left = std::min(m_selStart.x, m_selEnd.x);
    const int right = std::max(m_selStart.x, m_selEnd.x);
    // Columns may be given in either order, but the start row must not be below the end row. Start
    // (5, 2) and end (3, 4), as x and y, cover columns 3 to 5 and rows 2 to 4.
    return row >= m_selStart.y && row <= m_selEnd.y && col >= left && col <= right;
}

// The whole new order is worked out before a row moves, so the comparison never sees a half-sorted
// table. If no order is given back, the rows stay as they are.
void CGridData::SortRows(const int* keyCols, const int* orders, int keyCount)
{
    std::vector<int> order;
    if (grid_sorted_row_order(*this, keyCols, orders, keyCount, order))
        grid_apply_row_order(*this, order);
}

// A null text gives 0, and so does one that starts with a character outside ASCII; "12abc" gives
// 12.
double GridTextToDouble(const WCHAR* text)
{
    // Only ASCII can take part in a number; the conversion stops at anything else.
    std::string narrow;
    for (const WCHAR* p = text; p != nullptr && *p != 0 && *p < 0x80; ++p)
        narrow.push_back(static_cast<char>(*p));
    return std::strtod(narrow.c_str(), nullptr);
}
