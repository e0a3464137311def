// CGridData: the table model behind every grid window, and the state the windows of one data
// share (cursor, selection, column widths, attached windows, colours, tip, width cache). A plain
// CGridData is a complete demonstration table; real models derive from it and override the
// virtual operations. Statistics and text export are in grid_stats.cpp.
// Ownership: texts returned by the text operations belong to the data and stay valid at least
// until the next call of the same operation. The data does not own its attached windows.
// Threads: UI thread only, except GetColMaxTextWidth / GetColMaxTextWidthTrim on a worker.
#pragma once

#include "controls/common/tip_wnd.h"
#include "platform/base/cstring.h"
#include "platform/base/win_types.h"
#include "text/char_width_cache.h"
#include "text/unencodable_chars.h"

#include <atomic>

class CMeasureDC;
class CTextFile;
class CUndoList;
struct GridCopyRange;
struct rx_pattern;

inline constexpr int GRID_COLOR_COUNT = 17;
inline constexpr int GRID_MAX_VIEWS = 4;
inline constexpr int GRID_ROW_HEADER_BUF = 100;
inline constexpr WORD GRID_COL_SHOWN = 0x8000;
inline constexpr WORD GRID_COL_WIDTH_MASK = 0x7FFF;
inline constexpr WORD GRID_DEFAULT_COL_WIDTH = 100;
inline constexpr WORD GRID_DEFAULT_COL_ENTRY = GRID_COL_SHOWN | GRID_DEFAULT_COL_WIDTH;
// GetColScale: no scale given.
inline constexpr int GRID_SCALE_NONE = 129;
// GetCellType
inline constexpr int GRID_CELL_NUMBER = 0;
inline constexpr int GRID_CELL_TEXT = 1;
inline constexpr int GRID_CELL_PADDED_TEXT = 2;

// m_mouseSelState: how far a selection with the mouse has gone.
enum GridMouseSelState : int {
    GRID_MOUSE_SEL_NONE,     // no button held over the cells or headers
    GRID_MOUSE_SEL_PRESSED,  // pressed; the next move or timer tick starts the drag
    GRID_MOUSE_SEL_DRAGGING, // the selection follows the mouse, scrolling outside the cells
};

// m_selKind: what a selection covers between its start and its end.
enum GridSelKind : int {
    GRID_SEL_CELLS,   // the rectangle of cells
    GRID_SEL_ROWS,    // whole rows, chosen on the row headers
    GRID_SEL_COLUMNS, // whole columns, chosen on the column headers
};

// GridCalcType: the kinds of statistics.
inline constexpr int GRID_CALC_SUM = 0;
inline constexpr int GRID_CALC_AVERAGE = 1;
inline constexpr int GRID_CALC_MAX = 2;
inline constexpr int GRID_CALC_MIN = 3;
inline constexpr int GRID_CALC_ROWS = 4;

// The display state shared by the windows of one data.
struct CGridDispData {
    CGridDispData();
    ~CGridDispData();
    CGridDispData(const CGridDispData&) = delete;
    CGridDispData& operator=(const CGridDispData&) = delete;

    COLORREF m_colors[GRID_COLOR_COUNT];
    CTipWindow m_tip;
    CCharWidthCache m_widthCache;
    int m_tipCreated = 0;
};

class CGridData {
public:
    CGridData();
    virtual ~CGridData();
    CGridData(const CGridData&) = delete;
    CGridData& operator=(const CGridData&) = delete;

    virtual int GetColCount();
    virtual int GetRowCount();
    virtual const WCHAR* GetCellText(int row, int col);
    virtual const WCHAR* GetCellDispText(int row, int col);
    virtual const WCHAR* GetCellFullText(int row, int col);
    virtual BOOL IsCellNull(int row, int col);
    virtual const WCHAR* GetColName(int col);
    virtual const WCHAR* GetColHeaderText(int col);
    virtual int GetColDataLen(int col);
    virtual int GetColScale(int col);
    virtual int GetCellType(int row, int col);
    virtual BOOL IsColNullable(int col);
    virtual BOOL IsEditable();
    virtual int GetCellMaxLen(int row, int col);
    virtual int InsertRows(int row, int count);
    virtual int DeleteRows(int first, int last);
    virtual int DeleteEmptyRows(BOOL allRows);
    virtual int SetRangeText(const POINT* from, const POINT* to, const WCHAR* text, int len);
    virtual int SetCellText(int row, int col, const WCHAR* text, int len);
    virtual BOOL IsCellEditable(int row, int col);
    // Widest display text of the column, at most limit pixels. cancelFlag (may be null) is a
    // worker's cancel flag: CANCEL_FLAG_PAUSE waits, CANCEL_FLAG_CANCEL returns what was found.
    virtual int GetColMaxTextWidth(int col, int limit, CMeasureDC* dc,
                                   const std::atomic<int>* cancelFlag);
    virtual int GetColMaxTextWidthTrim(int col, int limit, CMeasureDC* dc,
                                       const std::atomic<int>* cancelFlag);
    virtual void BeginUndoGroup();
    virtual void EndUndoGroup();
    virtual CUndoList* GetUndoList();
    virtual BOOL IsRowInserted(int row);
    virtual BOOL IsRowModified(int row);
    virtual BOOL IsRowDeleted(int row);
    virtual BOOL IsCellModified(int row, int col);
    virtual BOOL IsRowEmpty(int row);
    virtual BOOL CanUndo();
    virtual BOOL CanRedo();
    virtual int Undo();
    virtual int Redo();
    virtual int PasteText(const WCHAR* text);
    virtual BOOL IsUpdatable();
    virtual BOOL IsRowEditable(int row);
    virtual const WCHAR* GetOrigCellText(int row, int col);
    virtual int GetRowHeaderChars();
    virtual const WCHAR* GetRowHeaderText(int row);
    virtual COLORREF GetCellTextColor(int row, int col);
    virtual COLORREF GetColHeaderTextColor(int col);
    virtual BOOL HasCellBkColors();
    virtual COLORREF GetCellBkColor(int row, int col);
    // 1 found (column in *outCol), 0 not; a pattern too complex or cancelled gives its negative
    // RX_ code. The two unnamed arguments are not read.
    virtual int FindColName(int startCol, int* outCol, int direction, int, int*, BOOL includeStart,
                            rx_pattern* rx);
    virtual void SetColWidth(int col, int width);
    // Place 0-3, or GRID_MAX_VIEWS when all places are taken / the window is not attached.
    virtual int AttachWindow(HWND hwnd);
    virtual int DetachWindow(HWND hwnd);
    virtual CString GetErrorText();
    // keyCols and orders (+1 ascending, -1 descending) have keyCount entries.
    virtual void SortRows(const int* keyCols, const int* orders, int keyCount);
    virtual CString GetColTypeText(int col);
    virtual void SwapRows(int rowA, int rowB);

