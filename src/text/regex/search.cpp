// The six search strategies: each walks the text to the places where a match can start and
// runs the matcher only there (or, for a pure literal, not at all). A "too complex" or
// "cancelled" result of the matcher ends the search and is passed on as it is.
#include "text/regex/bm_search.h"
#include "text/regex/node.h"
#include "text/regex/width_fold.h"
#include "text/wstr.h"

namespace {

constexpr uint32_t kSearchCancelInterval = 0xFFFF;
// The longest run of units a row scan skips without counting them for the cancel hook.
constexpr int32_t kSkipRun = 0x4000;

inline bool past(rx_pos pos, rx_pos limit)
{
    return limit.row >= 0 && rx_pos_less(limit, pos);
}

inline bool cancelled(const rx_pattern* p, uint32_t* counter)
{
    return (++*counter & kSearchCancelInterval) == 0 && p->cancel && p->cancel(p->cancel_data);
}

// The matcher at one place; a match's bounds go to *start and *end.
int try_at(rx_pattern* p, const rx_text_ops* ops, rx_pos at, const WCHAR* cur, const WCHAR* prev,
           rx_pos* start, rx_pos* end)
{
    rx_pos s = at;
    rx_pos e{};
    int r = rx_match_at(p, ops, &s, &e, cur, prev);
    if (r == RX_FOUND) {
        *start = s;
        *end = e;
    }
    return r;
}

// The unit at u (not the first of its row) ends a surrogate pair or a CR LF, which the matcher
// reads as one character from the unit before.
inline bool second_half(const WCHAR* u)
{
    return (IS_LOW_SURROGATE(u[0]) && IS_HIGH_SURROGATE(u[-1])) || (u[0] == '\n' && u[-1] == '\r');
}

// The text of a row and its length, or null past the limit's row or the last row.
const WCHAR* row_within(const rx_text_ops* ops, int32_t row, rx_pos limit, int32_t* length)
{
    if (limit.row >= 0 && row > limit.row)
        return nullptr;
    return ops->line(ops->data, row, length);
}

uint32_t prev_cp(const rx_text_ops* ops, rx_pos pos, const WCHAR* prev)
{
    if (pos.row == 0 && pos.col == 0)
        return 0;
    if (prev)
        return rx_cp(prev);
    const WCHAR* q = ops->prev(ops->data, &pos);
    return q ? rx_cp(q) : 0;
}

// Tries the matcher at every position the filter accepts, from *start on.
template <class Filter>
int scan(rx_pattern* p, const rx_text_ops* ops, rx_pos* start, rx_pos* end, rx_pos limit,
         Filter accept)
{
    rx_pos pos = *start;
    const WCHAR* cur = ops->at(ops->data, pos);
    const WCHAR* prev = nullptr;
    uint32_t counter = 0;
    for (;;) {
        if (past(pos, limit))
            return RX_NOT_FOUND;
        if (accept(pos, cur, prev)) {
            int r = try_at(p, ops, pos, cur, prev, start, end);
            if (r != RX_NOT_FOUND)
                return r;
        }
        if (*cur == 0)
            return RX_NOT_FOUND;
        if (cancelled(p, &counter))
            return RX_CANCELLED;
        prev = cur;
        rx_step(ops, &pos, &cur);
    }
}

int search_generic(rx_pattern* p, const rx_text_ops* ops, rx_pos* start, rx_pos* end, rx_pos limit)
{
    return scan(p, ops, start, end, limit, [](rx_pos, const WCHAR*, const WCHAR*) { return true; });
}

// Walks the rows through the source's line operation, testing raw units first, and runs the
// matcher where the exact test holds.
template <class Test>
int scan_rows(rx_pattern* p, const rx_text_ops* ops, rx_pos* start, rx_pos* end, rx_pos limit,
              const rx_unit_filter& filter, Test exact)
{
    rx_pos pos = *start;
    uint32_t skipped = 0; // units and rows gone by since the cancel hook was last asked
    for (;; pos = {pos.row + 1, 0}) {
        int32_t length = 0;
        const WCHAR* row = row_within(ops, pos.row, limit, &length);
        if (row == nullptr)
            return RX_NOT_FOUND;
        // The row end (the source's LF, or the end of the text) is tried as well.
        for (int32_t col = pos.col < 0 ? 0 : pos.col; col <= length; ++col) {
            // The units no match can start at go by in a loop of their own, which keeps its
            // state in registers, in runs that end for the hook now and then.
            const int32_t from = col;
            const int32_t stop = length - col > kSkipRun ? col + kSkipRun : length;
            while (col < stop && !filter.may(row[col]))
                ++col;
            skipped += static_cast<uint32_t>(col - from) + 1;
            if (skipped > kSearchCancelInterval) {
                skipped = 0;
                if (p->cancel && p->cancel(p->cancel_data))
                    return RX_CANCELLED;
            }
            if (col == stop && stop < length) {
                --col; // the run goes on from here
                continue;
            }
            const WCHAR* cur;
            if (col < length) {
                if (col > 0 && second_half(row + col))
                    continue;
                cur = row + col;
            } else {
                cur = ops->at(ops->data, {pos.row, col});
            }
            rx_pos at{pos.row, col};
            if (past(at, limit))
                return RX_NOT_FOUND;
            if (!exact(rx_cp(cur)))
                continue;
            int r = try_at(p, ops, at, cur, nullptr, start, end);
            if (r != RX_NOT_FOUND)
                return r;
        }
    }
}

int search_first_char(rx_pattern* p, const rx_text_ops* ops, rx_pos* start, rx_pos* end,
                      rx_pos limit)
{
    const auto* filter = static_cast<const rx_unit_filter*>(p->unit_filter);
    return scan_rows(p, ops, start, end, limit, *filter,
                     [p](uint32_t c) { return rx_first_char_test(p, c); });
}

int search_first_set(rx_pattern* p, const rx_text_ops* ops, rx_pos* start, rx_pos* end,
                     rx_pos limit)
{
    const auto* cls = static_cast<const rx_class*>(p->strategy_data);
    const auto* filter = static_cast<const rx_unit_filter*>(p->unit_filter);
    return scan_rows(p, ops, start, end, limit, *filter,
                     [cls](uint32_t c) { return rx_class_has(cls, c); });
}

int search_word_boundary(rx_pattern* p, const rx_text_ops* ops, rx_pos* start, rx_pos* end,
                         rx_pos limit)
{
    return scan(p, ops, start, end, limit, [ops](rx_pos pos, const WCHAR* cur, const WCHAR* prev) {
        return rx_is_word(rx_cp(cur)) != rx_is_word(prev_cp(ops, pos, prev));
    });
}

int search_line_start(rx_pattern* p, const rx_text_ops* ops, rx_pos* start, rx_pos* end,
                      rx_pos limit)
{
    rx_pos pos = *start;
    const WCHAR* cur = ops->is_line_start(ops->data, pos) ? ops->at(ops->data, pos)
                                                          : ops->next_line(ops->data, &pos);
    uint32_t counter = 0;
    while (cur) {
        if (past(pos, limit))
            return RX_NOT_FOUND;
        int r = try_at(p, ops, pos, cur, nullptr, start, end);
        if (r != RX_NOT_FOUND)
            return r;
        if (cancelled(p, &counter))
            return RX_CANCELLED;
        cur = ops->next_line(ops->data, &pos);
    }
    return RX_NOT_FOUND;
}

int search_literal(rx_pattern* p, const rx_text_ops* ops, rx_pos* start, rx_pos* end, rx_pos limit)
{
    const auto* bm = static_cast<const bm_search*>(p->strategy_data);
    rx_pos pos = *start;
    uint32_t counter = 0;
    for (;;) {
        int32_t length = 0;
        const WCHAR* row = row_within(ops, pos.row, limit, &length);
        if (row == nullptr)
            return RX_NOT_FOUND;
        int32_t col = pos.col < 0 ? 0 : pos.col > length ? length : pos.col;
        const WCHAR* hit = bm_find(bm, row + col, length - col);
        if (hit == nullptr) {
            pos = {pos.row + 1, 0};
            if (cancelled(p, &counter))
                return RX_CANCELLED;
            continue;
        }
        rx_pos at{pos.row, static_cast<int32_t>(hit - row)};
        if (past(at, limit))
            return RX_NOT_FOUND;
        if (p->root == nullptr) {
            *start = at;
            *end = {at.row, at.col + bm->length};
            return RX_FOUND;
        }
        const WCHAR* prev = nullptr;
        if (at.col > 0)
            prev = at.col > 1 && second_half(hit - 1) ? hit - 2 : hit - 1;
        int r = try_at(p, ops, at, hit, prev, start, end);
        if (r != RX_NOT_FOUND)
            return r;
        if (cancelled(p, &counter))
            return RX_CANCELLED;
        pos = {at.row, at.col + rx_units(hit)};
    }
}

} // namespace

