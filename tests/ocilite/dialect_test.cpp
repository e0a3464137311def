// The Oracle dialect: each construct with the rows it must return (or the ORA error) on the
// demo schema, run through the OCI interface.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "dialect_fixture.h"

namespace {

// An empty string is null here, so ename = '' is unknown for each row and counts 0 even though ''
// is null holds. Concatenation treats null as nothing ('a' || null || 'b' gives ab), yet null ||
// null stays null.
TEST_F(OciliteDialect, NullsConcatenationAndDecode)
{
    // The DECODE case shows null matching null, which = would not do: in empno order 7369 has no
    // commission (none), 7499 has 300 (some) and 7844 has 0 (zero). In the LIKE patterns an
    // underscore stands for one character, so 'S_I%' finds SMITH but not SCOTT, while '!_' after
    // ESCAPE '!' means a literal underscore and finds nobody.
    run({
        {"select 'a' || null || 'b', 'n=' || 1.5, null || null from dual",
         {{"ab", "n=1.5", "NULL"}}},
        {"select ename || ' (' || job || ')' from emp where empno = 7369", {{"SMITH (CLERK)"}}},
        {"select decode(comm, null, 'none', 0, 'zero', 'some') from emp where empno in (7369, "
         "7844, 7499) order by empno",
         {{"none"}, {"some"}, {"zero"}}},
        {"select nvl(comm, -1), nvl2(comm, 'y', 'n'), coalesce(null, comm, 5), nullif(1, 1) from "
         "emp where empno = 7369",
         {{"-1", "n", "5", "NULL"}}},
        {"select count(*) from emp where '' is null and ename = ''", {{"0"}}},
        {"select count(*) from emp where ename like 'smith'", {{"0"}}},
        {"select count(*) from emp where ename like 'S_I%'", {{"1"}}},
        {"select count(*) from emp where ename like 'X!_%' escape '!'", {{"0"}}},
    });
}

// Nulls sort as the largest value: last in an ascending order, first in a descending one, unless
// NULLS FIRST says otherwise. The top-three query sorts in an inline view because ROWNUM in the
// same query would number the rows before the sort.
TEST_F(OciliteDialect, OrderingRownumSetOperationsAndJoins)
{
    // Department 50 has no employees. The MINUS query and the outer joins below need such a row:
    // MINUS returns just 50, and count(e.empno) gives 0 for EMPTY because it skips the null that
    // the outer join supplies.
    ASSERT_EQ(sql->exec("insert into dept values (50, 'EMPTY', null, null)"), OCI_SUCCESS);
    // The filter e.empno(+) < 7500 belongs to the join, not to the WHERE that follows it. Only
    // 7369 and 7499 pass, so departments 20 and 30 match one row each and the other three are kept
    // with nulls: 5 rows. Treated as a plain filter it would leave 2. The two dname queries differ
    // only in the order of the FROM list, which must not change the outcome.
    run({
        {"select comm from emp where empno in (7369, 7499, 7844) order by comm",
         {{"0"}, {"300"}, {"NULL"}}},
        {"select comm from emp where empno in (7369, 7499, 7844) order by comm desc",
         {{"NULL"}, {"300"}, {"0"}}},
        {"select comm from emp where empno in (7369, 7499) order by comm nulls first",
         {{"NULL"}, {"300"}}},
        {"select ename from (select ename from emp where empno < 8000 order by sal desc) where "
         "rownum <= 3",
         {{"KING"}, {"SCOTT"}, {"FORD"}}},
        {"select rownum, dname from dept where rownum < 3",
         {{"1", "ACCOUNTING"}, {"2", "RESEARCH"}}},
        {"select deptno from dept minus select deptno from emp", {{"50"}}},
        {"select d.dname, count(e.empno) from dept d, emp e where e.deptno(+) = d.deptno and "
         "d.deptno in (10, 50)"
         " group by d.dname order by d.dname",
         {{"ACCOUNTING", "499"}, {"EMPTY", "0"}}},
        {"select d.dname, count(e.empno) from emp e, dept d where e.deptno(+) = d.deptno and "
         "d.deptno in (10, 50)"
         " group by d.dname order by d.dname",
         {{"ACCOUNTING", "499"}, {"EMPTY", "0"}}},
        {"select count(*) from (select deptno from dept) v, emp e where v.deptno = e.deptno(+) and "
         "e.empno(+) < 7500",
         {{"5"}}},
        {"select count(*) from emp where (deptno, job) in (select deptno, 'CLERK' from dept where "
         "deptno = 20)",
         {{"2"}}},
        {"with d as (select deptno from dept where loc = 'DALLAS') select dname from dept where "
         "deptno in (select deptno from d)",
         {{"RESEARCH"}}},
        {"select (select dname from dept where deptno = e.deptno) from emp e where empno = 7839",
         {{"ACCOUNTING"}}},
    });
}

// ROWNUM numbers the rows that pass WHERE before grouping, DISTINCT, set operators and ORDER
// BY of its own query; dept and emp are read in the order they were filled.
TEST_F(OciliteDialect, RownumNumbersRowsBeforeTheyAreSortedOrGrouped)
{
    // A number is used up only by a row that passes the whole WHERE. With rownum = 2 the first
    // candidate is offered 1 and fails, the next is offered 1 again, and so on: 0 rows. With
    // rownum != 3 the rows numbered 1 and 2 pass and each later candidate is offered 3, so the
    // count is 2. An inline view with its own ORDER BY is sorted first, which is why SALES gets
    // number 1 there.
    run({
        {"select dname from dept where rownum <= 2 order by dname desc",
         {{"RESEARCH"}, {"ACCOUNTING"}}},
        {"select e.ename from emp e where 2 >= rownum and e.deptno = 20 order by e.ename",
         {{"JONES"}, {"SCOTT"}}},
        {"select count(*), max(sal) from emp where rownum <= 5", {{"5", "5000"}}},
        {"select count(*) from emp where deptno = 30 and rownum < 3", {{"2"}}},
        {"select deptno, count(*) from emp where rownum <= 3 group by deptno order by deptno",
         {{"10", "1"}, {"20", "1"}, {"30", "1"}}},
        {"select dname from dept where rownum <= 1 union all select dname from dept where deptno = "
         "40",
         {{"ACCOUNTING"}, {"OPERATIONS"}}},
        {"select rownum, dname from (select dname from dept order by dname desc) where rownum <= 2",
         {{"1", "SALES"}, {"2", "RESEARCH"}}},
        {"select count(*) from dept where rownum = 2", {{"0"}}},
        {"select count(*) from dept where rownum = 1", {{"1"}}},
        {"select count(*) from dept where rownum > 0", {{"4"}}},
        {"select count(*) from dept where rownum > 1", {{"0"}}},
        {"select count(*) from dept where rownum != 3", {{"2"}}},
        {"select count(*) from dept where rownum <= 2.5", {{"2"}}},
        {"select 'x' from dual where rownum = 1", {{"x"}}},
        {"with d as (select dname from dept) select count(*) from d where rownum < 3", {{"2"}}},
        {"select dname from dept where deptno in (select deptno from emp where rownum <= 1)",
         {{"ACCOUNTING"}}},
        {"select d.dname from dept d, emp e where d.deptno = e.deptno and e.empno = 7369 and "
         "rownum <= 5",
         {{"RESEARCH"}}},
        // Shapes whose numbering the rewrite cannot give are refused, never answered wrongly.
        {"select count(*) from dept where rownum <= 1 or deptno = 40", {}, 3001},
        {"select count(*) from dept where (rownum <= 1)", {}, 3001},
        {"select count(*), count(distinct e.empno) from emp e, dept d where e.deptno = d.deptno"
         " and rownum <= 3",
         {{"3", "3"}}},
        {"select count(*) from (select e.ename from emp e, dept d where d.deptno = e.deptno"
         " and rownum <= 2 order by e.ename)",
         {{"2"}}},
        {"select d.dname from dept d join emp e on d.deptno = e.deptno where e.empno = 7369 and "
         "rownum <= 5 order by d.dname",
         {{"RESEARCH"}}},
        {"select count(*) from (select e.ename from emp e inner join dept d on d.deptno = "
         "e.deptno where rownum <= 2 order by e.ename)",
         {{"2"}}},
        {"select distinct d.deptno from dept d join emp e on e.deptno = d.deptno join dept x on "
         "x.deptno = d.deptno where e.empno < 8000 and rownum <= 14 order by 1",
         {{"10"}, {"20"}, {"30"}}},
        {"select count(*) from emp e cross join dept d where rownum <= 5 group by 1 order by 1",
         {{"5"}}},
        {"select count(*) from dept d, emp e where e.deptno(+) = d.deptno and rownum <= 4",
         {{"4"}}},
        {"select d.dname from dept d left join emp e on e.deptno = d.deptno where rownum <= 2 "
         "order by 1",
         {{"ACCOUNTING"}, {"ACCOUNTING"}}},
        {"select d.dname, count(*) from dept d, emp e where e.deptno = d.deptno and e.empno = 7369"
         " and rownum <= 5 group by d.dname",
         {{"RESEARCH", "1"}}},
        {"select count(*) from emp_dept_v v, dept d where v.deptno = d.deptno and rownum <= 2"
         " group by d.deptno",
         {{"1"}, {"1"}}},
        {"select count(*) from (select dummy from dual) v, dept d where rownum <= 2 group by "
         "d.deptno",
         {{"1"}, {"1"}}},
        {"update dept set loc = 'X' where rownum <= 1", {}, 3001},
    });
    // This statement is run outside the table because the position of the error is checked as well
    // as its code.
    sql->query("select dname from dept where deptno > 10 and rownum between 1 and 2");
    EXPECT_EQ(sql->error_code(), 3001);
    // The offset counts from zero and points at the word rownum: the text before it, up to and
    // including "and ", is 45 characters long.
    EXPECT_EQ(sql->parse_offset(), 45);
}

// The expected texts rely on the session's default date format, YYYY-MM-DD HH24:MI:SS. It shapes
// each DATE that is selected without TO_CHAR, and it also reads the text in the TO_DATE call that
// has no format of its own.
TEST_F(OciliteDialect, FunctionsAndFormats)
{
    // Some results worth knowing before changing a function: '99,999.00' keeps a column for the
    // sign and a blank for the unused digit, hence two spaces before 1,234.50, while FM drops
    // them. ROUND takes halves away from zero (-2.5 gives -3). ADD_MONTHS stops at the last day of
    // the shorter month (31 January gives 29 February). SUBSTR treats position 0 as 1. Subtraction
    // runs left to right, so 10 - 2 - 3 is 5, not 11.
    run({
        {"select to_char(hiredate, 'YYYY/MM/DD HH24:MI') , to_char(hiredate, 'DD-MON-YY'), "
         "to_char(hiredate, 'fmDay')"
         " from emp where empno = 7369",
         {{"1980/12/17 00:00", "17-DEC-80", "Wednesday"}}},
        {"select to_char(to_date('2024-02-29 13:05', 'YYYY-MM-DD HH24:MI'), 'YYYY-MM-DD "
         "HH24:MI:SS') from dual",
         {{"2024-02-29 13:05:00"}}},
        {"select to_char(1234.5, '99,999.00'), to_char(7, 'FM000'), to_char(-3.14159, 'FM9.99') "
         "from dual",
         {{"  1,234.50", "007", "-3.14"}}},
        {"select to_number('1,234.5', '9,999.9') + 1, mod(7, 3), abs(-2), sign(-5), ceil(1.2), "
         "floor(1.8), power(2, 10) from dual",
         {{"1235.5", "1", "2", "-1", "2", "1", "1024"}}},
        {"select trunc(15.79, 1), round(15.75, 1), round(-2.5), trunc(to_date('2024-05-17 "
         "15:00:00'), 'MM') from dual",
         {{"15.7", "15.8", "-3", "2024-05-01 00:00:00"}}},
        {"select add_months(to_date('2024-01-31', 'YYYY-MM-DD'), 1), "
         "last_day(to_date('2023-02-10', 'YYYY-MM-DD')),"
         " months_between(to_date('2024-03-15', 'YYYY-MM-DD'), to_date('2024-01-15', "
         "'YYYY-MM-DD')) from dual",
         {{"2024-02-29 00:00:00", "2023-02-28 00:00:00", "2"}}},
        {"select substr('abcdef', 0, 2), substr('日本語テキスト', 3, 2), substrb('abc', 2), "
         "instr('banana', 'an', 1, 2),"
         " length('日本'), lengthb('日本') from dual",
         {{"ab", "語テ", "bc", "4", "2", "6"}}},
        {"select lpad('7', 3, '0'), rpad('a', 3, '*'), ltrim('xxa', 'x'), rtrim('a  '), trim('  b  "
         "'), upper('q'),"
         " lower('Q'), initcap('hello wORLD'), replace('aXbX', 'X'), translate('abc', 'ab', 'xy') "
         "from dual",
         {{"007", "a**", "a", "a", "b", "Q", "q", "Hello World", "ab", "xyc"}}},
        {"select chr(65), ascii('A'), greatest(1, 5, 3), least('b', 'a'), greatest(1, null), "
         "to_clob('c') from dual",
         {{"A", "65", "5", "a", "NULL", "c"}}},
        {"select userenv('ISDBA') from dual", {{"FALSE"}}},
        {"select to_date('2024-13-01', 'YYYY-MM-DD') from dual", {}, 1843},
        {"select hiredate + 1, hiredate - 0.5, date '2024-03-01' - date '2024-02-01', 10 - 2 - 3, "
         "-sal + 1, '2' + 3"
         " from emp where empno = 7369",
         {{"1980-12-18 00:00:00", "1980-12-16 12:00:00", "29", "5", "-799", "5"}}},
        {"select count(*) from emp where hiredate > to_date('1987-01-01', 'YYYY-MM-DD') - 1 and "
         "empno < 8000",
         {{"2"}}},
        {"select to_number('abc') from dual", {}, 1722},
    });
}

// Three groups of cases are built and run together: dates written with TO_CHAR, texts read back
// with TO_DATE, and texts that must be refused. The statements are assembled as strings, so those
// strings have to live until run() at the end has returned.
TEST_F(OciliteDialect, EveryDateFormatElementWritesAndReads)
{
    // A leap day on a Thursday afternoon; midnight and noon for the twelve-hour clock.
    const std::string when = "to_date('2024-02-29 13:05:09', 'YYYY-MM-DD HH24:MI:SS')";
    const std::string midnight = "to_date('2024-02-29 00:30', 'YYYY-MM-DD HH24:MI')";
    const std::string noon = "to_date('2024-02-29 12:00', 'YYYY-MM-DD HH24:MI')";
    // The format goes between single quotes as it is, so a format given here must not contain a
    // single quote. Double quotes pass through, as the literal "h" in one of the formats shows.
    auto to_char = [](const std::string& date, const char* fmt) {
        return "select to_char(" + date + ", '" + fmt + "') from dual";
    };
    // The text is read with the format under test but written with a fixed, complete one. Whatever
    // the tested format leaves out therefore shows in the answer: a format with no time elements
    // yields 00:00:00.
    auto read_back = [](const char* text, const char* fmt) {
        return std::string("select to_char(to_date('") + text + "', '" + fmt +
               "'), 'YYYY-MM-DD HH24:MI:SS') from dual";
    };
    // Each query is paired by position with the row in expected below, so a new entry must go to
    // the same place in both arrays. The two 01-JAN-95 entries depend on the clock: in the years
    // 2000 to 2049 RR chooses 1995, the nearer century, while YY takes the current century and
    // gives 2095.
    const std::string queries[] = {
        to_char(when, "YYYY RRRR YYY YY RR Y Q"),
        to_char(when, "MM MON Mon MONTH Month fmMonth"),
        to_char(when, "DD DDD D DY Dy DAY Day fmDay"),
        to_char(when, "HH24 HH12 HH MI SS SSSSS AM PM A.M. P.M. am"),
        to_char(when, "J"),
        to_char(midnight, "HH12:MI AM HH24"),
        to_char(noon, "HH12:MI PM HH24"),
        to_char(when, "fmMM/DD fmHH24\"h\""),
        "select to_char(to_timestamp('2024-02-29 13:05:09.123456', "
        "'YYYY-MM-DD HH24:MI:SS.FF'), 'SSXFF3 FF') from dual",
        read_back("2024-02-29 13:05:09", "YYYY-MM-DD HH24:MI:SS"),
        read_back("29-feb-24", "DD-MON-RR"),
        read_back("01-JAN-95", "DD-MON-RR"),
        read_back("01-JAN-95", "DD-MON-YY"),
        read_back("Thursday 29 February 2024", "DAY DD MONTH YYYY"),
        read_back("Thu 29/02/2024", "DY DD/MM/RRRR"),
        read_back("2024-02-29 47109", "YYYY-MM-DD SSSSS"),
        read_back("2024-02-29 12:30 AM", "YYYY-MM-DD HH12:MI AM"),
        read_back("2024-02-29 12:30 p.m.", "YYYY-MM-DD HH:MI P.M."),
        read_back("2024-02-29 01:05 PM", "YYYY-MM-DD HH12:MI PM"),
        read_back("20240229", "YYYYMMDD"),
    };
    // MONTH and DAY are padded to nine characters, the length of September and Wednesday, hence
    // the double spaces after FEBRUARY and THURSDAY; fm removes the padding, and a second fm
    // switches it back on. SSSSS is the second of the day: 13 * 3600 + 5 * 60 + 9 = 47109. DDD is
    // 31 + 29 = 060, and D counts from Sunday, so Thursday is 5. AM and PM both print the half of
    // the day that applies.
    const Rows expected[] = {
        {{"2024 2024 024 24 24 4 1"}},
        {{"02 FEB Feb FEBRUARY  February  February"}},
        {{"29 060 5 THU Thu THURSDAY  Thursday  Thursday"}},
        {{"13 01 01 05 09 47109 PM PM P.M. P.M. PM"}},
        {{"2460370"}},
        {{"12:30 AM 00"}},
        {{"12:00 PM 12"}},
        {{"2/29 13h"}},
        {{"09.123 123456"}},
        {{"2024-02-29 13:05:09"}},
        {{"2024-02-29 00:00:00"}},
        {{"1995-01-01 00:00:00"}},
        {{"2095-01-01 00:00:00"}},
        {{"2024-02-29 00:00:00"}},
        {{"2024-02-29 00:00:00"}},
        {{"2024-02-29 13:05:09"}},
        {{"2024-02-29 00:30:00"}},
        {{"2024-02-29 12:30:00"}},
        {{"2024-02-29 13:05:00"}},
        {{"2024-02-29 00:00:00"}},
    };
    // The loop below indexes both arrays with one counter. An entry added to only one of them
    // would shift the pairs or read past the end, so a difference in length stops the build.
    static_assert(std::size(queries) == std::size(expected));
    std::vector<Case> cases;
    // The pointers handed over here point into queries, a local array that is not changed again
    // and outlives the call to run().
    for (size_t i = 0; i < std::size(queries); ++i)
        cases.push_back({queries[i].c_str(), expected[i]});
    // A text, the format that must refuse it, and the number of the ORA error expected for the
    // field that is out of range.
    struct Rejected {
        const char* text;
        const char* fmt;
        int code;
    };
    // Each text breaks one field, so the code tells which check fired. For instance 13 is too
    // large for HH12 (1849) but would be fine for HH24, whose own limit is tested with 24 (1850).
    // An unknown month name gives the same error as a month number out of range, 1843.
    const Rejected kRejected[] = {
        {"13:00", "HH12:MI", 1849},         {"24:00", "HH24:MI", 1850},
        {"10:60", "HH24:MI", 1851},         {"10:00:60", "HH24:MI:SS", 1852},
        {"2024-02-32", "YYYY-MM-DD", 1847}, {"29-FOO-24", "DD-MON-YY", 1843},
        {"Xyz 29", "DY DD", 1846},
    };
    // The list is filled completely before the next loop takes pointers into it. Taking c_str() in
    // the same loop as push_back would be wrong, since a growing vector moves its strings and
    // short ones keep their characters inside the object.
    std::vector<std::string> rejected;
    for (const auto& r : kRejected)
        rejected.push_back(read_back(r.text, r.fmt));
    // These cases carry no rows, only the error code found at the same index in kRejected.
    for (size_t i = 0; i < rejected.size(); ++i)
        cases.push_back({rejected[i].c_str(), {}, kRejected[i].code});
    run(cases);
}

// The steps share one session and one table and build on each other: a setting stays in force
// until the next ALTER SESSION, and the row counts at the end depend on which rows the earlier
// steps left behind.
TEST_F(OciliteDialect, SessionSettingsSequencesAndTransactions)
{
    // The login is declared before the session object that refers to it, so it is destroyed after
    // it.
    auto scott = db.login("SCOTT", "tiger");
    SqlSession s(*scott);
    ASSERT_EQ(s.exec("create table t (id number, d date)"), OCI_SUCCESS);
    ASSERT_EQ(
        s.exec("insert into t values (1, to_date('2024-03-05 06:07:08', 'YYYY-MM-DD HH24:MI:SS'))"),
        OCI_SUCCESS);
    EXPECT_EQ(s.one("select d from t"), "2024-03-05 06:07:08");
    // Row 1 is already stored. The setting changes only how its date is shown: the same value
    // appears as 05/03/2024 and without its time.
    ASSERT_EQ(s.exec("alter session set nls_date_format = 'DD/MM/YYYY'"), OCI_SUCCESS);
    EXPECT_EQ(s.one("select d from t"), "05/03/2024");
    // Text for a DATE column is read in the session's format and stored like every other date.
    ASSERT_EQ(s.exec("insert into t (id, d) values (9, '31/12/2023')"), OCI_SUCCESS);
    ASSERT_EQ(s.exec("update t set d = '01/03/2024' where id = 9"), OCI_SUCCESS) << s.error_text();
    // Comparing with a real date proves that the text was converted on the way in: 1 March 2024
    // lies before 5 March, so the updated row is counted.
    EXPECT_EQ(
        s.one("select count(*) from t where d < to_date('2024-03-05', 'YYYY-MM-DD') and id = 9"),
        "1");
    // The format expects the digits of a day first, and the text starts with a letter, hence 1858
    // rather than an error about the month.
    EXPECT_EQ(s.exec("insert into t values (10, 'not a date')"), OCI_ERROR);
    EXPECT_EQ(s.error_code(), 1858);
    // Without this the table would keep an extra row, and the count of 2 at the end of the test
    // would be wrong.
    ASSERT_EQ(s.exec("delete from t where id = 9"), OCI_SUCCESS);
    EXPECT_EQ(s.one("select value from nls_session_parameters where parameter = 'NLS_DATE_FORMAT'"),
              "DD/MM/YYYY");
    EXPECT_EQ(
        s.one("select value from nls_database_parameters where parameter = 'NLS_CHARACTERSET'"),
        "AL32UTF8");
    // The language changes the names that TO_CHAR writes, including the marker for the half of the
    // day. The elements MON, DAY, DY and AM in the format itself stay as they are.
    ASSERT_EQ(s.exec("alter session set nls_date_language = 'JAPANESE'"), OCI_SUCCESS);
    EXPECT_EQ(s.one("select to_char(d, 'YYYY MON DD DAY DY AM') from t where id = 1"),
              "2024 3月 05 火曜日 火 午前");
    ASSERT_EQ(s.exec("alter session set nls_date_language = 'AMERICAN'"), OCI_SUCCESS);
    // TUESDAY is filled up to nine characters, so two padding blanks and the separating one stand
    // before TUE. The Japanese name above has no padding.
    EXPECT_EQ(s.one("select to_char(d, 'YYYY MON DD DAY DY AM') from t where id = 1"),
              "2024 MAR 05 TUESDAY   TUE AM");
    // A new session's zone is the client's own offset.
    std::time_t now = std::time(nullptr);
    struct tm local;
    localtime_r(&now, &local);
    // tm_gmtoff is in seconds east of UTC and is reduced to minutes. For example 19800 becomes 330
    // and prints as +05:30, and -12600 becomes -210 and prints as -03:30.
    long offset = local.tm_gmtoff / 60;
    // The sign is written by itself, so hours and minutes are taken from the absolute value.
    // Otherwise a negative offset would put a minus sign into both numbers.
    char client_zone[32];
    std::snprintf(client_zone, sizeof client_zone, "%c%02ld:%02ld", offset < 0 ? '-' : '+',
                  std::labs(offset) / 60, std::labs(offset) % 60);
    EXPECT_EQ(s.one("select sessiontimezone from dual"), client_zone);
    ASSERT_EQ(s.exec("alter session set time_zone = '+09:00'"), OCI_SUCCESS);
    EXPECT_EQ(s.one("select sessiontimezone from dual"), "+09:00");
    // An unknown format is refused when it is set, with 1821, and not later when a date is first
    // shown.
    EXPECT_EQ(s.exec("alter session set nls_date_format = 'NOPE'"), OCI_ERROR);
    EXPECT_EQ(s.error_code(), 1821);

    // Start 10, step 5 and maximum 20 leave exactly the values 10, 15 and 20. The queries below
    // use them up one by one, so adding a NEXTVAL anywhere among them would shift the later
    // expectations.
    ASSERT_EQ(s.exec("create sequence seq1 start with 10 increment by 5 maxvalue 20"), OCI_SUCCESS);
    // CURRVAL is the last number this session drew from the sequence. Before the first NEXTVAL
    // there is none, which is error 8002.
    s.query("select seq1.currval from dual");
    EXPECT_EQ(s.error_code(), 8002);
    // NEXTVAL and CURRVAL in the same row give the same number; the sequence moves once for the
    // row.
    EXPECT_EQ(s.query("select seq1.nextval, seq1.currval from dual"), (Rows{{"10", "10"}}));
    EXPECT_EQ(s.one("select scott.seq1.nextval from dual"), "15");
    EXPECT_EQ(s.one("select seq1.nextval from dual"), "20");
    // After 20 the next value would be 25, above the maximum. The sequence does not cycle, so it
    // raises 8004.
    s.query("select seq1.nextval from dual");
    EXPECT_EQ(s.error_code(), 8004);
    // A used-up sequence still exists and keeps its name, so creating it again fails with 955
    // until it is dropped.
    EXPECT_EQ(s.exec("create sequence seq1"), OCI_ERROR);
    EXPECT_EQ(s.error_code(), 955);
    ASSERT_EQ(s.exec("drop sequence seq1"), OCI_SUCCESS);
    EXPECT_EQ(s.exec("drop sequence seq1"), OCI_ERROR);
    EXPECT_EQ(s.error_code(), 2289);

    // The sequence statements above are DDL, which commits, so the earlier inserts are no longer
    // pending and no transaction is open. Asking for the id must not open one.
    EXPECT_EQ(s.one("select dbms_transaction.local_transaction_id() from dual"), "NULL");
    ASSERT_EQ(s.exec("insert into t values (2, null)"), OCI_SUCCESS);
    // The insert has opened a transaction. Its id must stay the same for as long as the
    // transaction lasts, which the second query checks.
    std::string id = s.one("select dbms_transaction.local_transaction_id() from dual");
    EXPECT_NE(id, "NULL");
    EXPECT_EQ(s.one("select dbms_transaction.local_transaction_id() from dual"), id);
    // Rolling back to the savepoint removes row 3 but leaves row 2 and the transaction itself in
    // place. The commit then keeps rows 1 and 2, which is the count of 2 below, and ends the
    // transaction, so the id is null again.
    ASSERT_EQ(s.exec("savepoint a"), OCI_SUCCESS);
    ASSERT_EQ(s.exec("insert into t values (3, null)"), OCI_SUCCESS);
    ASSERT_EQ(s.exec("rollback to savepoint a"), OCI_SUCCESS);
    ASSERT_EQ(s.exec("commit"), OCI_SUCCESS);
    EXPECT_EQ(s.one("select count(*) from t"), "2");
    EXPECT_EQ(s.one("select dbms_transaction.local_transaction_id() from dual"), "NULL");
}

// A plain RESTART goes back to the lower bound of an ascending sequence or the upper bound of a
// descending one, not to the value given in START WITH.
TEST_F(OciliteDialect, AlterSequenceRestart)
{
    // up_seq starts at 10 but restarts at its MINVALUE 3. down_seq has a negative step and no
    // START WITH, so it begins at its MAXVALUE 50 and returns there. START WITH is accepted only
    // together with RESTART; alone it raises 2283 and the sequence stays usable. The cases must
    // run in this order, as each NEXTVAL moves the sequence for the next one.
    run({{"create sequence up_seq start with 10 increment by 5 minvalue 3", {}},
         {"create sequence down_seq increment by -2 maxvalue 50", {}},
         {"select up_seq.nextval, down_seq.nextval from dual", {{"10", "50"}}},
         {"select up_seq.nextval, down_seq.nextval from dual", {{"15", "48"}}},
         {"alter sequence up_seq start with 100", {}, 2283},
         {"alter sequence up_seq restart", {}},
         {"alter sequence down_seq restart", {}},
         {"select up_seq.nextval, down_seq.nextval from dual", {{"3", "50"}}},
         {"alter sequence up_seq restart start with 40 increment by 1", {}},
         {"select up_seq.nextval from dual", {{"40"}}},
         {"select up_seq.nextval from dual", {{"41"}}},
         {"alter sequence nosuch_seq restart", {}, 2289}});
}

// The alias may follow the table name quoted or unquoted, and a column may carry it as a prefix or
// not, even within one column list.
TEST_F(OciliteDialect, InsertTakesATableAliasAndItsPrefixOnTheColumns)
{
    ASSERT_EQ(sql->exec("create table crates (id number, label varchar2(10))"), OCI_SUCCESS);
    // The third statement reads the table it fills: row 1 gives id 1 + 10 = 11. Its column list
    // leaves out label, so that column is null in the row checked below.
    for (const char* dml : {
             "insert into crates c values (1, 'a')",
             "insert into crates c (c.id, label) values (2, 'b')",
             "insert into crates \"C\" (id) select id + 10 from crates where id = 1",
         })
        ASSERT_EQ(sql->exec(dml), OCI_SUCCESS) << dml << "\n" << sql->error_text();
    run({{"select id, label from crates order by id", {{"1", "a"}, {"2", "b"}, {"11", "NULL"}}}});
    // Accepting the prefix must not mean ignoring the name after it: the table has no column
    // called size, so the statement has to fail with 904.
    const char* wrong = "insert into crates c (c.size) values (1)";
    sql->exec(wrong);
    EXPECT_EQ(sql->error_code(), 904) << sql->error_text();
}

// The source has ids 1 and 3, the target 1 and 2. Id 1 takes the update branch, id 3 the insert
// branch, and id 2 has no source row and must stay as it was.
TEST_F(OciliteDialect, MergeUpdatesMatchedRowsAndInsertsTheOthers)
{
    ASSERT_EQ(sql->exec("create table stock (id number primary key, qty number)"), OCI_SUCCESS);
    ASSERT_EQ(sql->exec("insert into stock values (1, 10)"), OCI_SUCCESS);
    ASSERT_EQ(sql->exec("insert into stock values (2, 20)"), OCI_SUCCESS);
    // The statement is driven through OCI calls directly because the test needs a bind variable
    // inside the USING subquery and the row count of the statement handle.
    OCIStmt* s = nullptr;
    OCIHandleAlloc(l->env, reinterpret_cast<void**>(&s), OCI_HTYPE_STMT, 0, nullptr);
    std::string text =
        "merge into stock t using (select 1 id, 5 qty from dual union all select 3, :n from dual) s"
        " on (t.id = s.id) when matched then update set t.qty = t.qty + s.qty"
        " when not matched then insert values (s.id, s.qty)";
    OCIStmtPrepare(s, l->err, reinterpret_cast<const OraText*>(text.c_str()),
                   static_cast<ub4>(text.size()), OCI_NTV_SYNTAX, 0);
    // The bind passes the address of n, not its value. OCI reads it at execution, so n has to stay
    // alive and hold its value until then.
    int n = 7;
    OCIBind* b = nullptr;
    // The placeholder length 2 includes the colon, and 4 is the size of the int that SQLT_INT
    // describes.
    OCIBindByName(s, &b, l->err, reinterpret_cast<const OraText*>(":n"), 2, &n, 4, SQLT_INT,
                  nullptr, nullptr, nullptr, 0, nullptr, 0);
    // The lambda fetches the error text for the failure message. The assertion evaluates what is
    // streamed into it only when it fails, so nothing is read from the error handle after a
    // success.
    ASSERT_EQ(OCIStmtExecute(l->svc, s, l->err, 1, 0, nullptr, nullptr, OCI_DEFAULT), OCI_SUCCESS)
        << [&] {
               std::string t;
               error_of(l->err, &t);
               return t;
           }();
    // The count covers both branches: one row updated plus one row inserted.
    ub4 rows = 0;
    OCIAttrGet(s, OCI_HTYPE_STMT, &rows, nullptr, OCI_ATTR_ROW_COUNT, l->err);
    EXPECT_EQ(rows, 2u);
    OCIHandleFree(s, OCI_HTYPE_STMT);
    // Row 1 becomes 10 + 5 = 15, row 2 keeps 20, and row 3 arrives with the bound 7.
    run({{"select id, qty from stock order by id", {{"1", "15"}, {"2", "20"}, {"3", "7"}}}});
}

// A merge either takes effect as a whole or leaves the table as it was.
TEST_F(OciliteDialect, MergeRefusesARowMatchedTwiceAndUndoesItsOtherPart)
{
    // NOT NULL on qty is what makes the insert branch of the second case fail.
    ASSERT_EQ(sql->exec("create table lot (id number primary key, qty number not null)"),
              OCI_SUCCESS);
    ASSERT_EQ(sql->exec("insert into lot values (1, 10)"), OCI_SUCCESS);
    // This local type hides the Case of the shared statement tables within this test. It holds the
    // merge, the expected error (0 for success) and the quantity expected afterwards.
    struct Case {
        const char* merge;
        int error;
        const char* qty;
    };
    // The cases run in order on the same single row. The first two must leave its quantity at 10,
    // and only the last may change it. In the first, both source rows match target row 1 and the
    // result would depend on their order, which is refused with 30926.
    const Case cases[] = {
        {"merge into lot t using (select 1 id from dual union all select 1 from dual) s on "
         "(t.id = s.id) when matched then update set qty = 5",
         30926, "10"},
        // The failing insert takes the update back with it.
        {"merge into lot t using (select 1 id, 5 q from dual union all select 2, null from dual) "
         "s on (t.id = s.id) when matched then update set qty = s.q when not matched then insert "
         "values (s.id, s.q)",
         1400, "10"},
        // The WHERE of the update leaves one source row for the target row.
        {"merge into lot t using (select 1 id, 1 k from dual union all select 1, 2 from dual) s "
         "on (t.id = s.id) when matched then update set qty = 7 where s.k = 2",
         0, "7"},
    };
    for (const auto& c : cases) {
        sql->exec(c.merge);
        EXPECT_EQ(sql->error_code(), c.error) << c.merge << "\n" << sql->error_text();
        // Count and quantity are checked in one text such as 1:10. The count of 1 shows that no
        // inserted row stayed behind, the quantity that no update did.
        EXPECT_EQ(sql->one("select count(*) || ':' || max(qty) from lot"),
                  std::string("1:") + c.qty)
            << c.merge;
    }
}

// Covers hierarchies over a table, a view and an inline view, with PRIOR marking the side of the
// condition that is taken from the parent row.
TEST_F(OciliteDialect, ConnectByWalksTheTreeWithLevel)
{
    ASSERT_EQ(
        sql->exec("create table plan_table (statement_id varchar2(30), id number, parent_id number,"
                  " operation varchar2(30), options varchar2(30), object_name varchar2(30), "
                  "position number)"),
        OCI_SUCCESS);
    // The row of the statement called other also has id 0. It must not become a second root, which
    // the condition on statement_id in START WITH prevents.
    const char* rows[] = {
        "insert into plan_table values ('tarn_edit', 0, null, 'SELECT STATEMENT', null, null, 3)",
        "insert into plan_table values ('tarn_edit', 1, 0, 'HASH JOIN', null, null, 1)",
        "insert into plan_table values ('tarn_edit', 2, 1, 'TABLE ACCESS', 'FULL', 'DEPT', 1)",
        "insert into plan_table values ('tarn_edit', 3, 1, 'TABLE ACCESS', 'FULL', 'EMP', 2)",
        "insert into plan_table values ('other', 0, null, 'SELECT STATEMENT', null, null, 9)",
    };
    for (const char* r : rows)
        ASSERT_EQ(sql->exec(r), OCI_SUCCESS) << sql->error_text();
    // LPAD to length 4 * (LEVEL - 1) makes the indentation: 0 gives null, which adds nothing, then
    // 4 and 8 blanks. Null options and object names also add nothing, but the blanks between them
    // remain, hence the three after HASH JOIN. In the query with level <= 2 the WHERE is applied
    // to the rows of the walk. The inline view holding just 7839 yields KING alone, since the walk
    // sees only the rows of its source.
    run({
        {"select lpad (' ', 4*(LEVEL-1)) || \n\toperation || ' ' || options || ' ' || object_name "
         "|| ' ' || \n"
         "\tdecode(id, 0, 'Cost = ' || position) QueryPlan \nFROM plan_table \nstart with id = 0 "
         "and statement_id = "
         "'tarn_edit' \nconnect by prior id = parent_id and statement_id = 'tarn_edit' \norder by "
         "id, position",
         {{"SELECT STATEMENT   Cost = 3"},
          {"    HASH JOIN   "},
          {"        TABLE ACCESS FULL DEPT "},
          {"        TABLE ACCESS FULL EMP "}}},
        {"select e.ename, level from emp e start with e.mgr is null connect by prior e.empno = "
         "e.mgr and e.empno < 8000"
         " order by level, e.ename",
         {{"KING", "1"},
          {"BLAKE", "2"},
          {"CLARK", "2"},
          {"JONES", "2"},
          {"ALLEN", "3"},
          {"FORD", "3"},
          {"JAMES", "3"},
          {"MARTIN", "3"},
          {"MILLER", "3"},
          {"SCOTT", "3"},
          {"TURNER", "3"},
          {"WARD", "3"},
          {"ADAMS", "4"},
          {"SMITH", "4"}}},
        {"create view emp_v as select empno, ename, mgr from emp where empno < 8000", {}},
        {"select ename from emp_v start with ename = 'JONES' connect by prior empno = mgr order by "
         "ename",
         {{"ADAMS"}, {"FORD"}, {"JONES"}, {"SCOTT"}, {"SMITH"}}},
        {"select x.ename, level from (select empno, ename, mgr from emp where empno < 8000) x"
         " where level <= 2 start with x.mgr is null connect by prior x.empno = x.mgr order by 2, "
         "1",
         {{"KING", "1"}, {"BLAKE", "2"}, {"CLARK", "2"}, {"JONES", "2"}}},
        {"select ename from (select * from emp where empno = 7839) start with mgr is null"
         " connect by prior empno = mgr",
         {{"KING"}}},
        // A hierarchy over a join is refused, never walked wrongly.
        {"select e.ename from emp e, dept d where e.deptno = d.deptno start with e.mgr is null"
         " connect by prior e.empno = e.mgr",
         {},
         3001},
    });
}

// First a list of DDL statements that must all succeed, then cases that probe the rules those
// statements left on the tables.
TEST_F(OciliteDialect, OracleDdl)
{
    // The order matters: each statement works on what the earlier ones made. The row with id 1
    // goes in before the column more is added with DEFAULT 7, so the later query that returns 7
    // proves that existing rows are filled too. It also has a creation date by then, which lets
    // created become NOT NULL.
    const char* statements[] = {
        "create table parent (id number(5) constraint parent_pk primary key, name varchar2(20) not "
        "null,"
        " created date default sysdate) tablespace users pctfree 10 storage (initial 64k)",
        "create table child (id number primary key, parent_id number references parent(id) on "
        "delete cascade,"
        " qty number(3) check (qty > 0), note long)",
        "create unique index child_ix on child (parent_id, id desc) tablespace users",
        "create index child_upper_ix on child (upper(note))",
        "create index child_expr_ix on child (qty + 1, substr(note, 0, 2) || 'x')",
        "comment on table parent is 'the parents'",
        "comment on column parent.name is 'their names'",
        "insert into parent (id, name) values (1, 'one')",
        "insert into child values (10, 1, 5, 'x')",
        "create or replace force view child_v (cid, pname) as select c.id, p.name from child c, "
        "parent p where p.id = c.parent_id",
        "create or replace view child_v as select id from child",
        "alter table parent add extra varchar2(5)",
        "alter table parent add (more number(3) default 7, most date)",
        "create or replace public synonym par for parent",
        "create or replace synonym par for parent",
        "alter table parent drop column extra",
        "alter table parent modify name varchar2(40)",
        "alter table parent modify (more number(6), created not null)",
        "create table scratch (x number(*, 0), t timestamp(3) with time zone, l timestamp with "
        "local time zone)",
        "rename scratch to scratch2",
        "truncate table child",
        "drop table child cascade constraints purge",
    };
    for (const char* stmt : statements)
        EXPECT_EQ(sql->exec(stmt), OCI_SUCCESS) << stmt << "\n" << sql->error_text();
    // The insert gave no value for created, so a date here can only come from the DEFAULT SYSDATE
    // of the column.
    EXPECT_NE(sql->one("select created from parent"), "NULL");
    // Limits are tested on both sides of each change. An id of 123456 has six digits: too many for
    // NUMBER(5), accepted after the change to NUMBER(7), where 12345678 fails in turn. A length in
    // CHAR counts characters, so three Japanese ones fit VARCHAR2(3 CHAR) and abcd does not;
    // CHAR(1 BYTE) counts bytes and refuses a single Japanese character. MODIFY to NOT NULL fails
    // with 2296 because most is null in the existing row.
    run({
        {"insert into parent (id, name) values (1, 'dup')", {}, 1},
        {"insert into parent (id) values (2)", {}, 1400},
        {"create table parent (x number)", {}, 955},
        {"select * from scratch", {}, 942},
        {"select count(*) from scratch2", {{"0"}}},
        {"select name, more, most from par", {{"one", "7", "NULL"}}},
        {"select 1 from dual;", {}, 911},
        {"alter table parent modify (most not null)", {}, 2296},
        {"alter table parent modify (nosuch number)", {}, 904},
        {"alter table parent modify name null", {}},
        {"insert into parent (id, name) values (3, null)", {}},
        {"insert into parent (id, name) values (123456, 'too many digits')", {}, 1438},
        {"insert into parent (id, name) values ('x', 'not a number')", {}, 1722},
        {"insert into parent (id, name) values ('12', 'a number in text')", {}},
        // MODIFY widened "more" from NUMBER(3) to NUMBER(6).
        {"update parent set more = 123456 where id = 1", {}},
        {"update parent set more = 1234567 where id = 1", {}, 1438},
        {"update parent set more = 'x' where id = 1", {}, 1722},
        {"alter table parent modify (id number(7))", {}},
        {"alter table parent modify (name varchar2(3 char))", {}},
        {"insert into parent (id, name) values (20, '日本語')", {}},
        {"insert into parent (id, name) values (21, 'abcd')", {}, 12899},
        {"alter table parent modify (name varchar2(10 byte))", {}},
        {"alter table parent modify (name varchar2(x))", {}, 902},
        {"create table sized (a varchar2(2 char), b char(1 byte), c nvarchar2(2))", {}},
        {"insert into sized values ('日本', 'x', 'ab')", {}},
        {"insert into sized (a) values ('abc')", {}, 12899},
        {"insert into sized (b) values ('日')", {}, 12899},
        {"insert into parent (id, name) values (123456, 'wider')", {}},
        {"insert into parent (id, name) values (12345678, 'too wide')", {}, 1438},
        {"insert into parent (id, name) values ('y', 'not a number')", {}, 1722},
    });
}

TEST_F(OciliteDialect, CaseFunctionsMapLettersOfEveryScript)
{
    // The micro sign becomes the Greek capital Mu, and full-width Latin letters stay full-width.
    // INITCAP starts a new word after anything that is neither letter nor digit: the hyphen in
    // vital-ÉTÉ starts one, but the n in 2nd follows a digit and stays small. A number is turned
    // into text first, so upper(12.5) is 12.5.
    run({
        {"select upper('àéîõü ÿ µ'), lower('ÀÉÎÕÜ Ÿ'), upper('ąčęėįšųūž'), lower('ĲŁŃŽ İ') from "
         "dual",
         {{"ÀÉÎÕÜ Ÿ Μ", "àéîõü ÿ", "ĄČĘĖĮŠŲŪŽ", "ĳłńž i"}}},
        {"select upper('αβγ ς άέήίόύώ'), lower('ΑΘΗΝΑ ΆΏ'), upper('москва ёж ґ'), lower('ПРИВЕТ "
         "ЇЄ')"
         " from dual",
         {{"ΑΒΓ Σ ΆΈΉΊΌΎΏ", "αθηνα άώ", "МОСКВА ЁЖ Ґ", "привет їє"}}},
        {"select upper('ａｂｃ'), lower('ＸＹＺ'), upper('日本 ß ı'), upper(null), upper(12.5) "
         "from dual",
         {{"ＡＢＣ", "ｘｙｚ", "日本 ß I", "NULL", "12.5"}}},
        {"select initcap('élan vital-ÉTÉ москва ΑΘΗΝΑ ｆｕｌｌ 2nd'), initcap('hello wORLD') from "
         "dual",
         {{"Élan Vital-Été Москва Αθηνα Ｆｕｌｌ 2nd", "Hello World"}}},
        {"select count(*) from emp where upper(ename) = 'KING' and lower(job) = 'president'",
         {{"1"}}},
    });
}

// The text is read in the date format the session has at that moment, so the ALTER SESSION cases
// change the meaning of the cases after them.
TEST_F(OciliteDialect, TextComparedWithADateIsReadAsADate)
{
    // The conversion must depend on the column being a DATE, whichever side it stands on and also
    // under the alias h of an inline view. ename > '01/01/1981' stays a comparison of texts, and
    // SMITH sorts after a digit, giving 1. With DD/MM/YYYY in force '01/13/1981' asks for month 13
    // and fails with 1843 instead of silently matching nothing.
    run({
        {"select ename from emp where hiredate = '1981-02-20 00:00:00'", {{"ALLEN"}}},
        {"select ename from emp where hiredate = '1981-02-22'", {{"WARD"}}},
        {"alter session set nls_date_format = 'YYYY-MM-DD'", {}},
        {"select ename from emp where hiredate = '1981-02-20'", {{"ALLEN"}}},
        {"select ename from emp where hiredate = to_date('1981-02-20', 'YYYY-MM-DD')", {{"ALLEN"}}},
        {"select ename from emp where hiredate = date '1981-02-22'", {{"WARD"}}},
        {"select count(*) from emp where hiredate > '1987-01-01' and empno < 8000", {{"2"}}},
        {"alter session set nls_date_format = 'DD/MM/YYYY'", {}},
        {"select e.ename from emp e where e.hiredate between '20/02/1981' and '22/02/1981' order "
         "by 1",
         {{"ALLEN"}, {"WARD"}}},
        {"select ename from emp where '17/12/1980' = hiredate", {{"SMITH"}}},
        {"select ename from emp where hiredate in ('17/12/1980', '20/02/1981') order by 1",
         {{"ALLEN"}, {"SMITH"}}},
        {"select count(*) from emp where hiredate < '01/01/1981' and empno < 8000", {{"1"}}},
        {"select d.dname from dept d where exists (select 1 from emp e where e.deptno = d.deptno"
         " and hiredate = '17/12/1980')",
         {{"RESEARCH"}}},
        {"select count(*) from emp where ename > '01/01/1981' and empno = 7369", {{"1"}}},
        {"select v.ename from (select ename, hiredate h from emp) v where v.h = '22/02/1981'",
         {{"WARD"}}},
        {"update emp set sal = sal + 1 where hiredate = '17/12/1980'", {}},
        {"select sal from emp where empno = 7369", {{"801"}}},
        {"select count(*) from emp where hiredate > '01/13/1981'", {}, 1843},
        {"select count(*) from emp where hiredate > '1981-01-01'", {}, 1843},
        {"select count(*) from emp where hiredate > 'yesterday'", {}, 1858},
    });
    // A bound text is read by the session's format too.
    OCIStmt* st = nullptr;
    OCIHandleAlloc(l->env, reinterpret_cast<void**>(&st), OCI_HTYPE_STMT, 0, nullptr);
    std::string text = "select count(*) from emp where hiredate = :d";
    OCIStmtPrepare(st, l->err, reinterpret_cast<const OraText*>(text.c_str()),
                   static_cast<ub4>(text.size()), OCI_NTV_SYNTAX, 0);
    // The format set last in the cases above, DD/MM/YYYY, is still in force on this session, so
    // the bound text has to follow it. SQLT_STR takes a terminated string, and sizeof includes the
    // terminator.
    char day[] = "20/02/1981";
    OCIBind* b = nullptr;
    OCIBindByName(st, &b, l->err, reinterpret_cast<const OraText*>(":d"), 2, day, sizeof day,
                  SQLT_STR, nullptr, nullptr, nullptr, 0, nullptr, 0);
    int count = 0;
    OCIDefine* def = nullptr;
    // The output variable is defined before the execution. With an iteration count of 1 the
    // execute call also fetches the first row, so count is filled without a separate fetch.
    OCIDefineByPos(st, &def, l->err, 1, &count, sizeof count, SQLT_INT, nullptr, nullptr, nullptr,
                   OCI_DEFAULT);
    EXPECT_EQ(OCIStmtExecute(l->svc, st, l->err, 1, 0, nullptr, nullptr, OCI_DEFAULT), OCI_SUCCESS);
    // The one match is ALLEN, the same row the literal of this date finds above.
    EXPECT_EQ(count, 1);
    OCIHandleFree(st, OCI_HTYPE_STMT);
}

// A text that is too long is refused, whereas a number with too many decimals is rounded to the
// column's scale and refused only if the rounded value has too many digits.
TEST_F(OciliteDialect, CharacterLengthsAndNumberScalesHoldOnStore)
{
    // The grant and the public synonym let SCOTT read dept without a schema name. One of the
    // INSERT ... SELECT cases below does so.
    ASSERT_EQ(sql->exec("grant select on dept to scott"), OCI_SUCCESS) << sql->error_text();
    ASSERT_EQ(sql->exec("create public synonym dept for dept"), OCI_SUCCESS) << sql->error_text();
    auto scott = db.login("SCOTT", "tiger");
    SqlSession s(*scott);
    // The column types set the limits used below: v holds 5 bytes, n holds 2 characters, amt goes
    // up to 999.99, whole has no decimals, and the scale of -2 rounds hundreds to the nearest
    // hundred.
    ASSERT_EQ(s.exec("create table sizes (id number, v varchar2(5), c char(3), n nvarchar2(2),"
                     " amt number(5,2), whole number(3), hundreds number(5,-2))"),
              OCI_SUCCESS)
        << s.error_text();
    ASSERT_EQ(s.exec("insert into sizes (id, v) values (1, 'abcdef')"), OCI_ERROR);
    // The whole message is compared, so owner, table and column must appear quoted and in
    // capitals, and both lengths must be right.
    EXPECT_EQ(s.error_text(),
              "ORA-12899: value too large for column \"SCOTT\".\"SIZES\".\"V\" (actual: "
              "6, maximum: 5)\n");
    // A statement and the error code expected after it, with 0 for success.
    struct StoreCase {
        const char* sql;
        int code;
    };
    // Rounding comes before the check of the digits: 999.996 would become 1000.00 and is refused,
    // while 999.994 becomes 999.99 and is stored. The rule also holds for values from a SELECT,
    // where 1.237 is stored as 1.24. The number 123456 becomes a text of six characters when
    // stored in v and is too long. The cases run in order, since the updates need the row of the
    // first one.
    const StoreCase cases[] = {
        {"insert into sizes (id, v, c, n) values (1, 'abcde', 'abc', '日本')", 0},
        {"insert into sizes (id, v) values (2, '日本')", 12899}, // six bytes
        {"insert into sizes (id, n) values (2, '日本語')", 12899},
        {"insert into sizes (id, c) values (2, 'abcd')", 12899},
        {"insert into sizes (id, v) values (2, 123456)", 12899},
        {"update sizes set v = 'toolong' where id = 1", 12899},
        {"update sizes set v = 'fits', amt = 123.456, whole = 12.5, hundreds = 12351 where id = 1",
         0},
        {"insert into sizes (id, amt) values (3, 999.996)", 1438},
        {"insert into sizes (id, amt, whole) values (3, 999.994, -0.5)", 0},
        {"insert into sizes (id, amt) values (4, '1.005')", 0},
        {"insert into sizes (id, amt) values (5, -2.345)", 0},
        {"insert into sizes (id, whole) values (6, 999.5)", 1438},
        {"insert into sizes (id, amt) values (6, 'x')", 1722},
        {"insert into sizes (id, v, amt) select 8, 'ok' x, 1.237 from dual"
         " union all select 9, 'ok', 2.5 as y from dual",
         0},
        {"insert into sizes (id, v) select distinct 10, dname from dept", 12899},
        {"insert into sizes select 11, 'v', 'c', 'n', 999.999, 1, 1 from dual", 1438},
    };
    for (const auto& c : cases) {
        s.exec(c.sql);
        EXPECT_EQ(s.error_code(), c.code) << c.sql << "\n" << s.error_text();
    }
    // The update rounded each number to its column: 123.456 to 123.46, 12.5 to 13 and 12351 to
    // 12400. The value toolong from the failed update must not appear.
    EXPECT_EQ(s.query("select v, amt, whole, hundreds from sizes where id = 1"),
              (Rows{{"fits", "123.46", "13", "12400"}}));
    // Only ids 3, 4, 5, 8 and 9 were stored; the refused statements left nothing. Halves go away
    // from zero, so -0.5 is -1 and -2.345 is -2.35. The text '1.005' must give 1.01, which needs
    // decimal arithmetic: as a binary double it lies slightly below the half and would round to
    // 1.00.
    EXPECT_EQ(s.query("select amt, whole from sizes where id > 2 order by id"),
              (Rows{{"999.99", "-1"},
                    {"1.01", "NULL"},
                    {"-2.35", "NULL"},
                    {"1.24", "NULL"},
                    {"2.5", "NULL"}}));
    // A bound value is held to the same rules.
    OCIStmt* st = nullptr;
    // The handles come from SCOTT's login, not from the fixture's, because the table sizes belongs
    // to that session's schema.
    OCIHandleAlloc(scott->env, reinterpret_cast<void**>(&st), OCI_HTYPE_STMT, 0, nullptr);
    std::string text = "insert into sizes (id, v) values (7, :v)";
    OCIStmtPrepare(st, scott->err, reinterpret_cast<const OraText*>(text.c_str()),
                   static_cast<ub4>(text.size()), OCI_NTV_SYNTAX, 0);
    char value[] = "sixsix";
    OCIBind* b = nullptr;
    OCIBindByName(st, &b, scott->err, reinterpret_cast<const OraText*>(":v"), 2, value,
                  sizeof value, SQLT_STR, nullptr, nullptr, nullptr, 0, nullptr, 0);
    // The bound text has six characters and v holds five bytes, so the error comes at execution,
    // when the value is known.
    EXPECT_EQ(OCIStmtExecute(scott->svc, st, scott->err, 1, 0, nullptr, nullptr, OCI_DEFAULT),
              OCI_ERROR);
    EXPECT_EQ(error_of(scott->err), 12899);
    OCIHandleFree(st, OCI_HTYPE_STMT);
}

// A table that others reference can be dropped only with CASCADE CONSTRAINTS, which removes their
// foreign keys and nothing else.
TEST_F(OciliteDialect, DropTableHonoursTheForeignKeysThatReferenceIt)
{
    // The children declare the key in different ways: named on the column, as a table constraint,
    // and without a column list. After the cascade each of them accepts parent 99, which does not
    // exist, while its own NOT NULL, primary key or CHECK still refuses bad rows. The pid of 1 in
    // c1 stays, since dropping the parent is not a delete and does not trigger ON DELETE SET NULL.
    // The table tree references only itself, which does not block its drop.
    run({
        {"create table p1 (id number primary key, name varchar2(5))", {}},
        {"create table c1 (id number primary key, pid number constraint c1_p1_fk references p1 (id)"
         " on delete set null, note varchar2(5) not null)",
         {}},
        {"create table c2 (id number, pid number, constraint c2_fk foreign key (pid) references p1 "
         "(id),"
         " constraint c2_pk primary key (id))",
         {}},
        {"create table c3 (pid number references p1, qty number check (qty > 0))", {}},
        {"create table tree (id number primary key, parent number references tree (id))", {}},
        {"insert into p1 values (1, 'a')", {}},
        {"insert into c1 values (1, 1, 'x')", {}},
        {"insert into c2 values (1, 1)", {}},
        {"insert into c3 values (1, 5)", {}},
        {"commit", {}},
        {"drop table p1", {}, 2449},
        {"drop table p1 purge", {}, 2449},
        {"drop table emp", {}, 2449},
        {"select count(*) from p1", {{"1"}}},
        {"drop table tree", {}},
        {"drop table p1 cascade constraints", {}},
        {"select count(*) from p1", {}, 942},
        // The foreign keys are gone; every other rule of the tables stays.
        {"insert into c1 values (2, 99, 'y')", {}},
        {"insert into c1 (id, pid) values (3, 1)", {}, 1400},
        {"insert into c2 values (2, 99)", {}},
        {"insert into c2 values (2, 5)", {}, 1},
        {"insert into c3 values (99, 1)", {}},
        {"insert into c3 values (98, 0)", {}, 2290},
        {"select count(*) from c1 where pid = 1", {{"1"}}},
        {"drop table nosuch cascade constraints", {}, 942},
        // A quoted name in mixed case is found, and so are the keys that reference it.
        {"create table \"Mixed\" (id number primary key)", {}},
        {"create table mc (m number references \"Mixed\")", {}},
        {"drop table \"Mixed\"", {}, 2449},
        {"drop table \"Mixed\" cascade constraints", {}},
        {"insert into mc values (5)", {}},
    });
}

} // namespace

