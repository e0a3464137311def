// Hierarchical queries beyond the plain walk: ORDER SIBLINGS BY orders as ORDER BY does (NULLs
// last ascending, first descending, NULLS FIRST | LAST and positions taken), PRIOR reads the
// parent row in the select list, and a walk stands inside subqueries, inline views, WITH
// queries and set operators.
#include "dialect_fixture.h"

namespace {

class HierarchicalQueries : public OciliteDialect {
protected:
    void SetUp() override
    {
        OciliteDialect::SetUp();
        if (HasFatalFailure())
            return;
        run({{"create table hq (id number, parent number, name varchar2(10))", {}},
             {"insert into hq select 1, null, 'r' from dual union all select 2, 1, null from "
              "dual union all select 3, 1, 'b' from dual union all select 4, 1, 'a' from dual "
              "union all select 5, 4, 'x' from dual",
              {}}});
    }
};

constexpr const char* kWalk = " from hq start with parent is null connect by prior id = parent ";

std::string walk(const char* select, const char* order)
{
    return std::string("select ") + select + kWalk + order;
}

TEST_F(HierarchicalQueries, SiblingsOrderAsOrderByDoes)
{
    struct Ordering {
        const char* order;
        std::vector<const char*> names;
    };
    for (const Ordering& o : std::vector<Ordering>{
             {"order siblings by name", {"r", "a", "x", "b", "NULL"}},
             {"order siblings by name asc", {"r", "a", "x", "b", "NULL"}},
             {"order siblings by name desc", {"r", "NULL", "b", "a", "x"}},
             {"order siblings by name nulls first", {"r", "NULL", "a", "x", "b"}},
             {"order siblings by name desc nulls last", {"r", "b", "a", "x", "NULL"}},
             {"order siblings by 1", {"r", "a", "x", "b", "NULL"}},
             {"order siblings by 1 desc nulls last", {"r", "b", "a", "x", "NULL"}},
             {"order siblings by hq.name nulls first, id desc", {"r", "NULL", "a", "x", "b"}},
         }) {
        Rows want;
        for (const char* n : o.names)
            want.push_back({n});
        run({{walk("name", o.order).c_str(), want}});
    }
}

TEST_F(HierarchicalQueries, PriorInTheSelectListReadsTheParentRow)
{
    run({
        {walk("name, prior name", "order siblings by id").c_str(),
         {{"r", "NULL"}, {"NULL", "r"}, {"b", "r"}, {"a", "r"}, {"x", "a"}}},
        {walk("id, prior name pn, prior hq.id as pid, prior level", "order siblings by id").c_str(),
         {{"1", "NULL", "NULL", "NULL"},
          {"2", "r", "1", "1"},
          {"3", "r", "1", "1"},
          {"4", "r", "1", "1"},
          {"5", "a", "4", "2"}}},
        // PRIOR and its operand are one operand of the operators around them.
        {walk("id, prior id + 1, 1 + prior (id), prior name || '!'", "order siblings by id")
             .c_str(),
         {{"1", "NULL", "NULL", "!"},
          {"2", "2", "2", "r!"},
          {"3", "2", "2", "r!"},
          {"4", "2", "2", "r!"},
          {"5", "5", "5", "a!"}}},
        {"select name, prior name from hq start with id = (select min(id) from hq) connect by "
         "nocycle prior id = parent and level <= 2 order siblings by name",
         {{"r", "NULL"}, {"a", "r"}, {"b", "r"}, {"NULL", "r"}}},
    });
}

TEST_F(HierarchicalQueries, AWalkInsideOtherQueries)
{
    run({
        {"with w as (select * from hq where id <> 3) select name, level from w start with "
         "parent is null connect by prior id = parent order siblings by name",
         {{"r", "1"}, {"a", "2"}, {"x", "3"}, {"NULL", "2"}}},
        {"select name, level from (select * from hq where id <> 3) start with parent is null "
         "connect by prior id = parent order siblings by name desc",
         {{"r", "1"}, {"NULL", "2"}, {"a", "2"}, {"x", "3"}}},
        {"select * from (select name, prior name p, level l from hq start with parent is null "
         "connect by prior id = parent order siblings by name) where l > 1",
         {{"a", "r", "2"}, {"x", "a", "3"}, {"b", "r", "2"}, {"NULL", "r", "2"}}},
        {"with w as (select id, level l from hq start with parent is null connect by prior id = "
         "parent) select count(*), max(l) from w",
         {{"5", "3"}}},
        {"select name from hq where id in (select id from hq start with id = 4 connect by prior "
         "id = parent) order by 1",
         {{"a"}, {"x"}}},
        {"select o.name, (select count(*) from hq start with id = o.id connect by prior id = "
         "parent) from hq o where o.id in (1, 4) order by 1",
         {{"a", "2"}, {"r", "5"}}},
        {"select o.name, x.l from hq o join (select id, level l from hq start with parent is "
         "null connect by prior id = parent) x on x.id = o.id where x.l > 1 order by 1 nulls "
         "first",
         {{"NULL", "2"}, {"a", "2"}, {"b", "2"}, {"x", "3"}}},
        {"select name from hq start with id = 4 connect by prior id = parent order siblings by "
         "name union all select name from hq start with id = 3 connect by prior id = parent",
         {{"a"}, {"x"}, {"b"}}},
        // Over a join the join would have to come first: refused, never walked wrongly.
        {"select e.name, level from hq e, hq f where e.id = f.id start with e.parent is null "
         "connect by prior e.id = e.parent",
         {},
         3001},
    });
    sql->query("select e.name from hq e join hq f on e.id = f.id connect by prior e.id = e.parent");
    EXPECT_EQ(sql->error_text(), "ORA-03001: unimplemented feature: CONNECT BY over a join\n");
}

TEST_F(HierarchicalQueries, OperatorsAndRowLimitsAroundTheWalk)
{
    run({
        // CONNECT_BY_ROOT binds to its operand as PRIOR does.
        {walk("id, connect_by_root id + 1, 1 + connect_by_root (id * 2)", "order siblings by id")
             .c_str(),
         {{"1", "2", "3"}, {"2", "2", "3"}, {"3", "2", "3"}, {"4", "2", "3"}, {"5", "2", "3"}}},
        // PRIOR of a parenthesised expression reads it all from the parent row.
        {"select id from hq start with id = 1 connect by prior (id * 1) = parent and prior id "
         "is not null order siblings by id",
         {{"1"}, {"2"}, {"3"}, {"4"}, {"5"}}},
        {"select id, level from hq start with id = 4 connect by nocycle prior id < id and level "
         "<= 2 order by 2, 1",
         {{"4", "1"}, {"5", "2"}}},
        // ROWNUM counts the walked rows the WHERE keeps, whichever clause comes last.
        {"select id, rownum from hq where rownum <= 3 start with parent is null connect by "
         "prior id = parent order siblings by id",
         {{"1", "1"}, {"2", "2"}, {"3", "3"}}},
    });
    Rows limited = sql->query("select id from hq where id > 1 and rownum < 3 connect by prior id "
                              "= parent start with parent is null");
    EXPECT_EQ(sql->error_code(), 0) << sql->error_text();
    EXPECT_EQ(limited.size(), 2u);
    // The walk's own columns would show under *: refused rather than shown.
    for (const char* star : {"select * from hq start with parent is null connect by prior id = "
                             "parent",
                             "select q.* from (select id, parent from hq) q connect by prior id "
                             "= parent"}) {
        sql->query(star);
        EXPECT_EQ(sql->error_text(),
                  "ORA-03001: unimplemented feature: SELECT * of a hierarchical query\n")
            << star;
    }
}

TEST_F(HierarchicalQueries, PriorAsTheRightOperandOfAnOperator)
{
    const Rows walked = {{"1", "1"}, {"2", "2"}, {"3", "2"}, {"4", "2"}, {"5", "3"}};
    for (const char* connect : {"0 + prior id = parent", "parent = 0 + prior id", "parent - 1 = -1 + prior id",
                                "parent = prior id * 1", "parent * 2 = 2 * prior id",
                                "nocycle -1 + prior id = parent - 1", "nocycle prior id = parent"}) {
        const std::string q = std::string("select id, level from hq start with parent is null connect by ") + connect +
                              " order siblings by id";
        run({{q.c_str(), walked}});
    }
    run({{walk("id, 1 + prior id, 'x' || prior name, 2 * connect_by_root id", "order siblings by id").c_str(),
          {{"1", "NULL", "x", "2"}, {"2", "2", "xr", "2"}, {"3", "2", "xr", "2"}, {"4", "2", "xr", "2"},
           {"5", "5", "xa", "2"}}}});
}

// A separator met in a value of the path would make the path ambiguous.
TEST_F(HierarchicalQueries, SeparatorInAPathsValueIsRefused)
{
    run({
        {walk("sys_connect_by_path(id - 3, '-')", "").c_str(), {}, 30004},
        {walk("sys_connect_by_path(name || '/', '/')", "").c_str(), {}, 30004},
        {walk("sys_connect_by_path(id - 3, '/')", "order siblings by id").c_str(),
         {{"/-2"}, {"/-2/-1"}, {"/-2/0"}, {"/-2/1"}, {"/-2/1/2"}}},
        // Only the rows walked count: a value off every path may hold it.
        {"select sys_connect_by_path(id, '-') from hq where id < 3 start with id = 1 connect by prior id = parent "
         "and id < 3",
         {{"-1"}, {"-1-2"}}},
    });
}

// GROUP BY and HAVING come after the walk and its WHERE, over the rows they leave.
TEST_F(HierarchicalQueries, GroupByOverTheWalk)
{
    run({
        {"select level, count(*) from hq start with parent is null connect by prior id = parent group by level "
         "order by 1",
         {{"1", "1"}, {"2", "3"}, {"3", "1"}}},
        {"select level l, count(*) from hq connect by prior id = parent group by level having count(*) > 1 "
         "order by level desc",
         {{"2", "4"}, {"1", "5"}}},
        {"select parent, count(*), max(level) from hq where id > 1 start with parent is null connect by prior id = "
         "parent group by parent order by 1",
         {{"1", "3", "2"}, {"4", "1", "3"}}},
        {"select connect_by_root name, count(*), max(sys_connect_by_path(id, '/')) from hq connect by prior id = "
         "parent group by connect_by_root name order by 1 nulls first",
         {{"NULL", "1", "/2"}, {"a", "2", "/4/5"}, {"b", "1", "/3"}, {"r", "5", "/1/4/5"}, {"x", "1", "/5"}}},
        {"select level, name from hq start with parent is null connect by prior id = parent group by level", {}, 979},
    });
}

// On DUAL's one row ROWNUM in CONNECT BY counts the rows as LEVEL does; over more rows the count
// depends on an order not followed here, and is refused.
TEST_F(HierarchicalQueries, RownumInConnectBy)
{
    run({
        {"select rownum from dual connect by rownum <= 3", {{"1"}, {"2"}, {"3"}}},
        {"select level, rownum from dual d connect by rownum < 3 order by 1 desc", {{"2", "2"}, {"1", "1"}}},
        {"select rownum from hq connect by rownum <= 3", {}, 3001},
        {"select rownum from dual where 1 = 1 connect by rownum <= 3", {}, 3001},
    });
}

} // namespace
