// The statement splitter: a table of scripts with the statements, kinds and next rows they
// must give, a comparison with a whole-buffer rescan on generated scripts, the row-local
// terminator test, and buffer growth and failure.
#include "oracle/sql_buffer.h"

#include "oracle/sql_str_token.h"
#include "support/alloc_failer.h"
#include "support/edit_text.h"
#include "support/modal_recorder.h"
#include "support/u16.h"
#include "text/edit_data.h"
#include "text/wstr.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

// What one call of the splitter gives: the gathered text, its kind and the row where the next call
// should start.
struct Statement {
    std::u16string text;
    int kind;
    int next; // the row GetNextSql returned
    // The default comparison covers all three members, so a wrong kind or next row fails a case
    // even when the text is right.
    bool operator==(const Statement&) const = default;
};

// GoogleTest uses this operator to print a mismatch; without it a failed case would show raw
// bytes.
std::ostream& operator<<(std::ostream& os, const Statement& s)
{
    return os << "{\"" << to_utf8(s.text) << "\", kind " << s.kind << ", next " << s.next << "}";
}

// Runs a script as the execution engine does: blank rows skipped before each statement.
std::vector<Statement> SplitWith(CEditData& d, CSqlBuffer& buffer)
{
    std::vector<Statement> out;
    int row = 0;
    for (;;) {
        // Skipping blank rows here is the caller's job. The splitter itself would take them into
        // the text of the statement that follows.
        while (row < d.GetLineCount() && d.IsBlankLine(row))
            ++row;
        if (row >= d.GetLineCount())
            break;
        int next = buffer.GetNextSql(row, &d);
        // The text is copied with its explicit length, because the buffer is reused by the next
        // call and may hold a NUL unit in the middle.
        out.push_back({std::u16string(buffer.GetSql(), static_cast<size_t>(buffer.GetSqlLength())),
                       buffer.GetKind(), next});
        // A negative row reports a failure, and a row that does not advance would make this loop
        // run for ever.
        if (next < 0 || next <= row)
            break;
        row = next;
    }
    return out;
}

// The returned statements are copies, so they outlive both the edit data and the buffer, which end
// with this function.
std::vector<Statement> Split(const std::u16string& script)
{
    CEditData d;
    d.m_strToken = &g_sql_token;
    LoadText(d, script);
    CSqlBuffer buffer;
    return SplitWith(d, buffer);
}

