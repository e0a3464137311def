// The grid model's searches (cell texts and column names by a compiled pattern) and its text
// measuring for column auto-fit.
#include "controls/grid/grid_data.h"

#include "oracle/oci_result.h"
#include "text/regex/regex.h"

#include <algorithm>
#include <chrono>
#include <thread>

namespace {

// Searches run a compiled pattern over cells or column names from a given place, wrap round the
// table's end, and stop at the first hit (1) or pattern error (negative); 0 means nothing matched.
// Measuring adds up character advances from the display data's width cache and stops early once a
// limit is reached. The column measurement keeps the widest row and polls an atomic flag, through
// which it can be paused or cancelled.
constexpr auto kPausePoll = std::chrono::milliseconds(500);

// One cell of a walk: 1 hit, 0 go on, negative RX_ code to stop.
int SearchCell(CGridData& data, int row, int col, BOOL inSelection, rx_pattern* rx)
{
    if (inSelection && !data.IsInSelection(row, col))
        return 0;
    rx_string_source source;
    rx_init_string_ops(&source, data.GetCellFullText(row, col));
    return rx_search_first(rx, &source.ops);
}

unsigned ReadCodePoint(const WCHAR* p, const WCHAR* end, int* units)
{
    // The bound check keeps a pair that end cuts in two from being joined; with no end, p[1] is at
    // worst the terminator. D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600. A surrogate
    // without its partner comes back as it is, one unit long.
    if (IS_HIGH_SURROGATE(p[0]) && (end == nullptr || p + 1 < end) && IS_LOW_SURROGATE(p[1])) {
        *units = 2;
        return 0x10000 + ((static_cast<unsigned>(p[0]) - 0xD800) << 10) +
               (static_cast<unsigned>(p[1]) - 0xDC00);
    }
    *units = 1;
    return p[0];
}

} // namespace

int CGridData::FindColName(int startCol, int* outCol, int direction, int, int*, BOOL includeStart,
                           rx_pattern* rx)
{
    if (rx == nullptr)
        return 0;
    const int count = GetColCount();
    auto test = [&](int col) { return rx_match_string(rx, GetColName(col)); };
    // The start column is tested here or not at all: both wrapping loops below leave it out.
    if (includeStart && startCol >= 0 && startCol < count) {
        const int r = test(startCol);
        if (r < 0)
            return r;
        if (r == 1) {
            *outCol = startCol;
            return 1;
        }
    }
    auto visit = [&](int col) {
        const int r = test(col);
        if (r == 1)
            *outCol = col;
        return r;
    };
    // Every direction other than 1 searches backwards. A start of -1 going forward covers the
    // whole table in the first loop.
    if (direction == 1) {
        for (int col = startCol + 1; col < count; ++col)
            if (int r = visit(col); r != 0)
                return r;
        for (int col = 0; col < startCol && col < count; ++col)
            if (int r = visit(col); r != 0)
                return r;
    } else {
        // The clamp lets a start beyond the table begin at the last column.
        for (int col = std::min(startCol, count) - 1; col >= 0; --col)
            if (int r = visit(col); r != 0)
                return r;
        for (int col = count - 1; col > startCol; --col)
            if (int r = visit(col); r != 0)
                return r;
    }
    return 0;
}