bool rx_first_char_test(const rx_pattern* p, uint32_t c)
{
    if (p->strategy_flags & RX_NF_ICASE)
        c = wstr_fold_case(c);
    if (p->strategy_flags & RX_NF_WIDTH)
        c = width_fold_char(c);
    return c == p->first_char && c != 0;
}

const rx_unit_filter* rx_make_unit_filter(rx_pattern* p)
{
    auto* f = static_cast<rx_unit_filter*>(rx_arena_alloc(p, sizeof(rx_unit_filter)));
    if (f == nullptr)
        return nullptr;
    auto exact = [p](uint32_t c) {
        if (p->strategy == RX_SEARCH_FIRST_CHAR)
            return rx_first_char_test(p, c);
        return rx_class_has(static_cast<const rx_class*>(p->strategy_data), c);
    };
    auto set = [f](uint32_t u) { f->bits[u >> 5] |= 1u << (u & 31); };
    // Above Latin-1 only folding or a class that reaches there can start a match.
    bool above;
    if (p->strategy == RX_SEARCH_FIRST_CHAR) {
        above = p->first_char >= 0x100 || p->strategy_flags != 0;
    } else {
        const auto* cls = static_cast<const rx_class*>(p->strategy_data);
        above = (cls->flags & (RX_CLASS_NEGATED | RX_CLASS_ABOVE_FF | RX_CLASS_WIDTH)) ||
                cls->range_count > 0 || cls->single_count > 0;
    }
    const uint32_t end = above ? 0x10000 : 0x100;
    for (uint32_t u = 1; u < end; ++u)
        if (IS_HIGH_SURROGATE(u) || IS_LOW_SURROGATE(u) || exact(u))
            set(u);
    if (exact('\n')) // CR LF reads as LF from its CR
        set('\r');
    return f;
}

rx_search_fn rx_search_function(int strategy)
{
    switch (strategy) {
    case RX_SEARCH_FIRST_CHAR:
        return search_first_char;
    case RX_SEARCH_LITERAL:
        return search_literal;
    case RX_SEARCH_LINE_START:
        return search_line_start;
    case RX_SEARCH_FIRST_SET:
        return search_first_set;
    case RX_SEARCH_WORD_BOUNDARY:
        return search_word_boundary;
    default:
        return search_generic;
    }
}