// The splitter as a rescan of the whole gathered text on every row: slow, but plainly right.
class RescanSplitter {
public:
    // Rows are joined one at a time, and after each the whole text is scanned again from its
    // start. No scanner state is carried from row to row, so a quote or comment opened earlier is
    // recognised simply by reading it again. The return value is the row after the terminator, or
    // the line count if none is found.
    int GetNextSql(int start, const CEditData& d)
    {
        CSQLStrToken& tok = g_sql_token;
        m_text.clear();
        m_kind = SQL_KIND_SQL;
        // Once set, semicolons no longer end the statement; a slash row or the end of the text
        // does.
        bool plsql = false;
        // The place of the first token is kept as an offset because appending a row may move the
        // string's storage and leave a pointer dangling. It is -1 while there have been nothing
        // but blanks and comments.
        long first = -1;
        int result = d.GetLineCount();
        for (int r = start; r < d.GetLineCount(); ++r) {
            std::u16string row(d.GetLineText(r), static_cast<size_t>(d.GetLineLength(r)));
            // A slash ends a statement only if one has begun. In "/", "/", "select 1 from dual;"
            // the first slash becomes the statement's text, the second ends it, and the result is
            // row 2.
            if (row == u"/" && first >= 0) {
                result = r + 1;
                break;
            }
            // The line break is added after the slash test, so a statement ended by a slash row
            // carries no trailing break.
            if (r > start)
                m_text += u'\n';
            m_text += row;
            // An empty row can neither start nor end a statement, and a PL/SQL block waits only
            // for the slash test above. The row has already been added to the text.
            if (plsql || row.empty())
                continue;
            const WCHAR* buf = m_text.c_str();
            if (first < 0) {
                // With 1 as its second argument the skip also passes over REM lines, so the first
                // token after "rem setup" is the statement's own.
                const WCHAR* p = tok.skipBlankAndComment(buf, 1);
                if (p == nullptr)
                    continue;
                first = p - buf;
            }
            const WCHAR* f = buf + first;
            // These end at their own row without any terminator. Testing one character is enough
            // for both "@" and "@@".
            if (*f == u'@' || *f == u'!') {
                m_kind = *f == u'@' ? SQL_KIND_SCRIPT : SQL_KIND_COMMAND;
                result = r + 1;
                break;
            }
            WCHAR word[100];
            if (tok.copyToken(f, word, sizeof word) != nullptr) {
                wstr_toupper(word);
                std::u16string w(word);
                // The complete token is compared in upper case, so "desc" and "DESC" match while
                // "descx" remains ordinary SQL.
                if (w == u"DESC" || w == u"DESCRIBE" || w == u"CONNECT" || w == u"DISCONNECT") {
                    m_kind = SQL_KIND_COMMAND;
                    result = r + 1;
                    break;
                }
            }
            // A row without a semicolon cannot end the statement, so the costly scan is left out.
            // It also means that a PL/SQL block is not recognised before its first row with a
            // semicolon.
            if (row.find(u';') == std::u16string::npos)
                continue;
            if (tok.isPlsqlBlock(f, nullptr, nullptr, nullptr)) {
                plsql = true;
                continue;
            }
            // Holds the offset of a semicolon that ends the statement, or -1 if each one seen is
            // hidden or followed by more text.
            long semicolon = -1;
            for (const WCHAR* p = buf;;) {
                p = tok.skipBlankAndComment(p, 0);
                if (p == nullptr)
                    break;
                // A quoted piece is stepped over as a whole, so a semicolon inside a literal is
                // not seen as a token.
                int len = tok.isQuote(p) ? tok.getQuotedLength(p, 0) : tok.getTokenLen(p);
                // Nothing but blanks and comments may follow. In "update t set a=1; update t set
                // b=2;" the first semicolon is refused because "update" comes after it, and the
                // second is taken, so both updates stay one statement.
                if (*p == u';' && tok.skipBlankAndComment(p + 1, 0) == nullptr)
                    semicolon = p - buf;
                p += len;
            }
            if (semicolon >= 0) {
                // The semicolon is overwritten, not removed, so offsets stay valid and a trailing
                // comment is kept: "select 1 from dual; -- x" becomes the same text with two
                // blanks before the dashes.
                m_text[static_cast<size_t>(semicolon)] = u' ';
                result = r + 1;
                break;
            }
        }
        // Commands and script calls left the loop before the semicolon scan, so theirs is cut off
        // here: "@setup.sql;" gives "@setup.sql". It must be the very last character.
        if ((m_kind == SQL_KIND_SCRIPT || m_kind == SQL_KIND_COMMAND) && !m_text.empty() &&
            m_text.back() == u';')
            m_text.pop_back();
        if (plsql) {
            m_kind = SQL_KIND_PLSQL;
        } else if (first >= 0) {
            // The pointer is taken afresh because the text may have changed since the loop. The
            // block test is repeated for blocks without any semicolon, such as "begin", "null",
            // "end", which the loop does not mark. Text with no token at all skips this and stays
            // SQL_KIND_SQL.
            const WCHAR* f = m_text.c_str() + first;
            if (tok.isSelectSql(f))
                m_kind = SQL_KIND_QUERY;
            else if (m_kind == SQL_KIND_SQL && tok.isPlsqlBlock(f, nullptr, nullptr, nullptr))
                m_kind = SQL_KIND_PLSQL;
        }
        // Text that ends in a double quote gets one blank after it, as in drop table "T" without a
        // semicolon. The splitter under test does the same, so the reference must follow.
        if (!m_text.empty() && m_text.back() == u'"')
            m_text += u' ';
        return result;
    }

    std::u16string m_text;
    int m_kind = SQL_KIND_SQL;
};

// The splitter and the reference both read the shared g_sql_token, so it is initialised before
// each test.
class SqlBuffer : public ::testing::Test {
protected:
    void SetUp() override { g_sql_token.initSqlToken(); }
};

} // namespace

