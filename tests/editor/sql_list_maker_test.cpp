// The SQL context list against ocilite with a small schema: columns after "alias." for a table,
// a view, a synonym, a WITH query and an inline view; objects after "owner.", a sequence's and a
// package's members; database links after "@"; tablespaces after TABLESPACE; the caches; the
// cases that give no list; and lookups that are cancelled or run out of time.
#include "controls/edit/code_assist_data.h"
#include "editor/cancel_hook_guard.h"
#include "editor/object_candidates.h"
#include "editor/sql_edit_ctrl.h"
#include "editor/sql_list_maker.h"
#include "editor/table_column_cache.h"
#include "oracle/connection_state.h"
#include "oracle/main_session.h"
#include "oracle/oci_exec.h"
#include "oracle/oci_loader.h"
#include "oracle/oci_session.h"
#include "platform/base/key_state.h"
#include "platform/base/msg_buf.h"
#include "platform/base/wformat.h"
#include "settings/option_data.h"
#include "sql_caret_text.h"
#include "support/ocilite_db.h"
#include "support/qt_app.h"
#include "support/scott_session.h"
#include "support/u16.h"
#include "text/edit_data.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using Rows = std::vector<std::string>;

// The order matters: the tables come before the view and the synonym on emp, and the package
// before its body. The order of emp's columns is also the order the unsorted column lists are
// expected in.
const char16_t* const kSchema[] = {
    u"create table emp (empno number(4), ename varchar2(10), deptno number(2))",
    u"create table dept (deptno number(2), dname varchar2(14))",
    u"create table ids (emp_id number, empno number)",
    u"comment on column emp.ename is 'Employee name'",
    u"create view emp_v as select empno, ename from emp",
    u"create synonym e_syn for emp",
    u"create sequence emp_seq",
    u"create package emp_pkg as procedure hire(n number); function total return number; end;",
    u"create package body emp_pkg as procedure hire(n number) is begin null; end; "
    u"function total return number is begin return 0; end; end;",
};

// Fills dictionary tables directly. The PUBLIC link and the quota of OTHER are there to be left
// out: the lists expected for SCOTT hold neither ALL.WORLD nor SECRET.
const char kSeed[] =
    "INSERT INTO dict_db_links VALUES ('SCOTT', 'SALES.WORLD', 'SCOTT', 'h1', NULL);"
    "INSERT INTO dict_db_links VALUES ('SCOTT', 'HR.WORLD', 'SCOTT', 'h2', NULL);"
    "INSERT INTO dict_db_links VALUES ('PUBLIC', 'ALL.WORLD', NULL, 'h3', NULL);"
    "INSERT INTO dict_ts_quotas(username, tablespace_name) VALUES ('SCOTT', 'USERS');"
    "INSERT INTO dict_ts_quotas(username, tablespace_name) VALUES ('SCOTT', 'DATA');"
    "INSERT INTO dict_ts_quotas(username, tablespace_name) VALUES ('OTHER', 'SECRET');";

