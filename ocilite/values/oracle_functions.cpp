// The Oracle functions of the dialect: "||" as OCILITE_CONCAT, TO_CHAR / TO_DATE / TO_TIMESTAMP /
// TO_NUMBER with format models, TRUNC and ROUND of numbers and dates, month arithmetic, the
// string functions whose Oracle meaning differs from SQLite's, DBMS_LOB's reads and the
// transaction id.
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <set>
#include <string>

#include "ascii.h"
#include "binary_text.h"
#include "case_mapping.h"
#include "conn.h"
#include "datetime.h"
#include "exact_numbers.h"
#include "number_format.h"
#include "number_text.h"
#include "interval.h"
#include "interval_arithmetic.h"
#include "sql_function_values.h"
#include "sql_function_wall.h"
#include "typed_values.h"

namespace ocilite {
namespace {

void ora(sqlite3_context* ctx, int code, const char* text)
{
    char buf[160];
    std::snprintf(buf, sizeof buf, "ORA-%05d: %s", code, text);
    sqlite3_result_error(ctx, buf, -1);
}

// A number's text with the session's decimal character.
std::string with_decimal_mark(std::string text, char decimal_mark)
{
    if (decimal_mark != '.')
        std::replace(text.begin(), text.end(), '.', decimal_mark);
    return text;
}

// A value as Oracle turns it into text: numbers in Oracle's form, with the decimal character.
std::string oracle_text(sqlite3_value* v, char decimal_mark = '.')
{
    switch (sqlite3_value_type(v)) {
    case SQLITE_NULL:
        return {};
    case SQLITE_FLOAT: {
        char buf[64];
        return with_decimal_mark(std::string(buf, format_number(sqlite3_value_double(v), buf)),
                                 decimal_mark);
    }
    case SQLITE_BLOB:
        if (auto wide = decimal_of(v))
            return with_decimal_mark(wide->text(), decimal_mark);
        return raw_hex(v);
    default:
        return text_of(v);
    }
}

// LENGTH counts the characters of the value's text: a number's in Oracle's form, a RAW's hex
// digits; a BLOB's bytes.
void fn_length(sqlite3_context* ctx, int, sqlite3_value** v)
{
    if (sqlite3_value_type(v[0]) == SQLITE_NULL)
        return sqlite3_result_null(ctx);
    if (sqlite3_value_subtype(v[0]) == kTypeBlob)
        return sqlite3_result_int64(ctx, sqlite3_value_bytes(v[0]));
    sqlite3_result_int64(ctx, static_cast<long long>(utf8_characters(oracle_text(v[0]))));
}

bool as_date(sqlite3_value* v, DateTime& dt)
{
    return sqlite3_value_type(v) == SQLITE_TEXT && parse_iso(text_of(v), dt);
}

// `varchar2`: the operands hold no LOB, so the result is a VARCHAR2 and bounded as one.
template <bool varchar2> void fn_concat(sqlite3_context* ctx, int argc, sqlite3_value** v)
{
    if (break_due(ctx))
        return result_ora(ctx, ora_error(1013));
    std::string s;
    for (int i = 0; i < argc; ++i) {
        s += oracle_text(v[i], conn_of(ctx).decimal_mark);
        if (varchar2 && s.size() > longest_text(ctx))
            return result_ora(ctx, ora_error(1489));
    }
    // Oracle's NULL and '' are one: a concatenation of nothing is NULL.
    if (s.empty())
        sqlite3_result_null(ctx);
    else
        result_text(ctx, s);
}

// SYS_CONNECT_BY_PATH's step: the path so far (NULL at a root), the separator and the row's
// value. A value holding the separator would make the path ambiguous: ORA-30004.
void fn_path_step(sqlite3_context* ctx, int, sqlite3_value** v)
{
    const std::string sep = oracle_text(v[1], conn_of(ctx).decimal_mark);
    const std::string value = oracle_text(v[2], conn_of(ctx).decimal_mark);
    if (!sep.empty() && value.find(sep) != std::string::npos)
        return result_ora(ctx, ora_error(30004));
    std::string s = oracle_text(v[0], conn_of(ctx).decimal_mark) + sep + value;
    if (s.size() > longest_text(ctx))
        return result_ora(ctx, ora_error(1489));
    if (s.empty())
        sqlite3_result_null(ctx);
    else
        result_text(ctx, s);
}

const char* error_text(int code)
{
    switch (code) {
    case 1801:
        return "date format is too long for internal buffer";
    case 1820:
        return "format code cannot appear in date input format";
    case 1821:
        return "date format not recognized";
    case 1848:
        return "day of year must be between 1 and 365 (366 for leap year)";
    case 1854:
        return "julian date must be between 1 and 5373484";
    case 1856:
        return "BC/B.C. or AD/A.D. required";
    case 3001:
        return "unimplemented feature";
    case 1830:
        return "date format picture ends before converting entire input string";
    case 1839:
        return "date not valid for month specified";
    case 1841:
        return "(full) year must be between -4713 and +9999, and not be 0";
    case 1843:
        return "not a valid month";
    case 1858:
        return "a non-numeric character was found where a numeric was expected";
    case 1861:
        return "literal does not match format string";
    case 1862:
        return "the numeric value does not match the length of the format item";
    case 1846:
        return "not a valid day of the week";
    case 1847:
        return "day of month must be between 1 and last day of month";
    case 1849:
        return "hour must be between 1 and 12";
    case 1850:
        return "hour must be between 0 and 23";
    case 1851:
        return "minutes must be between 0 and 59";
    case 1852:
        return "seconds must be between 0 and 59";
    default:
        return "invalid date";
    }
}

void to_datetime(sqlite3_context* ctx, int argc, sqlite3_value** v, bool timestamp)
{
    if (sqlite3_value_type(v[0]) == SQLITE_NULL)
        return sqlite3_result_null(ctx);
    Conn& c = conn_of(ctx);
    std::string text = text_of(v[0]);
    DateTime dt;
    if (argc == 1 && parse_iso(text, dt))
        return result_text(ctx, to_iso(dt, timestamp));
    std::string fmt = argc > 1 ? text_of(v[1]) : (timestamp ? c.timestamp_format : c.date_format);
    if (int code = date_model_error(fmt))
        return ora(ctx, code, error_text(code));
    // A model without the year or month takes the current one (and the first day).
    DateTime today;
    if (parse_iso(statement_now_text(c), today)) {
        dt.year = today.year;
        dt.month = today.month;
    }
    if (int code = parse_datetime(text, fmt, dt, *c.date_language))
        return ora(ctx, code, error_text(code));
    result_text(ctx, to_iso(dt, timestamp));
}

// Text given for a DATE or TIMESTAMP column, read as the server would: the stored form as is
// (a value may come from another date column), else the session's format; other values pass
// unchanged. Text the caller wrote (strict) is read by the session's format only.
int column_datetime(Conn& c, const std::string& text, bool timestamp, bool strict, DateTime& dt)
{
    if (!strict && parse_iso(text, dt))
        return 0;
    return parse_datetime(text, timestamp ? c.timestamp_format : c.date_format, dt,
                          *c.date_language);
}

void date_value(sqlite3_context* ctx, sqlite3_value* v, bool timestamp, bool strict = false)
{
    if (sqlite3_value_type(v) != SQLITE_TEXT)
        return sqlite3_result_value(ctx, v);
    DateTime dt;
    if (int code = column_datetime(conn_of(ctx), text_of(v), timestamp, strict, dt))
        return ora(ctx, code, error_text(code));
    result_text(ctx, to_iso(dt, timestamp));
}

void fn_date_value(sqlite3_context* ctx, int, sqlite3_value** v)
{
    date_value(ctx, v[0], false);
}
void fn_timestamp_value(sqlite3_context* ctx, int, sqlite3_value** v)
{
    date_value(ctx, v[0], true);
}
// A value stored into a TIMESTAMP(scale) column: rounded to the column's fractional digits.
void fn_timestamp_scaled_value(sqlite3_context* ctx, int, sqlite3_value** v)
{
    if (sqlite3_value_type(v[0]) != SQLITE_TEXT)
        return sqlite3_result_value(ctx, v[0]);
    DateTime dt;
    if (int code = column_datetime(conn_of(ctx), text_of(v[0]), true, false, dt))
        return ora(ctx, code, error_text(code));
    result_text(ctx, to_iso(rounded_fraction(dt, sqlite3_value_int(v[1])), true));
}
void fn_date_text(sqlite3_context* ctx, int, sqlite3_value** v)
{
    date_value(ctx, v[0], false, true);
}
void fn_timestamp_text(sqlite3_context* ctx, int, sqlite3_value** v)
{
    date_value(ctx, v[0], true, true);
}

void fn_to_date(sqlite3_context* ctx, int argc, sqlite3_value** v)
{
    to_datetime(ctx, argc, v, false);
}
void fn_to_timestamp(sqlite3_context* ctx, int argc, sqlite3_value** v)
{
    to_datetime(ctx, argc, v, true);
}

constexpr int kUnbuiltFeature = 3001;

template <typename Number>
void result_number_model(sqlite3_context* ctx, const Number& v, const std::string& fmt)
{
    std::string out;
    const Conn& c = conn_of(ctx);
    if (int code = format_number_model(v, fmt, out, c.decimal_mark, c.group_mark)) {
        ErrorRecord err = ora_error(code);
        // The currency and text-minimum elements are the unbuilt ones: named for the user.
        if (code == kUnbuiltFeature) {
            const std::string upper = ascii_upper(fmt);
            size_t at = upper.find_first_of("LCU");
            const size_t tm = upper.find("TM");
            const bool text_minimum =
                at == std::string::npos || (tm != std::string::npos && tm <= at);
            err.text.pop_back();
            err.text += ": NUMBER FORMAT ELEMENT " +
                        (text_minimum ? std::string("TM") : upper.substr(at, 1)) + "\n";
        }
        return result_ora(ctx, err);
    }
    result_text(ctx, out);
}

// The text-minimum model (TM, TM9) is the number's own text, every digit of it.
bool text_minimum_model(sqlite3_value* fmt)
{
    const std::string upper = ascii_upper(text_of(fmt));
    return upper == "TM" || upper == "TM9";
}

void fn_to_char(sqlite3_context* ctx, int argc, sqlite3_value** v)
{
    if (sqlite3_value_type(v[0]) == SQLITE_NULL)
        return sqlite3_result_null(ctx);
    Conn& c = conn_of(ctx);
    int type = sqlite3_value_type(v[0]);
    const bool number = type == SQLITE_INTEGER || type == SQLITE_FLOAT || is_wide_number(v[0]);
    if (number && argc > 1 && text_minimum_model(v[1]))
        return result_text(ctx, oracle_text(v[0], c.decimal_mark));
    if (number) {
        if (argc == 1)
            return result_text(ctx, oracle_text(v[0], c.decimal_mark));
        // A binary infinity or NaN has no digits for a model: its word, as without one.
        if (type == SQLITE_FLOAT && !std::isfinite(sqlite3_value_double(v[0])))
            return result_text(ctx, binary_scientific_text(sqlite3_value_double(v[0]), false));
        if (type == SQLITE_FLOAT)
            return result_number_model(ctx, sqlite3_value_double(v[0]), text_of(v[1]));
        return result_number_model(ctx, *decimal_of(v[0]), text_of(v[1]));
    }
    DateTime dt;
    if (as_date(v[0], dt)) {
        // A DATE's stored text has no fraction; every timestamp's has one.
        const bool date = !dt.zoned && text_of(v[0]).size() <= 19;
        std::string fmt = argc > 1   ? text_of(v[1])
                          : dt.zoned ? c.timestamp_tz_format
                          : date     ? c.date_format
                                     : c.timestamp_format;
        if (int code = shown_model_error(fmt, dt.zoned, date))
            return ora(ctx, code, error_text(code));
        return result_text(ctx, format_datetime(dt, fmt, *c.date_language));
    }
    // Text under a number model is read as a number, all of it (an interval keeps its text).
    IntervalValue interval;
    if (argc > 1 && !read_interval(text_of(v[0]), interval)) {
        const std::optional<Decimal> read = decimal_of(v[0]);
        if (!read)
            return ora(ctx, 1722, "invalid number");
        return result_number_model(ctx, *read, text_of(v[1]));
    }
    result_text(ctx, text_of(v[0]));
}

// A value the statement types as a BINARY_DOUBLE (or FLOAT, single), where text is wanted.
template <bool single> void fn_binary_text(sqlite3_context* ctx, int, sqlite3_value** v)
{
    const int type = sqlite3_value_type(v[0]);
    if (type == SQLITE_NULL)
        return sqlite3_result_null(ctx);
    // Arithmetic reckoned in decimal may leave a number wider than a REAL: a double all the same.
    double d = sqlite3_value_double(v[0]);
    if (is_wide_number(v[0]))
        d = decimal_of(v[0])->as_double();
    else if (type != SQLITE_FLOAT && type != SQLITE_INTEGER)
        return result_text(ctx, oracle_text(v[0], conn_of(ctx).decimal_mark));
    if (single)
        d = static_cast<float>(d);
    result_text(ctx, binary_scientific_text(d, single, conn_of(ctx).decimal_mark));
}

// Text that meets a binary number, read as a BINARY_DOUBLE (or FLOAT, single); other values as
// they are.
template <bool single> void fn_binary_text_value(sqlite3_context* ctx, int, sqlite3_value** v)
{
    if (sqlite3_value_type(v[0]) != SQLITE_TEXT)
        return sqlite3_result_value(ctx, v[0]);
    if (std::optional<double> d = binary_number_of_text(text_of(v[0]), conn_of(ctx).decimal_mark))
        return sqlite3_result_double(ctx, single ? static_cast<float>(*d) : *d);
    result_ora(ctx, ora_error(1722));
}

// A value the statement types as a TIMESTAMP, where text is wanted: written by
// NLS_TIMESTAMP_FORMAT though its text may hold no fraction, which TO_CHAR would take for a DATE.
// A second argument: the fraction digits its type declares, which FF shows.
void fn_timestamp_char(sqlite3_context* ctx, int argc, sqlite3_value** v)
{
    DateTime dt;
    if (!as_date(v[0], dt) || dt.zoned)
        return fn_to_char(ctx, 1, v);
    const Conn& c = conn_of(ctx);
    if (int code = date_model_error(c.timestamp_format))
        return ora(ctx, code, error_text(code));
    result_text(ctx, format_datetime(dt, c.timestamp_format, *c.date_language,
                                      argc > 1 ? sqlite3_value_int(v[1]) : -1));
}

// OCILITE_FRACTION_MODEL(digits, model): the model whose FF shows the digits a column declares.
void fn_fraction_model(sqlite3_context* ctx, int, sqlite3_value** v)
{
    if (sqlite3_value_type(v[1]) == SQLITE_NULL)
        return sqlite3_result_null(ctx);
    result_text(ctx, model_with_fraction(text_of(v[1]), sqlite3_value_int(v[0])));
}

// OCILITE_FRACTION_FORMAT(digits, zoned): the session's timestamp format (with a zone's where
// zoned) whose FF shows the digits a column declares.
void fn_fraction_format(sqlite3_context* ctx, int, sqlite3_value** v)
{
    const Conn& c = conn_of(ctx);
    const std::string& fmt = sqlite3_value_int(v[1]) ? c.timestamp_tz_format : c.timestamp_format;
    result_text(ctx, model_with_fraction(fmt, sqlite3_value_int(v[0])));
}

// Whether text fits number model fmt (upper case) as TO_NUMBER reads it: no more digits on
// either side of the decimal mark than the model has places for, a mark only where the model has
// one, group marks only where it has them. Models of other elements are left to the reading.
bool fits_number_model(const std::string& fmt, const std::string& text, char point, char group)
{
    if (fmt.find_first_not_of("90DG.,$SMI") != std::string::npos)
        return true;
    const size_t model_point = fmt.find_first_of("D.");
    long whole_places = 0, fraction_places = 0;
    for (size_t i = 0; i < fmt.size(); ++i)
        if (fmt[i] == '9' || fmt[i] == '0')
            ++(model_point != std::string::npos && i > model_point ? fraction_places
                                                                   : whole_places);
    const bool groups = fmt.find_first_of("G,") != std::string::npos;
    long whole = 0, fraction = 0;
    bool after_point = false;
    for (char ch : text) {
        if (ch >= '0' && ch <= '9')
            ++(after_point ? fraction : whole);
        else if (ch == point && !after_point && model_point != std::string::npos)
            after_point = true;
        else if (ch == group && !groups && !after_point)
            return false;
    }
    return whole <= whole_places && fraction <= fraction_places &&
           (after_point || text.find(point) == std::string::npos);
}

// Plain decimal text as TO_NUMBER reads it: [sign] digits [. digits] [E [sign] digits]; no
// hexadecimal, infinity or NaN, which the C library would read.
bool plain_number_text(const std::string& s)
{
    return !s.empty() && s.find_first_not_of("0123456789+-.eE") == std::string::npos;
}

// Text that fits number model fmt without what the model adds: group characters, currency and
// blanks gone, the decimal character a '.'; nothing for text that does not fit.
std::optional<std::string> model_number_text(const Conn& c, const std::string& s,
                                             const std::string& model)
{
    // The model's D and G stand for the session's characters, its . and , for themselves.
    std::string fmt = ascii_upper(model);
    char point = fmt.find('D') != std::string::npos ? c.decimal_mark : '.';
    char group = fmt.find('G') != std::string::npos ? c.group_mark : ',';
    std::string text = s;
    while (!text.empty() && text.back() == ' ')
        text.pop_back();
    // The sign a model writes after the digits (MI, a trailing S) or as angle brackets (PR)
    // goes before them; a positive number has a blank or a plus there, or no brackets.
    auto ends = [&](std::string_view end) {
        return fmt.size() >= end.size() &&
               fmt.compare(fmt.size() - end.size(), end.size(), end) == 0;
    };
    const bool trailing_sign = ends("MI") || (fmt.size() > 1 && fmt.back() == 'S');
    if (trailing_sign) {
        fmt.resize(fmt.size() - (ends("MI") ? 2 : 1));
        if (!text.empty() && (text.back() == '-' || text.back() == '+'))
            text = text.back() + text.substr(0, text.size() - 1);
    } else if (ends("PR")) {
        fmt.resize(fmt.size() - 2);
        if (text.size() > 2 && text.front() == '<' && text.back() == '>')
            text = "-" + text.substr(1, text.size() - 2);
    }
    if (!fits_number_model(fmt, text, point, group))
        return std::nullopt;
    std::string kept;
    for (char ch : text)
        if (ch == point)
            kept += '.';
        else if (ch != group && ch != ',' && ch != '$' && ch != ' ')
            kept += ch;
    return kept;
}

// Text of hexadecimal digits under a model of X (with leading 0s), no longer than the model:
// its value in decimal digits; nothing for text that does not fit.
std::optional<std::string> hexadecimal_text(const std::string& s, const std::string& model)
{
    const std::string fmt = ascii_upper(model);
    const size_t digits = fmt.find_first_not_of('0');
    if (digits == std::string::npos || fmt.find_first_not_of('X', digits) != std::string::npos)
        return std::nullopt;
    size_t first = s.find_first_not_of(' '), last = s.find_last_not_of(' ');
    if (first == std::string::npos || last - first + 1 > fmt.size() || last - first + 1 > 31)
        return std::nullopt;
    unsigned __int128 value = 0;
    for (size_t i = first; i <= last; ++i) {
        const char ch = s[i];
        const int digit = ch >= '0' && ch <= '9'   ? ch - '0'
                          : ch >= 'a' && ch <= 'f' ? ch - 'a' + 10
                          : ch >= 'A' && ch <= 'F' ? ch - 'A' + 10
                                                   : -1;
        if (digit < 0)
            return std::nullopt;
        value = value * 16 + static_cast<unsigned>(digit);
    }
    std::string text;
    do {
        text.insert(text.begin(), static_cast<char>('0' + static_cast<int>(value % 10)));
        value /= 10;
    } while (value);
    return text;
}

bool hexadecimal_model(const std::string& model)
{
    return model.find_first_of("Xx") != std::string::npos;
}

// Text that TO_NUMBER cannot read by the model as the server does, refused with the element
// named (ORA-01481 for a model no function reads). Under B, text of no digit is the zero the
// element writes as blanks, whose reading back is not promised here.
bool refused_number_model(sqlite3_context* ctx, const std::string& text, sqlite3_value* model)
{
    const std::string fmt = text_of(model);
    std::string unread;
    int code = number_model_reading(fmt, unread);
    if (!code && fmt.find_first_of("Bb") != std::string::npos &&
        text.find_first_of("0123456789") == std::string::npos) {
        code = kUnbuiltFeature;
        unread = "B";
    }
    if (!code)
        return false;
    ErrorRecord err = ora_error(code);
    if (!unread.empty()) {
        err.text.pop_back();
        err.text += ": NUMBER FORMAT ELEMENT " + unread + "\n";
    }
    result_ora(ctx, err);
    return true;
}

void fn_to_number(sqlite3_context* ctx, int argc, sqlite3_value** v)
{
    if (sqlite3_value_type(v[0]) == SQLITE_NULL)
        return sqlite3_result_null(ctx);
    std::string s = text_of(v[0]);
    const Conn& c = conn_of(ctx);
    if (argc > 1 && sqlite3_value_type(v[1]) != SQLITE_NULL && refused_number_model(ctx, s, v[1]))
        return;
    if (argc > 1 && hexadecimal_model(text_of(v[1]))) {
        std::optional<std::string> digits = hexadecimal_text(s, text_of(v[1]));
        if (!digits)
            return ora(ctx, 1722, "invalid number");
        s = *digits;
    } else if (argc > 1) {
        std::optional<std::string> plain = model_number_text(c, s, text_of(v[1]));
        if (!plain)
            return ora(ctx, 1722, "invalid number");
        s = *plain;
    } else if (c.decimal_mark != '.') {
        if (s.find('.') != std::string::npos)
            return ora(ctx, 1722, "invalid number");
        std::replace(s.begin(), s.end(), c.decimal_mark, '.');
    }
    char* end = nullptr;
    errno = 0;
    while (!s.empty() && s.front() == ' ')
        s.erase(0, 1);
    while (!s.empty() && s.back() == ' ')
        s.pop_back();
    long long i = std::strtoll(s.c_str(), &end, 10);
    if (!s.empty() && *end == '\0' && errno == 0)
        return sqlite3_result_int64(ctx, i);
    if (auto exact = Decimal::parse(s))
        return result_decimal(ctx, *exact);
    double d = std::strtod(s.c_str(), &end);
    if (!plain_number_text(s) || *end != '\0')
        return ora(ctx, 1722, "invalid number");
    sqlite3_result_double(ctx, d);
}

// TO_BINARY_DOUBLE and TO_BINARY_FLOAT (single): a number rounded to the type, text as the type
// reads it ('INF' and '-INF' too) or by a number model as TO_NUMBER reads it.
template <bool single> void fn_to_binary(sqlite3_context* ctx, int argc, sqlite3_value** v)
{
    const int type = sqlite3_value_type(v[0]);
    if (type == SQLITE_NULL)
        return sqlite3_result_null(ctx);
    std::optional<double> d;
    if (type != SQLITE_TEXT) {
        d = number_of(v[0], static_cast<double*>(nullptr));
    } else if (argc > 1) {
        std::optional<std::string> plain =
            model_number_text(conn_of(ctx), text_of(v[0]), text_of(v[1]));
        d = plain ? binary_number_of_text(*plain) : std::nullopt;
    } else {
        d = binary_number_of_text(text_of(v[0]), conn_of(ctx).decimal_mark);
    }
    if (!d)
        return ora(ctx, 1722, "invalid number");
    // The engine keeps no NaN: it would read back as NULL.
    if (std::isnan(*d))
        return ora(ctx, 3001, "unimplemented feature: NaN");
    sqlite3_result_double(ctx, single ? static_cast<float>(*d) : *d);
}

// Text compared with a NUMBER column is read as TO_NUMBER reads it (ORA-01722 for text that is
// no number); a number stays as it is.
void fn_number_text(sqlite3_context* ctx, int, sqlite3_value** v)
{
    if (sqlite3_value_type(v[0]) != SQLITE_TEXT)
        return sqlite3_result_value(ctx, v[0]);
    fn_to_number(ctx, 1, v);
}

void number_to(sqlite3_context* ctx, int argc, sqlite3_value** v, bool round)
{
    // A REAL holds a NUMBER by its 15 digits: 1.005 rounds as written, not as its binary
    // neighbour just below.
    constexpr long long kDecimalPlaces = 100;
    // Text reads as TO_NUMBER reads it, all of it or ORA-01722, and exactly.
    std::optional<Decimal> text[2];
    for (int i = 0; i < argc && i < 2; ++i)
        if (sqlite3_value_type(v[i]) == SQLITE_TEXT && !(text[i] = decimal_of(v[i])))
            return ora(ctx, 1722, "invalid number");
    auto toward_zero = [](const Decimal& d) { return d.negative() ? d.ceil() : d.floor(); };
    const long long asked = argc < 2 ? 0
                            : text[1] ? toward_zero(*text[1]).as_int64().value_or(0)
                                      : sqlite3_value_int64(v[1]);
    const bool real = sqlite3_value_type(v[0]) == SQLITE_FLOAT &&
                      std::isfinite(sqlite3_value_double(v[0])) &&
                      std::llabs(asked) <= kDecimalPlaces;
    if (is_wide_number(v[0]) || real || text[0]) {
        Decimal d = text[0] ? *text[0] : *decimal_of(v[0]);
        // Past a NUMBER's digits either way, more places change nothing.
        long places = static_cast<long>(std::clamp<long long>(asked, -400, 400));
        if (round)
            return result_decimal(ctx, d.rounded(places));
        Decimal shifted = toward_zero(d * Decimal::scaled(1, places));
        return result_decimal(ctx, shifted * Decimal::scaled(1, -places));
    }
    double x = sqlite3_value_double(v[0]);
    // Any number of places counts: far past a double's digits a value keeps all of them or,
    // to the left of its point, none.
    constexpr long long kPastDoubleDigits = 400;
    int places = static_cast<int>(std::clamp<long long>(argc > 1 ? sqlite3_value_int64(v[1]) : 0,
                                                        -kPastDoubleDigits, kPastDoubleDigits));
    double scale = std::pow(10.0, places);
    double r = !std::isfinite(x * scale) ? x
               : scale == 0              ? 0
               : round                   ? std::round(x * scale) / scale
                                         : std::trunc(x * scale) / scale;
    if (r == std::trunc(r) && std::fabs(r) < 9e15)
        sqlite3_result_int64(ctx, static_cast<long long>(r));
    else
        sqlite3_result_double(ctx, r);
}

void trunc_or_round(sqlite3_context* ctx, int argc, sqlite3_value** v, bool round)
{
    if (any_null(argc, v))
        return sqlite3_result_null(ctx);
    DateTime dt;
    if (as_date(v[0], dt)) {
        DateTime out;
        if (int code = date_to_unit(dt, argc > 1 ? text_of(v[1]) : "DD", round, out))
            return result_ora(ctx, ora_error(code));
        return result_text(ctx, to_iso(out, false));
    }
    number_to(ctx, argc, v, round);
}

void fn_trunc(sqlite3_context* ctx, int argc, sqlite3_value** v)
{
    trunc_or_round(ctx, argc, v, false);
}
void fn_round(sqlite3_context* ctx, int argc, sqlite3_value** v)
{
    trunc_or_round(ctx, argc, v, true);
}

// Oracle's last date is 9999-12-31; the stored text has no era, so the first is 0001-01-01.
bool date_in_range(double secs)
{
    static const double kEnd = day_number(DateTime{10000, 1, 1}) * 86400.0;
    return secs >= 0 && secs < kEnd;
}

} // namespace

bool date_argument(sqlite3_context* ctx, sqlite3_value* v, DateTime& dt)
{
    if (as_date(v, dt))
        return true;
    if (sqlite3_value_type(v) != SQLITE_TEXT) {
        result_ora(ctx, ora_error(932, mismatch_detail("DATE", v)));
        return false;
    }
    Conn& c = conn_of(ctx);
    dt = DateTime{};
    if (int code = parse_datetime(text_of(v), c.date_format, dt, *c.date_language)) {
        ora(ctx, code, error_text(code));
        return false;
    }
    return true;
}

namespace {

void fn_add_months(sqlite3_context* ctx, int argc, sqlite3_value** v)
{
    DateTime dt;
    if (any_null(argc, v))
        return sqlite3_result_null(ctx);
    if (!date_argument(ctx, v[0], dt))
        return;
    bool last = dt.day == days_in_month(dt.year, dt.month);
    double shift = sqlite3_value_double(v[1]);
    double first = dt.year * 12.0 + (dt.month - 1) + std::trunc(shift);
    if (!(first >= 12 && first < 10000 * 12.0))
        return result_ora(ctx, ora_error(1841));
    long months = static_cast<long>(first);
    dt.year = static_cast<int>(months / 12);
    dt.month = static_cast<int>(months % 12) + 1;
    int dim = days_in_month(dt.year, dt.month);
    if (last || dt.day > dim)
        dt.day = dim;
    result_text(ctx, to_iso(dt, false));
}

void fn_last_day(sqlite3_context* ctx, int, sqlite3_value** v)
{
    DateTime dt;
    if (sqlite3_value_type(v[0]) == SQLITE_NULL)
        return sqlite3_result_null(ctx);
    if (!date_argument(ctx, v[0], dt))
        return;
    dt.day = days_in_month(dt.year, dt.month);
    result_text(ctx, to_iso(dt, false));
}

void fn_months_between(sqlite3_context* ctx, int, sqlite3_value** v)
{
    DateTime a, b;
    if (any_null(2, v))
        return sqlite3_result_null(ctx);
    if (!date_argument(ctx, v[0], a) || !date_argument(ctx, v[1], b))
        return;
    long long months = (a.year - b.year) * 12LL + (a.month - b.month);
    bool both_last =
        a.day == days_in_month(a.year, a.month) && b.day == days_in_month(b.year, b.month);
    if (a.day == b.day || both_last)
        return result_decimal(ctx, Decimal::from_int(months));
    // The rest counts in months of 31 days; one division keeps the quotient exact.
    constexpr long long kMonthSeconds = 31LL * 86400;
    long long seconds = (a.day - b.day) * 86400LL + (a.hour - b.hour) * 3600LL +
                        (a.minute - b.minute) * 60LL + (a.second - b.second);
    result_decimal(ctx, *Decimal::divide(Decimal::from_int(months * kMonthSeconds + seconds),
                                         Decimal::from_int(kMonthSeconds)));
}

// The characters of UTF-8 text s from pos (1 the first, negative from the end; 0 counts as 1, as
// Oracle counts it) for len of them (all when absent); nullopt where Oracle's SUBSTR is NULL.
std::optional<std::string> char_substr(const std::string& s, long long pos,
                                       std::optional<long long> len)
{
    std::vector<size_t> starts;
    for (size_t i = 0; i < s.size(); ++i)
        if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80)
            starts.push_back(i);
    long long n = static_cast<long long>(starts.size());
    starts.push_back(s.size());
    if (pos == 0)
        pos = 1;
    if (pos < 0)
        pos = n + pos + 1;
    if (pos < 1 || pos > n || len.value_or(n) < 1)
        return std::nullopt;
    long long end = std::min(n, pos - 1 + len.value_or(n));
    return s.substr(starts[pos - 1], starts[end] - starts[pos - 1]);
}

void fn_substr(sqlite3_context* ctx, int argc, sqlite3_value** v)
{
    if (any_null(argc, v))
        return sqlite3_result_null(ctx);
    auto part = char_substr(oracle_text(v[0]), sqlite3_value_int64(v[1]),
                            argc > 2 ? std::optional(sqlite3_value_int64(v[2])) : std::nullopt);
    if (!part)
        return sqlite3_result_null(ctx);
    result_text(ctx, *part);
}

// DBMS_LOB's reads of a CLOB (characters) or a BLOB (bytes, given back as RAW); its offsets
// count from 1 and may not be negative. The type is read before the text, which would turn a
// BLOB argument into text.
bool is_blob(sqlite3_value* v)
{
    return sqlite3_value_type(v) == SQLITE_BLOB;
}

std::optional<std::string> lob_part(sqlite3_value* lob, bool blob, long long amount,
                                    long long offset)
{
    if (amount < 1 || offset < 1)
        return std::nullopt;
    std::string s = text_of(lob);
    if (!blob)
        return char_substr(s, offset, amount);
    if (offset > static_cast<long long>(s.size()))
        return std::nullopt;
    return s.substr(static_cast<size_t>(offset - 1), static_cast<size_t>(amount));
}

void result_lob_part(sqlite3_context* ctx, bool blob, const std::string& part)
{
    if (blob)
        sqlite3_result_blob(ctx, part.data(), static_cast<int>(part.size()), SQLITE_TRANSIENT);
    else
        result_text(ctx, part);
}

// DBMS_LOB.GETLENGTH: characters of a CLOB, bytes of a BLOB.
void fn_lob_length(sqlite3_context* ctx, int, sqlite3_value** v)
{
    if (sqlite3_value_type(v[0]) == SQLITE_NULL)
        return sqlite3_result_null(ctx);
    const bool blob = is_blob(v[0]);
    std::string s = text_of(v[0]);
    sqlite3_result_int64(ctx, static_cast<long long>(blob ? s.size() : utf8_characters(s)));
}

// DBMS_LOB.SUBSTR(lob, amount = 32767, offset = 1).
void fn_lob_substr(sqlite3_context* ctx, int argc, sqlite3_value** v)
{
    if (any_null(argc, v))
        return sqlite3_result_null(ctx);
    const bool blob = is_blob(v[0]);
    auto part = lob_part(v[0], blob, argc > 1 ? sqlite3_value_int64(v[1]) : 32767,
                         argc > 2 ? sqlite3_value_int64(v[2]) : 1);
    if (!part)
        return sqlite3_result_null(ctx);
    result_lob_part(ctx, blob, *part);
}

// DBMS_LOB.COMPARE(lob_1, lob_2, amount, offset_1, offset_2): 0 when the parts are equal, else
// -1 or 1 by their bytes.
void fn_lob_compare(sqlite3_context* ctx, int argc, sqlite3_value** v)
{
    if (any_null(argc, v))
        return sqlite3_result_null(ctx);
    long long amount = argc > 2 ? sqlite3_value_int64(v[2]) : 4294967295LL;
    auto a = lob_part(v[0], is_blob(v[0]), amount, argc > 3 ? sqlite3_value_int64(v[3]) : 1);
    auto b = lob_part(v[1], is_blob(v[1]), amount, argc > 4 ? sqlite3_value_int64(v[4]) : 1);
    if (!a || !b)
        return sqlite3_result_null(ctx);
    int order = a->compare(*b);
    sqlite3_result_int(ctx, order < 0 ? -1 : order > 0 ? 1 : 0);
}

void fn_substrb(sqlite3_context* ctx, int argc, sqlite3_value** v)
{
    if (any_null(argc, v))
        return sqlite3_result_null(ctx);
    std::string s = text_of(v[0]);
    long long n = static_cast<long long>(s.size());
    long long pos = sqlite3_value_int64(v[1]);
    if (pos == 0)
        pos = 1;
    if (pos < 0)
        pos = n + pos + 1;
    if (pos < 1 || pos > n)
        return sqlite3_result_null(ctx);
    long long len = argc > 2 ? sqlite3_value_int64(v[2]) : n;
    if (len < 1)
        return sqlite3_result_null(ctx);
    const std::string part = s.substr(static_cast<size_t>(pos - 1), static_cast<size_t>(len));
    // The blanks Oracle puts for the bytes of a character cut in two are not given.
    auto continues = [&](size_t at) {
        return at < s.size() && (static_cast<unsigned char>(s[at]) & 0xC0) == 0x80;
    };
    if (continues(static_cast<size_t>(pos - 1)) ||
        continues(static_cast<size_t>(pos - 1) + part.size()))
        return ora(ctx, 3001, "unimplemented feature: SUBSTRB cutting a character");
    result_text(ctx, part);
}

// INSTR counts characters, INSTRB bytes; an occurrence below 1 is out of range (ORA-01428).
template <bool bytes> void fn_instr_in(sqlite3_context* ctx, int argc, sqlite3_value** v)
{
    if (any_null(argc, v))
        return sqlite3_result_null(ctx);
    std::string s = oracle_text(v[0]), find = oracle_text(v[1]);
    long long start = argc > 2 ? sqlite3_value_int64(v[2]) : 1;
    long long nth = argc > 3 ? sqlite3_value_int64(v[3]) : 1;
    if (nth < 1)
        return result_ora(ctx, ora_error(1428, std::to_string(nth)));
    std::vector<size_t> starts;
    for (size_t i = 0; i < s.size(); ++i)
        if (bytes || (static_cast<unsigned char>(s[i]) & 0xC0) != 0x80)
            starts.push_back(i);
    long long n = static_cast<long long>(starts.size());
    if (start == 0 || find.empty())
        return sqlite3_result_int(ctx, 0);
    long long found = 0;
    if (start > 0) {
        for (long long i = start - 1; i < n; ++i)
            if (s.compare(starts[i], find.size(), find) == 0 && ++found == nth)
                return sqlite3_result_int64(ctx, i + 1);
    } else {
        for (long long i = n + start; i >= 0; --i)
            if (s.compare(starts[i], find.size(), find) == 0 && ++found == nth)
                return sqlite3_result_int64(ctx, i + 1);
    }
    sqlite3_result_int(ctx, 0);
}

void fn_instr(sqlite3_context* ctx, int argc, sqlite3_value** v)
{
    fn_instr_in<false>(ctx, argc, v);
}

// DBMS_LOB.INSTR(lob, pattern, offset = 1, nth = 1): a CLOB's position in characters, a BLOB's
// in bytes (not in the hex digits INSTR would read a RAW as); NULL for an offset or nth below 1.
void fn_lob_instr(sqlite3_context* ctx, int argc, sqlite3_value** v)
{
    if (any_null(argc, v))
        return sqlite3_result_null(ctx);
    long long offset = argc > 2 ? sqlite3_value_int64(v[2]) : 1;
    long long nth = argc > 3 ? sqlite3_value_int64(v[3]) : 1;
    if (offset < 1 || nth < 1)
        return sqlite3_result_null(ctx);
    if (!is_blob(v[0]))
        return fn_instr(ctx, argc, v);
    // A text pattern would be read as hex digits of a RAW, which this does not do.
    if (!is_blob(v[1]))
        return result_ora(ctx, ora_error(3001, "INSTR of a RAW by text"));
    std::string s = text_of(v[0]), find = text_of(v[1]);
    if (find.empty() || offset > static_cast<long long>(s.size()))
        return sqlite3_result_int(ctx, 0);
    long long found = 0;
    for (size_t at = s.find(find, static_cast<size_t>(offset - 1)); at != std::string::npos;
         at = s.find(find, at + 1))
        if (++found == nth)
            return sqlite3_result_int64(ctx, static_cast<long long>(at) + 1);
    sqlite3_result_int(ctx, 0);
}

// `varchar2` as for fn_concat: of a text that is no LOB.
template <bool varchar2> void fn_replace2(sqlite3_context* ctx, int argc, sqlite3_value** v)
{
    if (sqlite3_value_type(v[0]) == SQLITE_NULL)
        return sqlite3_result_null(ctx);
    std::string s = text_of(v[0]), from = text_of(v[1]), to = argc > 2 ? text_of(v[2]) : "";
    if (from.empty())
        return result_text(ctx, s);
    std::string out;
    for (size_t i = 0; i < s.size();) {
        if (s.compare(i, from.size(), from) == 0) {
            out += to;
            i += from.size();
        } else {
            out += s[i++];
        }
        if (varchar2 && out.size() > longest_text(ctx))
            return result_ora(ctx, ora_error(1489));
    }
    if (out.empty())
        sqlite3_result_null(ctx);
    else
        result_text(ctx, out);
}

// INITCAP, UPPER and LOWER: NULL stays NULL, anything else is mapped as its text.
template <std::string (*Map)(std::string_view)>
void fn_case(sqlite3_context* ctx, int, sqlite3_value** v)
{
    if (sqlite3_value_type(v[0]) == SQLITE_NULL)
        return sqlite3_result_null(ctx);
    result_text(ctx, Map(oracle_text(v[0])));
}

// The rowid that names a joined row for a ROWNUM limit; a view's rows have none.
void fn_row_key(sqlite3_context* ctx, int, sqlite3_value** v)
{
    if (sqlite3_value_type(v[0]) == SQLITE_NULL)
        return ora(ctx, 3001, "unimplemented feature");
    sqlite3_result_value(ctx, v[0]);
}

std::vector<std::string> chars_of(const std::string& s)
{
    std::vector<std::string> out;
    for (size_t i = 0; i < s.size(); ++i) {
        if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80)
            out.emplace_back();
        if (!out.empty())
            out.back() += s[i];
    }
    return out;
}

