// The pattern language: one table of pattern, flags, text and the expected match and groups
// for every construct, the compile errors, and the matcher's edge cases.
#include "regex_support.h"

#include "support/u16.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Runs each pattern row through compile and search and compares the outcome with values written in
// the row. Each test builds a local table and hands its rows to check(), which compiles the
// pattern afresh through rx_run(), so no state passes from row to row. One start field carries
// three kinds of expectation: a real offset, no match, or a compile error. Two places step outside
// that path: the eleven-group count reads the compiled pattern directly, and the endless recursion
// row expects its own result code.
constexpr int kNoMatch = -1;
constexpr int kError = -2;
// Stands for a group that took no part in the match, as opposed to u"", which is a group that
// matched nothing.
constexpr const char16_t* kUnset = nullptr;

// Offsets count UTF-16 units with an exclusive end, so one emoji at the start of the text gives 0
// and 2. The end is ignored when start is one of the two negative markers.
struct Case {
    const char16_t* pattern;
    int flags;
    const char16_t* text;
    int start; // kNoMatch, kError, or the match start
    int end;
    // Entry 0 is group 1. Groups beyond the end of this list are not compared, so an empty list
    // says nothing about captures.
    std::vector<const char16_t*> groups;
};

// The ASSERT macros return from this helper only, so a failing row does not keep the caller's loop
// from reaching the next one.
void check(const Case& c)
{
    RxOutcome o = rx_run(c.pattern, c.flags, c.text);
    // Built before the checks because a table loop gives every failure the same source line; the
    // pattern and text are what identify the row.
    std::string where =
        "pattern «" + to_utf8(c.pattern) + "» text «" + to_utf8(c.text) + "»: " + describe(o);
    // Must come before the ASSERT below, which treats a failed compile as an error in the row.
    if (c.start == kError) {
        EXPECT_EQ(o.rc, kCompileError) << where;
        return;
    }
    ASSERT_NE(o.rc, kCompileError) << where;
    if (c.start == kNoMatch) {
        EXPECT_EQ(o.rc, RX_NOT_FOUND) << where;
        return;
    }
    // Stops here on a failed search, since start, end and groups hold match data only after
    // RX_FOUND.
    ASSERT_EQ(o.rc, RX_FOUND) << where;
    EXPECT_EQ(o.start, c.start) << where;
    EXPECT_EQ(o.end, c.end) << where;
    for (size_t g = 0; g < c.groups.size(); ++g) {
        // Guards the indexing below: a row that lists more groups than the pattern reports fails
        // here instead of reading past the vector.
        ASSERT_LT(g, o.groups.size()) << where;
        // Compares pointers, not text, so it is true just for the null marker. In the other branch
        // value_or() turns an unset group into visible text, giving a readable mismatch.
        if (c.groups[g] == kUnset)
            EXPECT_FALSE(o.groups[g].has_value()) << where << " group " << g + 1;
        else
            EXPECT_EQ(o.groups[g].value_or(u"<unset>"), c.groups[g]) << where << " group " << g + 1;
    }
}

const int I = RX_IGNORE_CASE;
const int W = RX_WIDTH_INSENSITIVE;

} // namespace

