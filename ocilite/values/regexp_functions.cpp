// REGEXP_LIKE, REGEXP_SUBSTR, REGEXP_INSTR, REGEXP_REPLACE and REGEXP_COUNT over PCRE2 in UTF-8
// mode, with Oracle's match parameters (i c n m x), character positions and occurrences, and
// "\n" back references in replacements. An empty result is NULL, as every Oracle text.
#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <map>
#include <memory>
#include <string>

#include "conn.h"
#include "sql_function_values.h"
#include "sql_function_wall.h"

namespace ocilite {
namespace {

// The longest result a replacement of a LOB makes here: a bound on the work.
constexpr size_t kMaxReplacedText = 32767;

struct CompiledPatternFree {
    void operator()(pcre2_code* c) const { pcre2_code_free(c); }
};
using CompiledPattern = std::unique_ptr<pcre2_code, CompiledPatternFree>;

// Compiled patterns of this thread, kept for the statements that call them row after row.
const pcre2_code* compiled(const std::string& pattern, uint32_t options, int& error)
{
    thread_local std::map<std::pair<std::string, uint32_t>, CompiledPattern> cache;
    auto key = std::make_pair(pattern, options);
    if (auto it = cache.find(key); it != cache.end())
        return it->second.get();
    int code = 0;
    PCRE2_SIZE offset = 0;
    CompiledPattern c(pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.data()), pattern.size(),
                         options | PCRE2_UTF | PCRE2_MATCH_INVALID_UTF, &code, &offset, nullptr));
    if (!c) {
        // Oracle's errors for a bad pattern: unmatched brackets or parentheses, else invalid.
        error = code == PCRE2_ERROR_MISSING_SQUARE_BRACKET        ? 12726
                : code == PCRE2_ERROR_MISSING_CLOSING_PARENTHESIS ? 12725
                                                                  : 12727;
        return nullptr;
    }
    if (cache.size() >= 64)
        cache.clear();
    return cache.emplace(key, std::move(c)).first->second.get();
}

std::string text_arg(sqlite3_value* v)
{
    const unsigned char* t = sqlite3_value_text(v);
    return t ? std::string(reinterpret_cast<const char*>(t),
                           static_cast<size_t>(sqlite3_value_bytes(v)))
             : std::string();
}

// Oracle's match parameter: the last of i / c wins; n lets "." match a line end; m makes ^ and
// $ match at lines; x ignores blanks in the pattern.
bool match_options(sqlite3_value* v, uint32_t& options)
{
    options = 0;
    if (!v || sqlite3_value_type(v) == SQLITE_NULL)
        return true;
    for (char ch : text_arg(v)) {
        switch (ch) {
        case 'i':
            options |= PCRE2_CASELESS;
            break;
        case 'c':
            options &= ~static_cast<uint32_t>(PCRE2_CASELESS);
            break;
        case 'n':
            options |= PCRE2_DOTALL;
            break;
        case 'm':
            options |= PCRE2_MULTILINE;
            break;
        case 'x':
            options |= PCRE2_EXTENDED;
            break;
        default:
            return false;
        }
    }
    return true;
}

// Byte offset of the 1-based character position pos in s (s.size() past its end).
size_t byte_of_char(const std::string& s, long long pos)
{
    size_t at = 0;
    for (long long n = 1; n < pos && at < s.size(); ++n) {
        ++at;
        while (at < s.size() && (static_cast<unsigned char>(s[at]) & 0xC0) == 0x80)
            ++at;
    }
    return at;
}

long long char_of_byte(const std::string& s, size_t byte)
{
    long long n = 1;
    for (size_t i = 0; i < byte && i < s.size(); ++i)
        if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80)
            ++n;
    return n;
}