void fn_translate(sqlite3_context* ctx, int argc, sqlite3_value** v)
{
    if (any_null(argc, v))
        return sqlite3_result_null(ctx);
    auto s = chars_of(text_of(v[0])), from = chars_of(text_of(v[1])), to = chars_of(text_of(v[2]));
    std::string out;
    for (const auto& ch : s) {
        auto it = std::find(from.begin(), from.end(), ch);
        if (it == from.end())
            out += ch;
        else if (static_cast<size_t>(it - from.begin()) < to.size())
            out += to[it - from.begin()];
    }
    if (out.empty())
        sqlite3_result_null(ctx);
    else
        result_text(ctx, out);
}

void fn_ascii(sqlite3_context* ctx, int, sqlite3_value** v)
{
    std::string s = text_of(v[0]);
    if (s.empty())
        return sqlite3_result_null(ctx);
    long long code = 0;
    auto chars = chars_of(s);
    for (auto ch : chars[0])
        code = code * 256 + static_cast<unsigned char>(ch);
    sqlite3_result_int64(ctx, code);
}

void extreme(sqlite3_context* ctx, int argc, sqlite3_value** v, bool greatest)
{
    if (any_null(argc, v))
        return sqlite3_result_null(ctx);
    // The first argument's type decides, as the others are converted to it: text compares as
    // text whatever it holds; a number reads text as a number (ORA-01722 where it is none).
    const bool numeric = sqlite3_value_type(v[0]) != SQLITE_TEXT;
    bool wide = false;
    for (int i = 0; i < argc; ++i)
        wide = wide || is_wide_number(v[i]) || sqlite3_value_type(v[i]) == SQLITE_TEXT;
    int best = 0;
    if (numeric && wide) {
        for (int i = 1; i < argc; ++i) {
            auto x = decimal_of(v[i]), y = decimal_of(v[best]);
            if (!x || !y)
                return ora(ctx, 1722, "invalid number");
            if (greatest ? x->compare(*y) > 0 : x->compare(*y) < 0)
                best = i;
        }
        return sqlite3_result_value(ctx, v[best]);
    }
    for (int i = 1; i < argc; ++i) {
        bool better =
            numeric
                ? (greatest ? sqlite3_value_double(v[i]) > sqlite3_value_double(v[best])
                            : sqlite3_value_double(v[i]) < sqlite3_value_double(v[best]))
                : (greatest ? text_of(v[i]) > text_of(v[best]) : text_of(v[i]) < text_of(v[best]));
        if (better)
            best = i;
    }
    sqlite3_result_value(ctx, v[best]);
}

