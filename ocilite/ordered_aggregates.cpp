// Oracle's aggregates that SQLite lacks: MEDIAN, STDDEV and VARIANCE (and their _SAMP / _POP
// forms), and the ordered ones that the rewrite turns into calls with their sort keys:
// LISTAGG and PERCENTILE_CONT / DISC ... WITHIN GROUP, and agg KEEP (DENSE_RANK FIRST | LAST).
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "conn.h"
#include "sql_function_wall.h"

namespace ocilite {
namespace {

// A copy of one argument, since SQLite's own values last only for the step call. The type tells
// which member is filled: num for numbers, text for other values that are not NULL.
struct Value {
    int type = SQLITE_NULL;
    double num = 0;
    std::string text;

    static Value of(sqlite3_value* v)
    {
        Value out;
        out.type = sqlite3_value_type(v);
        if (out.type == SQLITE_INTEGER || out.type == SQLITE_FLOAT)
            out.num = sqlite3_value_double(v);
        else if (out.type != SQLITE_NULL)
            out.text = reinterpret_cast<const char*>(sqlite3_value_text(v));
        return out;
    }
    bool null() const { return type == SQLITE_NULL; }
    bool number() const { return type == SQLITE_INTEGER || type == SQLITE_FLOAT; }
};

// Ascending order with NULLs last, numbers before text.
int compare(const Value& a, const Value& b)
{
    if (a.null() || b.null())
        return a.null() == b.null() ? 0 : (a.null() ? 1 : -1);
    if (a.number() != b.number())
        return a.number() ? -1 : 1;
    if (a.number())
        return a.num < b.num ? -1 : (a.num > b.num ? 1 : 0);
    // Text compares byte by byte, so 'Z' comes before 'a'.
    return a.text.compare(b.text) < 0 ? -1 : (a.text == b.text ? 0 : 1);
}

// One step call's arguments as collect splits them; keys stand in the order of the letters in
// dirs.
struct Row {
    std::vector<Value> values;
    std::vector<Value> keys;
};

// The rows an aggregate collected, freed when it ends.
struct Collected {
    std::string dirs;
    std::vector<Row> rows;
};

// SQLite zeroes the context's memory and later frees it without running destructors, so it holds
// only a pointer to the real object. Without create the size asked for is 0, and a group that had
// no step yields null instead of a fresh slot.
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
    // The directions hold one letter per key, so their length also tells where the keys begin.
    // With head 0 and the arguments 'AA', value, separator, key, key, argc is 5 and values comes
    // to 5 - 0 - 1 - 2 = 2.
    const unsigned char* dirs = sqlite3_value_text(v[head]);
    c->dirs = dirs ? reinterpret_cast<const char*>(dirs) : "";
    int keys = static_cast<int>(c->dirs.size());
    int values = argc - head - 1 - keys;
    // More directions than arguments left to match them is refused with ORA-00909.
    if (values < 0)
        return result_ora(ctx, ora_error(909));
    Row r;
    for (int i = 0; i < values; ++i)
        r.values.push_back(Value::of(v[head + 1 + i]));
    for (int i = 0; i < keys; ++i)
        r.keys.push_back(Value::of(v[head + 1 + values + i]));
    c->rows.push_back(std::move(r));
}

// Sorts by the keys in their directions (NULLs last ascending, first descending, as Oracle).
void sort_rows(Collected& c)
{
    // The sort is stable: rows that tie on every key stay in the order they arrived.
    std::stable_sort(c.rows.begin(), c.rows.end(), [&](const Row& a, const Row& b) {
        for (size_t i = 0; i < c.dirs.size() && i < a.keys.size(); ++i) {
            int r = compare(a.keys[i], b.keys[i]);
            // Turning the whole result round also moves NULLs from the end to the front.
            if (c.dirs[i] == 'D')
                r = -r;
            if (r)
                return r < 0;
        }
        return false;
    });
}

// Takes the collected rows out of the context (and frees it).
std::unique_ptr<Collected> finish(sqlite3_context* ctx)
{
    // Ownership passes to the caller while the slot keeps its old pointer, so a final function may
    // call this just once.
    return std::unique_ptr<Collected>(collected(ctx, false));
}

// Writes whole numbers below 1e15 without an exponent and others with up to 15 significant digits,
// then drops the zero before the point: 0.5 becomes .5 and -0.25 becomes -.25.
std::string number_text(double d)
{
    char buf[64];
    if (d == std::trunc(d) && std::fabs(d) < 1e15)
        std::snprintf(buf, sizeof buf, "%.0f", d);
    else
        std::snprintf(buf, sizeof buf, "%.15g", d);
    std::string s = buf;
    if (s.rfind("0.", 0) == 0)
        s.erase(0, 1);
    else if (s.rfind("-0.", 0) == 0)
        s.erase(1, 1);
    return s;
}

// Whole numbers below 9e15, a range where doubles hold every integer exactly, go back as integers,
// so a sum kept as 6.0 reads as 6.
void result_value(sqlite3_context* ctx, const Value& v)
{
    if (v.null())
        sqlite3_result_null(ctx);
    else if (v.number())
        v.num == std::trunc(v.num) && std::fabs(v.num) < 9e15
            ? sqlite3_result_int64(ctx, static_cast<long long>(v.num))
            : sqlite3_result_double(ctx, v.num);
    else
        sqlite3_result_text(ctx, v.text.c_str(), static_cast<int>(v.text.size()), SQLITE_TRANSIENT);
}

void listagg_step(sqlite3_context* ctx, int argc, sqlite3_value** v)
{
    collect(ctx, argc, v, 0);
}

// Each row holds the item and, when given, the separator. The separator is written before an item,
// never after, and a NULL item is skipped together with its separator.
void listagg_final(sqlite3_context* ctx)
{
    auto c = finish(ctx);
    if (!c)
        return sqlite3_result_null(ctx);
    sort_rows(*c);
    std::string out;
    bool any = false;
    for (const Row& r : c->rows) {
        if (r.values.empty() || r.values[0].null())
            continue;
        // A number's text is empty, so a numeric separator or item has to go through number_text.
        if (any && r.values.size() > 1 && !r.values[1].null())
            out += r.values[1].text.empty() && r.values[1].number() ? number_text(r.values[1].num)
                                                                    : r.values[1].text;
        out += r.values[0].number() ? number_text(r.values[0].num) : r.values[0].text;
        any = true;
        // The limit counts bytes: 4000 pass, one more raises ORA-01489.
        if (out.size() > 4000)
            return result_ora(ctx, ora_error(1489));
    }
    if (!any)
        return sqlite3_result_null(ctx);
    sqlite3_result_text(ctx, out.c_str(), static_cast<int>(out.size()), SQLITE_TRANSIENT);
}

// PERCENTILE_CONT / DISC(p) WITHIN GROUP (ORDER BY key): rows with a NULL key do not count.
template <bool Continuous> void percentile_final(sqlite3_context* ctx)
{
    auto c = finish(ctx);
    if (!c || c->rows.empty())
        return sqlite3_result_null(ctx);
    // The fraction comes with every row; the first one collected is used, and it is read before
    // the sort moves the rows.
    double p = c->rows[0].values.empty() ? 0 : c->rows[0].values[0].num;
    if (!(p >= 0 && p <= 1))
        return result_ora(ctx, ora_error(30493));
    sort_rows(*c);
    std::vector<Value> keys;
    for (const Row& r : c->rows)
        if (!r.keys.empty() && !r.keys[0].null())
            keys.push_back(r.keys[0]);
    if (keys.empty())
        return sqlite3_result_null(ctx);
    size_t n = keys.size();
    if (!Continuous) {
        // The first value whose cumulative distribution reaches p.
        size_t i = p == 0 ? 0 : static_cast<size_t>(std::ceil(p * static_cast<double>(n))) - 1;
        return result_value(ctx, keys[std::min(i, n - 1)]);
    }
    // Interpolates between the two keys around position rn. For 10, 20, 30, 40 and p = 0.25, rn is
    // 0.75, lo is 0 and hi is 1, which gives 10 + 0.75 * 10 = 17.5.
    double rn = p * static_cast<double>(n - 1);
    size_t lo = static_cast<size_t>(std::floor(rn)), hi = static_cast<size_t>(std::ceil(rn));
    // Only the two keys that enter the result must be numbers.
    if (!keys[lo].number() || !keys[hi].number())
        return result_ora(ctx, ora_error(932, "inconsistent datatypes: expected NUMBER"));
    double v = keys[lo].num + (rn - static_cast<double>(lo)) * (keys[hi].num - keys[lo].num);
    result_value(ctx, Value{SQLITE_FLOAT, v, {}});
}

void percentile_step(sqlite3_context* ctx, int argc, sqlite3_value** v)
{
    collect(ctx, argc, v, 0);
}

// KEEP: the aggregate over the rows that rank first (or last) by the keys.
void keep_step(sqlite3_context* ctx, int argc, sqlite3_value** v)
{
    Collected* c = collected(ctx, true);
    if (c && c->rows.empty() && argc >= 2) {
        // The function name and FIRST / LAST travel as the first row's extra values.
        c->rows.reserve(16);
    }
    collect(ctx, argc, v, 2);
    // Each row with a single value gets the function name and the rank letter behind it, making
    // three. The size test keeps a row from being extended twice when collect returned without
    // adding one.
    if (c && !c->rows.empty() && c->rows.back().values.size() == 1) {
        Row& r = c->rows.back();
        r.values.push_back(Value::of(v[0]));
        r.values.push_back(Value::of(v[1]));
    }
}

void keep_final(sqlite3_context* ctx)
{
    auto c = finish(ctx);
    if (!c || c->rows.empty())
        return sqlite3_result_null(ctx);
    // values[0] is the aggregated value, values[1] the function name and values[2] the rank
    // letter. Without the three values the name stays empty and ends in the ORA-03001 below.
    std::string fn = c->rows[0].values.size() == 3 ? c->rows[0].values[1].text : "";
    bool first = c->rows[0].values.size() == 3 && c->rows[0].values[2].text == "F";
    sort_rows(*c);
    // After the sort the wanted rank stands at one end. Every row whose keys all equal that row's
    // belongs to the group, NULL keys counting as equal to each other.
    const Row& edge = first ? c->rows.front() : c->rows.back();
    std::vector<Value> group;
    for (const Row& r : c->rows) {
        bool same = true;
        for (size_t i = 0; i < r.keys.size(); ++i)
            same = same && compare(r.keys[i], edge.keys[i]) == 0;
        if (same && !r.values.empty() && !r.values[0].null())
            group.push_back(r.values[0]);
    }
    // COUNT must come before the empty test: when the tied rows hold only NULLs it is 0, while the
    // other functions return NULL.
    if (fn == "COUNT")
        return sqlite3_result_int64(ctx, static_cast<long long>(group.size()));
    if (group.empty())
        return sqlite3_result_null(ctx);
    if (fn == "MIN" || fn == "MAX") {
        Value best = group[0];
        // The first test takes smaller values for MIN and those not smaller for MAX; the second
        // leaves out ties, so the earliest of equal values stays.
        for (const Value& g : group)
            if ((compare(g, best) < 0) == (fn == "MIN") && compare(g, best) != 0)
                best = g;
        return result_value(ctx, best);
    }
    double sum = 0;
    for (const Value& g : group)
        sum += g.num;
    if (fn == "SUM")
        return result_value(ctx, Value{SQLITE_FLOAT, sum, {}});
    if (fn == "AVG")
        return result_value(ctx, Value{SQLITE_FLOAT, sum / static_cast<double>(group.size()), {}});
    // Any other function name under KEEP is refused with ORA-03001.
    result_ora(ctx, ora_error(3001));
}

// MEDIAN, VARIANCE and STDDEV keep the numbers they saw.
using Numbers = std::vector<double>;

// Uses the same pointer slot as collected; the final functions take the vector into a unique_ptr,
// which frees it on every way out.
Numbers* numbers(sqlite3_context* ctx, bool create)
{
    auto** slot =
        static_cast<Numbers**>(sqlite3_aggregate_context(ctx, create ? sizeof(Numbers*) : 0));
    if (!slot)
        return nullptr;
    if (!*slot && create)
        *slot = new Numbers;
    return *slot;
}

void numbers_step(sqlite3_context* ctx, int, sqlite3_value** v)
{
    Numbers* n = numbers(ctx, true);
    if (!n)
        return sqlite3_result_error_nomem(ctx);
    if (sqlite3_value_type(v[0]) != SQLITE_NULL)
        n->push_back(sqlite3_value_double(v[0]));
}

// An odd count takes the middle number, an even one the mean of the middle two: 1, 2, 3, 10 gives
// (2 + 3) / 2 = 2.5.
void median_final(sqlite3_context* ctx)
{
    std::unique_ptr<Numbers> n(numbers(ctx, false));
    if (!n || n->empty())
        return sqlite3_result_null(ctx);
    std::sort(n->begin(), n->end());
    size_t m = n->size();
    double v = m % 2 ? (*n)[m / 2] : ((*n)[m / 2 - 1] + (*n)[m / 2]) / 2;
    result_value(ctx, Value{SQLITE_FLOAT, v, {}});
}

// Selects the divisor and the square root at compile time. Variance and Stddev differ from their
// Samp forms only for a single number, where they give 0 instead of NULL.
enum Spread { Variance, Stddev, VarSamp, StddevSamp, VarPop, StddevPop };

template <Spread S> void spread_final(sqlite3_context* ctx)
{
    std::unique_ptr<Numbers> n(numbers(ctx, false));
    if (!n || n->empty())
        return sqlite3_result_null(ctx);
    double count = static_cast<double>(n->size()), mean = 0;
    for (double x : *n)
        mean += x;
    mean /= count;
    // A second pass, since it needs the finished mean. For 2, 4, 4, 4, 5, 5, 7, 9 the mean is 5
    // and squares is 32, so VarPop gives 32 / 8 = 4 and StddevPop 2.
    double squares = 0;
    for (double x : *n)
        squares += (x - mean) * (x - mean);
    bool population = S == VarPop || S == StddevPop;
    bool root = S == Stddev || S == StddevSamp || S == StddevPop;
    double v;
    if (population)
        v = squares / count;
    else if (count > 1)
        v = squares / (count - 1);
    else if (S == Variance || S == Stddev)
        v = 0; // Oracle's VARIANCE and STDDEV of one row are 0
    else
        return sqlite3_result_null(ctx);
    result_value(ctx, Value{SQLITE_FLOAT, root ? std::sqrt(v) : v, {}});
}

using Final = void (*)(sqlite3_context*);

// SQLite calls the final function from C, which an exception must not cross, so whatever F throws
// becomes the statement's error. The collected rows are freed as the stack unwinds.
template <Final F> void walled_final(sqlite3_context* ctx)
{
    try {
        F(ctx);
    } catch (...) {
        result_ora(ctx, fault_error());
    }
}

struct Aggregate {
    const char* name;
    int argc;
    SqlFunction step;
    Final final;
};

// An argc of -1 accepts any number of arguments, as LISTAGG and KEEP need for their varying keys.
// The percentiles take exactly three: direction, fraction and key.
const Aggregate kAggregates[] = {
    {"OCILITE_LISTAGG", -1, walled<listagg_step>, walled_final<listagg_final>},
    {"OCILITE_PERCENTILE_CONT", 3, walled<percentile_step>, walled_final<percentile_final<true>>},
    {"OCILITE_PERCENTILE_DISC", 3, walled<percentile_step>, walled_final<percentile_final<false>>},
    {"OCILITE_KEEP", -1, walled<keep_step>, walled_final<keep_final>},
    {"MEDIAN", 1, walled<numbers_step>, walled_final<median_final>},
    {"VARIANCE", 1, walled<numbers_step>, walled_final<spread_final<Variance>>},
    {"STDDEV", 1, walled<numbers_step>, walled_final<spread_final<Stddev>>},
    {"VAR_SAMP", 1, walled<numbers_step>, walled_final<spread_final<VarSamp>>},
    {"STDDEV_SAMP", 1, walled<numbers_step>, walled_final<spread_final<StddevSamp>>},
    {"VAR_POP", 1, walled<numbers_step>, walled_final<spread_final<VarPop>>},
    {"STDDEV_POP", 1, walled<numbers_step>, walled_final<spread_final<StddevPop>>},
};

} // namespace

// The scalar callback is null and step and final are given, which is how SQLite knows an
// aggregate. The connection travels along as the functions' user data.
void register_ordered_aggregates(Conn& c)
{
    for (const auto& a : kAggregates)
        sqlite3_create_function_v2(c.db, a.name, a.argc, SQLITE_UTF8 | SQLITE_DETERMINISTIC, &c,
                                   nullptr, a.step, a.final, nullptr);
}

} // namespace ocilite
