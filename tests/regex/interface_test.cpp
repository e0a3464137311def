// The engine's face: searching strings and row texts, plain search texts, range anchors,
// bounded time on pathological patterns, and results that never pass "too complex" off as
// "not found".
#include "regex_support.h"
#include "rows_source.h"

#include "support/u16.h"
#include "text/regex/regex.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// One match as row and column positions. The end lies just after the last character: "ab" in row
// 2, "cab", runs from {2, 1} to {2, 3}.
struct Hit {
    rx_pos start;
    rx_pos end;
};

// Gathers the matches from the top by starting each search where the last match ended. Any result
// but RX_FOUND ends the list, so a search that gave up looks the same here as one that found no
// more.
std::vector<Hit> all_matches(rx_pattern* p, const rx_text_ops* ops)
{
    std::vector<Hit> hits;
    rx_pos from{0, 0};
    // The bound keeps a search that does not advance from hanging the test.
    for (int guard = 0; guard < 1000; ++guard) {
        rx_pos s{}, e{};
        if (rx_search(p, ops, from, {-1, -1}, &s, &e) != RX_FOUND)
            break;
        hits.push_back({s, e});
        from = e;
        // An empty match ends where it began, and searching from there would find it again. So the
        // start moves on by one character, or the loop stops at the zero that ends the text. For
        // ^$ the hit at {1, 0} is followed by a search from {2, 0}.
        if (e == s) {
            const WCHAR* c = ops->at(ops->data, e);
            if (*c == 0)
                break;
            ops->next(ops->data, &from);
        }
    }
    return hits;
}

} // namespace

TEST(RegexInterface, SearchStringReportsIndexLengthAndNullPattern)
{
    rx_pattern* p = rx_compile(u"b", 0);
    int index = -1, length = -1;
    EXPECT_EQ(rx_search_string(p, u"abc", 0, &index, &length), 1);
    EXPECT_EQ(index, 1);
    EXPECT_EQ(length, 1);
    // From index 2 only "c" is left. The length must be written as 0 and not keep the 1 of the hit
    // before.
    EXPECT_EQ(rx_search_string(p, u"abc", 2, &index, &length), 0);
    EXPECT_EQ(length, 0);
    // A start beyond the three characters is answered as not found.
    EXPECT_EQ(rx_search_string(p, u"abc", 9, &index, &length), 0);
    EXPECT_EQ(rx_match_string(p, u"xbx"), 1);
    EXPECT_EQ(rx_match_string(p, u"xyz"), 0);
    EXPECT_EQ(rx_search_string(nullptr, u"abc", 0, &index, &length), -1);
    rx_free(p);
    rx_free(nullptr);
    rx_pattern* holder = rx_compile(u"x", 0);
    // The reset takes the address of the holder so that it can null it, and no rx_free follows.
    rx_ptr_reset(&holder);
    EXPECT_EQ(holder, nullptr);
}

TEST(RegexInterface, CompileLiteralMatchesTheTextOnly)
{
    struct Case {
        const char16_t* literal;
        int flags;
        const char16_t* text;
        // Index of the match in UTF-16 units, or -1 if there must be none.
        int start;
    };
    // The characters of a literal have no pattern meaning: a.b passes over "axb" and matches at 4,
    // and the \E inside a text does not end it early. Wide and narrow letters are equal only with
    // RX_WIDTH_INSENSITIVE; ignoring case alone does not join them. An empty literal finds
    // nothing, where an empty pattern could match anywhere.
    const Case kCases[] = {
        {u"a.b", 0, u"axb a.b", 4},
        {u"a.b", 0, u"ａ．ｂ", -1},
        {u"a.b", RX_WIDTH_INSENSITIVE, u"axb ａ．ｂ", 4},
        {u"x\\Ey", RX_WIDTH_INSENSITIVE, u"xy x\\Ey", 3},
        {u"(a)|[b]", RX_WIDTH_INSENSITIVE, u"a (a)|[b]", 2},
        {u"SELECT", RX_IGNORE_CASE, u"x select", 2},
        {u"ｓｅｌｅｃｔ", RX_IGNORE_CASE, u"ＳＥＬＥＣＴ", 0},
        {u"select", RX_IGNORE_CASE, u"ｓｅｌｅｃｔ", -1},
        {u"", 0, u"abc", -1},
        {u"", RX_WIDTH_INSENSITIVE, u"abc", -1},
        {u"a\r\nb", 0, u"xa\r\nb", 1},
        {u"😀x", 0, u"a😀x", 1},
    };
    for (const auto& c : kCases) {
        rx_pattern* p = rx_compile_literal(c.literal, c.flags);
        ASSERT_NE(p, nullptr) << to_utf8(c.literal);
        RxOutcome o = rx_run(p, c.text);
        if (c.start < 0)
            EXPECT_EQ(o.rc, RX_NOT_FOUND) << to_utf8(c.literal) << " in " << to_utf8(c.text);
        else
            EXPECT_EQ(o.start, c.start) << to_utf8(c.literal) << " in " << to_utf8(c.text);
        rx_free(p);
    }
}

