// The text model: construction, row accessors, caret and positions, the edit primitives, the
// modified state and undo/redo replay. Every change of text goes through ReplaceCore, which
// takes all the memory it needs before it touches anything, so a failure changes nothing.
#include "text/edit_data.h"

#include "platform/base/message_box.h"
#include "text/chars.h"
#include "text/str_token.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// Holds a text as rows without line ends and edits it by replacing the range between two
// positions. Typing, deleting, setting a text and replaying undo steps differ mainly in the range,
// the text and the undo records they hand to ReplaceCore. The callers open the records beforehand
// and afterwards move the caret and set the rows' change marks. Undo and Redo replay a step's
// records without recording, relying on a break being one unit both in the records and in position
// arithmetic. Positions count UTF-16 units, and the caret moves correct one that would split a
// surrogate pair.
constexpr int kUnit = static_cast<int>(sizeof(WCHAR));

// True when col would split a surrogate pair. Column 0 and the row's end are ruled out first, so
// both neighbours can be read without leaving the row.
bool BetweenPair(const CEditLine* line, int col)
{
    return col > 0 && col < line->GetLength() && IS_HIGH_SURROGATE(line->m_text[col - 1]) &&
           IS_LOW_SURROGATE(line->m_text[col]);
}

// Splits text at CR, LF and CR LF; a line break is one CR in the undo texts.
class Segments {
public:
    explicit Segments(std::u16string_view text) : m_text(text) {}
    // The next segment, or false after the last one.
    bool Next(std::u16string_view* segment)
    {
        // After the last segment the position is one past the end, so a text ending in a break
        // still yields a final empty segment, and an empty text yields exactly one empty segment.
        if (m_pos > m_text.size())
            return false;
        std::size_t i = m_pos;
        while (i < m_text.size() && m_text[i] != kCR && m_text[i] != kLF)
            ++i;
        *segment = m_text.substr(m_pos, i - m_pos);
        // CR LF is stepped over as one break; stopping between the two would yield an extra empty
        // segment.
        if (i < m_text.size() && m_text[i] == kCR && i + 1 < m_text.size() && m_text[i + 1] == kLF)
            ++i;
        m_pos = i + 1;
        return true;
    }

private:
    std::u16string_view m_text;
    std::size_t m_pos = 0;
};

// Tells whether text starts inside the row's buffer, its NUL included. The addresses are compared
// as integers because the language gives no order to pointers into unrelated buffers.
bool Overlaps(const CEditLine* line, std::u16string_view text)
{
    auto begin = reinterpret_cast<std::uintptr_t>(line->m_text);
    auto end = begin + static_cast<std::uintptr_t>(line->m_len1) * sizeof(WCHAR);
    auto p = reinterpret_cast<std::uintptr_t>(text.data());
    return p >= begin && p < end;
}

void CopyUnits(WCHAR* to, const WCHAR* from, std::size_t n)
{
    // An empty view may have a null data pointer, which memcpy must not get even for a length of
    // 0.
    if (n > 0)
        std::memcpy(to, from, n * kUnit);
}

void AppendReserved(CEditLine* line, const WCHAR* units, int n)
{
    // With nothing to add not even the NUL is written, because the row may still point at the
    // shared empty text.
    if (n <= 0)
        return;
    CopyUnits(line->m_text + line->GetLength(), units, static_cast<std::size_t>(n));
    // m_len1 counts the NUL: a row of 3 units has 4, and adding 2 makes it 6 with the new NUL at
    // index 5.
    line->m_len1 += n;
    line->m_text[line->m_len1 - 1] = 0;
}

// The new-row list of one replacement: a few on the stack, more from the heap.
class NewRows {
public:
    explicit NewRows(int n) : m_count(n)
    {
        // Entries start out null here and inline, so a half-filled list holds no stray pointers.
        // If the heap fails, rows() returns null, which ReplaceCore checks before use.
        if (n > kInline)
            m_heap = static_cast<CEditLine**>(
                std::calloc(static_cast<std::size_t>(n), sizeof(CEditLine*)));
    }
    ~NewRows()
    {
        // Until Keep is called the rows belong to this list, so an early return in ReplaceCore
        // frees those already made. Afterwards only the pointer array is freed.
        if (!m_kept)
            for (int i = 0; i < m_count && rows() != nullptr; ++i)
                CEditLine::Destroy(rows()[i]);
        std::free(m_heap);
    }
    CEditLine** rows() { return m_count > kInline ? m_heap : m_inline; }
    void Keep() { m_kept = true; }

private:
    static constexpr int kInline = 4;
    CEditLine* m_inline[kInline] = {};
    CEditLine** m_heap = nullptr;
    int m_count;
    bool m_kept = false;
};

// What one replacement changes, measured before anything is taken or touched.
struct ReplacePlan {
    // The text to insert: its line breaks (CR, LF and CR LF count one each), its units as an
    // undo record holds them (a break is one CR), its characters without the breaks, and its
    // parts before the first and after the last break.
    int breaks = 0;
    long long insUnits = 0;
    long long insChars = 0;
    std::u16string_view first;
    std::u16string_view last;
    // The range to remove: the rows after its first that go, the units after it on its last
    // row, its characters and its undo units.
    int removed = 0;
    int endTail = 0;
    long long delChars = 0;
    long long delUnits = 0;
    // The length of the range's first row afterwards.
    long long firstRowUnits = 0;
};

// Works out the sizes without changing a row; start must not lie after end. From column 2 of a
// 5-unit row, over a row of 4, to column 1 of the row after it, delChars is 5 - 2 + 1 + 4 = 8 and
// delUnits is 10.
ReplacePlan PlanReplace(const CEditLineArray& lines, POINT start, POINT end,
                        std::u16string_view text)
{
    ReplacePlan plan;
    Segments segments(text);
    segments.Next(&plan.first);
    plan.last = plan.first;
    plan.insChars = static_cast<long long>(plan.first.size());
    for (std::u16string_view segment; segments.Next(&segment); plan.last = segment) {
        ++plan.breaks;
        plan.insChars += static_cast<long long>(segment.size());
    }
    plan.insUnits = plan.insChars + plan.breaks;

    const CEditLine* S = lines.Get(start.y);
    plan.removed = end.y - start.y;
    plan.endTail = lines.Get(end.y)->GetLength() - end.x;
    plan.delChars = end.x - start.x;
    if (plan.removed > 0) {
        plan.delChars = static_cast<long long>(S->GetLength()) - start.x + end.x;
        for (int r = start.y + 1; r < end.y; ++r)
            plan.delChars += lines.Get(r)->GetLength();
    }
    plan.delUnits = plan.delChars + plan.removed;
    // The tail stays on the first row only when no break is inserted. Replacing columns 2 to 4 of
    // a 6-unit row by 3 units gives 2 + 3 + 2 = 7.
    plan.firstRowUnits =
        start.x + static_cast<long long>(plan.first.size()) + (plan.breaks == 0 ? plan.endTail : 0);
    return plan;
}

