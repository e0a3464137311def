// The Oracle SQL of schema scripts and everyday queries, each construct with Oracle's documented
// answer: hierarchies in depth-first order, analytic frames and ordered aggregates, regular
// expressions, intervals and conversions, identity columns and constraints added over rows.
#include "dialect_fixture.h"

namespace {

// Runs lists of SQL statements against one database per test and compares rows, row counts and
// error codes with the expected ones. SetUp adds a small tree, org, and a table of sales to what
// the base fixture provides. Most tests hand their statements to run() with the expected rows or
// error, while run_counted() checks how many rows a statement touched. The statements of a test
// share one session and run in order, so a later case often depends on what an earlier one
// created, changed or failed to change.
class OracleSql : public OciliteDialect {
protected:
    void SetUp() override
    {
        // The base set-up has to come first, since the statements below go through its sql
        // session.
        OciliteDialect::SetUp();
        // The tree is root over b and a, with b1 under b, and a2 and a1 under a. Siblings go in
        // against alphabetical order, so a walk that ignored the sibling order would show. Sales
        // total 60 for E (10, 20, 30) and 20 for W (5, 15), 80 in all; many expected values below
        // derive from these. The assertion ends the set-up at the first statement that fails.
        for (const char* s :
             {"create table org (id number primary key, parent number, name varchar2(20))",
              "insert into org values (1, null, 'root')", "insert into org values (2, 1, 'b')",
              "insert into org values (3, 1, 'a')", "insert into org values (4, 2, 'b1')",
              "insert into org values (5, 3, 'a2')", "insert into org values (6, 3, 'a1')",
              "create table sales (region varchar2(1), month number, amount number)",
              "insert into sales values ('E', 1, 10)", "insert into sales values ('E', 2, 20)",
              "insert into sales values ('E', 3, 30)", "insert into sales values ('W', 1, 5)",
              "insert into sales values ('W', 2, 15)"})
            ASSERT_EQ(sql->exec(s), OCI_SUCCESS) << s << "\n" << sql->error_text();
    }
    // One statement with its expected outcome. When code is not 0 the statement must fail with
    // that error and rows is not looked at, so the 0 beside an error code is only a filler.
    struct Counted {
        const char* sql;
        ub4 rows; // the statement's row count
        int code = 0;
        // Values handed to exec along with the text, in order: {"7", "2"} supplies :X0 and :X1.
        // Left empty for a statement without placeholders.
        std::vector<std::string> binds = {};
    };
    void run_counted(const std::vector<Counted>& cases)
    {
        for (const auto& c : cases) {
            // The return value is dropped because error_code() is compared next, with 0 standing
            // for success. A mismatch does not stop the loop, so later cases may then fail in its
            // wake.
            sql->exec(c.sql, c.binds);
            EXPECT_EQ(sql->error_code(), c.code) << c.sql << "\n" << sql->error_text();
            if (!c.code) {
                EXPECT_EQ(sql->row_count(), c.rows) << c.sql;
            }
        }
    }
};

// The order of the cases matters. Until the update, root has no parent and the walks end by
// themselves. Setting its parent to 6 closes the ring 1, 3, 6, 1, so a plain walk from id 1 fails
// with 1436. With NOCYCLE the walk stops at a1, whose child root is already on its path, and only
// a1 is flagged by CONNECT_BY_ISCYCLE. That column without NOCYCLE is an error of its own, 30930.
TEST_F(OracleSql, HierarchiesComeDepthFirstWithSiblingsInTheirOrder)
{
    // The spaces at both ends let the clause be joined between a select list and an ordering.
    const char* walk = " from org start with parent is null connect by prior id = parent ";
    // The strings behind c_str() are temporaries that last until this whole call ends, so run()
    // may use the pointers but nothing may keep them afterwards. Where a level test stands changes
    // its meaning: in WHERE it drops root from the result yet keeps its descendants, while in
    // CONNECT BY "level < 3" ends the walk itself after the second level. A plain ORDER BY sorts
    // all rows flat and loses the depth-first order that ORDER SIBLINGS BY keeps.
    run({
        {(std::string("select name, level") + walk + "order siblings by name").c_str(),
         {{"root", "1"}, {"a", "2"}, {"a1", "3"}, {"a2", "3"}, {"b", "2"}, {"b1", "3"}}},
        {(std::string("select name from org o where level > 1 start with o.parent is null "
                      "connect by prior o.id = o.parent order siblings by o.name desc"))
             .c_str(),
         {{"b"}, {"b1"}, {"a"}, {"a2"}, {"a1"}}},
        {(std::string("select sys_connect_by_path(name, '/'), connect_by_root name, "
                      "connect_by_isleaf") +
          walk + "order siblings by name")
             .c_str(),
         {{"/root", "root", "0"},
          {"/root/a", "root", "0"},
          {"/root/a/a1", "root", "1"},
          {"/root/a/a2", "root", "1"},
          {"/root/b", "root", "0"},
          {"/root/b/b1", "root", "1"}}},
        // The path and the root are operands of a concatenation like any other value.
        {(std::string("select level || ':' || connect_by_root name || sys_connect_by_path(name, "
                      "'/') || '!'") +
          walk + "and level < 3 order siblings by name")
             .c_str(),
         {{"1:root/root!"}, {"2:root/root/a!"}, {"2:root/root/b!"}}},
        {(std::string("select name") + walk + "order by name desc").c_str(),
         {{"root"}, {"b1"}, {"b"}, {"a2"}, {"a1"}, {"a"}}},
        {"select level, lpad('x', level, '-') from dual connect by level <= 3",
         {{"1", "x"}, {"2", "-x"}, {"3", "--x"}}},
        {"select count(*) from (select level from dual connect by level <= 1000)", {{"1000"}}},
        {"update org set parent = 6 where id = 1", {}},
        {"select name from org start with id = 1 connect by prior id = parent", {}, 1436},
        {"select name, connect_by_iscycle from org start with id = 1 connect by nocycle prior id "
         "= parent order siblings by name",
         {{"root", "0"}, {"a", "0"}, {"a1", "1"}, {"a2", "0"}, {"b", "0"}, {"b1", "0"}}},
        {"select connect_by_iscycle from org start with id = 1 connect by prior id = parent",
         {},
         30930},
    });
}

// The percentiles work on the sorted amounts 5, 10, 15, 20, 30. PERCENTILE_CONT(0.3) interpolates
// at 0.3 * 4 = 1.2 steps from the start, so 10 + 0.2 * 5 = 11, while PERCENTILE_DISC(0.3) takes
// the first value that covers 30 percent of the rows, 10 at 2 of 5. A fraction above 1 is refused
// with 30493. VARIANCE divides by one less than the row count: for E, (100 + 0 + 100) / 2 = 100.
TEST_F(OracleSql, AnalyticFramesAndOrderedAggregates)
{
    // GROUPING returns 1 where a column was summed away, which tells a subtotal's NULL from a
    // stored one; NULLs sort last here. Grouping sets that repeat are not merged: CUBE(region)
    // already holds the set (region), so naming region again yields each region's row twice. In
    // the KEEP case ordered by region, all rows of a group tie for first place, so the count is
    // the group's full size, 3 and 2. HAVING on the cube drops groups of one row, such as W with a
    // single month above 1.
    run({
        {"select region, month, sum(amount) over (partition by region order by month rows "
         "between 1 preceding and current row) from sales order by region, month",
         {{"E", "1", "10"}, {"E", "2", "30"}, {"E", "3", "50"}, {"W", "1", "5"}, {"W", "2", "20"}}},
        {"select region, listagg(month, ',') within group (order by month desc) from sales group "
         "by region order by region",
         {{"E", "3,2,1"}, {"W", "2,1"}}},
        {"select listagg(region) within group (order by amount) from sales", {{"WEWEE"}}},
        {"select median(amount), variance(amount), stddev(month), stddev(amount * 0 + 7) from "
         "sales where region = 'E'",
         {{"20", "100", "1", "0"}}},
        {"select median(amount), variance(amount), stddev_pop(month) from sales where month < 2",
         {{"7.5", "12.5", "0"}}},
        {"select percentile_cont(0.5) within group (order by amount), percentile_cont(0.3) within "
         "group (order by amount), percentile_disc(0.3) within group (order by amount), "
         "percentile_cont(0.5) within group (order by amount desc) from sales",
         {{"15", "11", "10", "15"}}},
        {"select percentile_cont(2) within group (order by amount) from sales", {}, 30493},
        {"select region, max(amount) keep (dense_rank first order by month), sum(amount) keep "
         "(dense_rank last order by month), count(*) keep (dense_rank first order by region) from "
         "sales group by region order by region",
         {{"E", "10", "30", "3"}, {"W", "5", "15", "2"}}},
        {"select region, month, sum(amount), grouping(month) from sales group by rollup(region, "
         "month) order by 1, 2",
         {{"E", "1", "10", "0"},
          {"E", "2", "20", "0"},
          {"E", "3", "30", "0"},
          {"E", "NULL", "60", "1"},
          {"W", "1", "5", "0"},
          {"W", "2", "15", "0"},
          {"W", "NULL", "20", "1"},
          {"NULL", "NULL", "80", "1"}}},
        {"select region, month, count(*) from sales where month > 1 group by cube(region, month) "
         "having count(*) > 1 order by 1, 2",
         {{"E", "NULL", "2"}, {"NULL", "2", "2"}, {"NULL", "NULL", "3"}}},
        {"select s.region, count(*) from sales s group by grouping sets ((s.region), ()) order by "
         "1",
         {{"E", "3"}, {"W", "2"}, {"NULL", "5"}}},
        // ROLLUP and CUBE inside GROUPING SETS add their sets to the others.
        {"select region, month, count(*) from sales group by grouping sets (rollup(region, "
         "month), month) order by 1, 2",
         {{"E", "1", "1"},
          {"E", "2", "1"},
          {"E", "3", "1"},
          {"E", "NULL", "3"},
          {"W", "1", "1"},
          {"W", "2", "1"},
          {"W", "NULL", "2"},
          {"NULL", "1", "2"},
          {"NULL", "2", "2"},
          {"NULL", "3", "1"},
          {"NULL", "NULL", "5"}}},
        {"select region, sum(amount) from sales group by grouping sets (cube(region), region) "
         "order by 1, 2",
         {{"E", "60"}, {"E", "60"}, {"W", "20"}, {"W", "20"}, {"NULL", "80"}}},
        {"select amount from sales order by amount desc fetch first 2 rows only", {{"30"}, {"20"}}},
        {"select amount from sales order by amount desc offset 1 rows fetch next 2 rows only",
         {{"20"}, {"15"}}},
        {"select amount from sales order by amount desc offset 3 rows", {{"10"}, {"5"}}},
        {"select amount from sales order by amount fetch first row only", {{"5"}}},
        {"select amount from sales order by amount fetch first 2 rows with ties", {{"5"}, {"10"}}},
    });
}

// LISTAGG, MEDIAN and PERCENTILE_DISC take a partition but no ORDER BY inside OVER, and each is
// refused with 30487. VARIANCE and STDDEV do accept one and then work on a running frame.
TEST_F(OracleSql, OrderedAggregatesOverPartitionsAndFrames)
{
    // For region E the running variance is 0 over the single row 10, then 50 over 10 and 20, then
    // 100 over all three. The two-row frame gives the square root of 50 in both later months,
    // since each pair differs by 10. STDDEV_POP over the whole set divides by the full count: the
    // square root of 200 / 3. In the third case WHERE filters before the windows are formed, so E
    // has one row left, 20, and W has 5 and 15 with the midpoint 10.
    run({
        {"select region, month, listagg(month, ',') within group (order by month desc) over "
         "(partition by region), median(amount) over (partition by region) from sales order by "
         "region, month",
         {{"E", "1", "3,2,1", "20"},
          {"E", "2", "3,2,1", "20"},
          {"E", "3", "3,2,1", "20"},
          {"W", "1", "2,1", "10"},
          {"W", "2", "2,1", "10"}}},
        {"select month, variance(amount) over (partition by region order by month), "
         "stddev(amount) over (partition by region order by month rows between 1 preceding and "
         "current row), stddev_pop(amount) over () from sales where region = 'E' order by month",
         {{"1", "0", "0", "8.16496580927726032732428024901963797322"},
          {"2", "50", "7.07106781186547524400844362104849039285",
           "8.16496580927726032732428024901963797322"},
          {"3", "100", "7.07106781186547524400844362104849039285",
           "8.16496580927726032732428024901963797322"}}},
        {"select region, percentile_cont(0.5) within group (order by amount) over (partition by "
         "region), max(amount) keep (dense_rank first order by month) over (partition by region) "
         "from sales where month = 2 or region = 'W' order by region, amount",
         {{"E", "20", "20"}, {"W", "10", "5"}, {"W", "10", "5"}}},
        {"select listagg(month, ',') within group (order by month) over (order by month) from "
         "sales",
         {},
         30487},
        {"select median(amount) over (partition by region order by month) from sales", {}, 30487},
        {"select percentile_disc(0.5) within group (order by amount) over (partition by region "
         "order by month) from sales",
         {},
         30487},
    });
}

// Backslashes are doubled for C++, so the engine sees \w and \2, and quotes inside an SQL literal
// are doubled for SQL. Positions count characters, not bytes: the first katakana in the Japanese
// text is at 4. With 1 as its last argument REGEXP_INSTR gives the position after the match, so
// 123 at 4 to 6 answers 7. UNISTR joins the surrogate pair into one character.
TEST_F(OracleSql, RegularExpressionsIntervalsAndConversions)
{
    // Month arithmetic does not settle for a nearby day: January 31 plus one month would be
    // February 31 and fails with 1839, while January 15 plus 1-2 is March 15 of the next year.
    // Taking 90 minutes from midnight on March 1, 2020 lands on February 29, as it is a leap year.
    // The French month abbreviation is blank-padded, hence the space before the dash. A DATE gives
    // no hour to EXTRACT and fails with 30076.
    run({
        {"select regexp_substr('abc123def456', '[0-9]+', 1, 2), regexp_instr('abc123', '[0-9]'), "
         "regexp_instr('abc123', '[0-9]+', 1, 1, 1), regexp_count('a1b2c3', '[0-9]') from dual",
         {{"456", "4", "7", "3"}}},
        {"select regexp_replace('John Smith', '(\\w+) (\\w+)', '\\2, \\1'), "
         "regexp_replace('a1b22', '[0-9]+', '#'), regexp_replace('a1b2', '[0-9]', '#', 1, 2), "
         "regexp_substr('abc', 'x') from dual",
         {{"Smith, John", "a#b#", "a1b#", "NULL"}}},
        {"select count(*) from emp where regexp_like(ename, '^s', 'i') and empno < 8000", {{"2"}}},
        {"select regexp_substr('日本語テキスト', '[ア-ン]+'), regexp_instr('日本語テキスト', "
         "'テ') from dual",
         {{"テキスト", "4"}}},
        {"select regexp_substr('abc', '(') from dual", {}, 12725},
        {"select regexp_substr('abc', 'a', 0) from dual", {}, 1428},
        {"select unistr('\\00e9t\\00e9 \\d83d\\de00') from dual", {{"été 😀"}}},
        {"select extract(year from date '2020-03-04'), extract(month from timestamp '2020-03-04 "
         "05:06:07.5'), extract(second from timestamp '2020-03-04 05:06:07.5') from dual",
         {{"2020", "3", "7.5"}}},
        {"select extract(hour from date '2020-03-04') from dual", {}, 30076},
        {"select to_char(cast(date '2020-03-04' as timestamp), 'YYYY-MM-DD HH24:MI:SS.FF3'), "
         "to_char(cast(timestamp '2020-03-04 05:06:07.3' as date), 'YYYY-MM-DD HH24:MI:SS') from "
         "dual",
         {{"2020-03-04 00:00:00.000", "2020-03-04 05:06:07"}}},
        {"select to_char(date '2020-03-04', 'DD-MON-YYYY', 'NLS_DATE_LANGUAGE = AMERICAN'), "
         "to_number('1,234.5', '9G999D9', 'NLS_NUMERIC_CHARACTERS = ''.,''') from dual",
         {{"04-MAR-2020", "1234.5"}}},
        {"select to_char(date '2020-03-04', 'DD-MON-YYYY', 'NLS_DATE_LANGUAGE = FRENCH') from "
         "dual",
         {{"04-MARS -2020"}}},
        {"select to_char(date '2020-01-31' + interval '1' day, 'YYYY-MM-DD'), to_char(date "
         "'2020-01-15' + interval '1-2' year to month, 'YYYY-MM-DD'), to_char(timestamp "
         "'2020-01-01 00:00:00' + interval '1 02:03:04.5' day to second, 'YYYY-MM-DD "
         "HH24:MI:SS.FF1'), to_char(date '2020-03-01' - interval '90' minute, 'YYYY-MM-DD "
         "HH24:MI') from dual",
         {{"2020-02-01", "2021-03-15", "2020-01-02 02:03:04.5", "2020-02-29 22:30"}}},
        {"select interval '2' hour, interval '1-2' year to month from dual",
         {{"+00 02:00:00.000000", "+01-02"}}},
        {"select date '2020-01-31' + interval '1' month from dual", {}, 1839},
    });
}

// GENERATED ALWAYS refuses a supplied id, even a null one, with 32795 and refuses an update of it
// with 32796. BY DEFAULT takes the 7 as given and otherwise counts 100, 110. The refused inserts
// use up no number: the next good row in ids gets 3. The trigger is created midway to show that
// both refusals still hold with it in place, and its effect is the upper-case C.
TEST_F(OracleSql, IdentityColumnsAndConstraintsAddedOverExistingRows)
{
    // A constraint added over rows is checked against them first, and a failed ALTER leaves
    // nothing behind, so the same name can be tried again. Two parents with id 1 block the primary
    // key (2437) until one becomes 2. With ids 1 and 2, "id > 1" fails with 2293 and "id > 0"
    // passes. The child's parent_id 9 has no match (2298) until it is set to 2. Once the check is
    // dropped, -1 goes in. The foreign key is dropped before the primary key it refers to.
    run({
        {"create table ids (id number generated always as identity, name varchar2(10))", {}},
        {"create table ids2 (id number generated by default on null as identity (start with 100 "
         "increment by 10) primary key, name varchar2(10))",
         {}},
        {"insert into ids (name) values ('a')", {}},
        {"insert into ids (name) values ('b')", {}},
        {"insert into ids2 (name) values ('a')", {}},
        {"insert into ids2 (name) values ('b')", {}},
        {"insert into ids2 (id, name) values (7, 'c')", {}},
        {"select id, name from ids order by id", {{"1", "a"}, {"2", "b"}}},
        {"select id from ids2 order by id", {{"7"}, {"100"}, {"110"}}},
        {"insert into ids values (5, 'x')", {}, 32795},
        {"insert into ids (id, name) values (null, 'x')", {}, 32795},
        {"insert into ids (name, id) select 'y', 6 from dual", {}, 32795},
        {"update ids set id = 9 where name = 'a'", {}, 32796},
        {"update ids2 set id = 8 where id = 7", {}},
        {"create trigger ids_upper before insert on ids for each row begin :new.name := "
         "upper(:new.name); end;",
         {}},
        {"insert into ids (name) values ('c')", {}},
        {"insert into ids (id, name) values (4, 'd')", {}, 32795},
        {"update ids set id = 4", {}, 32796},
        {"select id, name from ids order by id", {{"1", "a"}, {"2", "b"}, {"3", "C"}}},
        {"select nullable, identity_column, data_default from user_tab_columns where table_name "
         "= 'IDS' order by column_id",
         {{"N", "YES", "\"ROOT\".\"ISEQ$$_IDS_ID\".nextval"}, {"Y", "NO", "NULL"}}},
        {"select table_name, column_name, generation_type, sequence_name from "
         "user_tab_identity_cols order by 1",
         {{"IDS", "ID", "ALWAYS", "ISEQ$$_IDS_ID"},
          {"IDS2", "ID", "BY DEFAULT", "ISEQ$$_IDS2_ID"}}},
        {"create table parent (id number, code varchar2(5))", {}},
        {"insert into parent values (1, 'x')", {}},
        {"insert into parent values (1, 'y')", {}},
        {"create index parent_code on parent (code)", {}},
        {"alter table parent add constraint parent_pk primary key (id)", {}, 2437},
        {"alter table parent add constraint parent_code_uk unique (code)", {}},
        {"update parent set code = 'x' where code = 'y'", {}, 1},
        {"update parent set id = 2 where code = 'y'", {}},
        {"alter table parent add constraint parent_pk primary key (id)", {}},
        {"alter table parent add constraint parent_pk2 primary key (code)", {}, 2260},
        {"alter table parent add (constraint parent_id_ck check (id > 1))", {}, 2293},
        {"alter table parent add (constraint parent_id_ck check (id > 0))", {}},
        {"insert into parent values (0, 'z')", {}, 2290},
        {"insert into parent values (2, 'z')", {}, 1},
        {"insert into parent values (null, 'z')", {}, 1400},
        {"create table child (id number, parent_id number)", {}},
        {"insert into child values (1, 9)", {}},
        {"alter table child add constraint child_fk foreign key (parent_id) references parent "
         "(id) enable validate",
         {},
         2298},
        {"update child set parent_id = 2", {}},
        {"alter table child add constraint child_fk foreign key (parent_id) references parent "
         "(id)",
         {}},
        {"insert into child values (2, 9)", {}, 2291},
        {"select constraint_name, constraint_type, search_condition from user_constraints where "
         "table_name in ('PARENT', 'CHILD') order by 1",
         {{"CHILD_FK", "R", "NULL"},
          {"PARENT_CODE_UK", "U", "NULL"},
          {"PARENT_ID_CK", "C", "ID > 0"},
          {"PARENT_PK", "P", "NULL"}}},
        {"select index_name from user_indexes where table_name = 'PARENT' order by 1",
         {{"PARENT_CODE"}, {"PARENT_CODE_UK"}, {"PARENT_PK"}}},
        {"select count(*) from parent", {{"2"}}},
        {"alter table parent rename constraint parent_id_ck to parent_id_positive", {}},
        {"alter table parent modify constraint parent_id_positive enable novalidate", {}},
        {"alter table parent modify constraint parent_id_positive disable", {}},
        {"alter table parent drop constraint parent_id_ck", {}, 2443},
        {"alter table parent drop constraint parent_id_positive", {}},
        {"insert into parent values (-1, 'z')", {}},
        {"alter table child drop constraint child_fk", {}},
        {"alter table parent drop primary key", {}},
        {"select constraint_name from user_constraints where table_name in ('PARENT', 'CHILD')",
         {{"PARENT_CODE_UK"}}},
    });
}

// For the partition, bitmap, compress and reverse clauses these cases ask only that the statement
// is accepted; the views, the updates and the locking queries are also read back.
TEST_F(OracleSql, SchemaClausesAndDmlForms)
{
    // The update comes before the delete on purpose: it raises the salary of 7369 from 800 to 801,
    // and only then does "e.sal > 800" match and remove the row. The SET list mixes a column
    // qualified by the alias with a bare one. The FOR UPDATE queries use 7499, which is still
    // there.
    run({
        {"create table part (a number, b date) partition by range (b) (partition p1 values less "
         "than (date '2020-01-01'), partition p2 values less than (maxvalue))",
         {}},
        {"create bitmap index part_a on part (a) local", {}},
        {"create index part_ab on part (a, b) compress 1", {}},
        {"create index part_b on part (b) reverse", {}},
        {"create or replace view dept_ro as select deptno, dname from dept with read only", {}},
        {"create view dept_co as select * from dept where deptno > 10 with check option "
         "constraint dept_co_ck",
         {}},
        {"select count(*) from dept_ro", {{"4"}}},
        {"create global temporary table gtt (a number) on commit preserve rows", {}},
        {"update emp e set e.sal = e.sal + 1, comm = 5 where e.empno = 7369", {}},
        {"select sal, comm from emp where empno = 7369", {{"801", "5"}}},
        {"delete from emp e where e.empno = 7369 and e.sal > 800", {}},
        {"select count(*) from emp where empno = 7369", {{"0"}}},
        {"select empno from emp where empno = 7499 for update of sal nowait", {{"7499"}}},
        {"select empno from emp where empno = 7499 for update skip locked", {{"7499"}}},
    });
}

// The counts add up the rows written to all targets, not the rows read. Four source rows into two
// tables make 8. The source rows are (1, a, 10), (2, b, 20), (3, a, 30) and (4, c, null); the null
// amount makes "amount > 15" unknown, so row 4 goes to ELSE in both the ALL and the FIRST form.
TEST_F(OracleSql, MultiTableInsertsCountEveryRowAndFailAsOne)
{
    // Under ALL, row 3 meets both conditions and is written twice: 2 + 2 + 1 = 5. Under FIRST it
    // stops at the amount test, so only row 1 reaches the second branch, whose two targets again
    // bring the total to 5. When t_c feeds itself, its three earlier rows are read and six
    // written; the new ones are not read again. Four letters for a VARCHAR2(3) give 12899, and 10
    // * 1000 is too large for NUMBER(4), 1438.
    run_counted({
        {"create table src (id number, kind varchar2(1), amount number)", 0},
        {"insert into src select 1, 'a', 10 from dual union all select 2, 'b', 20 from dual union "
         "all select 3, 'a', 30 from dual union all select 4, 'c', null from dual",
         4},
        {"create table t_a (id number, amount number(4))", 0},
        {"create table t_b (id number, note varchar2(3))", 0},
        {"create table t_c (id number)", 0},
        {"insert all into t_a (id, amount) values (id, amount) into t_b values (id, kind) select "
         "id, kind, amount from src",
         8},
        {"insert all when amount > 15 then into t_a values (id + 10, amount) when kind = 'a' then "
         "into t_b (id, note) values (id + 10, 'A' || id) else into t_c values (id + 10) select * "
         "from src",
         5},
        {"insert first when amount > 15 then into t_a values (id + 20, amount) when kind = 'a' "
         "then into t_b values (id + 20, 'F') into t_c values (id + 20) else into t_c values (id + "
         "30) select * from src",
         5},
        {"insert all into t_c values (id + 100) into t_c values (id + 200) select id from t_c "
         "where id < 100",
         6},
        {"insert all into t_c values (:X0) select id from src where id = :X1", 1, 0, {"7", "2"}},
        {"insert all into t_a values (id, amount) into t_b values (id, 'long') select * from src",
         0, 12899},
        {"insert all into t_a values (id, amount * 1000) select * from src", 0, 1438},
        {"insert all into t_a values (1, 2)", 0, 928},
        {"insert all into t_a values (nosuch, 1) select id from src", 0, 904},
        {"insert all when id > 1 into t_a values (id, id) select id from src", 0, 905},
        // Without ALL or FIRST a conditional insert is ALL.
        {"insert when amount > 15 then into t_c values (id + 300) when kind = 'a' then into t_c "
         "values (id + 400) select * from src",
         4},
    });
    // Reads the tables back to show what the counts can't: the failed statements left no row in
    // any table, not even in t_a, which came first in the INTO list of the one that failed on t_b.
    // Ids show their origin by the offset added: 12 and 13 come from the ALL form, 22 and 23 from
    // FIRST. In t_c, 303 and 403 both come from source row 3, which met both conditions of the
    // insert without a keyword.
    run({
        {"select id, amount from t_a order by id",
         {{"1", "10"},
          {"2", "20"},
          {"3", "30"},
          {"4", "NULL"},
          {"12", "20"},
          {"13", "30"},
          {"22", "20"},
          {"23", "30"}}},
        {"select id, note from t_b order by id",
         {{"1", "a"}, {"2", "b"}, {"3", "a"}, {"4", "c"}, {"11", "A1"}, {"13", "A3"}, {"21", "F"}}},
        {"select id from t_c order by id",
         {{"7"},
          {"14"},
          {"21"},
          {"34"},
          {"114"},
          {"121"},
          {"134"},
          {"214"},
          {"221"},
          {"234"},
          {"302"},
          {"303"},
          {"401"},
          {"403"}}},
    });
}

// Grouping sets name their columns as written, whether the select list, GROUPING and
// GROUPING_ID qualify them or not, and an alias may repeat the column's name.
TEST_F(OracleSql, GroupingSetsMatchColumnsWrittenEitherWay)
{
    // GROUPING_ID reads its arguments as bits with the last one lowest. In the set (region) only
    // month is summed away, giving 1; in the set (month) only region is, giving 2. The view writes
    // s.region in its sets but region in GROUPING_ID, and the two must be taken as one column. In
    // the cube, HAVING keeps the rows without a region: the grand total 80 first, because of NULLS
    // FIRST, then 15, 35 and 30 by month.
    run({
        {"select region r, month as month, sum(amount) from sales group by cube (region, month) "
         "having grouping(region) = 1 order by 2 nulls first",
         {{"NULL", "NULL", "80"}, {"NULL", "1", "15"}, {"NULL", "2", "35"}, {"NULL", "3", "30"}}},
        {"create view sales_sets as select s.region, s.month, grouping_id(region, month) gid, "
         "grouping(s.month) gm, sum(amount) total from sales s group by grouping sets "
         "((s.region), (s.month))",
         {}},
        {"select column_name from user_tab_columns where table_name = 'SALES_SETS' order by "
         "column_id",
         {{"REGION"}, {"MONTH"}, {"GID"}, {"GM"}, {"TOTAL"}}},
        {"select region, month, gid, gm, total from sales_sets order by gid, region, month",
         {{"E", "NULL", "1", "1", "60"},
          {"W", "NULL", "1", "1", "20"},
          {"NULL", "1", "2", "0", "15"},
          {"NULL", "2", "2", "0", "35"},
          {"NULL", "3", "2", "0", "30"}}},
    });
}

// The results of a CASE and the arguments of COALESCE take the first one's type: another is
// ORA-00932, expected the first's, got the other's.
TEST_F(OracleSql, BranchesOfAnotherTypeAreRefusedNamingBoth)
{
    // A NULL branch has no type of its own to clash, so it may stand between numbers. TO_CHAR on
    // the month makes both branches text and removes the conflict. The type test does not depend
    // on which branch a row would take.
    run({
        {"select case when month = 1 then 'first' else month end from sales", {}, 932},
        {"select coalesce(amount, region) from sales", {}, 932},
        {"select case region when 'E' then month when 'W' then null else 0 end from sales where "
         "month = 1 order by region",
         {{"1"}, {"NULL"}}},
        {"select case when month > 2 then to_char(month) else 'low' end from sales where region "
         "= 'E' order by month",
         {{"low"}, {"low"}, {"3"}}},
    });
    // The code alone does not show which type came first, so the message is searched for both.
    // Swapping 'a' and 1 swaps the two names. A text literal is reported as CHAR.
    for (const auto& [text, detail] :
         std::vector<std::pair<const char*, const char*>>{
             {"select case when 1 = 1 then 'a' else 1 end from dual", "expected CHAR got NUMBER"},
             {"select case when 1 = 1 then 1 else 'a' end from dual", "expected NUMBER got CHAR"},
             {"select case when 1 = 1 then sysdate else 'x' end from dual",
              "expected DATE got CHAR"}}) {
        sql->exec(text);
        EXPECT_NE(sql->error_text().find(detail), std::string::npos) << sql->error_text();
    }
}

// The older spellings Oracle still reads: SNAPSHOT for MATERIALIZED VIEW and ^= for <>.
TEST_F(OracleSql, OlderSpellingsAreRead)
{
    // The operator needs no spaces around it but can't be split: "^ =" fails with 911. Inside a
    // literal the two characters stay as they are. W has months 1 and 2, so excluding month 2 and
    // region E leaves one row. The last lookup in user_mviews shows that DROP SNAPSHOT removed the
    // view that CREATE SNAPSHOT made.
    run({
        {"create snapshot sales_mv as select region, sum(amount) total from sales group by region",
         {}},
        {"select object_type from user_objects where object_name = 'SALES_MV' and object_type "
         "like 'MAT%'",
         {{"MATERIALIZED VIEW"}}},
        {"select total from sales_mv where region ^= 'E'", {{"20"}}},
        {"drop snapshot sales_mv", {}},
        {"select count(*) from user_mviews", {{"0"}}},
        {"select count(*) from sales where month ^=2 and region^='E'", {{"1"}}},
        {"select '^=' from dual", {{"^="}}},
        {"select count(*) from sales where month ^ = 2", {}, 911},
    });
}

// CHAR values are stored blank-padded and compare blank-padded with CHAR values and text
// literals (which are CHAR); a VARCHAR2 compares without padding, and so does a CHAR with it.
TEST_F(OracleSql, BlankPaddedComparisons)
{
    // Padding applies to whichever side is shorter, so the stored five characters also equal a
    // longer literal with more trailing blanks. It applies only when both sides are CHAR: 'a' ||
    // 'b' is a VARCHAR2, so it differs from the padded column and from 'ab ', although the plain
    // literal 'ab' equals the column. The column compared with v fails for the same reason, five
    // characters against two. The update shows that a changed value is padded again on storing.
    run({
        {"create table codes (c char(5), v varchar2(5))", {}},
        {"insert into codes values ('ab', 'ab')", {}},
        {"select '[' || c || ']', length(c), '[' || v || ']' from codes", {{"[ab   ]", "5", "[ab]"}}},
        {"select count(*) from codes where c = 'ab' and c = 'ab   ' and 'ab ' = c and c in ('x', "
         "'ab') and c <= 'ab' and c > 'aa'",
         {{"1"}}},
        {"select count(*) from codes where c = 'ab       '", {{"1"}}},
        {"select count(*) from codes where v = 'ab '", {{"0"}}},
        {"select count(*) from codes where c = v", {{"0"}}},
        {"select count(*) from codes where c = 'a' || 'b'", {{"0"}}},
        {"update codes set c = 'xyz'", {}},
        {"select '[' || c || ']' from codes where c = 'xyz'", {{"[xyz  ]"}}},
        {"select count(*) from dual where 'a' = 'a  ' and ' ' = '  ' and not 'a ' > 'a'",
         {{"1"}}},
        {"select case when 'x' = 'x ' then 1 else 0 end, case when 'a' || 'b' = 'ab ' then 1 "
         "else 0 end from dual",
         {{"1", "0"}}},
    });
}

} // namespace