void fn_greatest(sqlite3_context* ctx, int argc, sqlite3_value** v)
{
    extreme(ctx, argc, v, true);
}
void fn_least(sqlite3_context* ctx, int argc, sqlite3_value** v)
{
    extreme(ctx, argc, v, false);
}
void fn_identity(sqlite3_context* ctx, int, sqlite3_value** v)
{
    sqlite3_result_value(ctx, v[0]);
}

void fn_transaction_id(sqlite3_context* ctx, int, sqlite3_value**)
{
    Conn& c = conn_of(ctx);
    if (!c.in_transaction()) {
        c.transaction_id.clear();
        return sqlite3_result_null(ctx);
    }
    static std::atomic<long> serial{0};
    if (c.transaction_id.empty())
        c.transaction_id = std::to_string(getpid() % 100) + "." + std::to_string(++serial) + ".1";
    result_text(ctx, c.transaction_id);
}

// Seconds since 0001-01-01 of a date.
double seconds_of(const DateTime& dt)
{
    return day_number(dt) * 86400.0 + dt.hour * 3600 + dt.minute * 60 + dt.second;
}

std::string date_from_seconds(double secs)
{
    long long whole = static_cast<long long>(std::llround(secs));
    long days = static_cast<long>(whole / 86400);
    long rest = static_cast<long>(whole % 86400);
    if (rest < 0) {
        rest += 86400;
        --days;
    }
    DateTime dt = from_day_number(days);
    dt.hour = static_cast<int>(rest / 3600);
    dt.minute = static_cast<int>(rest / 60 % 60);
    dt.second = static_cast<int>(rest % 60);
    return to_iso(dt, false);
}

