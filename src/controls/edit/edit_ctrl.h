// CEditCtrl: the program's own text-editor window over a CEditData. Several windows may show
// one text (split panes); they share its display record (selection, wrap layout, colours,
// width cache) and keep each other repainted through the WM_EDIT_SYNC_* messages.
// Ownership: the text (m_pData) is the owner's and must outlive the window; the fonts are the
// control's. UI thread only.
#pragma once

#include "controls/common/drop_target_tmpl.h"
#include "controls/common/scroll_wnd.h"
#include "controls/common/search_pattern_cache.h"
#include "platform/ui/font.h"
#include "platform/ui/idle_work.h"
#include "text/edit_data.h"
#include "text/line_attr_cache.h"

#include <memory>

// Option bits (m_options). EOPT_NOCOMMENTSTATE and EOPT_TAGS come with the text model.
inline constexpr DWORD EOPT_SHOWLINEFEED = 0x00000001;
inline constexpr DWORD EOPT_SHOWTAB = 0x00000002;
inline constexpr DWORD EOPT_FLASHBRACKET = 0x00000004;
inline constexpr DWORD EOPT_FIELDMODE = 0x00000008;
inline constexpr DWORD EOPT_CTRLKEYS = 0x00000010;
inline constexpr DWORD EOPT_LINENUMBERS = 0x00000020;
inline constexpr DWORD EOPT_RULER = 0x00000040;
inline constexpr DWORD EOPT_SHOWWIDESPACE = 0x00000200;
inline constexpr DWORD EOPT_LINKS = 0x00000400;
inline constexpr DWORD EOPT_SEARCHMSG = 0x00000800;
inline constexpr DWORD EOPT_NOKEYNAV = 0x00001000;
inline constexpr DWORD EOPT_DRAGDROP = 0x00002000;
inline constexpr DWORD EOPT_CARETLINE = 0x00004000;
inline constexpr DWORD EOPT_EDITMARK = 0x00008000;
inline constexpr DWORD EOPT_COPYONSELECT = 0x00010000;
inline constexpr DWORD EOPT_EXTRAROW = 0x00020000;
inline constexpr DWORD EOPT_NOBLINK = 0x00040000;
inline constexpr DWORD EOPT_COPYLINE = 0x00080000;
inline constexpr DWORD EOPT_SHOWSPACE = 0x00100000;
inline constexpr DWORD EOPT_KEEPSELCOLOR = 0x00400000;
inline constexpr DWORD EOPT_IMECARET = 0x00800000;
inline constexpr DWORD EOPT_ACCEPTDROP = 0x01000000;
inline constexpr DWORD EOPT_BRACKETMATCH = 0x02000000;
inline constexpr DWORD EOPT_WORDDRAG = 0x04000000;
inline constexpr DWORD EOPT_CLEARAFTERCOPY = 0x40000000;
inline constexpr DWORD EOPT_MODIFIEDBKCOLOR = 0x80000000;

// Notices to the parent
inline constexpr UINT WM_EDIT_DBLCLK = 0x8201;
inline constexpr UINT WM_EDIT_UPDATED = 0x8202;
inline constexpr UINT WM_EDIT_CARETMOVED = 0x8203;
inline constexpr UINT WM_EDIT_SCROLLED = 0x8204;
inline constexpr UINT WM_EDIT_KILLFOCUS = 0x8205;
inline constexpr UINT WM_EDIT_SETFOCUS = 0x8206;
inline constexpr UINT WM_EDIT_SELCHANGED = 0x8207;
// Into the control
inline constexpr UINT WM_EDIT_PASTESTRING = 0x8208;
inline constexpr UINT WM_EDIT_SYNC_RECALC = 0x8220;
// Between the views of one text (parent-bar mode only)
inline constexpr UINT WM_EDIT_SYNC_REDRAW = 0x8210;
inline constexpr UINT WM_EDIT_SYNC_CHANGED = 0x8211;
inline constexpr UINT WM_EDIT_SYNC_REDRAWLINE = 0x8212;
inline constexpr UINT WM_EDIT_SYNC_REDRAWROWS = 0x8213;
inline constexpr UINT WM_EDIT_SYNC_REDRAWMARGIN = 0x8214;
inline constexpr UINT WM_EDIT_SYNC_REDRAWRULER = 0x8215;
inline constexpr UINT WM_EDIT_SYNC_RELAYOUT = 0x8216;

