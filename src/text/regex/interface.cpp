// The engine's entry points: compiling patterns and plain search texts, freeing them, limits,
// and searching a text source or a plain string.
#include "text/regex/bm_search.h"
#include "text/regex/node.h"
#include "text/wstr.h"

#include <cstdlib>
#include <string>

namespace {

// Patterns start zeroed with the generic search; compile then parses and optimises them and adds
// the matcher's stack, while a plain text usually gets a bm_search object instead. Searches with
// either kind go through rx_search, which calls the function stored in the pattern. The string
// functions wrap the text as a source and end up there too. Searching writes the stack, step
// counts and last match into the pattern, so a pattern serves one search at a time. The caller
// owns a compiled pattern and releases it with rx_free.
constexpr int32_t kInitialFrames = 32;
const WCHAR kNoName[] = u"";

rx_pattern* new_pattern(int flags)
{
    // Zeroed pointers let rx_free take a pattern at any stage of building.
    auto* p = static_cast<rx_pattern*>(std::calloc(1, sizeof(rx_pattern)));
    if (p == nullptr)
        return nullptr;
    for (int g = 0; g < RX_MAX_GROUPS; ++g) {
        // A negative length marks a group that has not matched.
        p->last_submatches[g] = {-1, -1, -1, -1, -1};
        p->group_names[g] = kNoName;
    }
    p->last_closed_group = -1;
    p->last_match_start = p->last_match_end = {-1, -1};
    p->compile_flags = ((flags & RX_IGNORE_CASE) ? RX_CF_ICASE : 0) |
                       ((flags & RX_WIDTH_INSENSITIVE) ? RX_CF_WIDTH : 0);
    p->step_limit = RX_DEFAULT_STEP_LIMIT;
    p->strategy = RX_SEARCH_GENERIC;
    p->search = rx_search_function(RX_SEARCH_GENERIC);
    return p;
}

rx_pattern* compile(const WCHAR* text, int flags, bool generic)
{
    if (text == nullptr)
        return nullptr;
    rx_pattern* p = new_pattern(flags);
    if (p == nullptr)
        return nullptr;
    bool ok = rx_parse(p, text, wstr_len(text)) && rx_optimise(p, generic);
    // Without a root no stack is made, and rx_match_at answers RX_NOT_FOUND for a null stack.
    if (ok && p->root) {
        // The matcher doubles this stack as it needs, from 32 up to 32768 frames.
        p->stack = static_cast<rx_frame*>(std::malloc(sizeof(rx_frame) * kInitialFrames));
        p->stack_capacity = kInitialFrames;
        ok = p->stack != nullptr;
    }
    if (!ok) {
        rx_free(p);
        return nullptr;
    }
    return p;
}

// A plain text as a pattern that matches exactly it: syntax characters are escaped one by
// one (never with \Q...\E, which a text holding \E would end early) and line breaks become \n.
std::u16string quote_literal(const WCHAR* text)
{
    static const std::u16string_view kSyntax = u"\\^$.|?*+()[]{}";
    std::u16string out;
    for (const WCHAR* s = text; *s; ++s) {
        // The CR of a CR LF pair is dropped and its LF written next, so the pair matches a single
        // LF. Reading s[1] is within bounds, as it is at worst the terminator.
        if (*s == '\r' && s[1] == '\n')
            continue;
        if (*s == '\n')
            out += u"\\n";
        else if (*s == '\r')
            out += u"\\r";
        else {
            if (kSyntax.find(*s) != std::u16string_view::npos)
                out += u'\\';
            out += *s;
        }
    }
    return out;
}

} // namespace

rx_pattern* rx_compile(const WCHAR* pattern, int flags)
{
    return compile(pattern, flags, false);
}

rx_pattern* rx_compile_generic(const WCHAR* pattern, int flags)
{
    return compile(pattern, flags, true);
}

