// The text model of every editor, result pane and generator: rows of UTF-16 text, the caret,
// the edit primitives with their undo records, the modified state and one change listener.
// Rows carry their lengths, so a U+0000 inside a row is text like any other unit.
// Ownership: owns its rows, undo store and display data; the listener and the tokenizer are
// not owned. Threads: one thread at a time (the UI thread, or a worker building a text).
#pragma once

#include "platform/base/cstring.h"
#include "platform/base/win_types.h"
#include "text/edit_disp_data.h"
#include "text/edit_line_array.h"
#include "text/line_end.h"
#include "text/regex/regex.h"
#include "text/text_blocks.h"
#include "text/undo_list.h"

#include <memory>
#include <string_view>

class CArchive;
class CStrToken;
class CTextFile;

inline constexpr int kNoRowChanged = 0x7FFFFFFF;

// Depth of a new text's undo ring: it keeps one step.
inline constexpr int kDefaultUndoDepth = 2;
// m_undoRedoState: plain editing, Undo replaying a step, Redo replaying a step.
inline constexpr int kUndoRedoNone = 0;
inline constexpr int kUndoRedoUndoing = 1;
inline constexpr int kUndoRedoRedoing = 2;

// Defined in text/lex_class_cache.h (with the LEX_* values) and platform/base/cstring.h.
class CLexClassCache;
class CString;

// Editor option bits that the comment-state scan reads.
inline constexpr int EOPT_NOCOMMENTSTATE = 0x80;
inline constexpr int EOPT_TAGS = 0x100;

class CEditDataListener {
public:
    virtual ~CEditDataListener() = default;
    virtual void OnChange() = 0;
};

// Text positions are {column, row}: a comes before b in reading order.
inline bool TextPosBefore(POINT a, POINT b)
{
    return a.y < b.y || (a.y == b.y && a.x < b.x);
}
inline bool TextPosEqual(POINT a, POINT b)
{
    return a.x == b.x && a.y == b.y;
}

class CEditData {
public:
    CEditData();
    virtual ~CEditData();
    CEditData(const CEditData&) = delete;
    CEditData& operator=(const CEditData&) = delete;

    // Whole text
    int ClearText();
    void Reset();
    void ResetUndo();
    void SetUndoUnlimited(int unused = 0);
    void SetLineEnd(int mode);
    int GetLineEnd() const { return m_lineEndMode; }
    int SetText(std::u16string_view text);

    // Rows (any index: outside the text reads as an empty row)
    int GetLineCount() const { return m_lines.GetCount(); }
    CEditLine* GetLine(int row) const;
    const WCHAR* GetLineText(int row) const;
    int GetLineLength(int row) const;
    int GetLineFlags(int row, int mask) const;
    int IsLineModified(int row) const;
    int IsBlankLine(int row) const;
    int IsEmpty() const;
    unsigned GetCharAt(int row, int column) const;
    void GetLinesRange(int first, int last, POINT* start, POINT* end) const;
    int GetDisplayColumn(int row, int column);
    void SetWidestLine(int row);
    // After rows were measured: the widest row is kept as rows grow past it (SetWidestLine), so
    // every row is scanned again only when the widest one narrowed or was removed.
    void RefreshWidestLine();
    // The length compared with the maximum: line ends counted with the line-end length.
    long long GetTextLength() const;

    // Caret
    POINT GetCaretPos() const { return m_caret; }
    int IsCaretAtStart() const;
    int IsCaretAtEnd() const;
    const WCHAR* GetCaretText() const;
    // The character before the caret; CR at the start of a later row, 0 at the very start.
    unsigned GetPrevChar() const;
    void SetCaretPos(int row, int column);
    void MoveCaretByChars(int n);
    void MoveCaretByRows(int n);
    void MoveCaretToEnd();
    void ShiftCaretRow(int n);

    // Positions
    void NormalizePos(POINT* pos) const;
    void MovePos(POINT* pos, int n) const;
    void AdvancePos(POINT* pos, int n) const;

    // Edit primitives: 0 on success, 1 on failure (the text is then as it was, except that a
    // maximum length keeps what fitted).
    // The general insert at the caret. A subclass overriding it adds `using
    // CEditData::InsertText;` to keep the form for NUL-terminated text (null inserts nothing).
    virtual int InsertText(std::u16string_view text, int resetColumnMemory = 1);
    int InsertText(const WCHAR* text, int resetColumnMemory = 1);
    int InsertLines(std::u16string_view text);
    int InsertChar(WCHAR c);
    int InsertLineBreak();
    int DeletePrevChar();
    int DeleteRange(POINT start, POINT end, int reserved, int record);
    // One undo step (caret, deletion, insertion), made all at once.
    int ReplaceRange(POINT start, POINT end, std::u16string_view text);
    // Exchanges two row records without recording (the undo replay and the line commands).
    void SwapRowRecords(int a, int b);

