// Everyday query forms the engine reads otherwise than Oracle: a constant as a GROUP BY item, a
// hierarchical query as a branch of a set operator, a literal compared with a concatenation,
// and the small character and grouping functions Oracle has.
#include <gtest/gtest.h>

#include "dialect_fixture.h"

namespace {

class OciliteEverydayForms : public OciliteDialect {
protected:
    void SetUp() override
    {
        OciliteDialect::SetUp();
        if (HasFatalFailure())
            return;
        run({{"create table ef_t (id number, n number, s varchar2(5))", {}},
             {"insert into ef_t values (1, 3, 'cat')", {}},
             {"insert into ef_t values (2, 3, 'dog')", {}},
             {"insert into ef_t values (3, null, '7')", {}}});
    }
};

// A number alone in GROUP BY is the constant, not a select item's position.
TEST_F(OciliteEverydayForms, ConstantsInGroupByGroupByTheConstant)
{
    run({
        {"select count(*) from ef_t group by 4", {{"3"}}},
        {"select 2, count(*) from ef_t group by 2", {{"2", "3"}}},
        {"select 2, count(*) from ef_t where 1 = 0 group by 2", {}},
        {"select n, count(*) from ef_t group by n, 1 order by 1", {{"3", "2"}, {"NULL", "1"}}},
        {"select count(*) from ef_t group by -1, 'x'", {{"3"}}},
        {"select count(*) from ef_t group by rollup (1)", {{"3"}, {"3"}}},
    });
}

// The row generator of CONNECT BY combines with other queries, in either place.
TEST_F(OciliteEverydayForms, HierarchicalQueryAsBranchOfASetOperator)
{
    run({
        {"select level from dual connect by level <= 2 union all select 2 from dual",
         {{"1"}, {"2"}, {"2"}}},
        {"select 5 from dual union all select level from dual connect by level <= 3",
         {{"5"}, {"1"}, {"2"}, {"3"}}},
        {"select level from dual connect by level <= 3 minus select 2 from dual", {{"1"}, {"3"}}},
        {"select level from dual connect by level <= 3 intersect select level + 1 from dual "
         "connect by level <= 3",
         {{"2"}, {"3"}}},
        {"select level l from dual connect by level <= 2 union select 7 from dual order by 1 desc",
         {{"7"}, {"2"}, {"1"}}},
        {"select count(*) from (select level from dual connect by level <= 4 union all select "
         "level from dual connect by level <= 3)",
         {{"7"}}},
    });
}

// A literal compared with a concatenation compares text, on either side, whatever the types of
// the concatenated columns.
TEST_F(OciliteEverydayForms, LiteralComparedWithAConcatenation)
{
    run({
        {"select id from ef_t where '3cat' = n || s", {{"1"}}},
        {"select id from ef_t where n || s = '3cat'", {{"1"}}},
        {"select id from ef_t where 'dog3' = s || n", {{"2"}}},
        {"select id from ef_t where s || n = 'dog3'", {{"2"}}},
        {"select id from ef_t where '7' = n || s", {{"3"}}},
        {"select count(*) from ef_t where '3' = n", {{"2"}}},
    });
}

// ROWNUM over a join that also sorts names its rows by keys of the sources' rows; a WITH query
// has no rowid, and is numbered rather than read by a name the user never wrote.
TEST_F(OciliteEverydayForms, RownumOverAJoinWithAWithQuery)
{
    run({
        {"select a.id from ef_t a, ef_t b where a.id = b.id and rownum <= 2 order by 1 desc",
         {{"2"}, {"1"}}},
        {"with w as (select * from ef_t) select w.id from w, ef_t t where w.id = t.id and rownum "
         "<= 2 order by 1",
         {{"1"}, {"2"}}},
        {"select count(*) from (with w as (select * from ef_t) select w.id from w, ef_t t where "
         "w.id = t.id and rownum <= 2)",
         {{"2"}}},
    });
}

TEST_F(OciliteEverydayForms, SmallCharacterAndGroupingFunctions)
{
    run({
        {"select asciistr('aé\\b'), asciistr('𝄞'), asciistr(null), asciistr(12) from dual",
         {{"a\\00E9\\005Cb", "\\D834\\DD1E", "NULL", "12"}}},
        {"select bin_to_num(1, 0, 1), bin_to_num(0), bin_to_num(1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, "
         "1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, "
         "1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1) from dual",
         {{"5", "0", "18446744073709551615"}}},
        {"select bin_to_num(2) from dual", {}, 1760},
        {"select lengthc('日本a'), length4('𝄞x'), length2('𝄞x'), lengthc(null), lengthc(123.5) "
         "from dual",
         {{"3", "2", "3", "NULL", "5"}}},
        {"select nls_upper('abc é'), nls_lower('ÀB'), nls_initcap('hello world') from dual",
         {{"ABC É", "àb", "Hello World"}}},
        {"select n, group_id() from ef_t group by n order by 1", {{"3", "0"}, {"NULL", "0"}}},
        {"select n, group_id(), count(*) from ef_t group by grouping sets (n, n, ()) order by 2, "
         "1, 3",
         {{"3", "0", "2"},
          {"NULL", "0", "1"},
          {"NULL", "0", "3"},
          {"3", "1", "2"},
          {"NULL", "1", "1"}}},
    });
}

} // namespace
