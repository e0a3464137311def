/*
 * Tests the tokenizer that splits text into tokens, recognizes quotes and comments, and looks
 * words up in a keyword table loaded from a file. SqlLikeToken fills in the language tables, and
 * KeywordFile gives tests a temporary directory for keyword files. Lookups go through kind, which
 * measures the token first and hands its length to the keyword search. Keywords have to be loaded
 * before lookup or completion finds them, and a further successful load adds to the table.
 */
#include "text/str_token.h"

#include "platform/base/msg_buf.h"
#include "platform/base/utf8.h"
#include "text/text_file.h"

#include "support/u16.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

// A tokenizer set up with SQL's comments, quotes, delimiters and bind prefix.
class SqlLikeToken : public CStrToken {
public:
    SqlLikeToken()
    {
        m_block_comment_start = std::u16string(u"/*");
        m_block_comment_end = std::u16string(u"*/");
        addCommentMarkChars(u"/*");
        addCommentMarkChars(u"*/");
        // The count doubles as the index of the next free entry, so storing and counting must
        // happen together.
        m_line_comments[m_line_comment_count++] = std::u16string(u"--");
        addCommentMarkChars(u"--");
        // A quote must also be a delimiter, so that a word directly before it ends there.
        for (WCHAR q : {u'\'', u'"'}) {
            m_quote[q] = 1;
            m_delimiter[q] = 1;
            m_lex_start[q] = 1;
        }
        // Only this quote can be doubled inside a literal when getQuotedLength measures it.
        m_double_quote = u'\'';
        for (WCHAR d : std::u16string(u",;.%()=><|@"))
            m_delimiter[d] = 1;
        // 1 marks a closing bracket and 2 an opening one.
        m_bracket[u')'] = 1;
        m_bracket[u'('] = 2;
        m_close_brackets = std::u16string(u")");
        m_prefix[u':'] = 1;
    }
};

class KeywordFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp writes the generated name over the X characters, so this has to be a writable
        // array and not a pointer to a literal.
        char tmpl[] = "/tmp/tarnwick_keywords_XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        m_dir = tmpl;
    }
    void TearDown() override { fs::remove_all(m_dir); }

    std::u16string write(const std::string& utf8) const
    {
        // The stream is a temporary, closed at the end of this statement, so the file is complete
        // before its path is returned. Binary mode keeps the line ends as given. Each call
        // replaces the previous file.
        std::ofstream(m_dir / "kw.txt", std::ios::binary) << utf8;
        return utf8_to_u16((m_dir / "kw.txt").string());
    }

    fs::path m_dir;
};

struct Recorder : CompletionListSink {
    // -1 is neither TRUE nor FALSE, so a list that was never reset can be told apart.
    BOOL show_comment = -1;
    std::vector<std::u16string> rows;
    void Reset(BOOL show) override
    {
        show_comment = show;
        rows.clear();
    }
    void AddCandidate(const WCHAR* text, const WCHAR* type, const WCHAR*) override
    {
        rows.push_back(std::u16string(text) + u"|" + type);
    }
};

int kind(CStrToken& t, const WCHAR* text, int* len)
{
    // The token length covers only the first word; a keyword such as "group by" may report a
    // longer len than that.
    return t.getKeywordType(text, len, t.getTokenLen(text));
}

} // namespace