TEST(RegexLanguage, AlternationAnyAndLineAnchors)
{
    // Line anchors work at every line break without a flag, so ^b finds 2 to 3 in "a\nb". \n takes
    // a whole \r\n pair: in "a\r\nb" the match a\nb ends at 4, not 3. \Z may stand before a final
    // line break, while \z accepts just the very end. A comment group is transparent to a
    // quantifier, so the star in a(?#note)* repeats the a.
    const Case kCases[] = {
        {u"a|b|c", 0, u"xcb", 1, 2, {}},
        {u"ab|", 0, u"x", 0, 0, {}},
        {u"", 0, u"abc", 0, 0, {}},
        {u"abc|abd", 0, u"xxabd", 2, 5, {}},
        {u".", 0, u"\n", kNoMatch, 0, {}},
        {u"(?s).", 0, u"\n", 0, 1, {}},
        {u"a.c", 0, u"a\r\nc", kNoMatch, 0, {}},
        {u"a\\nb", 0, u"a\r\nb", 0, 4, {}},
        {u"a\\nb", 0, u"a\nb", 0, 3, {}},
        {u"^b", 0, u"a\nb", 2, 3, {}},
        {u"a$", 0, u"a\nb", 0, 1, {}},
        {u"b$", 0, u"ab\n", 1, 2, {}},
        {u"^", 0, u"ab\n", 0, 0, {}},
        {u"\\Ab", 0, u"b", 0, 1, {}},
        {u"\\Ab", 0, u"ab", kNoMatch, 0, {}},
        {u"b\\Z", 0, u"ab\n", 1, 2, {}},
        {u"\\n\\Z", 0, u"ab\n", kNoMatch, 0, {}},
        {u"b\\Z", 0, u"ab", 1, 2, {}},
        {u"a\\z", 0, u"a\n", kNoMatch, 0, {}},
        {u"x\\b", 0, u"xé", 0, 1, {}},
        {u"a\\B", 0, u"a ab", 2, 3, {}},
        {u"\\bab", 0, u"cab ab", 4, 6, {}},
        {u"a)", 0, u"a)", 0, 2, {}},
        {u"a]}", 0, u"a]}", 0, 3, {}},
        {u"a(?#note)b", 0, u"ab", 0, 2, {}},
        {u"a(?#note)*", 0, u"aaa", 0, 3, {}},
        {u"\\n\\t\\f\\r", 0, u"\n\t\f\r", 0, 4, {}},
        {u"\\=x", 0, u"x", 0, 1, {}},
        {u"\\=Aa", 0, u"a", kNoMatch, 0, {}},
        {u"\\=^a|\\=$|\\=z", 0, u"a", kNoMatch, 0, {}},
        {u"\\k", 0, u"k", 0, 1, {}},
    };
    for (const auto& c : kCases)
        check(c);
}

TEST(RegexLanguage, Classes)
{
    // A newline is refused even by negated sets and by \S, \D and \s, until (?S) lets \s take it.
    // In [a-c-e] the second hyphen is literal, because a range has just ended there. An unknown
    // name such as [:foo:] is read as an ordinary set closed by the first ], so the last ] is a
    // literal and "o]" matches 0 to 2.
    const Case kCases[] = {
        {u"[a\\-z]+", 0, u"-q", 1, 2, {}},
        {u"[-a]+", 0, u"x-a", 1, 3, {}},
        {u"[a-]+", 0, u"x-a", 1, 3, {}},
        {u"[a-c-e]+", 0, u"x-eb", 1, 4, {}},
        {u"[]a]+", 0, u"x]a", 1, 3, {}},
        {u"[^]a]", 0, u"]ab", 2, 3, {}},
        {u"[^a]", 0, u"\n", kNoMatch, 0, {}},
        {u"\\S", 0, u"中", 0, 1, {}},
        {u"\\S", 0, u"\n", kNoMatch, 0, {}},
        {u"(?i)[A-Z]", 0, u"ｂb", 1, 2, {}},
        {u"(?i)[Ａ-Ｚ]", 0, u"ｂ", 0, 1, {}},
        {u"(?i)[k]", 0, u"K", 0, 1, {}},
        {u"[[:alpha:]]+", 0, u"1ab2", 1, 3, {}},
        {u"[[:digit:][:upper:]]+", 0, u"aB1c", 1, 3, {}},
        {u"[[:alnum:]]+", 0, u"-a1-", 1, 3, {}},
        {u"[[:lower:]]+", 0, u"Ab", 1, 2, {}},
        {u"[[:ascii:]]+", 0, u"éab", 1, 3, {}},
        {u"[[:foo:]]", 0, u"o]", 0, 2, {}},
        {u"[\\d_]+", 0, u"a1_2b", 1, 4, {}},
        {u"[^\\d]", 0, u"1a", 1, 2, {}},
        {u"[\\t]", 0, u"a\t", 1, 2, {}},
        {u"[\\x]", 0, u"x", 0, 1, {}},
        {u"[ -ー]", 0, u"あ", 0, 1, {}},
        {u"[ -ー]", 0, u"é", 0, 1, {}},
        {u"\\w+", 0, u"äöü", kNoMatch, 0, {}},
        {u"\\d\\D", 0, u"1\n", kNoMatch, 0, {}},
        {u"\\W", 0, u"é", 0, 1, {}},
        {u"\\s", 0, u"\n", kNoMatch, 0, {}},
        {u"(?S)\\s", 0, u"\n", 0, 1, {}},
        {u"(?S)[\\s]", 0, u"\n", 0, 1, {}},
        {u"\\s", 0, u"a\f", 1, 2, {}},
        {u"\\l", 0, u"a\r", 1, 2, {}},
        {u"[b-a]", 0, u"", kError, 0, {}},
        {u"[a", 0, u"", kError, 0, {}},
        {u"[\\", 0, u"", kError, 0, {}},
        {u"[a\\]]+", 0, u"]a", 0, 2, {}},
    };
    for (const auto& c : kCases)
        check(c);
}

