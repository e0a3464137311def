// An ORDER BY position sorts by the value of the select item it names, whatever its type and
// however wide its numbers, in every query shape that takes one: plain, DISTINCT, compound,
// GROUP BY and grouping sets; and a grouping sets query sorts by any expression of its groups.
#include <gtest/gtest.h>

#include <string>

#include "one_session_fixture.h"

namespace {

class OciliteOrderPositions : public OneSessionFixture {
protected:
    void SetUp() override
    {
        OneSessionFixture::SetUp();
        if (HasFatalFailure())
            return;
        // Wide numbers beside narrow ones: the engine keeps the wide ones apart, after all others.
        for (const char* statement :
             {"create table op_t (id number, n number, s varchar2(5), d date, t timestamp)",
              "insert into op_t values (1, 1e40, 'b', date '2024-01-01', timestamp '2024-01-01 "
              "00:00:00.5')",
              "insert into op_t values (2, 2, 'a', date '2023-06-01', timestamp '2023-06-01 "
              "10:00:00')",
              "insert into op_t values (3, 0.1, 'c', date '2026-02-01', timestamp '2026-02-01 "
              "00:00:00')",
              "insert into op_t values (4, -1e40, 'e', date '2021-01-01', timestamp '2021-01-01 "
              "00:00:00')",
              "insert into op_t values (5, 12345678901234567890.5, 'd', date '2022-01-01', "
              "timestamp '2022-01-01 00:00:00')"})
            ASSERT_EQ(sql->exec(statement), OCI_SUCCESS) << statement << sql->error_text();
    }
};

struct PositionedKey {
    const char* expr;
    const char* ascending; // ids, smallest value first
};

const PositionedKey kPositionedKeys[] = {
    {"n", "4,3,2,5,1"},
    {"n + 0", "4,3,2,5,1"},
    {"-n", "1,5,2,3,4"},
    {"n * 1e20", "4,3,2,5,1"},
    {"abs(n)", "3,2,5,1,4"},
    {"s", "2,1,3,5,4"},
    {"s || 'x'", "2,1,3,5,4"},
    {"d", "4,5,2,1,3"},
    {"d + 1", "4,5,2,1,3"},
    {"t", "4,5,2,1,3"},
    {"case when id > 2 then n end", "4,3,5,1,2"}, // NULLs last
};

// %s is the key; each shape puts the id first and the key second.
const char* const kPositionShapes[] = {
    "select id, %s from op_t order by 2",
    "select id, %s k from op_t order by 2",
    "select id, %s as k from op_t order by 2, 1",
    "select distinct id, %s from op_t order by 2",
    "select id, %s from op_t group by id, %s order by 2",
    "select id, %s from op_t union select id, %s from op_t order by 2",
    "select id, %s from op_t union all select id, %s from op_t where 1 = 0 order by 2",
    "select id from (select id, %s from op_t order by 2)",
    "select id, %s from op_t group by rollup(id), %s having id is not null order by 2",
};

std::string with_positioned_key(const char* shape, const std::string& key)
{
    std::string out = shape;
    for (size_t at; (at = out.find("%s")) != std::string::npos;)
        out.replace(at, 2, key);
    return out;
}

TEST_F(OciliteOrderPositions, PositionSortsByItsItemInEveryShape)
{
    for (const PositionedKey& key : kPositionedKeys)
        for (const char* shape : kPositionShapes) {
            const std::string query = with_positioned_key(shape, key.expr);
            EXPECT_EQ(ids(query), key.ascending) << query;
        }
}

TEST_F(OciliteOrderPositions, DescendingPositionReversesIt)
{
    EXPECT_EQ(ids("select id, n from op_t order by 2 desc"), "1,5,2,3,4");
    EXPECT_EQ(ids("select id, n + 0 from op_t union all select 9, 3 from dual order by 2 desc"),
              "1,5,9,2,3,4");
    EXPECT_EQ(ids("select id, n, s from op_t order by 3 desc, 2"), "4,5,3,1,2");
}

// In a window a number is a constant, not a position: every row ties, so the order of the
// query's own ORDER BY stands.
TEST_F(OciliteOrderPositions, NumberInAWindowIsNoPosition)
{
    EXPECT_EQ(ids("select id, n from op_t order by rank() over (order by 1), 2"),
              "4,3,2,5,1");
    EXPECT_EQ(ids("select rank() over (order by 2) from op_t"), "1,1,1,1,1");
}

// Under ROLLUP, CUBE and GROUPING SETS the ORDER BY sorts the rows of every set: by an
// aggregate or grouping key in the select list or not, an alias, or a position.
TEST_F(OciliteOrderPositions, GroupingSetsSortByAnyExpressionOfTheirGroups)
{
    struct Probe {
        const char* query;
        const char* answer; // the first column, in order
    };
    const Probe probes[] = {
        {"select s, avg(n) from op_t group by rollup(s) order by avg(n), s", "e,c,a,NULL,d,b"},
        {"select s, avg(n) a from op_t group by rollup(s) order by a desc, s", "b,d,NULL,a,c,e"},
        {"select s, avg(n) from op_t group by rollup(s) order by 2, 1", "e,c,a,NULL,d,b"},
        {"select s from op_t group by rollup(s) order by max(id) desc, s", "d,NULL,e,c,a,b"},
        {"select sum(id) from op_t group by rollup(s) order by s nulls first", "15,2,1,3,5,4"},
        {"select o.s x from op_t o group by cube(o.s) order by o.s desc", "NULL,e,d,c,b,a"},
        {"select s, count(*) c from op_t group by grouping sets ((s), ()) order by c desc, s",
         "NULL,a,b,c,d,e"},
        {"select sum(id) from op_t group by rollup(s) having sum(id) > 2 order by sum(id) + 0",
         "3,4,5,15"},
        {"select grouping(s) g, s from op_t group by rollup(s) order by g desc, 2 desc",
         "1,0,0,0,0,0"},
    };
    for (const Probe& probe : probes)
        EXPECT_EQ(ids(probe.query), probe.answer) << probe.query;
    // An operator the translation made a call of keeps its select item whole.
    EXPECT_EQ(sql->query("select s, to_char(-max(id)), 'a' x from op_t where id < 3 group by "
                         "rollup(s) order by 1"),
              (Rows{{"a", "-2", "a"}, {"b", "-1", "a"}, {"NULL", "-2", "a"}}));
}

} // namespace
