// CGridCtrl: the owner-drawn grid window over a CGridData: column headers, row headers, cells
// with grid lines, the cursor cell, a rectangular selection and an in-place cell editor for
// editable data. The result grid, the bind-variable grid, the preview grid and the completion
// popup embed or derive it. Cursor, selection, widths and colours live in the data, so several
// windows of one data agree; they keep each other repainted through the WM_GRID_* notices.
// Ownership: the data is the owner's and must outlive the window; the font, the in-place
// editor and its text are the control's. UI thread only.
#pragma once

#include "controls/common/scroll_wnd.h"
#include "controls/common/search_pattern_cache.h"
#include "controls/grid/grid_copy_text.h"
#include "controls/grid/grid_data.h"
#include "platform/ui/font.h"

#include <atomic>
#include <memory>

class CDC;
class CEditCtrl;
class CEditData;
class CMeasureDC;

// m_resizeState: a column border pressed, then dragged with the drag line shown.
enum GridResizeState : int {
    GRID_RESIZE_NONE,
    GRID_RESIZE_PRESSED,
    GRID_RESIZE_DRAGGING,
};

// Style bits (m_style)
inline constexpr UINT GS_COLHEADER = 0x00000001;
inline constexpr UINT GS_ROWHEADER = 0x00000002;
inline constexpr UINT GS_ROWSELECT = 0x00000004;
inline constexpr UINT GS_MULTISELECT = 0x00000008;
inline constexpr UINT GS_CTRLKEYS = 0x00000010;
inline constexpr UINT GS_INVERTSELTEXT = 0x00000020;
inline constexpr UINT GS_NULLCOLOR = 0x00000040;
inline constexpr UINT GS_CURROWHEADER = 0x00000080;
inline constexpr UINT GS_SPACEMARK = 0x00000100;
inline constexpr UINT GS_ZENSPACEMARK = 0x00000200;
inline constexpr UINT GS_FITNOHEADER = 0x00000400;
inline constexpr UINT GS_FINDINSEL = 0x00000800;
inline constexpr UINT GS_EOLMARK = 0x00001000;
inline constexpr UINT GS_TABMARK = 0x00002000;
inline constexpr UINT GS_QUOTEIFNEEDED = 0x00004000;
inline constexpr UINT GS_EDITIME = 0x00008000;
inline constexpr UINT GS_ENDMODE = 0x00010000;
inline constexpr UINT GS_CURCOLHEADER = 0x00020000;
inline constexpr UINT GS_HEADERTIPS = 0x00040000;
inline constexpr UINT GS_NOTNULLMARK = 0x00080000;
inline constexpr UINT GS_TRANSPOSED = 0x00100000;
inline constexpr UINT GS_TOPROW = 0x00200000;
inline constexpr UINT GS_CENTERROW = 0x00400000;
inline constexpr UINT GS_TRIMFIT = 0x00800000;
inline constexpr UINT GS_ALWAYSFOCUSCOLOR = 0x01000000;
inline constexpr UINT GS_F2EDIT = 0x02000000;

// GridColorIndex
inline constexpr int GCI_BACKGROUND = 0;
inline constexpr int GCI_HEADER = 1;
inline constexpr int GCI_GRIDLINE = 2;
inline constexpr int GCI_SELECT = 3;
inline constexpr int GCI_DELETED = 4;
inline constexpr int GCI_INSERTED = 5;
inline constexpr int GCI_MODIFIED = 6;
inline constexpr int GCI_READONLY = 7;
inline constexpr int GCI_TEXT = 8;
inline constexpr int GCI_NULLCELL = 9;
inline constexpr int GCI_MARK = 10;
inline constexpr int GCI_HEADERLINE = 11;
inline constexpr int GCI_CURSOR = 12;
inline constexpr int GCI_HIDDENCOLMARK = 13;
inline constexpr int GCI_SEARCH = 14;
inline constexpr int GCI_CURROWTEXT = 15;
inline constexpr int GCI_FOCUSCORNER = 16;

