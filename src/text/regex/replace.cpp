// Replacement templates («$&», «$1», «$+{name}», «$`», «$'», «\n», ...) and replacing the first
// or every match in a string, building the result in the caller's buffer while it fits.
#include "text/regex/node.h"
#include "text/wstr.h"

#include <cstdlib>
#include <cstring>
#include <string_view>

namespace {

// Writes into out when it is not null; always counts.
struct Writer {
    WCHAR* out;
    int n = 0;

    // A code point at or above 0x10000 counts as two units, so n is an offset in UTF-16 units. It
    // advances the same with or without out, which lets a measuring pass and a writing pass agree.
    void put(uint32_t cp)
    {
        int units = cp >= 0x10000 ? 2 : 1;
        if (out)
            wstr_put_cp(out + n, cp);
        n += units;
    }
};

// The bound is the source's distance from start, tested before each character, not the number of
// units written. The two can differ, as a CR LF read as one LF puts a single unit.
void copy_text(Writer& w, const rx_text_ops* ops, rx_pos start, int count)
{
    rx_pos pos = start;
    const WCHAR* cur = ops->at(ops->data, pos);
    while (*cur && ops->distance(ops->data, start, pos) < count) {
        w.put(rx_cp(cur));
        rx_step(ops, &pos, &cur);
    }
}

// g counts from zero, so the caller passes 0 for $1. A missing pattern, an index out of range or a
// group that took no part in the match writes nothing.
void copy_group(Writer& w, const rx_text_ops* ops, const rx_pattern* p, int g)
{
    if (p == nullptr || g < 0 || g >= p->group_count || p->last_submatches[g].length < 0)
        return;
    const rx_submatch& sm = p->last_submatches[g];
    rx_pos from{sm.start_row, sm.start_col};
    copy_text(w, ops, from, ops->distance(ops->data, from, {sm.end_row, sm.end_col}));
}

void copy_rest_of_line(Writer& w, const rx_text_ops* ops, rx_pos from)
{
    const WCHAR* cur = ops->at(ops->data, from);
    while (*cur && rx_cp(cur) != '\n') {
        w.put(rx_cp(cur));
        rx_step(ops, &from, &cur);
    }
}

} // namespace

// Tells rx_replace_string whether the template needs expanding for each match or can be appended
// as it stands. A backslash alone is enough, because escapes are resolved by the expansion too.
int rx_has_template_refs(const WCHAR* tmpl)
{
    if (tmpl == nullptr)
        return 0;
    for (const WCHAR* t = tmpl; *t; ++t) {
        if (*t == '\\')
            return 1;
        if (*t == '$') {
            WCHAR d = t[1];
            if (d == '&' || d == '\'' || d == '+' || d == '`' || (d >= '1' && d <= '9'))
                return 1;
        }
    }
    return 0;
}

WCHAR* rx_copy_match_text(WCHAR* out, const rx_text_ops* ops, rx_pos start, int count)
{
    if (out == nullptr)
        return nullptr;
    Writer w{out};
    copy_text(w, ops, start, count);
    out[w.n] = 0;
    return out + w.n;
}