// Room in the undo records for the removed and the inserted text (one record may take both).
int ReserveUndo(CUndoRecord* delRec, CUndoRecord* insRec, const ReplacePlan& plan)
{
    // One record taking both texts needs room for their sum, asked for in one call. The sum is
    // capped because the request is an int.
    if (delRec != nullptr && delRec == insRec)
        return delRec->ReserveAppend(
            static_cast<int>(std::min<long long>(plan.delUnits + plan.insUnits, INT_MAX)));
    if (delRec != nullptr && delRec->ReserveAppend(static_cast<int>(plan.delUnits)) != 0)
        return 1;
    if (insRec != nullptr && insRec->ReserveAppend(static_cast<int>(plan.insUnits)) != 0)
        return 1;
    return 0;
}

// Makes the rows the breaks start, each with room for its segment (the last one also for the
// tail of the range's last row).
int MakeNewRows(std::u16string_view text, const ReplacePlan& plan, CEditLine** rows)
{
    // The first segment belongs to the existing row and is skipped; break i then starts row i. On
    // failure the rows already made stay in the caller's list, which frees them.
    Segments segments(text);
    std::u16string_view segment;
    segments.Next(&segment);
    for (int i = 0; i < plan.breaks; ++i) {
        segments.Next(&segment);
        rows[i] = CEditLine::Create();
        if (rows[i] == nullptr)
            return 1;
        long long units =
            static_cast<long long>(segment.size()) + (i == plan.breaks - 1 ? plan.endTail : 0);
        // A last segment of 3 units with a tail of 4 reserves 7, so FillNewRows can append both
        // without a check. No room is asked for an empty row.
        if (units > 0 && rows[i]->Reserve(units) != 0)
            return 1;
    }
    return 0;
}

// The removed text into its reserved undo room, each line break as one CR.
void RecordRemoved(CUndoRecord* rec, const CEditLineArray& lines, POINT start, POINT end,
                   const ReplacePlan& plan)
{
    const CEditLine* S = lines.Get(start.y);
    // Within one row the removed text is a single run. Across rows it is the end of the first row,
    // then a CR and the text of each later row, cut at end.x on the last.
    if (plan.removed == 0) {
        rec->AppendText(S->m_text + start.x, static_cast<int>(plan.delChars));
        return;
    }
    rec->AppendText(S->m_text + start.x, S->GetLength() - start.x);
    for (int r = start.y + 1; r <= end.y; ++r) {
        rec->AppendText(&kCR, 1);
        const CEditLine* line = lines.Get(r);
        rec->AppendText(line->m_text, r == end.y ? end.x : line->GetLength());
    }
}

// The inserted text into its reserved undo room, each line break as one CR.
void RecordInserted(CUndoRecord* rec, std::u16string_view text)
{
    Segments all(text);
    std::u16string_view segment;
    // The CR goes before each segment except the first, so the units written add up to
    // plan.insUnits, the amount ReserveUndo asked for.
    for (int i = 0; all.Next(&segment); ++i) {
        if (i > 0)
            rec->AppendText(&kCR, 1);
        rec->AppendText(segment.data(), static_cast<int>(segment.size()));
    }
}

// Writes the segments after the first break into the new rows; the last one also takes the
// tail of the range's last row, so this runs before that row is rewritten.
void FillNewRows(std::u16string_view text, const WCHAR* tail, const ReplacePlan& plan,
                 CEditLine** rows)
{
    if (plan.breaks == 0)
        return;
    Segments rest(text);
    std::u16string_view segment;
    rest.Next(&segment);
    for (int i = 0; i < plan.breaks; ++i) {
        rest.Next(&segment);
        AppendReserved(rows[i], segment.data(), static_cast<int>(segment.size()));
        // For the last new row this is provisional: ReplaceCore then gives it the flags that
        // belong to the end of the range.
        rows[i]->m_flags = LINE_DIRTY;
    }
    AppendReserved(rows[plan.breaks - 1], tail, plan.endTail);
}

// The range's first row keeps its text before the range, takes the first segment and, when
// nothing breaks the row, the tail of the range's last row. A row on the shared empty text
// has nothing to keep and nothing to take.
void RewriteFirstRow(CEditLine* S, const WCHAR* tail, int startX, const ReplacePlan& plan)
{
    if (!S->OwnsBuffer())
        return;
    const std::u16string_view first = plan.first;
    // Moving endTail + 1 units takes the NUL along. Replacing the b of abcdef by XY moves cdef
    // from column 2 to 3, then writes XY to columns 1 and 2; the other order would overwrite the
    // c.
    if (plan.removed == 0 && plan.breaks == 0) {
        // The tail is in this very row: move it before the first segment goes in.
        std::memmove(S->m_text + startX + first.size(), tail,
                     static_cast<std::size_t>(plan.endTail + 1) * kUnit);
        CopyUnits(S->m_text + startX, first.data(), first.size());
    } else {
        // The tail is in another row here, or FillNewRows has already copied it to the last new
        // row, so overwriting this row loses nothing.
        CopyUnits(S->m_text + startX, first.data(), first.size());
        if (plan.breaks == 0)
            CopyUnits(S->m_text + startX + first.size(), tail,
                      static_cast<std::size_t>(plan.endTail));
        S->m_text[plan.firstRowUnits] = 0;
    }
    S->m_len1 = static_cast<int>(plan.firstRowUnits) + 1;
}

} // namespace

// ClearText gives the new object its one empty row. Many methods clamp to the row count minus one
// and so count on at least one row being there.
CEditData::CEditData()
    : m_undo(std::make_unique<CUndoList>(kDefaultUndoDepth)), m_strToken(&g_default_str_token)
{
    m_undo->Init();
    BindRxOps();
    ClearText();
    m_disp.ResetSelection();
}

CEditData::~CEditData()
{
    m_lines.FreeAll();
    m_textBlocks.FreeAll();
}

// ---- whole text