// Notices to the parent
inline constexpr UINT WM_GRID_CURSORMOVED = 0x8301;
inline constexpr UINT WM_GRID_SELCLEARED = 0x8302;
inline constexpr UINT WM_GRID_DATACHANGED = 0x8303;
inline constexpr UINT WM_GRID_KILLFOCUS = 0x8305;
inline constexpr UINT WM_GRID_SETFOCUS = 0x8306;
inline constexpr UINT WM_GRID_HEADERDBLCLK = 0x8340;
// Between the windows of one data (sent only by a window in parent-bar mode)
inline constexpr UINT WM_GRID_RELAYOUT = 0x8310;
inline constexpr UINT WM_GRID_REPAINT = 0x8311;
inline constexpr UINT WM_GRID_REDRAWCELL = 0x8312;
inline constexpr UINT WM_GRID_REDRAWROW = 0x8313;
inline constexpr UINT WM_GRID_REDRAWROWHEADER = 0x8314;
inline constexpr UINT WM_GRID_REDRAWRANGE = 0x8315;
inline constexpr UINT WM_GRID_REDRAWCORNER = 0x8316;
inline constexpr UINT WM_GRID_REDRAWCOLHEADER = 0x8317;
inline constexpr UINT WM_GRID_OTHERFOCUS = 0x8350;
// From the in-place editor (posted)
inline constexpr UINT WM_GRID_EDITKEY = 0x8390;

// Timers
inline constexpr UINT_PTR kGridTimerColResize = 100;
inline constexpr UINT_PTR kGridTimerDragSelect = 101;
inline constexpr UINT_PTR kGridTimerHeaderTip = 102;

inline constexpr UINT kGridInPlaceEditId = 2001;
// AutoFitColumn(s): the cancel flag stopped the fit.
inline constexpr int kAutoFitCancelled = 1929;

struct GridAutoFit {
    BOOL useHeader = TRUE;
    BOOL noLimit = FALSE;
    BOOL relayoutAll = TRUE;
    const std::atomic<int>* cancelFlag = nullptr;
};

// Each channel times factor (at most 255); the one channel strictly above both others keeps its
// value (with none, blue keeps its own), so tinted header colours keep their hue.
COLORREF TintColor(COLORREF color, double factor);

class CGridCtrl : public CScrollWnd {
public:
    CGridCtrl();
    ~CGridCtrl() override;

    // Always makes a window of the class "MIRET_GridCtrl", whatever class is named.
    BOOL Create(LPCWSTR className, LPCWSTR windowName, DWORD style, const RECT& rect, CWnd* parent,
                UINT id, LPVOID params = nullptr) override;

    // Geometry for CScrollWnd: positions are column and row indices.
    int GetHPageCount() override;
    int GetVPageCount() override { return m_visibleRows; }
    int GetFixedWidth() override { return m_rowHeaderWidth; }
    int GetFixedHeight() override { return m_headerHeight; }
    int GetTotalWidth() override;
    int GetTotalHeight() override;
    int GetHPixelDelta(int from, int to) override;
    int GetVPixelDelta(int from, int to) override { return (from - to) * m_rowHeight; }
    int GetVScrollMax() override;
    int GetVScrollPage() override;
    int GetHScrollMin() override;
    int GetHScrollMax() override;
    int GetHScrollPage() override;
    void OnScrolled(int dx, int dy, BOOL thumbTracking) override;

    // null shows the shared base model. The result of Relayout, 0 while there is no window.
    virtual int SetGridData(CGridData* data);
    virtual CGridData* GetGridData() { return m_pGridData; }
    // Copies the font and measures again.
    virtual BOOL SetGridFont(CFont* font);
    // Called just before the in-place editor opens.
    virtual void OnBeginEdit() {}
    // Draws the text of one cell inside the rectangle; the x where drawing ended.
    virtual int DrawCellText(CDC* dc, CDC* clipDc, int left, int top, int right, int bottom,
                             int row, int col);

