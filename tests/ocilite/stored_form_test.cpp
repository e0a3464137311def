// Functions that show a value's stored form or digest it (DUMP, VSIZE, ORA_HASH, SYS_GUID,
// REVERSE), with Oracle's bytes for each type, and the functions of one statement's moment.
#include <gtest/gtest.h>

#include "dialect_fixture.h"

namespace {

TEST_F(OciliteDialect, DumpShowsTheInternalBytesOfEachType)
{
    run({
        // NUMBER: an exponent byte and base-100 digits; a negative one ends in 102.
        {"select dump(123), dump(-1), dump(0), dump(0.5), dump(-123.45) from dual",
         {{"Typ=2 Len=3: 194,2,24", "Typ=2 Len=3: 62,100,102", "Typ=2 Len=1: 128",
           "Typ=2 Len=2: 192,51", "Typ=2 Len=5: 61,100,78,56,102"}}},
        // A text literal is CHAR, a column VARCHAR2 or DATE as declared, an expression's date
        // the computed form with the year low byte first.
        {"select dump('abc'), dump(ename), dump(hiredate), dump(sal), "
         "dump(date '2024-05-05'), dump(to_date('2024-05-05 10:20:30', 'YYYY-MM-DD HH24:MI:SS')) "
         "from emp where empno = 7369",
         {{"Typ=96 Len=3: 97,98,99", "Typ=1 Len=5: 83,77,73,84,72",
           "Typ=12 Len=7: 119,180,12,17,1,1,1", "Typ=2 Len=2: 194,9",
           "Typ=13 Len=8: 232,7,5,5,0,0,0,0", "Typ=13 Len=8: 232,7,5,5,10,20,30,0"}}},
        {"select dump('abc', 16), dump('abc', 8), dump('ab', 17), dump('abc', 1016), "
         "dump(hextoraw('0AFF'), 16), dump(e.ename, 1017) from emp e where empno = 7369",
         {{"Typ=96 Len=3: 61,62,63", "Typ=96 Len=3: 141,142,143", "Typ=96 Len=2: a,b",
           "Typ=96 Len=3 CharacterSet=AL32UTF8: 61,62,63", "Typ=23 Len=2: a,ff",
           "Typ=1 Len=5 CharacterSet=AL32UTF8: S,M,I,T,H"}}},
        // A part of the bytes: from a start for a length.
        {"select dump('abcdef', 10, 2, 3), dump('abcdef', 10, 5, 9), dump(null), "
         "dump('abc', null) from dual",
         {{"Typ=96 Len=6: 98,99,100", "Typ=96 Len=6: 101,102", "NULL", "NULL"}}},
        {"select dump('abcdef', 10, 2, cast(1e19 as binary_double)), "
         "length(dump('abc', 10, cast(1e19 as binary_double))) from dual",
         {{"Typ=96 Len=6: 98,99,100,101,102", "14"}}},
        // A concatenation of RAWs is their hex text, not a RAW.
        {"select dump(hextoraw('41') || hextoraw('42')) from dual", {{"Typ=1 Len=4: 52,49,52,50"}}},
        {"select vsize(123), vsize('abc'), vsize(hiredate), vsize(sal), vsize(null) from emp "
         "where empno = 7369",
         {{"3", "3", "7", "2", "NULL"}}},
        // A date's text from an expression the statement does not type would pass for a
        // VARCHAR2; it is refused rather than shown with the wrong bytes.
        {"select dump(trunc(hiredate)) from emp where empno = 7369", {}, 3001},
        {"select vsize(cast(hiredate as timestamp)) from emp where empno = 7369", {}, 3001},
        {"select dump(code), vsize(code) from project where projno = 100001",
         {{"Typ=96 Len=4: 80,48,48,49", "4"}}},
        {"select dump(body) from document where doc_id = 1", {}, 932},
    });
    // The refusal names what it does not do.
    sql->query("select dump(systimestamp) from dual");
    EXPECT_EQ(sql->error_text().rfind(
                  "ORA-03001: unimplemented feature: DUMP of an expression of this type", 0),
              0u)
        << sql->error_text();
}

// National character columns hold AL16UTF16, two bytes a character; an interval column holds
// its fields each offset from zero (2^31 for days, years and the fraction, 60 for the rest). An
// interval or national text made by an expression has another form: refused, by name.
TEST_F(OciliteDialect, DumpShowsNationalTextAndIntervalColumns)
{
    run({
        {"create table dn (id number, nv nvarchar2(4), nc nchar(3), ym interval year to month, "
         "ds interval day(3) to second(3))",
         {}},
        {"insert into dn values (1, 'ab', 'é', interval '1-2' year to month, "
         "interval '1 2:03:04.5' day to second)",
         {}},
        {"insert into dn values (2, n'日', 'a', interval '-3-4' year to month, "
         "interval '-0 0:0:1.25' day to second)",
         {}},
        {"select dump(nv), dump(nc), dump(ym), dump(ds) from dn order by id",
         {{"Typ=1 Len=4: 0,97,0,98", "Typ=96 Len=6: 0,233,0,32,0,32",
           "Typ=182 Len=5: 128,0,0,1,62", "Typ=183 Len=11: 128,0,0,1,62,63,64,157,205,101,0"},
          {"Typ=1 Len=2: 101,229", "Typ=96 Len=6: 0,97,0,32,0,32",
           "Typ=182 Len=5: 127,255,255,253,56",
           "Typ=183 Len=11: 128,0,0,0,60,60,59,113,25,77,128"}}},
        {"select dump(nv, 1017), dump(ym, 16), vsize(nc), vsize(ds) from dn where id = 1",
         {{"Typ=1 Len=4 CharacterSet=AL16UTF16: 0,a,0,b", "Typ=182 Len=5: 80,0,0,1,3e", "6",
           "11"}}},
    });
    for (const char* refused :
         {"select dump(interval '1-2' year to month) from dual",
          "select dump(ds + ds) from dn where id = 1", "select dump(n'ab') from dual",
          "select dump(upper(nv)) from dn where id = 1"}) {
        sql->query(refused);
        EXPECT_EQ(sql->error_text().rfind(
                      "ORA-03001: unimplemented feature: DUMP of an expression of this type", 0),
                  0u)
            << refused << "\n"
            << sql->error_text();
    }
}

TEST_F(OciliteDialect, HashesGuidsAndReversal)
{
    run({
        {"select count(*) from dual where ora_hash('x') = ora_hash('x') and ora_hash('x', 9) "
         "between 0 and 9 and ora_hash('x', 0) = 0 and ora_hash('x', 1000, 1) = ora_hash('x', "
         "1000, 1)",
         {{"1"}}},
        {"select ora_hash(null), ora_hash('x', null) from dual", {{"NULL", "NULL"}}},
        {"select ora_hash('x', -1) from dual", {}, 1428},
        {"select ora_hash('x', 10, 4294967296) from dual", {}, 1428},
        {"select reverse('abc'), rawtohex(reverse(hextoraw('0A0B0C'))), reverse(null) from dual",
         {{"cba", "0C0B0A", "NULL"}}},
        {"select reverse('日本') from dual", {}, 3001},
    });
}

TEST_F(OciliteDialect, SysGuidIsSixteenUniqueBytes)
{
    Rows got = sql->query("select length(rawtohex(sys_guid())), count(distinct sys_guid()), "
                          "count(*) from emp");
    ASSERT_EQ(got.size(), 1u) << sql->error_text();
    EXPECT_EQ(got[0][0], "32");
    EXPECT_EQ(got[0][1], got[0][2]);
}

TEST_F(OciliteDialect, BucketsOfOraHashSpread)
{
    Rows got = sql->query("select count(distinct ora_hash(ename, 9)) from emp");
    ASSERT_EQ(got.size(), 1u) << sql->error_text();
    EXPECT_GT(std::stoi(got[0][0]), 3);
}

// Oracle reads the clock once per statement: every row of one statement has the same moment,
// and CURRENT_DATE / CURRENT_TIMESTAMP are that moment too.
TEST_F(OciliteDialect, OneMomentPerStatement)
{
    run({
        {"select count(distinct systimestamp), count(distinct sysdate), count(distinct "
         "current_timestamp) from emp a, emp b where a.empno < 8000",
         {{"1", "1", "1"}}},
        {"select count(*) from dual where current_date = sysdate and current_timestamp = "
         "systimestamp and localtimestamp = systimestamp and length(to_char(current_date, "
         "'YYYY-MM-DD HH24:MI:SS')) = 19",
         {{"1"}}},
    });
}

// A user's function named like one of the engine's own functions that Oracle has not is the
// user's; without one the name stays unknown.
TEST_F(OciliteDialect, StoredFunctionsNamedLikeEngineFunctions)
{
    run({
        {"select total(sal) from emp", {}, 904},
        {"select pi() from dual", {}, 904},
        {"create function total(n number) return number is begin return n * 2; end;", {}},
        {"create function pi return number is begin return 3; end;", {}},
        {"select total(21), pi() from dual", {{"42", "3"}}},
        {"select sum(total(sal)) from emp where deptno = 10 and empno < 8000", {{"17500"}}},
    });
}

} // namespace
