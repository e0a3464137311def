// The text model as a text source of the regular-expression engine, with the range anchors
// bound to the selection, and the searches, template expansion, replace-all and line filters
// that the editor's find and replace commands and the file grep run on it.
#include "text/edit_data.h"

#include "platform/base/message_box.h"

#include <algorithm>
#include <optional>
#include <string>

namespace {

// The engine reads every row break as this one unit; the rows themselves store none.
constexpr WCHAR kLFText[] = u"\n";
constexpr WCHAR kEmptyText[] = u"";
constexpr WCHAR kTitle[] = u"Message";
constexpr WCHAR kWrapForward[] =
    u"ファイルの終わりまで検索しました。\nファイルの先頭から検索しますか？";
constexpr WCHAR kWrapBackward[] =
    u"ファイルの先頭まで検索しました。\nファイルの終わりから検索しますか？";

CEditData* Data(void* data)
{
    return static_cast<CEditData*>(data);
}

// Gives the text from pos on. A column at or past the row's length stands on the row's break, and
// a row outside the text reads as empty.
const WCHAR* OpsAt(void* data, rx_pos pos)
{
    CEditData* d = Data(data);
    if (pos.row < 0 || pos.row >= d->GetLineCount())
        return kEmptyText;
    int len = d->GetLineLength(pos.row);
    if (pos.col < len)
        return d->GetLineText(pos.row) + std::max(pos.col, 0);
    // No break follows the last row, so its end is the end of its own text rather than an LF.
    return pos.row < d->GetLineCount() - 1 ? kLFText : d->GetLineText(pos.row) + len;
}

// A null result tells the engine that the rows have ended, while a row above the text counts as an
// empty line. The length leaves out the break.
const WCHAR* OpsLine(void* data, int32_t row, int32_t* length)
{
    CEditData* d = Data(data);
    if (row >= d->GetLineCount())
        return nullptr;
    if (row < 0) {
        *length = 0;
        return kEmptyText;
    }
    // A search asks for every row of the text: the line is looked up once.
    const CEditLine* line = d->GetLine(row);
    *length = line->GetLength();
    // An empty row gives the same pointer as OpsAt at its column 0: the LF, or the row's end on
    // the last row.
    return *length > 0 ? line->m_text : OpsAt(data, {row, 0});
}

// Steps one character on, with the break as a step of its own: in the row "ab" the columns go 0,
// 1, 2, then column 0 of the next row. From the end of the last row it moves to the row after it,
// and there it stays.
const WCHAR* OpsNext(void* data, rx_pos* pos)
{
    CEditData* d = Data(data);
    if (pos->row >= d->GetLineCount())
        return kEmptyText;
    int len = d->GetLineLength(pos->row);
    if (pos->row >= 0 && pos->col < len) {
        const WCHAR* text = d->GetLineText(pos->row);
        // The bound on the column keeps a high surrogate that ends the row from carrying the
        // position past the row's end.
        pos->col += IS_HIGH_SURROGATE(text[pos->col]) && pos->col + 1 < len ? 2 : 1;
    } else {
        ++pos->row;
        pos->col = 0;
    }
    return OpsAt(data, *pos);
}

// The reverse of OpsNext: from column 0 it goes to the end of the row above, which is where that
// row's break stands. At the very start of the text pos stays as it is.
const WCHAR* OpsPrev(void* data, rx_pos* pos)
{
    CEditData* d = Data(data);
    if (pos->col > 0) {
        const WCHAR* text = d->GetLineText(pos->row);
        // Two units are taken back only when both halves of a pair are there; a lone surrogate
        // counts as one character.
        pos->col -= pos->col >= 2 && IS_HIGH_SURROGATE(text[pos->col - 2]) &&
                            IS_LOW_SURROGATE(text[pos->col - 1])
                        ? 2
                        : 1;
        return OpsAt(data, *pos);
    }
    if (pos->row <= 0)
        return kEmptyText;
    // The min brings a position below the text back to the last row: with 3 rows, both row 3 and
    // row 7 lead to the end of row 2.
    pos->row = std::min(pos->row, d->GetLineCount()) - 1;
    pos->col = d->GetLineLength(pos->row);
    return OpsAt(data, *pos);
}

const WCHAR* OpsNextLine(void* data, rx_pos* pos)
{
    CEditData* d = Data(data);
    if (pos->row >= d->GetLineCount() - 1)
        return nullptr;
    ++pos->row;
    pos->col = 0;
    return OpsAt(data, *pos);
}

// Counts units from one position to a later one, with each break as one. With the rows "abc", "de"
// and "f", row 0 column 1 to row 2 column 1 is 3 + 3 + 1 = 7. The searches return their match
// lengths in this measure, and ReplaceAll hands them to AdvancePos to find the match end again.
// The result is wrong if to lies before from.
int OpsDistance(void* data, rx_pos from, rx_pos to)
{
    CEditData* d = Data(data);
    if (from.row == to.row)
        return to.col - from.col;
    long long n = static_cast<long long>(d->GetLineLength(from.row)) - from.col + 1;
    for (int r = from.row + 1; r < to.row; ++r)
        n += d->GetLineLength(r) + 1;
    n += to.col;
    // The sum runs in 64 bits and is capped, since a huge text can hold more units than an int can
    // count.
    return static_cast<int>(std::min<long long>(n, INT_MAX));
}

int OpsIsLineStart(void*, rx_pos pos)
{
    return pos.col == 0 ? 1 : 0;
}

// The selection as the range anchors see it: false without one or when it is empty.
bool AnchorRange(CEditData* d, POINT* start, POINT* end)
{
    // A negative row at either end means that nothing is selected.
    POINT a = d->m_disp.m_selStart;
    POINT b = d->m_disp.m_selEnd;
    if (a.y < 0 || b.y < 0 || (a.x == b.x && a.y == b.y))
        return false;
    // A selection made backward has its end before its start, so the two are ordered by row and
    // then by column.
    bool swap = b.y < a.y || (b.y == a.y && b.x < a.x);
    *start = swap ? b : a;
    *end = swap ? a : b;
    return true;
}

// Columns where the selected part of a row begins and ends.
bool RowSelection(CEditData* d, int row, int* from, int* to)
{
    POINT start;
    POINT end;
    if (!AnchorRange(d, &start, &end) || row < start.y || row > end.y)
        return false;
    // A box has its own pair of columns on each row. A stream selection is cut only on its first
    // and last rows, and the rows between count from column 0 to their length.
    if (d->m_disp.m_boxSel) {
        d->GetBoxColumns(row, from, to);
        return true;
    }
    *from = row == start.y ? start.x : 0;
    *to = row == end.y ? end.x : d->GetLineLength(row);
    return true;
}

// True at a single position of the text. For a box that is the left edge on its first row, which
// need not be the column where the selection was started.
int OpsRangeStart(void* data, rx_pos pos)
{
    POINT start;
    POINT end;
    int from;
    int to;
    return AnchorRange(Data(data), &start, &end) && pos.row == start.y &&
                   RowSelection(Data(data), pos.row, &from, &to) && pos.col == from
               ? 1
               : 0;
}

int OpsRangeEnd(void* data, rx_pos pos)
{
    POINT start;
    POINT end;
    int from;
    int to;
    return AnchorRange(Data(data), &start, &end) && pos.row == end.y &&
                   RowSelection(Data(data), pos.row, &from, &to) && pos.col == to
               ? 1
               : 0;
}

// True once on each selected row. For a stream from row 1 column 3 to row 3 column 2 these are
// column 3 of row 1 and column 0 of rows 2 and 3.
int OpsRangeRowStart(void* data, rx_pos pos)
{
    int from;
    int to;
    return RowSelection(Data(data), pos.row, &from, &to) && pos.col == from ? 1 : 0;
}

int OpsRangeRowEnd(void* data, rx_pos pos)
{
    int from;
    int to;
    return RowSelection(Data(data), pos.row, &from, &to) && pos.col == to ? 1 : 0;
}

// rx_pos puts the row first and POINT the column, so these two conversions swap the members; a
// plain copy in order would mix them up.
rx_pos ToRx(POINT p)
{
    return {p.y, p.x};
}

POINT FromRx(rx_pos p)
{
    return {p.col, p.row};
}

// One match: where it starts, its length, and its replacement when expanded at once.
struct Match {
    POINT pos;
    // In the measure of OpsDistance, so a break inside the match counts as one.
    int length;
    std::u16string replacement;
};

} // namespace

