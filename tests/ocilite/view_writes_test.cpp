// INSERT, UPDATE and DELETE through a view of one table, a view of such a view and an inline
// view write the rows of the table beneath that the view shows; a view Oracle cannot write
// through, a column that is an expression, WITH READ ONLY and WITH CHECK OPTION answer with the
// server's errors.
#include "dialect_fixture.h"

namespace {

class ViewWrites : public OciliteDialect {
protected:
    void SetUp() override
    {
        OciliteDialect::SetUp();
        if (HasFatalFailure())
            return;
        run({
            {"create table vw (id number primary key, a number, s varchar2(10) default 'd')", {}},
            {"insert into vw select level, mod(level, 3), 'x' || level from dual connect by "
             "level <= 6",
             {}},
            {"create view vw_pos as select id, a k, s, a + 1 a1 from vw where a > 0", {}},
            {"create view vw_small (i, kk) as select id, k from vw_pos where k < 2", {}},
            {"create view vw_checked as select id, a, s from vw where a > 0 with check option", {}},
            {"create view vw_all as select * from vw", {}},
        });
    }
    Rows table() { return sql->query("select id, a, s from vw order by id"); }
};

TEST_F(ViewWrites, WritesReachTheRowsTheViewShows)
{
    run({
        // Row 3 has a = 0: the view does not show it, so the update leaves it.
        {"update vw_pos set k = k + 10 where id <= 3", {}},
        {"select id, a from vw where id <= 3 order by id", {{"1", "11"}, {"2", "12"}, {"3", "0"}}},
        {"delete from vw_pos where k > 10 and s = 'x1'", {}},
        {"delete from vw_pos p where p.a1 = 3", {}}, // a = 2: row 5
        {"insert into vw_pos (id, k) values (7, 2)", {}},
        {"update vw_pos v set v.s = (select max(s) from vw where id = v.id - 1) where v.id = 4",
         {}},
        // A view of a view of one table, its columns renamed by the view.
        {"update vw_small set kk = 7 where i = 4", {}},
        {"update vw_small set kk = 8 where i = 4", {}}, // no longer shown: kk is 7
        {"delete from vw_small", {}},
        {"insert into vw_all values (8, 0, 'all')", {}},
        {"update vw_all set a = a + 1 where id = 8", {}},
    });
    EXPECT_EQ(table(), (Rows{{"2", "12", "x2"},
                             {"3", "0", "x3"},
                             {"4", "7", "x3"},
                             {"6", "0", "x6"},
                             {"7", "2", "d"},
                             {"8", "1", "all"}}));
}

TEST_F(ViewWrites, InlineViewsAndParenthesisedSubqueries)
{
    run({
        {"update (select id, a from vw where id > 4) x set x.a = 99 where x.id < 6", {}},
        {"delete from (select id, a from vw where a = 0)", {}},
        {"insert into (select id, s from vw where a = 1) values (20, 'q')", {}},
        {"insert into vw (id, s) (select id + 30, 'p' from vw where id = 1)", {}},
        {"insert into vw (select 40, 4, 'r' from dual)", {}},
    });
    EXPECT_EQ(table(), (Rows{{"1", "1", "x1"},
                             {"2", "2", "x2"},
                             {"4", "1", "x4"},
                             {"5", "99", "x5"},
                             {"20", "NULL", "q"},
                             {"31", "NULL", "p"},
                             {"40", "4", "r"}}));
}

// Statements that differ in their literals alone share a compiled form: one written on the table
// beneath keeps its own literals.
TEST_F(ViewWrites, WritesOfOneShapeKeepTheirLiterals)
{
    for (int id = 1; id <= 3; ++id)
        run({{("update vw_pos set s = 'v" + std::to_string(id) +
               "' where id = " + std::to_string(id))
                  .c_str(),
              {}}});
    for (int a = 3; a >= 1; --a)
        run({{("delete from (select v.id, v.a, v.s from vw v where v.a > " + std::to_string(a) +
               ") gv")
                  .c_str(),
              {}}});
    EXPECT_EQ(table(),
              (Rows{{"1", "1", "v1"}, {"3", "0", "x3"}, {"4", "1", "x4"}, {"6", "0", "x6"}}));
}

TEST_F(ViewWrites, WritesOracleRefuses)
{
    run({
        {"create view vw_distinct as select distinct a from vw", {}},
        {"create view vw_grouped as select a, count(*) n from vw group by a", {}},
        {"create view vw_counted as select max(id) m from vw", {}},
        {"create view vw_numbered as select id, rownum r from vw", {}},
        {"create view vw_union as select id from vw union select id from vw", {}},
        {"create view vw_read as select * from vw with read only", {}},
        {"update vw_distinct set a = 1", {}, 1732},
        {"delete from vw_grouped", {}, 1732},
        {"delete from vw_counted", {}, 1732},
        {"update vw_numbered set id = 1", {}, 1732},
        {"delete from vw_union", {}, 1732},
        {"delete from (select distinct a from vw)", {}, 1732},
        {"insert into vw_read values (11, 1, 'x')", {}, 42399},
        {"delete from vw_read", {}, 42399},
        {"update vw_pos set a1 = 3", {}, 1733},
        {"insert into vw_pos values (10, 1, 'x', 2)", {}, 1733},
        {"update vw_pos set a = 3", {}, 904},
        // WITH CHECK OPTION: a row written must stay in the view.
        {"update vw_checked set a = 0 where id = 2", {}, 1402},
        {"insert into vw_checked values (12, 0, 'x')", {}, 1402},
        {"insert into vw_checked (id, s) values (12, 'x')", {}, 1402},
        {"update vw_checked set a = 5 where id = 2", {}},
        {"insert into vw_checked values (12, 3, 'x')", {}},
        {"insert into vw_checked select 13, 3, 'y' from dual", {}, 3001},
        {"select id, a from vw where id in (2, 12) order by id", {{"2", "5"}, {"12", "3"}}},
    });
}

} // namespace