int CEditData::ClearText()
{
    // Made before the old rows are freed, so running out of memory here leaves the text as it was.
    CEditLine* row = CEditLine::Create();
    if (row == nullptr)
        return 1;
    m_lines.FreeAll();
    m_textBlocks.FreeAll();
    if (m_lines.Resize(0) != 0) {
        CEditLine::Destroy(row);
        return 1;
    }
    m_lines.InsertRows(0, &row, 1);
    NoteRowsChanged(0);
    m_charCount = 0;
    // Clearing also lifts the length limit, which applies only above 0, and the line ends go back
    // to CR LF, so a caller that wants other settings makes them afterwards. The undo list is not
    // touched.
    m_maxLength = -1;
    m_caret = {0, 0};
    m_widestWidth = 0;
    // The old widest row has just been freed, so the pointer must move to a living row before
    // RefreshWidestLine reads it.
    m_widestLine = row;
    m_widestRemoved = false;
    m_colMemory = 0;
    SetLineEnd(LINE_END_CRLF);
    return 0;
}

void CEditData::Reset()
{
    // ResetUndo comes last because it ends in SetUnmodified, which clears the marks of the rows
    // now present and takes the emptied list's id as the save point.
    m_disp.ResetSelection();
    ClearText();
    ResetUndo();
}

void CEditData::ResetUndo()
{
    m_undo->FreeAll();
    m_undo->m_lastId = 0;
    m_undo->m_droppedSteps = 0;
    m_undo->Init();
    SetUnmodified();
}

void CEditData::SetUndoUnlimited(int)
{
    // Read before the list is replaced, since IsModified compares the save point with the list's
    // current id. The argument has no effect.
    bool modified = IsModified() != 0;
    m_undo = std::make_unique<CUndoList>(kUndoUnlimited);
    m_undo->Init();
    if (modified)
        m_savePoint = -1; // the history that led here is gone
    else
        SetUnmodified();
}

void CEditData::SetLineEnd(int mode)
{
    // An unknown mode falls back to CR LF. The rows need no change, as they hold no line ends;
    // GetTextLength and the length limit follow m_lineEndLen.
    m_lineEndMode = mode == LINE_END_LF || mode == LINE_END_CR ? mode : LINE_END_CRLF;
    std::u16string_view chars = line_end_chars(m_lineEndMode);
    std::copy(chars.begin(), chars.end(), m_lineEndChars);
    m_lineEndChars[chars.size()] = 0;
    m_lineEndLen = static_cast<int>(chars.size());
}

int CEditData::SetText(std::u16string_view text)
{
    // The whole text goes through ReplaceRange, so unlike Reset this can be undone. The result is
    // also 1 when the length limit cut the text.
    int last = GetLineCount() - 1;
    int result = ReplaceRange({0, 0}, {GetLineLength(last), last}, text);
    m_caret = {0, 0};
    // A selection of the old text may lie past the end of the new one.
    m_disp.m_selStart = m_disp.m_selEnd = POINT{-1, -1};
    m_disp.m_boxSel = 0;
    EndUndoRecording();
    m_colMemory = -1;
    return result;
}

// ---- rows

CEditLine* CEditData::GetLine(int row) const
{
    // Null outside the text; the simple row accessors turn that into an empty text, a length of 0,
    // no flags or a blank row.
    return row >= 0 && row < m_lines.GetCount() ? m_lines.Get(row) : nullptr;
}

const WCHAR* CEditData::GetLineText(int row) const
{
    CEditLine* line = GetLine(row);
    return line != nullptr ? line->m_text : g_emptyLineText;
}

int CEditData::GetLineLength(int row) const
{
    CEditLine* line = GetLine(row);
    return line != nullptr ? line->GetLength() : 0;
}

int CEditData::GetLineFlags(int row, int mask) const
{
    CEditLine* line = GetLine(row);
    return line != nullptr ? line->m_flags & mask : 0;
}

int CEditData::IsLineModified(int row) const
{
    CEditLine* line = GetLine(row);
    // -1 means unchanged since the save point; another value is the id of an undo step.
    return line != nullptr && line->m_changeMark != -1 ? 1 : 0;
}

int CEditData::IsBlankLine(int row) const
{
    CEditLine* line = GetLine(row);
    if (line == nullptr)
        return 1;
    for (int i = 0; i < line->GetLength(); ++i)
        if (line->m_text[i] != kSpace && line->m_text[i] != kTab)
            return 0;
    return 1;
}

int CEditData::IsEmpty() const
{
    return GetLineCount() == 1 && GetLineLength(0) == 0 ? 1 : 0;
}

unsigned CEditData::GetCharAt(int row, int column) const
{
    CEditLine* line = GetLine(row);
    // Column GetLength() is allowed and reads the NUL, so the end of a row and a position outside
    // the text both give 0.
    if (line == nullptr || column < 0 || column >= line->m_len1)
        return 0;
    WCHAR c = line->m_text[column];
    if (IS_HIGH_SURROGATE(c) && column + 1 < line->GetLength() &&
        IS_LOW_SURROGATE(line->m_text[column + 1]))
        return utf16_pair_cp(c, line->m_text[column + 1]);
    return c;
}

void CEditData::GetLinesRange(int first, int last, POINT* start, POINT* end) const
{
    *start = {0, first};
    *end = {0, last + 1};
    // The last row has no break after it, so the range takes the break before its first row
    // instead. With 5 rows, rows 3 to 4 run from the end of row 2 to the end of row 4. From row 0
    // on there is no such break and the range is the whole text.
    if (last + 1 == GetLineCount()) {
        if (first > 0)
            *start = {GetLineLength(first - 1), first - 1};
        *end = {GetLineLength(last), last};
    }
}

int CEditData::GetDisplayColumn(int row, int column)
{
    // Normalising keeps the position out of the middle of a pair, so a walk in steps of one or two
    // units ends exactly on it.
    POINT pos = {column, row};
    NormalizePos(&pos);
    CEditLine* line = GetLine(pos.y);
    CCharWidthCache& cache = m_disp.m_widthCache;
    int tab = cache.m_tabSize > 0 ? cache.m_tabSize : kDefaultTabSize;
    int col = 0;
    for (int i = 0; i < pos.x;) {
        WCHAR c = line->m_text[i];
        if (c == kTab) {
            // With tab size 4, a tab at column 5 goes to 8 and one at column 8 goes to 12.
            col += tab - col % tab;
            ++i;
            continue;
        }
        int units = IS_HIGH_SURROGATE(c) && i + 1 < line->GetLength() &&
                            IS_LOW_SURROGATE(line->m_text[i + 1])
                        ? 2
                        : 1;
        unsigned cp = units == 2 ? utf16_pair_cp(c, line->m_text[i + 1]) : c;
        // Not measured yet and no measuring context at hand: counted narrow.
        int width = units == 1 ? cache.GetStoredWidth(c) : -1;
        if (width < 0 && m_disp.m_measureDC != nullptr)
            width = cache.GetWidth(m_disp.m_measureDC.get(), cp);
        col += width >= cache.m_wideThreshold ? 2 : 1;
        i += units;
    }
    return col;
}

