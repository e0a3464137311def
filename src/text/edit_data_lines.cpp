// Line commands of the text model: swapping and sorting rows, tab and space conversions of
// whole rows and of indentation, and full-width / half-width conversion of a range. The
// editor's line and convert commands call them.
#include "text/edit_data.h"

#include "text/chars.h"
#include "text/regex/width_fold.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

// Rewrites rows in place while keeping undo in step. Swapping and sorting move row records and log
// only row numbers, not text. SortLines works out the new order, writes it into an undo record and
// has ApplyRowOrder carry it out from there, the same method that puts the old order back when
// inverse is set. The indentation and width conversions go row by row through DeleteRange and
// InsertText inside an undo group, stopping at the first failure.
constexpr int kUnitsPerIndex = 2;
// Four 16-bit units fill the 64-bit Key::next exactly; one more would push the first out.
constexpr std::size_t kKeyUnits = 4;

std::u16string_view RowView(const CEditData& data, int row)
{
    return {data.GetLineText(row), static_cast<std::size_t>(data.GetLineLength(row))};
}

int TabSize(const CEditData& data)
{
    // Callers divide by the result, so it must not be 0.
    int tab = data.m_disp.m_widthCache.m_tabSize;
    return tab > 0 ? tab : kDefaultTabSize;
}

// Unit-by-unit order of two rows as unsigned 16-bit values, a prefix first. Equal runs are
// skipped four units at a time, which matters for rows that share a long beginning.
bool RowLess(const std::u16string_view& a, const std::u16string_view& b)
{
    std::size_t n = std::min(a.size(), b.size());
    std::size_t i = 0;
    for (; i + 4 <= n; i += 4) {
        std::uint64_t x;
        std::uint64_t y;
        std::memcpy(&x, a.data() + i, sizeof x);
        std::memcpy(&y, b.data() + i, sizeof y);
        // Only tells that the four units differ; the loop below finds which one, since comparing x
        // and y as numbers would follow the machine's byte order.
        if (x != y)
            break;
    }
    while (i < n && a[i] == b[i])
        ++i;
    return i < n ? a[i] < b[i] : a.size() < b.size();
}

int CountLeading(const CEditData& data, int row, WCHAR unit)
{
    const WCHAR* text = data.GetLineText(row);
    int len = data.GetLineLength(row);
    int n = 0;
    while (n < len && text[n] == unit)
        ++n;
    return n;
}

} // namespace

// Undoing a swap is the same swap again, so the record holds just the two row numbers, b in
// m_column. If it cannot be made, the rows stay as they were.
int CEditData::SwapLines(int a, int b, int record)
{
    ++m_editCount;
    if (record) {
        if (m_undo->NewRecord(UNDO_SWAP_LINES, 0) != 0)
            return 1;
        m_undo->m_curRecord->m_row = a;
        m_undo->m_curRecord->m_column = b;
        EndUndoRecording();
    }
    SwapRowRecords(a, b);
    NotifyListener();
    return 0;
}