void CEditData::BindRxOps()
{
    // The entries are matched by position, so their order must stay that of the table's members.
    // The first is the pointer that each callback gets back as data, which ties the table to this
    // one object.
    m_rxOps = {this,          OpsAt,       OpsLine,          OpsNext,
               OpsPrev,       OpsNextLine, OpsDistance,      OpsIsLineStart,
               OpsRangeStart, OpsRangeEnd, OpsRangeRowStart, OpsRangeRowEnd};
}

// Keeps a failure of the engine in m_searchStatus. A plain hit or miss leaves the field alone, so
// the public searches reset it first; after a -1 their callers can then tell "no match" from "the
// search gave up".
int CEditData::RunSearch(rx_pattern* pattern, rx_pos start, rx_pos limit, rx_pos* ms, rx_pos* me)
{
    int result = rx_search(pattern, &m_rxOps, start, limit, ms, me);
    if (result != RX_FOUND && result != RX_NOT_FOUND)
        m_searchStatus = result;
    return result;
}

// Returns the match's column, or -1. Direction 1 takes the first match from column on. Otherwise
// it takes the last match that ends at or before column, where column 0 sets no bound and means
// the whole row.
int CEditData::SearchInLine(int row, int column, int direction, int* length, rx_pattern* pattern)
{
    m_searchStatus = RX_NOT_FOUND;
    if (pattern == nullptr || row < 0 || row >= GetLineCount())
        return -1;
    rx_pos rowEnd = {row, GetLineLength(row)};
    column = std::clamp(column, 0, rowEnd.col);
    rx_pos ms;
    rx_pos me;
    if (direction == 1) {
        if (RunSearch(pattern, {row, column}, rowEnd, &ms, &me) != RX_FOUND)
            return -1;
        *length = OpsDistance(this, ms, me);
        return ms.col;
    }
    // The engine only searches forward, so the last match is found by going through the matches
    // from the row's start and keeping the latest that fits.
    if (RunSearch(pattern, {row, 0}, rowEnd, &ms, &me) != RX_FOUND)
        return -1;
    auto fits = [&](rx_pos e) { return column <= 0 || (e.row == row && e.col <= column); };
    if (column > 0 && (ms == me || !fits(me)))
        return -1;
    rx_pos keptStart = ms;
    rx_pos keptEnd = me;
    bool stale = false;
    for (;;) {
        // The next try starts one character after the kept match's start, not at its end, so that
        // overlapping matches count: for "aa" in "aaa" the match at 0 is followed by the one at 1,
        // and 1 is returned.
        rx_pos p = keptStart;
        OpsNext(this, &p);
        if (p.row != row || p.col > rowEnd.col)
            break;
        int found = RunSearch(pattern, p, rowEnd, &ms, &me);
        // From here the pattern holds the outcome of this search, even a miss, until its match
        // becomes the kept one.
        stale = true;
        // After a failure the kept match may not be the last one, so it is not returned either.
        if (found < 0)
            return -1;
        if (found != RX_FOUND || ms.row != row || !fits(me))
            break;
        keptStart = ms;
        keptEnd = me;
        stale = false;
    }
    // The pattern keeps the last match for template expansion; make it the kept one again.
    if (stale)
        rx_search(pattern, &m_rxOps, keptStart, keptStart, &ms, &me);
    *length = OpsDistance(this, keptStart, keptEnd);
    return keptStart.col;
}