bool numeric(sqlite3_value* v)
{
    int t = sqlite3_value_numeric_type(v);
    return t == SQLITE_INTEGER || t == SQLITE_FLOAT;
}

void result_number(sqlite3_context* ctx, double d)
{
    if (d == std::trunc(d) && std::fabs(d) < 9e15)
        sqlite3_result_int64(ctx, static_cast<long long>(d));
    else
        sqlite3_result_double(ctx, d);
}

// A date or timestamp moved by an interval: months keep the day of the month (a day that the
// month lacks is ORA-01839, as in Oracle), seconds move the clock. 0, or the ORA error.
int moved_by_interval(DateTime dt, const IntervalValue& by, DateTime& out)
{
    if (by.year_to_month) {
        long long first = dt.year * 12LL + (dt.month - 1) + by.months;
        if (!(first >= 12 && first < 10000 * 12LL))
            return 1841;
        dt.year = static_cast<int>(first / 12);
        dt.month = static_cast<int>(first % 12) + 1;
        if (dt.day > days_in_month(dt.year, dt.month))
            return 1839;
        out = dt;
        return 0;
    }
    static const IntervalNanos kEnd =
        static_cast<IntervalNanos>(day_number(DateTime{10000, 1, 1})) * 86400 * kNanosPerSecond;
    const IntervalNanos at =
        static_cast<IntervalNanos>(clock_seconds(dt)) * kNanosPerSecond + dt.nanos + by.nanos;
    if (at < 0 || at >= kEnd)
        return 1841;
    out = from_clock_seconds(static_cast<long long>(at / kNanosPerSecond),
                             static_cast<long>(at % kNanosPerSecond));
    return 0;
}