    // Modified state
    int IsModified() const;
    void SetUnmodified();
    void MarkLineChanged(int row);
    void NotifyListener();
    void NoteRowsChanged(int first)
    {
        if (first < m_firstChangedRow)
            m_firstChangedRow = first < 0 ? 0 : first;
        if (first < m_firstChangedRowForScan)
            m_firstChangedRowForScan = first < 0 ? 0 : first;
        m_disp.m_rowTable.NoteRowsChanged(first);
    }

    // Undo store
    int Undo();
    int Redo();
    // The rows the next undo (redo) step will have touched once done, for the work after it to
    // stay near them: false when there is no step or it may touch any row (a sort, a replace
    // of all).
    bool NextStepRows(bool redo, int* first, int* last);
    int RecordCaretUndo();
    // Closes the open undo record, so that the next edit starts a record of its own.
    void EndUndoRecording() { m_undo->m_recType = 0; }
    CUndoList* GetUndoList() const { return m_undo.get(); }

    // Typing, indentation and line commands (edit_data_typing.cpp, edit_data_lines.cpp)
    int TypeChar(WCHAR c);
    int InputTab(CMeasureDC* dc);
    void PadToPixel(int x, CMeasureDC* dc);
    int Backspace();
    int DeleteChar();
    int SwapLines(int a, int b, int record);
    int SortLinesAsc(int first, int last);
    int SortLinesDesc(int first, int last);
    int TabsToSpaces();
    int LeadingTabsToSpaces(POINT start, POINT end);
    int LeadingSpacesToTabs(POINT start, POINT end);
    int ConvertRangeWidth(POINT start, POINT* end, int ascii, int kana, int toFullWidth);

    // Ranges, boxes and files (edit_data_range.cpp, edit_data_file.cpp). Sizes are bytes.
    long long GetRangeSize(POINT start, POINT end) const;
    void GetRangeText(POINT start, POINT end, WCHAR* buffer) const;
    CString GetRangeString(POINT start, POINT end) const;
    CString GetAllText() const;
    CString GetSelectedString() const;
    void GetBoxColumns(int row, int* start, int* end);
    long long GetBoxSelectionSize();
    void GetBoxSelectionText(WCHAR* buffer);
    CString GetBoxSelectedString();
    int PasteBox(std::u16string_view text);
    int DeleteBoxSelection();
    // *lossy, when given, tells whether bytes the code cannot read became U+FFFD.
    int LoadFromArchive(CArchive& ar, int* kanjiCode, int* lineEnd, bool* lossy = nullptr);
    int InsertFromArchive(CArchive& ar, int* kanjiCode, int* lineEnd);
    int SaveToArchive(CArchive& ar, int kanjiCode, int lineEnd);
    // Writes as SaveToArchive does but leaves the save point alone, for a caller that marks
    // the text saved only once its file is safely in place.
    int WriteToArchive(CArchive& ar, int kanjiCode, int lineEnd);
    // Saves to a path through a file written beside it: 0, or 1 with the old file untouched.
    int SaveToFile(const WCHAR* path, int kanjiCode, int lineEnd);

    // Search and replace (edit_data_search.cpp). The pattern is the caller's. A search that
    // the engine gave up on (RX_TOO_COMPLEX, RX_CANCELLED) answers "not found" and leaves the
    // reason in m_searchStatus (RX_NOT_FOUND otherwise) for the caller to tell the user;
    // ReplaceAll and DeleteMatchingLines stop there.
    int SearchInLine(int row, int column, int direction, int* length, rx_pattern* pattern);
    int SearchLines(POINT* pos, int direction, int startRow, int rowCount, rx_pattern* pattern);
    int Search(POINT* pos, int direction, int wrap, HWND window, rx_pattern* pattern, int* wrapped);
    CString ExpandTemplate(POINT start, int length, const WCHAR* tmpl, rx_pattern* pattern);
    int GetPrevMatchGroup(POINT* pos, rx_pattern* pattern, CString* text);
    int ReplaceAll(const WCHAR* tmpl, int regexMode, const POINT* start, POINT* end, int* count,
                   rx_pattern* pattern, int box);
    int DeleteMatchingLines(int first, int last, int* count, rx_pattern* pattern, int deleteFlag);