// Searches rowCount rows from startRow downward, or upward for any direction but 1. Returns the
// length of the match, or -1 with *pos left as it was.
int CEditData::SearchLines(POINT* pos, int direction, int startRow, int rowCount,
                           rx_pattern* pattern)
{
    m_searchStatus = RX_NOT_FOUND;
    if (pattern == nullptr || rowCount <= 0)
        return -1;
    if (direction == 1) {
        // One search over all the rows finds the first match of the first row that has one,
        // and lets the engine's strategies skip the rows without.
        int first = std::max(startRow, 0);
        // Added in 64 bits so that a large rowCount cannot overflow, then cut to the last row.
        long long lastRow = std::min<long long>(static_cast<long long>(startRow) + rowCount - 1,
                                                GetLineCount() - 1);
        if (first > lastRow)
            return -1;
        int last = static_cast<int>(lastRow);
        rx_pos ms;
        rx_pos me;
        if (RunSearch(pattern, {first, 0}, {last, GetLineLength(last)}, &ms, &me) != RX_FOUND)
            return -1;
        *pos = FromRx(ms);
        return OpsDistance(this, ms, me);
    }
    // Going up needs the last match of each row, so the rows are searched one at a time.
    for (int i = 0; i < rowCount; ++i) {
        int row = startRow - i;
        if (row < 0)
            break;
        // Rows below the text are passed over but still use up rowCount.
        if (row >= GetLineCount())
            continue;
        int length;
        int col = SearchInLine(row, 0, -1, &length, pattern);
        if (col >= 0) {
            *pos = {col, row};
            return length;
        }
        // Rows further up are not tried after a failure, as a match there might not be the
        // nearest.
        if (m_searchStatus != RX_NOT_FOUND)
            break;
    }
    return -1;
}