void CEditData::SetWidestLine(int row)
{
    CEditLine* line = GetLine(row);
    if (line == nullptr)
        return;
    m_widestWidth = line->m_width;
    m_widestLine = line;
    m_widestRemoved = false;
}

void CEditData::RefreshWidestLine()
{
    // The widths differ once the widest row has been measured anew, and the flag is set when
    // ReplaceCore destroyed it; either one leads to a scan of all rows. Of equally wide rows the
    // first wins.
    if (!m_widestRemoved && m_widestLine != nullptr && m_widestLine->m_width == m_widestWidth)
        return;
    int widest = 0;
    const int lineCount = GetLineCount();
    for (int i = 0; i < lineCount; ++i)
        if (m_lines.Get(i)->m_width > m_lines.Get(widest)->m_width)
            widest = i;
    SetWidestLine(widest);
}

long long CEditData::GetTextLength() const
{
    // Breaks count only between rows: 3 rows with 10 units and CR LF give 2 * 2 + 10 = 14. The
    // product is taken in 64 bits because it can pass the int range.
    return static_cast<long long>(GetLineCount() - 1) * m_lineEndLen + m_charCount;
}

// ---- caret

int CEditData::IsCaretAtStart() const
{
    return m_caret.x == 0 && m_caret.y == 0 ? 1 : 0;
}

int CEditData::IsCaretAtEnd() const
{
    return m_caret.y == GetLineCount() - 1 && m_caret.x == GetLineLength(m_caret.y) ? 1 : 0;
}

const WCHAR* CEditData::GetCaretText() const
{
    CEditLine* line = GetLine(m_caret.y);
    return line != nullptr ? line->m_text + m_caret.x : g_emptyLineText;
}

unsigned CEditData::GetPrevChar() const
{
    // The start of a later row reports the break before it as CR, whatever the line-end mode.
    if (m_caret.x == 0)
        return m_caret.y == 0 ? 0 : kCR;
    const WCHAR* text = GetLineText(m_caret.y);
    WCHAR c = text[m_caret.x - 1];
    if (IS_LOW_SURROGATE(c) && m_caret.x >= 2 && IS_HIGH_SURROGATE(text[m_caret.x - 2]))
        return utf16_pair_cp(text[m_caret.x - 2], c);
    return c;
}

void CEditData::SetCaretPos(int row, int column)
{
    POINT pos = {column, row};
    NormalizePos(&pos);
    m_caret = pos;
    // Ending the recording here keeps text typed at the new place out of the record for the old
    // one.
    EndUndoRecording();
    m_colMemory = -1;
}

void CEditData::MoveCaretByChars(int n)
{
    EndUndoRecording();
    MovePos(&m_caret, n);
    m_colMemory = -1;
}

void CEditData::MoveCaretByRows(int n)
{
    if (n == 0)
        return;
    EndUndoRecording();
    ShiftCaretRow(n);
    m_caret.x = 0;
    NormalizePos(&m_caret);
    m_colMemory = -1;
}

void CEditData::MoveCaretToEnd()
{
    int last = GetLineCount() - 1;
    POINT end = {GetLineLength(last), last};
    // When the caret is already at the end, the undo recording is left running.
    if (m_caret.x == end.x && m_caret.y == end.y)
        return;
    m_caret = end;
    EndUndoRecording();
    m_colMemory = -1;
}

void CEditData::ShiftCaretRow(int n)
{
    // Adding in 64 bits lets even INT_MAX clamp to the last row instead of overflowing.
    long long row = static_cast<long long>(m_caret.y) + n;
    m_caret.y = static_cast<LONG>(std::clamp<long long>(row, 0, GetLineCount() - 1));
    CEditLine* line = m_lines.Get(m_caret.y);
    if (m_caret.x > line->GetLength())
        m_caret.x = line->GetLength();
    // The column is kept from another row and may fall inside a pair of this one; the caret then
    // goes before the pair.
    if (BetweenPair(line, m_caret.x))
        --m_caret.x;
}

void CEditCaretRestorer::Restore()
{
    // SetCaretPos clamps, so the saved position may lie outside a text that has become shorter
    // since.
    m_data->SetCaretPos(m_row, m_column);
}

// ---- positions

void CEditData::NormalizePos(POINT* pos) const
{
    pos->y = std::clamp<LONG>(pos->y, 0, GetLineCount() - 1);
    CEditLine* line = m_lines.Get(pos->y);
    pos->x = std::clamp<LONG>(pos->x, 0, line->GetLength());
    if (BetweenPair(line, pos->x))
        --pos->x;
}

void CEditData::AdvancePos(POINT* pos, int n) const
{
    // A break counts as one unit. From column 3 of a 5-unit row, 4 units take 2 to the row's end,
    // 1 for the break and 1 on the next row, ending at column 1. Beyond the last row the position
    // stops at the end of the text.
    int last = GetLineCount() - 1;
    long long left = n;
    while (left > 0) {
        int len = m_lines.Get(pos->y)->GetLength();
        if (pos->x + left <= len || pos->y >= last) {
            pos->x = static_cast<LONG>(std::min<long long>(pos->x + left, len));
            return;
        }
        left -= len - pos->x + 1;
        ++pos->y;
        pos->x = 0;
    }
}

void CEditData::MovePos(POINT* pos, int n) const
{
    // A forward move that ends inside a pair goes on past it, and other moves go back before it,
    // so a step of 1 or -1 crosses a whole pair instead of sticking at it.
    if (n > 0) {
        AdvancePos(pos, n);
        if (BetweenPair(m_lines.Get(pos->y), pos->x))
            ++pos->x;
        return;
    }
    // Negating in 64 bits keeps INT_MIN valid.
    long long left = -static_cast<long long>(n);
    while (left > 0) {
        if (pos->x >= left) {
            pos->x -= static_cast<LONG>(left);
            break;
        }
        if (pos->y == 0) {
            pos->x = 0;
            break;
        }
        // From column 2, 4 units back take 2 to the row's start and 1 for the break, which leaves
        // 1 to take from the end of the row above.
        left -= pos->x + 1;
        --pos->y;
        pos->x = m_lines.Get(pos->y)->GetLength();
    }
    if (BetweenPair(m_lines.Get(pos->y), pos->x))
        --pos->x;
}