TEST_F(SqlBuffer, ScriptsSplitIntoTheirStatements)
{
    struct Case {
        const char16_t* script;
        std::vector<Statement> statements;
    };
    // In the expected text a trailing blank marks a replaced semicolon, and the last number is the
    // next row. In the case with "commit;", the insert fills rows 0 to 2 and gives 3; the blank
    // rows 3 and 4 are skipped by the caller, and the commit on row 5 gives 6.
    const Case kCases[] = {
        {u"select 1 from dual;\nselect 2 from dual;",
         {{u"select 1 from dual ", SQL_KIND_QUERY, 1},
          {u"select 2 from dual ", SQL_KIND_QUERY, 2}}},
        {u"select 1 from dual; -- x\ndelete t;",
         {{u"select 1 from dual  -- x", SQL_KIND_QUERY, 1}, {u"delete t ", SQL_KIND_SQL, 2}}},
        {u"update t set a=1; update t set b=2;",
         {{u"update t set a=1; update t set b=2 ", SQL_KIND_SQL, 1}}},
        {u"insert into t\nvalues (1\n);\n\n\ncommit;",
         {{u"insert into t\nvalues (1\n) ", SQL_KIND_SQL, 3}, {u"commit ", SQL_KIND_SQL, 6}}},
        // Slash rows: only a row that is exactly "/" once the statement has a token.
        {u"begin\n  null;\nend;\n/\nselect 1 from dual;",
         {{u"begin\n  null;\nend;", SQL_KIND_PLSQL, 4},
          {u"select 1 from dual ", SQL_KIND_QUERY, 5}}},
        {u"begin null; end;\n/ \n/", {{u"begin null; end;\n/ ", SQL_KIND_PLSQL, 3}}},
        {u"/\n/\nselect 1 from dual;",
         {{u"/", SQL_KIND_SQL, 2}, {u"select 1 from dual ", SQL_KIND_QUERY, 3}}},
        {u"select 1 from dual\n/\n", {{u"select 1 from dual", SQL_KIND_QUERY, 2}}},
        // Stored units keep their semicolons and end only at a slash row or the end.
        {u"create or replace procedure p is begin null; end;\nselect 1 from dual;",
         {{u"create or replace procedure p is begin null; end;\nselect 1 from dual;",
           SQL_KIND_PLSQL, 2}}},
        {u"CREATE FUNCTION f RETURN NUMBER IS\nBEGIN\n  RETURN 1;\nEND;\n/\ndrop function f;",
         {{u"CREATE FUNCTION f RETURN NUMBER IS\nBEGIN\n  RETURN 1;\nEND;", SQL_KIND_PLSQL, 5},
          {u"drop function f ", SQL_KIND_SQL, 6}}},
        {u"create package pkg is\n procedure p;\nend;\n/\ncreate package body pkg is\n procedure "
         u"p is begin null; end;\nend;\n/",
         {{u"create package pkg is\n procedure p;\nend;", SQL_KIND_PLSQL, 4},
          {u"create package body pkg is\n procedure p is begin null; end;\nend;", SQL_KIND_PLSQL,
           8}}},
        {u"create or replace trigger trg before insert on t for each row\nbegin\n :new.a := "
         u"1;\nend;\n/",
         {{u"create or replace trigger trg before insert on t for each row\nbegin\n :new.a := "
           u"1;\nend;",
           SQL_KIND_PLSQL, 5}}},
        {u"create type t as object (a number);\n/\ncreate type body t as\n member function f "
         u"return number is begin return 1; end;\nend;\n/",
         {{u"create type t as object (a number);", SQL_KIND_PLSQL, 2},
          {u"create type body t as\n member function f return number is begin return 1; "
           u"end;\nend;",
           SQL_KIND_PLSQL, 6}}},
        {u"create library lib as '/x.so';\n/\ncreate or replace java source named \"J\" as "
         u"class J {};\n/",
         {{u"create library lib as '/x.so';", SQL_KIND_PLSQL, 2},
          {u"create or replace java source named \"J\" as class J {};", SQL_KIND_PLSQL, 4}}},
        {u"create view v as select 1 a from dual;\ncreate or replace view w as select 2 b from "
         u"dual;",
         {{u"create view v as select 1 a from dual ", SQL_KIND_SQL, 1},
          {u"create or replace view w as select 2 b from dual ", SQL_KIND_SQL, 2}}},
        {u"declare\n x number := 1;\nbegin\n  x := x + 1;\nend;\n/",
         {{u"declare\n x number := 1;\nbegin\n  x := x + 1;\nend;", SQL_KIND_PLSQL, 6}}},
        {u"begin\n  begin\n    null;\n  end;\n  declare x number; begin x := 1; end;\nend;\n/\n"
         u"select 1 from dual;",
         {{u"begin\n  begin\n    null;\n  end;\n  declare x number; begin x := 1; end;\nend;",
           SQL_KIND_PLSQL, 7},
          {u"select 1 from dual ", SQL_KIND_QUERY, 8}}},
        {u"<<outer>>\nbegin\n null;\nend;\n/",
         {{u"<<outer>>\nbegin\n null;\nend;", SQL_KIND_PLSQL, 5}}},
        // A PL/SQL block that never meets a semicolon row is still PL/SQL.
        {u"begin\n null\nend\n/", {{u"begin\n null\nend", SQL_KIND_PLSQL, 4}}},
        // Tool commands and script calls end at their own row.
        {u"@setup.sql;\n@@child\nselect 1 from dual;",
         {{u"@setup.sql", SQL_KIND_SCRIPT, 1},
          {u"@@child", SQL_KIND_SCRIPT, 2},
          {u"select 1 from dual ", SQL_KIND_QUERY, 3}}},
        {u"!ls -l\ndesc emp;\nDESCRIBE dept\nconnect scott/tiger@db\ndisconnect",
         {{u"!ls -l", SQL_KIND_COMMAND, 1},
          {u"desc emp", SQL_KIND_COMMAND, 2},
          {u"DESCRIBE dept", SQL_KIND_COMMAND, 3},
          {u"connect scott/tiger@db", SQL_KIND_COMMAND, 4},
          {u"disconnect", SQL_KIND_COMMAND, 5}}},
        {u"-- lead\n  @x.sql", {{u"-- lead\n  @x.sql", SQL_KIND_SCRIPT, 2}}},
        {u"descx emp;", {{u"descx emp ", SQL_KIND_SQL, 1}}},
        // Literals and comments hide terminators, alternative quoting in both letter cases.
        {u"insert into t values ('a;\nb');\nselect 1 from dual;",
         {{u"insert into t values ('a;\nb') ", SQL_KIND_SQL, 2},
          {u"select 1 from dual ", SQL_KIND_QUERY, 3}}},
        {u"insert into t values (q'[a;\n]');\ncommit;",
         {{u"insert into t values (q'[a;\n]') ", SQL_KIND_SQL, 2}, {u"commit ", SQL_KIND_SQL, 3}}},
        {u"insert into t values (Q'!x;!');\ncommit;",
         {{u"insert into t values (Q'!x;!') ", SQL_KIND_SQL, 1}, {u"commit ", SQL_KIND_SQL, 2}}},
        // A quote opened by the line end closes only at a line end followed by the quote.
        {u"select q'\na'b;\n';", {{u"select q'\na'b;\n' ", SQL_KIND_QUERY, 3}}},
        {u"select 1 /* ; */\nfrom dual -- ;\n;",
         {{u"select 1 /* ; */\nfrom dual -- ;\n ", SQL_KIND_QUERY, 3}}},
        {u"select 1 from dual; /* open\nstill ; */ select 2 from dual;",
         {{u"select 1 from dual  /* open", SQL_KIND_QUERY, 1},
          {u"still ; */ select 2 from dual ", SQL_KIND_SQL, 2}}},
        // REM lines and comments before the first token stay in the text.
        {u"rem setup\nREM\n-- c\n/* d */ select * from emp;",
         {{u"rem setup\nREM\n-- c\n/* d */ select * from emp ", SQL_KIND_QUERY, 4}}},
        {u"remark;", {{u"remark ", SQL_KIND_SQL, 1}}},
        {u"-- only\n/* comments */", {{u"-- only\n/* comments */", SQL_KIND_SQL, 2}}},
        {u"with x as (select 1 from dual) select * from x;",
         {{u"with x as (select 1 from dual) select * from x ", SQL_KIND_QUERY, 1}}},
        {u"((select 1 from dual));", {{u"((select 1 from dual)) ", SQL_KIND_QUERY, 1}}},
        {u"drop table \"T\"", {{u"drop table \"T\" ", SQL_KIND_SQL, 1}}},
        {u"select 1 from dual", {{u"select 1 from dual", SQL_KIND_QUERY, 1}}},
    };
    for (const Case& c : kCases)
        EXPECT_EQ(Split(c.script), c.statements) << to_utf8(c.script);
}

