// The store rules of character and NUMBER columns, as SQL functions that INSERT ... VALUES and
// UPDATE ... SET put around the values they store (see column_targets.cpp):
// OCILITE_TEXT_VALUE(v, max, in_chars, 'column'[, fixed]) refuses text longer than the column
// (ORA-12899) and pads a CHAR column's text with blanks to its length,
// OCILITE_BINARY_DOUBLE_STORED(v) and OCILITE_BINARY_FLOAT_STORED(v) keep a binary number,
// OCILITE_RAW_VALUE(v, max, 'column') reads text as hex and refuses more bytes than a RAW column
// holds (ORA-12899), and OCILITE_NUMBER_VALUE(v, precision, scale) rounds to the scale and refuses
// more digits than the precision allows (ORA-01438); a precision of 0 is NUMBER without one,
// where only text and wide numbers need the exact reading. OCILITE_ON_NULL(v) gives v: it marks
// a DEFAULT ON NULL column's default (schema_cache.h).
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>

#include "conn.h"
#include "binary_text.h"
#include "decimal.h"
#include "exact_numbers.h"
#include "number_text.h"
#include "sql_function_values.h"
#include "sql_function_wall.h"

namespace ocilite {
namespace {

void ora(sqlite3_context* ctx, int code, const std::string& detail)
{
    std::string text = ora_error(code, detail).text;
    if (!text.empty() && text.back() == '\n')
        text.pop_back();
    sqlite3_result_error(ctx, text.c_str(), static_cast<int>(text.size()));
}

size_t char_count(const unsigned char* p, size_t n)
{
    size_t count = 0;
    for (size_t i = 0; i < n; ++i)
        if ((p[i] & 0xC0) != 0x80)
            ++count;
    return count;
}

void fn_text_value(sqlite3_context* ctx, int argc, sqlite3_value** v)
{
    int type = sqlite3_value_type(v[0]);
    if (type == SQLITE_NULL || (type == SQLITE_BLOB && !is_wide_number(v[0])))
        return sqlite3_result_value(ctx, v[0]);
    size_t length;
    std::string text;
    if (type == SQLITE_BLOB) {
        text = decimal_of(v[0])->text();
        length = text.size();
    } else if (type == SQLITE_FLOAT) {
        // A number is stored as the text Oracle writes for it.
        char num[64];
        length = format_number(sqlite3_value_double(v[0]), num);
        text.assign(num, length);
    } else {
        auto* p = sqlite3_value_text(v[0]);
        auto n = static_cast<size_t>(sqlite3_value_bytes(v[0]));
        length = sqlite3_value_int(v[2]) ? char_count(p, n) : n;
        text.assign(reinterpret_cast<const char*>(p), n);
    }
    auto max = static_cast<size_t>(sqlite3_value_int64(v[1]));
    if (length > max) {
        auto* column = reinterpret_cast<const char*>(sqlite3_value_text(v[3]));
        return ora(ctx, 12899,
                   std::string(column ? column : "") + " (actual: " + std::to_string(length) +
                       ", maximum: " + std::to_string(max) + ")");
    }
    // CHAR is fixed-length: the server pads what it stores with blanks to the length.
    bool fixed = argc > 4 && sqlite3_value_int(v[4]);
    if (fixed && length < max)
        return result_text(ctx, text.append(max - length, ' '));
    if (type == SQLITE_BLOB || type == SQLITE_FLOAT)
        return result_text(ctx, text);
    sqlite3_result_value(ctx, v[0]);
}

void fn_raw_value(sqlite3_context* ctx, int, sqlite3_value** v)
{
    std::string bytes;
    if (sqlite3_value_type(v[0]) == SQLITE_BLOB) {
        bytes.assign(static_cast<const char*>(sqlite3_value_blob(v[0])),
                     static_cast<size_t>(sqlite3_value_bytes(v[0])));
    } else {
        const std::string text = text_of(v[0]);
        if (sqlite3_value_type(v[0]) == SQLITE_NULL || text.empty())
            return sqlite3_result_null(ctx);
        const std::optional<std::string> read = raw_of_hex(text.c_str());
        if (!read)
            return result_ora(ctx, ora_error(1465));
        bytes = *read;
    }
    auto max = static_cast<size_t>(sqlite3_value_int64(v[1]));
    if (bytes.size() > max) {
        auto* column = reinterpret_cast<const char*>(sqlite3_value_text(v[2]));
        return ora(ctx, 12899,
                   std::string(column ? column : "") + " (actual: " +
                       std::to_string(bytes.size()) + ", maximum: " + std::to_string(max) + ")");
    }
    sqlite3_result_blob(ctx, bytes.data(), static_cast<int>(bytes.size()), SQLITE_TRANSIENT);
}

// A BINARY_DOUBLE (or BINARY_FLOAT, single) column holds a binary number: a wide or exact
// number is kept as its nearest double, text is read as TO_BINARY_DOUBLE reads it ('Inf' too).
template <bool single> void fn_binary_value(sqlite3_context* ctx, int, sqlite3_value** v)
{
    const int type = sqlite3_value_type(v[0]);
    std::optional<double> d;
    if (type == SQLITE_NULL) {
        return sqlite3_result_null(ctx);
    } else if (type == SQLITE_TEXT) {
        d = binary_number_of_text(text_of(v[0]), conn_of(ctx).decimal_mark);
    } else if (type == SQLITE_BLOB) {
        if (std::optional<Decimal> wide = decimal_of(v[0]))
            d = wide->as_double();
        else
            return sqlite3_result_value(ctx, v[0]);
    } else {
        d = sqlite3_value_double(v[0]);
    }
    if (!d)
        return ora(ctx, 1722, "");
    // The engine keeps no NaN: it would read back as NULL.
    if (std::isnan(*d))
        return ora(ctx, 3001, "NaN");
    sqlite3_result_double(ctx, single ? static_cast<float>(*d) : *d);
}

// v rounded half away from zero to `scale` decimal places, worked on its shortest decimal form
// so that 1.005 rounds as written rather than as its binary neighbour.
double round_decimal(double v, int scale)
{
    char buf[64];
    auto res = std::to_chars(buf, buf + sizeof buf - 1, v, std::chars_format::scientific);
    *res.ptr = '\0';
    // buf: [-]d[.ddd]e[+-]x
    bool negative = buf[0] == '-';
    const char* p = buf + (negative ? 1 : 0);
    std::string digits;
    for (; *p && *p != 'e'; ++p)
        if (*p != '.')
            digits += *p;
    int exp = std::atoi(p + 1);
    // Digit i of `digits` has weight 10^(exp - i); keep those of weight >= 10^-scale.
    long keep = static_cast<long>(exp) + scale + 1;
    if (keep >= static_cast<long>(digits.size()))
        return v;
    if (keep < 0)
        return 0.0;
    bool up = digits[static_cast<size_t>(keep)] >= '5';
    digits.resize(static_cast<size_t>(keep));
    std::string text = (negative ? "-0" : "0") + digits;
    if (up) {
        size_t i = text.size();
        while (i-- > 0 && text[i] == '9')
            text[i] = '0';
        ++text[i];
    }
    char exponent[16];
    std::snprintf(exponent, sizeof exponent, "e%d", exp - static_cast<int>(keep) + 1);
    return std::strtod((text + exponent).c_str(), nullptr);
}

// A number beyond what INTEGER and REAL hold exactly, kept to the column's precision.
void store_exact(sqlite3_context* ctx, Decimal d, int precision, int scale, bool constrained)
{
    if (constrained) {
        d = d.rounded(scale);
        if (!d.is_zero() && d.magnitude() >= precision - scale)
            return ora(ctx, 1438, "");
    }
    result_decimal(ctx, d);
}

void fn_number_value(sqlite3_context* ctx, int, sqlite3_value** v)
{
    sqlite3_value* value = v[0];
    int precision = sqlite3_value_int(v[1]);
    int scale = sqlite3_value_int(v[2]);
    bool constrained = precision > 0;
    int stored = sqlite3_value_type(value);
    if (stored == SQLITE_TEXT || stored == SQLITE_BLOB) {
        // Text is read with every digit it has; a blob is a wide number or no number at all.
        auto d = decimal_of(value);
        if (!d) {
            if (stored == SQLITE_BLOB)
                return sqlite3_result_value(ctx, value);
            auto p = Decimal::parse(reinterpret_cast<const char*>(sqlite3_value_text(value)));
            return p ? result_ora(ctx, ora_error(1426)) : ora(ctx, 1722, "");
        }
        return store_exact(ctx, *d, precision, scale, constrained);
    }
    if (stored != SQLITE_INTEGER && stored != SQLITE_FLOAT)
        return sqlite3_result_value(ctx, value);
    if (stored == SQLITE_FLOAT && !std::isfinite(sqlite3_value_double(value)))
        return result_ora(ctx, ora_error(1426));
    if (!constrained)
        return sqlite3_result_value(ctx, value);
    double limit = std::pow(10.0, precision - scale);
    if (stored == SQLITE_INTEGER && scale >= 0) {
        sqlite3_int64 i = sqlite3_value_int64(value);
        if (std::fabs(static_cast<double>(i)) >= limit)
            return ora(ctx, 1438, "");
        return sqlite3_result_int64(ctx, i);
    }
    double rounded = round_decimal(sqlite3_value_double(value), scale);
    if (std::fabs(rounded) >= limit)
        return ora(ctx, 1438, "");
    if (scale <= 0 && std::fabs(rounded) < 9.0e18)
        return sqlite3_result_int64(ctx, static_cast<sqlite3_int64>(rounded));
    sqlite3_result_double(ctx, rounded);
}

void fn_on_null(sqlite3_context* ctx, int, sqlite3_value** v)
{
    sqlite3_result_value(ctx, v[0]);
}

} // namespace

void register_column_value_functions(Conn& c)
{
    int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC;
    for (int argc : {4, 5})
        sqlite3_create_function_v2(c.db, "OCILITE_TEXT_VALUE", argc, flags, &c,
                                   walled<fn_text_value>, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(c.db, "OCILITE_BINARY_DOUBLE_STORED", 1, flags, &c,
                               walled<fn_binary_value<false>>, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(c.db, "OCILITE_BINARY_FLOAT_STORED", 1, flags, &c,
                               walled<fn_binary_value<true>>, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(c.db, "OCILITE_RAW_VALUE", 3, flags, &c, walled<fn_raw_value>,
                               nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(c.db, "OCILITE_NUMBER_VALUE", 3, flags, &c, walled<fn_number_value>,
                               nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(c.db, "OCILITE_ON_NULL", 1, flags, &c, fn_on_null, nullptr, nullptr,
                               nullptr);
}

} // namespace ocilite
