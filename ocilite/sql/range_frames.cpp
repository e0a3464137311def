// Window frames of RANGE n PRECEDING | FOLLOWING, which SQLite measures only on INTEGER and REAL
// keys (any other key makes every frame its own peers: wrong answers). The key goes through
// OCILITE_RANGE_KEY, which gives dates as days and refuses wide numbers, whose nearest double
// would tie with other keys; an INTERVAL DAY TO SECOND offset becomes its days. With an INTERVAL
// YEAR TO MONTH offset the key is OCILITE_RANGE_MONTH_KEY, which counts whole months apart.
#include "range_frames.h"

#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "ascii.h"
#include "conn.h"
#include "datetime.h"
#include "decimal.h"
#include "exact_numbers.h"
#include "exact_order.h"
#include "interval.h"
#include "order_tokens.h"
#include "sql_function_values.h"
#include "sql_function_wall.h"

namespace ocilite {
namespace {

// Each month of a key from OCILITE_RANGE_MONTH_KEY spans this many, of which its days and time
// take up to 31 days' seconds: a whole number of these is as many months.
constexpr double kMonthSpan = 31 * 86400;

// The offset of OCILITE_INTERVAL('text', 'FROM', 'TO', precision, fraction), as the INTERVAL literal was
// written by then, in the unit of the key: days for DAY TO SECOND, spans of kMonthSpan for YEAR TO MONTH
// (their number in months). Empty for anything unreadable.
std::string frame_interval_offset(const std::string& call, std::optional<long>& months_apart)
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
    ocilite::IntervalValue interval;
    if (!ocilite::interval_literal(args[0], args[1], args[2], stored) ||
        !ocilite::read_interval(stored, interval))
        return {};
    if (interval.year_to_month)
        months_apart = interval.months;
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.17g",
                  months_apart ? static_cast<double>(interval.months) * kMonthSpan
                               : interval.seconds() / 86400);
    return buf;
}

