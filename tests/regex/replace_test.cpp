// Template expansion and replacement in strings: references, empty matches, the caller's
// buffer and allocation rules, callbacks, and "too complex" as its own result.
#include "text/regex/regex.h"

#include "rows_source.h"
#include "support/u16.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

// Checks string replacement and template expansion, including who owns the returned text. This
// helper compiles, replaces, copies the result and frees it, so table rows compare plain strings.
// The later tests call rx_replace_string() themselves, because there the returned pointer and the
// status matter as much as the text. A result can be the input pointer, the caller's buffer, a new
// allocation or null, and each has its own test or check.
std::u16string replace(const char16_t* pattern, const char16_t* tmpl, const char16_t* text,
                       bool all = true)
{
    rx_pattern* p = rx_compile(pattern, 0);
    EXPECT_NE(p, nullptr) << to_utf8(pattern);
    rx_replace_args args{tmpl, all ? 1 : 0, nullptr, 0, nullptr, nullptr, 0};
    WCHAR* r = rx_replace_string(&args, p, text);
    // Null becomes visible text, since building a string from a null pointer is undefined.
    std::u16string out = r ? r : u"<null>";
    // The input pointer comes back when nothing matched, and it must not be freed.
    if (r && r != text)
        std::free(r);
    rx_free(p);
    return out;
}

} // namespace

TEST(RegexReplace, TemplatesAndEmptyMatches)
{
    struct Case {
        const char16_t* pattern;
        const char16_t* tmpl;
        const char16_t* text;
        const char16_t* expected;
    };
    // Over "xa", x* matches the x, then empty before a, then empty at the end, giving "--a-". $10
    // is group ten if the pattern has ten groups, otherwise group 1 followed by 0. $' stops at the
    // end of the line, and a line break inside $& is inserted as \n even when the text had \r\n.
    // $0 is not a reference and stays as written.
    const Case kCases[] = {
        {u"x*", u"-", u"abc", u"-a-b-c-"},
        {u"x*", u"-", u"xa", u"--a-"},
        {u"(\\w+)-(\\w+)", u"$2 $1", u"ab-cd", u"cd ab"},
        {u"(\\w+)-(\\w+)", u"\\2\\1", u"ab-cd", u"cdab"},
        {u"b", u"\\$1", u"abc", u"a$1c"},
        {u"b", u"$0", u"abc", u"a$0c"},
        {u"b", u"$&$&", u"abc", u"abbc"},
        {u"b", u"\\&", u"abc", u"abc"},
        {u"cd", u"[$`]", u"ab cd", u"ab [ab ]"},
        {u"ab", u"[$']", u"ab cd", u"[ cd] cd"},
        {u"b", u"[$']", u"ab\r\ncd", u"a[]\r\ncd"},
        {u"(a)|(b)", u"<$+>", u"ab", u"<a><b>"},
        {u"(?<w>b)", u"<$+{w}$+{v}>", u"abc", u"a<b>c"},
        {u"(a)(b)(c)(d)(e)(f)(g)(h)(i)(j)", u"$10", u"abcdefghij", u"j"},
        {u"(a)", u"$10", u"a", u"a0"},
        {u"(a)|b", u"[$1]", u"ab", u"[a][]"},
        {u"b", u"\\n\\t\\x", u"abc", u"a\n\txc"},
        {u"b", u"$", u"abc", u"a$c"},
        {u"b", u"x\\", u"abc", u"ax\\c"},
        {u"a\\nb", u"[$&]", u"xa\r\nby", u"x[a\nb]y"},
        {u"b", u"B", u"abcb", u"aBcb"},
    };
    // The last row is the one that replaces just the first match; its expected text is what
    // switches the flag off.
    for (const auto& c : kCases)
        EXPECT_EQ(replace(c.pattern, c.tmpl, c.text, std::u16string(c.expected) != u"aBcb"),
                  c.expected)
            << to_utf8(c.pattern) << " -> " << to_utf8(c.tmpl) << " in " << to_utf8(c.text);
    EXPECT_EQ(rx_has_template_refs(u"plain $ text"), 0);
    EXPECT_EQ(rx_has_template_refs(u"$`"), 1);
    EXPECT_EQ(rx_has_template_refs(u"a\\b"), 1);
}