// Runs the list maker on small SQL texts against a database that SetUp fills anew. Make loads a
// text with its caret, empties the list and calls MakeList; List and Names turn the resulting rows
// into strings to compare. Session, connection flag, options, wait limit and the two caches are
// globals that the lookups depend on, so SetUp puts them into a known state and TearDown clears
// the caches, restores the wait limit and closes the session.
class SqlListMakerTest : public ScottSessionTest {
protected:
    void SetUp() override
    {
        // A fatal failure inside the base SetUp returns only from that function; the wrapper ends
        // this one too, before anything uses a session that was not opened.
        ASSERT_NO_FATAL_FAILURE(ScottSessionTest::SetUp());
        g_connected = 1;
        g_user = u"SCOTT";
        // A loaded machine must not turn an ordinary lookup into a timed-out one.
        g_completion_wait_ms = kGenerousWaitMs;
        g_option.DISP_COMMENT_ON_CODE_ASSIST = 0;
        // With all of these at 0 the object list is not narrowed by type, as the first list for
        // "scott." shows.
        for (int& type : g_option.COT)
            type = 0;
        // Sorting is switched off so that columns come in the order they were created; TearDown
        // switches it on again.
        SetColumnSortByName(0);
        // Both caches outlive a test, and an answer kept from an earlier one would hide what this
        // database holds.
        ClearTableColumnCache();
        ClearSynonymCache();
        for (const char16_t* sql : kSchema)
            Exec(sql);
        // A public synonym needs a right SCOTT does not hold.
        ASSERT_TRUE(m_db->run_script("SYS", "create public synonym staff_pkg for scott.emp_pkg"));
        using Seed = int (*)(const char*, const char*, char*, size_t);
        // The function is looked up by name, so the compiler cannot check the cast: Seed has to
        // match the real signature exactly.
        auto seed = reinterpret_cast<Seed>(m_db->symbol("ocilite_admin_seed_dictionary"));
        ASSERT_NE(seed, nullptr);
        char msg[512] = "";
        ASSERT_EQ(seed(OciliteDb::tns(), kSeed, msg, sizeof msg), 0) << msg;
        // The list maker is built on m_ctrl, so the control has to point at the same text that
        // Make passes to MakeList.
        m_ctrl.m_pData = &m_text;
    }
    void TearDown() override
    {
        key_state_clear();
        g_completion_wait_ms = m_savedWaitMs;
        ClearTableColumnCache();
        ClearSynonymCache();
        SetColumnSortByName(1);
        g_connected = 0;
        g_user.Empty();
        // The session may be null when SetUp stopped early. It is logged off before the library is
        // freed, since the logoff still calls into that library.
        if (g_session != nullptr)
            oci_ora_logout(g_session, nullptr);
        g_session = nullptr;
        oci_free_library();
    }
    void Exec(const char16_t* sql)
    {
        // The assertion returns only from Exec, so the calling test records the failure but runs
        // on.
        ASSERT_EQ(oci_exec_sql(g_session, sql, g_msg_buf), ORARC_OK)
            << to_utf8(sql) << ": " << to_utf8(g_msg_buf);
    }
    // MakeList's answer at the caret of text.
    int Make(const char16_t* text)
    {
        SetSqlText(m_text, text);
        // Rows of an earlier call would otherwise stay in front of the new ones.
        m_list.Reset(FALSE);
        return m_maker.MakeList(&m_list, &m_text);
    }
    // The rows as "name kind", or "<no list>" when MakeList answered 0.
    Rows List(const char16_t* text)
    {
        // The marker row keeps a refusal apart from a list that was made but holds no rows.
        if (Make(text) == 0)
            return {"<no list>"};
        Rows rows;
        for (int row = 0; row < m_list.GetRowCount(); ++row)
            rows.push_back(to_utf8(m_list.GetCellText(row, CA_COL_TEXT)) + " " +
                           to_utf8(m_list.GetCellText(row, CA_COL_KIND)));
        return rows;
    }
    Rows Names(const char16_t* text)
    {
        if (Make(text) == 0)
            return {"<no list>"};
        Rows rows;
        for (int row = 0; row < m_list.GetRowCount(); ++row)
            rows.push_back(to_utf8(m_list.GetCellText(row, CA_COL_TEXT)));
        return rows;
    }

    static constexpr int kGenerousWaitMs = 60000;
    // Initialised when the fixture is constructed, which is before SetUp overwrites the global, so
    // it holds the value to restore.
    int m_savedWaitMs = g_completion_wait_ms;
    CEditData m_text;
    CSqlEditCtrl m_ctrl;
    // Takes the address of m_ctrl and so is declared after it: members are built in declaration
    // order and destroyed in reverse.
    CSqlListMaker m_maker{&m_ctrl};
    CCodeAssistData m_list;
};