TEST_F(SqlBuffer, AgreesWithAWholeBufferRescanOnGeneratedScripts)
{
    // The pieces are chosen to collide: halves of quotes and comments, slash rows, keywords that
    // open blocks, a wide blank and surrogates without their partner. Line breaks, blanks and
    // semicolons appear several times so that they are drawn more often and statements do end.
    static const char16_t* const kPieces[] = {
        u"select",  u"begin", u"end",     u"create",     u"or",     u"replace", u"procedure",
        u"package", u"body",  u"declare", u"with",       u"desc",   u"rem",     u"REM",
        u"x",       u" ",     u" ",       u"  ",         u"\n",     u"\n",      u"\n",
        u"\n/\n",   u"/",     u";",       u";",          u";",      u"'",       u"''",
        u"\"",      u"q'",    u"Q'[",     u"]'",         u"q'!",    u"!'",      u"--",
        u"/*",      u"*/",    u"@",       u"!",          u"(",      u")",       u"<<",
        u">>",      u",",     u"\u3000",  u"\U0001F600", u"\xD800", u"\t",      u"q",
        u"'\n",     u"\n;",   u"q'\n",    u"\xDC00",     u"a-b",    u"N'",      u"*",
        u"-",
    };
    // The fixed seed makes a failing script come up again on the next run with the same standard
    // library.
    std::mt19937 rng(20261214);
    std::uniform_int_distribution<size_t> pick(0, std::size(kPieces) - 1);
    std::uniform_int_distribution<int> length(1, 40);
    // One counter for each real kind; SQL_KIND_NONE comes after them and serves as the size.
    int kinds[SQL_KIND_NONE] = {};
    for (int i = 0; i < 4000; ++i) {
        std::u16string script;
        for (int n = length(rng); n > 0; --n)
            script += kPieces[pick(rng)];
        // Every 50th script gets a NUL unit in its middle. Rows are copied by length but scanned
        // as NUL-terminated text, and both splitters have to agree on what that gives.
        if (i % 50 == 0)
            script.insert(script.size() / 2, 1, u'\0');
        CEditData d;
        d.m_strToken = &g_sql_token;
        LoadText(d, script);
        CSqlBuffer buffer;
        RescanSplitter reference;
        // Unlike SplitWith, this loop does not skip blank rows, so statements that begin with
        // empty rows are compared too. It ends because the reference returns a row past its start
        // and the two results have just been asserted equal.
        for (int row = 0; row < d.GetLineCount();) {
            int next = buffer.GetNextSql(row, &d);
            int expected = reference.GetNextSql(row, d);
            std::u16string text(buffer.GetSql(), static_cast<size_t>(buffer.GetSqlLength()));
            ASSERT_EQ(next, expected) << to_utf8(script) << " from row " << row;
            ASSERT_EQ(to_utf8(text), to_utf8(reference.m_text)) << to_utf8(script);
            ASSERT_EQ(buffer.GetKind(), reference.m_kind) << to_utf8(script);
            // The kind is safe to use as an index here because it was matched with the reference,
            // which does not produce SQL_KIND_NONE.
            ++kinds[buffer.GetKind()];
            row = next;
        }
    }
    // The generated scripts reach every kind of statement.
    for (int kind = 0; kind < SQL_KIND_NONE; ++kind)
        EXPECT_GT(kinds[kind], 100) << kind;
}