TEST_F(KeywordFile, LoadsTypesCommentsAndMultiWordKeywords)
{
    SqlLikeToken t;
    // Only the type 2 gives KEYWORD2; a missing, other, negative or non-numeric type falls back to
    // KEYWORD. Blanks after a keyword are cut off, and the last line counts even without a line
    // end. The comment and the empty line add nothing, which leaves 10 keywords.
    std::u16string path = write("select\r\nnvl,2\r\nzero,0\r\nthree,3\r\nneg,-1\r\nletters,abc\r\n"
                                "// comment\r\n\r\n  // blanks first\r\ngroup by  \r\n"
                                "Order By,2\r\nlast_without_end");
    ASSERT_EQ(t.initDefaultKeyword(path.c_str()), 0);
    struct Case {
        const WCHAR* text;
        int type;
        int len;
    };
    const Case kCases[] = {
        {u"select x", KWTYPE_KEYWORD, 6},
        {u"SeLeCt", KWTYPE_KEYWORD, 6},
        {u"ＳＥＬＥＣＴ", 0, 0}, // full-width letters do not fold
        {u"NVL(a)", KWTYPE_KEYWORD2, 3},
        {u"zero", KWTYPE_KEYWORD, 4},
        {u"three", KWTYPE_KEYWORD, 5},
        {u"neg", KWTYPE_KEYWORD, 3},
        {u"letters", KWTYPE_KEYWORD, 7},
        {u"  // blanks first", KWTYPE_KEYWORD, 17}, // blanks before "//": a keyword
        {u"group by x", KWTYPE_KEYWORD, 8},
        {u"GROUP BY", KWTYPE_KEYWORD, 8},
        {u"group  by", 0, 0}, // two blanks: not the keyword
        {u"group byx", 0, 0}, // a letter after it: not the keyword
        {u"order by\n", KWTYPE_KEYWORD2, 8},
        {u"last_without_end;", KWTYPE_KEYWORD, 16},
        {u"selects", 0, 0},
        {u":abc,", KWTYPE_KEYWORD2, 4}, // a bind variable
        {u": abc", 0, 0},
        {u"comment", 0, 0},
    };
    for (const auto& c : kCases) {
        // Starts at -1 so that the 0 expected for a miss proves the call wrote it.
        int len = -1;
        EXPECT_EQ(kind(t, c.text, &len), c.type) << to_utf8(c.text);
        EXPECT_EQ(len, c.len) << to_utf8(c.text);
    }
    EXPECT_EQ(t.getKeywordCount(), 10);

    // A second load appends and re-sorts; freeing empties everything.
    std::u16string more = write("alpha\n");
    // The new file holds one keyword, and the count goes from 10 to 11. Both old and new words
    // must be found, since the lookup relies on the merged table being sorted.
    ASSERT_EQ(t.initDefaultKeyword(more.c_str()), 0);
    EXPECT_EQ(t.getKeywordCount(), 11);
    int len = 0;
    EXPECT_EQ(kind(t, u"alpha", &len), KWTYPE_KEYWORD);
    EXPECT_EQ(kind(t, u"select", &len), KWTYPE_KEYWORD);
    t.freeKeywords();
    EXPECT_EQ(kind(t, u"select", &len), 0);
    WCHAR out[32];
    EXPECT_EQ(t.completeKeyword(u"s", -1, out, 32, 0), -1);
}

TEST_F(KeywordFile, FailuresReportInTheMessageBufferAndLeaveNoKeywords)
{
    SqlLikeToken t;
    ASSERT_EQ(t.initDefaultKeyword(write("select\n").c_str()), 0);
    // Empties the buffer so that the text checked below can only come from the failing load.
    g_msg_buf[0] = 0;
    std::u16string missing = utf8_to_u16((m_dir / "none.txt").string());
    EXPECT_EQ(t.initDefaultKeyword(missing.c_str()), 1);
    EXPECT_EQ(std::u16string(g_msg_buf),
              u"CStrToken::initDefaultKeyword(): fopen error(" + missing + u")");
    // The keyword loaded at the start is gone too: a failed load does not keep the old table.
    EXPECT_EQ(t.getKeywordCount(), 0);
    EXPECT_EQ(t.initDefaultKeyword(u""), 0);
    // A file without any keyword is no error.
    EXPECT_EQ(t.initDefaultKeyword(write("// only a comment\n\n").c_str()), 0);
    EXPECT_EQ(t.getKeywordCount(), 0);
}

TEST_F(KeywordFile, LongLinesAndLargeTablesStayIntact)
{
    // More keys than a 16-bit index can address, one line far past 1,024 units, in Shift_JIS.
    std::string text;
    for (int i = 0; i < 40000; ++i)
        text += "kw" + std::to_string(i) + "\n";
    std::string long_word(3000, 'q');
    text += long_word + ",2\n\x95\x5c\x8e\xa6\n";
    SqlLikeToken t;
    ASSERT_EQ(t.initDefaultKeyword(write(text).c_str()), 0);
    // 40,000 numbered words plus the long one and the Shift_JIS one. The total is past 32,767, the
    // largest signed 16-bit value.
    EXPECT_EQ(t.getKeywordCount(), 40002);
    int len = 0;
    for (const WCHAR* w : {u"kw0", u"kw12345", u"kw39999", u"KW32768"}) {
        EXPECT_EQ(kind(t, w, &len), KWTYPE_KEYWORD) << to_utf8(w);
        EXPECT_EQ(len, static_cast<int>(std::u16string(w).size()));
    }
    EXPECT_EQ(kind(t, u"kw40000", &len), 0);
    std::u16string q(3000, u'q');
    EXPECT_EQ(kind(t, q.c_str(), &len), KWTYPE_KEYWORD2);
    EXPECT_EQ(len, 3000);
    EXPECT_EQ(kind(t, u"表示", &len), KWTYPE_KEYWORD);
    // The beginning of a keyword alone is not a match.
    EXPECT_EQ(kind(t, u"表", &len), 0);
}