// An unwrapped text of more rows than this is laid out with only its rows on screen measured;
// the others are measured this many at a time while the program is idle.
inline constexpr int kEditMeasureStepRows = 16384;

// Timers on the control's window
inline constexpr UINT_PTR kEditTimerMouseSelect = 100;
inline constexpr UINT_PTR kEditTimerDoubleClick = 101;
inline constexpr UINT_PTR kEditTimerBracketFlash = 102;

// What WM_EDIT_SYNC_CHANGED points at.
struct EditTextChange {
    int lineCountBefore;
    int unused;
    int rowsBefore;
    int firstLine;
};

class QMimeData;

// Multibyte text of the current code page (up to its NUL) as UTF-16; empty when it does not
// decode.
CString GlobalTextToString(const std::string& block);
// The text of a clipboard or drag data object (UTF-16 text first, then OEM, then ANSI) and
// whether its box marker says "TRUE"; FALSE when it holds no text.
// TRUE when the text starts with one of the link prefixes (http://, https://, ftp://, www.).
BOOL IsLinkUrlPrefix(const WCHAR* text);
BOOL EditReadDataText(const QMimeData* mime, UINT boxFormat, CString* text, BOOL* isBox);

// Positions compared by row, then column; both ends included.
BOOL IsPosBetween(POINT first, POINT last, POINT pos);

class CEditCtrl : public CScrollWnd {
public:
    class CEditCtrl_EditDataListener : public CEditDataListener {
    public:
        explicit CEditCtrl_EditDataListener(CEditCtrl* ctrl) : m_ctrl(ctrl) {}
        void OnChange() override;
        CEditCtrl* m_ctrl;
    };

    CEditCtrl();
    ~CEditCtrl() override;

    // Always makes a window of the class "MIRET_EditCtrl", whatever class is named.
    BOOL Create(LPCWSTR className, LPCWSTR windowName, DWORD style, const RECT& rect, CWnd* parent,
                UINT id, LPVOID params = nullptr) override;

    CEditData* m_pData = nullptr;
    WCHAR m_noColorQuote = 0;
    int m_fontHeight = 18;
    int m_charWidth = 9;
    int m_digitWidth = 0;
    int m_lineHeight = 18;
    int m_textLeft = 1;
    int m_textTop = 1;
    CFont m_font;
    CFont m_underlineFont;
    CFont m_boldFont;
    int m_readOnly = 0;
    int m_visibleRows = 1;
    POINT m_dblClickPos = {-1, -1};
    DWORD m_options = 0;
    WCHAR m_completionPrefix[100] = {};
    int m_completionIndex = -1;
    int m_lineNumberDigits = 2;
    int m_rowSpacing = 0;
    int m_halfRowSpacing = 0;
    int m_topMargin = 1;
    int m_leftMargin = 1;
    int m_bottomMargin = 0;
    int m_rightMargin = 0;
    RECT m_dropCaretRect = {0, 0, 0, 0};
    POINT m_dropPos = {-1, -1};
    int m_overwrite = 0;
    RECT m_textRect = {0, 0, 0, 0};
    int m_caretWidth = 2;
    int m_caretBlinkTime;
    int m_dlgCode = DLGC_WANTALLKEYS;
    COLORREF m_modifiedBkColor = 0xFFFFFF;
    COLORREF m_savedBkColor = 0xFFFFFF;
    CEditCtrl_EditDataListener m_listener{this};
    UINT m_boxFormat;
    CSearchPatternCache m_searchCache;
    DropTargetTmpl<CEditCtrl> m_dropTarget{this};
    // Timer 101 runs: the next click on m_dblClickPos is a triple click.
    BOOL m_tripleClickArmed = FALSE;