    // Units of text that fit `width` pixels; at least one character while text remains.
    int CalcWrapPos(const WCHAR* text, int len, int width, CMeasureDC* dc,
                    CCharWidthCache& cache) const;

    // Words, blanks and comments, seen through the tokenizer
    int CharClass(unsigned cp) const;
    void MoveWord(int direction);
    void MoveCaretToDelimiter(int direction);
    void SkipBlanks(int direction);
    CString GetCaretWord(int atEnd, int mode, int flags);
    CString GetPrevWord();
    void SkipSpaceAndComments(POINT* out, int column, int row, int skipWideSpace,
                              int commentsOnly) const;
    void SkipCaretSpaceAndComments();

    // Lexical classes (LEX_*), the rows' block-comment state and bracket matching
    int GetLexClassAt(int row, int column, CLexClassCache* cache) const;
    int RecalcCommentState(int first, int last, int options, int* changed);
    int FindMatchingBracket(WCHAR target, WCHAR counterpart, int depth, const POINT* limit,
                            WCHAR stop, int direction, POINT* out) const;
    CStrToken* GetStrToken() const;

    CEditLineArray m_lines;
    // The text of loaded rows (LINE_BLOCK_TEXT); freed only with every row.
    CTextBlocks m_textBlocks;
    long long m_charCount = 0;
    int m_maxLength = -1;
    POINT m_caret = {0, 0};
    std::unique_ptr<CUndoList> m_undo;
    int m_tabAsSpaces = 0;
    int m_autoIndent = 0;
    int m_widestWidth = 0;
    CEditLine* m_widestLine = nullptr;
    // The widest row was removed: the row that took its place may not be the widest.
    bool m_widestRemoved = false;
    int m_colMemory = -1;
    CStrToken* m_strToken; // g_default_str_token until the owner sets another
    int m_savePoint = 0;
    int m_undoRedoState = kUndoRedoNone;
    int m_editCount = 0;
    // The first row an edit touched since the statement index last took it (kNoRowChanged:
    // none); rows before it are as they were.
    int m_firstChangedRow = 0;
    // The same for the completion's table-reference scan, which keeps its place in a long
    // statement between two lists.
    int m_firstChangedRowForScan = 0;
    int m_lastTypedChar = 0;
    CEditDispData m_disp;
    rx_text_ops m_rxOps;
    int m_searchStatus = RX_NOT_FOUND;
    int m_lineEndMode = LINE_END_CRLF;
    WCHAR m_lineEndChars[3] = {u'\r', u'\n', 0};
    int m_lineEndLen = 2;
    CEditDataListener* m_listener = nullptr;

private:
    int ReplaceCore(POINT start, POINT end, std::u16string_view text, CUndoRecord* delRec,
                    CUndoRecord* insRec, POINT* after);
    int DeleteNoRecord(POINT start, int units);
    int ReplayUndo(CUndoRecord* r);
    int ReplayRedo(CUndoRecord* r);
    CUndoRecord* OpenRecord() const;
    bool AtSavePoint() const;
    int FitToMaxLength(std::u16string_view text, long long length, bool* truncated) const;
    void DropHalfPair();
    void BindRxOps();
    // rx_search that also records a give-up in m_searchStatus.
    int RunSearch(rx_pattern* pattern, rx_pos start, rx_pos limit, rx_pos* ms, rx_pos* me);
    // Replaces a range and logs it into *log, or into a new log record that it makes current.
    int ReplaceLogged(CUndoRecord** log, POINT start, POINT end, std::u16string_view text);
    int ReplayReplaceLog(const CUndoRecord* r, bool undo);
    void ApplyRowOrder(const CUndoRecord* r, bool inverse);
    int SortLines(int first, int last, bool descending);
    int WriteRows(CTextFile& file);
    // Appends text after the last row without an undo record (loading): 0, or 1 when out of
    // memory, with the rows made so far kept.
    int AppendRows(std::u16string_view text);
    int LoadBlocks(CArchive& ar, int* kanjiCode, int* lineEnd, bool insert, bool* lossy);

    // Bottom-of-ring drops counted when the save point was taken.
    long m_savePointDrops = 0;
};

// Puts the caret back where it was when made.
struct CEditCaretRestorer {
    CEditData* m_data;
    int m_column;
    int m_row;

    explicit CEditCaretRestorer(CEditData* data)
        : m_data(data), m_column(data->m_caret.x), m_row(data->m_caret.y)
    {
    }
    void Restore();
};