TEST_F(KeywordFile, CompletionCyclesAndFillsTheList)
{
    SqlLikeToken t;
    ASSERT_EQ(t.initDefaultKeyword(write("select\nsequence\nset\nsum,2\nupdate\n").c_str()), 0);
    WCHAR out[32];
    // The second argument is the index of the current candidate, with -1 to begin, and the result
    // is the index of the one written to out. The table sorts as select, sequence, set, sum,
    // update. Letter case follows the typed prefix, so SE yields SELECT and se yields set.
    EXPECT_EQ(t.completeKeyword(u"SE", -1, out, 32, 0), 0);
    EXPECT_EQ(std::u16string(out), u"SELECT");
    EXPECT_EQ(t.completeKeyword(u"SE", 0, out, 32, 0), 1);
    EXPECT_EQ(std::u16string(out), u"SEQUENCE");
    EXPECT_EQ(t.completeKeyword(u"se", 1, out, 32, 0), 2);
    EXPECT_EQ(std::u16string(out), u"set");
    // The next entry, sum, no longer starts with the prefix, so the search ends and does not wrap
    // around.
    EXPECT_EQ(t.completeKeyword(u"se", 2, out, 32, 0), -1); // past the candidates
    EXPECT_EQ(t.completeKeyword(u"se", -1, out, 32, 1), 2); // backwards from the end
    EXPECT_EQ(std::u16string(out), u"set");
    EXPECT_EQ(t.completeKeyword(u"se", 2, out, 32, 1), 1);
    EXPECT_EQ(t.completeKeyword(u"se", 0, out, 32, 1), -1);
    // The search stops at the candidate that is too long; it does not move on to "set", which
    // would fit in 4 units with its terminator.
    EXPECT_EQ(t.completeKeyword(u"se", -1, out, 4, 0), -1); // "select" does not fit
    EXPECT_EQ(t.completeKeyword(u"x", -1, out, 32, 0), -1);
    EXPECT_EQ(t.completeKeyword(u"selectxx", -1, out, 32, 0), -1);

    Recorder list;
    // The result tells whether any row was added. The prefix matches regardless of case, and rows
    // come in table order.
    EXPECT_EQ(t.fillCompletionList(list, u"S"), 1);
    EXPECT_EQ(list.show_comment, FALSE);
    EXPECT_EQ(list.rows, (std::vector<std::u16string>{u"select|KEYWORD", u"sequence|KEYWORD",
                                                      u"set|KEYWORD", u"sum|KEYWORD2"}));
    EXPECT_EQ(t.fillCompletionList(list, u""), 1);
    EXPECT_EQ(list.rows.size(), 5u);
    EXPECT_EQ(t.fillCompletionList(list, u"zz"), 0);
    EXPECT_TRUE(list.rows.empty());
}

