// Oracle clauses that SQLite words differently: INTERVAL literals, EXTRACT and CAST to dates
// (before the arithmetic pass reads operands), and late in the rewrite FETCH FIRST / OFFSET,
// FOR UPDATE, WITHIN GROUP and KEEP aggregates, and UPDATE / DELETE with a table alias.
#include <cstring>

#include "datetime.h"
#include "order_tokens.h"
#include "time_zone.h"
#include "translate_pass.h"

namespace ocilite {
namespace {

const std::set<std::string> kIntervalUnits = {"YEAR", "MONTH", "DAY", "HOUR", "MINUTE", "SECOND"};

// INTERVAL 'text' unit [(p)] [TO unit [(p)]]: the literal and its units for OCILITE_INTERVAL.
void interval_literal(Pass& p, size_t k)
{
    size_t unit = k + 2;
    if (!(p.at(k + 1).kind == Token::String && unit < p.size() &&
          kIntervalUnits.count(p.at(unit).text)))
        return;
    size_t last = unit;
    // The leading field's precision: two digits unless written; the seconds' fraction six
    // (SECOND(p, f) alone, or TO SECOND(f)).
    std::string precision = "2", fraction = "6";
    if (p.is(last + 1, "(")) {
        if (p.at(last + 2).kind == Token::Number)
            precision = p.at(last + 2).text;
        if (p.word(unit, "SECOND") && p.is(last + 3, ",") && p.at(last + 4).kind == Token::Number)
            fraction = p.at(last + 4).text;
        last = p.match(last + 1);
    }
    std::string to = p.at(unit).text;
    if (last != Pass::npos && p.word(last + 1, "TO") && last + 2 < p.size() &&
        kIntervalUnits.count(p.at(last + 2).text)) {
        to = p.at(last + 2).text;
        last += 2;
        if (p.is(last + 1, "(")) {
            if (to == "SECOND" && p.at(last + 2).kind == Token::Number)
                fraction = p.at(last + 2).text;
            last = p.match(last + 1);
        }
    }
    if (last == Pass::npos)
        return;
    std::string call = "OCILITE_INTERVAL(" + p.at(k + 1).text + ", '" + p.at(unit).text + "', '" +
                       to + "', " + precision + ", " + fraction + ")";
    // What a conversion of the whole sum ending at the literal closes stays after it.
    const std::string kept = p.at(last).after;
    p.take(k + 1, last + 1);
    p.at(k).text = call;
    p.at(k).after += kept;
}

} // namespace

namespace {

void trim_from_call(Pass& p, size_t k, size_t close)
{
    size_t from = Pass::npos;
    for (size_t m = k + 2; m < close && from == Pass::npos; ++m)
        if (p.word(m, "FROM") && p.depth(m) == p.depth(k + 2))
            from = m;
    if (from == Pass::npos)
        return;
    size_t chars = k + 2;
    std::string mode = "'B'";
    if (p.word(chars, "LEADING") || p.word(chars, "TRAILING") || p.word(chars, "BOTH")) {
        mode = std::string("'") + p.at(chars).text[0] + "'";
        p.at(chars).text.clear();
        ++chars;
    }
    p.at(k).text = "OCILITE_TRIM";
    p.at(k + 1).after += mode + ", " + (chars == from ? "' '" : "") + " ";
    // A comma now, so that the passes after this one take a sign after it as unary.
    p.at(from).text = ",";
    p.at(from).kind = Token::Op;
}

// The whole numbers inside the parentheses at open (NUMBER(7, 2)); "*" reads as 38.
std::vector<std::string> type_arguments(Pass& p, size_t open, size_t close)
{
    std::vector<std::string> args;
    for (size_t m = open + 1; m < close; ++m) {
        if (p.at(m).kind == Token::Number)
            args.push_back(p.at(m).text);
        else if (p.is(m, "*"))
            args.push_back("38");
        else if (p.is(m, "-") && m + 1 < close && p.at(m + 1).kind == Token::Number)
            args.push_back("-" + p.at(++m).text);
    }
    return args;
}

// CAST(x AS NUMBER(p, s) | INTEGER | VARCHAR2(n) | CHAR(n) ...): the value kept to the type as
// a column of it keeps it (rounded, ORA-01438; too long text ORA-25137, CHAR padded).
// The expression at k is an argument of a function call (not of an IN list).
bool function_argument(Pass& p, size_t k)
{
    if (k < 2 || !(p.is(k - 1, "(") || p.is(k - 1, ",")))
        return false;
    size_t open = k - 1;
    while (open > 0 && !(p.is(open, "(") && p.depth(open) == p.depth(k) - 1))
        --open;
    return open > 0 && p.at(open - 1).kind == Token::Word && !p.word(open - 1, "IN");
}

// Whether the argument at k leads a TO_CHAR with a model, whose TZR and TZH:TZM show the
// session's zone for a value WITH LOCAL TIME ZONE.
bool shown_with_model(Pass& p, size_t k)
{
    if (!p.is(k - 1, "(") || !p.word(k - 2, "TO_CHAR"))
        return false;
    size_t close = p.match(k - 1);
    for (size_t m = k; m < close && close != Pass::npos; ++m)
        if (p.is(m, ",") && p.depth(m) == p.depth(k))
            return true;
    return false;
}

bool cast_to_limited_type(Pass& p, size_t k, size_t as, size_t close)
{
    const std::string type = p.at(as + 1).text;
    size_t open = as + 2;
    bool sized = p.is(open, "(") && p.match(open) != Pass::npos && p.match(open) < close;
    std::vector<std::string> args =
        sized ? type_arguments(p, open, p.match(open)) : std::vector<std::string>{};
    std::string call;
    if (type == "NUMBER" || type == "DECIMAL" || type == "NUMERIC" || type == "INTEGER" ||
        type == "INT" || type == "SMALLINT") {
        bool whole = type != "NUMBER" && args.empty();
        std::string precision = whole ? "38" : args.empty() ? "0" : args[0];
        std::string scale = args.size() > 1 ? args[1] : "0";
        call = "OCILITE_NUMBER_VALUE";
        p.take(as, close);
        p.at(as).text = ", " + precision + ", " + scale;
    } else if (type == "VARCHAR2" || type == "VARCHAR" || type == "NVARCHAR2" || type == "CHAR" ||
               type == "NCHAR") {
        bool fixed = type == "CHAR" || type == "NCHAR";
        if (args.empty() && !fixed)
            return false;
        bool in_chars = type[0] == 'N';
        for (size_t m = open; sized && m < p.match(open); ++m)
            in_chars = in_chars || p.word(m, "CHAR");
        call = "OCILITE_CAST_TEXT";
        std::string length = args.empty() ? "1" : args[0];
        p.take(as, close);
        p.at(as).text = ", " + length + (in_chars ? ", 1" : ", 0") + (fixed ? ", 1" : ", 0");
    } else {
        return false;
    }
    p.at(k).text = call;
    return true;
}

// A conversion's DEFAULT d ON CONVERSION ERROR: where its DEFAULT and its ON are.
struct ConversionDefault {
    size_t word = Pass::npos, on = Pass::npos;
};

// The DEFAULT ... ON CONVERSION ERROR in the call whose name is at k and whose ")" is at close:
// it ends the first argument, or a CAST's type.
ConversionDefault conversion_default(Pass& p, size_t k, size_t close)
{
    const int inside = p.depth(k + 1) + 1;
    for (size_t m = k + 2; m < close; ++m) {
        if (p.depth(m) != inside || !p.word(m, "DEFAULT"))
            continue;
        for (size_t on = m + 2; on + 2 < close; ++on)
            if (p.depth(on) == inside && p.word(on, "ON") && p.word(on + 1, "CONVERSION") &&
                p.word(on + 2, "ERROR") && (on + 3 == close || p.is(on + 3, ",")))
                return {m, on};
        break;
    }
    return {};
}

// F(x DEFAULT d ON CONVERSION ERROR, a ...) -> OCILITE_CONVERT_OR('F', x, d, a ...), with F the
// call's name at k by now; `moved` (a CAST's type arguments) goes after d.
void convert_or_default(Pass& p, size_t k, const ConversionDefault& fallback,
                        const std::string& moved = {})
{
    p.at(k + 1).after += "'" + p.at(k).text + "', ";
    p.at(k).text = "OCILITE_CONVERT_OR";
    p.at(fallback.word).text = ",";
    p.at(fallback.word).kind = Token::Op;
    p.take(fallback.on, fallback.on + 3);
    p.at(fallback.on).text = moved;
}

} // namespace

void function_syntax_pass(std::vector<OutTok>& toks)
{
    Pass p(toks);
    for (size_t k = 0; k + 1 < p.size(); ++k) {
        if (p.word(k, "INTERVAL") && k + 2 < p.size()) {
            interval_literal(p, k);
            continue;
        }
        // SELECT UNIQUE is Oracle's older word for SELECT DISTINCT.
        if (p.word(k, "SELECT") && p.word(k + 1, "UNIQUE"))
            p.at(k + 1).text = "DISTINCT";
        if (!p.is(k + 1, "("))
            continue;
        size_t close = p.match(k + 1);
        if (close == Pass::npos)
            continue;
        // EXTRACT(unit FROM expr) -> OCILITE_EXTRACT('unit', expr)
        if (p.word(k, "EXTRACT") && p.word(k + 3, "FROM") && p.at(k + 2).kind == Token::Word) {
            p.at(k).text = "OCILITE_EXTRACT";
            p.at(k + 2).text = "'" + p.at(k + 2).text + "'";
            p.at(k + 3).text = ",";
            p.at(k + 3).kind = Token::Op;
        }
        if (p.word(k + 2, "UNIQUE") && (p.word(k, "COUNT") || p.word(k, "SUM") ||
                                        p.word(k, "AVG") || p.word(k, "MIN") || p.word(k, "MAX")))
            p.at(k + 2).text = "DISTINCT";
        // APPROX_COUNT_DISTINCT(x) -> COUNT(DISTINCT x): the exact count is within its answer.
        if (p.word(k, "APPROX_COUNT_DISTINCT")) {
            p.at(k).text = "COUNT";
            p.at(k + 1).after += "DISTINCT ";
            continue;
        }
        // TRIM([LEADING | TRAILING | BOTH] [c] FROM s) -> OCILITE_TRIM('L' | 'T' | 'B', c, s)
        if (p.word(k, "TRIM")) {
            trim_from_call(p, k, close);
            continue;
        }
        // F(x DEFAULT d ON CONVERSION ERROR, a ...) -> OCILITE_CONVERT_OR('F', x, d, a ...)
        const ConversionDefault fallback = conversion_default(p, k, close);
        if (fallback.word != Pass::npos && !p.word(k, "CAST")) {
            convert_or_default(p, k, fallback);
            continue;
        }
        // CAST(expr AS DATE | TIMESTAMP [(n)] ...) -> a conversion that knows the stored forms.
        if (p.word(k, "CAST")) {
            // A DEFAULT ... ON CONVERSION ERROR follows the type.
            const size_t end = fallback.word != Pass::npos ? fallback.word : close;
            size_t as = Pass::npos;
            for (size_t m = k + 2; m < end; ++m)
                if (p.word(m, "AS") && p.depth(m) == p.depth(k + 2))
                    as = m;
            if (as != Pass::npos && cast_to_limited_type(p, k, as, end)) {
                if (fallback.word != Pass::npos)
                    convert_or_default(p, k, fallback, p.take(as, as + 1));
                continue;
            }
            if (as == Pass::npos ||
                !(p.word(as + 1, "DATE") || p.at(as + 1).text.rfind("TIMESTAMP", 0) == 0))
                continue;
            // The type's words, which only DDL has made one token.
            const std::string type = p.text(as + 1, end);
            ZoneKeeping zone = zone_keeping(type);
            p.at(k).text = p.word(as + 1, "DATE")       ? "OCILITE_CAST_DATE"
                           : zone == ZoneKeeping::Zoned ? "OCILITE_ZONED_VALUE"
                           : zone == ZoneKeeping::Local ? "OCILITE_LOCAL_ZONE_VALUE"
                                                        : "OCILITE_CAST_TIMESTAMP";
            // A function reads a value WITH LOCAL TIME ZONE in the session's zone, as it reads
            // such a column; a fetch moves it there itself.
            if (zone == ZoneKeeping::Local && function_argument(p, k)) {
                p.at(k).text = "OCILITE_SESSION_ZONE_READ(" + p.at(k).text;
                p.at(close).after += shown_with_model(p, k) ? ", 1)" : ")";
            }
            // A TIMESTAMP keeps the digits its precision names (six when it names none).
            const bool date = p.word(as + 1, "DATE");
            p.take(as, end);
            if (!date)
                p.at(as).text = ", " + std::to_string(declared_fraction(type));
            if (fallback.word != Pass::npos)
                convert_or_default(p, k, fallback, p.take(as, as + 1));
        }
    }
}

namespace {

// RATIO_TO_REPORT(e) OVER (w) at k, whose argument closes at close and window at window_close:
// OCILITE_DIV(e, OCILITE_SUM(e) OVER (w)), the argument copied as tokens so that the passes
// after this one rewrite both.
void ratio_to_report_call(std::vector<OutTok>& toks, Pass& p, size_t k, size_t close,
                          size_t window_close)
{
    std::vector<OutTok> window = copy_of(toks, p, close + 1, window_close, false);
    std::vector<OutTok> sum = TokenBuilder(p.at(close))
                                  .op(",")
                                  .raw(Token::Space, " ")
                                  .call("OCILITE_SUM", copy_of(toks, p, k + 2, close - 1))
                                  .raw(Token::Space, " ")
                                  .tokens(window)
                                  .out;
    p.at(k).text = "OCILITE_DIV";
    replace_range(toks, p, close + 1, window_close, {});
    toks.insert(toks.begin() + static_cast<long>(raw_index(toks, p, close)), sum.begin(),
                sum.end());
}

} // namespace

// Its window takes PARTITION BY only (ORA-30487 at an ORDER BY).
void ratio_to_report_pass(std::vector<OutTok>& toks, TranslateError& error)
{
    for (size_t from = 0;;) {
        Pass p(toks);
        size_t k = from;
        while (k + 1 < p.size() && !(p.word(k, "RATIO_TO_REPORT") && p.is(k + 1, "(")))
            ++k;
        size_t close = k + 1 < p.size() ? p.match(k + 1) : Pass::npos;
        if (close == Pass::npos || close == k + 2)
            return;
        from = k + 1;
        size_t window_close = p.is(close + 2, "(") ? p.match(close + 2) : Pass::npos;
        if (!p.word(close + 1, "OVER") || window_close == Pass::npos)
            continue;
        for (size_t j = close + 3; j < window_close; ++j)
            if (p.depth(j) == p.depth(close + 2) + 1 && p.word(j, "ORDER") && !error.code)
                error = {30487, p.at(j).pos};
        ratio_to_report_call(toks, p, k, close, window_close);
    }
}

namespace {

struct OrderKey {
    std::string expr;
    bool desc = false;
    bool nulls_first = false;
};

// The keys of the ORDER BY whose ORDER is at `order`, without their directions.
std::vector<OrderKey> order_keys(Pass& p, size_t order)
{
    std::vector<OrderKey> keys;
    for (const OrderItem& item : order_items(p, order))
        keys.push_back({p.text(item.first, item.expr_last + 1), item.desc, item.nulls_first});
    return keys;
}

// An ordered aggregate's call: its directions first, one letter per key ('A' ascending, 'D'
// descending, in lower case where the NULLs go the other way than Oracle's default), then its
// own arguments, then the keys, so that the function can tell them apart by count.
void ordered_call(Pass& p, size_t k, size_t close, const std::vector<OrderKey>& keys,
                  const std::string& head)
{
    std::string dirs, exprs;
    for (const auto& key : keys) {
        char dir = key.desc ? 'D' : 'A';
        dirs += key.nulls_first == key.desc ? dir : static_cast<char>(dir - 'A' + 'a');
        exprs += ", " + key.expr;
    }
    // After the "(", which stays one: the passes after this one count parentheses by it.
    p.at(k + 1).after.insert(0, head + "'" + dirs + "'" + (close == k + 2 ? "" : ", "));
    p.at(close).before += exprs;
}

// Clears the clause after a call's ")" at close up to its own ")" at end; what earlier passes
// wrapped around the whole (the arithmetic's closing parenthesis) moves onto the call.
void take_clause(Pass& p, size_t close, size_t end)
{
    std::string wrap = p.at(end).after;
    p.take(close + 1, end + 1);
    p.at(close).after += wrap;
}

// LISTAGG([DISTINCT] x [, sep] [ON OVERFLOW ERROR | TRUNCATE ['text'] [WITH | WITHOUT COUNT]]):
// the leading arguments of its call, DISTINCT (1 or 0), the text that ends a truncated list
// (NULL: the overflow is an error) and whether the count of the values left out follows it.
std::string listagg_options(Pass& p, size_t k, size_t close)
{
    bool distinct = p.word(k + 2, "DISTINCT") || p.word(k + 2, "UNIQUE");
    if (distinct || p.word(k + 2, "ALL"))
        p.take(k + 2, k + 3);
    int inner = p.depth(k + 1) + 1;
    size_t on = Pass::npos;
    for (size_t m = k + 2; m < close && on == Pass::npos; ++m)
        if (p.depth(m) == inner && p.word(m, "ON") && p.word(m + 1, "OVERFLOW"))
            on = m;
    std::string indicator = "NULL", with_count = "0";
    if (on != Pass::npos && p.word(on + 2, "TRUNCATE")) {
        size_t m = on + 3;
        indicator = "'...'";
        if (p.at(m).kind == Token::String)
            indicator = p.at(m++).text;
        with_count = p.word(m, "WITHOUT") ? "0" : "1";
    }
    if (on != Pass::npos)
        p.take(on, close);
    return std::string(distinct ? "1" : "0") + ", " + indicator + ", " + with_count + ", ";
}

// f(args) WITHIN GROUP (ORDER BY keys) -> OCILITE_f('dirs', args, keys)
void within_group(Pass& p, size_t k, size_t close)
{
    size_t open = close + 3;
    size_t end = p.match(open);
    if (!p.word(open + 1, "ORDER") || !p.word(open + 2, "BY") || end == Pass::npos)
        return;
    std::vector<OrderKey> keys = order_keys(p, open + 1);
    take_clause(p, close, end);
    std::string head = p.word(k, "LISTAGG") ? listagg_options(p, k, close) : "";
    p.at(k).text = "OCILITE_" + p.at(k).text;
    ordered_call(p, k, close, keys, head);
}

// RANK | DENSE_RANK | CUME_DIST | PERCENT_RANK (v) WITHIN GROUP (ORDER BY e): where a row of
// value v would stand among the group's rows, counted with the exact comparison. One value and
// one key; more are refused (ORA-03001). False when k is none of these functions.
bool hypothetical_rank(Pass& p, size_t k, size_t close, TranslateError& error)
{
    const std::string fn = p.at(k).text;
    if (fn != "RANK" && fn != "DENSE_RANK" && fn != "CUME_DIST" && fn != "PERCENT_RANK")
        return false;
    size_t open = close + 3, end = p.match(open);
    if (!p.word(open + 1, "ORDER") || !p.word(open + 2, "BY") || end == Pass::npos)
        return false;
    std::vector<OrderKey> keys = order_keys(p, open + 1);
    bool one_value = close > k + 2;
    for (size_t m = k + 2; m < close; ++m)
        one_value = one_value && !(p.is(m, ",") && p.depth(m) == p.depth(k + 2));
    if (keys.size() != 1 || !one_value) {
        error = {kUnimplemented, p.at(k).pos, fn + " of several values or keys"};
        return true;
    }
    bool nulls_first = keys[0].nulls_first;
    const std::string e = "(" + keys[0].expr + ")";
    const std::string cmp = "OCILITE_COMPARE(" + e + ", " + p.text(k + 2, close) + ")";
    const std::string nulls = nulls_first ? " OR " + e + " IS NULL" : "";
    const std::string ahead = "(" + cmp + (keys[0].desc ? " > 0" : " < 0") + nulls + ")";
    const std::string upto = "(" + cmp + (keys[0].desc ? " >= 0" : " <= 0") + nulls + ")";
    std::string call;
    if (fn == "RANK")
        call = "(1 + COUNT(CASE WHEN " + ahead + " THEN 1 END))";
    else if (fn == "DENSE_RANK")
        call = "(1 + COUNT(DISTINCT CASE WHEN " + ahead + " THEN " + e + " END)" +
               (nulls_first ? " + MAX(CASE WHEN " + e + " IS NULL THEN 1 ELSE 0 END)" : "") + ")";
    else if (fn == "CUME_DIST")
        call = "OCILITE_DIV(COUNT(CASE WHEN " + upto + " THEN 1 END) + 1, COUNT(*) + 1)";
    else
        call = "COALESCE(OCILITE_DIV(COUNT(CASE WHEN " + ahead +
               " THEN 1 END), NULLIF(COUNT(*), 0)), 0)";
    std::string before = p.at(k).before, after = p.at(end).after;
    p.take(k, end + 1);
    p.at(k).text = before + call + after;
    return true;
}

// agg(x) KEEP (DENSE_RANK FIRST | LAST ORDER BY keys) -> OCILITE_KEEP('agg', 'F', 'dirs', x, keys)
void keep(Pass& p, size_t k, size_t close)
{
    size_t open = close + 2;
    size_t end = p.match(open);
    if (end == Pass::npos || !p.word(open + 1, "DENSE_RANK") || !p.word(open + 3, "ORDER") ||
        !(p.word(open + 2, "FIRST") || p.word(open + 2, "LAST")))
        return;
    std::string head =
        "'" + p.at(k).text + "', " + (p.word(open + 2, "FIRST") ? "'F'" : "'L'") + ", ";
    std::vector<OrderKey> keys = order_keys(p, open + 3);
    // A count over no rows is 0; the aggregate, which learns its function from its rows, sees
    // none to tell it.
    if (p.word(k, "COUNT") && !p.word(end + 1, "OVER")) {
        p.at(k).before += "COALESCE(";
        p.at(end).after.insert(0, ", 0)");
    }
    take_clause(p, close, end);
    if (p.is(k + 2, "*") && close == k + 3)
        p.at(k + 2).text = "1";
    p.at(k).text = "OCILITE_KEEP";
    ordered_call(p, k, close, keys, head);
}

// The ordered aggregates and MEDIAN take only PARTITION BY in an OVER clause (after the token
// at `end`): Oracle refuses an ORDER BY there rather than give a running form.
void refuse_window_order(Pass& p, size_t end, TranslateError& error)
{
    if (end == Pass::npos || !p.word(end + 1, "OVER") || !p.is(end + 2, "(") || error.code)
        return;
    size_t close = p.match(end + 2);
    for (size_t j = end + 3; j < close && j < p.size(); ++j)
        if (p.depth(j) == p.depth(end + 2) + 1 && p.word(j, "ORDER")) {
            error = {30487, p.at(j).pos};
            return;
        }
}

// [OFFSET m ROW[S]] [FETCH FIRST | NEXT n ROW[S] ONLY] -> LIMIT n OFFSET m
void fetch_first(Pass& p, size_t k, TranslateError& error)
{
    int d = p.depth(k);
    size_t offset = Pass::npos, fetch = Pass::npos, end = p.size();
    for (size_t j = k; j < p.size(); ++j) {
        if (p.depth(j) < d || p.is(j, ";")) {
            end = j;
            break;
        }
        if (p.depth(j) == d && p.word(j, "OFFSET") && offset == Pass::npos && fetch == Pass::npos)
            offset = j;
        else if (p.depth(j) == d && p.word(j, "FETCH") &&
                 (p.word(j + 1, "FIRST") || p.word(j + 1, "NEXT")))
            fetch = j;
    }
    std::string offset_expr, limit_expr = "-1";
    if (offset != Pass::npos) {
        size_t stop = fetch == Pass::npos ? end : fetch;
        size_t rows = stop;
        for (size_t j = offset + 1; j < stop; ++j)
            if ((p.word(j, "ROW") || p.word(j, "ROWS")) && p.depth(j) == d)
                rows = j;
        offset_expr = p.take(offset + 1, rows);
        p.take(offset, stop);
    }
    if (fetch != Pass::npos) {
        size_t rows = Pass::npos;
        for (size_t j = fetch + 2; j < end && rows == Pass::npos; ++j)
            if ((p.word(j, "ROW") || p.word(j, "ROWS")) && p.depth(j) == d)
                rows = j;
        if (rows == Pass::npos || !p.word(rows + 1, "ONLY") || p.word(rows - 1, "PERCENT")) {
            if (!error.code)
                error = {kUnimplemented, p.at(fetch).pos, "FETCH other than n ROWS ONLY"};
            return;
        }
        limit_expr = rows == fetch + 2 ? "1" : p.take(fetch + 2, rows);
        p.take(fetch, rows + 2);
    }
    size_t at = (fetch != Pass::npos ? fetch : offset);
    p.at(at).text = " LIMIT " + limit_expr + (offset_expr.empty() ? "" : " OFFSET " + offset_expr);
}

// FOR UPDATE [OF ...] [NOWAIT | WAIT n | SKIP LOCKED]: removed; the caller takes the write lock.
void for_update(Pass& p, size_t k)
{
    size_t j = k + 2;
    while (j < p.size() && !p.is(j, ";"))
        ++j;
    p.take(k, j);
}

// UPDATE t a SET a.c = ... / DELETE FROM t a WHERE ...: SQLite needs AS, and plain targets.
void dml_alias(Pass& p)
{
    bool update = p.word(0, "UPDATE");
    size_t table = update ? 1 : (p.word(1, "FROM") ? 2 : 1);
    if (p.is(table + 1, "."))
        table += 2;
    size_t alias = table + 1;
    if (alias >= p.size() || p.at(alias).kind != Token::Word || primary(p, alias) == false ||
        p.word(alias, "SET") || p.word(alias, "WHERE"))
        return;
    std::string name = p.at(alias).text;
    p.at(alias).before = " AS ";
    if (!update || !p.word(alias + 1, "SET"))
        return;
    // SET a.c = ..., a.d = ...: the targets lose their qualifier.
    int d = p.depth(alias + 1);
    bool target = true;
    for (size_t m = alias + 2; m < p.size(); ++m) {
        if (p.depth(m) == d && p.word(m, "WHERE"))
            break;
        if (target && p.at(m).text == name && p.is(m + 1, ".")) {
            p.at(m).text.clear();
            p.at(m + 1).text.clear();
        }
        target = p.depth(m) == d && p.is(m, ",");
    }
}

} // namespace

bool locks_rows(std::string_view sql, const std::vector<Token>& tokens)
{
    int depth = 0;
    std::string prev;
    for (const Token& t : tokens) {
        if (!is_significant(t.kind))
            continue;
        depth += is_op(sql, t, '(') ? 1 : is_op(sql, t, ')') ? -1 : 0;
        std::string w = token_word(sql, t);
        if (depth == 0 && prev == "FOR" && w == "UPDATE")
            return true;
        prev = w;
    }
    return false;
}

void query_clause_pass(std::vector<OutTok>& toks, TranslateError& error)
{
    Pass p(toks);
    if (p.size() > 2 && (p.word(0, "UPDATE") || p.word(0, "DELETE")))
        dml_alias(p);
    for (size_t k = 0; k < p.size(); ++k) {
        if (p.at(k).kind == Token::Word && p.is(k + 1, "(")) {
            size_t close = p.match(k + 1);
            if (close == Pass::npos)
                continue;
            if (p.word(close + 1, "WITHIN") && p.word(close + 2, "GROUP") && p.is(close + 3, "(")) {
                refuse_window_order(p, p.match(close + 3), error);
                if (!hypothetical_rank(p, k, close, error))
                    within_group(p, k, close);
            } else if (p.word(close + 1, "KEEP") && p.is(close + 2, "(")) {
                refuse_window_order(p, p.match(close + 2), error);
                keep(p, k, close);
            } else if (p.word(k, "MEDIAN")) {
                refuse_window_order(p, close, error);
            }
        } else if ((p.word(k, "FETCH") && (p.word(k + 1, "FIRST") || p.word(k + 1, "NEXT"))) ||
                   (p.word(k, "OFFSET") && k > 0 && !p.word(k - 1, "LIMIT"))) {
            fetch_first(p, k, error);
        } else if (p.word(k, "FOR") && p.word(k + 1, "UPDATE") && p.depth(k) == 0) {
            for_update(p, k);
        }
    }
}

} // namespace ocilite
