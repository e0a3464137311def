// String, character and symbol builtins. Positions and lengths count characters: a surrogate
// pair is one character, stored as two code units.
#include <cstring>
#include <string>

#include "platform/base/wformat.h"
#include "script/eval.h"
#include "script/ghash.h"
#include "script/scm_ctx.h"

namespace {

// Unpaired surrogates are allowed in the stored text; only the pair test in char_units makes two
// units one character.
bool is_high(std::int32_t unit)
{
    return unit >= 0xD800 && unit <= 0xDBFF;
}
bool is_low(std::int32_t unit)
{
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

// Code units of the character starting at text (1 or 2); 0 at the terminator.
int char_units(const WCHAR* text)
{
    // Stopping here also makes the look at text[1] below valid: after a nonzero unit there is at
    // least the terminator to read.
    if (*text == 0)
        return 0;
    // A high unit without a low one after it, or a lone low unit, counts as one character, so
    // walking the text still advances.
    return is_high(text[0]) && is_low(text[1]) ? 2 : 1;
}

std::int32_t code_point(const WCHAR* text)
{
    // For the units D83D DE00 this gives 0x10000 + 0x3D * 1024 + 0x200 = 0x1F600. A lone surrogate
    // is returned as its own value, and the terminator as 0, which compare_texts uses as its end
    // mark.
    if (char_units(text) == 2)
        return 0x10000 + (text[0] - 0xD800) * 1024 + (text[1] - 0xDC00);
    return text[0];
}

// The inverse of code_point: 0x1F600 less 0x10000 is 0xF600, whose upper bits 0x3D give D83D and
// whose low ten bits 0x200 give DE00.
void append_code_point(std::u16string& out, std::int32_t cp)
{
    if (cp > 0xFFFF) {
        cp -= 0x10000;
        out += static_cast<char16_t>(0xD800 + (cp >> 10));
        out += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
    } else {
        out += static_cast<char16_t>(cp);
    }
}

// The code-unit offset of character index, or -1 when the text ends before it.
std::int32_t unit_offset(const WCHAR* text, std::int32_t index)
{
    std::int32_t offset = 0;
    // Walks from the start, so the cost grows with the index. For A, a surrogate pair and B, index
    // 2 gives offset 3, index 3 gives 4 (the terminator) and index 4 gives -1. An index equal to
    // the length is therefore no failure here; callers that need a real character must also test
    // for the terminator.
    for (std::int32_t i = 0; i < index; ++i) {
        const int units = char_units(text + offset);
        if (units == 0)
            return -1;
        offset += units;
    }
    return offset;
}

scm_cell* new_string(scm_ctx* ctx, const std::u16string& text)
{
    return mk_string_from(ctx, text.data(), text.size());
}

scm_cell* out_of_buffer(scm_ctx* ctx)
{
    return scm_error(ctx, u"out of string buffer", nullptr);
}

// The difference of the first code points that differ, 0 when the texts are equal.
std::int32_t compare_texts(const WCHAR* a, const WCHAR* b, bool foldAscii)
{
    // Only A to Z are folded; letters outside ASCII compare by their exact code points in the
    // case-insensitive procedures too.
    const auto fold = [foldAscii](std::int32_t cp) {
        return foldAscii && cp >= 'A' && cp <= 'Z' ? cp + ('a' - 'A') : cp;
    };
    for (;;) {
        // Comparing code points instead of code units matters for order: U+FFFD sorts before
        // U+1F600, although the latter's first unit, D83D, is the smaller number.
        const std::int32_t x = fold(code_point(a));
        const std::int32_t y = fold(code_point(b));
        // A text that ends first yields 0 against a nonzero code point, so a prefix is the smaller
        // one: "ab" against "abc" gives 0 - 99. The test for 0 keeps the loop from running past
        // two terminators.
        if (x != y || x == 0)
            return x - y;
        a += char_units(a);
        b += char_units(b);
    }
}

// One handler serves five relations. The first of the three arguments is the called procedure
// itself, and its number selects how the sign of the difference is read; the two strings follow
// it.
scm_cell* string_compare(scm_ctx* ctx, bool foldAscii)
{
    scm_cell* argv[3];
    int n = 0;
    if (!scm_op_args(ctx, 3, 3, "pSS", argv, &n))
        return ctx->T;
    // Anything that is not a builtin gets -1, which matches no case and ends in the error branch.
    const int relation = scm_is(argv[0], SCM_T_SUBR) ? static_cast<int>(argv[0]->ival) : -1;
    const std::int32_t d = compare_texts(scm_str(argv[1]), scm_str(argv[2]), foldAscii);
    bool holds = false;
    switch (relation) {
    case 72:
        holds = d == 0;
        break;
    case 73:
        holds = d < 0;
        break;
    case 74:
        holds = d > 0;
        break;
    case 75:
        holds = d <= 0;
        break;
    case 76:
        holds = d >= 0;
        break;
    default:
        return scm_error(ctx, u"unsupported procedure", argv[0]);
    }
    return scm_return(ctx, holds ? ctx->T : ctx->F);
}

} // namespace

scm_cell* op_char_to_integer(scm_ctx* ctx)
{
    scm_cell* argv[1];
    int n = 0;
    if (!scm_op_args(ctx, 1, 1, "C", argv, &n))
        return ctx->T;
    return scm_return(ctx, mk_integer(ctx, scm_ival(argv[0])));
}

scm_cell* op_integer_to_char(scm_ctx* ctx)
{
    scm_cell* argv[1];
    int n = 0;
    if (!scm_op_args(ctx, 1, 1, "N", argv, &n))
        return ctx->T;
    return scm_return(ctx, mk_char(ctx, scm_ival(argv[0])));
}

scm_cell* op_symbol_to_string(scm_ctx* ctx)
{
    scm_cell* argv[1];
    int n = 0;
    if (!scm_op_args(ctx, 1, 1, "Y", argv, &n))
        return ctx->T;
    const WCHAR* name = scm_symname(argv[0]);
    // The result is a string with its own text, so changing it later with op_string_set leaves the
    // symbol's name alone.
    return scm_return(ctx, mk_string_from(ctx, name, std::char_traits<char16_t>::length(name)));
}

scm_cell* op_string_to_symbol(scm_ctx* ctx)
{
    scm_cell* argv[1];
    int n = 0;
    if (!scm_op_args(ctx, 1, 1, "S", argv, &n))
        return ctx->T;
    return scm_return(ctx, mk_symbol(ctx, scm_str(argv[0])));
}

scm_cell* op_make_string(scm_ctx* ctx)
{
    scm_cell* argv[2];
    int n = 0;
    if (!scm_op_args(ctx, 1, 2, "+C", argv, &n))
        return ctx->T;
    std::u16string unit;
    append_code_point(unit, n > 1 ? scm_ival(argv[1]) : ' ');
    // The product is formed in 64 bits because a 32-bit count times two units could overflow
    // before the limit is tested. Three characters outside the basic plane need 6 units.
    const std::int64_t length =
        static_cast<std::int64_t>(scm_ival(argv[0])) * static_cast<std::int64_t>(unit.size());
    if (length > 0x7FFFFFF)
        scm_fatal(ctx, u"no memory");
    scm_cell* s = mk_string(ctx, static_cast<std::int32_t>(length));
    WCHAR* text = static_cast<scm_string_rec*>(s->ptr)->text;
    // Steps by whole characters, so both halves of a pair are written together; a length of 0
    // writes nothing.
    for (std::int64_t i = 0; i < length; i += static_cast<std::int64_t>(unit.size()))
        std::memcpy(text + i, unit.data(), unit.size() * sizeof(WCHAR));
    return scm_return(ctx, s);
}

scm_cell* op_string_length(scm_ctx* ctx)
{
    scm_cell* argv[1];
    int n = 0;
    if (!scm_op_args(ctx, 1, 1, "S", argv, &n))
        return ctx->T;
    std::int32_t count = 0;
    for (const WCHAR* p = scm_str(argv[0]); *p; p += char_units(p))
        ++count;
    return scm_return(ctx, mk_integer(ctx, count));
}

scm_cell* op_string_ref(scm_ctx* ctx)
{
    scm_cell* argv[2];
    int n = 0;
    if (!scm_op_args(ctx, 2, 2, "S+", argv, &n))
        return ctx->T;
    const WCHAR* text = scm_str(argv[0]);
    const std::int32_t offset = unit_offset(text, scm_ival(argv[1]));
    // Two ways to be out of range: -1 when the index lies beyond the length, and the terminator
    // when it equals the length.
    if (offset < 0 || text[offset] == 0)
        return out_of_buffer(ctx);
    return scm_return(ctx, mk_char(ctx, code_point(text + offset)));
}

scm_cell* op_string_set(scm_ctx* ctx)
{
    scm_cell* argv[3];
    int n = 0;
    if (!scm_op_args(ctx, 3, 3, "S+C", argv, &n))
        return ctx->T;
    scm_cell* s = argv[0];
    auto* rec = static_cast<scm_string_rec*>(s->ptr);
    const std::int32_t offset = unit_offset(rec->text, scm_ival(argv[1]));
    if (offset < 0 || rec->text[offset] == 0)
        return out_of_buffer(ctx);
    std::u16string replacement;
    append_code_point(replacement, scm_ival(argv[2]));
    const int old_units = char_units(rec->text + offset);
    // Same number of units: the text is overwritten where it is, and neither length nor allocation
    // changes.
    if (static_cast<int>(replacement.size()) == old_units) {
        std::memcpy(rec->text + offset, replacement.data(), replacement.size() * sizeof(WCHAR));
        return scm_return(ctx, s);
    }
    // Another size: a new text in the same cell, so every reference sees the change.
    std::u16string text(rec->text, static_cast<std::size_t>(rec->length));
    // Replacing the pair in A, pair, B by one plain character shrinks the text from 4 units to 3;
    // the opposite change lengthens it by one.
    text.replace(static_cast<std::size_t>(offset), static_cast<std::size_t>(old_units),
                 replacement);
    // The new record is allocated and filled before the old one is freed, so running out of memory
    // here leaves the cell with its old text.
    auto* grown = static_cast<scm_string_rec*>(
        scm_alloc(ctx, sizeof(scm_string_rec) + sizeof(WCHAR) * text.size()));
    grown->length = static_cast<std::int32_t>(text.size());
    std::memcpy(grown->text, text.c_str(), sizeof(WCHAR) * (text.size() + 1));
    scm_free(ctx, s->ptr);
    s->ptr = grown;
    return scm_return(ctx, s);
}

scm_cell* op_substring(scm_ctx* ctx)
{
    scm_cell* argv[3];
    int n = 0;
    if (!scm_op_args(ctx, 3, 3, "S++", argv, &n))
        return ctx->T;
    const std::int32_t start = scm_ival(argv[1]);
    const std::int32_t end = scm_ival(argv[2]);
    if (end < start)
        return scm_error(ctx, u"substring: invalid argument (start > end)", nullptr);
    const WCHAR* text = scm_str(argv[0]);
    const std::int32_t from = unit_offset(text, start);
    // The second walk begins at the start position, so its result is a count of units, not an
    // offset into the whole text. For A, pair, B with start 1 and end 3, from is 1 and to is 3. An
    // end equal to the length is accepted, and start equal to end gives an empty string.
    const std::int32_t to = from < 0 ? -1 : unit_offset(text + from, end - start);
    if (to < 0)
        return out_of_buffer(ctx);
    return scm_return(ctx, mk_string_from(ctx, text + from, static_cast<std::size_t>(to)));
}

scm_cell* op_string_append(scm_ctx* ctx)
{
    std::u16string joined;
    // The argument list is walked directly because the number of strings is open; with none the
    // result is an empty string. The pieces gather in a C++ string, so the interpreter allocates
    // just once, after the types have been checked.
    for (scm_cell* p = ctx->args; scm_is_pair(p); p = p->cdr) {
        if (!scm_is(p->car, SCM_T_STRING)) {
            scm_set_msg(ctx, wfmt_format(u"%s: %s required:", u"string-append", u"string"));
            return scm_error_msgbuf(ctx, p->car);
        }
        joined.append(scm_str(p->car), static_cast<std::size_t>(scm_strlen(p->car)));
    }
    if (joined.size() > 0x7FFFFFF)
        scm_fatal(ctx, u"no memory");
    return scm_return(ctx, new_string(ctx, joined));
}

scm_cell* op_string_cmp(scm_ctx* ctx)
{
    return string_compare(ctx, false);
}

scm_cell* op_string_cmp_ci(scm_ctx* ctx)
{
    return string_compare(ctx, true);
}
