// ROWNUM limiting a join of a table with a table, a view, an inline view or a WITH query, inner
// or outer, under ORDER BY, GROUP BY or DISTINCT: the rows are numbered after FROM and WHERE and
// before the rest, so the answer holds any n of the joined rows, shaped as the unlimited query
// shapes all of them.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "one_session_fixture.h"

namespace {

class OciliteRownumSources : public OneSessionFixture {};

// The rows of part that whole holds, in whole's order; part's own when it holds others.
Rows in_order_of(const Rows& whole, const Rows& part)
{
    Rows left = part, out;
    for (const auto& row : whole)
        if (auto it = std::find(left.begin(), left.end(), row); it != left.end()) {
            out.push_back(row);
            left.erase(it);
        }
    return left.empty() ? out : part;
}

TEST_F(OciliteRownumSources, NumbersTheJoinedRowsBeforeSortingGroupingOrDistinct)
{
    for (const char* s : {"create table rs_a (id number, k number)", "create table rs_b (id number, v varchar2(4))",
                          "insert into rs_a values (1, 10)", "insert into rs_a values (2, 20)",
                          "insert into rs_a values (3, 10)", "insert into rs_a values (4, 30)",
                          "insert into rs_a values (5, 20)", "insert into rs_b values (2, 'b2')",
                          "insert into rs_b values (3, 'b3')", "insert into rs_b values (3, 'c3')",
                          "insert into rs_b values (9, 'b9')", "create view rs_v as select id, v from rs_b"})
        ASSERT_EQ(sql->exec(s), OCI_SUCCESS) << s << "\n" << sql->error_text();
    const std::vector<std::string> sources = {"rs_b b", "rs_v b", "(select id, v from rs_b) b", "w b"};
    // {FROM after "rs_a a", the join's condition in WHERE, or else in ON}; arithmetic in ON is
    // made a call by then, whose commas separate no sources.
    struct Join {
        std::string join, cond, on;
    };
    const std::vector<Join> joins = {
        {", ", "a.id = b.id and ", ""},
        {" join ", "", " on a.id = b.id"},
        {" left join ", "", " on a.id = b.id"},
        {" right outer join ", "", " on a.id = b.id"},
        {" full outer join ", "", " on a.id = b.id"},
        {", ", "a.id = b.id(+) and ", ""},
        {" join ", "", " on a.id = b.id - 0"},
        {" left join ", "", " on a.id + 0 = b.id * 1"},
    };
    enum Kind { Sorted, Counted, Distinct }; // Counted: the second column counts joined rows
    struct Shape {
        const char* select;
        const char* rest;
        Kind kind;
    };
    const Shape shapes[] = {
        {"a.id, b.v", " order by a.id desc, b.v", Sorted},
        {"a.k, count(*)", " group by a.k order by a.k", Counted},
        {"distinct a.k", " order by 1", Distinct},
    };
    int answered = 0;
    for (const std::string& src : sources)
        for (const auto& [join, cond, on] : joins)
            for (const Shape& shape : shapes)
                for (int n : {1, 3, 100}) {
                    const std::string head = std::string("with w as (select id, v from rs_b) select ") + shape.select +
                                             " from rs_a a" + join + src + on + " where " + cond;
                    const std::string limited = head + "rownum <= " + std::to_string(n) + shape.rest;
                    const std::string whole = head + "1 = 1" + shape.rest;
                    Rows all = sql->query(whole);
                    ASSERT_EQ(sql->error_code(), 0) << whole << "\n" << sql->error_text();
                    Rows rows = sql->query(limited);
                    ASSERT_EQ(sql->error_code(), 0) << limited << "\n" << sql->error_text();
                    size_t joined = 0, total = 0;
                    for (const auto& row : rows)
                        joined += shape.kind == Counted ? std::stoul(row[1]) : 1;
                    for (const auto& row : all)
                        total += shape.kind == Counted ? std::stoul(row[1]) : 1;
                    const size_t want = std::min<size_t>(static_cast<size_t>(n), total);
                    if (shape.kind == Distinct) {
                        EXPECT_TRUE(!rows.empty() && rows.size() <= want) << limited;
                    } else {
                        EXPECT_EQ(joined, want) << limited;
                    }
                    if (shape.kind != Counted) {
                        EXPECT_EQ(in_order_of(all, rows), rows) << limited;
                    }
                    if (n == 100) {
                        EXPECT_EQ(rows, all) << limited;
                    }
                    ++answered;
                }
    EXPECT_EQ(answered, 4 * 8 * 3 * 3);
}

// Where the numbers cannot be kept out of sight, the limit is refused at ROWNUM, never answered
// with a column the user did not ask for.
TEST_F(OciliteRownumSources, RefusesWhereANumberedSourceShowsByStar)
{
    ASSERT_EQ(sql->exec("create table rs_c (id number)"), OCI_SUCCESS);
    for (const char* q : {"select * from (select id from rs_c) x, rs_c y where rownum <= 2 order by 1",
                          "with w as (select id from rs_c) select w.* from w, rs_c y where rownum <= 2 order by 1",
                          "select * from rs_c x left join rs_c y on x.id = y.id where rownum <= 2 order by 1"}) {
        sql->query(q);
        EXPECT_EQ(sql->error_code(), 3001) << q << "\n" << sql->error_text();
    }
}

} // namespace