    // Structure, options and fonts (edit_ctrl.cpp)
    void SetOptions(DWORD options);
    void CreateFonts(const LOGFONT* logFont);
    void RecalcFontMetrics();
    void CalcTextOrigin();
    void CalcVisibleRows();
    BOOL AffectsCommentState(WCHAR c);
    void UpdateCommentState(int firstRow, int lastRow);
    virtual void OnCaretMoved();
    virtual void SetFontObject(CFont* font);
    virtual void SetColor(int index, COLORREF color);

    // Wrap layout of the shared row table; relayout and repaint of this and the other views.
    // dc: the measuring context to use, or null for one of its own.
    int CalcLineWrap(int line, CMeasureDC* dc = nullptr);
    void UpdateWrapRows(BOOL all, int firstLine, int count);
    // The display rows of a row as the last layout left them, and the first of them.
    int DispRowCount(const CEditLine* record) const;
    int DispRowCount(int line) const { return DispRowCount(m_pData->GetLine(line)); }
    int FirstDispRow(int line) const { return m_pData->m_disp.m_rowTable.GetFirstRow(line); }
    // TRUE while row widths (and so the horizontal scroll range) are still being measured.
    BOOL IsMeasuringWidths() const { return m_widthWork.IsRunning() ? TRUE : FALSE; }
    // With rewrap, the comment state is scanned again over the rows commentFrom to commentTo
    // (-1: the last) and on while it differs.
    void RecalcLayoutEx(BOOL scrollCaret, BOOL rewrap, int commentFrom = 0, int commentTo = -1);
    void RecalcAllViews(BOOL scrollCaret);
    void RedrawAllViews();
    void Redraw(BOOL erase);

    // Geometry for CScrollWnd: positions are display rows and text columns.
    int GetHPageCount() override;
    int GetVPageCount() override;
    int GetFixedWidth() override { return m_textLeft; }
    int GetFixedHeight() override { return m_textTop; }
    int GetRightMargin() override { return m_rightMargin; }
    int GetBottomMargin() override { return m_bottomMargin; }
    int GetTotalWidth() override;
    int GetTotalHeight() override;
    int GetHPixelDelta(int from, int to) override { return (from - to) * m_charWidth; }
    int GetVPixelDelta(int from, int to) override { return (from - to) * m_lineHeight; }
    int GetVScrollMax() override;
    int GetVScrollPage() override { return m_visibleRows - 1; }
    int GetHScrollMax() override;
    int GetHScrollPage() override { return GetHPageCount() - 1; }
    void OnScrolled(int dx, int dy, BOOL thumbTracking) override;

    // Caret, selection and view synchronisation (edit_ctrl_caret.cpp)
    BOOL HasSelection() const;
    BOOL IsMultiLineSelection() const;
    BOOL IsLineSelected(int line) const;
    void SetSelection(int column1, int row1, int column2, int row2, BOOL box);
    void ClearSelection(BOOL redraw);
    void PrepareExtend(BOOL extend);
    void ExtendSelection(BOOL keepBoxX, int column, int row);
    void BeginMouseSelect(BOOL wordDrag);
    void MouseSelectTo(BOOL scroll, int x, int y);
    void EndMouseSelect();
    void UpdateCaret(BOOL scroll, BOOL force, BOOL boundary = FALSE);
    void MoveCaretBy(int rows, int chars, BOOL extend, BOOL scroll);
    void MoveCaretTo(int row, int column, BOOL extend);
    void MoveCaretRows(int n, BOOL extend, BOOL scrollView);
    void EnsureVisible(int column, int dispRow);
    BOOL PtInTextArea(POINT point);
    void UpdateEnclosingBrackets();
    void RedrawLineAllViews(int line);
    void RedrawMargin(int dispRow);
    void RedrawRulerCellAllViews(int x);
    void NotifyTextChanged(int lineCountBefore, int value, int rowsBefore, int firstLine);
    void RedrawLine(int line);
    void RedrawLines(int first, int last);
    void RedrawMarginRow(int dispRow);
    void RedrawRulerCell(int x);
    void OnTextChanged(int lineCountBefore, int rowsBefore, int firstLine, BOOL rewrap);
    // The caret in the system's caret shape for the mode (insert, overwrite, IME).
    void CreateEditCaret(BOOL destroyFirst);

