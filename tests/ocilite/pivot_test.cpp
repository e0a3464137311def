// PIVOT and UNPIVOT with the server's answers: the implicit grouping by the columns the pivot
// does not name, its column names (value, value alias, alias_aggregate alias, a quoted literal),
// UNPIVOT's row per column or group of columns with NULLs left out unless included, and the
// forms refused.
#include "dialect_fixture.h"

namespace {

// The two tables have gaps on purpose for the expected NULLs: SALES has no row for region W in
// month 3, and Q has a NULL in Q2 for id 1.
class Pivot : public OciliteDialect {
protected:
    void SetUp() override
    {
        OciliteDialect::SetUp();
        // ASSERT_EQ ends SetUp at the first statement that fails, and googletest then skips the
        // test body, so no test runs on half the data.
        for (const char* s :
             {"create table sales (region varchar2(1), month number, amount number)",
              "insert into sales values ('E', 1, 10)", "insert into sales values ('E', 2, 20)",
              "insert into sales values ('E', 3, 30)", "insert into sales values ('W', 1, 5)",
              "insert into sales values ('W', 2, 15)",
              "create table q (id number, q1 number, q2 number, q3 number)",
              "insert into q values (1, 10, null, 30)", "insert into q values (2, 5, 6, 7)"})
            ASSERT_EQ(sql->exec(s), OCI_SUCCESS) << s << "\n" << sql->error_text();
    }
};

TEST_F(Pivot, GroupsByTheOtherColumnsAndNamesColumnsAsTheServerDoes)
{
    // Columns named neither in the aggregate nor after FOR form the groups. Pivoting SALES by
    // month leaves region, so two rows come back; pivoting by region leaves month and gives three.
    // With only region and amount selected nothing is left to group by, and one row results. A
    // combination without rows gives NULL for SUM but 0 for COUNT, as WEST shows in month 3.
    // Inside the parentheses the source's alias S applies, and outside them the pivot's alias P.
    run({
        {"select * from sales pivot (sum(amount) for month in (1, 2, 3)) order by region",
         {{"E", "10", "20", "30"}, {"W", "5", "15", "NULL"}}},
        {"select region, \"1\", \"3\" from sales pivot (sum(amount) for month in (1, 2, 3)) "
         "where region = 'W'",
         {{"W", "5", "NULL"}}},
        {"select month, east_total, east_n, west_total, west_n from (select region, month, amount "
         "from sales) pivot (sum(amount) as total, count(*) as n for region in ('E' as east, 'W' "
         "as west)) order by month",
         {{"1", "10", "1", "5", "1"}, {"2", "20", "1", "15", "1"}, {"3", "30", "1", "NULL", "0"}}},
        {"select \"'E'\", \"'W'\" from sales s pivot (max(s.amount) for region in ('E', 'W')) p "
         "order by p.month",
         {{"10", "5"}, {"20", "15"}, {"30", "NULL"}}},
        {"select * from (select region, amount from sales) pivot (count(distinct amount) for "
         "region in ('E' e, 'X' x))",
         {{"3", "0"}}},
        {"select * from sales pivot xml (sum(amount) for month in (any))", {}, 3001},
        {"select * from sales pivot (amount for month in (1))", {}, 56902},
        {"select * from sales pivot (sum(amount) for month in (select month from sales))",
         {},
         3001},
        {"select * from nosuch pivot (sum(amount) for month in (1))", {}, 942},
    });
}

TEST_F(Pivot, UnpivotGivesARowPerColumnLeavingNullsOutUnlessIncluded)
{
    // An unaliased column is named in upper case, so 'second' sorts after Q3. The sum 58 is 10 +
    // 30 + 5 + 6 + 7, the NULL having been left out. For a group, one value is enough to keep the
    // row: id 1 keeps 10 with NULL, but loses (q2, q2), where both are NULL. A group without an
    // alias joins its column names, as in Q1_Q3. Three columns for two targets give 1730.
    run({
        {"select * from q unpivot (amt for quarter in (q1, q2 as 'second', q3)) order by id, "
         "quarter",
         {{"1", "Q1", "10"},
          {"1", "Q3", "30"},
          {"2", "Q1", "5"},
          {"2", "Q3", "7"},
          {"2", "second", "6"}}},
        {"select quarter, amt from q unpivot include nulls (amt for quarter in (q1, q2)) where id "
         "= 1 order by quarter",
         {{"Q1", "10"}, {"Q2", "NULL"}}},
        {"select sum(amt) from q unpivot exclude nulls (amt for quarter in (q1, q2, q3))",
         {{"58"}}},
        // Column groups: a row per group, NULLs left out where the whole group is NULL.
        {"select * from q unpivot ((a, b) for k in ((q1, q2) as 'x', (q2, q3) as 'y')) order by "
         "id, k",
         {{"1", "x", "10", "NULL"},
          {"1", "y", "NULL", "30"},
          {"2", "x", "5", "6"},
          {"2", "y", "6", "7"}}},
        {"select id, k1, k2, a, b from q unpivot include nulls ((a, b) for (k1, k2) in ((q1, q2) "
         "as ('p', 1), (q3, q2) as ('q', 2))) where id = 1 order by k2",
         {{"1", "p", "1", "10", "NULL"}, {"1", "q", "2", "30", "NULL"}}},
        {"select k, a, b from q unpivot ((a, b) for k in ((q2, q2), (q1, q3))) where id = 1",
         {{"Q1_Q3", "10", "30"}}},
        {"select * from q unpivot ((a, b) for k in ((q1, q2, q3) as 'x'))", {}, 1730},
        // A WITH query as the source.
        {"with w as (select id, q1, q3 from q) select id, quarter, amt from w unpivot (amt for "
         "quarter in (q1, q3)) order by id, quarter",
         {{"1", "Q1", "10"}, {"1", "Q3", "30"}, {"2", "Q1", "5"}, {"2", "Q3", "7"}}},
    });
}

TEST_F(Pivot, RunsInsidePlsql)
{
    // The quoted name "2" is the column for month 2, where region W has 15.
    run({
        {"create table out (v number)", {}},
        {"declare n number; begin select \"2\" into n from sales pivot (sum(amount) for month in "
         "(1, 2)) where region = 'W'; insert into out values (n); end;",
         {}},
        {"select v from out", {{"15"}}},
    });
}

// The expansion is ocilite's own: errors after it and the dictionary speak of the text written.
TEST_F(Pivot, ErrorOffsetsAndViewTextsAreTheWrittenTexts)
{
    // The word nosuch occurs once in each text, so its position in the string is the offset to
    // expect. The second text nests a PIVOT in an UNPIVOT to cover two expansions at once.
    const char* const bad_column[] = {
        "select * from sales pivot (sum(amount) for month in (1, 2)) where nosuch = 1",
        "select * from (select * from sales pivot (sum(amount) for month in (1, 2))) unpivot (a "
        "for m in (\"1\", \"2\")) where nosuch = 1"};
    for (std::string text : bad_column) {
        // The rows are of no interest here; the outcome is read from the session's error state.
        sql->query(text);
        EXPECT_EQ(sql->error_code(), 904) << text;
        EXPECT_EQ(sql->parse_offset(), text.find("nosuch")) << text;
    }
    const char* view = "create view pv as select * from sales pivot (sum(amount) for month in (1, "
                       "2)) where region > 'A'";
    ASSERT_EQ(sql->exec(view), OCI_SUCCESS) << sql->error_text();
    // The dictionary should hold the view's query exactly as typed, from its SELECT on, with PIVOT
    // still in it.
    EXPECT_EQ(sql->query("select text from user_views where view_name = 'PV'"),
              Rows{{std::string(view).substr(std::string(view).find("select"))}});
}

} // namespace