    int SetGridStyle(UINT style, BOOL relayout);
    void SetColor(int index, COLORREF color);
    void UpdateFontMetrics();
    void UpdateHeaderSizes();
    BOOL Relayout();
    void RelayoutAllViews();

    void InvalidateAllViews(BOOL self);
    void InvalidateRow(int row);
    void InvalidateRowAllViews(int row);
    void InvalidateRowHeader(int row);
    void InvalidateRowHeaderAllViews(int row);
    void InvalidateColHeader(int col);
    void InvalidateColHeaderAllViews(int col);
    void InvalidateCell(const POINT* cell);
    void InvalidateCellAllViews(const POINT* cell);
    void InvalidateRange(const POINT* p1, const POINT* p2);
    void InvalidateRangeAllViews(const POINT* p1, const POINT* p2);
    void InvalidateCorner();

    void GetCellRect(const POINT* cell, RECT* out);
    // Left and right only.
    void GetColExtent(int col, RECT* out);
    // Drawn width of a column: 0 when hidden, 100 beyond the data's width array.
    int GetColWidth(int col);
    void ResetCursor();
    BOOL IsEditing();

    // Cursor and selection (grid_ctrl_input.cpp). The cell is corrected in place.
    LRESULT SetCursorCell(POINT* cell, BOOL extend, BOOL keepSelection);
    void MoveCursorBy(int dCol, int dRow);
    void MoveToFirstCell();
    void MoveToLastCell();
    void MoveToRowStart();
    void MoveToRowEnd();
    void MoveToTopRow();
    void MoveToBottomRow();
    void MoveCursorTo(int col, int row);
    void EnsureVisible(const POINT* cell);
    void HideCursor();
    BOOL HasSelection();
    void ClearSelection(BOOL notify);
    void ExtendSelection(int col, int row);
    void SelectAll();
    void SelectRange(POINT cursor, int anchorCol, int anchorRow, int farCol, int farRow);
    void SelectRowsFromHeader(int row);
    void SelectColumnsFromHeader(int col);
    BOOL IsWholeColumnSelected(int col);
    // Mouse selection: kind 0 cells, 1 rows, 2 columns.
    void BeginDragSelect(GridSelKind kind);
    void DragSelectTo(int x, int y);

    // Hit tests in client coordinates. Mode 1 also finds cells beyond the cell area.
    void HitTestCell(POINT* out, int mode, int x, int y);
    int HitTestRowHeader(int x, int y);
    int HitTestColHeader(int x, int y);
    BOOL IsInCorner(int x, int y);

    // Editing commands on the data (grid_ctrl_input.cpp)
    void ClearCells();
    // 0 without a cursor row, else the result of CGridData::PasteText.
    int PasteAtCursor(const WCHAR* text);
    void Undo();
    void Redo();
    BOOL CanCopy();
    // Copy of the selection in the layout; Cut clears the cells only once the copy reached the
    // clipboard. Paste puts the clipboard's text at the cursor or the selection.
    void Cut();
    void Paste();

    // Copy layouts (grid/grid_ctrl_copy.cpp): format is a GCF_* layout, flags GCF_FLAG_* bits.
    // Copy takes the selection or the cursor cell; both are TRUE once the text is on the
    // clipboard (with the editor open, the editor copies its own selection).
    BOOL Copy(int format, int flags);
    BOOL CopyToClipboard(int format, int firstRow, int lastRow, int firstCol, int lastCol,
                         int flags);
    // Bytes of the layout's text as UTF-16 with its NUL; 0 when the format is no layout or the
    // range does not lie in the table.
    size_t GetCopyTextSize(int format, int firstRow, int lastRow, int firstCol, int lastCol,
                           int flags);
    // Writes that text, little-endian with its NUL, into buffer (bytes long); the bytes written,
    // or 0 when there is nothing to write or the buffer is too small (its content is then
    // undefined).
    size_t FormatCopyText(char* buffer, size_t bytes, int format, int firstRow, int lastRow,
                          int firstCol, int lastCol, int flags);
    // The range as single-quoted values joined by commas, one line per row (for IN lists).
    CString GetQuotedListText(int firstRow, int lastRow, int firstCol, int lastCol);