    // Caret movement, hit testing and wrap layout (edit_ctrl_move.cpp)
    void TextPosToDispPos(int column, int line, POINT* out, BOOL atRowEnd);
    void DispPosToClient(POINT* out, int dispColumn, int dispRow);
    int HitTest(POINT* out, BOOL allowAbove, int x, int y);
    BOOL HitLineNumberMargin(int x);
    int GetTopLine();
    int GetBottomLine();
    int GetLineTopY(int line);
    // Selection ends come from callers (grid, scripts, searches) that may name any position:
    // each is brought inside the text before it is kept.
    POINT InsideText(int column, int line) const;
    void SetAnchor(int column, int line);
    void PlaceCaret(int column, int line);
    void SelectToPos(BOOL moveCaret, int column, int line);
    void MoveToLineStart(BOOL extend, BOOL plain);
    void MoveToLineEnd(BOOL extend);
    void MoveToTextStart(BOOL extend);
    void MoveToTextEnd(BOOL extend);
    void MoveToRowStart(BOOL extend);
    void MoveToRowEnd(BOOL extend);
    void MoveCharLeft(BOOL extend);
    void MoveCharRight(BOOL extend);
    void MoveWordLeft(BOOL extend);
    void MoveWordRight(BOOL extend);
    BOOL JumpToBookmark(int fromLine, int toLine, int step, BOOL extend);
    void SetWrapMode(int mode, int columns, BOOL relayout);
    void SetWrapWidthPixels(int width);
    void CalcTextRect();
    void UpdateModifiedBkColor();

    // Painting (edit_ctrl_paint.cpp). dc is the memory context drawn into; paintDc's clip
    // area decides what is drawn at all.
    void DrawContent(CDC* dc, CDC* paintDc);
    void DrawRuler(CDC* dc, CDC* paintDc);
    // Returns the y below the line.
    int DrawLine(CDC* dc, CDC* paintDc, int line, int y);
    void DrawLineText(CDC* dc, CDC* paintDc, CLineAttr* attrs, int line, const WCHAR* text, int y);
    void DrawRowEnd(CDC* dc, CDC* paintDc, CLineAttr* attrs, int line, int rowInLine, int y, int x);
    void DrawEofMark(CDC* dc, int x, int y);
    void DrawLineFeedMark(CDC* dc, int x, int y);
    void DrawCaretLine(CDC* dc);
    void InvertBracketFlash(CDC* dc, POINT pos);
    void FillBackground(CDC* dc, const RECT& rect, COLORREF color);
    void DrawTextAt(CDC* dc, CDC* paintDc, const WCHAR* text, int n, const RECT& rect);
    // The attribute buffer of a line as painting uses it (from the cache or built anew).
    CLineAttrEntry* GetLineAttrs(int line);
    void ColorizeLine(CLineAttr* attrs, int line, const WCHAR* text, int length);
    void MarkSelection(CLineAttr* attrs, int line);
    void MarkLinks(CLineAttr* attrs, const WCHAR* text, int length);
    void MarkUrlPrefix(CLineAttr* attrs, const WCHAR* text, int length, std::u16string_view prefix);
    void MarkMailAddresses(CLineAttr* attrs, const WCHAR* text, int length);
    void MarkBrackets(CLineAttr* attrs, int line);

