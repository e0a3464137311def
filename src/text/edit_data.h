// The text model of every editor, result pane and generator: rows of UTF-16 text, the caret,
// the edit primitives with their undo records, the modified state and one change listener.
// Rows carry their lengths, so a U+0000 inside a row is text like any other unit.
// Ownership: owns its rows, undo store and display data; the listener and the tokenizer are
// not owned. Threads: one thread at a time (the UI thread, or a worker building a text).
#pragma once

#include "controls/edit_disp_data.h"
#include "platform/base/win_types.h"
#include "text/edit_line_array.h"
#include "text/undo_list.h"

#include <memory>
#include <string_view>

class CStrToken;

inline constexpr int LINE_END_CRLF = 1;
inline constexpr int LINE_END_LF = 2;
inline constexpr int LINE_END_CR = 3;

// Depth of a new text's undo ring: it keeps one step.
inline constexpr int kDefaultUndoDepth = 2;

class CEditDataListener {
public:
    virtual ~CEditDataListener() = default;
    virtual void OnChange() = 0;
};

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
    // The length compared with the maximum: line ends counted with the line-end length.
    long long GetTextLength() const;

    // Caret
    POINT GetCaretPos() const { return m_caret; }
    int IsCaretAtStart() const;
    int IsCaretAtEnd() const;
    int IsCaretAtLineEnd() const;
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

    // Undo store
    int Undo();
    int Redo();
    int RecordCaretUndo();
    // Closes the open undo record, so that the next edit starts a record of its own.
    void EndUndoRecording() { m_undo->m_recType = 0; }
    CUndoList* GetUndoList() const { return m_undo.get(); }

    // Units of text that fit `width` pixels; at least one character while text remains.
    int CalcWrapPos(const WCHAR* text, int len, int width, CMeasureDC* dc,
                    CCharWidthCache& cache) const;

    CEditLineArray m_lines;
    long long m_charCount = 0;
    int m_maxLength = -1;
    POINT m_caret = {0, 0};
    std::unique_ptr<CUndoList> m_undo;
    int m_tabAsSpaces = 0;
    int m_autoIndent = 0;
    int m_widestWidth = 0;
    CEditLine* m_widestLine = nullptr;
    int m_colMemory = -1;
    CStrToken* m_strToken; // g_default_str_token until the owner sets another
    int m_savePoint = 0;
    int m_undoRedoState = 0;
    int m_editCount = 0;
    int m_lastTypedChar = 0;
    CEditDispData m_disp;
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
