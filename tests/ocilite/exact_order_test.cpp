// The numbers' own order where wide values (more digits than a double holds) meet narrow ones:
// CHECK constraints, window functions, compound queries' ORDER BY, comparisons nested in CASE
// operands, CONNECT BY conditions, the whole-number pseudo-columns ROWNUM and LEVEL, comparisons
// with ANY / SOME / ALL, the ordered aggregates (WITHIN GROUP, KEEP, MEDIAN) and the frames of
// RANGE n PRECEDING | FOLLOWING.
#include "dialect_fixture.h"

namespace {

// Values just either side of 0.5 that SQLite alone would put after every number.
class ExactOrder : public OciliteDialect {
protected:
    // Read in ascending order of v, the ids run 5, 2, 3, 1, 6, 4. That is neither insertion order
    // nor id order, so a result sorted the wrong way shows up at once. Ids 1, 2 and 3 all round to
    // the same double, 0.5, and only an exact comparison tells them apart. Most expected rows
    // below follow from this sequence, so changing a value or adding a row here shifts
    // expectations in nearly all the tests.
    void SetUp() override
    {
        // This override replaces the base one, so the base fixture's preparation happens only
        // through this call, and it has to come before the first use of sql.
        OciliteDialect::SetUp();
        // ASSERT_EQ returns from SetUp at the first statement that fails, and GoogleTest then
        // skips the test body, so no test runs against a half-filled table. The message carries
        // the statement and the error text.
        for (const char* s :
             {"create table w (id number, v number)",
              "insert into w values (1, 0.50000000000000000001)",
              "insert into w values (2, 0.49999999999999999999)", "insert into w values (3, 0.5)",
              "insert into w values (4, 12345678901234567890123)", "insert into w values (5, -3)",
              "insert into w values (6, 2)"})
            ASSERT_EQ(sql->exec(s), OCI_SUCCESS) << s << "\n" << sql->error_text();
    }
};

// Most of the inserted values round, as doubles, onto a bound of their constraint, so rounding
// would reverse the verdict. 99.999999999999999999999 would become 100 and fail n < 100, while
// 10.000000000000000000001 would become 10 and pass BETWEEN 1 AND 10.
TEST_F(ExactOrder, CheckConstraintsCompareWideValuesAsNumbers)
{
    // An entry holds a statement, the rows it must return and, where it must fail, the expected
    // error number. Entries build on the ones before them: the count of 5 is the number of inserts
    // accepted so far. Each insert leaves some columns null, and a condition that comes out
    // unknown does not refuse the row, which is why n, m and k can be tried separately.
    run({{"create table c (n number check (n < 100), m number, k number, "
          "constraint c_m check (m between 1 and 10), constraint c_k check (k not between 0 and "
          "1))",
          {}},
         {"insert into c (n) values (100.00000000000000000001)", {}, 2290},
         {"insert into c (n) values (99.999999999999999999999)", {}},
         {"insert into c (m) values (10.000000000000000000001)", {}, 2290},
         {"insert into c (m) values (0.99999999999999999999)", {}, 2290},
         {"insert into c (m) values (9.9999999999999999999999)", {}},
         {"insert into c (m) values (1.0000000000000000000001)", {}},
         {"insert into c (k) values (0.50000000000000000001)", {}, 2290},
         {"insert into c (k) values (1.0000000000000000000001)", {}},
         {"insert into c (k, m) values (-2, null)", {}},
         {"select count(*) from c", {{"5"}}},
         // The dictionary shows the conditions as written.
         {"select search_condition from user_constraints where table_name = 'C' "
          "order by constraint_name",
          {{"K NOT BETWEEN 0 AND 1"}, {"M BETWEEN 1 AND 10"}, {"N < 100"}}}});
    // Added to a table that holds rows: the rows are checked in the numbers' order too.
    run({{"create table a (x number)", {}},
         {"insert into a values (5.00000000000000000001)", {}},
         {"alter table a add constraint a_x check (x <= 5)", {}, 2293},
         {"alter table a add constraint a_x check (case when x > 5 then 1 else 0 end = 1)", {}},
         {"insert into a values (4.99999999999999999999)", {}, 2290},
         {"select search_condition from user_constraints where constraint_name = 'A_X'",
          {{"CASE WHEN X > 5 THEN 1 ELSE 0 END = 1"}}},
         // Arithmetic, concatenation and wide literals read back as written too.
         {"create table e (a number, b number, s varchar2(9), constraint e_a check (a * 2 - -b / "
          "3 < 1.00000000000000000001), constraint e_s check (s || 'x' <> 'yx'))",
          {}},
         {"insert into e (a, b) values (0.5, 0.00000000000000000003)", {}, 2290},
         {"insert into e (a, b) values (0.5, 0.00000000000000000002)", {}},
         {"insert into e (s) values ('y')", {}, 2290},
         {"select search_condition from user_constraints where table_name = 'E' order by 1",
          {{"A * 2 - -B / 3 < 1.00000000000000000001"}, {"S || 'x' <> 'yx'"}}},
         // Columns that never hold wide values keep SQLite's own comparison.
         {"create table s (q number(5) check (q between 1 and 99), d date check (d > date "
          "'2000-01-01'))",
          {}},
         {"insert into s (q) values (100)", {}, 2290},
         {"insert into s (q) values (99.4)", {}},
         {"insert into s (d) values (date '1999-12-31')", {}, 2290},
         {"select q from s", {{"99"}}}});
}

// Covers both ways a window function depends on order: choosing the smallest or largest value in a
// frame, and sorting the rows of the window itself.
TEST_F(ExactOrder, WindowFunctionsOrderAndPickWideValues)
{
    // In the first query the frames slide by id, so for id 4 the minimum is taken over ids 3 and 4
    // and gives .5, while the maximum over ids 2 to 4 is the 23-digit value. In the last query,
    // last_value needs its explicit frame up to unbounded following: the default frame ends at the
    // current row, and with distinct keys each row would just return its own id instead of 4.
    run({{"select id, min(v) over (order by id rows between 1 preceding and current row), "
          "max(v) over (order by id rows between 2 preceding and current row) from w order by id",
          {{"1", ".50000000000000000001", ".50000000000000000001"},
           {"2", ".49999999999999999999", ".50000000000000000001"},
           {"3", ".49999999999999999999", ".50000000000000000001"},
           {"4", ".5", "12345678901234567890123"},
           {"5", "-3", "12345678901234567890123"},
           {"6", "-3", "12345678901234567890123"}}},
         {"select id, min(v) over (), max(v) over (partition by sign(v)) from w where id < 4 "
          "order by id",
          {{"1", ".49999999999999999999", ".50000000000000000001"},
           {"2", ".49999999999999999999", ".50000000000000000001"},
           {"3", ".49999999999999999999", ".50000000000000000001"}}},
         {"select id, row_number() over (order by v), rank() over (order by v desc), "
          "first_value(id) over (order by v), last_value(id) over (order by v rows between "
          "unbounded preceding and unbounded following) from w order by id",
          {{"1", "4", "3", "5", "4"},
           {"2", "2", "5", "5", "4"},
           {"3", "3", "4", "5", "4"},
           {"4", "6", "1", "5", "4"},
           {"5", "1", "6", "5", "4"},
           {"6", "5", "2", "5", "4"}}}});
}

// Besides sorting, the set operators must tell neighbouring values apart. If UNION, MINUS or
// INTERSECT compared rounded values, the three rows around 0.5 would merge into one and rows would
// go missing.
TEST_F(ExactOrder, CompoundQueriesSortTheirResultByNumber)
{
    // The sort key is given in several forms: a column name, an alias, a position, and a position
    // over a column selected as w.v. In the second query the tie-breaker k is never needed, since
    // .50000000000000000001, .5 and .49999999999999999999 are distinct.
    run({{"select id, v from w where id in (1, 4) union all select id, v from w where id in (2, 5) "
          "order by v",
          {{"5", "-3"},
           {"2", ".49999999999999999999"},
           {"1", ".50000000000000000001"},
           {"4", "12345678901234567890123"}}},
         {"select id k, v from w where id < 3 union select 3, 0.5 from dual order by 2 desc, k",
          {{"1", ".50000000000000000001"}, {"3", ".5"}, {"2", ".49999999999999999999"}}},
         {"select w.v from w minus select v from w where id > 3 order by 1",
          {{".49999999999999999999"}, {".5"}, {".50000000000000000001"}}},
         {"select v from w intersect select v from w where id in (1, 2, 6) order by v desc",
          {{"2"}, {".50000000000000000001"}, {".49999999999999999999"}}},
         // A position whose column has no name of its own.
         {"select v + 0 from w union select 1 from dual order by 1",
          {{"-3"},
           {".49999999999999999999"},
           {".5"},
           {".50000000000000000001"},
           {"1"},
           {"2"},
           {"12345678901234567890123"}}}});
}

// The exact comparison sits inside a CASE whose result is compared again, so both levels have to
// be right for the expected ids to come out.
TEST_F(ExactOrder, ComparisonsNestedInCaseOperandsAreExact)
{
    // In the second query id 1 yields its own v, which equals the bound to the last digit and so
    // passes >=, while id 3 falls to the ELSE value 0. In the third, id 4 matches neither WHEN and
    // there is no ELSE, so 1 is compared with null and the row drops out. In the last, id 3 lies
    // exactly on the inclusive lower bound and is therefore left out, but id 2 is just below it
    // and stays.
    run({{"select id from w where case when v < 0.5 then 10 else 0 end > 5 order by id",
          {{"2"}, {"5"}}},
         {"select id from w where case when v > 0.5 then v else 0 end >= 0.50000000000000000001 "
          "order by id",
          {{"1"}, {"4"}, {"6"}}},
         {"select id from w where 1 < case when v <= 0.5 then 0 when v < 3 then 2 end "
          "order by id",
          {{"1"}, {"6"}}},
         {"select id from w where v not between 0.5 and 3 order by id", {{"2"}, {"4"}, {"5"}}}});
}

// LEVEL and ROWNUM are whole numbers, but the bounds they meet may be fractional or wide. Rounding
// such a bound to a whole number first would add or lose a row.
TEST_F(ExactOrder, HierarchiesAndWholeNumberPseudoColumns)
{
    // Row 1 appears although its w is 0.4, because START WITH picks the roots and CONNECT BY tests
    // only their descendants. Row 5, at exactly 0.5, fails w > 0.5, while row 4 passes by
    // 0.00000000000000000002. With prior w < w, row 3 is dropped because it is just under its
    // parent's 0.4. For LEVEL, a bound of 3.00000000000000000001 still admits level 3 under <,
    // where a plain 3 would stop at 2.
    run({{"create table t (id number, parent number, w number)", {}},
         {"insert into t values (1, null, 0.4)", {}},
         {"insert into t values (2, 1, 0.50000000000000000001)", {}},
         {"insert into t values (3, 1, 0.39999999999999999999)", {}},
         {"insert into t values (4, 2, 0.50000000000000000002)", {}},
         {"insert into t values (5, 2, 0.5)", {}},
         {"select id from t start with parent is null connect by prior id = parent and w > 0.5",
          {{"1"}, {"2"}, {"4"}}},
         {"select id, level from t start with id = 1 connect by prior id = parent and prior w < w",
          {{"1", "1"}, {"2", "2"}, {"4", "3"}}},
         {"select level from dual connect by level <= 2.50000000000000000001", {{"1"}, {"2"}}},
         {"select level from dual connect by level < 3.00000000000000000001",
          {{"1"}, {"2"}, {"3"}}},
         {"select level from dual connect by level < 1.5 + 0.00000000000000000001", {{"1"}}},
         {"select count(*) from w where rownum < 3.00000000000000000001", {{"3"}}},
         {"select count(*) from w where rownum <= 123456789012345678901234", {{"6"}}},
         {"select case when rownum < 1.5000000000000000001 then 'a' else 'b' end from w "
          "where id < 3 order by 1",
          {{"a"}, {"b"}}}});
    // The same limits as bind values, which the statement text does not reveal. Under <,
    // 3.00000000000000000001 lets row 3 in, but 2.99999999999999999999 and 2.5 both stop after row
    // 2.
    const std::pair<const char*, const char*> bound_counts[] = {
        {"3.00000000000000000001", "3"}, {"2.99999999999999999999", "2"}, {"2.5", "2"}};
    // The bounds are passed as strings, so all their digits reach the query; a double literal here
    // would already have lost them.
    for (auto [bound, count] : bound_counts)
        EXPECT_EQ(sql->query("select count(*) from w where rownum < :X0", {bound}), Rows{{count}})
            << bound;
    // The <= case needs its own check: if 2.99999999999999999999 were rounded to 3, row 3 would be
    // counted as well, whereas under < that rounding would go unnoticed.
    EXPECT_EQ(sql->query("select count(*) from w where rownum <= :X0", {"2.99999999999999999999"}),
              Rows{{"2"}});
}

// ALL and ANY are checked over literal lists, subqueries and correlated subqueries, including
// where the answer is neither true nor false.
TEST_F(ExactOrder, QuantifiedComparisonsAreExactAndThreeValued)
{
    // The T/F/U query uses NOT to separate false from unknown, since a plain WHERE drops both. For
    // id 5, -3 > 0 is false, which settles ALL as F whatever the null is; for id 4 the comparison
    // with 0 holds, so the null leaves it U. ANY mirrors this: -3 < 0 settles T for id 5, while id
    // 4 stays U. Pairs may be compared for equality, but an ordering of pairs is expected to fail
    // with 3001.
    run({{"select id from w where v > all (0.5, -3) order by id", {{"1"}, {"4"}, {"6"}}},
         {"select id from w where v = any (1, 2, 12345678901234567890123) order by id",
          {{"4"}, {"6"}}},
         {"select id from w where v <> all (2, 0.5, -3) and v != some (2) order by id",
          {{"1"}, {"2"}, {"4"}}},
         {"select id from w where v < some (select v from w where id in (2, 3)) order by id",
          {{"2"}, {"5"}}},
         {"select id from w where v >= all (select v from w where id in (1, 3)) order by id",
          {{"1"}, {"4"}, {"6"}}},
         {"select id from w where v = any (select v from w where id > 3) order by id",
          {{"4"}, {"5"}, {"6"}}},
         // Each row against the rows before it: a running maximum.
         {"select id from w a where v > all (select v from w b where b.id < a.id) order by id",
          {{"1"}, {"4"}}},
         // No rows: ALL holds and ANY fails, whatever the left side.
         {"select count(*) from w where v > all (select v from w where id = 99) and not "
          "(null < any (select v from w where id = 99))",
          {{"6"}}},
         // A NULL among the values leaves unknown what no other value decides.
         {"select count(*) from w where v <> all (select v from w where id = 3 union all "
          "select null from dual)",
          {{"0"}}},
         {"select id, case when v > all (0, null) then 'T' when not v > all (0, null) then 'F' "
          "else 'U' end, case when v < any (select 0 from dual union all select null from dual) "
          "then 'T' when not v < any (select 0 from dual union all select null from dual) then "
          "'F' else 'U' end from w where id in (4, 5) order by id",
          {{"4", "U", "U"}, {"5", "F", "T"}}},
         {"select count(*) from dual where (1, 2) = any (select 1, 2 from dual)", {{"1"}}},
         {"select 1 from dual where (1, 2) > any (select 1, 2 from dual)", {}, 3001}});
}

// Two things are tested together: the sort that decides which rows count, and the arithmetic on
// the chosen values, which must not pass through doubles either.
TEST_F(ExactOrder, OrderedAggregatesSortAndComputeWideValuesExactly)
{
    // Ids 1 and 2 lie equally far from 0.5, so their median is exactly .5. For ids 4 and 5 the
    // midpoint is (12345678901234567890123 - 3) / 2 = 6172839450617283945060. percentile_disc
    // returns an existing value instead: among three rows, 0.5 selects the second and 0.9 the
    // third. Sorting by sign(v) descending makes the five positive rows tie for first place, so
    // KEEP sums all of them, and the tiny excess of id 1 cancels the shortfall of id 2.
    run({{"select listagg(v, ';') within group (order by v) from w where id < 5",
          {{".49999999999999999999;.5;.50000000000000000001;12345678901234567890123"}}},
         {"select listagg(id, ',') within group (order by v desc) from w", {{"4,6,1,3,2,5"}}},
         {"select median(v) from w where id in (1, 2)", {{".5"}}},
         {"select median(v) from w where id in (1, 3, 4)", {{".50000000000000000001"}}},
         {"select percentile_disc(0.5) within group (order by v), percentile_disc(0.9) within "
          "group (order by v) from w where id < 4",
          {{".5", ".50000000000000000001"}}},
         {"select percentile_cont(0.5) within group (order by v) from w where id in (1, 2)",
          {{".5"}}},
         {"select percentile_cont(0.5) within group (order by v desc) from w where id in (4, 5)",
          {{"6172839450617283945060"}}},
         {"select max(id) keep (dense_rank first order by v desc), min(id) keep (dense_rank last "
          "order by v) from w where id < 4",
          {{"1", "1"}}},
         {"select sum(v) keep (dense_rank first order by sign(v) desc), count(*) keep "
          "(dense_rank first order by sign(v) desc) from w",
          {{"12345678901234567890126.5", "5"}}},
         {"select avg(v) keep (dense_rank last order by id) from w where id in (1, 2)",
          {{".49999999999999999999"}}}});
}

// SQLite measures a RANGE offset only on INTEGER and REAL keys: dates are measured in days, and
// wide keys or offsets, whose nearest doubles could tie, are refused rather than misplaced.
TEST_F(ExactOrder, RangeOffsetFramesMeasureNumbersAndDates)
{
    // The gaps between the keys 1, 2, 4 and 7 make a measured range differ from a count of rows:
    // for k = 4, 2 preceding covers 2 to 4 and sums to 6. Under a descending sort, preceding means
    // larger keys, so for k = 1 the range 1 to 4 holds three rows. A plain 1.5 and the interval '1
    // 12' both mean a day and a half, giving 2024-01-01 two rows. The last two entries fail for
    // different reasons: a wide offset in one, wide keys in the other.
    run({{"create table r (k number, d date)", {}},
         {"insert into r values (1, date '2024-01-01')", {}},
         {"insert into r values (2, date '2024-01-02')", {}},
         {"insert into r values (4, date '2024-01-04')", {}},
         {"insert into r values (7, date '2024-01-07')", {}},
         {"select k, sum(k) over (order by k range between 2 preceding and current row), "
          "count(*) over (order by k desc range between 3 preceding and current row) from r "
          "order by k",
          {{"1", "1", "3"}, {"2", "3", "2"}, {"4", "6", "2"}, {"7", "7", "1"}}},
         {"select k, count(*) over (order by d range between interval '2' day preceding and "
          "current row), count(*) over (order by d range between 1.5 preceding and interval "
          "'1 12' day to hour following) from r order by k",
          {{"1", "1", "2"}, {"2", "2", "2"}, {"4", "2", "1"}, {"7", "1", "1"}}},
         {"select k, count(*) over (order by d range interval '1' month preceding) from r order "
          "by k",
          {{"1", "1"}, {"2", "2"}, {"4", "3"}, {"7", "4"}}},
         {"select count(*) over (order by k range 2.00000000000000000001 preceding) from r",
          {},
          3001},
         {"select count(*) over (order by v range 1 preceding) from w", {}, 3001}});
}

// A YEAR TO MONTH offset counts calendar months, to the fraction of a second; a bound on a day
// its month lacks is ORA-01839, as date arithmetic gives it, and a day offset beside it is
// refused.
TEST_F(ExactOrder, RangeOffsetFramesInMonths)
{
    // One month before 2024-04-27 is 2024-03-27, so the March row is inside the frame and the
    // count is 2. In the descending timestamp window, following means earlier: two months from the
    // March row is 2024-01-28 10:00:00.5, exactly the January row, hence 6. From the April row the
    // limit is 2024-02-27, which leaves January out and gives 9. The last two entries expect
    // failure for 2024-03-31 less a month, a day February lacks, and for a month offset over a
    // numeric key.
    run({{"create table ev (d date, t timestamp, n number)", {}},
         {"insert into ev values (date '2024-01-28', timestamp '2024-01-28 10:00:00.5', 1)", {}},
         {"insert into ev values (date '2024-02-28', timestamp '2024-02-28 10:00:00.4', 2)", {}},
         {"insert into ev values (date '2024-03-28', timestamp '2024-03-28 10:00:00.5', 3)", {}},
         {"insert into ev values (date '2024-04-27', timestamp '2024-04-27 10:00:00.5', 4)", {}},
         {"insert into ev values (date '2025-01-28', timestamp '2025-01-28 10:00:00.6', 5)", {}},
         {"select n, count(*) over (order by d range between interval '1' month preceding and "
          "current row), sum(n) over (order by d range between interval '1' year preceding and "
          "interval '0' month following), sum(n) over (order by t desc range between current "
          "row and interval '2' month following), sum(n) over (order by d range interval '1-1' "
          "year to month preceding) from ev order by d",
          {{"1", "1", "1", "1", "1"},
           {"2", "2", "3", "3", "3"},
           {"3", "2", "6", "6", "6"},
           {"4", "2", "10", "9", "10"},
           {"5", "1", "15", "5", "15"}}},
         {"select sum(n) over (order by d range between interval '1' month preceding and "
          "interval '1' day following) from ev",
          {},
          3001},
         {"select sum(n) over (order by d range interval '1' month preceding) from (select date "
          "'2024-03-31' d, 1 n from dual)",
          {},
          1839},
         {"select sum(n) over (order by n range interval '1' month preceding) from ev", {}, 932}});
}

// A view's text is its author's, also once SQLite has rewritten the stored definition under it.
TEST_F(ExactOrder, ViewTextsStayAsWritten)
{
    // Kept in a variable because the same string both creates the view and is the text expected
    // back at the end. Only id 1 meets all three conditions, which accounts for the count of 1.
    const std::string query =
        "select id, v * 2 from w where v > 0.5 and id between 1 and 3 and v < any (1, 2)";
    // The concatenated string is a temporary that lives until the run call ends, so its pointer
    // must not be kept beyond that. The rename has to follow the creation of the view, and the
    // expected text still says id although the column is by then called ident.
    run({{("create view wv as " + query).c_str(), {}},
         {"select count(*) from wv", {{"1"}}},
         {"alter table w rename column id to ident", {}},
         {"select text from user_views where view_name = 'WV'", {{query}}}});
}

} // namespace
