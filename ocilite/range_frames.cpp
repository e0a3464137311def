// Window frames of RANGE n PRECEDING | FOLLOWING, which SQLite measures only on INTEGER and REAL
// keys (any other key makes every frame its own peers: wrong answers). The key goes through
// OCILITE_RANGE_KEY, which gives dates as days and refuses wide numbers, whose nearest double
// would tie with other keys; an INTERVAL DAY TO SECOND offset becomes its days.
#include <sqlite3.h>

#include <cstdio>
#include <string>

#include "conn.h"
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

bool range_key_digits(const char* s, int n)
{
    for (int i = 0; i < n; ++i)
        if (s[i] < '0' || s[i] > '9')
            return false;
    return true;
}

// 'YYYY-MM-DD HH:MI:SS[.FFFFFF]', as ocilite keeps DATE and TIMESTAMP values, in days since
// 1970-01-01; false for other text.
bool stored_date_days(const char* s, int n, double& days)
{
    if (n < 19 || s[4] != '-' || s[7] != '-' || s[10] != ' ' || s[13] != ':' || s[16] != ':' ||
        !range_key_digits(s, 4) || !range_key_digits(s + 5, 2) || !range_key_digits(s + 8, 2) ||
        !range_key_digits(s + 11, 2) || !range_key_digits(s + 14, 2) ||
        !range_key_digits(s + 17, 2))
        return false;
    auto num = [&](int at, int len) { return std::stoi(std::string(s + at, len)); };
    // Days from the civil date (the proleptic Gregorian calendar).
    long y = num(0, 4), m = num(5, 2), d = num(8, 2);
    y -= m <= 2;
    long era = (y >= 0 ? y : y - 399) / 400;
    long yoe = y - era * 400;
    long doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    double seconds = num(11, 2) * 3600 + num(14, 2) * 60 + num(17, 2);
    if (n > 20 && s[19] == '.' && range_key_digits(s + 20, n - 20))
        seconds += std::stod("0" + std::string(s + 19, static_cast<size_t>(n - 19)));
    days = static_cast<double>(era * 146097 + doe - 719468) + seconds / 86400;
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
        if (stored_date_days(reinterpret_cast<const char*>(sqlite3_value_text(v[0])),
                             sqlite3_value_bytes(v[0]), days))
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
