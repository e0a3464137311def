// Writing one fetched value into the caller's buffer in the external type it asked for, with
// Oracle's text forms of numbers and raw bytes and its truncation and NULL reporting.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>

#include "binary_text.h"
#include "datetime.h"
#include "exact_numbers.h"
#include "number_text.h"
#include "statement.h"

namespace ocilite {

namespace {

// A longer date model than this takes format_datetime.
constexpr size_t kMaxDateModel = 64;

// A type listed here goes through put_as_text and put_text. One added here also needs its capacity
// rule in put_text's switch, if it has a terminator or a length prefix, and its name in
// fetch_mismatch.
bool is_text(ub2 dty)
{
    return dty == SQLT_STR || dty == SQLT_CHR || dty == SQLT_AFC || dty == SQLT_LNG ||
           dty == SQLT_VCS || dty == SQLT_AVC;
}

bool is_datetime(ValueKind kind)
{
    return kind == ValueKind::Date || kind == ValueKind::Timestamp ||
           kind == ValueKind::TimestampTz || kind == ValueKind::TimestampLtz;
}

// A whole number as SQLite would give its text, without the engine's conversion and the
// allocation it makes inside the value.
size_t format_integer(long long v, char* out)
{
    // The largest magnitude, 9223372036854775808, has 19 digits. The sign goes straight to out, so
    // out needs room for 20 characters; nothing here adds a terminator.
    char digits[20];
    int n = 0;
    // Negating in unsigned arithmetic keeps the lowest long long defined: its magnitude, 2^63,
    // does not fit the signed type.
    unsigned long long u = v < 0 ? 0 - static_cast<unsigned long long>(v) : v;
    // The do-while runs once even for zero, which gives "0" and not an empty text. Digits come out
    // lowest first, so the loop below copies them backwards.
    do {
        digits[n++] = static_cast<char>('0' + u % 10);
        u /= 10;
    } while (u > 0);
    char* o = out;
    if (v < 0)
        *o++ = '-';
    while (n > 0)
        *o++ = digits[--n];
    return static_cast<size_t>(o - out);
}

// Whether a whole number fits the caller's integer variable of the given size; a value cut to
// fit would be a wrong answer reported as a good one.
bool integer_fits(long long v, sb4 size, bool is_unsigned)
{
    // Tested before the width, so that -1 is refused for an eight-byte unsigned variable too.
    if (is_unsigned && v < 0)
        return false;
    // A variable of no width or of eight bytes and more holds any; the first is refused apart.
    if (size < 1 || size >= 8)
        return true;
    // One bit is the sign's in a signed variable. Four signed bytes give 31 bits, so -2147483648
    // to 2147483647; one unsigned byte gives 8 bits, so 0 to 255. The width is at most 7 here,
    // which keeps the shift below within a long long.
    const int bits = size * 8 - (is_unsigned ? 0 : 1);
    const long long high = (1LL << bits) - 1;
    return v <= high && (is_unsigned || v >= -high - 1);
}

// Two upper-case digits for each byte, high half first: the bytes 4A 01 give "4A01". With n of
// zero p is not read, so it may be null.
std::string hex(const void* p, int n)
{
    static const char kDigits[] = "0123456789ABCDEF";
    std::string s;
    s.reserve(static_cast<size_t>(n) * 2);
    auto* b = static_cast<const unsigned char*>(p);
    for (int i = 0; i < n; ++i) {
        s += kDigits[b[i] >> 4];
        s += kDigits[b[i] & 15];
    }
    return s;
}

// Copies text already in the client's character set, and sets the length, indicator and return
// code where the caller gave them. The capacity depends on the external type: for a buffer of 10
// bytes, SQLT_STR holds 9 and a terminator, SQLT_VCS holds 8 after its two-byte length, and the
// others hold 10. Text that fits exactly is not truncated.
WriteResult put_text(const Conn& c, const Target& t, const char* p, size_t n)
{
    size_t cap;
    size_t head = 0;
    switch (t.dty) {
    case SQLT_STR:
        cap = t.size > 0 ? static_cast<size_t>(t.size) - 1 : 0;
        break;
    case SQLT_VCS:
        cap = t.size > 2 ? static_cast<size_t>(t.size) - 2 : 0;
        head = 2;
        break;
    default:
        cap = t.size > 0 ? static_cast<size_t>(t.size) : 0;
        break;
    }
    size_t take = n;
    WriteResult result = WriteResult::Ok;
    if (n > cap) {
        // The character set decides where to cut within cap bytes. What follows goes by take and
        // not by cap, since the cut may come out shorter.
        take = c.cs.cut(std::string_view(p, n), cap);
        result = WriteResult::Truncated;
    }
    auto* out = static_cast<char*>(t.value);
    std::memcpy(out + head, p, take);
    if (t.dty == SQLT_STR)
        out[take] = '\0';
    if (t.dty == SQLT_VCS)
        *reinterpret_cast<ub2*>(out) = static_cast<ub2>(take);
    // Blank padding counts from take, so it also fills what a shorter cut left free at the end.
    if (t.dty == SQLT_AFC && take < cap)
        std::memset(out + take, ' ', cap - take);
    // Fixed-width text reports its padded width: "abc" in an SQLT_AFC buffer of 10 gives a length
    // of 10, where SQLT_CHR gives 3.
    size_t reported = t.dty == SQLT_AFC ? cap : take;
    if (t.len)
        *t.len = static_cast<ub2>(reported);
    if (result == WriteResult::Truncated) {
        // The indicator of a cut value is its full length in bytes before the cut, so 50 bytes in
        // a buffer of 20 give 50. A length past 32767 does not fit an sb2 and is told as -2.
        if (t.ind)
            *t.ind = n > 0x7FFF ? -2 : static_cast<sb2>(n);
        if (t.rcode)
            *t.rcode = 1406;
    } else {
        if (t.ind)
            *t.ind = 0;
        if (t.rcode)
            *t.rcode = 0;
    }
    return result;
}

// Loads the whole value into a locator the caller already holds. State from an earlier use is
// reset first, since one locator may be filled again for row after row. The bytes are copied, so
// the locator does not depend on the SQLite value, which lives only until the statement moves on.
void fill_locator(const Conn& c, OCILobLocator* loc, sqlite3_value* v, ValueKind kind, ub1 csform)
{
    loc->streaming = false;
    loc->client_ready = false;
    loc->client_bytes.clear();
    loc->open = false;
    loc->persistent = true;
    loc->database = c.database;
    const char* p = static_cast<const char*>(sqlite3_value_blob(v));
    size_t n = static_cast<size_t>(sqlite3_value_bytes(v));
    // SQLite gives a null pointer for a blob of no bytes; the empty literal stands in for it, with
    // n at zero.
    loc->data.assign(p ? p : "", n);
    if (kind == ValueKind::Bfile) {
        loc->lob_type = SQLT_BFILEE;
        // A file is kept as directory and name with a slash between, split at the first one:
        // "DOCS/a/b.txt" gives "DOCS" and "a/b.txt". Without a slash the whole text is the
        // directory and the name is empty. data is cleared afterwards because it held this path,
        // not the file's content.
        auto slash = loc->data.find('/');
        loc->dir_alias = loc->data.substr(0, slash);
        loc->file_name = slash == std::string::npos ? std::string() : loc->data.substr(slash + 1);
        loc->data.clear();
    } else {
        loc->lob_type = kind == ValueKind::Blob ? SQLT_BLOB : SQLT_CLOB;
        loc->csform = csform == SQLCS_NCHAR ? SQLCS_NCHAR : SQLCS_IMPLICIT;
    }
}

// Oracle's byte form of the number (after a length byte for SQLT_VNU).
WriteResult put_number_bytes(const Target& t, sqlite3_value* v, const std::optional<Decimal>& wide)
{
    // A wide decimal found by write_value goes first, since the SQLite value is then a blob.
    // Otherwise only an integer or a float is converted; text ends as BadType even when it looks
    // like a number.
    std::optional<Decimal> d = wide;
    int type = sqlite3_value_type(v);
    if (!d && type == SQLITE_INTEGER)
        d = Decimal::from_int(sqlite3_value_int64(v));
    else if (!d && type == SQLITE_FLOAT)
        d = Decimal::from_double(sqlite3_value_double(v));
    if (!d)
        return WriteResult::BadType;
    std::string bytes = d->bytes();
    size_t head = t.dty == SQLT_VNU ? 1 : 0;
    // A number is never cut to fit, as fewer bytes would be another number. The size is checked
    // before anything is written.
    if (t.size < 0 || static_cast<size_t>(t.size) < bytes.size() + head)
        return WriteResult::BadType;
    auto* out = static_cast<unsigned char*>(t.value);
    // The length byte does not count itself, while the reported length does: three bytes of number
    // give a leading 3 and a length of 4.
    if (head)
        out[0] = static_cast<unsigned char>(bytes.size());
    std::memcpy(out + head, bytes.data(), bytes.size());
    if (t.len)
        *t.len = static_cast<ub2>(bytes.size() + head);
    if (t.ind)
        *t.ind = 0;
    if (t.rcode)
        *t.rcode = 0;
    return WriteResult::Ok;
}

// Marks a value written whole.
WriteResult written_whole(const Target& t)
{
    if (t.ind)
        *t.ind = 0;
    if (t.rcode)
        *t.rcode = 0;
    return WriteResult::Ok;
}

// Without an indicator there is nowhere to report the NULL, so the function returns before it
// touches the buffer, the length or the return code.
WriteResult put_null(const Target& t)
{
    if (!t.ind)
        return WriteResult::NullNoIndicator;
    *t.ind = -1;
    if (t.len)
        *t.len = 0;
    if (t.rcode)
        *t.rcode = 1405;
    // Leaves an empty string for a caller that reads the buffer without looking at the indicator.
    if (t.dty == SQLT_STR && t.size > 0)
        *static_cast<char*>(t.value) = '\0';
    return WriteResult::Null;
}

// A date or timestamp kept as ISO text, in the session's NLS format; nothing when the text is
// not a date after all and goes out as it is.
std::optional<WriteResult> put_datetime_text(const Conn& c, const Target& t, const char* p,
                                             size_t n, ValueKind kind, int fraction)
{
    static constexpr std::string_view kIsoDateFormat = "YYYY-MM-DD HH24:MI:SS";
    // A WITH LOCAL TIME ZONE value has no format of its own here and takes that of plain
    // timestamps.
    const std::string& fmt = kind == ValueKind::Date          ? c.date_format
                             : kind == ValueKind::TimestampTz ? c.timestamp_tz_format
                                                              : c.timestamp_format;
    // A DATE with its time is 19 characters, as "2024-03-05 14:07:09". Only that length may take
    // the shortcuts below; others are parsed.
    const bool stored_date = kind == ValueKind::Date && n == 19;
    const bool stored_as_shown = stored_date && fmt == kIsoDateFormat;
    // Digits and punctuation read the same in every client character set.
    char digits[kMaxDateModel];
    size_t length = 0;
    // The shortcut rewrites the stored text into a local buffer without parsing it. If
    // format_stored_date returns false, the same value goes through parse_iso and format_datetime
    // below.
    if (stored_date && !stored_as_shown && fmt.size() <= sizeof digits &&
        format_stored_date(std::string_view(p, n), fmt, digits, length))
        return put_text(c, t, digits, length);
    DateTime dt;
    // When the session's format equals the stored form, returning nothing lets put_as_text send
    // the text unchanged.
    if (stored_as_shown || !parse_iso(std::string_view(p, n), dt))
        return std::nullopt;
    // WITH LOCAL TIME ZONE values are kept in the database's zone and shown in the session's.
    if (kind == ValueKind::TimestampLtz &&
        (dt.zoned || zoned_from_local(dt, database_time_zone(), dt) == 0))
        dt = in_zone(dt, c.time_zone);
    // Names of months and days come in the session's date language and may need converting. This
    // is done before put_text, whose capacity is in client bytes.
    std::string s = c.cs.to_client(format_datetime(dt, fmt, *c.date_language, fraction));
    return put_text(c, t, s.data(), s.size());
}

// The order of the tests matters: a float and a wide decimal are settled first, then a plain
// integer, then bytes as hex, and what remains is text.
WriteResult put_as_text(const Conn& c, const Target& t, sqlite3_value* v, ValueKind kind,
                        const std::optional<Decimal>& wide, int fraction)
{
    int type = sqlite3_value_type(v);
    // A number as text carries the session's decimal character.
    if (type == SQLITE_FLOAT) {
        char num[64];
        size_t n = format_number(sqlite3_value_double(v), num);
        std::replace(num, num + n, '.', c.decimal_mark);
        return put_text(c, t, num, n);
    }
    // A wide decimal is stored as a blob, so it must be handled before the blob test below, which
    // would show its internal bytes as hex.
    if (wide) {
        std::string s = wide->text();
        std::replace(s.begin(), s.end(), '.', c.decimal_mark);
        return put_text(c, t, s.data(), s.size());
    }
    const bool raw = kind == ValueKind::Raw || kind == ValueKind::Blob;
    // An integer under a RAW or BLOB kind falls to the hex branch, where SQLite gives the bytes of
    // its text: 12 shows as "3132".
    if (type == SQLITE_INTEGER && !raw && kind != ValueKind::Bfile) {
        char num[24];
        size_t n = format_integer(sqlite3_value_int64(v), num);
        return put_text(c, t, num, n);
    }
    if (type == SQLITE_BLOB || raw) {
        std::string s = hex(sqlite3_value_blob(v), sqlite3_value_bytes(v));
        return put_text(c, t, s.data(), s.size());
    }
    // The text is asked for before its length, because sqlite3_value_text may convert the value
    // and the length must be that of the result.
    auto* p = reinterpret_cast<const char*>(sqlite3_value_text(v));
    size_t n = static_cast<size_t>(sqlite3_value_bytes(v));
    // A value with a zone that describe could not type (NVL, CASE, ...) shows as one too.
    if (kind == ValueKind::Text && type == SQLITE_TEXT && is_stored_zoned(std::string_view(p, n)))
        kind = ValueKind::TimestampTz;
    // No result means the text was not to be reformatted, and it goes on to the plain text path
    // below.
    if (is_datetime(kind) && type == SQLITE_TEXT)
        if (std::optional<WriteResult> shown = put_datetime_text(c, t, p, n, kind, fraction))
            return *shown;
    if (kind == ValueKind::Bfile) {
        std::string s = std::string("bfilename('") + std::string(p, n) + "')";
        return put_text(c, t, s.data(), s.size());
    }
    // A UTF-8 client gets the text straight from SQLite's memory, with no copy in between.
    if (c.cs.is_utf8())
        return put_text(c, t, p, n);
    std::string s = c.cs.to_client(std::string_view(p, n));
    return put_text(c, t, s.data(), s.size());
}

// Brings the value to a long long, checks it against the width of the caller's variable, and only
// then narrows it. Fractions are rounded, not dropped: a float of 2.5 gives 3 and -2.5 gives -3.
WriteResult put_integer(const Target& t, sqlite3_value* v, const std::optional<Decimal>& wide)
{
    const bool floating = sqlite3_value_type(v) == SQLITE_FLOAT;
    long long n = sqlite3_value_int64(v);
    if (floating) {
        double d = std::round(sqlite3_value_double(v));
        // Converting a double outside the range of long long is undefined, so this comes before
        // the cast. The upper bound is strict because 2^63 is an exact double but one more than
        // the largest long long. The negated form refuses NaN as well.
        if (!(d >= -0x1p63 && d < 0x1p63))
            return WriteResult::Overflow;
        n = static_cast<long long>(d);
    }
    if (wide) {
        auto whole = wide->rounded(0).as_int64();
        if (!whole)
            return WriteResult::Overflow;
        n = *whole;
    }
    // Must stay ahead of the casts: 300 cast to one byte would be stored as 44.
    if (!integer_fits(n, t.size, t.dty == SQLT_UIN))
        return WriteResult::Overflow;
    // Unsigned variables share the signed casts, since the bits are the same: 200 in one byte is
    // stored as -56 and reads back as 200. Widths other than 1, 2, 4 and 8 are refused.
    switch (t.size) {
    case 1:
        *static_cast<int8_t*>(t.value) = static_cast<int8_t>(n);
        break;
    case 2:
        *static_cast<int16_t*>(t.value) = static_cast<int16_t>(n);
        break;
    case 4:
        *static_cast<int32_t*>(t.value) = static_cast<int32_t>(n);
        break;
    case 8:
        *static_cast<int64_t*>(t.value) = n;
        break;
    default:
        return WriteResult::BadType;
    }
    return written_whole(t);
}

// A DATE or TIMESTAMP into the client's seven bytes of a date (SQLT_DAT) or its OCIDate
// (SQLT_ODT), the fraction of a second and the zone dropped as Oracle drops them.
WriteResult put_date(const Conn& c, const Target& t, sqlite3_value* v, ValueKind kind)
{
    constexpr size_t kDateBytes = 7;
    constexpr int kExcess = 100;
    const size_t need = t.dty == SQLT_DAT ? kDateBytes : sizeof(OCIDate);
    DateTime dt;
    // The tests run left to right, so the text is parsed only once the kind, the storage type and
    // the buffer size are known to suit.
    if (!is_datetime(kind) || sqlite3_value_type(v) != SQLITE_TEXT || t.size < 0 ||
        static_cast<size_t>(t.size) < need ||
        !parse_iso(reinterpret_cast<const char*>(sqlite3_value_text(v)), dt))
        return WriteResult::BadType;
    // The condition also does work: a time without a zone is given the database's, written back
    // into dt, before in_zone moves it. A stored 10:00 with the database at +00:00 goes out as
    // 12:00 to a session at +02:00.
    if (kind == ValueKind::TimestampLtz &&
        (dt.zoned || zoned_from_local(dt, database_time_zone(), dt) == 0))
        dt = in_zone(dt, c.time_zone);
    if (t.dty == SQLT_DAT) {
        // Century and year of century are kept with 100 added, and hour, minute and second with 1
        // added. 2024-03-05 14:07:09 becomes 120, 124, 3, 5, 15, 8, 10.
        const unsigned char bytes[kDateBytes] = {
            static_cast<unsigned char>(dt.year / kExcess + kExcess),
            static_cast<unsigned char>(dt.year % kExcess + kExcess),
            static_cast<unsigned char>(dt.month),
            static_cast<unsigned char>(dt.day),
            static_cast<unsigned char>(dt.hour + 1),
            static_cast<unsigned char>(dt.minute + 1),
            static_cast<unsigned char>(dt.second + 1)};
        std::memcpy(t.value, bytes, kDateBytes);
    } else {
        // OCIDate holds the plain values, with nothing added. It is built locally and copied by
        // memcpy, which asks no alignment of the caller's buffer.
        OCIDate d{};
        d.OCIDateYYYY = static_cast<sb2>(dt.year);
        d.OCIDateMM = static_cast<ub1>(dt.month);
        d.OCIDateDD = static_cast<ub1>(dt.day);
        d.OCIDateTime = {static_cast<ub1>(dt.hour), static_cast<ub1>(dt.minute),
                         static_cast<ub1>(dt.second)};
        std::memcpy(t.value, &d, sizeof d);
    }
    if (t.len)
        *t.len = static_cast<ub2>(need);
    return written_whole(t);
}

WriteResult put_floating(const Target& t, sqlite3_value* v, const std::optional<Decimal>& wide)
{
    // A wide decimal goes through its text, so strtod rounds all its digits once to a double.
    double d = wide ? std::strtod(wide->text().c_str(), nullptr) : sqlite3_value_double(v);
    // The width of the variable chooses float or double, not the external type code: any of the
    // floating types with four bytes gets a float.
    if (t.size == 4)
        *static_cast<float*>(t.value) = static_cast<float>(d);
    else if (t.size == 8)
        *static_cast<double*>(t.value) = d;
    else
        return WriteResult::BadType;
    return written_whole(t);
}

// Copies the bytes with no conversion or padding. Ten bytes into a buffer of four give a length of
// 4, an indicator of 10 and return code 1406.
WriteResult put_bytes(const Target& t, sqlite3_value* v)
{
    auto* p = static_cast<const char*>(sqlite3_value_blob(v));
    size_t n = static_cast<size_t>(sqlite3_value_bytes(v));
    size_t cap = t.size > 0 ? static_cast<size_t>(t.size) : 0;
    std::memcpy(t.value, p, std::min(n, cap));
    if (t.len)
        *t.len = static_cast<ub2>(std::min(n, cap));
    if (n > cap) {
        if (t.ind)
            *t.ind = n > 0x7FFF ? -2 : static_cast<sb2>(n);
        if (t.rcode)
            *t.rcode = 1406;
        return WriteResult::Truncated;
    }
    return written_whole(t);
}

// The target holds a pointer to a locator, which is filled in place; none is allocated here, and a
// null one is refused.
WriteResult put_locator(const Conn& c, const Target& t, sqlite3_value* v, ValueKind kind,
                        ub1 csform)
{
    if (kind != ValueKind::Clob && kind != ValueKind::Blob && kind != ValueKind::Bfile &&
        kind != ValueKind::Text && kind != ValueKind::Long)
        return WriteResult::BadType;
    auto* loc = *static_cast<OCILobLocator**>(t.value);
    if (!loc)
        return WriteResult::BadType;
    // The external type decides between BLOB and CLOB, so plain text fetched as SQLT_CLOB becomes
    // a CLOB locator. A BFILE stays one whichever locator type was asked for.
    fill_locator(
        c, loc, v,
        kind == ValueKind::Bfile ? kind : (t.dty == SQLT_BLOB ? ValueKind::Blob : ValueKind::Clob),
        csform);
    return written_whole(t);
}

} // namespace

WriteResult write_value(const Conn& c, const Target& t, sqlite3_value* v, ValueKind kind,
                        ub1 csform, ub2 column_type, int fraction)
{
    // Object and REF values reach a caller only through an object define.
    if (kind == ValueKind::Object || kind == ValueKind::Ref)
        return WriteResult::BadType;
    // NULL is settled before the external type is looked at, so it is reported alike even for a
    // type the switch below refuses.
    int type = sqlite3_value_type(v);
    if (type == SQLITE_NULL)
        return put_null(t);
    // A binary number reads as text in its own type's form, as TO_CHAR gives it; arithmetic
    // reckoned in decimal may have left it wider than a REAL.
    if ((column_type == SQLT_IBDOUBLE || column_type == SQLT_IBFLOAT) && is_text(t.dty)) {
        // Stays empty for a value that is text or a blob with no wide number in it; such a value
        // goes on to the general path below.
        std::optional<double> d;
        if (type == SQLITE_FLOAT || type == SQLITE_INTEGER)
            d = sqlite3_value_double(v);
        else if (type == SQLITE_BLOB)
            if (std::optional<Decimal> w = wide_number(sqlite3_value_blob(v), sqlite3_value_bytes(v)))
                d = column_type == SQLT_IBFLOAT ? static_cast<float>(w->as_double()) : w->as_double();
        if (d) {
            std::string s = binary_scientific_text(*d, column_type == SQLT_IBFLOAT, c.decimal_mark);
            return put_text(c, t, s.data(), s.size());
        }
    }
    // A binary column fetched as text has already returned, so its infinity has a text form. On
    // the other routes a value that is not finite is an overflow.
    if (type == SQLITE_FLOAT && !std::isfinite(sqlite3_value_double(v)))
        return WriteResult::Overflow;
    // Only number and untyped text kinds are tried as a wide decimal; the bytes of a RAW or BLOB
    // must not be read as a number.
    std::optional<Decimal> wide;
    if (type == SQLITE_BLOB && (kind == ValueKind::Number || kind == ValueKind::Text))
        wide = wide_number(sqlite3_value_blob(v), sqlite3_value_bytes(v));
    if (is_text(t.dty))
        return put_as_text(c, t, v, kind, wide, fraction);
    switch (t.dty) {
    case SQLT_NUM:
    case SQLT_VNU:
        return put_number_bytes(t, v, wide);
    case SQLT_INT:
    case SQLT_UIN:
        return put_integer(t, v, wide);
    case SQLT_FLT:
    case SQLT_BDOUBLE:
    case SQLT_BFLOAT:
    case SQLT_IBDOUBLE:
    case SQLT_IBFLOAT:
        return put_floating(t, v, wide);
    case SQLT_BIN:
    case SQLT_LBI:
        return put_bytes(t, v);
    case SQLT_DAT:
    case SQLT_ODT:
        return put_date(c, t, v, kind);
    case SQLT_CLOB:
    case SQLT_BLOB:
    case SQLT_BFILEE:
        return put_locator(c, t, v, kind, csform);
    default:
        return WriteResult::BadType;
    }
}

// Builds the detail that follows an error's message, as ": expected NUMBER got DATE" for a DATE
// fetched into an integer.
std::string fetch_mismatch(ub2 dty, ValueKind kind)
{
    // Remains for an external type the switch does not name.
    const char* expected = "-";
    switch (dty) {
    case SQLT_STR:
    case SQLT_CHR:
    case SQLT_AFC:
    case SQLT_VCS:
    case SQLT_AVC:
    case SQLT_LNG:
        expected = "CHAR";
        break;
    case SQLT_NUM:
    case SQLT_VNU:
    case SQLT_INT:
    case SQLT_UIN:
    case SQLT_FLT:
    case SQLT_BDOUBLE:
    case SQLT_BFLOAT:
    case SQLT_IBDOUBLE:
    case SQLT_IBFLOAT:
        expected = "NUMBER";
        break;
    case SQLT_BIN:
    case SQLT_LBI:
        expected = "BINARY";
        break;
    case SQLT_DAT:
    case SQLT_ODT:
        expected = "DATE";
        break;
    case SQLT_CLOB:
        expected = "CLOB";
        break;
    case SQLT_BLOB:
        expected = "BLOB";
        break;
    case SQLT_BFILEE:
        expected = "FILE";
        break;
    default:
        break;
    }
    // Indexed by the value of ValueKind, so the names must keep the order of its enumerators. A
    // kind added there needs its name at the same place here, or the lookup gives a wrong name or
    // reads past the end.
    static const char* const kGot[] = {"CHAR",  "NUMBER", "DATE", "TIMESTAMP",
                                       "TIMESTAMP WITH TIME ZONE",
                                       "TIMESTAMP WITH LOCAL TIME ZONE",
                                       "BINARY", "LONG",   "CLOB", "BLOB",
                                       "FILE",  "ROWID",  "ADT",  "REF"};
    return std::string(": expected ") + expected + " got " + kGot[static_cast<int>(kind)];
}

} // namespace ocilite