    // In-place editing (grid_ctrl_input.cpp)
    void CreateInPlaceEditor();
    BOOL BeginEdit(BOOL caretAtStart, int extra);
    // Both close the in-place editor and give the keys back to the grid when the editor had
    // them; EndEdit stores the text, CancelEdit drops it and the cell keeps its value.
    BOOL EndEdit();
    void CancelEdit();
    void UpdateEditorPos();

    // Column borders, auto-fit, header tip and searches (grid_ctrl_search.cpp). The border
    // hit also sets the mouse cursor shape.
    int HitTestColBorder(int x, int y);
    void BeginColumnResize(int col, CPoint point);
    void TrackColumnResize(BOOL first, int x);
    void EndColumnResize(int x);
    // 0, or kAutoFitCancelled when the cancel flag (may be null) was set. cancelFlag is a
    // worker's CANCEL_FLAG_* value; the fit may then run on that worker.
    int AutoFitColumn(int col, BOOL useHeader, BOOL noLimit, const std::atomic<int>* cancelFlag);
    int AutoFitColumns(const GridAutoFit& fit);
    void AutoFitFromBorder(int col);
    // The header text as drawn: with GS_NOTNULLMARK "(*)" after a column that is not nullable.
    CString GetColHeaderDispText(int col);
    void TrackHeaderTip(CPoint point);
    void ShowHeaderTip();
    // 0 found (the cursor moved there), 1 not found, no pattern or the search stopped (the user
    // is told why a pattern could not be used; m_searchStatus keeps why the search stopped).
    // The argument after isRegex is not read.
    int FindCell(const WCHAR* pattern, int direction, BOOL matchCase, BOOL matchWidth, BOOL isRegex,
                 int reserved, int* wrapped);
    int FindColumn(const WCHAR* pattern, int direction, BOOL matchCase, BOOL matchWidth,
                   BOOL isRegex, int reserved, int* wrapped);
    // Highlights the pattern's hits in every cell of every view of the data. The owner turns it
    // off by clearing m_searchCache.m_marksOn and repainting all views.
    void SetSearchHighlight(const WCHAR* pattern, BOOL matchCase, BOOL matchWidth, BOOL isRegex);

    // Painting (grid_ctrl_paint.cpp): everything into dc, drawing only what is visible in
    // clipDc (the paint context when dc is a memory one).
    void DrawAll(CDC* dc, CDC* clipDc);
    void DrawColHeaders(CDC* dc, CDC* clipDc, int nc);
    void DrawColHeader(CDC* dc, CDC* clipDc, int col, const RECT& rect);
    void DrawRowHeaders(CDC* dc, CDC* clipDc, int nr);
    void DrawCells(CDC* dc, CDC* clipDc, int nc, int nr);
    void DrawCell(CDC* dc, CDC* clipDc, const RECT& rect, int row, int col);
    void DrawGridLines(CDC* dc, CDC* clipDc, int nc, int nr);
    // Returns the x where the text ended.
    int DrawTextHighlighted(CDC* dc, CDC* clipDc, const WCHAR* text, int n, const RECT& rect,
                            int xOffset);
    void DrawSpaceMarks(CDC* dc, const WCHAR* text, int n, const RECT& rect);
    void DrawLineFeedMark(CDC* dc, int x, int top);
    COLORREF GetCellBackground(int row, int col);
    BOOL IsCellSelected(int row, int col);