// Searches from the caret: the rest of its row, then the rows beyond, then around the end of the
// text if wrap is 1. Returns the match length, -1 for none, or -2 when the user declines to wrap.
int CEditData::Search(POINT* pos, int direction, int wrap, HWND window, rx_pattern* pattern,
                      int* wrapped)
{
    if (wrapped != nullptr)
        *wrapped = 0;
    m_searchStatus = RX_NOT_FOUND;
    if (direction != 1 && direction != -1)
        return -1;
    POINT caret = m_caret;
    int rows = GetLineCount();
    int length = -1;
    // Going backward from column 0 nothing of the row lies before the caret, and SearchInLine
    // would take column 0 as the whole row.
    if (direction == 1 || caret.x > 0) {
        int col = SearchInLine(caret.y, caret.x, direction, &length, pattern);
        if (col >= 0) {
            *pos = {col, caret.y};
            return length;
        }
        if (m_searchStatus != RX_NOT_FOUND)
            return -1;
    }
    // With 10 rows and the caret on row 3, forward covers the 6 rows 4 to 9 and backward the 3
    // rows 2 to 0.
    length = direction == 1 ? SearchLines(pos, 1, caret.y + 1, rows - caret.y - 1, pattern)
                            : SearchLines(pos, -1, caret.y - 1, caret.y, pattern);
    if (length >= 0 || wrap != 1 || m_searchStatus != RX_NOT_FOUND)
        return length;
    // Without a window the search wraps without asking.
    if (window != nullptr && MessageBox(window, direction == 1 ? kWrapForward : kWrapBackward,
                                        kTitle, MB_OKCANCEL | MB_ICONQUESTION) != IDOK)
        return -2;
    if (wrapped != nullptr)
        *wrapped = 1;
    // The caret's row is searched again as a whole, since its other side has not been looked at.
    // With 10 rows and the caret on row 3, forward covers rows 0 to 3 and backward rows 9 to 3.
    return direction == 1 ? SearchLines(pos, 1, 0, caret.y + 1, pattern)
                          : SearchLines(pos, -1, rows - 1, rows - caret.y, pattern);
}

// Fills in the template for the match at start. The groups come from the pattern's last match, so
// this must run before the pattern is used for another search.
CString CEditData::ExpandTemplate(POINT start, int length, const WCHAR* tmpl, rx_pattern* pattern)
{
    POINT end = start;
    AdvancePos(&end, length);
    // The first call has no buffer and only measures. Its count includes the terminator, so 1
    // means an empty result, and the string is cut by one unit after the second call.
    int units = rx_expand_template(&m_rxOps, ToRx(start), ToRx(end), tmpl, pattern, nullptr);
    if (units <= 1)
        return CString();
    std::u16string text(static_cast<std::size_t>(units), u'\0');
    rx_expand_template(&m_rxOps, ToRx(start), ToRx(end), tmpl, pattern, text.data());
    text.resize(static_cast<std::size_t>(units - 1));
    return CString(std::move(text));
}

// Finds the nearest match that ends at or before the caret, without wrapping, and gives the text
// of its first group. Without a match *text is left alone.
int CEditData::GetPrevMatchGroup(POINT* pos, rx_pattern* pattern, CString* text)
{
    m_searchStatus = RX_NOT_FOUND;
    int length = -1;
    if (m_caret.x > 0) {
        int col = SearchInLine(m_caret.y, m_caret.x, -1, &length, pattern);
        if (col >= 0)
            *pos = {col, m_caret.y};
        else
            length = -1;
    }
    if (length < 0 && m_searchStatus == RX_NOT_FOUND)
        length = SearchLines(pos, -1, m_caret.y - 1, m_caret.y, pattern);
    if (length >= 0)
        *text = ExpandTemplate(*pos, length, u"$1", pattern);
    return length;
}