TEST(RegexLanguage, GroupsAndBackReferences)
{
    // A repeated group keeps its last pass, so (a|b)* over "aba" leaves "a". With one group, \12
    // means group 1 followed by the digit 2, while with ten groups \10 is group ten. \g-2 counts
    // back from the groups opened so far: after two groups it names group 1. A reference to an
    // unset group fails, and an unknown name in \k still compiles but finds nothing.
    const Case kCases[] = {
        {u"(a)(b)", 0, u"ab", 0, 2, {u"a", u"b"}},
        {u"(?:a)(b)", 0, u"ab", 0, 2, {u"b"}},
        {u"(a|b)*c", 0, u"abac", 0, 4, {u"a"}},
        {u"(a)|b", 0, u"b", 0, 1, {kUnset}},
        {u"(?<x>a)\\k<x>", 0, u"aa", 0, 2, {u"a"}},
        {u"(?'y'b)\\k'y'", 0, u"bb", 0, 2, {u"b"}},
        {u"(?P<z>c)\\k<z>", 0, u"cc", 0, 2, {u"c"}},
        {u"(a)\\1", 0, u"aa", 0, 2, {u"a"}},
        {u"(?i)(a)\\1", 0, u"aA", 0, 2, {u"a"}},
        {u"(a)?\\1", 0, u"b", kNoMatch, 0, {}},
        {u"(a)\\12", 0, u"aa2", 0, 3, {u"a"}},
        {u"(a)\\g1", 0, u"aa", 0, 2, {u"a"}},
        {u"(a)\\g{-1}", 0, u"aa", 0, 2, {u"a"}},
        {u"(a)(b)\\g-2", 0, u"aba", 0, 3, {u"a", u"b"}},
        {u"\\g{12}", 0, u"", kError, 0, {}},
        {u"\\g", 0, u"", kError, 0, {}},
        {u"(a)(b)(c)(d)(e)(f)(g)(h)(i)(j)(k)\\10",
         0,
         u"abcdefghijkj",
         0,
         12,
         {u"a", u"b", u"c", u"d", u"e", u"f", u"g", u"h", u"i", u"j"}},
        {u"(a", 0, u"", kError, 0, {}},
        {u"(?z)", 0, u"", kError, 0, {}},
        {u"(?<>a)", 0, u"", kError, 0, {}},
        {u"\\k<nope>", 0, u"k", kNoMatch, 0, {}},
    };
    for (const auto& c : kCases)
        check(c);
    // The eleventh pair of parentheses still matches but captures nothing, so the count stays at
    // ten. The table row with \10 shows the same from outside: k is consumed at offset 10 and j is
    // compared at 11.
    rx_pattern* eleven = rx_compile(u"(a)(b)(c)(d)(e)(f)(g)(h)(i)(j)(k)", 0);
    ASSERT_NE(eleven, nullptr);
    EXPECT_EQ(eleven->group_count, 10);
    rx_free(eleven);
}