int rx_expand_template(const rx_text_ops* ops, rx_pos match_start, rx_pos match_end,
                       const WCHAR* tmpl, rx_pattern* pattern, WCHAR* out)
{
    Writer w{out};
    for (const WCHAR* t = tmpl ? tmpl : u""; *t;) {
        WCHAR c = *t;
        // d stays 0 unless c introduces a reference, so ordinary text falls through to the last
        // branch. So does a lone $ or backslash at the end of the template, which is then written
        // literally.
        WCHAR d = c == '$' || c == '\\' ? t[1] : 0;
        if (d == '&') {
            copy_text(w, ops, match_start, ops->distance(ops->data, match_start, match_end));
            t += 2;
        } else if (d == '`') {
            // Text before the match is taken from the start of its row, not from the start of the
            // whole text.
            rx_pos row_start{match_start.row, 0};
            copy_text(w, ops, row_start, ops->distance(ops->data, row_start, match_start));
            t += 2;
        } else if (d == '\'') {
            copy_rest_of_line(w, ops, match_end);
            t += 2;
        } else if (d == '+') {
            // Without a closing brace this is a plain $+, and the brace is then copied as ordinary
            // text. An unknown name expands to nothing.
            const WCHAR* close = t[2] == '{' ? wstr_chr(t + 3, '}') : nullptr;
            if (close) {
                std::u16string_view name(t + 3, static_cast<size_t>(close - (t + 3)));
                for (int g = 0; pattern && g < pattern->group_count; ++g) {
                    if (pattern->group_names[g][0] && name == pattern->group_names[g]) {
                        copy_group(w, ops, pattern, g);
                        break;
                    }
                }
                t = close + 1;
            } else {
                copy_group(w, ops, pattern, pattern ? pattern->last_closed_group : -1);
                t += 2;
            }
        } else if (d >= '1' && d <= '9') {
            const WCHAR* digits = t + 1;
            int num = 0;
            const WCHAR* e = digits;
            // Takes the longest number first, then falls back to one digit if there are not that
            // many groups. With 3 groups, $12 becomes group 1 followed by a literal 2; with 10
            // groups, $10 is the tenth. The bound on num stops a long digit run from overflowing.
            while (*e >= '0' && *e <= '9' && num <= RX_MAX_GROUPS)
                num = num * 10 + (*e++ - '0');
            if (num > (pattern ? pattern->group_count : 0)) {
                num = d - '0';
                e = digits + 1;
            }
            copy_group(w, ops, pattern, num - 1);
            t = e;
        } else if (c == '\\' && d != 0) {
            w.put(d == 'n' ? '\n' : d == 't' ? '\t' : wstr_get_cp(t + 1));
            t += 1 + wstr_char_units(t + 1);
        } else {
            w.put(wstr_get_cp(t));
            t += wstr_char_units(t);
        }
    }
    if (out)
        out[w.n] = 0;
    return w.n + 1;
}

namespace {

// The result: the caller's buffer while it fits, then an allocation of our own.
class Result {
public:
    // cap_ is in bytes, while used_ and input_units_ are in UTF-16 units.
    Result(WCHAR* buffer, int size_bytes, size_t input_units)
        : buf_(buffer), cap_(buffer && size_bytes > 0 ? static_cast<size_t>(size_bytes) : 0),
          input_units_(input_units)
    {
        if (cap_ == 0)
            buf_ = nullptr;
    }
    ~Result()
    {
        if (own_)
            std::free(buf_);
    }

    bool append(const WCHAR* s, size_t units)
    {
        if (!reserve(units))
            return false;
        std::memcpy(buf_ + used_, s, units * sizeof(WCHAR));
        used_ += units;
        return true;
    }
    bool reserve(size_t units)
    {
        // The comparison is strict, so a 64-byte buffer takes at most 31 units, terminator
        // included. A first allocation without a caller's buffer starts at four bytes per input
        // unit and doubles: 100 input units give 400 bytes, and a need of 500 gives 800.
        size_t need = 2 * (used_ + units);
        if (need < cap_)
            return true;
        size_t cap = cap_ ? cap_ : 4 * input_units_;
        if (cap < 64)
            cap = 64;
        while (cap <= need) {
            if (cap > (SIZE_MAX >> 2))
                return false;
            cap *= 2;
        }
        WCHAR* grown;
        if (own_) {
            grown = static_cast<WCHAR*>(std::realloc(buf_, cap));
        } else {
            // The caller's buffer must not go to realloc, so what it holds is copied into a fresh
            // block. If either allocation fails, buf_ and own_ are unchanged and the destructor
            // still frees correctly.
            grown = static_cast<WCHAR*>(std::malloc(cap));
            if (grown && used_)
                std::memcpy(grown, buf_, used_ * sizeof(WCHAR));
        }
        if (grown == nullptr)
            return false;
        buf_ = grown;
        cap_ = cap;
        own_ = true;
        return true;
    }
    // Valid only until the next reserve or append, which may move the buffer.
    WCHAR* tail() { return buf_ + used_; }
    void grow_used(size_t units) { used_ += units; }
    WCHAR* release()
    {
        // Clearing own_ keeps the destructor from freeing the block that is being handed to the
        // caller.
        own_ = false;
        return buf_;
    }

private:
    WCHAR* buf_;
    size_t cap_;
    size_t input_units_;
    size_t used_ = 0;
    bool own_ = false;
};

} // namespace