// One search: the subject, the compiled pattern and its match data.
class Search {
public:
    // Reads source, pattern and the match parameter (argument `param`, or none when < 0).
    bool open(sqlite3_context* ctx, int argc, sqlite3_value** v, int param)
    {
        if (sqlite3_value_type(v[0]) == SQLITE_NULL || sqlite3_value_type(v[1]) == SQLITE_NULL)
            return false;
        subject_ = text_arg(v[0]);
        uint32_t options = 0;
        if (!match_options(param >= 0 && param < argc ? v[param] : nullptr, options)) {
            result_ora(ctx, ora_error(1760));
            return false;
        }
        int error = 0;
        code_ = compiled(text_arg(v[1]), options, error);
        if (!code_) {
            result_ora(ctx, ora_error(error));
            return false;
        }
        data_.reset(pcre2_match_data_create_from_pattern(code_, nullptr));
        return data_ != nullptr;
    }
    // The next match at or after byte `from`; false when there is none.
    bool next(size_t from)
    {
        if (from > subject_.size())
            return false;
        int rc = pcre2_match(code_, reinterpret_cast<PCRE2_SPTR>(subject_.data()), subject_.size(),
                             from, 0, data_.get(), nullptr);
        return rc > 0;
    }
    // Start and end bytes of group g of the last match (g = 0: the whole match).
    bool group(int g, size_t& start, size_t& end) const
    {
        if (static_cast<uint32_t>(g) >= pcre2_get_ovector_count(data_.get()))
            return false;
        PCRE2_SIZE* ov = pcre2_get_ovector_pointer(data_.get());
        if (ov[2 * g] == PCRE2_UNSET)
            return false;
        start = ov[2 * g];
        end = ov[2 * g + 1];
        return true;
    }
    // Where the search goes on after the last match (one character on after an empty one).
    size_t after_match() const
    {
        size_t s = 0, e = 0;
        group(0, s, e);
        if (e > s)
            return e;
        size_t at = e + 1;
        while (at < subject_.size() && (static_cast<unsigned char>(subject_[at]) & 0xC0) == 0x80)
            ++at;
        return at;
    }
    // Finds the occurrence-th match from character position pos.
    bool nth(long long pos, long long occurrence)
    {
        size_t from = byte_of_char(subject_, pos);
        for (long long n = 0; n < occurrence; ++n) {
            if (!next(from))
                return false;
            from = after_match();
        }
        return true;
    }
    const std::string& subject() const { return subject_; }

private:
    struct DataFree {
        void operator()(pcre2_match_data* d) const { pcre2_match_data_free(d); }
    };
    std::string subject_;
    const pcre2_code* code_ = nullptr;
    std::unique_ptr<pcre2_match_data, DataFree> data_;
};

long long int_arg(int argc, sqlite3_value** v, int i, long long fallback)
{
    return i < argc && sqlite3_value_type(v[i]) != SQLITE_NULL ? sqlite3_value_int64(v[i])
                                                               : fallback;
}

bool positive(sqlite3_context* ctx, long long pos, long long occurrence)
{
    if (pos >= 1 && occurrence >= 1)
        return true;
    result_ora(ctx, ora_error(1428, std::to_string(pos < 1 ? pos : occurrence)));
    return false;
}

