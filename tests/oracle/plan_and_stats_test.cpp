// Explain plan and autotrace statistics through the secondary session: the plan text of a join,
// the message for a missing plan table, no plan rows left behind by a failing statement, the
// session's SID, statistics deltas after a sorting query and the delta report.
#include "access_fixture.h"

#include "oracle/explain_plan.h"
#include "oracle/main_session.h"
#include "oracle/oci_select.h"
#include "oracle/oci_sub_session.h"
#include "oracle/session_stats.h"
#include "platform/base/msg_buf.h"
#include "support/u16.h"

namespace {

// The functions under test take no secondary session as an argument; they use the one that SetUp
// creates. Tests that need a failing login replace it, and TearDown cleans up whichever one is
// current.
class PlanAndStatsTest : public AccessTest {
protected:
    void SetUp() override
    {
        AccessTest::SetUp();
        exec(u"create table dept (deptno number primary key, dname varchar2(20))");
        exec(u"create table emp (empno number primary key, ename varchar2(20), deptno number)");
        // The remainder spreads the 30 employees evenly over departments 0, 1 and 2, ten each. As
        // dept gets a row for department 0 alone, the join matches ten of them.
        for (int i = 1; i <= 30; ++i)
            exec(u"insert into emp values (" + num(i) + u", 'E" + num(i) + u"', " + num(i % 3) +
                 u")");
        exec(u"insert into dept values (0, 'A')");
        // Another session sees rows only once they are committed.
        exec(u"commit");
        sub =
            oci_sub_session_create(u"SCOTT", u"tiger", u"TESTDB", nullptr, CONNECT_MODE_NORMAL, 60);
        ASSERT_NE(sub, nullptr);
    }
    void TearDown() override
    {
        oci_sub_session_stop(sub);
        oci_sub_session_free(sub);
        // The SID is a global, so it is put back to -1 to keep one test's value from reaching the
        // next.
        g_session_sid = -1;
        AccessTest::TearDown();
    }
    // Widening char by char is enough because the decimal digits and the minus sign are plain
    // ASCII.
    static std::u16string num(int n)
    {
        std::string s = std::to_string(n);
        return std::u16string(s.begin(), s.end());
    }

