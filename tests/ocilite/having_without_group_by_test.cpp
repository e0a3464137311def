// HAVING without GROUP BY, and GROUP BY (): all the rows the WHERE keeps are one group, whatever
// the select list holds (constants, expressions of constants, scalar subqueries, aggregates), at
// any nesting.
#include <gtest/gtest.h>

#include <string>

#include "described_columns.h"
#include "one_session_fixture.h"

namespace {

using HavingWithoutGroupBy = OneSessionFixture;

TEST_F(HavingWithoutGroupBy, TheRowsAreOneGroupThatTheConditionKeepsOrDrops)
{
    struct Case {
        const char* sql;
        const char* rows; // first column of each row, joined by commas
    };
    const Case kCases[] = {
        {"select 1 from dual having count(*) > 0", "1"},
        {"select 1 from dual having count(*) > 1", ""},
        {"select 'x' from emp having max(sal) > 100", "x"},
        {"select 'x' from emp having max(sal) < 0", ""},
        {"select 2 * 3 k from emp having count(*) = (select count(*) from emp)", "6"},
        {"select distinct 'd' from emp having sum(sal) > 0", "d"},
        {"select (select max(deptno) from dept) from emp having count(*) > 0", "40"},
        {"select count(*) from emp having count(*) > 0", "2000"},
        // No row at all is still one group, which counts none.
        {"select 1 from emp where 1 = 0 having count(*) = 0", "1"},
        {"select 1 from emp where 1 = 0 having count(*) > 0", ""},
        // In subqueries and in each branch of a set operator.
        {"select 7 from dual where exists (select 1 from emp having count(*) > 0)", "7"},
        {"select 7 from dual where not exists (select 1 from emp having count(*) < 0)", "7"},
        {"select 5 from emp having count(*) > 0 union all select 6 from dual having 1 = 1", "5,6"},
        {"select n from (select 9 n from emp having min(empno) > 0)", "9"},
        // GROUP BY () says the same in words.
        {"select count(*) from emp group by ()", "2000"},
        {"select 3 from emp where 1 = 0 group by ()", "3"},
        {"select 'g' from dept group by () having count(*) = 4 order by 1", "g"},
        {"select 'g' from dept group by () having count(*) = 5", ""},
    };
    for (const Case& c : kCases)
        EXPECT_EQ(ids(c.sql), c.rows) << c.sql;
}

TEST_F(HavingWithoutGroupBy, TheColumnsKeepTheirNamesAndTypes)
{
    // As the same list describes with an aggregate that makes the group.
    const auto having = describe(*l, "select 1 + 1, 'ab' t, sysdate d from emp having count(*) > 0");
    const auto grouped = describe(*l, "select 1 + 1, 'ab' t, sysdate d, count(*) from emp");
    ASSERT_EQ(having.size(), 3u);
    ASSERT_EQ(grouped.size(), 4u);
    for (size_t i = 0; i < having.size(); ++i) {
        EXPECT_EQ(having[i].name, grouped[i].name);
        EXPECT_EQ(having[i].type, grouped[i].type) << grouped[i].name;
        EXPECT_EQ(having[i].size, grouped[i].size) << grouped[i].name;
    }
    EXPECT_EQ(having[0].name, "1+1");
}

} // namespace