// ---- edit primitives

CUndoRecord* CEditData::OpenRecord() const
{
    // Null when nothing is being recorded; ReplaceCore takes a null record as a change to leave
    // unrecorded.
    return m_undo->m_recType != 0 ? m_undo->m_curRecord : nullptr;
}

// Replaces the units from start up to end by text: first everything that can fail, then the
// changes. Both positions must lie in the text, start not after end. On success after is the
// position behind the inserted text; the caret and the change marks are left to the callers.
int CEditData::ReplaceCore(POINT start, POINT end, std::u16string_view text, CUndoRecord* delRec,
                           CUndoRecord* insRec, POINT* after)
{
    if (m_lines.GetCount() == 0)
        return 1;
    // Reported even if the replacement then fails: laying out unchanged rows again costs time but
    // gives the same result.
    NoteRowsChanged(start.y);
    std::u16string copy;
    if (!text.empty() && Overlaps(m_lines.Get(start.y), text)) {
        copy.assign(text); // the row's buffer may move while it grows
        text = copy;
    }
    const ReplacePlan plan = PlanReplace(m_lines, start, end, text);
    // An empty range with no text succeeds without marking a row dirty.
    if (plan.delUnits == 0 && text.empty()) {
        *after = start;
        return 0;
    }
    // Keeps the character count and the row count within int. Subtracting from INT_MAX, not adding
    // to the counts, keeps the test itself from overflowing.
    if (plan.insChars - plan.delChars > INT_MAX - m_charCount ||
        plan.breaks > INT_MAX - GetLineCount() - 8)
        return 1;

    // Take everything first.
    CEditLine* S = m_lines.Get(start.y);
    CEditLine* E = m_lines.Get(end.y);
    if (ReserveUndo(delRec, insRec, plan) != 0)
        return 1;
    // Only the growth is reserved, because the old rows leave the array before the new ones enter:
    // 5 breaks over 2 removed rows need room for 3 more. InsertRows relies on this room, so its
    // result is not looked at.
    if (plan.breaks > plan.removed && m_lines.Reserve(plan.breaks - plan.removed) != 0)
        return 1;
    NewRows fresh(plan.breaks);
    CEditLine** rows = fresh.rows();
    if (rows == nullptr || MakeNewRows(text, plan, rows) != 0)
        return 1;
    // Growing may move the row's buffer. That is why text taken from it was copied above, and why
    // the tail's address is computed only after this point.
    if (plan.firstRowUnits > S->GetLength() && S->Reserve(plan.firstRowUnits) != 0)
        return 1;

    // Nothing below can fail.
    if (delRec != nullptr)
        RecordRemoved(delRec, m_lines, start, end, plan);
    // When one record takes both texts, the removed one comes first. Both are written while the
    // old rows are still intact.
    if (insRec != nullptr)
        RecordInserted(insRec, text);
    FillNewRows(text, E->m_text + end.x, plan, rows);
    int oldLength = S->GetLength();
    RewriteFirstRow(S, E->m_text + end.x, start.x, plan);
    // Flags other than LINE_BLOCK_TEXT go with the end of a row: joining rows brings those of E to
    // S, and a break hands them on to the last new row. LINE_BLOCK_TEXT stays with the row object
    // that had it.
    if (plan.removed > 0)
        S->m_flags = (E->m_flags & ~LINE_BLOCK_TEXT) | (S->m_flags & LINE_BLOCK_TEXT);
    if (plan.breaks > 0) {
        rows[plan.breaks - 1]->m_flags = (S->m_flags & ~LINE_BLOCK_TEXT) | LINE_DIRTY;
        S->m_flags &= LINE_BLOCK_TEXT;
    }
    S->m_flags |= LINE_DIRTY;
    // If the widest row is among those destroyed, S stands in for it so that the pointer stays
    // valid, and the flag makes RefreshWidestLine scan again.
    for (int r = start.y + 1; r <= end.y; ++r) {
        CEditLine* line = m_lines.Get(r);
        if (line == m_widestLine) {
            m_widestLine = S;
            m_widestWidth = S->m_width;
            m_widestRemoved = true;
        }
        CEditLine::Destroy(line);
    }
    m_lines.RemoveRows(start.y + 1, plan.removed);
    if (plan.breaks > 0)
        m_lines.InsertRows(start.y + 1, rows, plan.breaks);
    // The rows belong to m_lines now; without this the list's destructor would free them while the
    // text still uses them.
    fresh.Keep();
    m_charCount += plan.insChars - plan.delChars;
    if (plan.firstRowUnits < oldLength)
        S->ShrinkIfSpare();
    // With 2 breaks and a last segment of 3 units, after is column 3, two rows below start.
    if (plan.breaks == 0)
        *after = {static_cast<LONG>(start.x + plan.first.size()), start.y};
    else
        *after = {static_cast<LONG>(plan.last.size()), start.y + plan.breaks};
    return 0;
}

int CEditData::InsertText(const WCHAR* text, int resetColumnMemory)
{
    return InsertText(text != nullptr ? std::u16string_view(text) : std::u16string_view(),
                      resetColumnMemory);
}

// Returns how many units of text fit on top of length. A break costs m_lineEndLen in whatever form
// it arrives. With a limit of 10, a length of 8 and CR LF line ends, two letters fit but a break
// behind them would need 12, so the result is 2.
int CEditData::FitToMaxLength(std::u16string_view text, long long length, bool* truncated) const
{
    *truncated = true;
    for (std::size_t i = 0; i < text.size(); ++i) {
        WCHAR c = text[i];
        // This LF was already paid for with its CR.
        if (c == kLF && i > 0 && text[i - 1] == kCR)
            continue;
        if (c == kCR || c == kLF) {
            if (m_maxLength < length + m_lineEndLen)
                return static_cast<int>(i);
            length += m_lineEndLen;
            continue;
        }
        if (m_maxLength < length + 1) {
            // A pair whose second half does not fit goes as a whole.
            return static_cast<int>(i > 0 && IS_HIGH_SURROGATE(text[i - 1]) ? i - 1 : i);
        }
        ++length;
    }
    *truncated = false;
    return static_cast<int>(text.size());
}