// A value with a zone moves in UTC and keeps its zone, as Oracle computes it.
void add_interval(sqlite3_context* ctx, const DateTime& dt, const IntervalValue& by,
                  bool timestamp)
{
    DateTime moved;
    if (int code = moved_by_interval(utc_of(dt), by, moved))
        return result_ora(ctx, ora_error(code));
    if (dt.zoned)
        return result_text(ctx, to_stored_zoned(in_zone(moved, dt.zone)));
    result_text(ctx, to_iso(moved, timestamp));
}

// + and - of numbers and of dates with days, as Oracle computes them.
void add_or_sub(sqlite3_context* ctx, sqlite3_value** v, bool sub)
{
    // Two numbers, the usual case: no value can be a date.
    int type_a = sqlite3_value_type(v[0]), type_b = sqlite3_value_type(v[1]);
    if ((type_a == SQLITE_INTEGER || type_a == SQLITE_FLOAT) &&
        (type_b == SQLITE_INTEGER || type_b == SQLITE_FLOAT))
        return add_numbers(ctx, v[0], v[1], sub);
    if (any_null(2, v))
        return sqlite3_result_null(ctx);
    DateTime a, b;
    bool a_date = as_date(v[0], a), b_date = as_date(v[1], b);
    if (!a_date && !b_date && interval_arithmetic(ctx, v[0], v[1], sub ? '-' : '+'))
        return;
    // A fraction such as 1/24 arrives as a wide number: it is never read as text, which would
    // turn its bytes into text for good, and for every later row where the engine holds the
    // value once (a constant).
    sqlite3_value* days = a_date ? v[1] : v[0];
    std::optional<Decimal> wide_days;
    if (a_date != b_date && is_wide_number(days))
        wide_days = decimal_of(days);
    IntervalValue interval;
    if ((a_date || b_date) && !(a_date && b_date) && !wide_days &&
        read_interval(text_of(a_date ? v[1] : v[0]), interval)) {
        if (b_date && sub)
            return ora(ctx, 932, "inconsistent datatypes: expected NUMBER got DATE");
        if (sub) {
            interval.months = -interval.months;
            interval.nanos = -interval.nanos;
        }
        return add_interval(ctx, a_date ? a : b, interval,
                            text_of(a_date ? v[0] : v[1]).size() > 19);
    }
    if (a_date && b_date) {
        if (!sub)
            return ora(ctx, 975, "date + date not allowed");
        // Values with a zone differ by their instants; a TIMESTAMP beside one is in the
        // session's zone.
        if (a.zoned || b.zoned) {
            const TimeZone& session = conn_of(ctx).time_zone;
            if ((!a.zoned && zoned_from_local(a, session, a) != 0) ||
                (!b.zoned && zoned_from_local(b, session, b) != 0))
                return result_ora(ctx, ora_error(1878));
            a = utc_of(a);
            b = utc_of(b);
        }
        // With a TIMESTAMP on either side the difference is an INTERVAL DAY TO SECOND.
        if (text_of(v[0]).size() > 19 || text_of(v[1]).size() > 19) {
            IntervalValue difference;
            difference.nanos =
                static_cast<IntervalNanos>(clock_seconds(a) - clock_seconds(b)) * kNanosPerSecond +
                (a.nanos - b.nanos);
            return result_text(ctx, stored_interval(difference));
        }
        return result_number(ctx, (seconds_of(a) - seconds_of(b)) / 86400.0);
    }
    if (a_date || b_date) {
        if (b_date && sub)
            return ora(ctx, 932, "inconsistent datatypes: expected NUMBER got DATE");
        if (!numeric(days) && !wide_days)
            return ora(ctx, 1722, "invalid number");
        double day_count = wide_days ? wide_days->as_double() : sqlite3_value_double(days);
        double secs = seconds_of(a_date ? a : b) + (sub ? -1 : 1) * day_count * 86400.0;
        if (!date_in_range(secs))
            return result_ora(ctx, ora_error(1841));
        return result_text(ctx, date_from_seconds(secs));
    }
    add_numbers(ctx, v[0], v[1], sub);
}