TEST(RegexLanguage, AssertionsAtomicAndPossessive)
{
    // A lookbehind needs one fixed length for all its alternatives: a|b and a{2} compile, ab|c and
    // a+ do not. That length is in characters, so (?<=.) steps back over both units of an emoji.
    // (?>a|ab)c fails on "abc" because the group keeps a and never tries ab. \K moves the reported
    // start, but inside a lookahead it leaves the start at 0.
    const Case kCases[] = {
        {u"a(?=b)", 0, u"ac ab", 3, 4, {}},
        {u"a(?!b)", 0, u"ab ac", 3, 4, {}},
        {u"(?=(a))", 0, u"a", 0, 0, {u"a"}},
        {u"(?!(a))b", 0, u"b", 0, 1, {kUnset}},
        {u"(?<=ab)c", 0, u"abc", 2, 3, {}},
        {u"(?<=ab)c", 0, u"c", kNoMatch, 0, {}},
        {u"(?<!a)b", 0, u"ab cb", 4, 5, {}},
        {u"(?<!a)b", 0, u"b", 0, 1, {}},
        {u"(?<=a|b)c", 0, u"bc", 1, 2, {}},
        {u"(?<=a{2})c", 0, u"aac", 2, 3, {}},
        {u"(?<=.)x", 0, u"😀x", 2, 3, {}},
        {u"(?<=a.)x", 0, u"a😀x", 3, 4, {}},
        {u"(?<=ab|c)x", 0, u"", kError, 0, {}},
        {u"(?<=a+)x", 0, u"", kError, 0, {}},
        {u"(?<=a?)x", 0, u"", kError, 0, {}},
        {u"(a)(?<=\\1)", 0, u"", kError, 0, {}},
        {u"(?>a+)b", 0, u"aab", 0, 3, {}},
        {u"(?>a|ab)c", 0, u"abc", kNoMatch, 0, {}},
        {u"a++b", 0, u"aab", 0, 3, {}},
        {u"a*+a", 0, u"aaa", kNoMatch, 0, {}},
        {u"(?:ab)*+ab", 0, u"abab", kNoMatch, 0, {}},
        {u"(?:a{1,3}){2}+", 0, u"aa", 0, 2, {}},
        {u"a?+a", 0, u"a", kNoMatch, 0, {}},
        {u"a\\Kb", 0, u"ab", 1, 2, {}},
        {u"(?=ab\\K)", 0, u"ab", 0, 0, {}},
    };
    for (const auto& c : kCases)
        check(c);
}

