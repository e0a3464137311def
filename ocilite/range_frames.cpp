// Window frames of RANGE n PRECEDING | FOLLOWING, which SQLite measures only on INTEGER and REAL
// keys (any other key makes every frame its own peers: wrong answers). The key goes through
// OCILITE_RANGE_KEY, which gives dates as days and refuses wide numbers, whose nearest double
// would tie with other keys; an INTERVAL DAY TO SECOND offset becomes its days.
#include <sqlite3.h>

#include <cstdio>
#include <string>
#include <string_view>

#include "conn.h"
#include "datetime.h"
#include "decimal.h"
#include "exact_numbers.h"
#include "exact_order.h"
#include "interval.h"
#include "order_tokens.h"
#include "sql_function_wall.h"

namespace ocilite {
namespace {

// OCILITE_INTERVAL('text', 'FROM', 'TO'), as the INTERVAL literal was written by then: its days,
// or "" for YEAR TO MONTH, whose months have no fixed length, and anything unreadable.
std::string frame_interval_days(const std::string& call)
{
    const std::string head = "OCILITE_INTERVAL(";
    if (call.rfind(head, 0) != 0)
        return {};
    std::vector<std::string> args;
    for (size_t at = head.size(); args.size() < 3;) {
        size_t open = call.find('\'', at);
        size_t close = open == std::string::npos ? open : call.find('\'', open + 1);
        if (close == std::string::npos)
            return {};
        args.push_back(call.substr(open + 1, close - open - 1));
        at = close + 1;
    }
    std::string stored;
    long months = 0;
    double seconds = 0;
    if (!ocilite::interval_literal(args[0], args[1], args[2], stored) ||
        !ocilite::read_interval(stored, months, seconds) || months != 0 || args[1] == "YEAR" ||
        args[1] == "MONTH")
        return {};
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.17g", seconds / 86400);
    return buf;
}

// 'YYYY-MM-DD HH:MI:SS[.FFFFFF]', as ocilite keeps DATE and TIMESTAMP values, in days since
// 1970-01-01 (near zero, so that a double keeps the microseconds); false for other text.
bool stored_date_days(std::string_view text, double& days)
{
    static const long kEpochDay = day_number(DateTime{1970, 1, 1});
    DateTime dt;
    if (text.size() < 19 || !parse_iso(text, dt))
        return false;
    double seconds = dt.hour * 3600 + dt.minute * 60 + dt.second + dt.nanos / 1e9;
    days = static_cast<double>(day_number(dt) - kEpochDay) + seconds / 86400;
    return true;
}

void fn_range_key(sqlite3_context* ctx, int, sqlite3_value** v)
{
    switch (sqlite3_value_type(v[0])) {
    case SQLITE_NULL:
    case SQLITE_INTEGER:
    case SQLITE_FLOAT:
        return sqlite3_result_value(ctx, v[0]);
    case SQLITE_TEXT: {
        double days = 0;
        const char* chars = reinterpret_cast<const char*>(sqlite3_value_text(v[0]));
        std::string_view text(chars, static_cast<size_t>(sqlite3_value_bytes(v[0])));
        if (stored_date_days(text, days))
            return sqlite3_result_double(ctx, days);
        return result_ora(ctx, ora_error(932, "inconsistent datatypes: expected NUMBER"));
    }
    default:
        return result_ora(ctx, ora_error(is_wide_number(v[0]) ? 3001 : 932));
    }
}

} // namespace

size_t range_frame_key(std::vector<OutTok>& toks, Pass& p, size_t k, TranslateError& error)
{
    size_t open = k;
    while (open > 0 && !(p.is(open, "(") && p.depth(open) < p.depth(k)))
        --open;
    size_t close = p.match(open);
    if (close == Pass::npos)
        return 0;
    // The offsets: the single token before each PRECEDING or FOLLOWING that is no keyword.
    size_t key_last = Pass::npos;
    for (size_t j = k + 2; j < close; ++j) {
        if (key_last == Pass::npos && (p.word(j, "RANGE")))
            key_last = j - 1;
        if (!(p.word(j, "PRECEDING") || p.word(j, "FOLLOWING")) || p.word(j - 1, "UNBOUNDED"))
            continue;
        OutTok& offset = p.at(j - 1);
        if (offset.kind == Token::Number) {
            auto d = Decimal::parse(offset.text);
            if (d && d->significant_digits() > 15 && !error.code)
                error = {kUnimplemented, offset.pos};
        } else if (offset.kind == Token::Word && offset.text.rfind("OCILITE_INTERVAL(", 0) == 0) {
            std::string days = frame_interval_days(offset.text);
            if (days.empty() && !error.code)
                error = {kUnimplemented, offset.pos};
            offset.kind = Token::Number;
            offset.text = days.empty() ? "0" : days;
        }
    }
    if (key_last == Pass::npos)
        return 0;
    size_t first = k + 2, last = key_last;
    while (last > first && (p.word(last, "ASC") || p.word(last, "DESC") || p.word(last, "NULLS") ||
                            p.word(last, "FIRST") || p.word(last, "LAST")))
        --last;
    auto raw = [&](size_t j) { return toks.begin() + static_cast<long>(raw_index(toks, p, j)); };
    std::vector<OutTok> head = TokenBuilder(p.at(first)).open("OCILITE_RANGE_KEY").out;
    toks.insert(raw(last) + 1, made(p.at(last), Token::Op, ")"));
    toks.insert(raw(first), head.begin(), head.end());
    return head.size() + 1;
}

void register_range_frame_functions(Conn& c)
{
    sqlite3_create_function_v2(c.db, "OCILITE_RANGE_KEY", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, &c,
                               walled<fn_range_key>, nullptr, nullptr, nullptr);
}

} // namespace ocilite