    // Clipboard, edit and line commands (edit_ctrl_commands.cpp)
    CString GetSelectedString();
    BOOL CanCopy();
    static BOOL CanPaste();
    void Copy();
    // These three answer FALSE when nothing reached the clipboard.
    BOOL CopySelection();
    BOOL CopyRangeToClipboard(POINT start, POINT end, BOOL asBox);
    void Cut();
    void Paste(BOOL asTyped);
    void PasteString(const WCHAR* text, BOOL asBox);
    void PasteBox(const WCHAR* text);
    void Undo();
    void Redo();
    void SelectAll();
    // Selects the whole rows the selection touches, or the caret's row; an empty row leaves no
    // selection, only the caret at its start.
    void SelectLines();
    void ClearText();
    void DeleteRange(POINT start, POINT end, BOOL updateCaret);
    void DeleteSelection();
    void DeleteText(POINT start, POINT end);
    void DeleteCaretLineRange();
    void DeleteCurrentLine();
    BOOL CopyLine();
    void PasteLine(BOOL above);
    void ReverseLines();
    void SortLines(BOOL descending);
    void IndentLines(BOOL unindent, BOOL useSpaces, int tabWidth);
    int ToFullWidth(BOOL alphanumerics, BOOL katakana);
    int ToHalfWidth(BOOL alphanumerics, BOOL katakana);
    void RecalcLayout(BOOL scrollCaret);

    // Search, replace and hit marks (edit_ctrl_search.cpp)
    int SearchString(const WCHAR* pattern, int direction, BOOL matchCase, BOOL matchWidth,
                     BOOL isRegex, int* wrapped);
    int ShowSearchResult(int length, POINT pos);
    int ReplaceNext(const WCHAR* pattern, const WCHAR* replacement, int direction, BOOL matchCase,
                    BOOL matchWidth, BOOL isRegex, BOOL replaceAll, BOOL inSelection, int* count,
                    int* wrapped);
    int ReplaceString(const WCHAR* pattern, const WCHAR* replacement, BOOL matchCase,
                      BOOL matchWidth, BOOL isRegex, BOOL inSelection, int* count);
    int DeleteMatchingLines(const WCHAR* pattern, BOOL matchCase, BOOL matchWidth, BOOL isRegex,
                            BOOL inSelection, int* count, BOOL deleteMatching);
    void SetSearchMarks(const WCHAR* pattern, BOOL matchCase, BOOL matchWidth, BOOL isRegex);
    void ClearSearchMarks();
    void SyncAnchorAfterReplace();
    void MarkSearchHits(CLineAttr* attrs, int line, int length);

    // Keyboard, typing, brackets and the input method (edit_ctrl_keys.cpp)
    int TypeChar(WCHAR c);
    int InputChar(WCHAR c);
    void Backspace();
    void DeleteChar();
    void IndentSelection(BOOL unindent);
    void CycleKeywordCompletion(BOOL backwards);
    BOOL FindBracketPair(WCHAR c, POINT* out);
    void FlashMatchingBracket(WCHAR c);
    void ShowMatchingBracket();
    BOOL GoToMatchingBracket();
    void ClearBracketFlash();
    void PageUp(BOOL extend);
    void PageDown(BOOL extend);
    // The system caret blink time as the first editor found it; restored on focus loss.
    static UINT SavedCaretBlinkTime();

    // Mouse, links, drag and drop (edit_ctrl_mouse.cpp)
    void MoveCaretToPoint(BOOL extend, int x, int y);
    // The line of a point in the line-number margin, -1 outside it.
    int HitLineNumberMargin(int x, int y);
    BOOL IsPointInSelection(int x, int y);
    void SelectWord(POINT unused);
    void SelectCurrentWord();
    void SelectLine(int line, BOOL moveCaret);
    void UpdateCursorShape();
    BOOL IsOverText(int x, int y);
    BOOL IsLinkAt(int x, int y);
    BOOL GetLinkRangeAtCaret(POINT* start, POINT* end);
    CString GetLinkTextAtCaret();
    BOOL OpenLinkAtCaret();
    BOOL DoDragSource();
    void DrawDropCaret(BOOL first, int x, int y);
    BOOL DropText(COleDataObject* data, DROPEFFECT effect, int x, int y);
    // What DropTargetTmpl asks of its owner.
    DROPEFFECT OnDropTargetEnter(COleDataObject* data, CPoint point);
    DROPEFFECT OnDropTargetOver(COleDataObject* data, CPoint point);
    BOOL OnDropTargetDrop(COleDataObject* data, DROPEFFECT effect, CPoint point);
    void OnDropTargetLeave();