TEST_F(SqlListMakerTest, ColumnsAfterAliasOfTableViewSynonymWithQueryAndInlineView)
{
    const Rows kEmp = {"EMPNO NUMBER(4)", "ENAME VARCHAR2(10)", "DEPTNO NUMBER(2)"};
    struct Case {
        const char16_t* text;
        Rows expected;
    } const cases[] = {
        {u"select e.| from emp e", kEmp},
        {u"select \"E\".| from emp \"E\"", kEmp},
        {u"select emp.| from emp", kEmp},
        {u"select scott.emp.| from scott.emp", kEmp},
        {u"select v.| from emp_v v", {"EMPNO NUMBER(4)", "ENAME VARCHAR2(10)"}},
        {u"select s.| from e_syn s", kEmp},
        {u"with q as (select deptno, dname from dept) select q.| from q",
         {"DEPTNO NUMBER(2)", "DNAME VARCHAR2(14)"}},
        {u"select i.| from (select ename, deptno from emp) i",
         {"ENAME VARCHAR2(10)", "DEPTNO NUMBER(2)"}},
        // The inline view uses q2, which uses q1: both definitions go in front of it.
        {u"with q1 as (select deptno d1 from dept), q2 as (select d1 from q1)\n"
         u"select v.| from (select * from q2) v",
         {"D1 NUMBER(2)"}},
        {u"select d.| from emp e\njoin dept d on e.deptno = d.deptno",
         {"DEPTNO NUMBER(2)", "DNAME VARCHAR2(14)"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(List(c.text), c.expected) << to_utf8(c.text);
}

TEST_F(SqlListMakerTest, CaretStaysAfterThePointAndTheCommentShowsWhenAsked)
{
    g_option.DISP_COMMENT_ON_CODE_ASSIST = 1;
    ASSERT_EQ(Make(u"select e.| from emp e"), 1);
    // "select e." is nine characters long, so 9 is the place right behind the point.
    EXPECT_EQ(m_text.m_caret.x, 9);
    ASSERT_EQ(m_list.GetRowCount(), 3);
    EXPECT_EQ(to_utf8(m_list.GetCellText(1, CA_COL_COMMENT)), "Employee name");
    // An inline view's columns have no comments.
    ASSERT_EQ(Make(u"select i.| from (select ename from emp) i"), 1);
    EXPECT_EQ(to_utf8(m_list.GetCellText(0, CA_COL_COMMENT)), "");
}

TEST_F(SqlListMakerTest, ColumnsSortByNameInByteOrderWhenAsked)
{
    // The table ids was created with emp_id before empno, so the second expected list shows real
    // sorting and not the order of creation.
    SetColumnSortByName(1);
    EXPECT_EQ(Names(u"select e.| from emp e"), (Rows{"DEPTNO", "EMPNO", "ENAME"}));
    // "N" comes before "_" in byte order.
    EXPECT_EQ(Names(u"select i.| from ids i"), (Rows{"EMPNO", "EMP_ID"}));
}

TEST_F(SqlListMakerTest, ColumnListsComeFromTheCacheUntilItIsClearedOrTheyAreEvicted)
{
    // Makes as many tables as the cache has slots, so that looking up all of them later pushes the
    // entry for emp out.
    for (int i = 0; i < kCompletionCacheSlots; ++i)
        Exec(wfmt_format(u"create table t%d (c%d number)", i, i).c_str());
    ASSERT_EQ(Names(u"select e.| from emp e"), (Rows{"EMPNO", "ENAME", "DEPTNO"}));
    // With the table gone from the database, the same three columns can now come only from the
    // cache.
    Exec(u"drop table emp");
    EXPECT_EQ(Names(u"select e.| from emp e"), (Rows{"EMPNO", "ENAME", "DEPTNO"}));
    // Another spelling is another key.
    EXPECT_EQ(Names(u"select e.| from EMP e"), (Rows{"<no list>"}));
    for (int i = 0; i < kCompletionCacheSlots; ++i) {
        EXPECT_EQ(Names(wfmt_format(u"select x.| from t%d x", i).c_str()).size(), 1u);
    }
    // The lookups in the loop have taken over the slots, so this one goes to the database, where
    // emp no longer exists.
    EXPECT_EQ(Names(u"select e.| from emp e"), (Rows{"<no list>"}));

    Exec(u"create table emp (id number)");
    EXPECT_EQ(Names(u"select x.| from t0 x"), (Rows{"C0"}));
    Exec(u"drop table t0");
    // After the clearing, t0 has to be looked up again; as the table was just dropped, the list
    // disappears.
    ClearTableColumnCache();
    EXPECT_EQ(Names(u"select x.| from t0 x"), (Rows{"<no list>"}));
}

TEST_F(SqlListMakerTest, WithQueriesThatUseEachOtherInACircleGiveNoList)
{
    // Query a needs b and b needs a, so gathering the definitions for the inline view has to end
    // with a refusal and not go round forever.
    EXPECT_EQ(Names(u"with a as (select * from b), b as (select * from a)\n"
                    u"select x.| from (select * from a) x"),
              (Rows{"<no list>"}));
}

TEST_F(SqlListMakerTest, ObjectsOfASchemaSequenceAndPackage)
{
    // The names are in byte order, which puts EMP_V before E_SYN because "M" sorts before "_". A
    // package and its body are two rows with the same name.
    const Rows kScott = {"DEPT TABLE",           "EMP TABLE",        "EMP_PKG PACKAGE",
                         "EMP_PKG PACKAGE BODY", "EMP_SEQ SEQUENCE", "EMP_V VIEW",
                         "E_SYN SYNONYM",        "IDS TABLE"};
    EXPECT_EQ(List(u"select * from scott.|"), kScott);
    EXPECT_EQ(List(u"select emp_seq.| from dual"), (Rows{"NEXTVAL SEQUENCE", "CURRVAL SEQUENCE"}));
    EXPECT_EQ(List(u"begin emp_pkg.|"), (Rows{"HIRE PROCEDURE", "TOTAL FUNCTION"}));
    // A public synonym leads to its package.
    EXPECT_EQ(List(u"begin staff_pkg.|"), (Rows{"HIRE PROCEDURE", "TOTAL FUNCTION"}));
    // A supplied package through the public synonym every database has.
    EXPECT_EQ(
        List(u"begin dbms_output.|"),
        (Rows{"DISABLE PROCEDURE", "ENABLE PROCEDURE", "GET_LINE PROCEDURE", "GET_LINES PROCEDURE",
              "NEW_LINE PROCEDURE", "PUT PROCEDURE", "PUT_LINE PROCEDURE"}));

    // Only the enabled object types, once the object cache forgot the earlier answer.
    g_option.COT[0] = 1; // TABLE
    g_option.COT[1] = 1; // VIEW
    // The narrower options do not show yet, because this answer still comes from the cache.
    // ClearSynonymCache drops the object lists too, and only then are the types filtered.
    EXPECT_EQ(List(u"select * from scott.|"), kScott);
    ClearSynonymCache();
    EXPECT_EQ(List(u"select * from scott.|"),
              (Rows{"DEPT TABLE", "EMP TABLE", "EMP_V VIEW", "IDS TABLE"}));
}

TEST_F(SqlListMakerTest, DatabaseLinksOfTheUserAfterAtAndTablespacesWithAQuota)
{
    // The links were seeded with SALES first, so the expected order also shows that they are
    // sorted by name.
    EXPECT_EQ(List(u"select * from emp@|"),
              (Rows{"HR.WORLD DATABASE LINK", "SALES.WORLD DATABASE LINK"}));
    EXPECT_EQ(List(u"create table x (a number) tablespace |"),
              (Rows{"DATA TABLESPACE", "USERS TABLESPACE"}));
    // The typed part of the name is what the chosen one replaces.
    ASSERT_EQ(Make(u"create table x (a number) TableSpace us|"), 1);
    // The caret has moved back from column 39, behind "us", to 37 where that word begins; the
    // column lists leave it behind the point.
    EXPECT_EQ(m_text.m_caret.x, 37);
    // A point after the keyword does not turn it into an alias or an owner: tablespaces are still
    // offered.
    ASSERT_EQ(Make(u"tablespace.|"), 1);
    EXPECT_EQ(to_utf8(m_list.GetCellText(0, CA_COL_KIND)), "TABLESPACE");
}

TEST_F(SqlListMakerTest, NoListWhereNothingCanFollow)
{
    // The carets stand after a number, after an opening parenthesis, in an unclosed string, in
    // both kinds of comment, after an unknown name, and after "E" where the alias is a lower-case
    // "e".
    const char16_t* const cases[] = {
        u"select 1.| from dual",          u"select (.| from dual",
        u"select 'e.| from emp e",        u"select e.x from emp e -- e.|",
        u"select /* e.| */ 1 from emp e", u"select nosuch.| from dual",
        u"select E.| from emp e",
    };
    for (const char16_t* text : cases)
        EXPECT_EQ(Make(text), 0) << to_utf8(text);
    // The same text gives three columns in other tests, so here only the missing connection can be
    // the reason for the refusal.
    g_connected = 0;
    EXPECT_EQ(Make(u"select e.| from emp e"), 0);
}

TEST_F(SqlListMakerTest, SlowLookupIsCancelledByTheTimeLimitOrEscAndLeavesNoList)
{
    // The user's own view shadows the dictionary's and takes far longer than anyone waits.
    Exec(u"insert into dept values (10, 'SLOW')");
    Exec(u"create view user_ts_quotas as select dname tablespace_name from dept "
         u"where ocilite_sleep(60) is null");
    // A limit of 100 ms against a sleep of 60 seconds, so the lookup is ended by the time limit.
    g_completion_wait_ms = 100;
    EXPECT_EQ(Make(u"alter user scott quota 1m on tablespace |"), 0);
    EXPECT_TRUE(CancelHookGuard::Cancelled());

    // The long limit comes back so that it is Esc that ends the second lookup.
    g_completion_wait_ms = kGenerousWaitMs;
    // Set before the call, because MakeList does not return until the lookup is over. It has to be
    // released again afterwards, or the next ordinary lookup would be cancelled as well.
    key_state_set(VK_ESCAPE, true);
    EXPECT_EQ(Make(u"alter user scott quota 1m on tablespace |"), 0);
    key_state_clear();
    // The session is fine afterwards and the failed answer was not kept.
    EXPECT_EQ(Names(u"select e.| from emp e"), (Rows{"EMPNO", "ENAME", "DEPTNO"}));
    // The cancel hook must not stay on the session once a lookup is over, whether it succeeded or
    // was cancelled.
    EXPECT_EQ(g_session->cancel_cb, nullptr);
}

TEST_F(SqlListMakerTest, AliasRowsForKeywordCompletion)
{
    SetSqlText(m_text, u"select * from emp e1, dept e2, ids ids where e|");
    m_list.Reset(FALSE);
    m_maker.AddAliasCandidates(&m_list, &m_text, u"e");
    // Of the three aliases e1, e2 and ids, the last does not begin with the typed "e".
    ASSERT_EQ(m_list.GetRowCount(), 2);
    for (int row = 0; row < 2; ++row) {
        EXPECT_EQ(to_utf8(m_list.GetCellText(row, CA_COL_KIND)), "ALIAS NAME");
        EXPECT_EQ(to_utf8(m_list.GetCellText(row, CA_COL_EXTRA)), "TABLE ALIAS NAME");
    }
    EXPECT_EQ(to_utf8(m_list.GetCellText(0, CA_COL_TEXT)), "e1");
    EXPECT_EQ(to_utf8(m_list.GetCellText(1, CA_COL_TEXT)), "e2");
    m_list.Reset(FALSE);
    // The typed part is compared with its case, so "E" matches neither e1 nor e2.
    m_maker.AddAliasCandidates(&m_list, &m_text, u"E");
    EXPECT_EQ(m_list.GetRowCount(), 0);
}

} // namespace
