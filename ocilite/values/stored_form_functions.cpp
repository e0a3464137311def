// Functions that show or digest a value's stored form: DUMP and VSIZE (Oracle's internal bytes
// of NUMBER, DATE, character and RAW values), ORA_HASH, SYS_GUID and REVERSE.
// A value's Oracle type is not always in its engine class (a DATE is text like a VARCHAR2), so
// the translation marks the argument with its type where the statement tells it
// (OCILITE_TYPED(value, type code) gives the value with the code as its subtype); where it does
// not and the class cannot tell either, the answer is refused rather than guessed.
#include <sys/random.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>

#include "datetime.h"
#include "exact_numbers.h"
#include "interval.h"
#include "sql_function_values.h"
#include "sql_function_wall.h"
#include "typed_values.h"

namespace ocilite {
namespace {

// A value's internal form: Oracle's type code and its bytes.
struct Internal {
    int type = 0;
    std::string bytes;
    bool national = false; // text in the national character set
};

std::string date_bytes(const DateTime& dt)
{
    std::string b(7, '\0');
    b[0] = static_cast<char>(dt.year / 100 + 100);
    b[1] = static_cast<char>(dt.year % 100 + 100);
    b[2] = static_cast<char>(dt.month);
    b[3] = static_cast<char>(dt.day);
    b[4] = static_cast<char>(dt.hour + 1);
    b[5] = static_cast<char>(dt.minute + 1);
    b[6] = static_cast<char>(dt.second + 1);
    return b;
}

// A date value made by an expression (type 13): the year low byte first, no offsets.
std::string computed_date_bytes(const DateTime& dt)
{
    std::string b(8, '\0');
    b[0] = static_cast<char>(dt.year & 0xFF);
    b[1] = static_cast<char>(dt.year >> 8 & 0xFF);
    b[2] = static_cast<char>(dt.month);
    b[3] = static_cast<char>(dt.day);
    b[4] = static_cast<char>(dt.hour);
    b[5] = static_cast<char>(dt.minute);
    b[6] = static_cast<char>(dt.second);
    return b;
}

// BINARY_DOUBLE and BINARY_FLOAT bytes sort as the numbers do: the sign bit set for positive
// values, every bit flipped for negative ones.
template <class Bits> std::string binary_float_bytes(Bits bits)
{
    constexpr Bits kSign = Bits(1) << (sizeof(Bits) * 8 - 1);
    bits = bits & kSign ? static_cast<Bits>(~bits) : static_cast<Bits>(bits | kSign);
    std::string b(sizeof(Bits), '\0');
    for (size_t i = 0; i < sizeof(Bits); ++i)
        b[i] = static_cast<char>(bits >> (8 * (sizeof(Bits) - 1 - i)) & 0xFF);
    return b;
}

// Text in the national character set, AL16UTF16: UTF-16 with the high byte first.
std::string national_bytes(const std::string& utf8)
{
    std::string out;
    auto unit = [&](char32_t u) {
        out += static_cast<char>(u >> 8 & 0xFF);
        out += static_cast<char>(u & 0xFF);
    };
    for (size_t i = 0; i < utf8.size();) {
        auto lead = static_cast<unsigned char>(utf8[i]);
        size_t n = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
        char32_t c = n == 1 ? lead : lead & (0x7F >> n);
        for (size_t j = 1; j < n && i + j < utf8.size(); ++j)
            c = c << 6 | (static_cast<unsigned char>(utf8[i + j]) & 0x3F);
        i += n;
        if (c < 0x10000) {
            unit(c);
        } else {
            unit(0xD800 | (c - 0x10000) >> 10);
            unit(0xDC00 | (c & 0x3FF));
        }
    }
    return out;
}

// An interval column's bytes: each field offset from zero, years, days and the fraction's
// nanoseconds by 2^31 in four bytes, months, hours, minutes and seconds by 60 in one. A negative
// interval has every field negative.
std::string interval_bytes(const IntervalValue& iv)
{
    std::string b;
    auto wide = [&](long long v) {
        auto u = static_cast<uint32_t>(v + 0x80000000LL);
        for (int shift = 24; shift >= 0; shift -= 8)
            b += static_cast<char>(u >> shift & 0xFF);
    };
    auto narrow = [&](long long v) { b += static_cast<char>(v + 60); };
    if (iv.year_to_month) {
        wide(iv.months / 12);
        narrow(iv.months % 12);
        return b;
    }
    constexpr long long kSecondsPerDay = 86400;
    const IntervalNanos second = kNanosPerSecond;
    const IntervalNanos seconds = iv.nanos / second;
    wide(static_cast<long long>(seconds / kSecondsPerDay));
    narrow(static_cast<long long>(seconds % kSecondsPerDay / 3600));
    narrow(static_cast<long long>(seconds % 3600 / 60));
    narrow(static_cast<long long>(seconds % 60));
    wide(static_cast<long long>(iv.nanos % second));
    return b;
}

std::string blob_bytes(sqlite3_value* v)
{
    const auto* p = static_cast<const char*>(sqlite3_value_blob(v));
    return p ? std::string(p, static_cast<size_t>(sqlite3_value_bytes(v))) : std::string();
}

// The internal form of a value of the given type (0: the type its engine class shows);
// nullopt with the Oracle error when it has none here.
std::optional<Internal> internal_form(sqlite3_value* v, int type, int& error)
{
    int engine = sqlite3_value_type(v);
    bool number = engine == SQLITE_INTEGER || engine == SQLITE_FLOAT || is_wide_number(v);
    const bool marked = type != 0;
    if (!marked)
        type = number ? kTypeNumber : engine == SQLITE_BLOB ? kTypeRaw : kTypeVarchar;
    DateTime dt;
    IntervalValue interval;
    switch (type) {
    case kTypeNumber:
        if (auto d = decimal_of(v))
            return Internal{type, d->bytes()};
        break;
    case kTypeBinaryDouble:
        return Internal{type, binary_float_bytes(std::bit_cast<uint64_t>(sqlite3_value_double(v)))};
    case kTypeBinaryFloat:
        return Internal{type, binary_float_bytes(std::bit_cast<uint32_t>(
                                  static_cast<float>(sqlite3_value_double(v))))};
    case kTypeDate:
    case kTypeComputedDate:
    case kTypeTimestamp:
        if (engine != SQLITE_TEXT || !parse_iso(text_of(v), dt))
            break;
        if (type == kTypeComputedDate)
            return Internal{type, computed_date_bytes(dt)};
        if (type == kTypeTimestamp && dt.nanos) {
            std::string b = date_bytes(dt);
            for (int shift = 24; shift >= 0; shift -= 8)
                b += static_cast<char>(dt.nanos >> shift & 0xFF);
            return Internal{type, b};
        }
        return Internal{type, date_bytes(dt)};
    case kTypeRaw:
        return Internal{type, engine == SQLITE_BLOB ? blob_bytes(v) : text_of(v)};
    case kTypeVarchar:
    case kTypeChar:
        if (number)
            break;
        // A date's text would pass for a VARCHAR2 whose bytes are not the date's, as would an
        // interval's that an expression made.
        if (engine == SQLITE_TEXT && type == kTypeVarchar &&
            (parse_iso(text_of(v), dt) || (!marked && read_interval(text_of(v), interval))))
            break;
        return Internal{type, text_of(v)};
    case kTypeNationalVarchar:
    case kTypeNationalChar:
        if (engine != SQLITE_TEXT)
            break;
        return Internal{type == kTypeNationalChar ? kTypeChar : kTypeVarchar,
                        national_bytes(text_of(v)), true};
    case kTypeIntervalYearToMonth:
    case kTypeIntervalDayToSecond:
        if (engine != SQLITE_TEXT || !read_interval(text_of(v), interval) ||
            interval.year_to_month != (type == kTypeIntervalYearToMonth))
            break;
        return Internal{type, interval_bytes(interval)};
    case kTypeClob:
    case kTypeBlob:
        error = 932;
        return std::nullopt;
    }
    error = 3001;
    return std::nullopt;
}

bool is_character_type(int type)
{
    return type == kTypeVarchar || type == kTypeChar;
}

// One byte as DUMP writes it in the given notation (8, 10, 16, or 17: the character itself
// when it is printable ASCII).
std::string dumped_byte(unsigned char b, int notation)
{
    char buf[8];
    if (notation == 17 && b >= 0x20 && b < 0x7F)
        return std::string(1, static_cast<char>(b));
    const char* form = notation == 8 ? "%o" : notation == 16 || notation == 17 ? "%x" : "%u";
    std::snprintf(buf, sizeof buf, form, b);
    return buf;
}

constexpr size_t kMaxDumpText = 4000;

// The error of a value without an internal form here, ORA-03001 naming the function.
ErrorRecord refused(int error, const char* function)
{
    if (error != 3001)
        return ora_error(error);
    return ErrorRecord{error, std::string("ORA-03001: unimplemented feature: ") + function +
                                  " of an expression of this type\n"};
}

// DUMP(v [, format [, start [, length]]]): "Typ=2 Len=3: 194,2,24".
void fn_dump(sqlite3_context* ctx, int argc, sqlite3_value** v)
{
    if (sqlite3_value_type(v[0]) == SQLITE_NULL)
        return result_text(ctx, "NULL");
    for (int i = 1; i < argc; ++i)
        if (sqlite3_value_type(v[i]) == SQLITE_NULL)
            return sqlite3_result_null(ctx);
    int error = 0;
    auto form = internal_form(v[0], static_cast<int>(sqlite3_value_subtype(v[0])), error);
    if (!form)
        return result_ora(ctx, refused(error, "DUMP"));
    long long format = argc > 1 ? sqlite3_value_int64(v[1]) : 10;
    int notation = static_cast<int>(format % 1000);
    if (notation != 8 && notation != 16 && notation != 17)
        notation = 10;
    const std::string& bytes = form->bytes;
    auto length = static_cast<long long>(bytes.size());
    long long start = argc > 2 ? sqlite3_value_int64(v[2]) : 1;
    if (start < 0)
        start = std::max(1LL, length + start + 1);
    start = std::max(1LL, start);
    long long count = argc > 3 ? sqlite3_value_int64(v[3]) : length;
    if (count <= 0 || count > length)
        count = length;
    long long end = start > length ? length : std::min(length, start - 1 + count);
    std::string out = "Typ=" + std::to_string(form->type) + " Len=" + std::to_string(length);
    if (format >= 1000 && is_character_type(form->type))
        out += form->national ? " CharacterSet=AL16UTF16" : " CharacterSet=AL32UTF8";
    out += ": ";
    for (long long i = start - 1; i < end; ++i) {
        std::string b = dumped_byte(static_cast<unsigned char>(bytes[i]), notation);
        if (out.size() + b.size() + 1 > kMaxDumpText)
            break;
        if (i >= start)
            out += ',';
        out += b;
    }
    result_text(ctx, out);
}

void fn_vsize(sqlite3_context* ctx, int, sqlite3_value** v)
{
    if (sqlite3_value_type(v[0]) == SQLITE_NULL)
        return sqlite3_result_null(ctx);
    int error = 0;
    auto form = internal_form(v[0], static_cast<int>(sqlite3_value_subtype(v[0])), error);
    if (!form)
        return result_ora(ctx, refused(error, "VSIZE"));
    sqlite3_result_int64(ctx, static_cast<long long>(form->bytes.size()));
}

// OCILITE_TYPED(value, type code): the value marked with the type the statement gives it.
void fn_typed(sqlite3_context* ctx, int, sqlite3_value** v)
{
    sqlite3_result_value(ctx, v[0]);
    sqlite3_result_subtype(ctx, static_cast<unsigned>(sqlite3_value_int(v[1])));
}

// SYS_GUID: 16 bytes no other call gives, as RAW(16).
void fn_sys_guid(sqlite3_context* ctx, int, sqlite3_value**)
{
    unsigned char guid[16];
    size_t have = 0;
    while (have < sizeof guid) {
        ssize_t n = getrandom(guid + have, sizeof guid - have, 0);
        if (n <= 0)
            return result_ora(ctx, fault_error());
        have += static_cast<size_t>(n);
    }
    sqlite3_result_blob(ctx, guid, sizeof guid, SQLITE_TRANSIENT);
}

// ORA_HASH(v [, max bucket [, seed]]): a bucket from 0 to the maximum. Oracle does not publish
// its hash function, so the buckets are ocilite's own: the same value, bucket count and seed
// always give the same bucket, but not the server's.
void fn_ora_hash(sqlite3_context* ctx, int argc, sqlite3_value** v)
{
    if (ocilite::any_null(argc, v))
        return sqlite3_result_null(ctx);
    constexpr long long kLargest = 4294967295LL;
    long long max_bucket = argc > 1 ? sqlite3_value_int64(v[1]) : kLargest;
    long long seed = argc > 2 ? sqlite3_value_int64(v[2]) : 0;
    if (max_bucket < 0 || max_bucket > kLargest || seed < 0 || seed > kLargest)
        return result_ora(ctx, ora_error(1428));
    int error = 0;
    auto form = internal_form(v[0], static_cast<int>(sqlite3_value_subtype(v[0])), error);
    if (!form)
        return result_ora(ctx, ora_error(error));
    // FNV-1a over the internal bytes, started from the seed, with a final mix of the bits.
    uint64_t h = 14695981039346656037ULL ^ static_cast<uint64_t>(seed);
    for (unsigned char b : form->bytes)
        h = (h ^ b) * 1099511628211ULL;
    h ^= h >> 33;
    h *= 0xff51afd7ed558ccdULL;
    h ^= h >> 33;
    sqlite3_result_int64(ctx, static_cast<long long>(h % (static_cast<uint64_t>(max_bucket) + 1)));
}

// REVERSE: the bytes in reverse order, as the server reverses them; a number's text reversed.
// Text of characters longer than a byte would come out as no text at all, so it is refused, as
// is a BLOB that may be a RAW or a NUMBER when the statement does not tell which.
void fn_reverse(sqlite3_context* ctx, int, sqlite3_value** v)
{
    int engine = sqlite3_value_type(v[0]);
    if (engine == SQLITE_NULL)
        return sqlite3_result_null(ctx);
    auto type = static_cast<int>(sqlite3_value_subtype(v[0]));
    std::string s;
    if (engine == SQLITE_BLOB && (type == kTypeRaw || (type == 0 && !is_wide_number(v[0])))) {
        s = blob_bytes(v[0]);
        std::reverse(s.begin(), s.end());
        return sqlite3_result_blob(ctx, s.data(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
    }
    if (engine == SQLITE_TEXT) {
        s = text_of(v[0]);
    } else {
        auto d = decimal_of(v[0]);
        if (!d || (engine == SQLITE_BLOB && type != kTypeNumber))
            return result_ora(ctx, ora_error(3001, "REVERSE of a value of a type unknown"));
        s = d->text();
    }
    if (std::any_of(s.begin(), s.end(), [](char ch) { return ch & 0x80; }))
        return result_ora(ctx, ora_error(3001, "REVERSE of text of characters wider than a byte"));
    std::reverse(s.begin(), s.end());
    result_text(ctx, s);
}

} // namespace

void register_stored_form_functions(Conn& c)
{
    struct Entry {
        const char* name;
        int argc;
        SqlFunction fn;
        int flags;
    };
    constexpr int kPure = SQLITE_UTF8 | SQLITE_DETERMINISTIC;
    constexpr int kReadsType = kPure | SQLITE_SUBTYPE;
    for (const Entry& f : {Entry{"DUMP", 1, walled<fn_dump>, kReadsType},
                           Entry{"DUMP", 2, walled<fn_dump>, kReadsType},
                           Entry{"DUMP", 3, walled<fn_dump>, kReadsType},
                           Entry{"DUMP", 4, walled<fn_dump>, kReadsType},
                           Entry{"VSIZE", 1, walled<fn_vsize>, kReadsType},
                           Entry{"ORA_HASH", 1, walled<fn_ora_hash>, kReadsType},
                           Entry{"ORA_HASH", 2, walled<fn_ora_hash>, kReadsType},
                           Entry{"ORA_HASH", 3, walled<fn_ora_hash>, kReadsType},
                           Entry{"OCILITE_TYPED", 2, walled<fn_typed>, kPure},
                           Entry{"REVERSE", 1, walled<fn_reverse>, kReadsType},
                           Entry{"SYS_GUID", 0, walled<fn_sys_guid>, SQLITE_UTF8}})
        sqlite3_create_function_v2(c.db, f.name, f.argc, f.flags, &c, f.fn, nullptr, nullptr,
                                   nullptr);
}

} // namespace ocilite