// Sorts indices rather than swapping rows, so equal rows cost nothing extra, and records the
// new order as one record of 4 bytes a row instead of one record per swap.
int CEditData::SortLines(int first, int last, bool descending)
{
    first = std::max(first, 0);
    last = std::min(last, GetLineCount() - 1);
    if (first >= last)
        return 0;
    int n = last - first + 1;
    std::vector<std::u16string_view> rows(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i)
        rows[static_cast<std::size_t>(i)] = RowView(*this, first + i);
    // Rows of one file often share a long beginning (indentation, a keyword); comparing from
    // behind it, with the next four units packed into one number, settles most comparisons
    // without touching the rows at all.
    std::size_t common = rows[0].size();
    // common can only shrink: for the rows "int a", "int b" and "in" it goes 5, 4, 2.
    for (const std::u16string_view& row : rows) {
        std::size_t i = 0;
        std::size_t limit = std::min(common, row.size());
        while (i < limit && row[i] == rows[0][i])
            ++i;
        common = i;
    }
    struct Key {
        std::uint64_t next; // the four units behind the common part, 0 past the row's end
        int index;
    };
    std::vector<Key> keys(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        const std::u16string_view& row = rows[static_cast<std::size_t>(i)];
        std::uint64_t next = 0;
        // The first unit lands in the highest bits, so comparing the numbers compares the units in
        // order: "ab" packs to 0x0061006200000000, below "b" at 0x0062000000000000.
        for (std::size_t k = 0; k < kKeyUnits; ++k)
            next = (next << 16) | (common + k < row.size() ? row[common + k] : 0u);
        keys[static_cast<std::size_t>(i)] = {next, i};
    }
    auto less = [&](const Key& x, const Key& y) {
        if (x.next != y.next)
            return x.next < y.next;
        // Equal keys do not mean equal rows: the text may go on past four units, and a missing
        // unit packs like a NUL.
        std::u16string_view a = rows[static_cast<std::size_t>(x.index)].substr(common);
        std::u16string_view b = rows[static_cast<std::size_t>(y.index)].substr(common);
        return RowLess(a, b);
    };
    // Descending swaps the arguments instead of reversing the sorted result, so equal rows keep
    // their order both ways.
    std::stable_sort(keys.begin(), keys.end(), [&](const Key& x, const Key& y) {
        return descending ? less(y, x) : less(x, y);
    });
    std::vector<int> order(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i)
        order[static_cast<std::size_t>(i)] = keys[static_cast<std::size_t>(i)].index;
    keys = {};
    bool moved = false;
    // An order that moves nothing leaves no undo record and does not raise the edit count.
    for (int i = 0; i < n && !moved; ++i)
        moved = order[static_cast<std::size_t>(i)] != i;
    if (!moved)
        return 0;
    ++m_editCount;
    if (m_undo->NewRecord(UNDO_ROW_ORDER, 0) != 0)
        return 1;
    CUndoRecord* record = m_undo->m_curRecord;
    record->m_row = first;
    record->m_column = last;
    // Room is taken before a row moves, so a failure only has to cancel the record. The INT_MAX
    // test comes first, or the product could overflow.
    if (n > INT_MAX / kUnitsPerIndex || record->ReserveAppend(n * kUnitsPerIndex) != 0) {
        m_undo->CancelRecord(record);
        return 1;
    }
    for (int index : order) {
        // Low half first, as ApplyRowOrder reads it: index 70000 is stored as 0x1170 and 1.
        WCHAR units[kUnitsPerIndex] = {static_cast<WCHAR>(index & 0xFFFF),
                                       static_cast<WCHAR>(static_cast<unsigned>(index) >> 16)};
        record->AppendText(units, kUnitsPerIndex);
    }
    EndUndoRecording();
    ApplyRowOrder(record, false);
    NotifyListener();
    return 0;
}

// Entry i of the record is the old index, counted from first, of the row that belongs at i after
// the sort. Rows A B C with order 2 0 1 become C A B; with inverse set, C goes back to slot 2, A
// to 0 and B to 1. A record whose range or length does not fit is ignored.
void CEditData::ApplyRowOrder(const CUndoRecord* r, bool inverse)
{
    int first = r->m_row;
    int n = r->m_column - first + 1;
    if (first < 0 || n <= 0 || r->m_column >= GetLineCount() || r->m_length != n * kUnitsPerIndex)
        return;
    NoteRowsChanged(first);
    // Copied first, because Set overwrites slots that later steps still need.
    std::vector<CEditLine*> rows(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i)
        rows[static_cast<std::size_t>(i)] = m_lines.Get(first + i);
    for (int i = 0; i < n; ++i) {
        const WCHAR* units = r->m_text + i * kUnitsPerIndex;
        int old = static_cast<int>(units[0] | (static_cast<unsigned>(units[1]) << 16));
        if (inverse)
            m_lines.Set(first + old, rows[static_cast<std::size_t>(i)]);
        else
            m_lines.Set(first + i, rows[static_cast<std::size_t>(old)]);
    }
}

int CEditData::SortLinesAsc(int first, int last)
{
    return SortLines(first, last, false);
}

int CEditData::SortLinesDesc(int first, int last)
{
    return SortLines(first, last, true);
}