TEST(RegexInterface, LiteralWithLineBreakIsFoundAcrossRows)
{
    RowsSource rows({u"select a", u"from t", u"where x"});
    rx_pattern* p = rx_compile_literal(u"a\nfrom", 0);
    ASSERT_NE(p, nullptr);
    rx_pos s{}, e{};
    ASSERT_EQ(rx_search(p, rows.ops(), {0, 0}, {-1, -1}, &s, &e), RX_FOUND);
    // The "a" is the last character of row 0, at column 7. The line break belongs to neither row's
    // text, and "from" ends before column 4 of row 1.
    EXPECT_TRUE(s == (rx_pos{0, 7}));
    EXPECT_TRUE(e == (rx_pos{1, 4}));
    rx_free(p);
}

TEST(RegexInterface, RowsSearchAnchorsLimitAndCopy)
{
    RowsSource rows({u"ab", u"", u"cab", u"xselect y"});
    struct Case {
        const char16_t* pattern;
        std::vector<Hit> hits;
    };
    // Row ends count as line breaks. In b\n\nc the two breaks are the end of row 0 and the end of
    // the empty row 1, so the match runs from {0, 1} to {2, 1}. The lookbehind before c sees the
    // break of the row above, and \bab skips row 2 because a "c" stands before its "ab".
    const Case kCases[] = {
        {u"^\\w", {{{0, 0}, {0, 1}}, {{2, 0}, {2, 1}}, {{3, 0}, {3, 1}}}},
        {u"b$", {{{0, 1}, {0, 2}}, {{2, 2}, {2, 3}}}},
        {u"^$", {{{1, 0}, {1, 0}}}},
        {u"b\\n\\nc", {{{0, 1}, {2, 1}}}},
        {u"select", {{{3, 1}, {3, 7}}}},
        {u"select\\s+y", {{{3, 1}, {3, 9}}}},
        {u"ab", {{{0, 0}, {0, 2}}, {{2, 1}, {2, 3}}}},
        {u"\\bab", {{{0, 0}, {0, 2}}}},
        {u"(?<=\\n)c", {{{2, 0}, {2, 1}}}},
    };
    for (const auto& c : kCases) {
        rx_pattern* p = rx_compile(c.pattern, 0);
        ASSERT_NE(p, nullptr) << to_utf8(c.pattern);
        std::vector<Hit> got = all_matches(p, rows.ops());
        // The loop below indexes the expected hits by the number found, so the counts have to
        // agree first.
        ASSERT_EQ(got.size(), c.hits.size()) << to_utf8(c.pattern);
        for (size_t k = 0; k < got.size(); ++k) {
            EXPECT_TRUE(got[k].start == c.hits[k].start) << to_utf8(c.pattern) << " hit " << k;
            EXPECT_TRUE(got[k].end == c.hits[k].end) << to_utf8(c.pattern) << " hit " << k;
        }
        rx_free(p);
    }
    // A match may start at the limit but not after it.
    rx_pattern* p = rx_compile(u"select", 0);
    // "select" starts at {3, 1}: that limit admits it, and {3, 0} is one column short. The limit
    // {2, 9} lies beyond the end of row 2 but still before row 3.
    rx_pos s{}, e{};
    EXPECT_EQ(rx_search(p, rows.ops(), {0, 0}, {3, 1}, &s, &e), RX_FOUND);
    EXPECT_EQ(rx_search(p, rows.ops(), {0, 0}, {3, 0}, &s, &e), RX_NOT_FOUND);
    EXPECT_EQ(rx_search(p, rows.ops(), {0, 0}, {2, 9}, &s, &e), RX_NOT_FOUND);
    rx_free(p);

    WCHAR out[32];
    // The five characters are b, two row ends, c and a. The returned pointer stands on the
    // terminator, so out needs room for one more than the count.
    WCHAR* end = rx_copy_match_text(out, rows.ops(), {0, 1}, 5);
    EXPECT_EQ(std::u16string(out), u"b\n\nca");
    EXPECT_EQ(end, out + 5);
}

