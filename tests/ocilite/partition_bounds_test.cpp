// Partition bounds hold on every road a row takes into a partitioned table: a row that falls in
// no partition is refused with ORA-14400, and range bounds must ascend.
#include <gtest/gtest.h>

#include "dialect_fixture.h"

namespace {

using PartitionBounds = OciliteDialect;

// The entries share tables and run top to bottom, so each expected result depends on what the
// earlier ones left behind. An entry pairs a statement with the rows it should return and, where
// refusal is expected, the error number. The closing selects and counts matter as much as the
// error codes: they show that a refused statement left no row behind. Adding or reordering an
// insert therefore means recomputing the later counts.
TEST_F(PartitionBounds, ARowOutsideEveryPartitionIsRefusedOnEveryRoad)
{
    // A range bound is exclusive: 19.5 fits below 20, while 20 does not, and a NULL key sorts
    // above both bounds of pb_n. The first update moves id 5 to 15, across from pb_1 to pb_2. The
    // second would give 25 and 29.5, so it is refused and the select still finds 15 and 19.5. In
    // pb_l the NULL is accepted only because pb_null lists it. The first pb_c must fail at level
    // 10 and leave no table, since the next statement creates the same name; its c2 then holds 10
    // to 19, ten rows.
    run({
        {"create table pb_n (id number, v varchar2(5)) partition by range (id) (partition pb_1 "
         "values less than (10), partition pb_2 values less than (20))",
         {}},
        {"create table pb_d (d date) partition by range (d) (partition pb_d1 values less than "
         "(date '2020-01-01'), partition pb_d2 values less than (to_date('2021-01-01', "
         "'YYYY-MM-DD')))",
         {}},
        {"create table pb_l (code varchar2(3)) partition by list (code) (partition pb_ne values "
         "('N', 'E'), partition pb_sw values ('S', 'W'), partition pb_null values (null))",
         {}},
        {"create table pb_h (id number) partition by hash (id) partitions 4", {}},
        {"create table pb_src (id number)", {}},
        {"insert into pb_n values (5, 'a')", {}},
        {"insert into pb_n values (19.5, 'b')", {}},
        {"insert into pb_n values (20, 'c')", {}, 14400},
        {"insert into pb_n values (25, 'c')", {}, 14400},
        {"insert into pb_n values (null, 'c')", {}, 14400},
        {"insert into pb_src values (3)", {}},
        {"insert into pb_src values (30)", {}},
        // INSERT SELECT: the whole statement goes, the row inside too.
        {"insert into pb_n (id) select id from pb_src", {}, 14400},
        {"update pb_n set id = id + 10 where id = 5", {}},
        {"update pb_n set id = id + 10", {}, 14400},
        {"merge into pb_n t using (select 40 id from dual) s on (t.id = s.id) when not matched "
         "then insert (id) values (s.id)",
         {},
         14400},
        {"begin insert into pb_n values (99, 'p'); end;", {}, 14400},
        {"declare n number := 120; begin execute immediate 'insert into pb_n (id) values (:1)' "
         "using n; end;",
         {}, 14400},
        {"select id, v from pb_n order by id", {{"15", "a"}, {"19.5", "b"}}},
        {"insert into pb_d values (date '2019-12-31')", {}},
        {"insert into pb_d values (to_date('2020-12-31 23:59:59', 'YYYY-MM-DD HH24:MI:SS'))", {}},
        {"insert into pb_d values (date '2021-01-01')", {}, 14400},
        {"insert into pb_l values ('N')", {}},
        {"insert into pb_l values (null)", {}},
        {"insert into pb_l values ('X')", {}, 14400},
        {"update pb_l set code = 'Q' where code = 'N'", {}, 14400},
        {"select count(*) from pb_d", {{"2"}}},
        {"select count(*) from pb_l", {{"2"}}},
        // A hash partition takes every row.
        {"insert into pb_h select level from dual connect by level <= 5", {}},
        {"insert into pb_h values (null)", {}},
        {"select count(*) from pb_h", {{"6"}}},
        {"create table pb_c partition by range (id) (partition c1 values less than (10)) as "
         "select level id from dual connect by level <= 20",
         {},
         14400},
        {"select count(*) from user_tables where table_name = 'PB_C'", {{"0"}}},
        {"create table pb_c partition by range (id) (partition c1 values less than (10), "
         "partition c2 values less than (20)) as select level id from dual connect by level <= "
         "19",
         {}},
        {"select count(*) from pb_c partition (c2)", {{"10"}}},
        {"insert into pb_c values (20)", {}, 14400},
    });
}

// MAXVALUE and DEFAULT take what the other partitions leave, NULL keys included; a key of
// several columns is ordered column by column.
TEST_F(PartitionBounds, MaxvalueDefaultAndKeysOfSeveralColumns)
{
    // In pm_r the second column counts only when the first ties with the bound: (9, 100) falls in
    // pm_1 because 9 is below 10, and (20, -1) falls in pm_3 because -1 is below 0. A NULL sorts
    // above every number but below MAXVALUE, so (10, null) passes pm_1 and lands in pm_2, while
    // (null, 1) lies beyond pm_3 and is refused. That leaves five rows. In pm_l, (null, null)
    // matches neither listed pair and goes to the default partition.
    run({
        {"create table pm_r (a number, b number) partition by range (a, b) (partition pm_1 "
         "values less than (10, 5), partition pm_2 values less than (10, maxvalue), partition "
         "pm_3 values less than (20, 0))",
         {}},
        {"insert into pm_r values (9, 100)", {}},
        {"insert into pm_r values (10, 4)", {}},
        {"insert into pm_r values (10, null)", {}},
        {"insert into pm_r values (19, 99)", {}},
        {"insert into pm_r values (20, -1)", {}},
        {"insert into pm_r values (20, 0)", {}, 14400},
        {"insert into pm_r values (null, 1)", {}, 14400},
        {"create table pm_m (a number) partition by range (a) (partition pm_lo values less than "
         "(0), partition pm_hi values less than (maxvalue))",
         {}},
        {"insert into pm_m values (null)", {}},
        {"insert into pm_m values (1e30)", {}},
        {"create table pm_l (a number, b varchar2(2)) partition by list (a, b) (partition pm_l1 "
         "values ((1, 'x'), (2, null)), partition pm_ld values (default))",
         {}},
        {"insert into pm_l values (7, 'q')", {}},
        {"insert into pm_l values (null, null)", {}},
        {"select count(*) from pm_r", {{"5"}}},
        {"select count(*) from pm_m", {{"2"}}},
        {"select count(*) from pm_l", {{"2"}}},
    });
}

// Ascending here means strictly ascending: a bound equal to the one before it is refused too,
// because its partition could never hold a row.
TEST_F(PartitionBounds, RangeBoundsThatDoNotAscendAreRefused)
{
    // Every attempt reuses the name pa_x, so a refused create must leave no table behind; the
    // count checks this, and the last create needs the name free. That one is accepted because (1,
    // 6) exceeds (1, 5) on the second column, and (2, 0) exceeds (1, 6) on the first, although 0
    // is below 6. No bound can follow MAXVALUE, as nothing sorts above it.
    run({
        {"create table pa_x (id number) partition by range (id) (partition pa_1 values less "
         "than (20), partition pa_2 values less than (10))",
         {},
         14037},
        {"create table pa_x (id number) partition by range (id) (partition pa_1 values less "
         "than (10), partition pa_2 values less than (10))",
         {},
         14037},
        {"create table pa_x (id number) partition by range (id) (partition pa_1 values less "
         "than (maxvalue), partition pa_2 values less than (10))",
         {},
         14037},
        {"create table pa_x (d date) partition by range (d) (partition pa_1 values less than "
         "(date '2021-01-01'), partition pa_2 values less than (date '2020-06-01'))",
         {},
         14037},
        {"create table pa_x (a number, b number) partition by range (a, b) (partition pa_1 "
         "values less than (1, 5), partition pa_2 values less than (1, 5))",
         {},
         14037},
        {"select count(*) from user_tables where table_name = 'PA_X'", {{"0"}}},
        {"create table pa_x (a number, b number) partition by range (a, b) (partition pa_1 "
         "values less than (1, 5), partition pa_2 values less than (1, 6), partition pa_3 "
         "values less than (2, 0))",
         {}},
    });
}

} // namespace