TEST_F(SqlBuffer, FirstTokenAndPositionsMapBackToRows)
{
    CEditData d;
    d.m_strToken = &g_sql_token;
    LoadText(d, u"select 1 from dual;\n\n-- next\n  update t\n  set a = 1;");
    CSqlBuffer buffer;
    // Before the first call there is no statement, and the kind says so.
    EXPECT_EQ(buffer.GetKind(), SQL_KIND_NONE);
    ASSERT_EQ(buffer.GetNextSql(0, &d), 1);
    ASSERT_EQ(buffer.GetNextSql(2, &d), 5);
    // The first token points into the text, and an offset in the text maps to row and column.
    ASSERT_NE(buffer.GetFirstToken(), nullptr);
    // The distance from the start of the text is what a caller needs to place a cursor or an error
    // position in the editor.
    long offset = buffer.GetFirstToken() - buffer.GetSql();
    // "-- next" has 7 units, its line break is 1 and the indent is 2, which makes 10.
    EXPECT_EQ(offset, 10);
    std::u16string text(buffer.GetSql());
    int row = 2, col = 0;
    // Each line break in the text stands for one row of the editor. Starting at row 2, the break
    // at offset 7 leads to row 3, and the two blanks after it give column 2, where "update"
    // stands.
    for (long i = 0; i < offset; ++i) {
        if (text[static_cast<size_t>(i)] == u'\n') {
            ++row;
            col = 0;
        } else {
            ++col;
        }
    }
    EXPECT_EQ(std::u16string(d.GetLineText(row) + col, 6), u"update");

    LoadText(d, u"-- nothing");
    // The buffer is used again on purpose: the first token of the previous statement must not
    // survive into one that consists of a comment. Its kind is plain SQL, not none, because text
    // was gathered.
    EXPECT_EQ(buffer.GetNextSql(0, &d), 1);
    EXPECT_EQ(buffer.GetFirstToken(), nullptr);
    EXPECT_EQ(buffer.GetKind(), SQL_KIND_SQL);
}