namespace {

// The next match at or after pos, first in its row, then in the rows below.
bool FindFrom(CEditData* d, POINT from, rx_pattern* pattern, Match* m)
{
    int length;
    int col = d->SearchInLine(from.y, from.x, 1, &length, pattern);
    if (col >= 0) {
        m->pos = {col, from.y};
        m->length = length;
        return true;
    }
    // After a failure the rows below are not searched, as a match there might not be the next one.
    if (d->m_searchStatus != RX_NOT_FOUND)
        return false;
    length = d->SearchLines(&m->pos, 1, from.y + 1, d->GetLineCount() - from.y - 1, pattern);
    m->length = length;
    return length >= 0;
}

bool AtTextEnd(const CEditData* d, POINT p)
{
    int last = d->GetLineCount() - 1;
    return p.y >= last && p.x >= d->GetLineLength(last);
}

// Where a match stands against the range Replace All works in.
enum class RangeCheck {
    kTake,
    kStepPast,   // not in the range here: search again one character on
    kNextBoxRow, // past the box's right edge: search again at the next row's left edge
    kStop,       // past the range's end
};

// The range of Replace All: to *end as a stream or as a box. It follows the replacements, so
// *end ends where the range ends in the new text.
class ReplaceAllRange {
public:
    // The range writes through end, so the caller's end point moves along with the text. The tail
    // is measured here, before the first replacement changes the row.
    ReplaceAllRange(CEditData* d, POINT* end, bool box)
        : m_data(d), m_end(end), m_box(box), m_endTail(d->GetLineLength(end->y) - end->x)
    {
    }

    // Besides judging the match, this remembers the box row and its right edge, which
    // NextBoxRowStart and Follow rely on.
    RangeCheck Check(POINT pos, POINT matchEnd)
    {
        // For a box the end column is not tested here, as each row's right edge is checked below.
        if (matchEnd.y > m_end->y || (!m_box && matchEnd.y == m_end->y && matchEnd.x > m_end->x))
            return RangeCheck::kStop;
        if (!m_box)
            return RangeCheck::kTake;
        // A match that runs over a break cannot lie within one row of the box.
        if (matchEnd.y != pos.y)
            return RangeCheck::kStepPast;
        int left;
        int right;
        m_data->GetBoxColumns(pos.y, &left, &right);
        if (m_boxRow != pos.y) {
            // Measured from the row's end, so replacements made in the row already do not move
            // the edge.
            m_boxRow = pos.y;
            m_boxRightTail = m_data->GetLineLength(m_boxRow) - right;
        }
        if (pos.x < left)
            return RangeCheck::kStepPast;
        // With a row of 20 units and the right edge at 12 the tail is 8. A match ending at 12
        // leaves 8 and is taken; one ending at 13 leaves 7 and is past the edge. Once a
        // replacement has added 5 units, the edge is at 25 - 8 = 17.
        if (m_data->GetLineLength(m_boxRow) - matchEnd.x < m_boxRightTail)
            return m_boxRow >= m_end->y ? RangeCheck::kStop : RangeCheck::kNextBoxRow;
        return RangeCheck::kTake;
    }

    // The left edge of the box on the row after the last one checked.
    POINT NextBoxRowStart() const
    {
        // Valid only after Check has returned kNextBoxRow, which also ensures that this row is
        // still within the range.
        POINT from = {0, m_boxRow + 1};
        int right;
        m_data->GetBoxColumns(from.y, &from.x, &right);
        return from;
    }

