// Describe: Oracle type codes, sizes, precision and scale, nullability, character set forms
// and upper-cased names, from the demo tables and from expressions.
#include <gtest/gtest.h>

#include "described_columns.h"

namespace {

// Compares field by field rather than whole structs, so a failure names the column and the
// attribute that differ.
void expect_columns(const std::vector<ColumnCase>& got, const std::vector<ColumnCase>& want)
{
    // Guards the indexing below. ASSERT leaves this helper alone; the calling test goes on.
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < got.size(); ++i) {
        EXPECT_EQ(got[i].name, want[i].name);
        EXPECT_EQ(got[i].type, want[i].type) << want[i].name;
        EXPECT_EQ(got[i].size, want[i].size) << want[i].name;
        EXPECT_EQ(got[i].precision, want[i].precision) << want[i].name;
        EXPECT_EQ(got[i].scale, want[i].scale) << want[i].name;
        EXPECT_EQ(got[i].nullable, want[i].nullable) << want[i].name;
        EXPECT_EQ(got[i].csform, want[i].csform) << want[i].name;
    }
}

TEST(OciliteDescribe, DemoTablesReportOracleTypes)
{
    OciliteDb db;
    ASSERT_TRUE(db.ok()) << db.error();
    auto l = db.login();
    ASSERT_EQ(l->rc, OCI_SUCCESS);
    // The fields are name, type, size, precision, scale, nullability and character set form. Type
    // 2 is NUMBER, 1 VARCHAR2 and 12 DATE. A NUMBER reports size 22 whatever its precision: SAL
    // has 7 and 2, DEPTNO 2 and 0. Form 2 marks the national character set, 0 a column without
    // text.
    expect_columns(
        describe(*l, "select empno e, ename, ename_kanji, hiredate, sal, deptno from emp"),
        {{"E", 2, 22, 4, 0, 0, 0},
         {"ENAME", 1, 10, 0, 0, 1, 1},
         {"ENAME_KANJI", 1, 40, 0, 0, 1, 2},
         {"HIREDATE", 12, 7, 0, 0, 1, 0},
         {"SAL", 2, 22, 7, 2, 1, 0},
         {"DEPTNO", 2, 22, 2, 0, 1, 0}});
    // 112 is CLOB, 113 BLOB, 180 TIMESTAMP and 96 CHAR. For the timestamp the scale is the
    // fractional seconds' digits, 6; for HOURS, precision 0 with scale -127 means a NUMBER
    // declared without either. The join needs no rows, as the types come from the statement.
    expect_columns(describe(*l, "select body, attachment, modified, code, hours from document, "
                                "project, project_member where 1 = 0"),
                   {{"BODY", 112, 4000, 0, 0, 1, 1},
                    {"ATTACHMENT", 113, 4000, 0, 0, 1, 0},
                    {"MODIFIED", 180, 11, 0, 6, 1, 0},
                    {"CODE", 96, 4, 0, 0, 1, 1},
                    {"HOURS", 2, 22, 0, -127, 1, 0}});
}

// Unquoted names are reported in upper case and quoted ones as written. An expression without an
// alias is named by its own text, upper-cased and without spaces: 'ab' || ename becomes
// 'AB'||ENAME, with a size of 2 + 10 = 12. Computed numbers report precision 0 and scale -127.
TEST(OciliteDescribe, NamesFollowOracleCaseRulesAndExpressionsGetTypes)
{
    OciliteDb db;
    ASSERT_TRUE(db.ok()) << db.error();
    auto l = db.login();
    SqlSession sql(*l);
    // The table mixes both kinds of name: "Mixed" and "lower" keep their case and must be quoted
    // in queries, while Upper is stored as UPPER and can be written in any case.
    ASSERT_EQ(sql.exec("create table \"Mixed\" (\"lower\" varchar2(5), Upper number(3))"),
              OCI_SUCCESS)
        << sql.error_text();
    expect_columns(
        describe(*l, "select \"lower\", upper, upper \"alias\" from \"Mixed\""),
        {{"lower", 1, 5, 0, 0, 1, 1}, {"UPPER", 2, 22, 3, 0, 1, 0}, {"alias", 2, 22, 3, 0, 1, 0}});
    // Executing (not describe-only) describes too.
    expect_columns(describe(*l,
                            "select count(*), sal * 2 doubled, 'ab' || ename, sysdate now, "
                            "new_time(sysdate, 'GMT', 'EST') + 1 later from emp group by sal, ename",
                            OCI_DEFAULT),
                   {{"COUNT(*)", 2, 22, 0, -127, 1, 0},
                    {"DOUBLED", 2, 22, 0, -127, 1, 0},
                    {"'AB'||ENAME", 1, 12, 0, 0, 1, 1},
                    {"NOW", 12, 7, 0, 0, 1, 0},
                    {"LATER", 12, 7, 0, 0, 1, 0}});
    // A qualified reference to a dictionary column that the view computes is named by the
    // column alone.
    expect_columns(describe(*l, "select l.segment_name, l.\"IN_ROW\" from user_lobs l"),
                   {{"SEGMENT_NAME", 1, 4000, 0, 0, 1, 1}, {"IN_ROW", 1, 4000, 0, 0, 1, 1}});
    // The row address is named ROWID however the query spells it.
    const auto rowids = describe(*l, "select e.rowid, rowid, empno from emp e");
    // The elements are read by index below, so a wrong count has to stop the test here.
    ASSERT_EQ(rowids.size(), 3u);
    EXPECT_EQ(rowids[0].name, "ROWID");
    EXPECT_EQ(rowids[1].name, "ROWID");
    EXPECT_EQ(rowids[2].name, "EMPNO");
}