TEST_F(SqlBuffer, BufferGrowsByDoublingAndFreesToNone)
{
    CEditData d;
    d.m_strToken = &g_sql_token;
    std::u16string script = u"select '";
    script += std::u16string(5000, u'x');
    script += u"' from dual;";
    LoadText(d, script);
    CSqlBuffer buffer;
    EXPECT_EQ(buffer.GetNextSql(0, &d), 1);
    // The script has 8 + 5000 + 12 = 5020 units. That does not fit in 4096, so doubling ends at
    // 8192.
    EXPECT_EQ(buffer.GetCapacity(), 8192);
    EXPECT_EQ(buffer.GetKind(), SQL_KIND_QUERY);
    // The length equals the script's because the final semicolon was replaced by a blank.
    EXPECT_EQ(buffer.GetSqlLength(), static_cast<int>(script.size()));
    // A request below the present capacity gives back the same storage, so the text in it stays
    // where it is.
    EXPECT_EQ(buffer.AllocSqlBuf(100), buffer.GetSql());
    // Freeing returns the object to the condition of a new one: no storage, no capacity and no
    // kind.
    buffer.FreeSqlBuf();
    EXPECT_EQ(buffer.GetSql(), nullptr);
    EXPECT_EQ(buffer.GetCapacity(), 0);
    EXPECT_EQ(buffer.GetKind(), SQL_KIND_NONE);
}

TEST_F(SqlBuffer, AllocationFailureStopsTheRunWithAMessage)
{
    CEditData d;
    d.m_strToken = &g_sql_token;
    LoadText(d, u"select 1 from dual;");
    CSqlBuffer buffer;
    // The recorder takes the place of the message box, so the test can read the text without
    // anyone having to close a dialog.
    ModalRecorder modal;
    {
        // Allocations fail only inside this block. The retry at the end of the test runs after it
        // and must succeed with the same object.
        AllocFailer fail;
        // The -1 is the negative row on which SplitWith, like any caller that loops over
        // statements, has to stop.
        EXPECT_EQ(buffer.GetNextSql(0, &d), -1);
    }
    ASSERT_EQ(modal.requests().size(), 1u);
    EXPECT_EQ(to_utf8(modal.requests()[0].text), "メモリが確保できません(error in AllocSqlBuf())");
    // The failed attempt leaves no capacity recorded for storage that was not obtained.
    EXPECT_EQ(buffer.GetCapacity(), 0);
    EXPECT_EQ(buffer.GetNextSql(0, &d), 1);
}

// The function judges a single row with no knowledge of the rows around it. A literal left open on
// the row does not hide its semicolon, so "insert into t values ('a;" gives 1, while the closed
// 'a;' gives 0. The splitter reads the rows together and decides otherwise, which the last check
// shows.
TEST_F(SqlBuffer, HasSqlTerminatorIsRowLocal)
{
    struct Case {
        const char16_t* row;
        int result;
    };
    // A result of 1 needs a semicolon with nothing but blanks or comments after it, even a comment
    // left open. "select 1; select 2" gives 0 because a token follows.
    const Case kCases[] = {
        {u"select 1 from dual;", 1},
        {u"select 1 from dual;  -- done", 1},
        {u"select 1 from dual; /* open", 1},
        {u"select 1; select 2", 0},
        {u"select 1 -- ;", 0},
        {u"select 1 /* ; */", 0},
        {u"insert into t values ('a;", 1},
        {u"select 'a;' from dual", 0},
        {u"select \"a;\" from dual", 0},
        {u"select q'[;]' from dual", 0},
        {u"", 0},
    };
    for (const Case& c : kCases) {
        CEditData d;
        d.m_strToken = &g_sql_token;
        LoadText(d, c.row);
        EXPECT_EQ(HasSqlTerminator(&d, 0), c.result) << to_utf8(c.row);
    }
    // The splitter does not see the semicolon inside the literal and goes on.
    EXPECT_EQ(Split(u"insert into t values ('a;\nb');").size(), 1u);
}