    oci_sub_session* sub = nullptr;
};

TEST_F(PlanAndStatsTest, PlanOfAJoinIsIndentedByLevelWithTheCostOnTop)
{
    exec(kCreatePlanTable);
    ASSERT_EQ(explain_plan(ds,
                           u"select e.ename, d.dname from emp e, dept d where e.deptno = "
                           u"d.deptno order by e.ename",
                           msg),
              ORARC_OK)
        << to_utf8(msg);
    ASSERT_EQ(column_names(), (std::vector<std::u16string>{u"QUERYPLAN"}));
    std::vector<std::u16string> lines = column(u"QUERYPLAN");
    // The statement line, the sort and one access for each of the two tables make at least four
    // lines, whatever join the optimizer picks.
    ASSERT_GE(lines.size(), 4u);
    // Searching backwards from position 0 can match nowhere but at the start, so a result of 0
    // means "starts with".
    EXPECT_EQ(lines[0].rfind(u"SELECT STATEMENT", 0), 0u) << to_utf8(lines[0]);
    EXPECT_NE(lines[0].find(u"Cost = "), std::u16string::npos);
    // The sort is one level below the statement, which shows as four leading blanks.
    EXPECT_EQ(lines[1].rfind(u"    SORT ORDER BY", 0), 0u) << to_utf8(lines[1]);
    bool emp = false, dept = false;
    // Which table comes first is the optimizer's choice, so both names are looked for on every
    // line. The blanks around them keep a longer name that contains EMP or DEPT from matching.
    for (const auto& line : lines) {
        emp = emp || line.find(u" EMP ") != std::u16string::npos;
        dept = dept || line.find(u" DEPT ") != std::u16string::npos;
    }
    EXPECT_TRUE(emp && dept);
    // The count runs on the main session, so it would show plan rows that had been committed and
    // left behind.
    EXPECT_EQ(query_first(session, u"select count(*) from plan_table"), u"0");
}

TEST_F(PlanAndStatsTest, MissingPlanTableAndFailingStatementsLeaveNothingBehind)
{
    // A database older than every user's PLAN_TABLE.
    ASSERT_TRUE(db->run_script("SYS", "drop public synonym plan_table"));
    EXPECT_EQ(explain_plan(ds, u"select * from emp", msg), ORARC_OCI_ERROR);
    EXPECT_EQ(to_utf8(msg), "PLAN_TABLEが存在しないため，この機能を実行できません。\n"
                            "$ORACLE_HOME/rdbms/admin/utlxplan.sqlを実行してください。\n");

    exec(kCreatePlanTable);
    // This row plays the part of an earlier plan that is deleted before a new one is made. It must
    // be committed, or the secondary session could not see it and the count of 1 below would prove
    // nothing about its rollback.
    exec(u"insert into plan_table (statement_id, id) values ('tarn_edit', 0)");
    exec(u"commit");
    EXPECT_EQ(explain_plan(ds, u"select * from no_such_table", msg), ORARC_OCI_ERROR);
    EXPECT_NE(to_utf8(msg).find("ORA-00942"), std::string::npos) << to_utf8(msg);
    EXPECT_EQ(query_first(session, u"select count(*) from plan_table"), u"1")
        << "the failed step's delete is rolled back with it";
    // A null statement has to come back as an error code and not as a crash.
    EXPECT_EQ(explain_plan(ds, nullptr, msg), ORARC_OCI_ERROR);

    // Without a secondary session there is nothing to explain on.
    oci_sub_session_stop(sub);
    oci_sub_session_free(sub);
    // The wrong password does no harm yet; the login is tried inside explain_plan, which passes
    // the database's message on in msg.
    sub = oci_sub_session_create(u"SCOTT", u"wrong", u"TESTDB", nullptr, CONNECT_MODE_NORMAL, 60);
    EXPECT_NE(explain_plan(ds, u"select * from emp", msg), ORARC_OK);
    EXPECT_NE(to_utf8(msg).find("ORA-01017"), std::string::npos) << to_utf8(msg);
}

TEST_F(PlanAndStatsTest, StatisticsDeltaShowsTheSortOfAQuery)
{
    // ReadSessionStats picks its rows by this global, so it must be set before the first snapshot.
    // The query on v$mystat then confirms that it is the main session's own SID.
    g_session_sid = GetSessionSid();
    ASSERT_GT(g_session_sid, 0) << to_utf8(g_msg_buf);
    EXPECT_EQ(std::u16string(query_first(session, u"select sid from v$mystat where rownum = 1")),
              num(g_session_sid));

    // The two snapshots enclose a single query on the main session. Since they are read through
    // the secondary session, reading them adds no sort of its own and the difference can be tested
    // for exactly 1.
    SessionStats before, after;
    ASSERT_EQ(ReadSessionStats(&before), ORARC_OK);
    oci_dataset* rows = nullptr;
    oci_init_dataset(&rows);
    ASSERT_EQ(oci_select(session, rows, u"select ename from emp order by ename desc", 10, msg, u""),
              ORARC_OK);
    oci_delete_dataset(&rows);
    ASSERT_EQ(ReadSessionStats(&after), ORARC_OK);
    // Values stand in the order of the report's lines, counted from 0: recursive calls is 0, bytes
    // sent is 5 and sorts (memory) is 8.
    constexpr int kSortsMemory = 8;
    EXPECT_EQ(after.values[kSortsMemory] - before.values[kSortsMemory], 1);
    EXPECT_GT(after.values[5], before.values[5]) << "bytes sent";

    WCHAR report[SESSION_STATS_REPORT_UNITS];
    // The row count is not a statistic from the database. The caller passes it in, and it becomes
    // the last line of the report.
    PrintSessionStatsDelta(&before, &after, 30, report);
    std::string text = to_utf8(report);
    EXPECT_NE(text.find("sorts (memory)                                    1\n"), std::string::npos)
        << text;
    EXPECT_NE(text.find("rows processed                                   30\n"), std::string::npos)
        << text;
}

TEST_F(PlanAndStatsTest, StatisticsWithoutSessionsAreZero)
{
    // No session has SID -1, so the read succeeds with an empty result and every value has to be
    // 0.
    g_session_sid = -1;
    SessionStats stats;
    ASSERT_EQ(ReadSessionStats(&stats), ORARC_OK);
    for (long long v : stats.values)
        EXPECT_EQ(v, 0) << "no rows for SID -1";

    oci_sub_session_stop(sub);
    oci_sub_session_free(sub);
    sub = oci_sub_session_create(u"SCOTT", u"wrong", u"TESTDB", nullptr, CONNECT_MODE_NORMAL, 60);
    // The 7 is a leftover from an earlier read. It has to be gone after the failed login, so that
    // a caller who ignores the return code does not report old numbers.
    stats.values[0] = 7;
    EXPECT_NE(ReadSessionStats(&stats), ORARC_OK);
    EXPECT_EQ(stats.values[0], 0);
}

// This needs no database: the report is computed from two structures filled by hand.
TEST(SessionStatsReport, DifferencesAre64BitAndKeepTheirSign)
{
    SessionStats before{}, after{};
    // A counter that goes from 10 to 4 must print -6, not a huge unsigned number.
    before.values[0] = 10;
    after.values[0] = 4;
    before.values[4] = 1;
    // The difference of 5000000000 is above 4294967295, so 32-bit arithmetic anywhere on the way
    // would cut it.
    after.values[4] = 5'000'000'001LL;
    WCHAR report[SESSION_STATS_REPORT_UNITS];
    PrintSessionStatsDelta(&before, &after, -1, report);
    EXPECT_EQ(to_utf8(report), "recursive calls                                  -6\n"
                               "db block gets                                     0\n"
                               "consistent gets                                   0\n"
                               "physical reads                                    0\n"
                               "redo size                                5000000000\n"
                               "bytes sent via SQL*Net to client                  0\n"
                               "bytes received via SQL*Net from client            0\n"
                               "SQL*Net roundtrips to/from client                 0\n"
                               "sorts (memory)                                    0\n"
                               "sorts (disk)                                      0\n"
                               "rows processed                                   -1\n");
    // A statistic that is not in the result set counts as 0, which is also how an empty result
    // turns into zeros.
    oci_dataset empty{};
    EXPECT_EQ(lookup_stat_value(&empty, u"redo size"), 0);
}

} // namespace