// The offset NUMTOYMINTERVAL(n, 'unit') or NUMTODSINTERVAL(n, 'unit') closing at `close`, of a
// number and a unit written out, as frame_interval_offset measures it; its tokens but the last
// are cleared. Empty for any other offset, which the frame cannot measure.
std::string frame_call_offset(Pass& p, size_t close, std::optional<long>& months_apart)
{
    size_t open = p.match(close);
    if (open == Pass::npos || open < 1 || close != open + 4 || !p.is(open + 2, ",") ||
        p.at(open + 1).kind != Token::Number || p.at(open + 3).kind != Token::String)
        return {};
    const bool year_to_month = p.word(open - 1, "NUMTOYMINTERVAL");
    if (!year_to_month && !p.word(open - 1, "NUMTODSINTERVAL"))
        return {};
    std::string unit = p.at(open + 3).text;
    unit = ascii_upper(unit.substr(1, unit.size() - 2));
    static const std::pair<const char*, double> kUnits[] = {
        {"YEAR", 12}, {"MONTH", 1}, {"DAY", 1}, {"HOUR", 1.0 / 24}, {"MINUTE", 1.0 / 1440},
        {"SECOND", 1.0 / 86400}};
    const double n = std::strtod(p.at(open + 1).text.c_str(), nullptr);
    for (size_t u = 0; u < std::size(kUnits); ++u) {
        if (unit != kUnits[u].first || (u < 2) != year_to_month)
            continue;
        char buf[40];
        if (year_to_month) {
            months_apart = static_cast<long>(n * kUnits[u].second);
            std::snprintf(buf, sizeof buf, "%.17g", *months_apart * kMonthSpan);
        } else {
            std::snprintf(buf, sizeof buf, "%.17g", n * kUnits[u].second);
        }
        for (size_t j = open - 1; j < close; ++j)
            p.at(j).text.clear();
        return buf;
    }
    return {};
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

// A DATE or TIMESTAMP as its months since 1970 in spans of kMonthSpan, and the time since the
// start of its month: one month back from 30 April ends past all of March 30.
double month_key(const DateTime& dt)
{
    double months = (dt.year - 1970) * 12.0 + (dt.month - 1);
    double seconds = (dt.day - 1) * 86400.0 + dt.hour * 3600 + dt.minute * 60 + dt.second;
    return months * kMonthSpan + seconds + dt.nanos / 1e9;
}

// OCILITE_RANGE_MONTH_KEY(key, 'shifts'): the shifts are the frame's bounds in signed months
// ("-12 1"); as in Oracle's date arithmetic, a bound whose day its month lacks is ORA-01839.
void fn_range_month_key(sqlite3_context* ctx, int, sqlite3_value** v)
{
    if (sqlite3_value_type(v[0]) == SQLITE_NULL)
        return sqlite3_result_null(ctx);
    DateTime dt;
    if (sqlite3_value_type(v[0]) != SQLITE_TEXT ||
        !(sqlite3_value_bytes(v[0]) >= 19 &&
          parse_iso(reinterpret_cast<const char*>(sqlite3_value_text(v[0])), dt)))
        return result_ora(ctx, ora_error(932, mismatch_detail("DATE", v[0])));
    std::istringstream shifts(reinterpret_cast<const char*>(sqlite3_value_text(v[1])));
    for (long shift = 0; shifts >> shift;) {
        long month = dt.year * 12L + (dt.month - 1) + shift;
        if (dt.day > days_in_month(static_cast<int>(month / 12), static_cast<int>(month % 12) + 1))
            return result_ora(ctx, ora_error(1839));
    }
    sqlite3_result_double(ctx, month_key(dt));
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
        return result_ora(ctx, ora_error(932, mismatch_detail("NUMBER", v[0])));
    }
    default:
        return result_ora(ctx, is_wide_number(v[0])
                                   ? ora_error(3001, "RANGE over a NUMBER past binary precision")
                                   : ora_error(932, mismatch_detail("NUMBER", v[0])));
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
    // The offsets: the single token before each PRECEDING or FOLLOWING that is no keyword. A
    // YEAR TO MONTH one measures the key in months; the other bound may not count days then.
    size_t key_last = Pass::npos;
    std::vector<size_t> offsets;
    for (size_t j = k + 2; j < close; ++j) {
        if (key_last == Pass::npos && (p.word(j, "RANGE")))
            key_last = j - 1;
        if ((p.word(j, "PRECEDING") || p.word(j, "FOLLOWING")) && !p.word(j - 1, "UNBOUNDED"))
            offsets.push_back(j - 1);
    }
    auto refuse = [&](const OutTok& at) {
        if (!error.code)
            error = {kUnimplemented, at.pos};
    };
    std::vector<std::optional<long>> monthly(offsets.size());
    bool by_months = false;
    for (size_t i = 0; i < offsets.size(); ++i) {
        OutTok& offset = p.at(offsets[i]);
        if (offset.kind == Token::Number) {
            auto d = Decimal::parse(offset.text);
            if (d && d->significant_digits() > 15)
                refuse(offset);
        } else if (p.is(offsets[i], ")")) {
            // Refused at the function it calls, else at RANGE: its ")" names nothing.
            size_t open = p.match(offsets[i]);
            const OutTok named = open != Pass::npos && open > 0 && p.at(open - 1).kind == Token::Word
                                     ? p.at(open - 1)
                                 : key_last != Pass::npos ? p.at(key_last + 1)
                                                          : offset;
            std::string measure = frame_call_offset(p, offsets[i], monthly[i]);
            if (measure.empty())
                refuse(named);
            by_months = by_months || monthly[i];
            offset.kind = Token::Number;
            offset.text = measure.empty() ? "0" : measure;
        } else if (offset.kind == Token::Word && offset.text.rfind("OCILITE_INTERVAL(", 0) == 0) {
            std::string measure = frame_interval_offset(offset.text, monthly[i]);
            if (measure.empty())
                refuse(offset);
            by_months = by_months || monthly[i];
            offset.kind = Token::Number;
            offset.text = measure.empty() ? "0" : measure;
        }
    }
    for (size_t i = 0; i < offsets.size(); ++i)
        if (by_months && !monthly[i])
            refuse(p.at(offsets[i]));
    if (key_last == Pass::npos)
        return 0;
    size_t first = k + 2, last = key_last;
    while (last > first && (p.word(last, "ASC") || p.word(last, "DESC") || p.word(last, "NULLS") ||
                            p.word(last, "FIRST") || p.word(last, "LAST")))
        --last;
    auto raw = [&](size_t j) { return toks.begin() + static_cast<long>(raw_index(toks, p, j)); };
    std::vector<OutTok> head =
        TokenBuilder(p.at(first))
            .open(by_months ? "OCILITE_RANGE_MONTH_KEY" : "OCILITE_RANGE_KEY")
            .out;
    TokenBuilder tail(p.at(last));
    if (by_months) {
        // Going down, the rows that precede hold later dates.
        bool descending = false;
        for (size_t j = last + 1; j <= key_last; ++j)
            descending = descending || p.word(j, "DESC");
        std::string shifts;
        for (size_t i = 0; i < offsets.size(); ++i) {
            bool back = p.word(offsets[i] + 1, "PRECEDING") != descending;
            long months = monthly[i].value_or(0);
            shifts += (shifts.empty() ? "" : " ") + std::to_string(back ? -months : months);
        }
        tail.op(",").raw(Token::String, "'" + shifts + "'");
    }
    tail.op(")");
    toks.insert(raw(last) + 1, tail.out.begin(), tail.out.end());
    toks.insert(raw(first), head.begin(), head.end());
    return head.size() + tail.out.size();
}

void register_range_frame_functions(Conn& c)
{
    sqlite3_create_function_v2(c.db, "OCILITE_RANGE_KEY", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, &c,
                               walled<fn_range_key>, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(c.db, "OCILITE_RANGE_MONTH_KEY", 2,
                               SQLITE_UTF8 | SQLITE_DETERMINISTIC, &c, walled<fn_range_month_key>,
                               nullptr, nullptr, nullptr);
}

} // namespace ocilite
