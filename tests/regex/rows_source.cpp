// A rows text source for the tests, after the text model's contract.
#include "rows_source.h"

namespace {
const WCHAR kEmpty[] = u"";
const WCHAR kLineFeed[] = u"\n";
} // namespace

RowsSource::RowsSource(std::vector<std::u16string> rows) : rows_(std::move(rows))
{
    // The callbacks reach their object through this pointer, so a RowsSource must stay at its
    // address while ops() is in use; a copy would still point at the original.
    ops_.data = this;
    ops_.at = [](void* d, rx_pos pos) { return self(d)->at(pos); };
    ops_.line = [](void* d, int32_t row, int32_t* length) -> const WCHAR* {
        RowsSource* s = self(d);
        if (row > s->last())
            return nullptr;
        // A row before the text is an empty line, while one past the end gives null and leaves
        // length unwritten.
        if (row < 0) {
            *length = 0;
            return kEmpty;
        }
        *length = s->len(row);
        return s->at({row, 0});
    };
    ops_.next = [](void* d, rx_pos* pos) {
        RowsSource* s = self(d);
        const WCHAR* p = s->at(*pos);
        // A zero unit means the end of the text, so the position stays there.
        if (*p) {
            if (pos->col >= s->len(pos->row))
                *pos = {pos->row + 1, 0};
            else
                pos->col += (IS_HIGH_SURROGATE(p[0]) && p[1]) ? 2 : 1;
        }
        return s->at(*pos);
    };
    ops_.prev = [](void* d, rx_pos* pos) {
        RowsSource* s = self(d);
        if (pos->col > 0) {
            const std::u16string& r = s->rows_[pos->row];
            // A surrogate pair counts as one step: in "a😀", column 3 goes back to 1 because unit 1
            // is a high surrogate.
            pos->col -= (pos->col >= 2 && IS_HIGH_SURROGATE(r[pos->col - 2])) ? 2 : 1;
        } else if (pos->row > 0) {
            *pos = {pos->row - 1, s->len(pos->row - 1)};
        } else {
            return kEmpty;
        }
        return s->at(*pos);
    };
    ops_.next_line = [](void* d, rx_pos* pos) -> const WCHAR* {
        RowsSource* s = self(d);
        if (pos->row >= s->last())
            return nullptr;
        *pos = {pos->row + 1, 0};
        return s->at(*pos);
    };
    ops_.distance = [](void* d, rx_pos from, rx_pos to) {
        RowsSource* s = self(d);
        if (from.row == to.row)
            return to.col - from.col;
        // The extra one counts the row's LF. With rows "ab" and "c", {0,1} to {1,1} gives 2 - 1 +
        // 1 + 1 = 3. The start must not lie after the end.
        int n = s->len(from.row) - from.col + 1;
        for (int32_t r = from.row + 1; r < to.row; ++r)
            n += s->len(r) + 1;
        return n + to.col;
    };
    ops_.is_line_start = [](void*, rx_pos pos) { return pos.col == 0 ? 1 : 0; };
}

void RowsSource::select(rx_pos start, rx_pos end)
{
    start_ = start;
    end_ = end;
    ops_.range_start = [](void* d, rx_pos pos) { return pos == self(d)->start_ ? 1 : 0; };
    ops_.range_end = [](void* d, rx_pos pos) { return pos == self(d)->end_ ? 1 : 0; };
    ops_.range_row_start = [](void* d, rx_pos pos) {
        RowsSource* s = self(d);
        if (pos.row < s->start_.row || pos.row > s->end_.row)
            return 0;
        // For a selection {0,2} to {2,1}, row 0 starts at column 2 and rows 1 and 2 at column 0.
        return pos.col == (pos.row == s->start_.row ? s->start_.col : 0) ? 1 : 0;
    };
    ops_.range_row_end = [](void* d, rx_pos pos) {
        RowsSource* s = self(d);
        if (pos.row < s->start_.row || pos.row > s->end_.row)
            return 0;
        // In the same selection, rows 0 and 1 end at their length and row 2 at column 1.
        return pos.col == (pos.row == s->end_.row ? s->end_.col : s->len(pos.row)) ? 1 : 0;
    };
}

const WCHAR* RowsSource::at(rx_pos pos) const
{
    if (pos.row < 0 || pos.row > last())
        return kEmpty;
    // The last row yields its terminator instead of LF, which is what stops next.
    if (pos.col >= len(pos.row))
        return pos.row < last() ? kLineFeed : rows_[pos.row].c_str() + len(pos.row);
    return rows_[pos.row].c_str() + pos.col;
}
