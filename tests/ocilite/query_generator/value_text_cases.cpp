// Cases of values written as text where text is wanted: numbers of every shape Oracle writes
// under the character functions, LIKE and the regular-expression functions, and dates and
// timestamps under a session's formats (a fresh session's and the program's own), each against
// the same query with the conversion written out, and a date's text against the generator's
// own formatting of it.
#include <ctime>

#include "query_generator/grammar.h"

namespace querygen {

namespace {

// Numbers whose text takes every form: fractions without their leading zero, zero however it
// is made, integers past 15 digits, 38 to 42 significant digits, the ends of the range, binary
// numbers and quotients that fill every digit.
const std::vector<std::string> kNumberShapes = {
    ".5", "-.5", "0", "-0", "(0 * -1)", "(-.5 + .5)", "1234567890123456", "12345678901234567",
    "-123456789012345678901", "12345678901234567890123456789012345678",
    "1234567890123456789012345678901234567890", "123456789012345678901234567890123456789012",
    ".1234567890123456789012345678901234567891", "0.00000000000000000000000000000000000000012345",
    "1e-130", "-1e-130", "1.5e-100", "1e125", "9.99e125", "-1e125", "1e40", "1e39", "1e-39",
    "1e-40", "1e-41", "(1/3)", "(2/3)", "(-1/3)", "(1/7)", "(100/3)", "(1/3 * 1e-10)",
    "(2/3 * 1e20)", "TO_BINARY_DOUBLE(.5)", "TO_BINARY_DOUBLE(1/3)", "TO_BINARY_FLOAT(.1)",
    "TO_BINARY_DOUBLE(-0)", "TO_BINARY_DOUBLE(1e125)", "1.5d", "2.5f"};

struct SessionFormats {
    const char* date;
    const char* timestamp;
    const char* zoned;
};

// A fresh session's formats, and those the program sets at login.
const SessionFormats kFormats[] = {
    {"DD-MON-RR", "DD-MON-RR HH.MI.SSXFF AM", "DD-MON-RR HH.MI.SSXFF AM TZR"},
    {"YYYY-MM-DD", "YYYY-MM-DD HH24:MI:SSXFF", "YYYY-MM-DD HH24:MI:SSXFF TZH:TZM"},
};

// The formats every other case is made for.
const SessionFormats kGeneratorFormats = {"YYYY-MM-DD HH24:MI:SS", "YYYY-MM-DD HH24:MI:SSXFF",
                                          "YYYY-MM-DD HH24:MI:SSXFF TZH:TZM"};

std::vector<std::string> set_formats(const SessionFormats& f)
{
    return {std::string("ALTER SESSION SET NLS_DATE_FORMAT = '") + f.date + "'",
            std::string("ALTER SESSION SET NLS_TIMESTAMP_FORMAT = '") + f.timestamp + "'",
            std::string("ALTER SESSION SET NLS_TIMESTAMP_TZ_FORMAT = '") + f.zoned + "'"};
}

const char* const kMonths[] = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                               "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};

// The year RR reads two digits as: the current century's for 00-49 when this year ends in
// 00-49, else the one before or after, as Oracle's rule has it.
int rr_year(int two_digits)
{
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    const int year = utc.tm_year + 1900, century = year / 100 * 100, own = year % 100;
    if (two_digits < 50)
        return own < 50 ? century + two_digits : century + 100 + two_digits;
    return own < 50 ? century - 100 + two_digits : century + two_digits;
}

} // namespace

Node Grammar::shaped_number(const Scope& s)
{
    if (chance(25)) {
        // A stored number, alone or as a quotient that fills the digits.
        Node n = column_or_literal(Ty::Num, s);
        if (chance(50) && n.has_column)
            return wrap(Ty::Num, "(", op(Ty::Num, n, " / ", leaf(Ty::Num, chance(50) ? "3" : "-7")), ")");
        return n;
    }
    return leaf(Ty::Num, one_of(kNumberShapes));
}

// A character function, LIKE or a regular expression over a number's text, the number written
// where Oracle writes it as text itself.
Node Grammar::number_as_text(const Scope& s)
{
    const Node t = implicitly("TO_CHAR", shaped_number(s));
    auto lit = [](const char* text) { return leaf(Ty::Text, text); };
    switch (pick(22)) {
    case 0: return call(Ty::Text, "SUBSTR", {t, leaf(Ty::Num, "1"), leaf(Ty::Num, "3")});
    case 1: return call(Ty::Text, "SUBSTR", {t, leaf(Ty::Num, chance(50) ? "-3" : "2")});
    case 2: return call(Ty::Num, "INSTR", {t, lit(chance(50) ? "'.'" : "'E'")});
    case 3: return call(Ty::Num, "INSTR", {t, lit("'3'"), leaf(Ty::Num, "-1")});
    case 4: return call(Ty::Num, chance(50) ? "LENGTH" : "LENGTHB", {t});
    case 5: return call(Ty::Text, "LPAD", {t, leaf(Ty::Num, chance(50) ? "45" : "3"), lit("'*'")});
    case 6: return call(Ty::Text, "RPAD", {t, leaf(Ty::Num, "44"), lit("'#'")});
    case 7: return call(Ty::Text, "TRIM", {t});
    case 8: return call(Ty::Text, "LTRIM", {t, lit("'-.'")});
    case 9: return call(Ty::Text, "RTRIM", {t, lit("'0'")});
    case 10: return call(Ty::Text, "REPLACE", {t, lit(chance(50) ? "'.'" : "'0'"), lit("','")});
    case 11: return call(Ty::Text, "TRANSLATE", {t, lit("'.-E'"), lit("',~e'")});
    case 12: return call(Ty::Text, one_of(std::vector<std::string>{"UPPER", "LOWER", "INITCAP"}), {t});
    case 13: return chance(50) ? call(Ty::Text, "CONCAT", {t, lit("'x'")}) : call(Ty::Text, "CONCAT", {lit("'x'"), t});
    case 14: return op(Ty::Text, lit("'x'"), " || ", t);
    case 15: return call(Ty::Text, "REGEXP_SUBSTR", {t, lit(chance(50) ? "'[0-9]+'" : "'\\.[0-9]*'")});
    case 16: return call(Ty::Num, "REGEXP_INSTR", {t, lit("'[1-9]'")});
    case 17: return call(Ty::Text, "REGEXP_REPLACE", {t, lit("'0'"), lit("'o'")});
    case 18: return call(Ty::Num, "REGEXP_COUNT", {t, lit("'3'")});
    case 19: return call(Ty::Num, "ASCII", {t});
    case 20: return call(Ty::Text, "NLS_UPPER", {t});
    default: return call(Ty::Text, "SOUNDEX", {t});
    }
}

Node Grammar::number_text_condition(const Scope& s)
{
    const Node t = implicitly("TO_CHAR", shaped_number(s));
    Node n(Ty::Bool);
    if (chance(60)) {
        n << t << (chance(70) ? " LIKE " : " NOT LIKE ")
          << one_of(std::vector<std::string>{"'.%'", "'-.%'", "'%E+%'", "'%E-1__'", "'_'", "'%0'", "'%3'"});
        return n;
    }
    n << "REGEXP_LIKE(" << t << ", "
      << one_of(std::vector<std::string>{"'^-?\\.'", "'E[+-]'", "'^[0-9]{16,}$'", "'\\.[0-9]{40}$'"}) << ")";
    return n;
}

Case Grammar::number_text_case()
{
    return explicit_select([&](const Scope& s) { return number_as_text(s); },
                           [&](const Scope& s) -> std::optional<Node> {
                               if (!chance(50))
                                   return std::nullopt;
                               return number_text_condition(s);
                           });
}

// A date or timestamp of the kinds a session's formats write: stored dates moved and cut, the
// month functions' results, timestamps with and without a fraction or a zone.
Node Grammar::formatted_datetime(const Scope& s, bool& timestamp, bool& zoned)
{
    timestamp = zoned = false;
    const Node d = date(s, 1);
    switch (pick(10)) {
    case 0: return call(Ty::Date, "TRUNC", {d, leaf(Ty::Text, one_of(std::vector<std::string>{"'MM'", "'YYYY'", "'DD'", "'Q'"}))});
    case 1: return call(Ty::Date, "ROUND", {d, leaf(Ty::Text, chance(50) ? "'MM'" : "'YYYY'")});
    case 2: return call(Ty::Date, "NEXT_DAY", {d, leaf(Ty::Text, chance(50) ? "'MONDAY'" : "'fri'")});
    case 3: return call(Ty::Date, "ADD_MONTHS", {d, leaf(Ty::Num, std::to_string(pick(30) - 12))});
    case 4: return call(Ty::Date, "LAST_DAY", {d});
    case 5:
        timestamp = true;
        return wrap(Ty::Date, "CAST(", d, " AS TIMESTAMP)");
    case 6: {
        timestamp = true;
        char buf[80];
        snprintf(buf, sizeof buf, "TIMESTAMP '%04d-%02d-%02d %02d:%02d:%02d%s'", 1949 + pick(103), 1 + pick(12),
                 1 + pick(28), pick(24), pick(60), pick(60),
                 one_of(std::vector<std::string>{"", ".5", ".123456", ".000001", ".123456789"}).c_str());
        return leaf(Ty::Date, buf);
    }
    case 7: {
        timestamp = zoned = true;
        char buf[80];
        snprintf(buf, sizeof buf, "TIMESTAMP '2024-%02d-%02d %02d:%02d:05%s %s'", 1 + pick(12), 1 + pick(28),
                 pick(24), pick(60), chance(50) ? ".25" : "",
                 one_of(std::vector<std::string>{"+02:00", "-05:30", "+00:00"}).c_str());
        return leaf(Ty::Date, buf);
    }
    default: return d;
    }
}

// A date literal written in the session's date format, with the generator's own text of it.
std::string Grammar::date_in_format(const char* format, int& year, int& month, int& day)
{
    char buf[48];
    month = 1 + pick(12);
    day = 1 + pick(28);
    if (std::string(format) != "DD-MON-RR") {
        year = 1950 + pick(100);
        snprintf(buf, sizeof buf, "'%04d-%02d-%02d'", year, month, day);
        return buf;
    }
    // The edges of the RR rule and years about this one; a month's name in any case.
    const int two = one_of(std::vector<int>{0, 1, 24, 26, 49, 50, 51, 99, pick(100)});
    year = rr_year(two);
    std::string name = kMonths[month - 1];
    for (size_t i = chance(50) ? 1 : 0; i < name.size() && chance(60); ++i)
        name[i] = static_cast<char>(name[i] - 'A' + 'a');
    snprintf(buf, sizeof buf, "'%02d-%s-%02d'", day, name.c_str(), two);
    return buf;
}

// Dates and timestamps where text is wanted and text where a date is, under a session's
// formats: against the same query with each conversion's format written out, or (a date typed
// in the session's format) against the generator's own reading of it.
Case Grammar::datetime_format_case()
{
    Case c;
    const SessionFormats& f = kFormats[pick(2)];
    c.session = set_formats(f);
    c.restore = set_formats(kGeneratorFormats);
    const std::string date_format = std::string("'") + f.date + "'";
    auto quoted = [](const char* format) { return std::string(", '") + format + "'"; };
    if (chance(25)) {
        // TO_DATE of the session's text without a format, read back by a format of its own.
        c.kind = CheckKind::SameAsRewrite;
        int year, month, day;
        const std::string text = date_in_format(f.date, year, month, day);
        char want[32];
        snprintf(want, sizeof want, "'%04d-%02d-%02d'", year, month, day);
        Node q(Ty::Clause), ref(Ty::Clause);
        q << "SELECT TO_CHAR(" << (chance(50) ? "TO_DATE(" : "TO_TIMESTAMP(") << text << "), 'YYYY-MM-DD') FROM DUAL";
        ref << "SELECT " << want << " FROM DUAL";
        q.frozen = ref.frozen = true;
        c.parts = {q, ref};
        return c;
    }
    if (chance(30)) {
        // A DATE a function makes of text, or arithmetic that leaves a time, written as text by
        // the session's format; text longer than the format is no date, nor text a number model.
        int year, month, day;
        const std::string text = date_in_format(f.date, year, month, day);
        char lit[32];
        snprintf(lit, sizeof lit, "DATE '%04d-%02d-%02d'", year, month, day);
        const std::string shown = ", " + date_format + ")";
        std::string expr, want;
        switch (pick(8)) {
        case 0:
            expr = "TRUNC(" + text + ", 'MM') || ''";
            want = "TO_CHAR(TRUNC(" + std::string(lit) + ", 'MM')" + shown;
            break;
        case 1:
            expr = "ROUND(" + text + ", 'MM') || ''";
            want = "TO_CHAR(ROUND(" + std::string(lit) + ", 'MM')" + shown;
            break;
        case 2: {
            const std::string months = std::to_string(pick(25) - 12);
            expr = "ADD_MONTHS(" + text + ", " + months + ") || ''";
            want = "TO_CHAR(ADD_MONTHS(" + std::string(lit) + ", " + months + ")" + shown;
            break;
        }
        case 3:
            expr = "CONCAT(LAST_DAY(" + text + "), '')";
            want = "TO_CHAR(LAST_DAY(" + std::string(lit) + ")" + shown;
            break;
        case 4:
            expr = std::string(lit) + " + " + std::to_string(1 + pick(23)) + "/24 || ''";
            want = "TO_CHAR(" + std::string(lit) + shown;
            break;
        case 5:
            expr = "NVL(" + std::string(lit) + " + 0.5, " + text + ") || ''";
            want = "TO_CHAR(" + std::string(lit) + shown;
            break;
        case 6:
            c.kind = CheckKind::Refused;
            c.refusal = 1830;
            expr = "TO_DATE(" + text.substr(0, text.size() - 1) + " 10:00:00')";
            break;
        default:
            c.kind = CheckKind::Refused;
            c.refusal = 1722;
            expr = "TO_CHAR(" + text + ", 'DD')";
            break;
        }
        Node q(Ty::Clause), ref(Ty::Clause);
        q << "SELECT " << expr << " FROM DUAL";
        ref << "SELECT " << want << " FROM DUAL";
        q.frozen = ref.frozen = true;
        if (c.kind == CheckKind::Refused) {
            c.parts = {q};
        } else {
            c.kind = CheckKind::SameAsRewrite;
            c.parts = {q, ref};
        }
        return c;
    }
    // The other cases' text of dates is in the generator's formats, not this session's.
    const bool implicit_conversion = sw_.implicit_conversion;
    sw_.implicit_conversion = false;
    // The text of a timestamp column is its own format's, which the case does not track.
    Raised plain(plain_dates_);
    auto as_text = [&](const Scope& s) {
        bool timestamp, zoned;
        Node d = formatted_datetime(s, timestamp, zoned);
        return implicitly("TO_CHAR", d, quoted(zoned ? f.zoned : timestamp ? f.timestamp : f.date));
    };
    auto item = [&](const Scope& s) -> Node {
        switch (pick(8)) {
        case 0: return op(Ty::Text, leaf(Ty::Text, "'d:'"), " || ", as_text(s));
        case 1: return call(Ty::Text, one_of(std::vector<std::string>{"UPPER", "LOWER", "INITCAP"}), {as_text(s)});
        case 2: return call(Ty::Text, "SUBSTR", {as_text(s), leaf(Ty::Num, std::to_string(1 + pick(6))), leaf(Ty::Num, "5")});
        case 3: return call(Ty::Num, "LENGTH", {as_text(s)});
        case 4: return call(Ty::Num, "INSTR", {as_text(s), leaf(Ty::Text, chance(50) ? "'-'" : "'M'")});
        case 5: return call(Ty::Text, "REPLACE", {as_text(s), leaf(Ty::Text, "'-'"), leaf(Ty::Text, "'/'")});
        case 6:
            return op(Ty::Text, leaf(Ty::Text, "'m:'"), " || ",
                      implicitly("TO_CHAR", call(Ty::Num, "MONTHS_BETWEEN", {date(s, 1), date(s, 1)})));
        default: return call(Ty::Text, "CONCAT", {as_text(s), leaf(Ty::Text, "'!'")});
        }
    };
    auto where_condition = [&](const Scope& s) -> std::optional<Node> {
        if (!chance(70))
            return std::nullopt;
        Node cond(Ty::Bool);
        int year, month, day;
        const std::string text = date_in_format(f.date, year, month, day);
        switch (pick(4)) {
        case 0:
            cond << as_text(s) << (chance(70) ? " LIKE " : " NOT LIKE ")
                 << one_of(std::vector<std::string>{"'%-MAR-%'", "'0%'", "'%-24%'", "'%AM%'", "'____-__-__'", "'%:%'"});
            break;
        case 1:
            cond << date(s, 1) << one_of(std::vector<std::string>{" = ", " < ", " >= ", " <> "})
                 << implicitly("TO_DATE", leaf(Ty::Text, text), ", " + date_format);
            break;
        case 2: {
            const std::string last = std::string(f.date) == "DD-MON-RR" ? "'31-DEC-49'" : "'2049-12-31'";
            cond << date(s, 1) << " BETWEEN " << implicitly("TO_DATE", leaf(Ty::Text, text), ", " + date_format)
                 << " AND " << implicitly("TO_DATE", leaf(Ty::Text, last), ", " + date_format);
            break;
        }
        default:
            cond << date(s, 1) << " IN (" << implicitly("TO_DATE", leaf(Ty::Text, text), ", " + date_format) << ", "
                 << literal(Ty::Date) << ")";
            break;
        }
        return cond;
    };
    Case select = explicit_select(item, where_condition);
    c.kind = select.kind;
    c.parts = std::move(select.parts);
    sw_.implicit_conversion = implicit_conversion;
    return c;
}

} // namespace querygen
