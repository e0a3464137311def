// The engine's answer behind running a walk of rows on the caller's thread: a program that walks
// one table or index held on a single page, in a transaction already, is bounded; two walks, a
// tree grown past its root page, no transaction or an expired program are not.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <string>

#include "ocilite/core/engine_additions.h"

namespace {

class OneWalk : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(sqlite3_open(":memory:", &db), SQLITE_OK);
        exec("create table c (n integer)");
        exec("create table t (id integer primary key, name text)");
        exec("create index t_name on t (name)");
        exec("insert into c values (0)");
        exec("insert into t values (1, 'one'), (2, 'two')");
    }
    void TearDown() override { sqlite3_close(db); }
    void exec(const std::string& text)
    {
        ASSERT_EQ(sqlite3_exec(db, text.c_str(), nullptr, nullptr, nullptr), SQLITE_OK)
            << text << ": " << sqlite3_errmsg(db);
    }
    // The answer for text compiled now.
    int walks_one_page(const std::string& text)
    {
        sqlite3_stmt* st = nullptr;
        EXPECT_EQ(sqlite3_prepare_v2(db, text.c_str(), -1, &st, nullptr), SQLITE_OK) << text;
        const int answer = ocilite_walks_one_page(st);
        sqlite3_finalize(st);
        return answer;
    }
    sqlite3* db = nullptr;
};

TEST_F(OneWalk, OneSmallTreeWalkedInATransactionIsBounded)
{
    struct Case {
        const char* text;
        int answer;
    };
    const Case cases[] = {
        {"update c set n = n + 1", 1},
        {"select n from c where n < 5", 1},
        {"delete from c where n = 7", 1},
        {"select id from t where name > 'a'", 1},
        {"select id from t where id in (1, 2)", 0}, // no walk: not for this answer
        {"select * from c, t", 0},
        {"select n from c where n in (select n from c)", 0},
        {"select count(*) from t", 1},
        {"update c set n = (select count(*) from t)", 0},
    };
    // Without a transaction the tree may change under it: never bounded.
    EXPECT_EQ(walks_one_page("update c set n = n + 1"), 0);
    exec("begin");
    exec("select count(*) from c, t");
    for (const Case& c : cases)
        EXPECT_EQ(walks_one_page(c.text), c.answer) << c.text;
    exec("commit");
}

TEST_F(OneWalk, ATreeGrownPastItsRootOrAChangedSchemaIsNot)
{
    exec("begin");
    exec("select count(*) from c");
    sqlite3_stmt* st = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "update c set n = n + 1", -1, &st, nullptr), SQLITE_OK);
    EXPECT_EQ(ocilite_walks_one_page(st), 1);
    exec("with recursive k(x) as (select 1 union all select x + 1 from k where x < 2000) "
         "insert into c select x from k");
    EXPECT_EQ(ocilite_walks_one_page(st), 0);
    exec("commit");
    exec("begin");
    exec("select count(*) from c");
    // The program compiled before the schema changed runs compiled again.
    exec("create table d (x)");
    EXPECT_EQ(ocilite_walks_one_page(st), 0);
    sqlite3_finalize(st);
    exec("rollback");
}

} // namespace
