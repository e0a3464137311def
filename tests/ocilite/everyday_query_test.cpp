// Everyday report queries a new user writes: the functions, date units, date and number format
// models Oracle documents, each with Oracle's answer or error.
#include <gtest/gtest.h>

#include "dialect_fixture.h"

namespace {

// Entries are a statement, the rows it must return written as text, and, for a refusal, empty rows
// with the Oracle error number. NULL is spelled as the word, and a fraction below one has no
// leading zero, so -1/2 is written -.5.
TEST_F(OciliteDialect, EverydayNumberAndConditionFunctions)
{
    // BITAND works on two's complement, so -1 has its low eight bits set and gives 255. For 10 / 4
    // = 2.5 the tie goes to 2, leaving 10 - 8 = 2. WIDTH_BUCKET's range 0 to 10 in 5 buckets has
    // width 2, so 5 falls in bucket 3; a value below the range gets 0, and the upper bound itself
    // already counts as past the end, bucket 6. With the bounds reversed the buckets run
    // downwards, so 0 is the value past the end. LNNVL holds when its condition is false or
    // unknown, which counts the rows whose comm is NULL.
    run({
        {"select bitand(12, 10), bitand(-1, 255), bitand(5, null) from dual",
         {{"8", "255", "NULL"}}},
        // The nearest multiple, the even one on a tie (14 / 4 = 3.5 takes 4).
        {"select remainder(11, 4), remainder(-11, 4), remainder(10, 4), remainder(14, 4), "
         "remainder(11.5, 3), remainder(-10, 4) from dual",
         {{"-1", "1", "2", "-2", "-.5", "-2"}}},
        {"select remainder(11, 0) from dual", {}, 1476},
        {"select width_bucket(5, 0, 10, 5), width_bucket(-1, 0, 10, 5), width_bucket(10, 0, 10, "
         "5), "
         "width_bucket(5, 10, 0, 5), width_bucket(0, 10, 0, 5), width_bucket(null, 0, 10, 5) "
         "from dual",
         {{"3", "0", "6", "3", "6", "NULL"}}},
        {"select width_bucket(5, 0, 10, 0) from dual", {}, 30494},
        {"select width_bucket(5, 3, 3, 2) from dual", {}, 30494},
        {"select count(*) from emp where empno < 7700 and lnnvl(comm > 0)", {{"3"}}},
        {"select concat('a', 'b'), concat(null, 'b'), concat(null, null), concat(1, 2) from dual",
         {{"ab", "b", "NULL", "12"}}},
        {"select trim(both 'x' from 'xxaxx'), trim(leading 'x' from 'xxaxx'), "
         "trim(trailing 'x' from 'xxaxx'), trim('x' from 'xxaxx'), trim(both from '  a ') || '|', "
         "trim('x' from 'xxx'), trim('日' from '日本日') from dual",
         {{"a", "axx", "xxa", "a", "a|", "NULL", "本"}}},
        {"select ename from emp where trim(trailing 'H' from ename) = 'SMIT'", {{"SMITH"}}},
        {"select trim('xy' from 'xxaxx') from dual", {}, 30001},
    });
}

// The ratios are compared to forty decimal places, so a quotient reckoned in a binary double, good
// for about sixteen digits, would fail here.
TEST_F(OciliteDialect, RatioToReportAndApproximateCounts)
{
    // Rounding at the fortieth digit can leave a trailing zero, which is not written: MARTIN's
    // 2650 / 9150 ends in ...8469 followed by a 9, becomes ...8470 and shows one digit fewer than
    // its neighbours. In the second ratio of that query the positive commissions are 300, 500 and
    // 1400, total 2200, so ALLEN has 300 / 2200, while BLAKE, whose CASE yields NULL, gets NULL
    // rather than 0. A ratio has no order, so an ORDER BY inside its OVER clause is an error.
    run({
        {"select ename, ratio_to_report(sal) over (partition by deptno) from emp where deptno = 10 "
         "and empno < 8000 order by 1",
         {{"CLARK", ".28"},
          {"KING", ".5714285714285714285714285714285714285714"},
          {"MILLER", ".1485714285714285714285714285714285714286"}}},
        // Inside other arithmetic the ratio stays one operand.
        {"select ename, round(100 * ratio_to_report(e.sal) over (), 2) from emp e where empno in "
         "(7369, 7499) order by 1",
         {{"ALLEN", "66.67"}, {"SMITH", "33.33"}}},
        // Of an expression: each row's share of the partition's total; NULLs have none.
        {"select ename, ratio_to_report(sal + nvl(comm, 0)) over (partition by deptno), "
         "ratio_to_report(case when comm > 0 then comm end) over () from emp where deptno = 30 "
         "and empno < 7700 order by 1",
         {{"ALLEN", ".2076502732240437158469945355191256830601",
           ".1363636363636363636363636363636363636364"},
          {"BLAKE", ".3114754098360655737704918032786885245902", "NULL"},
          {"MARTIN", ".289617486338797814207650273224043715847",
           ".6363636363636363636363636363636363636364"},
          {"WARD", ".1912568306010928961748633879781420765027",
           ".2272727272727272727272727272727272727273"}}},
        {"select ratio_to_report(sal) over (order by sal) from emp", {}, 30487},
        {"select deptno, approx_count_distinct(job) from emp where empno < 8000 group by deptno "
         "order by 1",
         {{"10", "3"}, {"20", "3"}, {"30", "3"}}},
    });
}

// The engine reckons these in binary doubles; Oracle's are NUMBER quotients, every digit.
TEST_F(OciliteDialect, CumeDistAndPercentRankOverAWindowAreExact)
{
    // Seven rows make the fractions easy to check. CUME_DIST by deptno counts the rows up to and
    // including the peers: two rows are in department 10, so they get 2/7, and the three of
    // department 20 get 5/7. PERCENT_RANK is (rank - 1) / (rows - 1): 7499 is third by salary and
    // gets 2/6. A partition of a single row gives 0 for PERCENT_RANK and 1 for CUME_DIST. With an
    // empty OVER clause the rows are peers of one another, so CUME_DIST is 1 and the product is 3.
    run({
        {"select empno, cume_dist() over (order by deptno), percent_rank() over (order by sal), "
         "cume_dist() over (partition by deptno order by sal desc), "
         "percent_rank() over (partition by job order by sal), cume_dist() over () * 3 "
         "from emp where empno in (7369, 7499, 7521, 7566, 7782, 7839, 7902) order by empno",
         {{"7369", ".7142857142857142857142857142857142857143", "0", "1", "0", "3"},
          {"7499", "1", ".3333333333333333333333333333333333333333", ".5", "1", "3"},
          {"7521", "1", ".1666666666666666666666666666666666666667", "1", "0", "3"},
          {"7566", ".7142857142857142857142857142857142857143",
           ".6666666666666666666666666666666666666667",
           ".6666666666666666666666666666666666666667", "1", "3"},
          {"7782", ".2857142857142857142857142857142857142857", ".5", "1", "0", "3"},
          {"7839", ".2857142857142857142857142857142857142857", "1", ".5", "0", "3"},
          {"7902", ".7142857142857142857142857142857142857143",
           ".8333333333333333333333333333333333333333",
           ".3333333333333333333333333333333333333333", "0", "3"}}},
    });
}

// Where a row of the given value would stand; NULLs come first going down unless told.
// An analytic or ordered-set call with its OVER, KEEP or WITHIN GROUP clause is one operand of
// the arithmetic around it, on either side.
TEST_F(OciliteDialect, AnalyticCallsInsideArithmetic)
{
    // The salaries are 800, 1600 and 1250, total 3650. The subtraction must apply to the finished
    // call, not to something inside its clause: for 7499, sal - lag is 1600 - 800 = 800, and sal *
    // 2 - sum is 3200 - 3650 = -450. LAG has no row before the first, so the difference there is
    // NULL, unless a default of 0 is given, which makes it 0 - 800. The median is 1250, hence 10 *
    // 1250 + 1 = 12501. A salary of 1500 would rank third, so adding 1 gives 4 and taking 1 away
    // gives 2.
    run({
        {"select empno, sal - lag(sal) over (order by empno), lag(sal, 1, 0) over (order by "
         "empno) - sal, sal * 2 - sum(sal) over (), count(*) over () - 1 from emp where empno in "
         "(7369, 7499, 7521) order by 1",
         {{"7369", "NULL", "-800", "-2050", "2"},
          {"7499", "800", "-800", "-450", "2"},
          {"7521", "-350", "350", "-1150", "2"}}},
        {"select max(sal) keep (dense_rank first order by hiredate) - min(sal), 10 * "
         "percentile_cont(0.5) within group (order by sal) + 1 from emp where empno in (7369, "
         "7499, 7521)",
         {{"0", "12501"}}},
        {"select 1 + rank(1500) within group (order by sal), rank(1500) within group (order by "
         "sal) - 1 from emp where empno in (7369, 7499, 7521)",
         {{"4", "2"}}},
    });
}

// Values that depend on who is connected are compared with USER and UID inside the query itself,
// so the test does not fix a user name or number.
TEST_F(OciliteDialect, SessionContextAndUserId)
{
    // DECODE returns 1 when the context value equals USER and NULL otherwise. Namespace and
    // parameter names are matched without regard to case. The two kinds of unknown name differ: a
    // namespace nobody set, such as MY_APP, yields NULL, while a parameter USERENV does not have
    // raises error 2003. The optional third argument caps the length of the value, so the user
    // name is cut to 2 characters.
    run({
        {"select decode(sys_context('USERENV', 'SESSION_USER'), user, 1), "
         "decode(sys_context('userenv', 'current_schema'), user, 1), "
         "sys_context('USERENV', 'NLS_DATE_FORMAT'), "
         "sys_context('USERENV', 'IP_ADDRESS'), sys_context('MY_APP', 'X') from dual",
         {{"1", "1", "YYYY-MM-DD HH24:MI:SS", "NULL", "NULL"}}},
        {"select count(*) from all_users where user_id = uid and username = user", {{"1"}}},
        {"select sys_context('USERENV', 'SESSION_USERID') - uid, length(sys_context('USERENV', "
         "'SESSION_USER', 2)), sys_context('USERENV', 'LANG') from dual",
         {{"0", "2", "US"}}},
        {"select sys_context('USERENV', 'NO_SUCH_PARAMETER') from dual", {}, 2003},
    });
}

// Random output cannot be compared with fixed text, so the first part checks ranges and character
// sets, and the second checks that a seed makes the sequence repeat.
TEST_F(OciliteDialect, RandomValuesStayInTheirRangeAndFollowTheSeed)
{
    // CONNECT BY makes 200 rows of draws, and the count stays 200 only if none falls outside its
    // range. Both ranges are half open: the lower bound may be drawn, the upper one may not. The
    // strings are checked for length as well as alphabet through the anchored patterns. A length
    // of zero gives NULL, as Oracle has no empty text, and a NULL bound makes the value NULL.
    run({
        {"select count(*) from (select dbms_random.value v, dbms_random.value(5, 7) w from dual "
         "connect by level <= 200) where v >= 0 and v < 1 and w >= 5 and w < 7",
         {{"200"}}},
        {"select count(*) from dual where regexp_like(dbms_random.string('x', 12), "
         "'^[A-Z0-9]{12}$') and regexp_like(dbms_random.string('l', 3), '^[a-z]{3}$') and "
         "dbms_random.string('u', 0) is null and dbms_random.value(null, 1) is null",
         {{"1"}}},
    });
    // Joins one draw from four of the package's generators into a single text, so a generator that
    // ignored the seed would spoil the comparison. Calling it runs the query again and moves the
    // sequence on.
    auto seeded = [&] {
        return sql->one("select dbms_random.value || dbms_random.string('p', 20) || "
                        "dbms_random.random || dbms_random.normal from dual");
    };
    // The checks from here depend on their order. A failed seed ends the test at once, since the
    // comparisons after it would mean nothing.
    ASSERT_EQ(sql->exec("begin dbms_random.seed(42); end;"), OCI_SUCCESS) << sql->error_text();
    // Taken directly after seeding; another draw in between would shift the sequence and the
    // replay below would have to make the same extra draw.
    std::string first = seeded();
    // The same seed again puts the generator back to the point where the first text was drawn.
    ASSERT_EQ(sql->exec("begin dbms_random.seed(42); end;"), OCI_SUCCESS);
    EXPECT_EQ(seeded(), first);
    // No seed comes before this call, so it continues the sequence and must give other values than
    // the first draw. This guards against a generator that returns the same text on every call,
    // which the previous check would accept.
    EXPECT_NE(seeded(), first);
}

// DBMS_LOB's reads count characters of a CLOB and bytes of a BLOB; a block builds a LOB with its
// writes.
TEST_F(OciliteDialect, LobPackageReadsAndWrites)
{
    // The table starts with one row that has both LOBs. The blocks below add a row whose b is
    // NULL, and the later statements find it by that condition, so the order of the entries
    // matters.
    ASSERT_EQ(sql->exec("create table lobs (c clob, b blob)"), OCI_SUCCESS);
    // The letters outside ASCII are written as UTF-8 bytes: the text has 11 characters in 13
    // bytes, so a length or offset counted in bytes would show up. A hex escape in C++ takes in
    // whatever hex digits follow it, so a letter from a to f must not come directly after one in
    // these literals.
    ASSERT_EQ(sql->exec("insert into lobs values ('h\xc3\xa9llo w\xc3\xb6rld', "
                        "hextoraw('0A0B0C0D'))"),
              OCI_SUCCESS)
        << sql->error_text();
    // DBMS_LOB.SUBSTR takes the amount before the offset, so (c, 4, 2) is four characters from the
    // second. The BLOB 0A0B0C0D holds the digits B0 only across two bytes, so that pattern is not
    // found. In the first block l grows to abc and then abcxy, READ takes bcx from position 2, and
    // TRIM leaves abcx, which gives abcx|bcx3. WRITEAPPEND writes just the stated amount, and
    // fails when the buffer is shorter: ö is two bytes but one character, so an amount of 2 is
    // refused. TRIM cannot lengthen a LOB.
    run({
        {"select dbms_lob.getlength(c), dbms_lob.substr(c, 4, 2), dbms_lob.substr(c, 3), "
         "dbms_lob.instr(c, 'l', 1, 3), dbms_lob.getlength(b), rawtohex(dbms_lob.substr(b, 2, 3)), "
         "dbms_lob.substr(c, 1, 0) from lobs",
         {{"11", "\xc3\xa9llo", "h\xc3\xa9l", "10", "4", "0C0D", "NULL"}}},
        // A BLOB's pattern is found at whole bytes, counted in bytes.
        {"select dbms_lob.instr(b, hextoraw('0C')), dbms_lob.instr(b, hextoraw('B0')), "
         "dbms_lob.instr(b, hextoraw('0B'), 3), dbms_lob.instr(c, 'l', 0) from lobs",
         {{"3", "0", "0", "NULL"}}},
        {"select dbms_lob.compare(c, to_clob('h\xc3\xa9llo w\xc3\xb6rld')), dbms_lob.compare(c, "
         "to_clob('zz')), dbms_lob.compare(c, to_clob('xllo'), 3, 3, 2) from lobs",
         {{"0", "-1", "0"}}},
        {"declare l clob; n integer := 3; buf varchar2(10); begin "
         "dbms_lob.createtemporary(l, true); dbms_lob.append(l, to_clob('abc')); "
         "dbms_lob.writeappend(l, 2, 'xyz'); dbms_lob.read(l, n, 2, buf); dbms_lob.trim(l, 4); "
         "insert into lobs (c) values (l || '|' || buf || n); end;",
         {}},
        {"select c from lobs where b is null", {{"abcx|bcx3"}}},
        {"declare l clob := to_clob('a'); begin dbms_lob.writeappend(l, 2, '\xc3\xa9\xc3\xb6z'); "
         "update lobs set c = l where b is null; end;",
         {}},
        {"select c from lobs where b is null", {{"a\xc3\xa9\xc3\xb6"}}},
        {"declare l clob := to_clob('\xc3\xa9'); begin dbms_lob.writeappend(l, 2, '\xc3\xb6'); end;",
         {},
         21560},
        {"declare l clob := to_clob('abc'); begin dbms_lob.trim(l, 4); end;", {}, 22926},
        {"declare l clob := to_clob('abcdef'); v varchar2(20); begin v := dbms_lob.substr(l, "
         "offset => 3) || dbms_lob.instr(l, 'e', nth => 1); update lobs set c = v where b is "
         "null; end;",
         {}},
        {"select c from lobs where b is null", {{"cdef5"}}},
        // A BLOB built from RAW pieces keeps its bytes, zero bytes and all, and stays a BLOB.
        {"declare l blob; begin dbms_lob.createtemporary(l, true); "
         "dbms_lob.writeappend(l, 2, hextoraw('00FF')); "
         "dbms_lob.writeappend(l, 1, hextoraw('41FF')); dbms_lob.append(l, hextoraw('00')); "
         "insert into lobs (c, b) values ('built', l); end;",
         {}},
        {"select dbms_lob.getlength(b), rawtohex(b) from lobs where c = 'built'",
         {{"4", "00FF4100"}}},
        {"declare l blob; begin dbms_lob.writeappend(l, 3, hextoraw('00FF')); end;", {}, 21560},
    });
}

// An empty LOB is a value, not NULL, however it is made; a CLOB grows past PL/SQL's 32,767
// bytes of text, a VARCHAR2 does not.
TEST_F(OciliteDialect, EmptyLobsAreValuesAndClobsGrowPastText)
{
    // The id tells the ways of making a LOB apart, so a failure shows which of them lost the
    // value.
    ASSERT_EQ(sql->exec("create table lobs (id number, c clob, b blob)"), OCI_SUCCESS);
    // Reads the two properties together: NVL2 gives the letter for a value and a dash for NULL,
    // and the length must be 0. A LOB that had turned into NULL would show a dash and a NULL
    // length.
    const char* empty_check = "select id, nvl2(c, 'c', '-'), dbms_lob.getlength(c), "
                              "nvl2(b, 'b', '-'), dbms_lob.getlength(b) from lobs order by id";
    // The five rows come from the empty functions, temporary LOBs, variables set from those
    // functions, trimming to zero, and a fetch of row 1 into variables, so row 1 must exist before
    // row 5. The DELETE is needed because the next block selects into a variable from the whole
    // table, which works while it holds the single row 6. That row has 30000 + 30000 + 1 = 60001
    // characters and doubles to 120002 in row 7. Assigning 60000 characters to a VARCHAR2 fails
    // with 6502 even when the text was joined as a CLOB.
    run({
        {"insert into lobs values (1, empty_clob(), empty_blob())", {}},
        {"declare c clob; b blob; begin dbms_lob.createtemporary(c, true); "
         "dbms_lob.createtemporary(b, true); insert into lobs values (2, c, b); end;",
         {}},
        {"declare c clob := empty_clob(); b blob := empty_blob(); begin "
         "if c is null or b is null then raise_application_error(-20001, 'null'); end if; "
         "insert into lobs values (3, c, b); end;",
         {}},
        {"declare c clob := to_clob('abc'); b blob := hextoraw('0A'); begin "
         "dbms_lob.trim(c, 0); dbms_lob.trim(b, 0); insert into lobs values (4, c, b); end;",
         {}},
        {"declare c clob; b blob; begin select c, b into c, b from lobs where id = 1; "
         "insert into lobs values (5, c, b); end;",
         {}},
        {empty_check,
         {{"1", "c", "0", "b", "0"},
          {"2", "c", "0", "b", "0"},
          {"3", "c", "0", "b", "0"},
          {"4", "c", "0", "b", "0"},
          {"5", "c", "0", "b", "0"}}},
        {"delete from lobs", {}},
        {"declare c clob := rpad('x', 30000, 'x'); begin c := c || c || 'y'; "
         "insert into lobs (id, c) values (6, c); select c || c into c from lobs; "
         "insert into lobs (id, c) values (7, c); end;",
         {}},
        {"select id, length(c) from lobs order by id", {{"6", "60001"}, {"7", "120002"}}},
        {"declare v varchar2(32767) := rpad('x', 30000, 'x'); begin v := v || v; end;", {}, 6502},
        {"declare c clob := rpad('x', 30000, 'x'); v varchar2(32767); begin v := c || c; end;",
         {},
         6502},
    });
}

// These aggregates answer where a given value would stand if it were added to the group, without
// adding it.
TEST_F(OciliteDialect, HypotheticalRanks)
{
    // With 3000 added to 14 salaries, 14 of the 15 are at most 3000, so CUME_DIST is 14/15; 11 of
    // the 14 are lower, so PERCENT_RANK is 11/14. Commissions exist in four rows, 0, 300, 500 and
    // 1400, and NULL in ten. Ascending, 1000 stands fourth. Descending, the ten NULLs come first
    // and 1400 next, so it is twelfth, or second with NULLS LAST. DENSE_RANK counts the NULLs as
    // one step, making 0 the fifth. The ROLLUP total is 1 + 1 + 2 + 5 = 9, from the rows below
    // 2000 in the three departments. An empty group gives PERCENT_RANK 0.
    run({
        {"select cume_dist(3000) within group (order by sal), rank(3000) within group (order by "
         "sal desc), dense_rank(3000) within group (order by sal desc), percent_rank(3000) within "
         "group (order by sal) from emp where empno < 8000",
         {{".9333333333333333333333333333333333333333", "2", "2",
           ".7857142857142857142857142857142857142857"}}},
        {"select rank(1000) within group (order by comm), rank(1000) within group (order by comm "
         "desc), rank(1000) within group (order by comm desc nulls last), dense_rank(0) within "
         "group (order by comm desc) from emp where empno < 8000",
         {{"4", "12", "2", "5"}}},
        {"select deptno, rank(2000) within group (order by sal) from emp where empno < 8000 group "
         "by deptno order by 1",
         {{"10", "2"}, {"20", "3"}, {"30", "6"}}},
        // Under grouping sets with an ORDER BY, which sorts outside the sets' union.
        {"select deptno, rank(2000) within group (order by sal) from emp where empno < 8000 group "
         "by rollup(deptno) order by 1",
         {{"10", "2"}, {"20", "3"}, {"30", "6"}, {"NULL", "9"}}},
        {"select percent_rank(5) within group (order by sal) from emp where 1 = 0", {{"0"}}},
        {"select rank(1, 2) within group (order by sal, comm) from emp", {}, 3001},
    });
}

// GROUPING_ID packs the GROUPING flags into one number, the first argument in the highest bit, and
// UNIQUE is Oracle's older spelling of DISTINCT.
TEST_F(OciliteDialect, GroupingIdAndUnique)
{
    // A flag is 1 when its column is rolled up. For (deptno, job) the grand total has both bits,
    // 3, and a department's subtotal has the job bit alone, 1; HAVING > 0 removes the detail rows,
    // which have 0. CUBE also makes the rows with deptno rolled up and job kept, binary 10 = 2,
    // which ROLLUP does not produce in this column order.
    run({
        {"select grouping_id(deptno, job) g, grouping_id(job), count(*) from emp where empno < "
         "8000 group by rollup(deptno, job) having grouping_id(deptno, job) > 0 order by 1 desc, 3",
         {{"3", "1", "14"}, {"1", "1", "3"}, {"1", "1", "5"}, {"1", "1", "6"}}},
        {"select grouping_id(deptno, job), count(*) from emp where empno < 8000 group by "
         "cube(deptno, job) having grouping_id(deptno, job) = 2 and job = 'CLERK'",
         {{"2", "4"}}},
        {"select unique job from emp where deptno = 10 and empno < 8000 order by 1",
         {{"CLERK"}, {"MANAGER"}, {"PRESIDENT"}}},
        {"select count(unique job) from emp where empno < 8000", {{"5"}}},
    });
}

// Adding a number to a date moves it by days, while the interval functions turn a number and a
// unit into an interval.
TEST_F(OciliteDialect, EverydayDateArithmeticAndIntervals)
{
    // Neither 1/24 nor 1/3 ends as a decimal, so the result has to be rounded to the second: eight
    // hours before 1 March 2024 is 16:00 on the leap day. NEXT_DAY looks strictly after its date,
    // so a Monday asked for the next Monday gives the one a week later, and it keeps the time of
    // day. 100 hours carry into 4 days and 4 hours, and 18 months and 1.5 years are both 1 year
    // and 6 months.
    run({
        // 1/24 is a wide number: a date moves by it to the second.
        {"select date '2024-03-01' + 1/24, date '2024-03-01' - 1/3, hiredate + 1/24 from emp "
         "where empno = 7369",
         {{"2024-03-01 01:00:00", "2024-02-29 16:00:00", "1980-12-17 01:00:00"}}},
        {"select next_day(date '2024-05-15', 'MONDAY'), next_day(date '2024-05-13', 'mon'), "
         "next_day(to_date('2024-05-15 10:30', 'YYYY-MM-DD HH24:MI'), 'Wednesday') from dual",
         {{"2024-05-20 00:00:00", "2024-05-20 00:00:00", "2024-05-22 10:30:00"}}},
        {"select next_day(date '2024-05-15', 'FOO') from dual", {}, 1846},
        {"select numtodsinterval(100, 'HOUR'), numtoyminterval(18, 'month'), "
         "numtoyminterval(1.5, 'YEAR'), date '2024-01-01' + numtodsinterval(36, 'hour') from dual",
         {{"+04 04:00:00.000000", "+01-06", "+01-06", "2024-01-02 12:00:00"}}},
        {"select numtodsinterval(1, 'WEEK') from dual", {}, 1760},
    });
}

// TRUNC and ROUND of 2024-05-15, a Wednesday, to each unit.
TEST_F(OciliteDialect, EverydayDateUnits)
{
    // The week units differ in their first day: IW starts on Monday, DAY on Sunday here, WW on the
    // weekday of 1 January and W on that of the month's first, so 17 May 2024 goes back to the
    // 15th. The ISO year of 2021-01-03 is 2020, which began on 2019-12-30. Rounding goes up from 1
    // July for a year, from the 16th of a quarter's second month, and from the 16th for a month. A
    // Sunday week has its middle at Wednesday noon, so 12:00 goes up to the 19th. Rounding to a
    // minute may carry into the next day.
    run({
        {"select trunc(date '2024-05-15', 'YEAR'), trunc(date '2024-05-15', 'Q'), "
         "trunc(date '2024-05-15', 'IW'), trunc(date '2024-05-15', 'DAY'), "
         "trunc(date '2024-05-15', 'WW'), trunc(date '2024-05-17', 'W'), "
         "trunc(date '2024-12-31', 'CC'), trunc(date '2021-01-03', 'IYYY') from dual",
         {{"2024-01-01 00:00:00", "2024-04-01 00:00:00", "2024-05-13 00:00:00",
           "2024-05-12 00:00:00", "2024-05-13 00:00:00", "2024-05-15 00:00:00",
           "2001-01-01 00:00:00", "2019-12-30 00:00:00"}}},
        {"select round(date '2024-07-01', 'YEAR'), round(date '2024-05-16', 'Q'), "
         "round(date '2024-05-15', 'Q'), round(date '2024-05-16', 'MM'), "
         "round(date '2024-05-15', 'IW'), round(to_date('2024-05-15 12:00', 'YYYY-MM-DD HH24:MI'), "
         "'DAY'), round(date '2051-01-01', 'CC') from dual",
         {{"2025-01-01 00:00:00", "2024-07-01 00:00:00", "2024-04-01 00:00:00",
           "2024-06-01 00:00:00", "2024-05-13 00:00:00", "2024-05-19 00:00:00",
           "2101-01-01 00:00:00"}}},
        {"select round(to_date('2024-05-15 13:30', 'YYYY-MM-DD HH24:MI'), 'HH'), "
         "round(to_date('2024-05-15 23:59:30', 'YYYY-MM-DD HH24:MI:SS'), 'MI'), "
         "trunc(to_date('2024-05-15 13:47:12', 'YYYY-MM-DD HH24:MI:SS'), 'MI') from dual",
         {{"2024-05-15 14:00:00", "2024-05-16 00:00:00", "2024-05-15 13:47:00"}}},
        {"select trunc(date '2024-05-15', 'XYZ') from dual", {}, 1821},
        {"select round(date '2024-05-15', 'IYYY') from dual", {}, 3001},
    });
}

// The letter case of an element in the model sets the case of its output, and suffixes such as TH
// and SP change how the number of that element is written.
TEST_F(OciliteDialect, EverydayDateFormatElements)
{
    // 5 May 2024 is day 126, so WW is (126 - 1) / 7 + 1 = 18 in whole weeks, and D is 1 because
    // Sunday opens the week. IYYY has to be paired with IW: 30 December 2024 lies in week 1 of
    // 2025, and 3 January 2021 in week 53 of 2020, though its YYYY-WW is 2021-01. DD, Dd and dd
    // give ELEVENTH, Three and twelfth. FM drops the padding of names and the leading zero of
    // numbers, but the ordinal stays: 2ND, and 13TH rather than 13RD.
    run({
        {"select to_char(date '2024-05-05', 'D DY Q WW IW W J DDD CC') from dual",
         {{"1 SUN 2 18 18 1 2460436 126 21"}}},
        {"select to_char(date '2024-12-30', 'IYYY-IW'), to_char(date '2021-01-03', 'IYYY-IW IY "
         "I'), "
         "to_char(date '2021-01-03', 'YYYY-WW'), to_char(date '2024-05-05', 'Y,YYY') from dual",
         {{"2025-01", "2020-53 20 0", "2021-01", "2,024"}}},
        {"select to_char(date '2024-05-05', 'fmDay ddth Month'), to_char(date '2024-05-22', "
         "'DDTH'), to_char(date '2024-05-03', 'DdSP'), to_char(date '2024-05-11', 'DDSPTH'), "
         "to_char(date '2024-05-21', 'fmDdspth \"of\" Month, YYYY') from dual",
         {{"Sunday 5th May", "22ND", "Three", "ELEVENTH", "Twenty-First of May, 2024"}}},
        {"select to_char(date '2024-05-12', 'ddspth'), to_char(date '2024-05-20', 'DDSPTH'), "
         "to_char(date '2024-05-02', 'fmDDTH'), to_char(date '2024-05-13', 'fmDDTH') from dual",
         {{"twelfth", "TWENTIETH", "2ND", "13TH"}}},
    });
}

// The spelled year, roman month, era and the territory's long and short date and time.
TEST_F(OciliteDialect, SpelledYearsRomanMonthsAndDateStyles)
{
    // A roman month is padded on the right to the width of the longest, VIII, unless FM is on. The
    // era elements take their letters from the date and their dots from the model, so B.C. prints
    // A.D. for 2024. The S elements keep a blank where a minus sign would stand, which with the
    // separating blank makes two before 21 and before 2024. DSP is read as D with the suffix SP,
    // the weekday number spelled out, not as DS followed by a P.
    run({
        {"select to_char(date '2024-05-05', 'YEAR'), to_char(date '1981-02-20', 'Year'), "
         "to_char(date '2005-01-01', 'year'), to_char(date '1900-01-01', 'YEAR'), "
         "to_char(date '2000-01-01', 'SYEAR') from dual",
         {{"TWENTY TWENTY-FOUR", "Nineteen Eighty-One", "two thousand five", "NINETEEN HUNDRED",
           " TWO THOUSAND"}}},
        {"select to_char(date '2024-05-05', 'RM'), to_char(date '2024-12-05', 'rm'), "
         "to_char(date '2024-08-05', 'fmRM'), to_char(date '2024-05-05', 'AD B.C. SCC SYYYY') "
         "from dual",
         {{"V   ", "xii ", "VIII", "AD A.D.  21  2024"}}},
        {"select to_char(date '2024-05-05', 'DL'), to_char(date '2024-05-05', 'DS'), "
         "to_char(to_date('2024-05-05 13:04:05', 'YYYY-MM-DD HH24:MI:SS'), 'TS'), "
         "to_char(date '2024-05-05', 'DSP') from dual",
         {{"Sunday, May 05, 2024", "5/5/2024", "01:04:05 PM", "ONE"}}},
    });
}

// TO_DATE reads roman months, Julian days, days of the year and the era; the elements that only
// write a date are refused, never skipped; a model without year or month takes the current.
TEST_F(OciliteDialect, DateInputElements)
{
    // Day 60 of 2024 is 31 + 29, the leap day, while day 366 does not exist in 2023 and gives
    // 1848. Quarter, week and spelled year do not fix a date, so they raise 1820. The last query
    // compares with SYSDATE in the same statement instead of a fixed text: a time alone falls on
    // the first day of the current month, and a year alone on the first of the current month in
    // that year.
    run({
        {"select to_date('12-XII-2024', 'DD-RM-YYYY'), to_date('2460436', 'J'), "
         "to_date('2024 126', 'YYYY DDD'), to_date('2024-05-05 AD', 'YYYY-MM-DD AD'), "
         "to_date('2024 060', 'YYYY DDD'), to_date(' 2024-01-02 03:04:05', 'SYYYY-MM-DD "
         "HH24:MI:SS') from dual",
         {{"2024-12-12 00:00:00", "2024-05-05 00:00:00", "2024-05-05 00:00:00",
           "2024-05-05 00:00:00", "2024-02-29 00:00:00", "2024-01-02 03:04:05"}}},
        {"select to_date('13-XIII-2024', 'DD-RM-YYYY') from dual", {}, 1843},
        {"select to_date('2023 366', 'YYYY DDD') from dual", {}, 1848},
        {"select to_date('2024 2', 'YYYY Q') from dual", {}, 1820},
        {"select to_date('2024 17', 'YYYY WW') from dual", {}, 1820},
        {"select to_date('2024 TWENTY', 'YYYY YEAR') from dual", {}, 1820},
        {"select to_date('0', 'J') from dual", {}, 1854},
        {"select count(*) from dual where to_char(to_date('10:30', 'HH24:MI'), 'YYYY-MM DD "
         "HH24:MI') = to_char(sysdate, 'YYYY-MM') || ' 01 10:30' and to_char(to_date('2024', "
         "'YYYY'), 'YYYY-MM-DD') = '2024-' || to_char(sysdate, 'MM') || '-01'",
         {{"1"}}},
    });
}

// Text that trims to nothing is NULL, as Oracle has no empty text; a number next to a name is
// the number and its alias; TO_NUMBER reads plain decimal text that fits its model, nothing else.
TEST_F(OciliteDialect, EmptyTrimsAndTextThatIsNoNumber)
{
    // The second argument of LTRIM is a set of characters, so 'yx' removes both letters of 'xy';
    // the length of the resulting NULL is NULL, which NVL turns into -1. In 0x10 the number ends
    // at the 0 and x10 becomes the column's alias, which the outer query proves by selecting it. A
    // text must fit its model: five digits do not fit 9999, and 100.00 has a decimal point that
    // 9G999 does not allow. Blanks around a number and an exponent are accepted without a model.
    run({
        {"select nvl(length(rtrim('   ')), -1), nvl(length(ltrim('xy', 'yx')), -1), "
         "nvl(length(trim('  ')), -1), ltrim('xxaxx', 'x'), rtrim('äaä', 'ä') from dual",
         {{"-1", "-1", "-1", "axx", "äa"}}},
        {"select 0x10 from dual", {{"0"}}},
        {"select x10 from (select 0x10 from dual)", {{"0"}}},
        {"select to_number('0x1F') from dual", {}, 1722},
        {"select to_number('NaN') from dual", {}, 1722},
        {"select to_number('Infinity') from dual", {}, 1722},
        {"select to_number('100.00', '9G999') from dual", {}, 1722},
        {"select to_number('12345', '9999') from dual", {}, 1722},
        {"select to_number('1,234.50', '9G999D99'), to_number(' 1e3 ') from dual",
         {{"1234.5", "1000"}}},
        {"select cast(sysdate as number) from dual", {}, 932},
        {"select cast(hiredate as number(8)) from emp", {}, 932},
        {"select cast('12' as number) from dual", {{"12"}}},
    });
    // Run again apart from the table so that the message can be read from the connection; the next
    // statement would replace it.
    sql->exec("select cast(sysdate as number) from dual");
    // The message must name both types, not just carry the number 932.
    EXPECT_NE(sql->error_text().find("expected NUMBER got DATE"), std::string::npos)
        << sql->error_text();
}

// Dates before 1582-10-15 are Julian, as Oracle's calendar has them; the ten days between the
// calendars are none, and no date comes before the year 1 here.
TEST_F(OciliteDialect, DatesBeforeTheGregorianReformAreJulian)
{
    // The day before 15 October 1582 is the 4th, so the two dates differ by 1 and not by 11. In
    // the Julian calendar each fourth year is a leap year, so 1500 and 1300 have a 29 February,
    // while 1700, already Gregorian, has none. Julian day 2299161 is the first Gregorian date, and
    // 1721424 is the first day of year 1. The blank after Saturday is the padding to the nine
    // letters of Wednesday.
    run({
        {"select to_char(date '1582-10-15' - 1, 'YYYY-MM-DD Dy'), date '1582-10-15' - date "
         "'1582-10-04' from dual",
         {{"1582-10-04 Thu", "1"}}},
        {"select to_char(to_date('1500-02-29', 'YYYY-MM-DD'), 'YYYY-MM-DD'), to_char(last_day(date "
         "'1300-02-01'), 'DD') from dual",
         {{"1500-02-29", "29"}}},
        {"select to_char(date '0001-01-01', 'J Day'), to_char(to_date(2299161, 'J'), "
         "'YYYY-MM-DD') from dual",
         {{"1721424 Saturday ", "1582-10-15"}}},
        {"select to_char(add_months(date '1500-01-31', 1), 'YYYY-MM-DD'), to_char(date "
         "'1700-03-01' - 1, 'MM-DD') from dual",
         {{"1500-02-29", "02-28"}}},
        {"select to_date('1582-10-10', 'YYYY-MM-DD') from dual", {}, 1839},
        {"select date '1582-10-05' from dual", {}, 1839},
        {"select to_date(1, 'J') from dual", {}, 1841},
        {"select date '0000-01-01' from dual", {}, 1841},
    });
}

// FX reads the text exactly as the model has it (FM after it allows shorter numbers); DS is
// AMERICA's short date without padding; an INTERVAL literal's leading field fits its precision.
TEST_F(OciliteDialect, ExactDateModelsShortDatesAndIntervalPrecision)
{
    // Under FX a single digit for MM gives 1862 and a slash in place of a dash gives 1861; without
    // FX both are accepted. FM in the middle of the model loosens the elements after it, so YYYY
    // stays exact while MM and DD may be short. An interval's leading field has two digits by
    // default, so 100 years needs year(3), and 123 days are refused for the same reason.
    run({
        {"select to_char(to_date('2020-01-05', 'FXYYYY-MM-DD'), 'YYYY-MM-DD'), "
         "to_char(to_date('2020-1-5', 'FXYYYY-FMMM-DD'), 'DD') from dual",
         {{"2020-01-05", "05"}}},
        {"select to_date('2020-1-5', 'FXYYYY-MM-DD') from dual", {}, 1862},
        {"select to_date('2020/01/05', 'FXYYYY-MM-DD') from dual", {}, 1861},
        {"select to_char(to_date('2020/1/5', 'YYYY-MM-DD'), 'FXYYYY-MM-DD') from dual",
         {{"2020-01-05"}}},
        {"select to_char(date '2015-01-10', 'DS'), to_char(date '2015-11-23', 'DS') from dual",
         {{"1/10/2015", "11/23/2015"}}},
        {"select interval '100' year from dual", {}, 1873},
        {"select interval '123 10:00:00' day to second from dual", {}, 1873},
        {"select interval '100' year(3), interval '99-11' year to month from dual",
         {{"+100-00", "+99-11"}}},
    });
}

// The fraction counts days over a fixed 31-day month, whatever the length of the months concerned.
TEST_F(OciliteDialect, MonthsBetweenIsExact)
{
    // From 1 January to 15 March is 2 + 14/31 = 2.4516..., and swapping the dates changes just the
    // sign. The same day of the month gives a whole number, and so do two month ends, which is why
    // 31 March and 29 February are exactly 1 apart. The time of day counts towards the fraction: a
    // day and a half is 1.5/31.
    run({
        {"select months_between(date '2020-03-15', date '2020-01-01'), "
         "months_between(date '2020-01-01', date '2020-03-15'), "
         "months_between(date '2020-03-31', date '2020-02-29'), "
         "months_between(date '2020-03-15', date '2020-01-15'), "
         "months_between(to_date('2020-01-02 12:00', 'YYYY-MM-DD HH24:MI'), date '2020-01-01') "
         "from dual",
         {{"2.4516129032258064516129032258064516129",
           "-2.4516129032258064516129032258064516129", "1", "2",
           ".0483870967741935483870967741935483870968"}}},
    });
}

// Expected texts keep their padding, since the width of the result is part of what a number model
// promises; a bar marks the end where the blanks come last.
TEST_F(OciliteDialect, EverydayNumberFormatModels)
{
    // S puts the sign next to the first digit, MI leaves a trailing blank for a positive number,
    // and PR brackets a negative one. A value that does not fit fills the width with #: 256 needs
    // three hex digits and XX with its sign place gives three marks. Roman numerals are padded to
    // 15 places and end at 3999, so 4000 gives 15 marks even under FM. B blanks out a zero, and V
    // multiplies by ten for each 9 after it, making 5 under 9V99 into 500.
    run({
        {"select to_char(5, 'S999'), to_char(-5, '999MI'), to_char(5, '999MI') || '|', "
         "to_char(-1234, '9999PR'), to_char(1234.5, '9999.9S'), to_char(-1234.5, '9999.9S') "
         "from dual",
         {{"  +5", "  5-", "  5 |", "<1234>", "1234.5+", "1234.5-"}}},
        {"select to_char(12345.678, '9.99EEEE'), to_char(0.00012, '9.9EEEE'), "
         "to_char(-12345.678, '9.99EEEE') from dual",
         {{" 1.23E+04", " 1.2E-04", "-1.23E+04"}}},
        {"select to_char(255, 'XX'), to_char(255, 'xxxx'), to_char(255, '0XXX'), "
         "to_char(256, 'XX'), to_char(12, 'RN'), to_char(1999, 'FMrn'), to_char(4000, 'FMRN') "
         "from dual",
         {{" FF", "   ff", " 00FF", "###", "            XII", "mcmxcix", "###############"}}},
        {"select to_char(12, 'B999'), to_char(0, 'B999') || '|', to_char(5, '9V99'), "
         "to_char(1234.5, '9,999.99'), to_char(-1234567.891, 'FM999G999G990D00') from dual",
         {{"  12", "    |", " 500", " 1,234.50", "-1,234,567.89"}}},
        {"select to_char(1234, '99A9') from dual", {}, 1481},
        {"select to_char(1234, '9S99') from dual", {}, 1481},
        // The currency symbols follow a territory ocilite does not keep.
        {"select to_char(1234, 'L9999') from dual", {}, 3001},
    });
}

// A model rounds the NUMBER's decimal value (half away from zero), not its nearest double, and
// fill mode drops the trailing zeros only 9s ask for.
TEST_F(OciliteDialect, NumberModelsRoundTheDecimalValue)
{
    // The double nearest to 1.005 lies a little below it and would round to 1.00, so 1.01 proves
    // the decimal value is used; 0.285 and -2.675 test the same. Rounding happens before the width
    // check: 9.995 becomes 10.00, which 9.99 cannot hold. FM keeps the digits that a 0 asks for
    // and the point itself, so 10 under FM99.99 is "10." and 1.5 under FM990.00 is "1.50". The
    // pair around 0.3 shows that the sum of NUMBERs is exactly .3, while the double keeps its
    // seventeenth digit.
    run({
        {"select to_char(1.005, '9.99'), to_char(0.285, '0.99'), to_char(-2.675, '9.99'), "
         "to_char(1.005, '9.99EEEE'), to_char(9.995, '9.99'), to_char(1e15 + 0.5, "
         "'9999999999999999'), to_char(1234567890123456789.125, '9999999999999999999.99') "
         "from dual",
         {{" 1.01", " 0.29", "-2.68", " 1.01E+00", "#####", " 1000000000000001",
           " 1234567890123456789.13"}}},
        {"select to_char(1.5, 'FM999.99'), to_char(1.5, 'FM990.00'), to_char(0.5, 'FM990.999'), "
         "to_char(10, 'FM99.99'), to_char(0, 'FM99.99'), to_char(0.05, 'FM9.99'), "
         "to_char(1.25, 'FM9.909') from dual",
         {{"1.5", "1.50", "0.5", "10.", "0.", ".05", "1.25"}}},
        {"select to_char(18446744073709551615, 'XXXXXXXXXXXXXXXX'), to_char(3999.4, 'RN'), "
         "to_char(0, '99.99') from dual",
         {{" FFFFFFFFFFFFFFFF", "      MMMCMXCIX", "   .00"}}},
        // A binary infinity or NaN has no digits: the word the server writes for it.
        {"select to_char(-binary_double_infinity, '999.99'), "
         "to_char(binary_float_infinity, 'FM9.99EEEE') from dual",
         {{"-Inf", "Inf"}}},
        // A binary double keeps the digits that tell it apart; a NUMBER its decimal value.
        {"select to_char(to_binary_double('0.30000000000000004'), 'FM9.9999999999999999EEEE'), "
         "to_char(0.1 + 0.2, 'FM9.9999999999999999EEEE') from dual",
         {{"3.0000000000000004E-01", "3.0000000000000000E-01"}}},
        // Past NUMBER's range a binary double is written from its own digits.
        {"select to_char(to_binary_double('5e-324'), 'FM9.9999999999999999EEEE'), "
         "to_char(-1e300d, 'FM9.99EEEE') from dual",
         {{"5.0000000000000000E-324", "-1.00E+300"}}},
    });
}

// A CAST rounds to the scale of a number type but does not cut: a number with too many whole
// digits or a text too long for its type is an error.
TEST_F(OciliteDialect, CastKeepsTheValueToItsType)
{
    // Halves go away from zero, so 12.5 becomes 13, and a negative scale rounds to the left of the
    // point, making -12.345 into -10. CHAR and NCHAR pad with blanks to their length, and the bar
    // makes that visible. NCHAR counts characters, so two of them get one blank. The three
    // Japanese characters take nine bytes in UTF-8: they fit varchar2(3 char) but not varchar2(5).
    run({
        {"select cast(12.7 as int), cast(12.5 as integer), cast(1.5 as number(3,0)), "
         "cast(12.345 as number(5,2)), cast('12' as number), cast(-12.345 as number(5,-1)), "
         "cast(1/3 as number(5,4)) from dual",
         {{"13", "13", "2", "12.35", "12", "-10", ".3333"}}},
        {"select cast(123456 as number(3)) from dual", {}, 1438},
        {"select cast('x' as number) from dual", {}, 1722},
        {"select cast(ename as char(8)) || '|', cast(sal as varchar2(10)), "
         "cast('日本語' as varchar2(3 char)), cast('日本' as nchar(3)) || '|', "
         "cast(null as varchar2(1)) from emp where empno = 7369",
         {{"SMITH   |", "800", "日本語", "日本 |", "NULL"}}},
        {"select cast('abc' as varchar2(2)) from dual", {}, 25137},
        // Lengths count bytes unless CHAR is said.
        {"select cast('日本語' as varchar2(5)) from dual", {}, 25137},
    });
}

// Subtracting timestamps gives an interval, whereas subtracting dates gives a number of days.
TEST_F(OciliteDialect, TimestampDifferencesAreIntervals)
{
    // From 08:30:00.5 on the 1st to 10:00 on the 5th is 4 days and 1:29:59.5. A negative interval
    // has one sign in front for the whole, not one for each field. EXTRACT returns a single field,
    // so the minutes are 30 and not the total of the interval.
    run({
        {"select timestamp '2024-05-05 10:00:00' - timestamp '2024-05-01 08:30:00.5', "
         "timestamp '2024-05-01 08:30:00' - timestamp '2024-05-05 10:00:00', "
         "date '2024-05-05' - date '2024-05-01' from dual",
         {{"+04 01:29:59.500000", "-04 01:30:00.000000", "4"}}},
        {"select extract(day from (timestamp '2024-05-05 10:00:00' - timestamp '2024-05-01 "
         "08:30:00')), extract(minute from (timestamp '2024-05-05 10:00:00' - timestamp "
         "'2024-05-01 08:30:00')) from dual",
         {{"4", "30"}}},
    });
}

// The q form lets a text hold quotes without doubling them; the character after the opening quote
// decides what closes it.
TEST_F(OciliteDialect, AlternativeQuotingAndNationalLiterals)
{
    // An opening bracket is closed by its partner followed by a quote, and another character by
    // itself followed by a quote. So the quote inside !a'b! does not end the text, and <<>> leaves
    // <> once the outer pair is taken off. The last entry uses MODEL as a plain alias: the word
    // may open a clause, but here it follows an expression and nothing of the clause comes after
    // it.
    run({
        {"select q'[it's]' || q'{x}' || Q'!a'b!' || q'<<>>' || q'(())', n'abc', N'it''s', "
         "nq'[x'y]' from dual",
         {{"it'sxa'b<>()", "abc", "it's", "x'y"}}},
        {"select count(*) from emp where ename = q'[SMITH]'", {{"1"}}},
        {"select 1 model from dual", {{"1"}}},
    });
}

// Clauses SQLite has nothing for are refused at their first word, never read another way.
TEST_F(OciliteDialect, UnbuiltQueryClausesAreRefusedAtTheirWord)
{
    // Pairs a query with the word at which it must be refused, so the check of the offset needs no
    // counted positions.
    struct Refused {
        const char* sql;
        // Must be spelled as in the query, and its first occurrence there must be the clause's own
        // word, because the offset is found by a plain text search.
        const char* word;
    };
    // The list lives until the loop ends, and its members point to string literals, so nothing
    // here has to be freed.
    for (const Refused& r : std::initializer_list<Refused>{
             {"select deptno, s from emp group by deptno model dimension by (deptno) measures "
              "(sum(sal) s) rules (s[10] = 0)",
              "model"},
             {"select * from emp match_recognize (order by empno measures count(*) c pattern (a+) "
              "define a as sal > 1000)",
              "match_recognize"},
             {"select d.dname, x.ename from dept d cross apply (select ename from emp e where "
              "e.deptno = d.deptno) x",
              "cross"},
             {"select d.dname, x.ename from dept d outer apply (select ename from emp e where "
              "e.deptno = d.deptno) x",
              "outer"},
             {"select d.dname, x.c from dept d, lateral (select count(*) c from emp e where "
              "e.deptno = d.deptno) x",
              "lateral"},
             {"with function dbl(x number) return number is begin return x * 2; end; select "
              "dbl(21) from dual",
              "function"}}) {
        // The result of the call is not looked at; the error and its offset are read from the
        // connection afterwards.
        sql->query(r.sql);
        // The query text is added to a failure, as the loop would otherwise not tell which one
        // failed. A failed expectation lets the remaining queries run.
        EXPECT_EQ(sql->error_code(), 3001) << r.sql;
        // Offsets count from 0, as std::string::find does: in "with function dbl" the word starts
        // at 5. A refusal at some later word of the clause would carry the right number and still
        // fail here.
        EXPECT_EQ(sql->parse_offset(), std::string(r.sql).find(r.word)) << r.sql;
    }
}

// A name in the SEARCH clause has to be a column of the recursive query, and the error must say
// which name was not.
TEST_F(OciliteDialect, InvalidIdentifierInRecursiveWithIsNamed)
{
    // The query r has the single column n, so ordering the search by bogus cannot be resolved.
    sql->query("with r (n) as (select 1 from dual union all select n + 1 from r where n < 3) "
               "search depth first by bogus set ord select * from r");
    EXPECT_EQ(sql->error_code(), 904);
    // The name appears in capitals because an identifier without quotes is folded to upper case.
    EXPECT_NE(sql->error_text().find("\"BOGUS\": invalid identifier"), std::string::npos)
        << sql->error_text();
}

} // namespace
