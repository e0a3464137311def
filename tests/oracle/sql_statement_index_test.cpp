// The statement index against the statement-at-caret search it stands for: after random edits
// made while the index is half computed, every caret row must find the statement a fresh
// search from the top finds, and the statements must be the ones a fresh cut gives.
#include "oracle/sql_statement_index.h"

#include "oracle/sql_str_token.h"
#include "support/edit_text.h"
#include "support/u16.h"
#include "text/edit_data.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

// The search the command made before the index: from the top, one statement at a time.
bool SearchFromTop(CEditData& d, int caretRow, int* first, int* next)
{
    CSqlBuffer buffer;
    const int count = d.GetLineCount();
    for (int row = 0;;) {
        int s = row;
        while (s < count && d.IsBlankLine(s))
            ++s;
        if (s >= count || s > caretRow)
            return false;
        const int n = buffer.GetNextSql(s, &d);
        if (n < 0)
            return false;
        if (n > caretRow || n >= count) {
            *first = s;
            *next = n;
            return true;
        }
        row = n;
    }
}

void ExpectAgreesAtEveryRow(CSqlStatementIndex& index, CEditData& d, const std::string& where)
{
    for (int row = 0; row < d.GetLineCount(); ++row) {
        int first = -1, next = -1, wantFirst = -1, wantNext = -1;
        const bool found = index.FindAt(row, &first, &next);
        const bool want = SearchFromTop(d, row, &wantFirst, &wantNext);
        ASSERT_EQ(found, want) << where << " row " << row << "\n" << to_utf8(AllText(d));
        if (want) {
            ASSERT_EQ(first, wantFirst) << where << " row " << row;
            ASSERT_EQ(next, wantNext) << where << " row " << row;
        }
    }
}

class SqlStatementIndex : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_sql_token.initSqlToken();
        m_text.m_strToken = &g_sql_token;
    }
    CEditData m_text;
    CSqlStatementIndex m_index;
};

} // namespace

TEST_F(SqlStatementIndex, FindsTheStatementAtTheCaretAsASearchFromTheTop)
{
    LoadText(m_text, u"select 1 from dual;\n\n\nbegin\n  null;\nend;\n/\n\n"
                     u"update emp\n   set sal = 1;\n@run.sql\ndelete from t\n");
    m_index.Attach(&m_text);
    EXPECT_FALSE(m_index.Step(2));
    ExpectAgreesAtEveryRow(m_index, m_text, "loaded");
    EXPECT_TRUE(m_index.IsComplete());
    ASSERT_EQ(m_index.GetStatements().GetCount(), 5);
    int first = 0, next = 0;
    EXPECT_FALSE(m_index.FindAt(1, &first, &next)) << "blank rows between two statements";
    ASSERT_TRUE(m_index.FindAt(4, &first, &next));
    EXPECT_EQ(first, 3);
    EXPECT_EQ(next, 7);
}

TEST_F(SqlStatementIndex, EditsDuringTheComputationLeaveNoWrongBoundary)
{
    static const char16_t* const kPieces[] = {
        u";",  u"\n",     u"\n\n",    u"/",    u"\n/\n", u"'",  u"--",   u"/*",       u"*/",
        u"x ", u"begin ", u"select ", u"end;", u"q'[",   u"]'", u"@f\n", u"desc t\n", u"",
    };
    std::mt19937 rng(39);
    std::uniform_int_distribution<size_t> piece(0, std::size(kPieces) - 1);
    for (int round = 0; round < 60; ++round) {
        std::u16string script;
        for (int i = 0; i < 40; ++i)
            script += kPieces[piece(rng)];
        LoadText(m_text, script);
        m_index.Attach(&m_text);
        for (int edit = 0; edit < 8; ++edit) {
            m_index.Step(std::uniform_int_distribution<int>(0, 6)(rng));
            // An edit anywhere: before, inside or after what the index has cut so far.
            const int rows = m_text.GetLineCount();
            POINT start = {0, std::uniform_int_distribution<int>(0, rows - 1)(rng)};
            start.x = std::uniform_int_distribution<int>(0, m_text.GetLineLength(start.y))(rng);
            POINT end = start;
            m_text.AdvancePos(&end, std::uniform_int_distribution<int>(0, 12)(rng));
            ASSERT_EQ(m_text.ReplaceRange(start, end, kPieces[piece(rng)]), 0);
            if (edit % 3 == 2)
                m_text.Undo();
        }
        ExpectAgreesAtEveryRow(m_index, m_text, "round " + std::to_string(round));
        if (HasFailure())
            return;
        // What was kept and what was cut again give the statements of a fresh cut.
        CSqlStatementIndex fresh;
        fresh.Attach(&m_text);
        while (!fresh.Step(1000)) {
        }
        ASSERT_TRUE(m_index.IsComplete());
        ASSERT_EQ(m_index.GetStatements().GetCount(), fresh.GetStatements().GetCount());
        for (int i = 0; i < fresh.GetStatements().GetCount(); ++i) {
            EXPECT_EQ(m_index.GetStatements().Get(i).first, fresh.GetStatements().Get(i).first)
                << i;
            EXPECT_EQ(m_index.GetStatements().Get(i).next, fresh.GetStatements().Get(i).next) << i;
        }
    }
}