TEST(RegexInterface, RangeAnchorsFollowTheSelection)
{
    RowsSource rows({u"r0", u"r1", u"row2", u"row3", u"r4", u"r5"});
    // Returns just the start of each match, which is enough to tell where an anchor held.
    auto positions = [&](const char16_t* pattern) {
        rx_pattern* p = rx_compile(pattern, 0);
        std::vector<Hit> hits = all_matches(p, rows.ops());
        rx_free(p);
        std::vector<std::pair<int, int>> out;
        for (const auto& h : hits)
            out.emplace_back(h.start.row, h.start.col);
        return out;
    };
    using V = std::vector<std::pair<int, int>>;
    // With nothing selected the range anchors hold nowhere.
    EXPECT_EQ(positions(u"\\=^"), V{});
    rows.select({2, 3}, {4, 1});
    // The selection runs from {2, 3} to {4, 1}. Its first row starts at the selected column and
    // the later ones at column 0. For \=$ the rows end at their own length of 4, except the last,
    // which ends at the selection's column 1.
    EXPECT_EQ(positions(u"\\=^"), (V{{2, 3}, {3, 0}, {4, 0}}));
    EXPECT_EQ(positions(u"\\=$"), (V{{2, 4}, {3, 4}, {4, 1}}));
    EXPECT_EQ(positions(u"\\=A."), (V{{2, 3}}));
    // \=z holds at {4, 1}, so the one character before it starts at {4, 0}.
    EXPECT_EQ(positions(u"\\w\\=z"), (V{{4, 0}}));
}

TEST(RegexInterface, PathologicalPatternsStopAsTooComplex)
{
    std::u16string as(5000, u'a');
    struct Case {
        const char16_t* pattern;
        std::u16string text;
        const char16_t* matching; // a text the pattern still matches afterwards
    };
    // The first and last patterns need a "b" that the text lacks, and the second meets one where
    // it needs the end, so they try many ways to split the run of "a". The third could match its
    // text and is still reported as too complex, not as found.
    const Case kCases[] = {
        {u"(a+)+b", as, u"ab"},
        {u"(a|aa)+$", as + u"b", u"aa"},
        {u"(a|b)*", std::u16string(40000, u'a'), u"ab"},
        {u"(?:a|a)*b", as, u"ab"},
    };
    for (const auto& c : kCases) {
        rx_pattern* p = rx_compile(c.pattern, 0);
        ASSERT_NE(p, nullptr);
        // Every pattern starts with the default limit; a lower one gives up the same way without
        // spending seconds of steps.
        EXPECT_EQ(p->step_limit, RX_DEFAULT_STEP_LIMIT);
        rx_set_limits(p, 100000, nullptr, nullptr);
        int index = 0, length = 0;
        EXPECT_EQ(rx_search_string(p, c.text.c_str(), 0, &index, &length), RX_TOO_COMPLEX)
            << to_utf8(c.pattern);
        EXPECT_EQ(rx_match_string(p, c.text.c_str()), RX_TOO_COMPLEX) << to_utf8(c.pattern);
        // Giving up must not spoil the pattern: the next search with it has steps to spend again.
        EXPECT_EQ(rx_search_string(p, c.matching, 0, &index, &length), RX_FOUND)
            << to_utf8(c.pattern);
        rx_free(p);
    }
}

TEST(RegexInterface, CancelHookStopsASearch)
{
    rx_pattern* p = rx_compile(u"(a+)+b", 0);
    int calls = 0;
    // The hook counts its calls through the data pointer and asks for a stop at the third. A count
    // of exactly 3 afterwards shows that it is not asked again once it has said so.
    rx_set_limits(
        p, 0, [](void* data) { return ++*static_cast<int*>(data) >= 3 ? 1 : 0; }, &calls);
    std::u16string text(200, u'a');
    int index = 0, length = 0;
    EXPECT_EQ(rx_search_string(p, text.c_str(), 0, &index, &length), RX_CANCELLED);
    EXPECT_EQ(calls, 3);
    rx_free(p);
}