void fn_add(sqlite3_context* ctx, int, sqlite3_value** v)
{
    add_or_sub(ctx, v, false);
}
void fn_sub(sqlite3_context* ctx, int, sqlite3_value** v)
{
    add_or_sub(ctx, v, true);
}
// A unary minus, OCILITE_NEGATE(0, x): 0 - x, which an interval has too.
void fn_negate(sqlite3_context* ctx, int, sqlite3_value** v)
{
    IntervalValue interval;
    if (sqlite3_value_type(v[1]) == SQLITE_TEXT && read_interval(text_of(v[1]), interval)) {
        interval.months = -interval.months;
        interval.nanos = -interval.nanos;
        return result_text(ctx, stored_interval(interval));
    }
    add_or_sub(ctx, v, true);
}

// The settings an NLS parameter argument gives: "NLS_DATE_LANGUAGE = FRENCH
// NLS_NUMERIC_CHARACTERS = ',.'", in any case, values quoted or not. False for a parameter or
// value not known here, which is refused (ORA-12702) rather than read wrongly.
bool read_nls_argument(std::string_view text, const DateLanguage*& language, char& decimal_mark,
                       char& group_mark)
{
    size_t i = 0;
    auto blanks = [&] {
        while (i < text.size() && text[i] == ' ')
            ++i;
    };
    for (blanks(); i < text.size(); blanks()) {
        size_t start = i;
        while (i < text.size() && text[i] != ' ' && text[i] != '=')
            ++i;
        std::string name = ascii_upper(text.substr(start, i - start));
        blanks();
        if (i >= text.size() || text[i] != '=')
            return false;
        ++i;
        blanks();
        std::string_view value;
        if (i < text.size() && (text[i] == '\'' || text[i] == '"')) {
            size_t close = text.find(text[i], i + 1);
            if (close == std::string_view::npos)
                return false;
            value = text.substr(i + 1, close - i - 1);
            i = close + 1;
        } else {
            start = i;
            while (i < text.size() && text[i] != ' ')
                ++i;
            value = text.substr(start, i - start);
        }
        if (name == "NLS_DATE_LANGUAGE") {
            language = date_language(value);
            if (!language)
                return false;
        } else if (name != "NLS_NUMERIC_CHARACTERS" ||
                   !numeric_characters(value, decimal_mark, group_mark)) {
            return false;
        }
    }
    return true;
}