int CEditData::InsertText(std::u16string_view text, int resetColumnMemory)
{
    ++m_editCount;
    if (!text.empty()) {
        // InsertLines finds this new record through OpenRecord. Its position is stored before the
        // insertion moves the caret, because undo deletes from there.
        if (m_undo->NewRecord(UNDO_INSERT, 0) != 0)
            return 1;
        CUndoRecord* record = m_undo->m_curRecord;
        record->m_row = m_caret.y;
        record->m_column = m_caret.x;
        bool truncated = false;
        std::u16string_view fits = text;
        if (m_maxLength > 0)
            fits = text.substr(
                0, static_cast<std::size_t>(FitToMaxLength(text, GetTextLength(), &truncated)));
        int failed = !fits.empty() ? InsertLines(fits) : 0;
        if (failed || truncated) {
            m_undo->CancelRecord(record);
            if (truncated && !failed)
                MessageBeep(MB_ICONEXCLAMATION);
            EndUndoRecording();
            m_colMemory = -1;
            return 1;
        }
    }
    EndUndoRecording();
    if (resetColumnMemory == 1)
        m_colMemory = -1;
    NotifyListener();
    return 0;
}

int CEditData::InsertLines(std::u16string_view text)
{
    POINT after;
    if (ReplaceCore(m_caret, m_caret, text, nullptr, OpenRecord(), &after) != 0)
        return 1;
    // Each row touched takes this step's id, even one that an earlier step had marked.
    int id = m_undo->GetCurrentId();
    for (int r = m_caret.y; r <= after.y; ++r)
        m_lines.Get(r)->m_changeMark = id;
    m_caret = after;
    return 0;
}

// Writes into the record the caller has open and opens none itself; counting the edit and calling
// the listener are also left to the caller.
int CEditData::InsertChar(WCHAR c)
{
    // A break comes in as CR, so the LF of a typed CR LF makes no second row.
    if (c == kLF)
        return 0;
    if (m_maxLength > 0) {
        long long length = GetTextLength();
        if (c == kCR && m_maxLength < length + m_lineEndLen) {
            MessageBeep(MB_ICONEXCLAMATION);
            return 1;
        }
        // When the second half of a pair does not fit, the first half is already in the text and
        // has to go too.
        if (c != kCR && m_maxLength < length + 1) {
            if (m_caret.x > 0 && IS_HIGH_SURROGATE(GetLineText(m_caret.y)[m_caret.x - 1]))
                DropHalfPair();
            MessageBeep(MB_ICONEXCLAMATION);
            return 1;
        }
    }
    if (c == kCR)
        return InsertLineBreak();
    POINT after;
    if (ReplaceCore(m_caret, m_caret, std::u16string_view(&c, 1), nullptr, OpenRecord(), &after) !=
        0)
        return 1;
    m_caret = after;
    MarkLineChanged(m_caret.y);
    return 0;
}

void CEditData::DropHalfPair()
{
    // Typed just before into the open insert record: take it back out of the record too, so
    // that undoing the record removes exactly what stays in the text.
    CUndoRecord* open = OpenRecord();
    WCHAR half = GetLineText(m_caret.y)[m_caret.x - 1];
    bool typed = open != nullptr && open->m_type == UNDO_INSERT && open->m_length > 0 &&
                 open->m_text[open->m_length - 1] == half;
    POINT start = {m_caret.x - 1, m_caret.y};
    POINT after;
    if (ReplaceCore(start, m_caret, {}, typed ? nullptr : open, nullptr, &after) != 0)
        return;
    // Shortened only after the text has changed, so a failed ReplaceCore leaves record and text in
    // step.
    if (typed)
        --open->m_length;
    m_caret = start;
    MarkLineChanged(m_caret.y);
}

int CEditData::InsertLineBreak()
{
    POINT after;
    if (ReplaceCore(m_caret, m_caret, std::u16string_view(&kCR, 1), nullptr, OpenRecord(),
                    &after) != 0)
        return 1;
    int id = m_undo->GetCurrentId();
    m_lines.Get(m_caret.y)->m_changeMark = id;
    m_lines.Get(after.y)->m_changeMark = id;
    m_caret = after;
    return 0;
}

int CEditData::DeletePrevChar()
{
    if (m_caret.x == 0 && m_caret.y == 0)
        return 0;
    // At column 0 the range is the break, which joins this row to the one above. Otherwise it is
    // one unit, even if that is half a pair. Repeated calls append units in backward order, which
    // ReplayUndo turns round for UNDO_BACKSPACE.
    POINT start = m_caret.x > 0 ? POINT{m_caret.x - 1, m_caret.y}
                                : POINT{GetLineLength(m_caret.y - 1), m_caret.y - 1};
    POINT after;
    if (ReplaceCore(start, m_caret, {}, OpenRecord(), nullptr, &after) != 0)
        return 1;
    m_caret = start;
    MarkLineChanged(m_caret.y);
    return 0;
}

int CEditData::DeleteRange(POINT start, POINT end, int, int record)
{
    ++m_editCount;
    CUndoRecord* deleted = nullptr;
    if (record) {
        if (m_undo->NewRecord(UNDO_DELETE, 0) != 0)
            return 1;
        // The record holds the start of the range: undo inserts the text there, and redo deletes
        // the same number of units from there.
        deleted = m_undo->m_curRecord;
        deleted->m_row = start.y;
        deleted->m_column = start.x;
    }
    POINT after;
    if (ReplaceCore(start, end, {}, deleted, nullptr, &after) != 0) {
        m_undo->CancelRecord(deleted);
        EndUndoRecording();
        return 1;
    }
    EndUndoRecording();
    m_caret = start;
    if (record)
        m_lines.Get(start.y)->m_changeMark = m_undo->GetCurrentId();
    else
        MarkLineChanged(start.y);
    m_colMemory = -1;
    NotifyListener();
    return 0;
}