namespace {

// Every prefix of statements that use the rewritten constructs is answered (a result or an
// ORA error), never a crash, and the session stays usable.
TEST_F(OciliteDialect, CutStatementsAreAnsweredAndTheSessionStaysUsable)
{
    // Each text combines several constructs, so that cutting it stops in the middle of an outer
    // join, a hierarchy, a merge, a column list or a PL/SQL block.
    const char* statements[] = {
        "select d.dname || ' ' || nvl(e.ename, '-') n from dept d, emp e where e.deptno(+) = "
        "d.deptno and rownum <= 3"
        " order by 1 desc",
        "select lpad(' ', 2 * (level - 1)) || ename from emp start with mgr is null connect by "
        "prior empno = mgr",
        "merge into dept t using (select 10 deptno from dual) s on (t.deptno = s.deptno) when "
        "matched then update"
        " set t.loc = t.loc when not matched then insert (deptno) values (s.deptno)",
        "create table cut_t (a number(5,2) default 1 + 2, b date default sysdate, c varchar2(5)) "
        "tablespace x",
        "alter table emp modify (ename varchar2(10) not null)",
        "begin :x := to_char(sysdate - 1, 'YYYY'); end;",
    };
    for (const char* full : statements) {
        std::string text = full;
        // Lengths run from 1 up to and including the full size, so the complete statement is run
        // as well.
        for (size_t n = 1; n <= text.size(); ++n) {
            OCIStmt* s = nullptr;
            OCIHandleAlloc(l->env, reinterpret_cast<void**>(&s), OCI_HTYPE_STMT, 0, nullptr);
            // The buffer goes on after the cut, with no terminator at n. Only the length passed
            // here marks the end of the statement.
            OCIStmtPrepare(s, l->err, reinterpret_cast<const OraText*>(text.data()),
                           static_cast<ub4>(n), OCI_NTV_SYNTAX, 0);
            char out[64];
            OCIBind* b = nullptr;
            // The result of the bind is not checked: only the PL/SQL block contains :x, and only
            // once the cut lies behind it. For other texts a failing bind is expected.
            OCIBindByName(s, &b, l->err, reinterpret_cast<const OraText*>(":x"), 2, out, sizeof out,
                          SQLT_STR, nullptr, nullptr, nullptr, 0, nullptr, 0);
            // Starts at 0 so that the comparison below has a defined value even if the attribute
            // cannot be read.
            ub2 type = 0;
            OCIAttrGet(s, OCI_HTYPE_STMT, &type, nullptr, OCI_ATTR_STMT_TYPE, l->err);
            // A query is executed with 0 iterations, which runs it without fetching, as no output
            // variables are defined. Other statements need at least 1 iteration to be carried out.
            sword rc = OCIStmtExecute(l->svc, s, l->err, type == OCI_STMT_SELECT ? 0 : 1, 0,
                                      nullptr, nullptr, OCI_DEFAULT);
            // An ORA error is as good an answer as success here. Other return codes, such as an
            // invalid handle, fail the test and print the prefix that caused them.
            EXPECT_TRUE(rc == OCI_SUCCESS || rc == OCI_ERROR || rc == OCI_NO_DATA)
                << text.substr(0, n);
            OCIHandleFree(s, OCI_HTYPE_STMT);
            // The rollback undoes what a cut merge may have changed and shows after each prefix
            // that the session still answers. It does not undo DDL: once a prefix has created
            // cut_t, longer ones meet an existing table, which is again an accepted error.
            ASSERT_EQ(sql->exec("rollback"), OCI_SUCCESS);
        }
    }
    // The merge finds department 10 and takes its update branch, so the four departments must
    // still be there without an addition.
    EXPECT_EQ(sql->one("select count(*) from dept"), "4");
}

} // namespace