TEST(StrToken, TokensQuotesAndComments)
{
    SqlLikeToken t;
    // A delimiter or a blank is a token by itself, of length 1. The ideographic comma and space
    // end a word as well. Lengths count UTF-16 units, so a surrogate pair and one letter give 3.
    // Colon and plus are not in the delimiter table, which makes "x:y+z" a single token.
    const std::pair<const WCHAR*, int> kLengths[] = {
        {u", x", 1}, {u"abc,d", 3}, {u"漢字、x", 2},  {u"\U00020BB7a b", 3},
        {u"", 0},    {u" a", 1},    {u"a\u3000b", 1}, {u"x:y+z", 5},
    };
    for (const auto& [text, len] : kLengths)
        EXPECT_EQ(t.getTokenLen(text), len) << to_utf8(text);

    EXPECT_EQ(t.getQuotedLength(u"'it''s' x", 1), 7);
    EXPECT_EQ(t.getQuotedLength(u"\"a\"\"b\"", 1), 3); // only ' is the doubled quote
    int step = 0;
    // Unlike getQuotedLength above, isQuoteEnd takes a doubled " as part of the literal: no end,
    // and a step of 2 units to skip both. A single one ends it with a step of 1.
    EXPECT_EQ(t.isQuoteEnd(u"\"\"b", u'"', &step), 0);
    EXPECT_EQ(step, 2);
    EXPECT_EQ(t.isQuoteEnd(u"\"b", u'"', &step), 1);
    EXPECT_EQ(step, 1);
    // With 1 an unclosed literal stops before the line break, after 5 units; with 0 it runs on to
    // the end of the text, 10 units.
    EXPECT_EQ(t.getQuotedLength(u"'open\nmore", 1), 5);
    EXPECT_EQ(t.getQuotedLength(u"'open\nmore", 0), 10);

    const WCHAR* token = nullptr;
    // The returned pointer is where the next call continues. Each leading blank is a token of its
    // own, so the quoted literal is the third one, kept whole with its inner blank.
    const WCHAR* p = t.getToken(u"  'a b' next", &token, 0);
    EXPECT_EQ(std::u16string(token), u" ");
    p = t.getToken(p, &token, 0);
    p = t.getToken(p, &token, 0);
    EXPECT_EQ(std::u16string(token), u"'a b'");
    // At the end of the text the result is null, but token still points to a readable empty
    // string.
    EXPECT_EQ(t.getToken(u"", &token, 1), nullptr);
    EXPECT_EQ(std::u16string(token), u"");
    std::u16string huge(5000, u'w');
    EXPECT_NE(t.getToken(huge.c_str(), &token, 0), nullptr);
    EXPECT_EQ(std::u16string(token).size(), 5000u);

    WCHAR buf[4];
    // The size is in bytes: 8 bytes hold 4 units, three characters and the terminator. A longer
    // token is split, and the next call carries on with "def".
    p = t.copyToken(u"abcdef g", buf, sizeof buf);
    EXPECT_EQ(std::u16string(buf), u"abc");
    p = t.copyToken(p, buf, sizeof buf);
    EXPECT_EQ(std::u16string(buf), u"def");

    EXPECT_EQ(t.isBlockCommentStart(u"/* x"), 1);
    EXPECT_EQ(t.isBlockCommentEnd(u"*/"), 1);
    EXPECT_EQ(t.isLineCommentStart(u"-- x"), 1);
    EXPECT_EQ(t.isLineCommentStart(u"- x"), 0);
    EXPECT_EQ(t.isCloseBracket(u')'), 1);
    EXPECT_EQ(t.isCloseBracket(u'('), 0);
    // The free bracket functions know pairs that this tokenizer's own table lacks, and give 0 for
    // a character that is no bracket.
    EXPECT_EQ(GetOpenBracket(u']'), u'[');
    EXPECT_EQ(GetOpenBracket(u'!'), 0);
    EXPECT_EQ(GetCloseBracket(u'<'), u'>');
    EXPECT_EQ(GetCloseBracket(u'!'), 0);
    EXPECT_EQ(t.skipSpaceWide(u" \u3000\tx")[0], u'x');
    // Only the wide variant skips the ideographic space; this one stops at it.
    EXPECT_EQ(t.skipSpace(u" \u3000x")[0], 0x3000);
    // The default tokenizer has no comma among its delimiters and no comment marks.
    EXPECT_EQ(g_default_str_token.getTokenLen(u"a,b c"), 3);
    EXPECT_EQ(g_default_str_token.isBlockCommentStart(u"/*"), 0);
}

TEST(StrToken, ShippedKeywordFileLoads)
{
    char exe[4096];
    // readlink adds no terminator, so one byte is held back for the zero written below.
    ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
    ASSERT_GT(n, 0);
    exe[n] = 0;
    // The path starts from the executable, so the test does not depend on the working directory.
    fs::path file = fs::path(exe).parent_path() / "data" / "keywords.txt";
    ASSERT_TRUE(fs::exists(file)) << file;
    SqlLikeToken t;
    ASSERT_EQ(t.initDefaultKeyword(utf8_to_u16(file.string()).c_str()), 0);
    // A lower bound and not an exact count, so words can be added to the file without breaking the
    // test.
    EXPECT_GT(t.getKeywordCount(), 300);
    struct Case {
        const WCHAR* text;
        int type;
    };
    const Case kCases[] = {
        {u"SELECT", KWTYPE_KEYWORD},
        {u"begin", KWTYPE_KEYWORD},
        {u"ORDER BY", KWTYPE_KEYWORD},
        {u"nvl", KWTYPE_KEYWORD2},
        {u"VARCHAR2", KWTYPE_KEYWORD2},
        {u"DBMS_OUTPUT", KWTYPE_KEYWORD2},
        {u"emp", 0},
    };
    for (const auto& c : kCases) {
        int len = 0;
        EXPECT_EQ(kind(t, c.text, &len), c.type) << to_utf8(c.text);
    }
}