// The scans that skip the places no match can start at still ask the hook, in long rows and in
// many short ones.
TEST(RegexInterface, CancelHookStopsAScanThatFindsNoStart)
{
    const std::vector<std::u16string> kTexts[] = {
        {std::u16string(300000, u'表')},
        std::vector<std::u16string>(300000, u""),
    };
    // One pattern begins with a fixed letter and the other with a set. No character in the texts
    // can begin either, so the search spends its time looking for a start.
    for (const char16_t* pattern : {u"zebra\\w", u"[xz]ebra"}) {
        for (const auto& rows : kTexts) {
            RowsSource text(rows);
            rx_pattern* p = rx_compile(pattern, RX_IGNORE_CASE | RX_WIDTH_INSENSITIVE);
            int calls = 0;
            rx_set_limits(
                p, 0, [](void* data) { return ++*static_cast<int*>(data) >= 2 ? 1 : 0; }, &calls);
            rx_pos start{}, end{};
            EXPECT_EQ(rx_search(p, text.ops(), {0, 0}, {-1, -1}, &start, &end), RX_CANCELLED)
                << to_utf8(pattern);
            EXPECT_EQ(calls, 2);
            rx_free(p);
        }
    }
}

TEST(RegexInterface, LongRowsNeedNoFramePerCharacter)
{
    // "a" is at 0, the "x" run from 1 to 100000, then "b", the comma and "c". With n = 100004 a
    // match through "b" ends at n - 2 and one through the comma at n - 1. The counted repeat takes
    // "a" and 65535 more, which ends at 65536.
    std::u16string row = u"a" + std::u16string(100000, u'x') + u"b,c";
    struct Case {
        const char16_t* pattern;
        int start;
        int end;
    };
    const int n = static_cast<int>(row.size());
    const Case kCases[] = {
        {u"a.*b", 0, n - 2},    {u"a[^,]*,", 0, n - 1},       {u"a.*?b", 0, n - 2},
        {u"(a.*)b", 0, n - 2},  {u"a\\w*b", 0, n - 2},        {u"x+?b", 1, n - 2},
        {u"(?:x)*b", 1, n - 2}, {u"a\\w{0,65535}", 0, 65536},
    };
    for (const auto& c : kCases) {
        RxOutcome o = rx_run(c.pattern, 0, row.c_str());
        EXPECT_EQ(o.rc, RX_FOUND) << to_utf8(c.pattern);
        EXPECT_EQ(o.start, c.start) << to_utf8(c.pattern);
        EXPECT_EQ(o.end, c.end) << to_utf8(c.pattern);
    }
}

TEST(RegexInterface, HostilePatternsNeverCrash)
{
    // Deep nesting and huge counted repeats are refused; random syntax never crashes.
    std::u16string deep = std::u16string(5000, u'(') + u"a" + std::u16string(5000, u')');
    EXPECT_EQ(rx_compile(deep.c_str(), 0), nullptr);
    // Written out, the nested counts would be 1000 * 1000 * 1000 copies of "a".
    EXPECT_EQ(rx_compile(u"((a{1000}){1000}){1000}", 0), nullptr);
    const char16_t kAlphabet[] = u"ab()[]{}|*+?^$.\\-:=!<>&#,01RKQEgkxdwsbB ";
    RowsSource rows({u"ab(a)[b]{}", u"", u" a-b:0 1", u"ab"});
    // The alphabet can form range anchors, so the rows get a selection for them to follow.
    rows.select({0, 1}, {2, 3});
    // The fixed seed gives the same 3000 rounds on each run, so a failure can be repeated. One
    // more or one fewer call of next() changes all the patterns after it.
    unsigned seed = 12345;
    auto next = [&]() {
        seed = seed * 1103515245u + 12345u;
        // The low bits of such a generator repeat after few steps, so the upper ones are used.
        return seed >> 16;
    };
    for (int i = 0; i < 3000; ++i) {
        std::u16string pattern;
        int n = static_cast<int>(next() % 14);
        // Lengths run from 0 to 13, so the empty pattern is tried too. Half of sizeof is the
        // number of characters with the terminator; taking one off keeps the terminator from being
        // picked.
        for (int k = 0; k < n; ++k)
            pattern += kAlphabet[next() % (sizeof kAlphabet / 2 - 1)];
        rx_pattern* p = rx_compile(pattern.c_str(), static_cast<int>(next() % 4));
        // Much random syntax is invalid, and refusing it is a proper outcome.
        if (p == nullptr)
            continue;
        rx_set_limits(p, 100000, nullptr, nullptr);
        int index = 0, length = 0;
        int r = rx_search_string(p, u"ab(a)[b]{}\n a-b:0 1\r\nab", 0, &index, &length);
        // No hook is set, so RX_CANCELLED would be as wrong here as an error code.
        EXPECT_TRUE(r == RX_FOUND || r == RX_NOT_FOUND || r == RX_TOO_COMPLEX) << to_utf8(pattern);
        if (r == RX_FOUND) {
            EXPECT_GE(length, 0) << to_utf8(pattern);
        }
        rx_pos s{}, e{};
        r = rx_search(p, rows.ops(), {0, 0}, {-1, -1}, &s, &e);
        EXPECT_TRUE(r == RX_FOUND || r == RX_NOT_FOUND || r == RX_TOO_COMPLEX) << to_utf8(pattern);
        if (r == RX_FOUND) {
            // An empty match is allowed, with end equal to start; an end before the start is not.
            EXPECT_FALSE(rx_pos_less(e, s)) << to_utf8(pattern);
        }
        rx_free(p);
    }
}

