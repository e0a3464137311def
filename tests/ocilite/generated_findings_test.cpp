// Statements the query generator found answered wrong, kept as cases once mended: each shows
// its class over a few forms (scripts/sqlcheck.sh finds more of the same).
#include <gtest/gtest.h>

#include "one_session_fixture.h"
#include "statement_cases.h"

namespace {

class OciliteGeneratedFindings : public OneSessionFixture {};

// An ordered aggregate whose call came apart in translation must fail as a statement, never
// take the process down reading an argument it does not have.
TEST_F(OciliteGeneratedFindings, PercentileOverAnUnreadOrderingFailsCleanly)
{
    ASSERT_EQ(sql->exec("create table pf (id number, k number)"), OCI_SUCCESS) << sql->error_text();
    ASSERT_EQ(sql->exec("insert into pf values (1, 2)"), OCI_SUCCESS);
    ASSERT_EQ(sql->exec("insert into pf values (null, 2)"), OCI_SUCCESS);
    for (const char* fn : {"percentile_cont", "percentile_disc"}) {
        const std::string q = std::string("select k, ") + fn +
                              "(0.5) within group (order by id / -5 nulls first) from pf group by k";
        Rows rows = sql->query(q);
        if (sql->error_code() == 0) {
            EXPECT_EQ(rows, (Rows{{"2", "-.2"}})) << q;
        }
    }
}

class OciliteGroupingSetFindings : public OneSessionFixture {
protected:
    void SetUp() override
    {
        OneSessionFixture::SetUp();
        for (const char* s : {"create table gf_a (id number, m number)", "insert into gf_a values (1, 3)",
                              "insert into gf_a values (2, null)", "create table gf_b (id number, k number, t varchar2(4))",
                              "insert into gf_b values (1, 5, 'a')", "insert into gf_b values (2, 6, 'ab')",
                              "insert into gf_b values (3, 6, null)"})
            ASSERT_EQ(sql->exec(s), OCI_SUCCESS) << s << "\n" << sql->error_text();
    }
};

// A grouping key that is an expression is NULL in the rows of the sets that leave it out, and
// whole in the others (its columns are not left out one by one); GROUPING and GROUPING_ID read
// it; a number inside it is no constant key.
TEST_F(OciliteGroupingSetFindings, ExpressionKeysUnderRollupAndCube)
{
    check_cases(*sql, {
        {"select -id k1, id k2 from gf_b group by rollup(-id, id) order by 1, 2",
         {{"-3", "3"}, {"-3", "NULL"}, {"-2", "2"}, {"-2", "NULL"}, {"-1", "1"}, {"-1", "NULL"}, {"NULL", "NULL"}}},
        {"select t || t k1, t k2 from gf_b group by rollup(t || t, t) order by 1, 2",
         {{"aa", "a"}, {"aa", "NULL"}, {"abab", "ab"}, {"abab", "NULL"}, {"NULL", "NULL"}, {"NULL", "NULL"},
          {"NULL", "NULL"}}},
        {"select 1 + m k1, grouping(1 + m) g from gf_a group by rollup(1 + m) order by 2, 1",
         {{"4", "0"}, {"NULL", "0"}, {"NULL", "1"}}},
        {"select 1 + m + 2 k1, grouping_id(1 + m, id) g from gf_a group by rollup(1 + m, id) order by 2, 1",
         {{"6", "0"}, {"NULL", "0"}, {"6", "1"}, {"NULL", "1"}, {"NULL", "3"}}},
        {"select decode(k, 5, 'five', 'other') k1, count(*) from gf_b group by cube(decode(k, 5, 'five', 'other')) "
         "order by 2",
         {{"five", "1"}, {"other", "2"}, {"NULL", "3"}}},
        {"select nvl(k, 5) k1, count(*) from gf_b group by rollup(nvl(k, 5)) order by 2",
         {{"5", "1"}, {"6", "2"}, {"NULL", "3"}}},
    });
}

// A constant key (a number, a negative one, a text) is in the sets that name it: GROUPING and
// GROUPING_ID read 0 for it there and 1 elsewhere, under GROUPING SETS, ROLLUP and CUBE.
TEST_F(OciliteGroupingSetFindings, GroupingOfConstantKeys)
{
    check_cases(*sql, {
        {"select grouping(2) g, count(*) from gf_b group by grouping sets ((2), ()) order by 1",
         {{"0", "3"}, {"1", "3"}}},
        {"select k, grouping(k) gk, grouping(1) g1, count(*) from gf_b "
         "group by grouping sets ((k, 1), (k), ()) order by 1, 3",
         {{"5", "0", "0", "1"}, {"5", "0", "1", "1"}, {"6", "0", "0", "2"}, {"6", "0", "1", "2"},
          {"NULL", "1", "1", "3"}}},
        {"select grouping(-1) g, grouping_id(k, -1) gi, count(*) from gf_b group by rollup(k, -1) "
         "order by 2, 3",
         {{"0", "0", "1"}, {"0", "0", "2"}, {"1", "1", "1"}, {"1", "1", "2"}, {"1", "3", "3"}}},
        {"select grouping('x') g, count(*) from gf_a group by cube('x') order by 1",
         {{"0", "2"}, {"1", "2"}}},
    });
}

// Ordered aggregates (WITHIN GROUP) under ROLLUP and CUBE, and compared in HAVING on either side.
TEST_F(OciliteGroupingSetFindings, OrderedAggregatesUnderGroupingSetsAndInHaving)
{
    check_cases(*sql, {
        {"select k, listagg(t, ',') within group (order by t) from gf_b group by rollup(k) order by 1",
         {{"5", "a"}, {"6", "ab"}, {"NULL", "a,ab"}}},
        {"select k, percentile_cont(0.5) within group (order by id) from gf_b group by cube(k) order by 1",
         {{"5", "1"}, {"6", "2.5"}, {"NULL", "2"}}},
        {"select k, percentile_disc(0.5) within group (order by 1 desc) from gf_b group by cube(k) order by 1",
         {{"5", "1"}, {"6", "1"}, {"NULL", "1"}}},
        {"select k from gf_b group by k having percentile_disc(0.5) within group (order by id) < 2", {{"5"}}},
        {"select k from gf_b group by k having 2 > percentile_disc(0.5) within group (order by id)", {{"5"}}},
        {"select k from gf_b group by k having percentile_cont(0.5) within group (order by id desc) >= 2.5 "
         "order by 1",
         {{"6"}}},
    });
}

} // namespace