TEST(RegexLanguage, Quantifiers)
{
    // In (a*)+b over "aab" the first pass takes "aa", then one more empty pass ends the loop and
    // leaves the group as "". A group repeated zero times still counts as a group and is reported
    // unset. A brace that does not form a valid count is an error, not literal text, and so is a
    // quantifier with nothing before it.
    const Case kCases[] = {
        {u"a+?", 0, u"aaa", 0, 1, {}},
        {u"a*?b", 0, u"aab", 0, 3, {}},
        {u"a{2,3}?", 0, u"aaaa", 0, 2, {}},
        {u"<.*?>", 0, u"<a><b>", 0, 3, {}},
        {u"<.*>", 0, u"<a><b>", 0, 6, {}},
        {u"a{2}", 0, u"aaa", 0, 2, {}},
        {u"a{2,}", 0, u"aaaa", 0, 4, {}},
        {u"a{,2}", 0, u"aaa", 0, 2, {}},
        {u"a{ 1 , 2 }", 0, u"aa", 0, 2, {}},
        {u"(ab){2}", 0, u"ababab", 0, 4, {u"ab"}},
        {u"(a|b){3}", 0, u"abba", 0, 3, {u"b"}},
        {u"(ab){1,3}c", 0, u"ababc", 0, 5, {u"ab"}},
        {u"(ab){0,2}?c", 0, u"abc", 0, 3, {u"ab"}},
        {u"(?:a|b){2,}c", 0, u"abbac", 0, 5, {}},
        {u"ab{0}c", 0, u"ac", 0, 2, {}},
        {u"ab{0,0}c", 0, u"abc", kNoMatch, 0, {}},
        {u"(x){0}y", 0, u"xy", 1, 2, {kUnset}},
        {u"(a*)*b", 0, u"aaa", kNoMatch, 0, {}},
        {u"(a*)+b", 0, u"aab", 0, 3, {u""}},
        {u"(a|)*b", 0, u"aab", 0, 3, {u""}},
        {u"a{3,1}", 0, u"", kError, 0, {}},
        {u"a{x}", 0, u"", kError, 0, {}},
        {u"a{", 0, u"", kError, 0, {}},
        {u"a{}", 0, u"", kError, 0, {}},
        {u"a{70000}", 0, u"", kError, 0, {}},
        {u"a**", 0, u"", kError, 0, {}},
        {u"a{2}{3}", 0, u"", kError, 0, {}},
        {u"*a", 0, u"", kError, 0, {}},
        {u"a|*", 0, u"", kError, 0, {}},
        {u"(?i)*", 0, u"", kError, 0, {}},
    };
    for (const auto& c : kCases)
        check(c);
}

TEST(RegexLanguage, EscapesAndQuoting)
{
    // The short \x form takes two lower-case hex digits, so \xab compiles and \xAB does not; the
    // braced form stops at the last Unicode code point, U+10FFFF. \Q without \E quotes to the end
    // of the pattern. After \Qab\E+ the plus repeats just the b, which is why "abbb" matches to 4.
    const Case kCases[] = {
        {u"\\xab", 0, u"«", 0, 1, {}},         {u"\\xAB", 0, u"", kError, 0, {}},
        {u"\\x4", 0, u"", kError, 0, {}},      {u"\\x-.", 0, u"x-.", kNoMatch, 0, {}},
        {u"\\x{3042}", 0, u"あ", 0, 1, {}},    {u"\\x{1f600}", 0, u"a😀", 1, 3, {}},
        {u"\\x{}", 0, u"", kError, 0, {}},     {u"\\x{110000}", 0, u"", kError, 0, {}},
        {u"\\Qa.b\\E.", 0, u"a.bc", 0, 4, {}}, {u"\\Qa.b", 0, u"axb a.b", 4, 7, {}},
        {u"\\Qab\\E+", 0, u"abbb", 0, 4, {}},  {u"\\Q(|)\\E", 0, u"(|)", 0, 3, {}},
        {u"\\.\\*", 0, u"a.*", 1, 3, {}},      {u"a\\", 0, u"", kError, 0, {}},
    };
    for (const auto& c : kCases)
        check(c);
}

TEST(RegexLanguage, FlagsCaseAndWidth)
{
    // An inline flag lasts to the end of its enclosing group and carries across |, so (?i)a|b
    // matches "B" while ((?i)a)b still needs a small b. Ignoring case folds fullwidth letters
    // among themselves but never to ASCII; that takes the width flag. Captures return the text as
    // written, so a pattern a can yield ａ.
    const Case kCases[] = {
        {u"(?i)abc", 0, u"xABC", 1, 4, {}},
        {u"a(?i)b", 0, u"AB aB", 3, 5, {}},
        {u"(?i:a)b", 0, u"AB Ab", 3, 5, {}},
        {u"(?i)a|b", 0, u"B", 0, 1, {}},
        {u"((?i)a)b", 0, u"AB Ab", 3, 5, {u"A"}},
        {u"(?-i)a", I, u"A", kNoMatch, 0, {}},
        {u"abc", I, u"ABC", 0, 3, {}},
        {u"ｓｅｌｅｃｔ", I, u"ＳＥＬＥＣＴ", 0, 6, {}},
        {u"select", I, u"ｓｅｌｅｃｔ", kNoMatch, 0, {}},
        {u"é", I, u"É", kNoMatch, 0, {}},
        {u"(?w)a", 0, u"ａ", 0, 1, {}},
        {u"a.b", W, u"ａ．ｂ", 0, 3, {}},
        {u"(?w)\\\\ ", 0, u"￥　", 0, 2, {}},
        {u"(?w)[a-c]", 0, u"ｂ", 0, 1, {}},
        {u"(?w)'", 0, u"’", 0, 1, {}},
        {u"(?w)~", 0, u"～", kNoMatch, 0, {}},
        {u"(?iw)a", 0, u"Ａ", 0, 1, {}},
        {u"(a|b)x", W, u"ａx ｂx", 0, 2, {u"ａ"}},
    };
    for (const auto& c : kCases)
        check(c);
}

