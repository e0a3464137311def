// Values of two types that meet convert as Oracle converts them, whatever the operand is made
// of: text beside a number a function, a sign or a conversion gives is read as a number; text
// beside a date an expression gives is read by NLS_DATE_FORMAT; a date where text is wanted (a
// concatenation, LIKE, a character function, NVL or GREATEST led by text, DECODE's text search)
// is written by it.
#include <gtest/gtest.h>

#include "one_session_fixture.h"
#include "statement_cases.h"

namespace {

class ImplicitConversionPlaces : public OneSessionFixture {};

// Each pair is chosen so that comparing as text answers otherwise: '10' < '9'.
TEST_F(ImplicitConversionPlaces, NumbersThatCallsAndSignsGiveReadTextAsNumbers)
{
    check_cases(
        *sql, {
                  {"select count(*) from dual where floor(10.5) > '9'", {{"1"}}},
                  {"select count(*) from dual where length('abcdefghij') > '9'", {{"1"}}},
                  {"select count(*) from dual where abs(-10) > '9'", {{"1"}}},
                  {"select count(*) from dual where mod(10, 11) > '9'", {{"1"}}},
                  {"select count(*) from dual where instr('abcdefghijk', 'k') > '9'", {{"1"}}},
                  {"select count(*) from dual where to_number('10') > '9'", {{"1"}}},
                  {"select count(*) from dual where -(-10) > '9'", {{"1"}}},
                  {"select count(*) from dual where '9' < -(-10)", {{"1"}}},
                  {"select count(*) from dual where to_char(-10) < 0", {{"1"}}},
                  {"select count(*) from dual where length('abcdefghij') in ('10', '11')", {{"1"}}},
                  {"select dummy from dual group by dummy having sum(10) > '9'", {{"X"}}},
                  // A date moved by an interval is still a date: minus a date, a number.
                  {"select count(*) from dual where date '2024-03-01' + interval '1' month - "
                   "date '2024-03-22' > '9'",
                   {{"1"}}},
                  {"select count(*) from dual where '9' < date '2024-04-01' - (date '2024-03-22' "
                   "- interval '1' day)",
                   {{"1"}}},
                  {"select count(*) from dual where date '2024-04-01' - (date '2024-03-22' - "
                   "numtodsinterval(90, 'minute')) > '9'",
                   {{"1"}}},
                  {"select count(*) from dual where date '2024-03-01' + (interval '1' day + "
                   "interval '2' hour) - date '2024-02-20' > '9'",
                   {{"1"}}},
                  // The items of a DISTINCT inline view keep their types.
                  {"select count(*) from (select distinct 3 c1 from dual) q where q.c1 not in "
                   "('02', '3')",
                   {{"0"}}},
                  {"select count(*) from (select unique 100 c1 from dual) q where q.c1 >= '2.5'",
                   {{"1"}}},
                  {"select nvl(date '2024-03-11' - (date '2024-03-01' + interval '0' day), '2') "
                   "from dual",
                   {{"10"}}},
                  // A scalar subquery's value has its item's type, also as an inline view's
                  // column.
                  {"select count(*) from (select (select max(sal) from emp) c from dual) q "
                   "where q.c > '9'",
                   {{"1"}}},
                  {"select count(*) from (select (select count(*) from emp) c from dual) q "
                   "where '9' < q.c",
                   {{"1"}}},
                  {"select count(*) from (select (select abs(-10) from dual) c from dual) q "
                   "where q.c in ('10', '11')",
                   {{"1"}}},
                  {"select count(*) from (select (select distinct 10 from dept) c from dual) q "
                   "where q.c > '9'",
                   {{"1"}}},
                  {"select count(*) from dual where floor(10.5) > 'x'", {}, 1722},
                  {"select count(*) from dual where -(-10) = 'x'", {}, 1722},
              });
}

// SUM and AVG read text as numbers, however much it looks like an interval (which is how the
// engine keeps one); intervals themselves still add up.
TEST_F(ImplicitConversionPlaces, TotalsReadTextAsNumbers)
{
    check_cases(*sql, {
                          {"create table totals (v varchar2(40))", {}},
                          {"insert into totals values ('+01 02:03:04.000000')", {}},
                          {"select sum(v) from totals", {}, 1722},
                          {"select avg(distinct v) from totals", {}, 1722},
                          {"select sum(v) over () from totals", {}, 1722},
                          {"update totals set v = '+01-02'", {}},
                          {"select avg(v) from totals", {}, 1722},
                          {"update totals set v = '2.5'", {}},
                          {"select sum(v), avg(all v), sum(v) + 1 from totals", {{"2.5", "2.5", "3.5"}}},
                          {"select sum(interval '1' day), avg(x) from (select "
                           "numtoyminterval(14, 'MONTH') x from dual)",
                           {{"+01 00:00:00.000000", "+01-02"}}},
                      });
}

TEST_F(ImplicitConversionPlaces, DatesMeetTextByTheSessionFormat)
{
    ASSERT_EQ(sql->exec("alter session set nls_date_format = 'DD-MON-RR'"), OCI_SUCCESS);
    ASSERT_EQ(sql->exec("alter session set nls_timestamp_format = 'DD.MM.YYYY HH24:MI:SS.FF3'"),
              OCI_SUCCESS);
    ASSERT_EQ(sql->exec("create table tt (s varchar2(5), d date)"), OCI_SUCCESS);
    ASSERT_EQ(sql->exec("insert into tt values ('1', date '2024-03-04')"), OCI_SUCCESS);
    check_cases(
        *sql,
        {
            // Text read as a date beside an expression, not only beside a column.
            {"select 1 from dual where case when 1 = 1 then date '1981-03-04' end > '05-JAN-82'",
             {}},
            {"select 1 from dual where trunc(date '1981-03-04') > '05-JAN-82'", {}},
            {"select 1 from dual where trunc(date '1982-03-04') between '05-JAN-82' and "
             "'05-JAN-83'",
             {{"1"}}},
            {"select to_char(nvl(cast(null as date), '05-JAN-82'), 'YYYY-MM-DD') from dual",
             {{"1982-01-05"}}},
            {"select to_char(greatest(date '1981-03-04', '05-JAN-82'), 'YYYY-MM-DD') from dual",
             {{"1982-01-05"}}},
            {"select 1 from dual where trunc(date '1981-03-04') > 'x'", {}, 1858},
            // A date written as text.
            {"select 'x' || date '2024-03-04', date '2024-03-04' || 'x', "
             "date '2024-03-04' || null from dual",
             {{"x04-MAR-24", "04-MAR-24x", "04-MAR-24"}}},
            {"select 'x' || timestamp '2024-03-04 01:02:03.5' from dual",
             {{"x04.03.2024 01:02:03.500"}}},
            {"select concat(date '2024-03-04', 'x'), length(date '2024-03-04'), "
             "substr(date '2024-03-04', 4), upper(lower(date '2024-03-04')) from dual",
             {{"04-MAR-24x", "9", "MAR-24", "04-MAR-24"}}},
            {"select 1 from dual where date '2024-03-04' like '%MAR%'", {{"1"}}},
            {"select nvl('x', date '2024-03-04'), decode(date '2024-03-04', '04-MAR-24', 'y', "
             "'n') from dual",
             {{"x", "y"}}},
            // A column joined to other text is text: no side of the comparison is a date.
            {"select count(*) from tt where s || d in ('104-MAR-24', 'b')", {{"1"}}},
            {"select count(*) from tt where s || d between 'a' and 'b'", {{"0"}}},
            // A DATE or TIMESTAMP literal before a column is that value under any format.
            {"select count(*) from tt where date '2024-03-04' = d and date '2024-03-18' >= d",
             {{"1"}}},
            {"select count(*) from tt where timestamp '2024-03-04 00:00:00' in (d) and "
             "date '2024-03-01' between date '2024-01-01' and d",
             {{"1"}}},
            // A date meets a timestamp as a timestamp, not as its shorter text.
            {"select count(*) from tt where d >= timestamp '2024-03-04 00:00:00' and d < "
             "timestamp '2024-03-04 00:00:00.5' and timestamp '2024-03-04 00:00:00' = d",
             {{"1"}}},
        });
}

} // namespace

// A RAW compared with text reads the text as the hex digits of its bytes, as a condition copied
// from the grid's shown value of the column does; text that spells no bytes is an error.
TEST_F(ImplicitConversionPlaces, RawMeetsTextAsItsHexDigits)
{
    ASSERT_EQ(sql->exec("create table traw (id number, r raw(8))"), OCI_SUCCESS);
    ASSERT_EQ(sql->exec("insert into traw values (1, hextoraw('0A1BFF'))"), OCI_SUCCESS);
    ASSERT_EQ(sql->exec("insert into traw values (2, hextoraw('B3'))"), OCI_SUCCESS);
    check_cases(*sql, {
                          {"select id from traw where r = '0A1BFF'", {{"1"}}},
                          {"select id from traw where '0a1bff' = r", {{"1"}}},
                          {"select id from traw where r in ('B3', '0A1BFF') order by id",
                           {{"1"}, {"2"}}},
                          {"select id from traw where r <> 'B3'", {{"1"}}},
                          {"select id from traw where r = 'zz'", {}, 1465},
                      });
}