    void OnHScroll(UINT code, UINT pos, CScrollBar* bar) override;
    void OnVScroll(UINT code, UINT pos, CScrollBar* bar) override;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    int OnCreate(LPCREATESTRUCT cs) override;
    void OnDestroy() override;
    void OnSize(UINT type, int cx, int cy) override;
    void OnPaint() override;
    UINT OnGetDlgCode() override;
    void OnKeyDown(UINT nChar, UINT repCnt, UINT flags) override;
    void OnChar(UINT nChar, UINT repCnt, UINT flags) override;
    void OnSetFocus(CWnd* oldWnd) override;
    void OnKillFocus(CWnd* newWnd) override;
    void OnTimer(UINT_PTR id) override;
    void OnLButtonDown(UINT flags, CPoint point) override;
    void OnLButtonUp(UINT flags, CPoint point) override;
    void OnLButtonDblClk(UINT flags, CPoint point) override;
    void OnMouseMove(UINT flags, CPoint point) override;
    void OnRButtonDown(UINT flags, CPoint point) override;
    LRESULT OnImeRequest(WPARAM wParam, LPARAM lParam);

    // Measuring seam: the context the control measures text with (the normal font on its
    // window) and the metrics of the normal font. Tests give fixed ones.
    virtual std::unique_ptr<CMeasureDC> NewMeasureDC();
    virtual void GetFontMetrics(TEXTMETRIC* metrics);

    // Sends a notice to the parent; 0 without one.
    LRESULT NotifyParent(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
    // The other views of the text, in parent-bar mode only.
    void BroadcastToViews(UINT message, WPARAM wParam, LPARAM lParam);
    BOOL HasFocus() const;
    // Text of the line from the start of its display row `rowInLine` on; *start gets its offset.
    const WCHAR* RowText(int line, int rowInLine, int* start);
    int RowStart(int line, int rowInLine);
    int ClientWidth();
    int ClientHeight();

private:
    // One undo (redo) step and the relayout after it.
    void ReplayStep(bool redo);
    // Rows of a non-empty selection, a last row entered only at column 0 left out.
    BOOL SelectedRowRange(int* first, int* last);
    // Caret after the rows, relayout and repaint: the end of ReverseLines and SortLines.
    void FinishLineCommand(int last);
    int ConvertWidth(BOOL toFullWidth, BOOL alphanumerics, BOOL katakana);
    // Caret moves of a search: the typing run closes, the column memory goes.
    void MoveCaretForSearch(POINT pos);
    void ResetSelectionAfterReplace();
    // The end of Backspace and DeleteChar: notices, comment state, caret.
    void AfterDelete(int lineCount, int rowsBefore, int row, BOOL affects);
    // Drop feedback and the effect for a drag over the window.
    DROPEFFECT DragFeedback(COleDataObject* data, CPoint point, BOOL first);
    // A caret between the halves of a surrogate pair stands before the pair.
    unsigned CodePointAtCaret();
    void MoveToColumnOnCaretLine(int column, BOOL extend, BOOL boundary);
    // The unwrapped layout of a big text: one display row per row, the rows on screen measured
    // at once, the others by MeasureWidthStep while the program is idle.
    void LayoutUnwrappedRows();
    // The rows from firstLine on into the explicit table (all, or the first `count` of them
    // measured again); FALSE when out of memory, reported to the user.
    BOOL LayoutWrappedRows(BOOL all, int firstLine, int count, CMeasureDC* dc);
    BOOL MeasureWidthStep();
    // Draws units [col, col + n) of the line, continuing on the next display rows as the
    // wrap offsets say; x, y and rowInLine follow.
    void DrawLineSegment(CDC* dc, CDC* paintDc, CLineAttr* attrs, int line, const WCHAR* text,
                         int col, int n, int* x, int* y, int* rowInLine);

    // The measuring context of the paint in progress.
    std::unique_ptr<CMeasureDC> m_paintMeasure;
    CIdleWork m_widthWork;
};