// The conversions with an NLS parameter argument: its settings hold for this call only.
template <SqlFunction F> void with_nls(sqlite3_context* ctx, int, sqlite3_value** v)
{
    Conn& c = conn_of(ctx);
    const DateLanguage* language = c.date_language;
    char decimal_mark = c.decimal_mark, group_mark = c.group_mark;
    if (sqlite3_value_type(v[2]) != SQLITE_NULL &&
        !read_nls_argument(text_of(v[2]), language, decimal_mark, group_mark))
        return result_ora(ctx, ora_error(12702));
    // The session's own settings come back however the call ends.
    struct Swapped {
        Conn& c;
        const DateLanguage* language;
        char decimal_mark, group_mark;
        void swap()
        {
            std::swap(language, c.date_language);
            std::swap(decimal_mark, c.decimal_mark);
            std::swap(group_mark, c.group_mark);
        }
        ~Swapped() { swap(); }
    } swapped{c, language, decimal_mark, group_mark};
    swapped.swap();
    F(ctx, 2, v);
}

struct OracleFn {
    const char* name;
    int argc;
    void (*fn)(sqlite3_context*, int, sqlite3_value**);
};

const OracleFn kOracleFunctions[] = {
    {"OCILITE_DATE_VALUE", 1, walled<fn_date_value>},
    {"OCILITE_TIMESTAMP_VALUE", 1, walled<fn_timestamp_value>},
    {"OCILITE_TIMESTAMP_VALUE", 2, walled<fn_timestamp_scaled_value>},
    {"OCILITE_DATE_TEXT", 1, walled<fn_date_text>},
    {"OCILITE_TIMESTAMP_TEXT", 1, walled<fn_timestamp_text>},
    {"OCILITE_CONCAT", -1, walled<fn_concat<false>>},
    {"OCILITE_VARCHAR2_CONCAT", -1, walled<fn_concat<true>>},
    {"OCILITE_PATH_STEP", 3, walled<fn_path_step>},
    {"CONCAT", 2, walled<fn_concat<false>>},
    {"OCILITE_ADD", 2, walled<fn_add>},
    {"OCILITE_SUB", 2, walled<fn_sub>},
    {"OCILITE_NEGATE", 2, walled<fn_negate>},
    {"TO_DATE", 1, walled<fn_to_date>},
    {"TO_DATE", 2, walled<fn_to_date>},
    {"TO_TIMESTAMP", 1, walled<fn_to_timestamp>},
    {"TO_TIMESTAMP", 2, walled<fn_to_timestamp>},
    {"TO_CHAR", 1, walled<fn_to_char>},
    {"OCILITE_TIMESTAMP_CHAR", 1, walled<fn_timestamp_char>},
    {"OCILITE_TIMESTAMP_CHAR", 2, walled<fn_timestamp_char>},
    {"OCILITE_FRACTION_MODEL", 2, walled<fn_fraction_model>},
    {"OCILITE_FRACTION_FORMAT", 2, walled<fn_fraction_format>},
    {"OCILITE_BINARY_DOUBLE_TEXT", 1, walled<fn_binary_text<false>>},
    {"OCILITE_BINARY_FLOAT_TEXT", 1, walled<fn_binary_text<true>>},
    {"OCILITE_BINARY_DOUBLE_VALUE", 1, walled<fn_binary_text_value<false>>},
    {"OCILITE_BINARY_FLOAT_VALUE", 1, walled<fn_binary_text_value<true>>},
    {"TO_CHAR", 2, walled<fn_to_char>},
    {"TO_NUMBER", 1, walled<fn_to_number>},
    {"OCILITE_NUMBER_TEXT", 1, walled<fn_number_text>},
    {"TO_NUMBER", 2, walled<fn_to_number>},
    {"TO_DATE", 3, walled<with_nls<fn_to_date>>},
    {"TO_TIMESTAMP", 3, walled<with_nls<fn_to_timestamp>>},
    {"TO_CHAR", 3, walled<with_nls<fn_to_char>>},
    {"TO_NUMBER", 3, walled<with_nls<fn_to_number>>},
    {"TO_BINARY_DOUBLE", 1, walled<fn_to_binary<false>>},
    {"TO_BINARY_DOUBLE", 2, walled<fn_to_binary<false>>},
    {"TO_BINARY_DOUBLE", 3, walled<with_nls<fn_to_binary<false>>>},
    {"TO_BINARY_FLOAT", 1, walled<fn_to_binary<true>>},
    {"TO_BINARY_FLOAT", 2, walled<fn_to_binary<true>>},
    {"TO_BINARY_FLOAT", 3, walled<with_nls<fn_to_binary<true>>>},
    {"TRUNC", 1, walled<fn_trunc>},
    {"TRUNC", 2, walled<fn_trunc>},
    {"ROUND", 1, walled<fn_round>},
    {"ROUND", 2, walled<fn_round>},
    {"ADD_MONTHS", 2, walled<fn_add_months>},
    {"LAST_DAY", 1, walled<fn_last_day>},
    {"MONTHS_BETWEEN", 2, walled<fn_months_between>},
    {"LENGTH", 1, walled<fn_length>},
    {"SUBSTR", 2, walled<fn_substr>},
    {"SUBSTR", 3, walled<fn_substr>},
    {"SUBSTRB", 2, walled<fn_substrb>},
    {"SUBSTRB", 3, walled<fn_substrb>},
    {"INSTR", 2, walled<fn_instr>},
    {"INSTR", 3, walled<fn_instr>},
    {"INSTR", 4, walled<fn_instr>},
    {"INSTRB", 2, walled<fn_instr_in<true>>},
    {"INSTRB", 3, walled<fn_instr_in<true>>},
    {"INSTRB", 4, walled<fn_instr_in<true>>},
    {"REPLACE", 2, walled<fn_replace2<false>>},
    {"REPLACE", 3, walled<fn_replace2<false>>},
    {"OCILITE_VARCHAR2_REPLACE", 2, walled<fn_replace2<true>>},
    {"OCILITE_VARCHAR2_REPLACE", 3, walled<fn_replace2<true>>},
    {"INITCAP", 1, walled<fn_case<utf8_initcap>>},
    {"UPPER", 1, walled<fn_case<utf8_upper>>},
    {"OCILITE_ROW_KEY", 1, walled<fn_row_key>},
    {"LOWER", 1, walled<fn_case<utf8_lower>>},
    {"TRANSLATE", 3, walled<fn_translate>},
    {"ASCII", 1, walled<fn_ascii>},
    {"GREATEST", -1, walled<fn_greatest>},
    {"LEAST", -1, walled<fn_least>},
    {"TO_CLOB", 1, walled<fn_identity>},
    {"TO_NCLOB", 1, walled<fn_identity>},
    {"TO_NCHAR", 1, walled<fn_identity>},
    {"DBMS_TRANSACTION_LOCAL_TRANSACTION_ID", 0, walled<fn_transaction_id>},
    {"DBMS_LOB_GETLENGTH", 1, walled<fn_lob_length>},
    {"DBMS_LOB_SUBSTR", 1, walled<fn_lob_substr>},
    {"DBMS_LOB_SUBSTR", 2, walled<fn_lob_substr>},
    {"DBMS_LOB_SUBSTR", 3, walled<fn_lob_substr>},
    {"DBMS_LOB_INSTR", 2, walled<fn_lob_instr>},
    {"DBMS_LOB_INSTR", 3, walled<fn_lob_instr>},
    {"DBMS_LOB_INSTR", 4, walled<fn_lob_instr>},
    {"DBMS_LOB_COMPARE", 2, walled<fn_lob_compare>},
    {"DBMS_LOB_COMPARE", 3, walled<fn_lob_compare>},
    {"DBMS_LOB_COMPARE", 4, walled<fn_lob_compare>},
    {"DBMS_LOB_COMPARE", 5, walled<fn_lob_compare>},
};

} // namespace

