// A number where text is wanted (a character function, LIKE, the regular-expression functions)
// and a number stored in a character column are read as Oracle writes them: ".5", "-.25",
// "1E+125", never the engine's "0.5".
#include <gtest/gtest.h>

#include "one_session_fixture.h"
#include "statement_cases.h"

namespace {

class NumberTextArguments : public OneSessionFixture {};

TEST_F(NumberTextArguments, CharacterFunctionsReadANumbersOwnText)
{
    check_cases(*sql, {
                          {"create table ntx (n number)", {}},
                          {"insert into ntx values (-.25)", {}},
                      });
    check_cases(
        *sql,
        {
            {"select lpad(.5, 5, '*'), rpad(-.5, 6, '#'), trim(.5), replace(.5, '.', ',') from "
             "dual",
             {{"***.5", "-.5###", ".5", ",5"}}},
            {"select translate(-.5, '.-', ',~'), ascii(.5), lengthb(1/3), lengthc(.5) from dual",
             {{"~,5", "46", "41", "2"}}},
            {"select lpad(n, 6, '*'), trim(n), ascii(n), lengthb(n), substr(n, 1, 2) from ntx",
             {{"**-.25", "-.25", "45", "4", "-."}}},
            {"select count(*) from ntx where n like '-.%' and .5 like '.5' and 2/3 not like '0%'",
             {{"1"}}},
            {"select regexp_substr(n, '^-?\\.'), regexp_instr(.5, '5'), regexp_replace(n, "
             "'\\.', ','), regexp_count(1/3, '3') from ntx",
             {{"-.", "2", "-,25", "40"}}},
            {"select count(*) from ntx where regexp_like(n, '^-\\.25$') and regexp_like(.5, "
             "'^\\.')",
             {{"1"}}},
            {"select upper(1e125), regexp_substr(1e-130, 'E.*') from dual",
             {{"1E+125", "E-130"}}},
            // A binary number keeps its own scientific text.
            {"select lpad(to_binary_double(0.5), 9, '*') from dual", {{"*5.0E-001"}}},
        });
}

// TRIM's character and source are each text of their own, whatever the source begins with.
TEST_F(NumberTextArguments, TrimFromANumberReadsItsText)
{
    check_cases(*sql, {
                          {"select trim(both '5' from -.5), trim(leading '-' from -.5), trim('5' "
                           "from -5), trim(trailing '0' from (1/3)*3) from dual",
                           {{"-.", ".5", "-", ".9999999999999999999999999999999999999999"}}},
                          {"select trim(5 from 545), trim(leading 1 from 1+1), trim(trailing from "
                           "-1e125) from dual",
                           {{"4", "2", "-1E+125"}}},
                      });
}

// INSTRB counts bytes as INSTR counts characters; an occurrence below 1 is out of range, and
// SUBSTRB refuses to cut a character in two rather than give a broken one.
TEST_F(NumberTextArguments, BytePositions)
{
    check_cases(*sql, {
                          {"select instrb(-.5, '5'), instrb('a\xE6\x97\xA5" "b', 'b'), "
                           "instr('a\xE6\x97\xA5" "b', 'b'), instrb(1/3, 3, 3, 2) from dual",
                           {{"3", "5", "3", "4"}}},
                          {"select substrb('a\xE6\x97\xA5', 1, 4), substrb(-1/3, -3) from dual",
                           {{"a\xE6\x97\xA5", "333"}}},
                          {"select instr('abcabc', 'b', 1, 0) from dual", {}, 1428},
                          {"select instrb(12, 2, 1, -1) from dual", {}, 1428},
                          {"select substrb('a\xE6\x97\xA5', 1, 3) from dual", {}, 3001},
                          {"select substrb('\xE6\x97\xA5', 2) from dual", {}, 3001},
                      });
}

// LPAD and RPAD count the columns a text takes on a terminal, two for a wide East Asian
// character: a text keeps the characters that fit, and a wide pad that would pass the width is
// refused rather than given a column too many or too few.
TEST_F(NumberTextArguments, PaddingCountsColumns)
{
    const std::string sun = "\xE6\x97\xA5", book = "\xE6\x9C\xAC"; // two wide characters
    const std::string both = sun + book;
    const std::string padded = "select lpad('" + both + "', 5, '*'), rpad('" + both +
                               "', 3), lpad(5, 5, '" + sun + "'), rpad(-.5, 7, 'a" + sun +
                               "') from dual";
    const std::string past = "select lpad(5, 4, '" + sun + "') from dual";
    check_cases(*sql,
                {
                    {padded.c_str(), {{"*" + both, sun, sun + sun + "5", "-.5a" + sun + "a"}}},
                    {past.c_str(), {}, 3001},
                });
}

TEST_F(NumberTextArguments, ACharacterColumnStoresANumbersOwnText)
{
    check_cases(*sql, {
                          {"create table nts (n number, s varchar2(20), c char(5))", {}},
                          {"insert into nts values (-.25, .5, .5)", {}},
                          {"insert into nts (s) select 2.5 * 3 from dual", {}},
                          {"update nts set s = n where n is not null", {}},
                          {"select s, c from nts order by s", {{"-.25", ".5   "}, {"7.5", "NULL"}}},
                      });
}

} // namespace