int CEditData::TabsToSpaces()
{
    int tab = TabSize(*this);
    std::u16string row;
    for (int r = 0; r < GetLineCount(); ++r) {
        std::u16string_view text = RowView(*this, r);
        if (text.find(kTab) == std::u16string_view::npos)
            continue;
        row.clear();
        for (WCHAR c : text) {
            // Fills to the next multiple of tab, counted in units of the new row: with tab 4, a
            // tab behind "ab" gives two spaces and a tab at column 4 gives four.
            if (c == kTab)
                row.append(static_cast<std::size_t>(tab - static_cast<int>(row.size()) % tab),
                           kSpace);
            else
                row += c;
        }
        int result = ReplaceRange({0, r}, {GetLineLength(r), r}, row);
        if (result != 0)
            return result;
    }
    return 0;
}

// Works on whole rows from start.y through end.y; the x values are not used. Tabs behind another
// character stay.
int CEditData::LeadingTabsToSpaces(POINT start, POINT end)
{
    int tab = TabSize(*this);
    CUndoGroupGuard group(m_undo.get(), 0);
    if (group.GetResult() != 0)
        return 1;
    int result = 0;
    for (int r = std::max<int>(start.y, 0); r <= end.y && r < GetLineCount() && result == 0; ++r) {
        int n = CountLeading(*this, r, kTab);
        if (n == 0)
            continue;
        // InsertText takes no position and relies on the caret being at the row's start after the
        // deletion.
        result = DeleteRange({0, r}, {n, r}, 0, 1);
        if (result == 0)
            result = InsertText(std::u16string(static_cast<std::size_t>(n) * tab, kSpace), 0);
    }
    m_colMemory = -1;
    return result;
}

int CEditData::LeadingSpacesToTabs(POINT start, POINT end)
{
    int tab = TabSize(*this);
    CUndoGroupGuard group(m_undo.get(), 0);
    if (group.GetResult() != 0)
        return 1;
    int result = 0;
    for (int r = std::max<int>(start.y, 0); r <= end.y && r < GetLineCount() && result == 0; ++r) {
        // Whole tab widths only: ten spaces at tab 4 become two tabs, with two spaces left behind
        // them.
        int k = CountLeading(*this, r, kSpace) / tab;
        if (k == 0)
            continue;
        result = DeleteRange({0, r}, {k * tab, r}, 0, 1);
        if (result == 0)
            result = InsertText(std::u16string(static_cast<std::size_t>(k), kTab), 0);
    }
    m_colMemory = -1;
    return result;
}

// Converts row by row and sets end->x to the new end of the last row, since the text may grow or
// shrink. A caret that stood at start goes back there; from elsewhere it goes to the new end.
int CEditData::ConvertRangeWidth(POINT start, POINT* end, int ascii, int kana, int toFullWidth)
{
    POINT saved = m_caret;
    m_caret = start;
    wstr_width_convert_fn convert = toFullWidth ? wstr_to_fullwidth : wstr_to_halfwidth;
    std::optional<CUndoGroupGuard> group;
    std::u16string source;
    std::u16string converted;
    int result = 0;
    for (int r = start.y; r <= end->y && r < GetLineCount() && result == 0; ++r) {
        int from = r == start.y ? start.x : 0;
        int to = r == end->y ? end->x : GetLineLength(r);
        if (to <= from)
            continue;
        source.assign(GetLineText(r) + from, static_cast<std::size_t>(to - from));
        // Half width may split a voiced letter in two.
        converted.assign(source.size() * 2 + 1, 0);
        if (!convert(source.c_str(), converted.data(), ascii, kana))
            continue;
        converted.resize(std::char_traits<char16_t>::length(converted.c_str()));
        // Opened at the first row to be replaced, so a range with nothing to convert opens no undo
        // group.
        if (!group) {
            group.emplace(m_undo.get(), 0);
            if (group->GetResult() != 0)
                return 1;
        }
        result = DeleteRange({from, r}, {to, r}, 0, 1);
        if (result == 0)
            result = InsertText(converted, 0);
        if (result == 0 && r == end->y)
            end->x = m_caret.x;
    }
    POINT caret = saved.x != start.x || saved.y != start.y ? *end : saved;
    NormalizePos(&caret);
    m_caret = caret;
    m_colMemory = -1;
    return result;
}
