// Oracle's aggregates that SQLite lacks: MEDIAN, STDDEV and VARIANCE (and their _SAMP / _POP
// forms), and the ordered ones that the rewrite turns into calls with their sort keys:
// LISTAGG and PERCENTILE_CONT / DISC ... WITHIN GROUP, and agg KEEP (DENSE_RANK FIRST | LAST).
// Each is a window function too: rows leave the frame oldest first, and a frame that did not
// change keeps its result. Numbers keep their exact value, so wide ones sort and add up exactly.
#include <algorithm>
#include <cmath>
#include <deque>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "binary_spreads.h"
#include "conn.h"
#include "decimal_sum.h"
#include "exact_numbers.h"
#include "number_math.h"
#include "sql_function_wall.h"

namespace ocilite {
namespace {

struct Value {
    int type = SQLITE_NULL;
    double num = 0;
    long long whole = 0;         // an INTEGER's own value, which a double may round
    std::optional<Decimal> wide; // a number wider than a double
    std::string text;
    bool binary = false; // a BINARY_DOUBLE result, which stays a double when whole

    static Value of(sqlite3_value* v)
    {
        Value out;
        out.type = sqlite3_value_type(v);
        if (out.type == SQLITE_INTEGER) {
            out.whole = sqlite3_value_int64(v);
            out.num = static_cast<double>(out.whole);
        } else if (out.type == SQLITE_FLOAT) {
            out.num = sqlite3_value_double(v);
        } else if (out.type == SQLITE_BLOB && is_wide_number(v)) {
            out.wide = decimal_of(v);
            out.num = out.wide->as_double();
        } else if (out.type != SQLITE_NULL) {
            out.text = reinterpret_cast<const char*>(sqlite3_value_text(v));
        }
        return out;
    }
    static Value of(const Decimal& d)
    {
        Value out;
        out.type = SQLITE_BLOB;
        out.wide = d;
        out.num = d.as_double();
        return out;
    }
    bool null() const { return type == SQLITE_NULL; }
    bool number() const { return type == SQLITE_INTEGER || type == SQLITE_FLOAT || wide; }
    Decimal decimal() const
    {
        if (wide)
            return *wide;
        return type == SQLITE_INTEGER ? Decimal::from_int(whole) : Decimal::from_double(num);
    }
};

// Ascending order with NULLs last, numbers before text; a long double holds every INTEGER and
// REAL exactly, and only a wide number needs the decimal comparison.
int compare(const Value& a, const Value& b)
{
    if (a.null() || b.null())
        return a.null() == b.null() ? 0 : (a.null() ? 1 : -1);
    if (a.number() != b.number())
        return a.number() ? -1 : 1;
    if (a.number() && (a.wide || b.wide))
        return a.decimal().compare(b.decimal());
    if (a.number()) {
        long double x = a.type == SQLITE_INTEGER ? a.whole : a.num;
        long double y = b.type == SQLITE_INTEGER ? b.whole : b.num;
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    return a.text.compare(b.text) < 0 ? -1 : (a.text == b.text ? 0 : 1);
}

struct OrderedRow {
    std::vector<Value> values;
    std::vector<Value> keys;
};

struct Outcome {
    Value value;
    ErrorRecord error; // empty when none
};

// The rows an aggregate collected, freed when it ends.
struct Collected {
    std::vector<Value> head; // the leading arguments, the same for every row
    std::string dirs;
    std::deque<OrderedRow> rows;
    std::optional<Outcome> cached; // the result while the rows stay as they are
};

Collected* collected(sqlite3_context* ctx, bool create)
{
    auto** slot =
        static_cast<Collected**>(sqlite3_aggregate_context(ctx, create ? sizeof(Collected*) : 0));
    if (!slot)
        return nullptr;
    if (!*slot && create)
        *slot = new Collected;
    return *slot;
}

// One call's arguments: `head` leading ones, then the directions, the values and the keys.
void collect(sqlite3_context* ctx, int argc, sqlite3_value** v, int head)
{
    Collected* c = collected(ctx, true);
    if (!c)
        return sqlite3_result_error_nomem(ctx);
    if (argc <= head)
        return;
    if (c->head.empty())
        for (int i = 0; i < head; ++i)
            c->head.push_back(Value::of(v[i]));
    const unsigned char* dirs = sqlite3_value_text(v[head]);
    c->dirs = dirs ? reinterpret_cast<const char*>(dirs) : "";
    int keys = static_cast<int>(c->dirs.size());
    int values = argc - head - 1 - keys;
    if (values < 0)
        return result_ora(ctx, ora_error(909));
    OrderedRow r;
    for (int i = 0; i < values; ++i)
        r.values.push_back(Value::of(v[head + 1 + i]));
    for (int i = 0; i < keys; ++i)
        r.keys.push_back(Value::of(v[head + 1 + values + i]));
    c->rows.push_back(std::move(r));
    c->cached.reset();
}

// Sorts by the keys in their directions: 'A' and 'D' put NULLs last ascending and first
// descending, as Oracle does unless told; 'a' and 'd' the other way round.
void sort_rows(Collected& c)
{
    std::stable_sort(c.rows.begin(), c.rows.end(), [&](const OrderedRow& a, const OrderedRow& b) {
        for (size_t i = 0; i < c.dirs.size() && i < a.keys.size(); ++i) {
            const char dir = c.dirs[i];
            const bool desc = dir == 'D' || dir == 'd';
            const bool nulls_first = dir == 'D' || dir == 'a';
            const Value &x = a.keys[i], &y = b.keys[i];
            int r = 0;
            if (x.null() != y.null())
                r = x.null() == nulls_first ? -1 : 1;
            else
                r = desc ? -compare(x, y) : compare(x, y);
            if (r)
                return r < 0;
        }
        return false;
    });
}

// Takes the collected rows out of the context (and frees it).
std::unique_ptr<Collected> finish(sqlite3_context* ctx)
{
    return std::unique_ptr<Collected>(collected(ctx, false));
}

void result_value(sqlite3_context* ctx, const Value& v)
{
    if (v.null())
        sqlite3_result_null(ctx);
    else if (v.wide)
        result_decimal(ctx, *v.wide);
    else if (v.type == SQLITE_INTEGER)
        sqlite3_result_int64(ctx, v.whole);
    else if (v.binary)
        sqlite3_result_double(ctx, v.num);
    else if (v.number())
        v.num == std::trunc(v.num) && std::fabs(v.num) < 9e15
            ? sqlite3_result_int64(ctx, static_cast<long long>(v.num))
            : sqlite3_result_double(ctx, v.num);
    else
        sqlite3_result_text(ctx, v.text.c_str(), static_cast<int>(v.text.size()), SQLITE_TRANSIENT);
}

void deliver(sqlite3_context* ctx, const Outcome& o)
{
    if (!o.error.empty())
        return result_ora(ctx, o.error);
    result_value(ctx, o.value);
}

Outcome failure(const ErrorRecord& e)
{
    return Outcome{{}, e};
}

Outcome number_outcome(double d)
{
    Value v;
    v.type = SQLITE_FLOAT;
    v.num = d;
    return Outcome{v, {}};
}

// OCILITE_LISTAGG(distinct, overflow text, with count, 'dirs', x [, sep], keys).
void listagg_step(sqlite3_context* ctx, int argc, sqlite3_value** v)
{
    collect(ctx, argc, v, 3);
}

std::string listed_text(const Value& v)
{
    return v.number() ? v.decimal().text() : v.text;
}

// The longest a list may grow: a VARCHAR2's 4000 bytes.
constexpr size_t kListLimit = 4000;

// The values that fit before the overflow text (and the count of those left out), joined.
std::string truncated_list(const std::vector<std::string>& items, const std::string& sep,
                           const std::string& indicator, bool with_count)
{
    std::vector<size_t> ends; // the length of the list of the first i + 1 items
    for (const std::string& item : items)
        ends.push_back((ends.empty() ? 0 : ends.back() + sep.size()) + item.size());
    for (size_t kept = items.size(); kept-- > 0;) {
        std::string tail = indicator;
        if (with_count)
            tail += "(" + std::to_string(items.size() - kept) + ")";
        size_t head = kept == 0 ? 0 : ends[kept - 1] + sep.size();
        if (head + tail.size() > kListLimit)
            continue;
        std::string out;
        for (size_t i = 0; i < kept; ++i)
            out += items[i] + sep;
        return out + tail;
    }
    return {};
}

Outcome listagg(Collected& c)
{
    bool distinct = c.head.size() == 3 && c.head[0].whole != 0;
    sort_rows(c);
    std::vector<std::string> items;
    std::set<std::string> seen;
    std::string sep;
    size_t length = 0;
    for (const OrderedRow& r : c.rows) {
        if (r.values.empty() || r.values[0].null())
            continue;
        if (r.values.size() > 1 && !r.values[1].null())
            sep = listed_text(r.values[1]);
        std::string item = listed_text(r.values[0]);
        if (distinct && !seen.insert(item).second)
            continue;
        length += (items.empty() ? 0 : sep.size()) + item.size();
        items.push_back(std::move(item));
    }
    if (items.empty())
        return {};
    Value text;
    text.type = SQLITE_TEXT;
    if (length > kListLimit) {
        if (c.head.size() < 3 || c.head[1].null())
            return failure(ora_error(1489));
        text.text = truncated_list(items, sep, c.head[1].text, c.head[2].whole != 0);
        return Outcome{text, {}};
    }
    for (size_t i = 0; i < items.size(); ++i)
        text.text += (i ? sep : "") + items[i];
    return Outcome{text, {}};
}

// PERCENTILE_CONT / DISC(p) WITHIN GROUP (ORDER BY key): rows with a NULL key do not count.
template <bool Continuous> Outcome percentile(Collected& c)
{
    if (c.rows.empty())
        return {};
    // Every row carries the fraction; a call that lost it is malformed, not a fraction of 0.
    if (c.rows[0].values.empty())
        return failure(ora_error(909));
    double p = c.rows[0].values[0].num;
    if (!(p >= 0 && p <= 1))
        return failure(ora_error(30493));
    sort_rows(c);
    std::vector<Value> keys;
    for (const OrderedRow& r : c.rows)
        if (!r.keys.empty() && !r.keys[0].null())
            keys.push_back(r.keys[0]);
    if (keys.empty())
        return {};
    size_t n = keys.size();
    if (!Continuous) {
        // The first value whose cumulative distribution reaches p.
        size_t i = p == 0 ? 0 : static_cast<size_t>(std::ceil(p * static_cast<double>(n))) - 1;
        return Outcome{keys[std::min(i, n - 1)], {}};
    }
    // Between the rows floor(rn) and ceil(rn), counted from 0, in exact arithmetic.
    Decimal rn = c.rows[0].values[0].decimal() * Decimal::from_int(static_cast<long long>(n - 1));
    Decimal floor = rn.floor(), ceil = rn.ceil();
    size_t lo = static_cast<size_t>(*floor.as_int64()), hi = static_cast<size_t>(*ceil.as_int64());
    if (!keys[lo].number() || !keys[hi].number())
        return failure(ora_error(932, ": expected NUMBER"));
    if (lo == hi)
        return Outcome{Value::of(keys[lo].decimal()), {}};
    return Outcome{Value::of((ceil - rn) * keys[lo].decimal() + (rn - floor) * keys[hi].decimal()),
                   {}};
}

void percentile_step(sqlite3_context* ctx, int argc, sqlite3_value** v)
{
    collect(ctx, argc, v, 0);
}

// VARIANCE, STDDEV and their _SAMP / _POP forms by name, over NUMBER or (with the binary
// prefix) over binary floats; nullopt for any other name.
std::optional<Outcome> spread_named(const std::string& fn, const std::deque<Decimal>& xs);
std::optional<Outcome> binary_spread_named(const std::string& fn, const std::deque<double>& xs);

// KEEP: the aggregate over the rows that rank first (or last) by the keys.
void keep_step(sqlite3_context* ctx, int argc, sqlite3_value** v)
{
    // The function name and FIRST / LAST travel as each row's extra values.
    Collected* c = collected(ctx, true);
    collect(ctx, argc, v, 2);
    if (c && !c->rows.empty() && c->rows.back().values.size() == 1) {
        OrderedRow& r = c->rows.back();
        r.values.push_back(Value::of(v[0]));
        r.values.push_back(Value::of(v[1]));
    }
}

Outcome keep(Collected& c)
{
    if (c.rows.empty())
        return {};
    std::string fn = c.rows[0].values.size() == 3 ? c.rows[0].values[1].text : "";
    bool first = c.rows[0].values.size() == 3 && c.rows[0].values[2].text == "F";
    sort_rows(c);
    const OrderedRow& edge = first ? c.rows.front() : c.rows.back();
    std::vector<Value> group;
    for (const OrderedRow& r : c.rows) {
        bool same = true;
        for (size_t i = 0; i < r.keys.size(); ++i)
            same = same && compare(r.keys[i], edge.keys[i]) == 0;
        if (same && !r.values.empty() && !r.values[0].null())
            group.push_back(r.values[0]);
    }
    if (fn == "COUNT")
        return number_outcome(static_cast<double>(group.size()));
    if (group.empty())
        return {};
    if (fn == "MIN" || fn == "MAX") {
        Value best = group[0];
        for (const Value& g : group)
            if ((compare(g, best) < 0) == (fn == "MIN") && compare(g, best) != 0)
                best = g;
        return Outcome{best, {}};
    }
    Decimal sum;
    for (const Value& g : group)
        sum = sum + g.decimal();
    if (fn == "SUM")
        return Outcome{Value::of(sum), {}};
    if (fn == "AVG")
        return Outcome{Value::of(*Decimal::divide(
                           sum, Decimal::from_int(static_cast<long long>(group.size())))),
                       {}};
    if (fn.rfind(kBinarySpreadPrefix, 0) == 0) {
        std::deque<double> xs;
        for (const Value& g : group)
            xs.push_back(g.num);
        return binary_spread_named(fn.substr(std::string(kBinarySpreadPrefix).size()), xs)
            .value_or(failure(ora_error(3001, fn)));
    }
    std::deque<Decimal> xs;
    for (const Value& g : group)
        xs.push_back(g.decimal());
    return spread_named(fn, xs).value_or(failure(ora_error(3001, fn)));
}

// MEDIAN, VARIANCE and STDDEV keep the numbers they saw: exact ones, or doubles for the
// binary floating types.
template <typename T> struct Numbers {
    std::deque<T> xs;
    std::optional<Outcome> cached;
};

template <typename T> Numbers<T>* numbers(sqlite3_context* ctx, bool create)
{
    auto** slot =
        static_cast<Numbers<T>**>(sqlite3_aggregate_context(ctx, create ? sizeof(Numbers<T>*) : 0));
    if (!slot)
        return nullptr;
    if (!*slot && create)
        *slot = new Numbers<T>;
    return *slot;
}

template <typename T> void numbers_step(sqlite3_context* ctx, int, sqlite3_value** v)
{
    Numbers<T>* n = numbers<T>(ctx, true);
    if (!n)
        return sqlite3_result_error_nomem(ctx);
    if (sqlite3_value_type(v[0]) != SQLITE_NULL) {
        auto d = number_of(v[0], static_cast<T*>(nullptr));
        if (!d)
            return result_ora(ctx, ora_error(1722));
        n->xs.push_back(*d);
        n->cached.reset();
    }
}

// The row leaving a window frame is the oldest one still in it.
template <typename T> void numbers_inverse(sqlite3_context* ctx, int, sqlite3_value** v)
{
    Numbers<T>* n = numbers<T>(ctx, false);
    if (n && sqlite3_value_type(v[0]) != SQLITE_NULL && !n->xs.empty()) {
        n->xs.pop_front();
        n->cached.reset();
    }
}

void collected_inverse(sqlite3_context* ctx, int, sqlite3_value**)
{
    Collected* c = collected(ctx, false);
    if (c && !c->rows.empty()) {
        c->rows.pop_front();
        c->cached.reset();
    }
}

Outcome median(const std::deque<Decimal>& xs)
{
    if (xs.empty())
        return {};
    std::vector<Decimal> n(xs.begin(), xs.end());
    std::sort(n.begin(), n.end(),
              [](const Decimal& a, const Decimal& b) { return a.compare(b) < 0; });
    size_t m = n.size();
    if (m % 2)
        return Outcome{Value::of(n[m / 2]), {}};
    return Outcome{Value::of(*Decimal::divide(n[m / 2 - 1] + n[m / 2], Decimal::from_int(2))), {}};
}

// In the order of kSpreadNames.
enum Spread { Variance, Stddev, VarSamp, StddevSamp, VarPop, StddevPop };

std::optional<Spread> spread_kind(const std::string& fn)
{
    for (int s = Variance; s <= StddevPop; ++s)
        if (fn == kSpreadNames[s])
            return static_cast<Spread>(s);
    return std::nullopt;
}

// Worked out in NUMBER arithmetic, each step rounded to NUMBER's precision: (SUM(d*d) -
// SUM(d)^2 / N) / N (or N - 1) over d = x - the first x. The shift leaves the spread as it is but
// keeps the squares short, so values wider than a double that lie close together stay exact.
Outcome spread(Spread s, const std::deque<Decimal>& xs)
{
    if (xs.empty())
        return {};
    DecimalSum sum, squares;
    for (const Decimal& x : xs) {
        Decimal d = x - xs.front();
        Decimal square = d * d;
        if (d.overflow() || square.overflow() || !sum.add(d) || !squares.add(square))
            return failure(ora_error(1426));
    }
    bool population = s == VarPop || s == StddevPop;
    bool root = s == Stddev || s == StddevSamp || s == StddevPop;
    Decimal count = Decimal::from_int(static_cast<long long>(xs.size()));
    Decimal divisor = population ? count : count - Decimal::from_int(1);
    if (divisor.is_zero()) {
        if (s == Variance || s == Stddev)
            return Outcome{Value::of(Decimal()), {}}; // Oracle's VARIANCE and STDDEV of one row
        return {};
    }
    Decimal total = sum.total();
    Decimal spread_sum = squares.total() - *Decimal::divide(total * total, count);
    if (spread_sum.overflow())
        return failure(ora_error(1426));
    // Rounding the square of a wide value may leave a hair below zero where the spread is none.
    Decimal v = spread_sum.negative() ? Decimal() : *Decimal::divide(spread_sum, divisor);
    if (!root)
        return Outcome{Value::of(v), {}};
    MathOutcome r = number_sqrt(v);
    if (r.code)
        return failure(r.error());
    return Outcome{Value::of(r.value), {}};
}

// Over binary floats in double arithmetic: the mean first, then the squares of the distances
// from it, which keeps close values from cancelling.
Outcome binary_spread(Spread s, const std::deque<double>& xs)
{
    if (xs.empty())
        return {};
    bool population = s == VarPop || s == StddevPop;
    bool root = s == Stddev || s == StddevSamp || s == StddevPop;
    double count = static_cast<double>(xs.size());
    double divisor = population ? count : count - 1;
    Value v;
    v.type = SQLITE_FLOAT;
    v.binary = true;
    if (divisor == 0) {
        if (s == Variance || s == Stddev)
            return Outcome{v, {}};
        return {};
    }
    double mean = 0;
    for (double x : xs)
        mean += x;
    mean /= count;
    double squares = 0;
    for (double x : xs)
        squares += (x - mean) * (x - mean);
    v.num = root ? std::sqrt(squares / divisor) : squares / divisor;
    return Outcome{v, {}};
}

std::optional<Outcome> binary_spread_named(const std::string& fn, const std::deque<double>& xs)
{
    auto s = spread_kind(fn);
    return s ? std::optional(binary_spread(*s, xs)) : std::nullopt;
}

std::optional<Outcome> spread_named(const std::string& fn, const std::deque<Decimal>& xs)
{
    auto s = spread_kind(fn);
    return s ? std::optional(spread(*s, xs)) : std::nullopt;
}

// The aggregates registered for each kind.
template <Spread S> Outcome spread_of(const std::deque<Decimal>& xs)
{
    return spread(S, xs);
}
template <Spread S> Outcome binary_spread_of(const std::deque<double>& xs)
{
    return binary_spread(S, xs);
}

using CollectedFn = Outcome (*)(Collected&);
template <typename T> using NumbersFn = Outcome (*)(const std::deque<T>&);

template <CollectedFn F> void collected_final(sqlite3_context* ctx)
{
    auto c = finish(ctx);
    Collected none;
    deliver(ctx, F(c ? *c : none));
}

// The result for the current window frame; the rows stay for the frames after it.
template <CollectedFn F> void collected_value(sqlite3_context* ctx)
{
    Collected* c = collected(ctx, false);
    Collected copy;
    if (!c)
        return deliver(ctx, F(copy));
    if (!c->cached) {
        copy.head = c->head;
        copy.dirs = c->dirs;
        copy.rows = c->rows;
        c->cached = F(copy);
    }
    deliver(ctx, *c->cached);
}

template <typename T, NumbersFn<T> F> void numbers_final(sqlite3_context* ctx)
{
    std::unique_ptr<Numbers<T>> n(numbers<T>(ctx, false));
    deliver(ctx, F(n ? n->xs : std::deque<T>()));
}

template <typename T, NumbersFn<T> F> void numbers_value(sqlite3_context* ctx)
{
    Numbers<T>* n = numbers<T>(ctx, false);
    if (!n)
        return deliver(ctx, F({}));
    if (!n->cached)
        n->cached = F(n->xs);
    deliver(ctx, *n->cached);
}

using Final = void (*)(sqlite3_context*);

struct OrderedAggregate {
    const char* name;
    int argc;
    SqlFunction step;
    Final final;
    Final value;
    SqlFunction inverse;
};

template <CollectedFn F>
constexpr OrderedAggregate ordered(const char* name, int argc, SqlFunction step)
{
    return {name,
            argc,
            step,
            walled_final<collected_final<F>>,
            walled_final<collected_value<F>>,
            walled<collected_inverse>};
}

template <typename T, NumbersFn<T> F> constexpr OrderedAggregate numeric(const char* name)
{
    return {name,
            1,
            walled<numbers_step<T>>,
            walled_final<numbers_final<T, F>>,
            walled_final<numbers_value<T, F>>,
            walled<numbers_inverse<T>>};
}

const OrderedAggregate kOrderedAggregates[] = {
    ordered<listagg>("OCILITE_LISTAGG", -1, walled<listagg_step>),
    ordered<percentile<true>>("OCILITE_PERCENTILE_CONT", 3, walled<percentile_step>),
    ordered<percentile<false>>("OCILITE_PERCENTILE_DISC", 3, walled<percentile_step>),
    ordered<keep>("OCILITE_KEEP", -1, walled<keep_step>),
    numeric<Decimal, median>("MEDIAN"),
    numeric<Decimal, spread_of<Variance>>("VARIANCE"),
    numeric<Decimal, spread_of<Stddev>>("STDDEV"),
    numeric<Decimal, spread_of<VarSamp>>("VAR_SAMP"),
    numeric<Decimal, spread_of<StddevSamp>>("STDDEV_SAMP"),
    numeric<Decimal, spread_of<VarPop>>("VAR_POP"),
    numeric<Decimal, spread_of<StddevPop>>("STDDEV_POP"),
    numeric<double, binary_spread_of<Variance>>("OCILITE_BINARY_VARIANCE"),
    numeric<double, binary_spread_of<Stddev>>("OCILITE_BINARY_STDDEV"),
    numeric<double, binary_spread_of<VarSamp>>("OCILITE_BINARY_VAR_SAMP"),
    numeric<double, binary_spread_of<StddevSamp>>("OCILITE_BINARY_STDDEV_SAMP"),
    numeric<double, binary_spread_of<VarPop>>("OCILITE_BINARY_VAR_POP"),
    numeric<double, binary_spread_of<StddevPop>>("OCILITE_BINARY_STDDEV_POP"),
};

} // namespace

void register_ordered_aggregates(Conn& c)
{
    for (const auto& a : kOrderedAggregates)
        sqlite3_create_window_function(c.db, a.name, a.argc, SQLITE_UTF8 | SQLITE_DETERMINISTIC, &c,
                                       a.step, a.final, a.value, a.inverse, nullptr);
}

} // namespace ocilite