void register_oracle_functions(Conn& c)
{
    // Functions whose result depends on nothing but their arguments may appear in indexes.
    static const std::set<std::string> kSessionDependent = {
        "TO_DATE",
        "TO_TIMESTAMP",
        "ADD_MONTHS",
        "LAST_DAY",
        "MONTHS_BETWEEN",
        "TO_CHAR",
        "OCILITE_DATE_VALUE",
        "OCILITE_TIMESTAMP_VALUE",
        "DBMS_TRANSACTION_LOCAL_TRANSACTION_ID"};
    static const std::set<std::string> kMarkedOperators = {"OCILITE_ADD", "OCILITE_SUB",
                                                           "OCILITE_NEGATE"};
    for (const auto& f : kOracleFunctions) {
        int flags = SQLITE_UTF8 | (kSessionDependent.count(f.name) ? 0 : SQLITE_DETERMINISTIC);
        // + and - read and give the binary types' marks (binary_arithmetic.h).
        if (kMarkedOperators.count(f.name))
            flags |= SQLITE_SUBTYPE | SQLITE_RESULT_SUBTYPE;
        sqlite3_create_function_v2(c.db, f.name, f.argc, flags, &c, f.fn, nullptr, nullptr,
                                   nullptr);
    }
}

} // namespace ocilite