    // After a replacement that ended at oldEnd and added rowsDelta rows (or removed them).
    void Follow(POINT oldEnd, int rowsDelta)
    {
        // Must be called once the text has changed, because the new end is taken from the row's
        // new length. If the range ended at column 8 of 12, the tail is 4, and after 3 more units
        // the end is 15 - 4 = 11. Whether the replacement touched the end row has to be settled
        // before the row number moves.
        bool onEndRow = oldEnd.y == m_end->y;
        m_end->y += rowsDelta;
        if (onEndRow)
            m_end->x = m_data->GetLineLength(m_end->y) - m_endTail;
        // If the new text has breaks, the rest of the box row now stands on another row, and its
        // right tail goes with it.
        if (m_boxRow == oldEnd.y)
            m_boxRow += rowsDelta;
    }

private:
    CEditData* m_data;
    POINT* m_end;
    bool m_box;
    int m_endTail;
    int m_boxRow = -1;
    int m_boxRightTail = 0;
};

// Moves a position after a replacement that ended at oldEnd and now ends at newEnd; false when
// the position no longer falls on a character of the new text.
bool FollowReplacement(const CEditData* d, POINT oldEnd, POINT newEnd, int rowsDelta, POINT* pos)
{
    // Only text on the row where the old match ended shifts sideways. If columns 2 to 5 became one
    // unit, newEnd is at column 3, and a match at column 9 moves to 7.
    if (pos->y == oldEnd.y)
        pos->x += newEnd.x - oldEnd.x;
    pos->y += rowsDelta;
    // A copy is normalized: if that changes it, the position was not a valid one.
    POINT check = *pos;
    d->NormalizePos(&check);
    return TextPosEqual(check, *pos);
}

} // namespace

// Returns 0, or 1 when a replacement or its undo group fails; the replacements made before that
// stay and are counted. All of them share one undo group. With regexMode each next match is looked
// up before the current one is replaced, otherwise the search goes on in the changed text.
int CEditData::ReplaceAll(const WCHAR* tmpl, int regexMode, const POINT* start, POINT* end,
                          int* count, rx_pattern* pattern, int box)
{
    m_searchStatus = RX_NOT_FOUND;
    // A null template deletes the matches.
    const WCHAR* plain = tmpl != nullptr ? tmpl : u"";
    bool expands = regexMode && rx_has_template_refs(plain);
    POINT saved = m_caret;
    bool ranged = start != nullptr && end != nullptr;
    std::optional<ReplaceAllRange> range;
    POINT from = {0, 0};
    if (ranged) {
        range.emplace(this, end, box != 0);
        from = *start;
        if (box) {
            int right;
            GetBoxColumns(start->y, &from.x, &right);
        }
    }
    std::optional<CUndoGroupGuard> group;
    CUndoRecord* log = nullptr;
    int replaced = 0;
    int result = 0;
    // The end of the last replacement; the start value equals no position in the text.
    POINT lastAfter = {-1, -1};
    Match cur;
    Match next;
    bool haveNext = false;
    // Runs straight after each match is found, because the next search overwrites the groups the
    // pattern holds.
    auto expand = [&](Match* m) {
        if (expands)
            m->replacement = ExpandTemplate(m->pos, m->length, plain, pattern).str();
    };
    auto stepOn = [&](POINT p) {
        MovePos(&p, 1);
        return p;
    };
    for (;;) {
        if (haveNext) {
            cur = std::move(next);
            haveNext = false;
        } else {
            if (!FindFrom(this, from, pattern, &cur))
                break;
            expand(&cur);
        }
        POINT curEnd = cur.pos;
        AdvancePos(&curEnd, cur.length);
        // An empty match right behind a replacement is not replaced as well. With x* on "xa", the
        // "x" is replaced, the empty match before "a" is skipped, and the one at the end is taken.
        if (cur.length == 0 && TextPosEqual(cur.pos, lastAfter)) {
            if (AtTextEnd(this, cur.pos))
                break;
            from = stepOn(cur.pos);
            continue;
        }
        RangeCheck check = range ? range->Check(cur.pos, curEnd) : RangeCheck::kTake;
        if (check == RangeCheck::kStop)
            break;
        if (check != RangeCheck::kTake) {
            from = check == RangeCheck::kStepPast ? stepOn(cur.pos) : range->NextBoxRowStart();
            continue;
        }
        if (regexMode) {
            // The next match is found in the text as it is before this replacement, as a
            // search over the original text would find it.
            m_caret = curEnd;
            POINT after = curEnd;
            // An empty match would be found again at the same place, so the search first steps one
            // character on. At the end of the text there is no such step, and the run ends there.
            bool more = cur.length > 0 || !AtTextEnd(this, after);
            if (cur.length == 0)
                after = stepOn(after);
            if (more && FindFrom(this, after, pattern, &next)) {
                expand(&next);
                haveNext = true;
            }
        }
        // Opened only for the first match to be replaced, so a run that finds nothing makes no
        // group.
        if (!group) {
            group.emplace(m_undo.get(), 0);
            if (group->GetResult() != 0) {
                result = 1;
                break;
            }
        }
        int rowsBefore = GetLineCount();
        ++m_editCount;
        result = ReplaceLogged(&log, cur.pos, curEnd,
                               expands ? std::u16string_view(cur.replacement)
                                       : std::u16string_view(plain));
        if (result != 0)
            break;
        ++replaced;
        int rowsDelta = GetLineCount() - rowsBefore;
        // ReplaceLogged leaves the caret at the end of the inserted text.
        lastAfter = m_caret;
        // The match found ahead was located in the old text. If it has no valid place in the new
        // one, the run ends with what has been replaced so far.
        if (haveNext && !FollowReplacement(this, curEnd, m_caret, rowsDelta, &next.pos))
            break;
        if (range)
            range->Follow(curEnd, rowsDelta);
        if (regexMode) {
            if (!haveNext)
                break;
        } else {
            // Going on behind the inserted text keeps a replacement from being matched itself, as
            // when "a" becomes "aa".
            from = m_caret;
        }
    }
    if (log != nullptr)
        m_undo->CancelRecord(log); // only when no replacement went into it
    EndUndoRecording();
    m_colMemory = -1;
    // For a range the caret goes to the range's new end, unless it stood at the start; otherwise
    // it returns to its old position, fitted to the new text.
    POINT caret = ranged && !TextPosEqual(saved, *start) ? *end : saved;
    NormalizePos(&caret);
    m_caret = caret;
    if (count != nullptr)
        *count = replaced;
    if (replaced > 0)
        NotifyListener();
    return result;
}