TEST(RegexReplace, BufferAndOwnership)
{
    rx_pattern* p = rx_compile(u"b", 0);
    const WCHAR* text = u"abcb";
    rx_replace_args args{u"XY", 1, nullptr, 0, nullptr, nullptr, 0};

    WCHAR big[64];
    args.buffer = big;
    // The size is in bytes, not units.
    args.buffer_size = sizeof big;
    WCHAR* r = rx_replace_string(&args, p, text);
    EXPECT_EQ(r, big);
    EXPECT_EQ(std::u16string(r), u"aXYcXY");

    // The result needs 7 units with its terminator, so 4 do not fit and the function must
    // allocate; the caller then releases it with free().
    WCHAR small[4];
    args.buffer = small;
    args.buffer_size = sizeof small;
    r = rx_replace_string(&args, p, text);
    ASSERT_NE(r, nullptr);
    EXPECT_NE(r, small);
    EXPECT_EQ(std::u16string(r), u"aXYcXY");
    std::free(r);

    const WCHAR* none = u"none";
    // With no match the input pointer wins over the supplied buffer.
    EXPECT_EQ(rx_replace_string(&args, p, none), none);
    rx_free(p);
}

TEST(RegexReplace, NoMatchGivesTheInputBack)
{
    rx_pattern* p = rx_compile(u"q", 0);
    const WCHAR* text = u"abc";
    rx_replace_args args{u"x", 1, nullptr, 0, nullptr, nullptr, 0};
    EXPECT_EQ(rx_replace_string(&args, p, text), text);
    rx_free(p);
}

// The callback replaces the template and is called once per match. It reads the current match from
// the pattern: in "a1b22" the matches start at columns 1 and 3, which selects <1> and then <2>.
TEST(RegexReplace, CallbackTextAndAbort)
{
    rx_pattern* p = rx_compile(u"\\d+", 0);
    int calls = 0;
    rx_replace_args args{nullptr,
                         1,
                         nullptr,
                         0,
                         [](void* data, rx_pattern* pattern) -> const WCHAR* {
                             int* n = static_cast<int*>(data);
                             ++*n;
                             return pattern->last_match_start.col == 1 ? u"<1>" : u"<2>";
                         },
                         &calls,
                         0};
    WCHAR* r = rx_replace_string(&args, p, u"a1b22");
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(std::u16string(r), u"a<1>b<2>");
    EXPECT_EQ(calls, 2);
    std::free(r);
    // Null from the callback abandons the whole replacement. The status stays 0, which tells this
    // null apart from a search that gave up.
    args.callback = [](void*, rx_pattern*) -> const WCHAR* { return nullptr; };
    EXPECT_EQ(rx_replace_string(&args, p, u"a1b22"), nullptr);
    EXPECT_EQ(args.status, 0);
    rx_free(p);
}

TEST(RegexReplace, TooComplexIsNotASilentNoMatch)
{
    rx_pattern* p = rx_compile(u"(a+)+b", 0);
    // Any step limit shows it; the default one takes seconds to spend.
    rx_set_limits(p, 100000, nullptr, nullptr);
    // With no b in the text, the nested repeats try ever more ways to split the run of a, so the
    // step limit is certain to be reached.
    std::u16string text(3000, u'a');
    rx_replace_args args{u"x", 1, nullptr, 0, nullptr, nullptr, 0};
    EXPECT_EQ(rx_replace_string(&args, p, text.c_str()), nullptr);
    // The null result alone would look like a callback abort; the status names the cause.
    EXPECT_EQ(args.status, RX_TOO_COMPLEX);
    rx_free(p);
}

TEST(RegexReplace, ExpandTemplateOverRows)
{
    // The match runs from the b in the first row to the c in the second, so $` is "say a" and $'
    // is "d x".
    RowsSource rows({u"say ab", u"cd x"});
    rx_pattern* p = rx_compile(u"(b)\\n(c)", 0);
    rx_pos s{}, e{};
    ASSERT_EQ(rx_search(p, rows.ops(), {0, 0}, {-1, -1}, &s, &e), RX_FOUND);
    const WCHAR* tmpl = u"[$`|$&|$'|$2$1]";
    // A null output measures the length; the second call writes into a string of that size and
    // must return the same number.
    int units = rx_expand_template(rows.ops(), s, e, tmpl, p, nullptr);
    std::u16string out(static_cast<size_t>(units), u'?');
    EXPECT_EQ(rx_expand_template(rows.ops(), s, e, tmpl, p, out.data()), units);
    // Reads up to the first terminator, so the comparison holds whether or not the count includes
    // it.
    EXPECT_EQ(std::u16string(out.c_str()), u"[say a|b\nc|d x|cb]");
    rx_free(p);
}