TEST(OciliteDescribe, RowidIsTheRowAddressForEveryTable)
{
    OciliteDb db;
    ASSERT_TRUE(db.ok()) << db.error();
    auto l = db.login();
    SqlSession sql(*l);
    // An INTEGER key is the engine's own row address; the other table has a hidden one.
    for (const char* ddl :
         {"create table keyed (id integer primary key, v varchar2(5))",
          "create table plain (id number(9) primary key, v varchar2(5))",
          "insert into keyed values (5, 'five')", "insert into plain values (5, 'five')"})
        ASSERT_EQ(sql.exec(ddl), OCI_SUCCESS) << ddl << "\n" << sql.error_text();
    // Each table is read with and without an alias and with ROWID in either case; all four queries
    // must describe alike, whichever kind of row address lies beneath.
    for (const char* query : {"select rowid, id from keyed", "select k.rowid, k.id from keyed k",
                              "select ROWID, id from plain", "select p.rowid, id from plain p"}) {
        const auto cols = describe(*l, query);
        ASSERT_EQ(cols.size(), 2u) << query;
        EXPECT_EQ(cols[0].name, "ROWID") << query;
        // 11 is Oracle's internal type code for ROWID and 10 the size of an extended one. A plain
        // number here would mean that the engine's own row address shows through.
        EXPECT_EQ(cols[0].type, 11) << query;
        EXPECT_EQ(cols[0].size, 10) << query;
        EXPECT_EQ(cols[1].name, "ID") << query;
        EXPECT_EQ(cols[1].type, 2) << query;
    }
    // The address read back finds its row.
    for (const char* table : {"keyed", "plain"}) {
        // The address is fetched as text and bound back as text, so the round trip tests both
        // directions of the conversion. Both tables hold one row, 5 and 'five'.
        std::string rowid = sql.one(std::string("select rowid from ") + table + " where id = 5");
        EXPECT_EQ(sql.query(std::string("select v from ") + table + " where rowid = :X0", {rowid}),
                  (Rows{{"five"}}))
            << table;
    }
}

// A view inside views reads its columns as the query it wraps does, however it is nested and
// whether its columns are named or read by *: each level is typed from the text of the one
// around it, not by translating the level again.
TEST(OciliteDescribe, InlineViewsInsideInlineViewsDescribeAsTheQueryTheyWrap)
{
    OciliteDb db;
    ASSERT_TRUE(db.ok()) << db.error();
    auto l = db.login();
    SqlSession sql(*l);
    // The queries cover plain columns, expressions, ROWNUM, grouping and a union. Each column is a
    // bare name or has an alias, because the nested forms below select the columns by name.
    const char* const kQueries[] = {
        "select empno e, ename, ename_kanji, hiredate, sal, deptno from emp",
        "select sal * 2 doubled, 'ab' || ename named, hiredate + 1 next_day, 7 seven from emp",
        "select rownum r, d.dname from dept d where rownum < 3",
        "select deptno, count(*) n, max(hiredate) latest from emp group by deptno",
        "select sal from emp union all select comm from emp",
    };
    for (const char* query : kQueries) {
        // The unnested description is the reference for all the nested forms; no expected values
        // are written out in this test.
        const auto plain = describe(*l, query);
        // Builds the column list from the described names, for example "R, DNAME" for the ROWNUM
        // query. It lets the nested forms name their columns as well as use *.
        std::string names;
        for (const ColumnCase& c : plain)
            names += (names.empty() ? "" : ", ") + c.name;
        const std::string q = query;
        // Has to come before the nested forms, several of which read nested_v; "or replace" lets
        // each round of the loop redefine it.
        ASSERT_EQ(sql.exec("create or replace view nested_v as " + q), OCI_SUCCESS)
            << sql.error_text();
        // Beyond plain nesting, the forms try WITH, unions, stored views, a view listed second
        // after dual, and line breaks around the inner query. The comment holding a lone "(" must
        // not be counted when brackets are matched.
        for (const std::string& nest : std::vector<std::string>{
                 "select * from (" + q + ")", "select * from (select * from (" + q + ") a) b",
              "select v.* from (" + q + ") v", "with w as (" + q + ") select * from w",
              "select * from (" + q + " union all " + q + ")", "select * from nested_v",
                 "select * from (select * from nested_v)",
                 "with w as (select * from (" + q + ")) select * from w",
                 "select * from (select * from (" + q + ") union all select * from nested_v)",
              "select " + names + " from (select " + names + " from (select " + names +
                  " from (" + q + ") a) b) c",
              "select " + names + " from ( /* ( */ select " + names + " from (\n" + q +
                  "\n) c where 1 = 1 ) v",
              "select " + names + " from dual, (select " + names + " from (select " + names +
                  " from (" + q + "))) w"}) {
            const auto nested = describe(*l, nest);
            // The inner loop indexes both lists by the same position, so they must be equally
            // long.
            ASSERT_EQ(nested.size(), plain.size()) << nest;
            for (size_t i = 0; i < plain.size(); ++i) {
                // Every attribute except nullability is compared with the reference, and each
                // message carries the nested query that failed.
                EXPECT_EQ(nested[i].name, plain[i].name) << nest;
                EXPECT_EQ(nested[i].type, plain[i].type) << nest << "\n" << plain[i].name;
                EXPECT_EQ(nested[i].size, plain[i].size) << nest << "\n" << plain[i].name;
                EXPECT_EQ(nested[i].precision, plain[i].precision) << nest << "\n" << plain[i].name;
                EXPECT_EQ(nested[i].scale, plain[i].scale) << nest << "\n" << plain[i].name;
                EXPECT_EQ(nested[i].csform, plain[i].csform) << nest << "\n" << plain[i].name;
            }
        }
    }
}

} // namespace