// With deleteFlag the rows that a match touches are deleted; without it, the rows from first to
// last that have no match. A last of -1 means the last row. The return is 0 on every path, so
// *count and m_searchStatus tell how it went.
int CEditData::DeleteMatchingLines(int first, int last, int* count, rx_pattern* pattern,
                                   int deleteFlag)
{
    m_searchStatus = RX_NOT_FOUND;
    if (count != nullptr)
        *count = 0;
    if (pattern == nullptr)
        return 0;
    m_caret = {0, std::clamp(first, 0, GetLineCount() - 1)};
    EndUndoRecording();
    if (last == -1)
        last = GetLineCount() - 1;
    std::optional<CUndoGroupGuard> group;
    int deleted = 0;
    for (;;) {
        Match m;
        bool found = FindFrom(this, m_caret, pattern, &m);
        // A row the engine could not decide is neither kept nor deleted by a guess.
        if (m_searchStatus != RX_NOT_FOUND || (deleteFlag && (!found || m.pos.y > last)))
            break;
        POINT mEnd = m.pos;
        if (found)
            AdvancePos(&mEnd, m.length);
        if (!group) {
            group.emplace(m_undo.get(), 0);
            if (group->GetResult() != 0)
                break;
        }
        // When matching rows are kept, the rows between the caret and the next match go, or all up
        // to last if no match is left.
        int firstRow = deleteFlag ? m.pos.y : m_caret.y;
        int lastRow = deleteFlag ? mEnd.y : (found ? std::min(m.pos.y - 1, last) : last);
        int gone = 0;
        // Nothing lies between when the match begins on the caret's own row.
        if (lastRow >= firstRow && !IsEmpty()) {
            POINT s;
            POINT e;
            GetLinesRange(firstRow, lastRow, &s, &e);
            if (DeleteRange(s, e, 0, 1) != 0)
                break;
            gone = lastRow - firstRow + 1;
            // The rows below have moved up, so the bound moves with them.
            last -= gone;
            deleted += gone;
        }
        if (!found)
            break;
        // After deleting a match the next unseen row has moved up into its place. When it is kept,
        // the search goes on below it: from row 2 with a match on row 5, rows 2 to 4 go, the match
        // is now on row 2, and 5 - 3 + 1 = 3 comes next.
        int nextRow = deleteFlag ? m.pos.y : mEnd.y - gone + 1;
        if (nextRow > last || nextRow >= GetLineCount())
            break;
        m_caret = {0, nextRow};
        EndUndoRecording();
    }
    if (count != nullptr)
        *count = deleted;
    return 0;
}