TEST(RegexLanguage, RecursionAndConditionals)
{
    // A call must name a group that is already open, so (?&p) before its definition is an error,
    // yet a group may call itself. For (a|b(?1)) on "bba", two nested calls end at the last a and
    // the outer group reports all three units. A condition on a group that does not exist counts
    // as false: (?(1)a) has no else part and matches empty.
    const Case kCases[] = {
        {u"\\((?:[^()]|(?R))*\\)", 0, u"x(a(b)c)y", 1, 8, {}},
        {u"(a|b(?1))", 0, u"bba", 0, 3, {u"bba"}},
        {u"(?<p>x(?&p)?y)", 0, u"xxyy", 0, 4, {u"xxyy"}},
        {u"(?&p)(?<p>a)", 0, u"", kError, 0, {}},
        {u"(?2)(a)", 0, u"", kError, 0, {}},
        {u"(a)?(?(1)b|c)", 0, u"ab", 0, 2, {u"a"}},
        {u"(a)?(?(1)b|c)", 0, u"c", 0, 1, {kUnset}},
        {u"(?<n>a)?(?(<n>)b|c)", 0, u"xc", 1, 2, {kUnset}},
        {u"(?(?=a)ab|cd)", 0, u"cd", 0, 2, {}},
        {u"(?(?=a)ab|cd)", 0, u"ab", 0, 2, {}},
        {u"(?(R)a|b)", 0, u"ab", 1, 2, {}},
        {u"(a(?(R1)b|c)(?1)?)", 0, u"acab", 0, 4, {u"acab"}},
        {u"(?(1)a)", 0, u"", 0, 0, {}},
        {u"(?R)", 0, u"a", kNoMatch, 0, {}},
    };
    for (const auto& c : kCases) {
        // Converted to a string because == on the two literals would compare addresses. This row
        // skips check(), which has no marker for RX_TOO_COMPLEX and would demand RX_NOT_FOUND.
        if (std::u16string(c.pattern) == u"(?R)") {
            // Endless recursion at one place is too complex, never a crash or a hang.
            EXPECT_EQ(rx_run(c.pattern, c.flags, c.text).rc, RX_TOO_COMPLEX);
            continue;
        }
        check(c);
    }
}

TEST(RegexLanguage, SurrogatePairsAreOneCharacter)
{
    // Each character adds two to the end offset, so 😀{2} ends at 4. Negated sets, the dot and \W
    // must take both halves at once; taking one would end at 1 and split the pair.
    const Case kCases[] = {
        {u"[😀]", 0, u"a😀", 1, 3, {}},   {u"[😀-😂]+", 0, u"😁😂", 0, 4, {}},
        {u"[^a]", 0, u"😀", 0, 2, {}},   {u".", 0, u"😀", 0, 2, {}},
        {u"^.$", 0, u"😀", 0, 2, {}},    {u"😀+", 0, u"😀😀", 0, 4, {}},
        {u"😀{2}", 0, u"😀😀😀", 0, 4, {}}, {u"(.)\\1", 0, u"😀😀", 0, 4, {u"😀"}},
        {u"\\W", 0, u"😀", 0, 2, {}},
    };
    for (const auto& c : kCases)
        check(c);
}
