// Search strategies: each pattern gets the strategy its start calls for, and every strategy
// finds exactly the matches the generic one finds, in strings and in row texts.
#include "regex_support.h"
#include "rows_source.h"

#include "support/u16.h"
#include "text/regex/node.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Collects the matches from the top of the text. Each search resumes one character after the
// previous match's start, not its end, so overlapping matches are compared too: [0-9]+ on "123"
// gives "123", "23" and "3".
std::vector<std::pair<rx_pos, rx_pos>> matches(rx_pattern* p, const rx_text_ops* ops)
{
    std::vector<std::pair<rx_pos, rx_pos>> out;
    rx_pos from{0, 0};
    // The bound ends the test even if a search keeps reporting the same place.
    for (int guard = 0; guard < 500; ++guard) {
        rx_pos s{}, e{};
        int r = rx_search(p, ops, from, {-1, -1}, &s, &e);
        if (r != RX_FOUND)
            break;
        out.emplace_back(s, e);
        from = s;
        // At the end of the text next no longer moves, so an empty match there would be found
        // again and again.
        if (*ops->at(ops->data, s) == 0)
            break;
        ops->next(ops->data, &from);
    }
    return out;
}

} // namespace

TEST(RegexStrategy, ChosenByHowThePatternStarts)
{
    struct Case {
        const char16_t* pattern;
        int flags;
        int strategy;
        bool pure_literal;
    };
    // Neighbouring rows mark the borders between strategies. "select" is a literal but the
    // two-character "ab" only gets a first character, and "abc" loses the literal search once
    // width is ignored. A plain group leaves a pure literal, while a capturing group keeps the
    // node tree.
    const Case kCases[] = {
        {u"select", 0, RX_SEARCH_LITERAL, true},
        {u"SELECT", RX_IGNORE_CASE, RX_SEARCH_LITERAL, true},
        {u"select\\s+x", 0, RX_SEARCH_LITERAL, false},
        {u"abc(?i)DEF", 0, RX_SEARCH_LITERAL, false},
        {u"(?:select)", 0, RX_SEARCH_LITERAL, true},
        {u"(select)", 0, RX_SEARCH_LITERAL, false},
        {u"ab", 0, RX_SEARCH_FIRST_CHAR, false},
        {u"abc|abd", 0, RX_SEARCH_FIRST_CHAR, false},
        {u"表示する", 0, RX_SEARCH_FIRST_CHAR, false},
        {u"a", RX_WIDTH_INSENSITIVE, RX_SEARCH_FIRST_CHAR, false},
        {u"abc", RX_WIDTH_INSENSITIVE, RX_SEARCH_FIRST_CHAR, false},
        {u"(?!a)b", 0, RX_SEARCH_GENERIC, false},
        {u".*x", 0, RX_SEARCH_GENERIC, false},
        {u"^x", 0, RX_SEARCH_LINE_START, false},
        {u"\\bword", 0, RX_SEARCH_WORD_BOUNDARY, false},
        {u"[0-9]+", 0, RX_SEARCH_FIRST_SET, false},
        {u"\\d", 0, RX_SEARCH_FIRST_SET, false},
        {u"SELECT|FROM|WHERE", 0, RX_SEARCH_FIRST_SET, false},
        {u"(a|b)x", RX_WIDTH_INSENSITIVE, RX_SEARCH_FIRST_SET, false},
        {u"(?=[ab])\\w", 0, RX_SEARCH_FIRST_SET, false},
    };
    for (const auto& c : kCases) {
        rx_pattern* p = rx_compile(c.pattern, c.flags);
        ASSERT_NE(p, nullptr) << to_utf8(c.pattern);
        EXPECT_EQ(p->strategy, c.strategy) << to_utf8(c.pattern);
        // A pure literal has no node tree, so a null root is the sign that the text alone decides
        // the match.
        EXPECT_EQ(p->root == nullptr, c.pure_literal) << to_utf8(c.pattern);
        rx_free(p);
    }
    // Both alternatives begin with "ab", and the compiled pattern begins with a string node rather
    // than a choice, which gives the search its single first character.
    rx_pattern* p = rx_compile(u"abc|abd", 0);
    EXPECT_EQ(p->first_char, static_cast<uint32_t>('a'));
    EXPECT_EQ(p->root->kind, RX_NODE_STRING);
    rx_free(p);
}