    // Grows the width array to GetColCount() entries (new ones shown, 100 pixels); the count.
    int InitColWidths();
    // The stored entry of a column: bits 0-14 width, GRID_COL_SHOWN; 100 shown beyond the count.
    WORD GetColWidthEntry(int col) const;
    void SetColVisible(int col, BOOL show);
    void SendToViews(HWND except, UINT msg, WPARAM wParam, LPARAM lParam);
    BOOL IsInSelection(int row, int col);
    // Searches cell texts from (col, row); 1 with the cell in *hit, 0 not found, or the negative
    // RX_ code of a pattern that was too complex or cancelled (the search stops there).
    int FindCell(int col, int row, POINT* hit, int direction, int, int* wrapped, int,
                 BOOL inSelection, rx_pattern* rx);
    // Pixel width of text up to its terminator or end (null), at most limit.
    int MeasureText(const WCHAR* text, int limit, CMeasureDC* dc, const WCHAR* end = nullptr);

    // The status-bar statistics over the cells between two points (either corner first): an
    // empty text when there is nothing to show. type is a GRID_CALC_* kind.
    CString GetStatisticsText(int type, POINT p1, POINT p2);
    // The numbers of a normalised range; cell gets the maximum's or minimum's cell. DBL_MAX
    // when no cell was taken.
    double CalcStatistics(int type, POINT from, POINT to, POINT* cell, int* textDecimals);
    // The whole value of a cell for a file, where the shown text is only a part (a long CLOB):
    // 1, or 0 with the reason in g_msg_buf.
    virtual int GetCellExportText(int row, int col, std::u16string* text);
    // For the user after a save: the columns that WriteText wrote as shown though the shown
    // text is not the whole value; empty when there are none.
    virtual CString GetExportNote();
    // Why the shown texts of the cells in range (NULL cells aside) cannot stand for their values
    // in a condition a copy writes (WHERE, IN): the first column that shows only part of its
    // values, and why; empty when they can.
    virtual CString GetConditionFault(const GridCopyRange& range);
    // Writes all rows to a new file: 1, or 0 with the reason in g_msg_buf.
    int SaveToFile(const WCHAR* path, int kanjiCode, int lineEnd, int separator, BOOL withHeader,
                   BOOL quote);
    // 1 written; 0 for a separator other than 0 and 1, or when the file took no bytes; -1 when a
    // value could not be read whole (the reason in g_msg_buf).
    int WriteText(CTextFile* file, int separator, BOOL withHeader, BOOL quote);
    // What WriteText would write as "?" in the code, rows counted as the file's lines (a line
    // break inside a cell not counted).
    UnencodableChars FindLostChars(int kanjiCode, BOOL withHeader);

    COLORREF m_defTextColor = 0;
    POINT m_cursor = {0, 0};
    GridMouseSelState m_mouseSelState = GRID_MOUSE_SEL_NONE;
    GridSelKind m_selKind = GRID_SEL_CELLS;
    POINT m_selAnchor = {-1, -1};
    POINT m_selStart = {-1, -1};
    POINT m_selEnd = {-1, -1};
    HWND m_views[GRID_MAX_VIEWS] = {};
    WCHAR m_rowHeaderBuf[GRID_ROW_HEADER_BUF] = {};
    WORD* m_colWidths = nullptr;
    int m_colWidthCount = 0;
    CGridDispData m_dispDataObj;
    CGridDispData* m_dispData = &m_dispDataObj;

protected:
    int MaxTextWidth(int col, int limit, CMeasureDC* dc, const std::atomic<int>* cancelFlag,
                     bool trim);
};

// Digit grouping of a number (formatted with decimals) or of a numeric text when one is given:
// 1234.56 with 1 decimal gives "1,234.6", the text "-1234" gives "-1,234".
void FormatGroupedNumber(CString* out, int decimals, double value, const WCHAR* text);

// The value of a cell text as the standard wide-text-to-double conversion reads it (leading
// blanks skipped, stops at the first character that does not fit, 0 when nothing fits).
double GridTextToDouble(const WCHAR* text);