    UINT m_style = 0;
    int m_rowHeight = 1;
    int m_rowHeaderWidth = 0;
    int m_headerHeight = 0;
    int m_headerLines = 1;
    CFont m_font;
    RECT m_dragLineRect = {0, 0, 0, 0};
    CGridData* m_pGridData;
    CEditData* m_pEditData = nullptr;
    CEditCtrl* m_pEdit = nullptr;
    BOOL m_restoreEditFocus = FALSE;
    // Set while the editor closes: the focus it hands to the grid must not close it again.
    BOOL m_closingEditor = FALSE;
    BOOL m_viewFocused = FALSE;
    BOOL m_curRowTextColor = FALSE;
    int m_lineHeight = 18;
    int m_avgCharWidth = 9;
    int m_digitWidth = 0;
    int m_visibleRows = 0;
    GridResizeState m_resizeState = GRID_RESIZE_NONE;
    int m_resizeCol = 0;
    int m_resizeStartX = 0;
    int m_resizeStartY = 0;
    int m_minColWidth = 5;
    int m_minFitChars = 0;
    CSearchPatternCache m_searchCache;
    // RX_NOT_FOUND, or the RX_TOO_COMPLEX / RX_CANCELLED that ended the last FindCell or
    // FindColumn, so that the caller never reports a search it gave up on as "not found".
    int m_searchStatus = RX_NOT_FOUND;
    BOOL m_endMode = FALSE;
    int m_tipX = 0;
    int m_tipY = 0;
    int m_tipCol = -1;
    CString m_nullText;
    int m_nullTextLen = 0;

    // The one plain model shown by every grid that has no data of its own.
    static CGridData* SharedBaseModel();

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    int OnCreate(LPCREATESTRUCT cs) override;
    void OnDestroy() override;
    void OnSize(UINT type, int cx, int cy) override;
    UINT OnGetDlgCode() override { return DLGC_WANTALLKEYS; }
    void OnPaint() override;
    BOOL OnEraseBkgnd(CDC* dc) override;
    void OnLButtonDown(UINT flags, CPoint point) override;
    void OnLButtonUp(UINT flags, CPoint point) override;
    void OnLButtonDblClk(UINT flags, CPoint point) override;
    void OnMouseMove(UINT flags, CPoint point) override;
    void OnRButtonDown(UINT flags, CPoint point) override;
    void OnKeyDown(UINT nChar, UINT repCnt, UINT flags) override;
    void OnSysKeyDown(UINT nChar, UINT repCnt, UINT flags) override;
    void OnChar(UINT nChar, UINT repCnt, UINT flags) override;
    void OnSetFocus(CWnd* oldWnd) override;
    void OnKillFocus(CWnd* newWnd) override;
    void OnTimer(UINT_PTR id) override;
    // WM_EDIT_KILLFOCUS and WM_GRID_EDITKEY from the in-place editor.
    void OnEditKillFocus(CWnd* newFocus);
    void OnEditKey(UINT key, LPARAM keyData);
    // Hides the in-place editor, the keys and the cell's drawing going back to the grid.
    void CloseEditor(POINT cell);

    // Measuring seam: the context the grid measures text with (m_font on its window) and the
    // metrics of m_font. Tests give fixed ones.
    virtual std::unique_ptr<CMeasureDC> NewMeasureDC();
    virtual void GetFontMetrics(TEXTMETRIC* metrics);

    // Notices to the parent; 0 without one.
    LRESULT SendToParent(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
    void PostToParent(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
    // To the other windows of the data, in parent-bar mode only.
    void SendToSiblings(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
    int ClientWidth();
    int ClientHeight();
    int FirstCol() { return GetScrollPosEx(SB_HORZ); }
    int FirstRow() { return GetScrollPosEx(SB_VERT); }
    BOOL HasFocus() const;

private:
    void InvalidateWithin(RECT rect);
    // Undo and Redo differ only in the direction they step the history.
    void StepHistory(BOOL redo);
    // The first shown column from col on in the direction of step; -1 when there is none.
    int NextShownCol(int col, int step);
    GridCopyLayout CopyLayout(int format, int flags) const;

    // The measuring context of the paint in progress.
    std::unique_ptr<CMeasureDC> m_paintMeasure;
};
