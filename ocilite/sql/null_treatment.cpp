// IGNORE NULLS and FROM LAST of LAG, LEAD, FIRST_VALUE, LAST_VALUE and NTH_VALUE, which SQLite's
// own window functions lack: calls of window functions that keep the frame's rows, and for LAG
// and LEAD the frame that reaches from the current row back (or on) to the partition's edge.
// RESPECT NULLS and FROM FIRST are what the engine does anyway, and go.
#include <sqlite3.h>

#include <deque>
#include <string>

#include "conn.h"
#include "sql_function_wall.h"
#include "translate_pass.h"

namespace ocilite {
namespace {

// IGNORE NULLS or RESPECT NULLS at k: cleared; true with ignore set when there was one.
bool take_null_treatment(Pass& p, size_t k, bool& ignore)
{
    if (!(p.word(k, "IGNORE") || p.word(k, "RESPECT")) || !p.word(k + 1, "NULLS"))
        return false;
    ignore = p.word(k, "IGNORE");
    p.take(k, k + 2);
    return true;
}

// The call of fn whose parentheses are at k + 1 and close, followed by its OVER clause.
void null_treatment_call(Pass& p, size_t k, size_t close)
{
    const std::string fn = p.at(k).text;
    bool ignore = false, from_last = false, treated = false;
    // Inside, after the first argument: LAG(x IGNORE NULLS, 1), FIRST_VALUE(x IGNORE NULLS).
    int inner = p.depth(k + 1) + 1;
    for (size_t m = k + 2; m < close; ++m) {
        if (p.depth(m) != inner)
            continue;
        if (p.is(m, ","))
            break;
        if (take_null_treatment(p, m, ignore)) {
            treated = true;
            break;
        }
    }
    size_t after = close + 1;
    if (fn == "NTH_VALUE" && p.word(after, "FROM") &&
        (p.word(after + 1, "FIRST") || p.word(after + 1, "LAST"))) {
        from_last = p.word(after + 1, "LAST");
        bool windowed = p.word(after + 2, "OVER") || p.word(after + 2, "IGNORE") ||
                        p.word(after + 2, "RESPECT");
        if (!windowed)
            return;
        p.take(after, after + 2);
        after += 2;
        treated = true;
    }
    if (take_null_treatment(p, after, ignore)) {
        after += 2;
        treated = true;
    }
    if (!treated || !p.word(after, "OVER") || !p.is(after + 1, "("))
        return;
    size_t window_close = p.match(after + 1);
    if (window_close == Pass::npos)
        return;
    if (fn == "NTH_VALUE" && (ignore || from_last)) {
        p.at(k).text = "OCILITE_NTH_VALUE";
        p.at(close).before +=
            std::string(", ") + (from_last ? "1" : "0") + ", " + (ignore ? "1" : "0");
    } else if (ignore && (fn == "FIRST_VALUE" || fn == "LAST_VALUE")) {
        p.at(k).text = "OCILITE_" + fn;
    } else if (ignore && (fn == "LAG" || fn == "LEAD")) {
        // The rows before the current one (LAG) or after it (LEAD), the current row at the edge.
        p.at(k).text = "OCILITE_" + fn;
        p.at(window_close).before += fn == "LAG"
                                         ? " ROWS BETWEEN UNBOUNDED PRECEDING AND CURRENT ROW"
                                         : " ROWS BETWEEN CURRENT ROW AND UNBOUNDED FOLLOWING";
    }
}

// One row of the frame: the value, and for LAG and LEAD the offset and default of its call.
struct FrameRow {
    sqlite3_value* value = nullptr;
    sqlite3_value* fallback = nullptr;
    long long offset = 1;
    FrameRow() = default;
    FrameRow(const FrameRow&) = delete;
    FrameRow& operator=(const FrameRow&) = delete;
    ~FrameRow()
    {
        sqlite3_value_free(value);
        sqlite3_value_free(fallback);
    }
    bool null() const { return sqlite3_value_type(value) == SQLITE_NULL; }
};

// The rows in the frame, oldest first, and those of them that count: the ones whose value is
// not NULL, or all when NULLs are respected.
struct Frame {
    std::deque<FrameRow> rows;
    std::deque<const FrameRow*> counted;
    bool from_last = false;
    bool respect_nulls = false;
};

Frame* frame(sqlite3_context* ctx, bool create)
{
    auto** slot = static_cast<Frame**>(sqlite3_aggregate_context(ctx, create ? sizeof(Frame*) : 0));
    if (!slot)
        return nullptr;
    if (!*slot && create)
        *slot = new Frame;
    return *slot;
}

void frame_step(sqlite3_context* ctx, int argc, sqlite3_value** v)
{
    Frame* f = frame(ctx, true);
    if (!f)
        return sqlite3_result_error_nomem(ctx);
    FrameRow& r = f->rows.emplace_back();
    r.value = sqlite3_value_dup(v[0]);
    if (argc > 1 && sqlite3_value_type(v[1]) != SQLITE_NULL)
        r.offset = sqlite3_value_int64(v[1]);
    if (argc > 2)
        r.fallback = sqlite3_value_dup(v[2]);
    if (!r.value || (argc > 2 && !r.fallback))
        return sqlite3_result_error_nomem(ctx);
    if (!r.null() || f->respect_nulls)
        f->counted.push_back(&r);
}

void null_frame_inverse(sqlite3_context* ctx, int, sqlite3_value**)
{
    Frame* f = frame(ctx, false);
    if (!f || f->rows.empty())
        return;
    if (!f->counted.empty() && f->counted.front() == &f->rows.front())
        f->counted.pop_front();
    f->rows.pop_front();
}

void result_row(sqlite3_context* ctx, const FrameRow* r)
{
    if (r)
        sqlite3_result_value(ctx, r->value);
    else
        sqlite3_result_null(ctx);
}

// The n-th (from 1) of the rows, counted from the front or the back; null when there are fewer.
const FrameRow* nth(const std::deque<const FrameRow*>& rows, long long n, bool from_back)
{
    if (n < 1 || static_cast<unsigned long long>(n) > rows.size())
        return nullptr;
    size_t i = static_cast<size_t>(n - 1);
    return from_back ? rows[rows.size() - 1 - i] : rows[i];
}

bool out_of_range(sqlite3_context* ctx, long long n, long long least)
{
    if (n >= least)
        return false;
    result_ora(ctx, ora_error(1428, std::to_string(n)));
    return true;
}

template <bool Last> void edge_value(sqlite3_context* ctx)
{
    Frame* f = frame(ctx, false);
    result_row(ctx, f ? nth(f->counted, 1, Last) : nullptr);
}

// OCILITE_NTH_VALUE(x, n, from_last, ignore_nulls): the offset travels with each row; every row
// of one call has the same.
void nth_value(sqlite3_context* ctx)
{
    Frame* f = frame(ctx, false);
    if (!f || f->rows.empty())
        return sqlite3_result_null(ctx);
    const FrameRow& first = f->rows.front();
    if (!out_of_range(ctx, first.offset, 1))
        result_row(ctx, nth(f->counted, first.offset, f->from_last));
}

void nth_value_step(sqlite3_context* ctx, int, sqlite3_value** v)
{
    Frame* f = frame(ctx, true);
    if (!f)
        return sqlite3_result_error_nomem(ctx);
    f->from_last = sqlite3_value_int(v[2]) != 0;
    f->respect_nulls = sqlite3_value_int(v[3]) == 0;
    frame_step(ctx, 2, v);
}

// LAG (Back) or LEAD: the frame runs from the partition's edge to the current row, which is
// its last row for LAG and its first for LEAD. The offset-th other row not NULL, or the
// current row's default.
template <bool Back> void shifted_value(sqlite3_context* ctx)
{
    Frame* f = frame(ctx, false);
    if (!f || f->rows.empty())
        return sqlite3_result_null(ctx);
    const FrameRow& current = Back ? f->rows.back() : f->rows.front();
    if (out_of_range(ctx, current.offset, 0))
        return;
    if (current.offset == 0)
        return result_row(ctx, &current);
    long long skip = current.null() ? 0 : 1;
    const FrameRow* r = nth(f->counted, current.offset + skip, Back);
    if (r)
        return result_row(ctx, r);
    if (current.fallback)
        return sqlite3_result_value(ctx, current.fallback);
    sqlite3_result_null(ctx);
}

template <void (*Value)(sqlite3_context*)> void frame_final(sqlite3_context* ctx)
{
    Value(ctx);
    delete frame(ctx, false);
}

struct NullTreatmentWindow {
    const char* name;
    int argc;
    SqlFunction step;
    void (*value)(sqlite3_context*);
    void (*final)(sqlite3_context*);
};

const NullTreatmentWindow kWindows[] = {
    {"OCILITE_FIRST_VALUE", 1, walled<frame_step>, walled_final<edge_value<false>>,
     walled_final<frame_final<edge_value<false>>>},
    {"OCILITE_LAST_VALUE", 1, walled<frame_step>, walled_final<edge_value<true>>,
     walled_final<frame_final<edge_value<true>>>},
    {"OCILITE_NTH_VALUE", 4, walled<nth_value_step>, walled_final<nth_value>,
     walled_final<frame_final<nth_value>>},
    {"OCILITE_LAG", -1, walled<frame_step>, walled_final<shifted_value<true>>,
     walled_final<frame_final<shifted_value<true>>>},
    {"OCILITE_LEAD", -1, walled<frame_step>, walled_final<shifted_value<false>>,
     walled_final<frame_final<shifted_value<false>>>},
};

} // namespace

void null_treatment_pass(std::vector<OutTok>& toks)
{
    Pass p(toks);
    for (size_t k = 0; k + 1 < p.size(); ++k) {
        if (!(p.word(k, "LAG") || p.word(k, "LEAD") || p.word(k, "FIRST_VALUE") ||
              p.word(k, "LAST_VALUE") || p.word(k, "NTH_VALUE")) ||
            !p.is(k + 1, "("))
            continue;
        size_t close = p.match(k + 1);
        if (close != Pass::npos)
            null_treatment_call(p, k, close);
    }
}

void register_null_treatment_windows(Conn& c)
{
    for (const auto& w : kWindows)
        sqlite3_create_window_function(c.db, w.name, w.argc, SQLITE_UTF8 | SQLITE_DETERMINISTIC, &c,
                                       w.step, w.final, w.value, walled<null_frame_inverse>, nullptr);
}

} // namespace ocilite
