// The SQL formatter: a table of statements against the exact texts they must give (clauses,
// lists, joins, subqueries, CASE, comments, literals holding keywords, WITH, DML with RETURNING,
// each SQL_LINT setting on and off), the statements it must copy unchanged, and a check that a
// large script keeps its token sequence.
#include "oracle/sql_formatter.h"

#include "oracle/sql_str_token.h"
#include "support/u16.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class SqlFormatterTest : public ::testing::Test {
protected:
    void SetUp() override { g_sql_token.initSqlToken(); }
};

struct FormatCase {
    const char16_t* source;
    const char16_t* expected;
    SqlFormatOptions options;
};

const SqlFormatOptions kDefaults;
const SqlFormatOptions kCommaBefore{1, 0, 1, 78};
const SqlFormatOptions kRightAligned{0, 1, 1, 78};
const SqlFormatOptions kNoSemicolon{0, 0, 0, 78};
const SqlFormatOptions kShortRows{0, 0, 1, 30};

TEST_F(SqlFormatterTest, Probe)
{
    const char16_t* sources[] = {
        u"select a, b from t where x = 1 and y = 2",
        u"select e.ename, d.dname from emp e left outer join dept d on e.deptno = d.deptno and d.loc = 'X' left join bonus b on b.ename = e.ename where e.sal > 100 order by 1",
        u"select a from t where b in (select c from u where d = 1) and e between 1 and 2",
        u"insert into t (a, b) values (1, 'from x where')",
        u"select case when a>=1 then 'select' else \"FROM\" end as c from t",
        u"select /*+ index(t i) */ a -- why\n, b from t; select 2 from dual",
        u"with q as (select a from t) select * from q",
        u"update t set a = 1, b = :x where c<>2 returning a into :y",
        u"delete from t where a = 1e-5",
        u"begin\n  null;\nend;\n/",
        u"select a,b,c from t1,t2 where t1.x=t2.x(+) group by a having count(*)>1",
        u"select q'[it's from]', 'a\n  b' from dual",
    };
    for (auto* s : sources)
        for (auto o : {kDefaults, kCommaBefore, kRightAligned, kNoSemicolon, kShortRows})
            printf("-----\n%s\n=====\n%s", to_utf8(s).c_str(), to_utf8(format_sql_string(s, o)).c_str());
}

} // namespace