int CEditData::ReplaceRange(POINT start, POINT end, std::u16string_view text)
{
    m_editCount += 2;
    // The group ties the caret, the deletion and the insertion into one step. Undo goes from last
    // to first: it takes out the new text, puts back the old and then restores the caret.
    CUndoGroupGuard group(m_undo.get(), 0);
    if (group.GetResult() != 0)
        return 1;
    CUndoRecord* records[3] = {};
    auto cancel = [&] {
        // The newest record is cancelled first, the reverse of the order in which they were
        // opened.
        for (int i = 2; i >= 0; --i)
            m_undo->CancelRecord(records[i]);
        EndUndoRecording();
        return 1;
    };
    if (RecordCaretUndo() != 0)
        return cancel();
    records[0] = m_undo->m_curRecord;
    bool removes = start.x != end.x || start.y != end.y;
    if (removes) {
        if (m_undo->NewRecord(UNDO_DELETE, 0) != 0)
            return cancel();
        records[1] = m_undo->m_curRecord;
    }
    bool truncated = false;
    std::u16string_view fits = text;
    if (m_maxLength > 0 && !text.empty()) {
        // The limit applies to the text as it will be once the range is gone.
        long long removedLength = static_cast<long long>(end.y - start.y) * m_lineEndLen;
        // Counted the way GetTextLength counts: from column 3 of a 5-unit row to column 2 of the
        // next row with CR LF is 2 + 2 + 2 = 6.
        for (int r = start.y; r <= end.y; ++r)
            removedLength += (r == end.y ? end.x : GetLineLength(r)) - (r == start.y ? start.x : 0);
        int fit = FitToMaxLength(text, GetTextLength() - removedLength, &truncated);
        fits = text.substr(0, static_cast<std::size_t>(fit));
    }
    if (!fits.empty()) {
        if (m_undo->NewRecord(UNDO_INSERT, 0) != 0)
            return cancel();
        records[2] = m_undo->m_curRecord;
    }
    // Both records start at the same place, since the new text goes in where the old one was taken
    // out.
    for (CUndoRecord* r : {records[1], records[2]}) {
        if (r != nullptr) {
            r->m_row = start.y;
            r->m_column = start.x;
        }
    }
    POINT after;
    if (ReplaceCore(start, end, fits, records[1], records[2], &after) != 0)
        return cancel();
    int id = m_undo->GetCurrentId();
    for (int r = start.y; r <= after.y; ++r)
        m_lines.Get(r)->m_changeMark = id;
    m_caret = after;
    EndUndoRecording();
    m_colMemory = -1;
    // The part that fits is in the text by now; 1 tells the caller that the rest was dropped.
    if (truncated) {
        MessageBeep(MB_ICONEXCLAMATION);
        return 1;
    }
    NotifyListener();
    return 0;
}

void CEditData::SwapRowRecords(int a, int b)
{
    // Rows outside the text are ignored. The same swap done twice restores the order, so undo and
    // redo can both use this call.
    if (a == b || GetLine(a) == nullptr || GetLine(b) == nullptr)
        return;
    NoteRowsChanged(a < b ? a : b);
    CEditLine* la = m_lines.Get(a);
    m_lines.Set(a, m_lines.Get(b));
    m_lines.Set(b, la);
}

// ---- modified state

bool CEditData::AtSavePoint() const
{
    if (m_undo->GetCurrentId() != m_savePoint)
        return false;
    // The empty bottom of the ring stands for the saved text only while nothing fell out.
    return m_savePoint != 0 || m_undo->m_droppedSteps == m_savePointDrops;
}

int CEditData::IsModified() const
{
    return AtSavePoint() ? 0 : 1;
}

void CEditData::SetUnmodified()
{
    // The present text becomes the reference, so the old marks lose their meaning. The drop count
    // is stored for the test AtSavePoint makes when the save point is 0.
    for (int r = 0; r < m_lines.GetCount(); ++r)
        m_lines.Get(r)->m_changeMark = -1;
    m_savePoint = m_undo->GetCurrentId();
    m_savePointDrops = m_undo->m_droppedSteps;
}

void CEditData::MarkLineChanged(int row)
{
    CEditLine* line = GetLine(row);
    if (line == nullptr)
        return;
    int id = m_undo->GetCurrentId();
    // While recording, a marked row keeps its earlier id, so undoing a later step does not make it
    // look unchanged.
    if (m_undo->m_recType != 0) {
        if (line->m_changeMark == -1)
            line->m_changeMark = id;
        return;
    }
    if (m_undoRedoState == kUndoRedoNone)
        return;
    // Replaying toward the save point clears the marks this step set, and replaying away from it
    // marks unmarked rows. With the save point at 3, undoing step 5 turns a mark of 5 into -1;
    // undoing step 3 gives an unmarked row the mark 3, and redoing it clears that again.
    bool toward = m_undoRedoState == kUndoRedoUndoing ? m_savePoint < id : m_savePoint >= id;
    if (toward) {
        if (line->m_changeMark == id)
            line->m_changeMark = -1;
    } else if (line->m_changeMark == -1) {
        line->m_changeMark = id;
    }
}

void CEditData::NotifyListener()
{
    if (m_listener != nullptr)
        m_listener->OnChange();
}

// ---- undo and redo

int CEditData::RecordCaretUndo()
{
    if (m_undo->NewRecord(UNDO_CARET, 1) != 0)
        return 1;
    m_undo->m_curRecord->m_row = m_caret.y;
    m_undo->m_curRecord->m_column = m_caret.x;
    return 0;
}

int CEditData::DeleteNoRecord(POINT start, int units)
{
    POINT end = start;
    // units is a record's length, in which a break is one unit; AdvancePos counts the same way, so
    // the range covers just what the record holds.
    AdvancePos(&end, units);
    POINT after;
    if (ReplaceCore(start, end, {}, nullptr, nullptr, &after) != 0)
        return 1;
    m_caret = start;
    MarkLineChanged(start.y);
    return 0;
}

int CEditData::ReplayUndo(CUndoRecord* r)
{
    POINT pos = {r->m_column, r->m_row};
    POINT after;
    switch (r->m_type) {
    case UNDO_INSERT:
        return r->m_length > 0 ? DeleteNoRecord(pos, r->m_length) : 0;
    case UNDO_BACKSPACE:
    case UNDO_DELETE: {
        if (r->m_length == 0)
            return 0;
        std::u16string_view text(r->m_text, static_cast<std::size_t>(r->m_length));
        std::u16string reversed;
        // Backspacing over abc records cba, so the text is turned round before it goes back in.
        // The halves of a pair were recorded in reverse as well and come out in the right order.
        if (r->m_type == UNDO_BACKSPACE) {
            reversed.assign(text.rbegin(), text.rend());
            text = reversed;
        }
        if (ReplaceCore(pos, pos, text, nullptr, nullptr, &after) != 0)
            return 1;
        for (int row = pos.y; row <= after.y; ++row)
            MarkLineChanged(row);
        // Restored backspaced text leaves the caret behind it, other deleted text leaves the caret
        // before it.
        m_caret = r->m_type == UNDO_BACKSPACE ? after : pos;
        return 0;
    }
    case UNDO_CARET:
        NormalizePos(&pos);
        m_caret = pos;
        return 0;
    case UNDO_SWAP_LINES:
        // In this record m_row and m_column are the two swapped rows, not a position.
        SwapRowRecords(r->m_row, r->m_column);
        return 0;
    case UNDO_ROW_ORDER:
        ApplyRowOrder(r, true);
        return 0;
    case UNDO_REPLACE_LOG:
        return ReplayReplaceLog(r, true);
    default:
        return 0;
    }
}