// Rows each well within the default budget that together are not: a pattern, its row and how
// many times the row repeats.
struct BudgetCase {
    // Becomes part of the test's name, so it must be unique and hold no blanks or punctuation.
    const char* name;
    const char16_t* pattern;
    std::u16string row;
    int rows;
};

const BudgetCase kBudgetCases[] = {
    {"NestedStarBeforeAMissingSemicolon", u"(.*,)*;", u"a,b,c,d,e,f,g,h,i,j,k,l,m,n", 100},
    {"NestedStarBeforeAMissingB", u"(a*)*b", std::u16string(30, u'a'), 200},
};

// One case per test: each runs the engine to its default budget.
class RegexBudget : public testing::TestWithParam<BudgetCase> {};

TEST_P(RegexBudget, AWholeSearchHasOneBudget)
{
    const BudgetCase& c = GetParam();
    RowsSource text(std::vector<std::u16string>(c.rows, c.row));
    rx_pattern* p = rx_compile(c.pattern, 0);
    ASSERT_NE(p, nullptr);
    rx_pos start{}, end{};
    // No row holds the character the pattern needs, and one row alone does not use up the budget.
    // The steps have to add up from row to row; a budget renewed for each row would end in
    // RX_NOT_FOUND.
    EXPECT_EQ(rx_search(p, text.ops(), {0, 0}, {-1, -1}, &start, &end), RX_TOO_COMPLEX);
    // A cancel hook is asked while such a search runs, and its answer ends it.
    int calls = 0;
    rx_set_limits(
        p, 0, [](void* data) { return ++*static_cast<int*>(data) >= 2 ? 1 : 0; }, &calls);
    EXPECT_EQ(rx_search(p, text.ops(), {0, 0}, {-1, -1}, &start, &end), RX_CANCELLED);
    EXPECT_EQ(calls, 2);
    rx_free(p);
}

INSTANTIATE_TEST_SUITE_P(Patterns, RegexBudget, testing::ValuesIn(kBudgetCases),
                         [](const testing::TestParamInfo<BudgetCase>& info) {
                             return std::string(info.param.name);
                         });

TEST(RegexInterface, ASoundSearchOverALongTextStaysWithinItsBudget)
{
    std::vector<std::u16string> rows(20000, u"alpha = beta, gamma = delta; x1 y2 z3");
    rows.push_back(u"key = 12345x");
    RowsSource text(rows);
    rx_pattern* p = rx_compile(u"\\w+\\s*=\\s*[0-9]+x", 0);
    ASSERT_NE(p, nullptr);
    // 100000 steps for 20001 rows is less than five a row. Each row starts several attempts that
    // fail soon after "=", where a letter stands instead of a digit, and such ordinary failures
    // must not use up the budget before the last row.
    rx_set_limits(p, 100000, nullptr, nullptr);
    rx_pos start{}, end{};
    EXPECT_EQ(rx_search(p, text.ops(), {0, 0}, {-1, -1}, &start, &end), RX_FOUND);
    // The matching row was added after the 20000 others, so its index is 20000.
    EXPECT_EQ(start.row, 20000);
    rx_free(p);
}