void result_text_or_null(sqlite3_context* ctx, const std::string& s)
{
    if (s.empty())
        return sqlite3_result_null(ctx);
    sqlite3_result_text(ctx, s.c_str(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
}

void fn_regexp_like(sqlite3_context* ctx, int argc, sqlite3_value** v)
{
    Search s;
    if (s.open(ctx, argc, v, 2))
        sqlite3_result_int(ctx, s.next(0) ? 1 : 0);
}

// REGEXP_SUBSTR(source, pattern [, position [, occurrence [, match [, subexpression]]]])
void fn_regexp_substr(sqlite3_context* ctx, int argc, sqlite3_value** v)
{
    Search s;
    if (!s.open(ctx, argc, v, 4))
        return;
    long long pos = int_arg(argc, v, 2, 1), occurrence = int_arg(argc, v, 3, 1);
    if (!positive(ctx, pos, occurrence))
        return;
    size_t start = 0, end = 0;
    if (!s.nth(pos, occurrence) || !s.group(static_cast<int>(int_arg(argc, v, 5, 0)), start, end))
        return sqlite3_result_null(ctx);
    result_text_or_null(ctx, s.subject().substr(start, end - start));
}

// REGEXP_INSTR(source, pattern [, position [, occurrence [, return_option [, match
// [, subexpression]]]]])
void fn_regexp_instr(sqlite3_context* ctx, int argc, sqlite3_value** v)
{
    Search s;
    if (!s.open(ctx, argc, v, 5))
        return;
    long long pos = int_arg(argc, v, 2, 1), occurrence = int_arg(argc, v, 3, 1);
    if (!positive(ctx, pos, occurrence))
        return;
    size_t start = 0, end = 0;
    if (!s.nth(pos, occurrence) || !s.group(static_cast<int>(int_arg(argc, v, 6, 0)), start, end))
        return sqlite3_result_int(ctx, 0);
    bool after = int_arg(argc, v, 4, 0) != 0;
    sqlite3_result_int64(ctx, char_of_byte(s.subject(), after ? end : start));
}

// REGEXP_REPLACE(source, pattern [, replacement [, position [, occurrence [, match]]]]):
// occurrence 0 replaces every match. `varchar2`: the source is no LOB, so neither is the result.
template <bool varchar2> void fn_regexp_replace(sqlite3_context* ctx, int argc, sqlite3_value** v)
{
    const size_t longest = varchar2 ? longest_text(ctx) : kMaxReplacedText;
    if (sqlite3_value_type(v[1]) == SQLITE_NULL && sqlite3_value_type(v[0]) != SQLITE_NULL)
        return sqlite3_result_value(ctx, v[0]);
    Search s;
    if (!s.open(ctx, argc, v, 5))
        return;
    std::string replacement = argc > 2 ? text_arg(v[2]) : std::string();
    long long pos = int_arg(argc, v, 3, 1), occurrence = int_arg(argc, v, 4, 0);
    if (pos < 1 || occurrence < 0)
        return result_ora(ctx, ora_error(1428, std::to_string(pos < 1 ? pos : occurrence)));
    const std::string& src = s.subject();
    std::string out;
    size_t copied = 0, from = byte_of_char(src, pos);
    for (long long n = 1; s.next(from); ++n) {
        size_t start = 0, end = 0;
        s.group(0, start, end);
        if (occurrence == 0 || n == occurrence) {
            out += src.substr(copied, start - copied);
            for (size_t i = 0; i < replacement.size(); ++i) {
                char ch = replacement[i];
                if (ch == '\\' && i + 1 < replacement.size() && replacement[i + 1] >= '1' &&
                    replacement[i + 1] <= '9') {
                    size_t gs = 0, ge = 0;
                    if (s.group(replacement[++i] - '0', gs, ge))
                        out += src.substr(gs, ge - gs);
                } else if (ch == '\\' && i + 1 < replacement.size() && replacement[i + 1] == '\\') {
                    out += '\\';
                    ++i;
                } else {
                    out += ch;
                }
            }
            copied = end;
            if (out.size() > longest)
                return result_ora(ctx, ora_error(1489));
            if (occurrence != 0)
                break;
        }
        from = s.after_match();
    }
    out += src.substr(std::min(copied, src.size()));
    if (out.size() > longest)
        return result_ora(ctx, ora_error(1489));
    result_text_or_null(ctx, out);
}

// REGEXP_COUNT(source, pattern [, position [, match]])
void fn_regexp_count(sqlite3_context* ctx, int argc, sqlite3_value** v)
{
    Search s;
    if (!s.open(ctx, argc, v, 3))
        return;
    long long pos = int_arg(argc, v, 2, 1);
    if (!positive(ctx, pos, 1))
        return;
    long long n = 0;
    for (size_t from = byte_of_char(s.subject(), pos); s.next(from); from = s.after_match())
        ++n;
    sqlite3_result_int64(ctx, n);
}

struct RegexpFn {
    const char* name;
    int min_args, max_args;
    SqlFunction fn;
};

const RegexpFn kRegexpFunctions[] = {
    {"REGEXP_LIKE", 2, 3, walled<fn_regexp_like>},
    {"REGEXP_SUBSTR", 2, 6, walled<fn_regexp_substr>},
    {"REGEXP_INSTR", 2, 7, walled<fn_regexp_instr>},
    {"REGEXP_REPLACE", 2, 6, walled<fn_regexp_replace<false>>},
    {"OCILITE_VARCHAR2_REGEXP_REPLACE", 2, 6, walled<fn_regexp_replace<true>>},
    {"REGEXP_COUNT", 2, 4, walled<fn_regexp_count>},
};

} // namespace

void register_regexp_functions(Conn& c)
{
    for (const auto& f : kRegexpFunctions)
        for (int n = f.min_args; n <= f.max_args; ++n)
            sqlite3_create_function_v2(c.db, f.name, n, SQLITE_UTF8 | SQLITE_DETERMINISTIC, &c,
                                       f.fn, nullptr, nullptr, nullptr);
}

} // namespace ocilite