int CEditData::ReplayRedo(CUndoRecord* r)
{
    POINT pos = {r->m_column, r->m_row};
    POINT after;
    switch (r->m_type) {
    case UNDO_INSERT:
        if (r->m_length == 0)
            return 0;
        if (ReplaceCore(pos, pos, std::u16string_view(r->m_text, r->m_length), nullptr, nullptr,
                        &after) != 0)
            return 1;
        for (int row = pos.y; row <= after.y; ++row)
            MarkLineChanged(row);
        m_caret = after;
        return 0;
    case UNDO_BACKSPACE:
    case UNDO_DELETE:
        // Only the length matters here, so it makes no difference that backspaced units were
        // recorded in reverse.
        return r->m_length > 0 ? DeleteNoRecord(pos, r->m_length) : 0;
    case UNDO_CARET:
        NormalizePos(&pos);
        m_caret = pos;
        return 0;
    case UNDO_SWAP_LINES:
        SwapRowRecords(r->m_row, r->m_column);
        return 0;
    case UNDO_ROW_ORDER:
        ApplyRowOrder(r, false);
        return 0;
    case UNDO_REPLACE_LOG:
        return ReplayReplaceLog(r, false);
    default:
        return 0;
    }
}

int CEditData::Undo()
{
    ++m_editCount;
    EndUndoRecording();
    CUndoRecord* r = m_undo->m_curRecord;
    if (r == nullptr)
        return 1;
    m_undoRedoState = kUndoRedoUndoing;
    POINT caret = m_caret;
    // A record's position is right only for the text as it was when that record was made, so the
    // later records of the step must be taken back first.
    while (r->m_next != nullptr)
        r = r->m_next;
    for (; r != nullptr; r = r->m_prev) {
        if (ReplayUndo(r) != 0) {
            // Out of memory: put back what this step already took back.
            for (CUndoRecord* done = r->m_next; done != nullptr; done = done->m_next)
                ReplayRedo(done);
            m_caret = caret;
            m_undoRedoState = kUndoRedoNone;
            return 1;
        }
    }
    m_colMemory = -1;
    // The step stays the current one during the replay because MarkLineChanged asks the list for
    // its id; only now does the list move to the step before.
    m_undo->m_curSlot = m_undo->PrevSlot(m_undo->m_curSlot);
    m_undo->m_curRecord = m_undo->GetSlot(m_undo->m_curSlot);
    if (AtSavePoint())
        SetUnmodified();
    m_undoRedoState = kUndoRedoNone;
    NotifyListener();
    return 0;
}

int CEditData::Redo()
{
    ++m_editCount;
    EndUndoRecording();
    int next = m_undo->NextSlot(m_undo->m_curSlot);
    CUndoRecord* first = m_undo->GetSlot(next);
    if (first == nullptr)
        return 1;
    // Kept for the failure path. The list moves onto the step before the replay starts, so
    // MarkLineChanged gets the id of the step being repeated.
    int previous = m_undo->m_curSlot;
    CUndoRecord* previousRecord = m_undo->m_curRecord;
    m_undo->m_curSlot = next;
    m_undo->m_curRecord = first;
    m_undoRedoState = kUndoRedoRedoing;
    POINT caret = m_caret;
    for (CUndoRecord* r = first; r != nullptr; r = r->m_next) {
        if (ReplayRedo(r) != 0) {
            // Out of memory: take back what this step already repeated.
            for (CUndoRecord* done = r->m_prev; done != nullptr; done = done->m_prev)
                ReplayUndo(done);
            m_undo->m_curSlot = previous;
            m_undo->m_curRecord = previousRecord;
            m_caret = caret;
            m_undoRedoState = kUndoRedoNone;
            return 1;
        }
    }
    m_colMemory = -1;
    if (AtSavePoint())
        SetUnmodified();
    m_undoRedoState = kUndoRedoNone;
    NotifyListener();
    return 0;
}

bool CEditData::NextStepRows(bool redo, int* first, int* last)
{
    EndUndoRecording();
    const CUndoRecord* r =
        redo ? m_undo->GetSlot(m_undo->NextSlot(m_undo->m_curSlot)) : m_undo->m_curRecord;
    if (r == nullptr)
        return false;
    // A record's replay moves the rows below it by the line ends of its text at most, and
    // never above its own row.
    int low = INT_MAX;
    int high = -1;
    int lineEnds = 0;
    for (; r != nullptr; r = r->m_next) {
        // False here means that no row range is given, not that there is no step, so a caller must
        // not take it as nothing to undo or redo.
        if (r->m_type == UNDO_ROW_ORDER || r->m_type == UNDO_REPLACE_LOG)
            return false;
        low = std::min(low, r->m_row);
        high = std::max(high, r->m_row);
        // The second row of a swap is in m_column: swapping rows 7 and 2 widens the range to 2 up
        // to 7.
        if (r->m_type == UNDO_SWAP_LINES) {
            low = std::min(low, r->m_column);
            high = std::max(high, r->m_column);
        } else if (r->m_type != UNDO_CARET && r->m_text != nullptr) {
            lineEnds += static_cast<int>(std::count(r->m_text, r->m_text + r->m_length, u'\n'));
        }
    }
    *first = std::max(low, 0);
    *last = high + lineEnds;
    return true;
}

// ---- wrapping

int CEditData::CalcWrapPos(const WCHAR* text, int len, int width, CMeasureDC* dc,
                           CCharWidthCache& cache) const
{
    // The result is the number of units that go on one display row. With width 50 and advances of
    // 20, two characters fit and the third would reach 60, so two one-unit characters give 2.
    int tab = cache.GetTabStop();
    int sum = 0;
    int i = 0;
    while (i < len) {
        int units =
            IS_HIGH_SURROGATE(text[i]) && i + 1 < len && IS_LOW_SURROGATE(text[i + 1]) ? 2 : 1;
        int advance;
        bool fits;
        if (text[i] == kTab) {
            advance = tab > 0 ? tab - sum % tab : 0;
            // A tab needs only 2 pixels left, even if its advance reaches beyond the width. With
            // width 100 and stops of 32, a tab at 96 stays on the row and moves the sum to 128, so
            // what follows it wraps.
            fits = width - sum >= 2;
        } else {
            unsigned cp = units == 2 ? utf16_pair_cp(text[i], text[i + 1]) : text[i];
            advance = cache.GetAdvance(dc, cp);
            fits = sum + advance <= width;
        }
        if (!fits) {
            // Every display row takes at least one character, however narrow the width.
            return i > 0 ? i : units;
        }
        sum += advance;
        i += units;
    }
    return i;
}
