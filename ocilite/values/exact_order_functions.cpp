// MIN and MAX over window frames, and BETWEEN for CHECK conditions, in the numbers' own order
// where wide numbers meet others. A frame's rows leave it in the order they came, so each
// MIN / MAX keeps the classic monotonic queue: every value that may still become the answer.
#include <sqlite3.h>

#include <deque>

#include "conn.h"
#include "exact_numbers.h"
#include "exact_order.h"
#include "sql_function_wall.h"

namespace ocilite {
namespace {

struct FrameExtremes {
    std::deque<sqlite3_value*>* candidates;
};

std::deque<sqlite3_value*>* candidates_of(sqlite3_context* ctx, bool create)
{
    auto* s = static_cast<FrameExtremes*>(
        sqlite3_aggregate_context(ctx, create ? sizeof(FrameExtremes) : 0));
    if (!s)
        return nullptr;
    if (!s->candidates && create)
        s->candidates = new std::deque<sqlite3_value*>;
    return s->candidates;
}

// Max: the queue falls from front to back, so its front is the frame's greatest value.
template <bool Max> bool beats(sqlite3_value* a, sqlite3_value* b)
{
    int c = compare_number_values(a, b);
    return Max ? c > 0 : c < 0;
}

template <bool Max> void frame_step(sqlite3_context* ctx, int, sqlite3_value** v)
{
    if (sqlite3_value_type(v[0]) == SQLITE_NULL)
        return;
    auto* q = candidates_of(ctx, true);
    if (!q)
        return sqlite3_result_error_nomem(ctx);
    sqlite3_value* copy = sqlite3_value_dup(v[0]);
    if (!copy)
        return sqlite3_result_error_nomem(ctx);
    while (!q->empty() && beats<Max>(copy, q->back())) {
        sqlite3_value_free(q->back());
        q->pop_back();
    }
    q->push_back(copy);
}

// The row leaving the frame is the oldest: it is the front when it is still a candidate.
void frame_inverse(sqlite3_context* ctx, int, sqlite3_value** v)
{
    if (sqlite3_value_type(v[0]) == SQLITE_NULL)
        return;
    auto* q = candidates_of(ctx, false);
    if (q && !q->empty() && compare_number_values(q->front(), v[0]) == 0) {
        sqlite3_value_free(q->front());
        q->pop_front();
    }
}

void frame_value(sqlite3_context* ctx)
{
    auto* q = candidates_of(ctx, false);
    if (!q || q->empty())
        return sqlite3_result_null(ctx);
    sqlite3_result_value(ctx, q->front());
}

void frame_final(sqlite3_context* ctx)
{
    frame_value(ctx);
    auto* s = static_cast<FrameExtremes*>(sqlite3_aggregate_context(ctx, 0));
    if (!s || !s->candidates)
        return;
    for (sqlite3_value* x : *s->candidates)
        sqlite3_value_free(x);
    delete s->candidates;
    s->candidates = nullptr;
}

template <void (*F)(sqlite3_context*)> void walled_frame(sqlite3_context* ctx)
{
    try {
        F(ctx);
    } catch (...) {
        result_ora(ctx, fault_error());
    }
}

// a >= l AND a <= h in three-valued logic: a missing bound leaves the answer unknown only
// when the other bound holds.
template <bool Negated> void fn_between(sqlite3_context* ctx, int, sqlite3_value** v)
{
    if (sqlite3_value_type(v[0]) == SQLITE_NULL)
        return sqlite3_result_null(ctx);
    auto holds = [&](int bound, bool low) {
        if (sqlite3_value_type(v[bound]) == SQLITE_NULL)
            return -1;
        int c = compare_number_values(v[0], v[bound]);
        return low ? int(c >= 0) : int(c <= 0);
    };
    int low = holds(1, true), high = holds(2, false);
    if (low != 0 && high != 0 && (low < 0 || high < 0))
        return sqlite3_result_null(ctx);
    sqlite3_result_int(ctx, (low == 1 && high == 1) != Negated);
}

} // namespace

void register_exact_order_functions(Conn& c)
{
    int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC;
    sqlite3_create_window_function(c.db, "OCILITE_MIN_OVER", 1, flags, &c,
                                   walled<frame_step<false>>, walled_frame<frame_final>,
                                   walled_frame<frame_value>, walled<frame_inverse>, nullptr);
    sqlite3_create_window_function(c.db, "OCILITE_MAX_OVER", 1, flags, &c, walled<frame_step<true>>,
                                   walled_frame<frame_final>, walled_frame<frame_value>,
                                   walled<frame_inverse>, nullptr);
    sqlite3_create_function_v2(c.db, "OCILITE_BETWEEN", 3, flags, &c, walled<fn_between<false>>,
                               nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(c.db, "OCILITE_NOT_BETWEEN", 3, flags, &c, walled<fn_between<true>>,
                               nullptr, nullptr, nullptr);
}

} // namespace ocilite