WCHAR* rx_replace_string(rx_replace_args* args, rx_pattern* pattern, const WCHAR* text)
{
    if (args == nullptr || text == nullptr)
        return nullptr;
    args->status = 0;
    if (pattern == nullptr)
        return const_cast<WCHAR*>(text);
    const WCHAR* tmpl = args->tmpl ? args->tmpl : u"";
    bool refs = rx_has_template_refs(tmpl);
    rx_string_source source;
    rx_init_string_ops(&source, text);
    const rx_text_ops* ops = &source.ops;
    const int32_t length = source.length;
    Result result(args->buffer, args->buffer_size, static_cast<size_t>(length));

    int32_t from = 0;
    int32_t previous_start = -1;
    bool found = false;
    for (;;) {
        rx_pos s{}, e{};
        int r = rx_search(pattern, ops, {0, from}, {-1, -1}, &s, &e);
        if (r < 0) {
            args->status = r;
            return nullptr;
        }
        if (r == RX_NOT_FOUND)
            break;
        found = true;
        // An empty match where the last one started would repeat forever, so one whole character
        // is copied and the search moves past it. Replacing x* by - in "abc" inserts at 0, copies
        // a, inserts at 1, and so on, giving "-a-b-c-"; the repeat at the end of the text leaves
        // the loop.
        if (s.col == e.col && s.col == previous_start) {
            if (s.col >= length)
                break;
            int units = rx_units(text + s.col);
            if (!result.append(text + s.col, static_cast<size_t>(units)))
                return nullptr;
            from = s.col + units;
            continue;
        }
        previous_start = s.col;
        // If a match starts before from, the copied length becomes 0 instead of a negative number
        // turned into a huge size_t.
        int32_t copy_from = s.col < from ? s.col : from;
        if (!result.append(text + copy_from, static_cast<size_t>(s.col - copy_from)))
            return nullptr;
        if (args->callback) {
            // The returned text is copied before the next search, so the callback may reuse its
            // storage. A callback takes precedence over the template.
            const WCHAR* inserted = args->callback(args->callback_data, pattern);
            if (inserted == nullptr || !result.append(inserted, wstr_len(inserted)))
                return nullptr;
        } else if (refs) {
            // Measure, reserve, then write in place. tail() is read after reserve because the
            // buffer may have moved, and units - 1 leaves the terminator to be overwritten by the
            // next piece.
            int units = rx_expand_template(ops, s, e, tmpl, pattern, nullptr);
            if (!result.reserve(static_cast<size_t>(units)))
                return nullptr;
            rx_expand_template(ops, s, e, tmpl, pattern, result.tail());
            result.grow_used(static_cast<size_t>(units - 1));
        } else if (!result.append(tmpl, wstr_len(tmpl))) {
            return nullptr;
        }
        from = e.col > s.col ? e.col : s.col;
        if (!args->replace_all)
            break;
    }
    if (!found)
        return const_cast<WCHAR*>(text);
    // The extra unit copies the input's terminator along with the remaining text.
    if (!result.append(text + from, static_cast<size_t>(length - from) + 1))
        return nullptr;
    return result.release();
}