int CGridData::FindCell(int col, int row, POINT* hit, int direction, int, int* wrapped, int,
                        BOOL inSelection, rx_pattern* rx)
{
    const int colCount = GetColCount();
    const int rowCount = GetRowCount();
    // col == colCount and row == rowCount are accepted on purpose; walk skips such places.
    if (rx == nullptr || col < 0 || col > colCount || row < 0 || row > rowCount)
        return 0;
    if (wrapped != nullptr)
        *wrapped = 0;
    // No selection, or one of a single cell, leaves nothing to search.
    if (inSelection &&
        (m_selStart.y == -1 || (m_selStart.x == m_selEnd.x && m_selStart.y == m_selEnd.y)))
        return 0;

    // Walks rows r0..r1 and, in each, columns c0..c1, both in step s (the start column can be
    // the one given or the row's first in the walk's direction). Cells beyond the table are
    // skipped, as the start may lie one past the last row or column.
    auto walk = [&](int r0, int r1, int c0, int c1, int s) -> int {
        // The sign of s picks the end test, so a range that is already past its end, such as col +
        // 1 when col is the last column, runs zero times.
        for (int r = r0; s > 0 ? r <= r1 : r >= r1; r += s) {
            if (r < 0 || r >= rowCount)
                continue;
            for (int c = c0; s > 0 ? c <= c1 : c >= c1; c += s) {
                if (c < 0 || c >= colCount)
                    continue;
                const int result = SearchCell(*this, r, c, inSelection, rx);
                if (result == 1) {
                    hit->x = c;
                    hit->y = r;
                }
                // A pattern error ends the walk just as a hit does, but leaves *hit untouched.
                if (result != 0)
                    return result;
            }
        }
        return 0;
    };
    int result;
    if (direction == 1) {
        // In a 3 x 3 table from row 1, column 1, this visits row 1 column 2, then row 2; after the
        // wrap come row 0 and row 1 columns 0 and 1. The start cell is thus tested last, and a
        // lone match there is still found.
        if ((result = walk(row, row, col + 1, colCount - 1, 1)) != 0 ||
            (result = walk(row + 1, rowCount - 1, 0, colCount - 1, 1)) != 0)
            return result;
        // Set before the second half is searched, so it is also 1 when that half finds nothing.
        if (wrapped != nullptr)
            *wrapped = 1;
        if ((result = walk(0, row - 1, 0, colCount - 1, 1)) != 0 ||
            (result = walk(row, row, 0, col, 1)) != 0)
            return result;
    } else {
        if ((result = walk(row, row, col - 1, 0, -1)) != 0 ||
            (result = walk(row - 1, 0, colCount - 1, 0, -1)) != 0)
            return result;
        if (wrapped != nullptr)
            *wrapped = 1;
        if ((result = walk(rowCount - 1, row + 1, colCount - 1, 0, -1)) != 0 ||
            (result = walk(row, row, colCount - 1, col, -1)) != 0)
            return result;
    }
    return 0;
}

int CGridData::MeasureText(const WCHAR* text, int limit, CMeasureDC* dc, const WCHAR* end)
{
    CCharWidthCache& cache = m_dispData->m_widthCache;
    int sum = 0;
    for (const WCHAR* p = text; *p != 0 && (end == nullptr || p < end);) {
        // Only the first line is measured; two widths of x are added for the break and what
        // follows it.
        if (*p == u'\r' || *p == u'\n')
            return std::min(limit, sum + 2 * cache.GetWidth(dc, u'x'));
        int units;
        const unsigned cp = ReadCodePoint(p, end, &units);
        sum += cache.GetAdvance(dc, cp);
        // With limit 100, a sum of 95 and an advance of 10 give 100, not 105.
        if (sum > limit)
            return limit;
        p += units;
    }
    return sum;
}

int CGridData::MaxTextWidth(int col, int limit, CMeasureDC* dc, const std::atomic<int>* cancelFlag,
                            bool trim)
{
    int widest = 0;
    const int rowCount = GetRowCount();
    for (int row = 0; row < rowCount; ++row) {
        if (cancelFlag != nullptr) {
            // The flag is read again after the pause, so a cancel given while paused takes effect
            // before the next row is read.
            while (cancelFlag->load() == CANCEL_FLAG_PAUSE)
                std::this_thread::sleep_for(kPausePoll);
            if (cancelFlag->load() == CANCEL_FLAG_CANCEL)
                return widest;
        }
        const WCHAR* text = GetCellDispText(row, col);
        const WCHAR* end = nullptr;
        if (trim) {
            const WCHAR* lastKept = text;
            const WCHAR* p = text;
            for (; *p != 0 && *p != u'\n'; ++p)
                if (*p != u' ')
                    lastKept = p + 1;
            // Trailing spaces are dropped only from a text without a line feed. Otherwise end lies
            // just past the line feed, so that MeasureText still meets the break and adds its
            // width. A text of spaces alone ends at its start and measures 0.
            end = *p == u'\n' ? p + 1 : lastKept;
        }
        const int width = MeasureText(text, limit, dc, end);
        // No later row can give more than the limit, so the rest need not be read.
        if (width >= limit)
            return width;
        widest = std::max(widest, width);
    }
    return widest;
}

int CGridData::GetColMaxTextWidth(int col, int limit, CMeasureDC* dc,
                                  const std::atomic<int>* cancelFlag)
{
    return MaxTextWidth(col, limit, dc, cancelFlag, false);
}

int CGridData::GetColMaxTextWidthTrim(int col, int limit, CMeasureDC* dc,
                                      const std::atomic<int>* cancelFlag)
{
    return MaxTextWidth(col, limit, dc, cancelFlag, true);
}