TEST(RegexStrategy, EveryStrategyFindsWhatTheGenericOneFinds)
{
    const char16_t* kPatterns[] = {
        u"select",
        u"SELECT",
        u"select\\s+\\w+",
        u"sel(?i)ECT",
        u"ab",
        u"abc|abd",
        u"表示",
        u"^\\w+",
        u"^$",
        u"\\bse\\w*",
        u"\\b",
        u"[0-9]+",
        u"\\d",
        u"FROM|WHERE|JOIN",
        u"(?=s)\\w+",
        u"(a|b)x",
        u"a$",
        u"x*",
        u"\\bx\\b",
        u"(?i)from|where",
        u"ｓｅｌ",
        u"😀+",
        u"カナ\\w*",
        u"kelvin",
        u"[ｋx]\\w+",
    };
    // The texts cover CRLF and bare LF, an empty text, an empty line, a word split by a line
    // break, surrogate pairs, full and half width letters, and the Kelvin sign, which folds to k
    // when case is ignored.
    const char16_t* kTexts[] = {
        u"select a from t\nwhere b = 1 SELECT x\r\nFROM abd abc",
        u"表示する ab ax bx ａx select\n\nx 123 😀😀 join",
        u"",
        u"sel\nect SeLeCt ＳＥＬ ｓｅｌ",
        u"表ｶﾅ カナ\u212Aelvin ＫＥＬＶＩＮ 😀xＸ",
    };
    for (int flags :
         {0, RX_IGNORE_CASE, RX_WIDTH_INSENSITIVE, RX_IGNORE_CASE | RX_WIDTH_INSENSITIVE}) {
        for (const char16_t* pattern : kPatterns) {
            rx_pattern* chosen = rx_compile(pattern, flags);
            // The generic build of the same pattern and flags serves as the reference, so no
            // expected positions are written down here.
            rx_pattern* generic = rx_compile_generic(pattern, flags);
            ASSERT_NE(chosen, nullptr) << to_utf8(pattern);
            ASSERT_NE(generic, nullptr) << to_utf8(pattern);
            for (const char16_t* text : kTexts) {
                rx_string_source src;
                rx_init_string_ops(&src, text);
                EXPECT_EQ(matches(chosen, &src.ops), matches(generic, &src.ops))
                    << to_utf8(pattern) << " flags " << flags << " in " << to_utf8(text);
                // Splits the text at LF into rows. A text without LF, even the empty one, still
                // gives one row, so the source has a last row to stand on.
                std::vector<std::u16string> rows;
                std::u16string t = text;
                size_t at = 0;
                for (;;) {
                    size_t lf = t.find(u'\n', at);
                    // Without a further LF the count is npos, which makes substr take the rest of
                    // the text.
                    std::u16string row = t.substr(at, lf == std::u16string::npos ? lf : lf - at);
                    // The row source supplies its own LF at row ends, so the CR of a CRLF is
                    // dropped: "x\r\nFROM" becomes "x" and "FROM". Results are therefore compared
                    // within one source, not between string and rows.
                    if (!row.empty() && row.back() == u'\r')
                        row.pop_back();
                    rows.push_back(row);
                    if (lf == std::u16string::npos)
                        break;
                    at = lf + 1;
                }
                RowsSource source(rows);
                EXPECT_EQ(matches(chosen, source.ops()), matches(generic, source.ops()))
                    << to_utf8(pattern) << " flags " << flags << " in rows of " << to_utf8(text);
            }
            rx_free(chosen);
            rx_free(generic);
        }
    }
}