rx_pattern* rx_compile_literal(const WCHAR* text, int flags)
{
    if (text == nullptr)
        return nullptr;
    // Width folding needs the matcher, and so does a text with a line break, which the
    // row-by-row literal search could never find across rows.
    bool has_break = false;
    for (const WCHAR* s = text; *s && !has_break; ++s)
        has_break = *s == '\n' || *s == '\r';
    // An empty text stays with the literal search, which finds nothing.
    if (*text && ((flags & RX_WIDTH_INSENSITIVE) || has_break))
        return rx_compile(quote_literal(text).c_str(), flags);
    rx_pattern* p = new_pattern(flags);
    if (p == nullptr)
        return nullptr;
    bm_search* bm = bm_create(text, (flags & RX_IGNORE_CASE) != 0);
    if (bm == nullptr) {
        rx_free(p);
        return nullptr;
    }
    // Set together with the strategy, and only once the object exists: rx_free decides by the
    // strategy whether this is a bm_search to free.
    p->strategy_data = bm;
    p->strategy = RX_SEARCH_LITERAL;
    p->search = rx_search_function(RX_SEARCH_LITERAL);
    return p;
}

void rx_free(rx_pattern* pattern)
{
    if (pattern == nullptr)
        return;
    if (pattern->strategy == RX_SEARCH_LITERAL)
        bm_free(static_cast<bm_search*>(pattern->strategy_data));
    std::free(pattern->stack);
    // Must come before the pattern itself is freed, since the pattern holds the head of the block
    // list.
    rx_arena_free(pattern);
    std::free(pattern);
}

void rx_ptr_reset(rx_pattern** holder)
{
    if (holder == nullptr)
        return;
    rx_free(*holder);
    *holder = nullptr;
}

void rx_set_limits(rx_pattern* pattern, int64_t step_limit, rx_cancel_fn cancel, void* data)
{
    if (pattern == nullptr)
        return;
    pattern->step_limit = step_limit > 0 ? step_limit : RX_DEFAULT_STEP_LIMIT;
    // The matcher polls cancel when its step count is a multiple of 4096, not at every step. data
    // is handed back on each poll, so it must stay valid while searches run.
    pattern->cancel = cancel;
    pattern->cancel_data = data;
}

int rx_search(rx_pattern* pattern, const rx_text_ops* ops, rx_pos start, rx_pos limit,
              rx_pos* match_start, rx_pos* match_end)
{
    if (pattern == nullptr)
        return RX_NOT_FOUND;
    rx_pos s = start;
    rx_pos e{};
    // Steps add up over all start positions of one search, and each attempt enlarges the budget,
    // so both begin afresh here.
    pattern->search_steps = 0;
    pattern->search_budget = pattern->step_limit;
    int r = pattern->search(pattern, ops, &s, &e, limit);
    if (r != RX_FOUND)
        return r;
    // On any other result the last match and the caller's outputs keep their earlier values.
    pattern->last_match_start = s;
    pattern->last_match_end = e;
    if (match_start)
        *match_start = s;
    if (match_end)
        *match_end = e;
    return RX_FOUND;
}

int rx_search_first(rx_pattern* pattern, const rx_text_ops* ops)
{
    return rx_search(pattern, ops, {0, 0}, {-1, -1}, nullptr, nullptr);
}

int rx_search_string(rx_pattern* pattern, const WCHAR* text, int start, int* match_index,
                     int* match_length)
{
    // The length is cleared even on failure, but match_index is written only when a match is
    // found.
    if (match_length)
        *match_length = 0;
    if (pattern == nullptr)
        return -1;
    if (text == nullptr)
        return RX_NOT_FOUND;
    rx_string_source source;
    rx_init_string_ops(&source, text);
    // A start equal to the length is allowed, so that an empty match at the end can be found.
    if (start < 0 || start > source.length)
        return RX_NOT_FOUND;
    rx_pos s{}, e{};
    int r = rx_search(pattern, &source.ops, {0, start}, {-1, -1}, &s, &e);
    if (r != RX_FOUND)
        return r;
    // The search began in row 0 at column start, so columns serve as string indices.
    if (match_index)
        *match_index = s.col;
    if (match_length)
        *match_length = e.col - s.col;
    return RX_FOUND;
}

int rx_match_string(rx_pattern* pattern, const WCHAR* text)
{
    int r = rx_search_string(pattern, text, 0, nullptr, nullptr);
    // The -1 for a null pattern becomes RX_NOT_FOUND, while giving up and cancelling stay distinct
    // for the caller.
    return r < 0 && r != RX_TOO_COMPLEX && r != RX_CANCELLED ? RX_NOT_FOUND : r;
}
