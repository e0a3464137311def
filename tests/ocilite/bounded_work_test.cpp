// Work that would not end, or end the process, ends as the server ends it: triggers that fire
// each other, a recursive WITH that cycles, views that name each other, hierarchies deeper than
// any fixed stop and paths longer than a VARCHAR2; the session goes on afterwards.
#include <gtest/gtest.h>

#include <string>

#include "one_session_fixture.h"

namespace {

using BoundedWork = OneSessionFixture;

struct BoundCase {
    std::string sql;
    int code;
    std::string answer{}; // the first value when the query succeeds
};

void check_bound(SqlSession& s, const BoundCase& c)
{
    std::string got = s.one(c.sql);
    EXPECT_EQ(s.error_code(), c.code) << c.sql << "\n" << s.error_text();
    if (c.code == 0) {
        EXPECT_EQ(got, c.answer) << c.sql;
    } else {
        EXPECT_NE(s.error_text().find(": "), std::string::npos) << s.error_text();
    }
}

TEST_F(BoundedWork, TriggersThatFireEachOtherStopAtFiftyLevels)
{
    const char* kSetup[] = {
        "create table ping (n number)",
        "create table pong (n number)",
        "create table echo (n number)",
        "create trigger ping_self after insert on ping begin insert into ping values (1); end;",
        "create trigger echo_row before insert on echo for each row begin insert into echo "
        "values (:new.n + 1); end;",
        "create trigger pong_to_echo after insert on pong for each row begin insert into ping "
        "values (:new.n); end;",
    };
    for (const char* ddl : kSetup)
        ASSERT_EQ(sql->exec(ddl), OCI_SUCCESS) << ddl << "\n" << sql->error_text();
    for (const char* dml :
         {"insert into ping values (0)", "insert into echo values (0)",
          "insert into pong values (0)", "begin insert into echo values (5); end;"}) {
        EXPECT_EQ(sql->exec(dml), OCI_ERROR) << dml;
        EXPECT_EQ(sql->error_code(), 36) << dml << "\n" << sql->error_text();
        EXPECT_NE(sql->error_text().find("(50)"), std::string::npos) << sql->error_text();
    }
    // Each statement was undone whole; the session goes on.
    check_bound(*sql, {"select (select count(*) from ping) + (select count(*) from pong) + (select "
                       "count(*) from echo) from dual",
                       0, "0"});
    ASSERT_EQ(sql->exec("drop trigger echo_row"), OCI_SUCCESS);
    check_bound(*sql, {"select count(*) from (select 1 from dual)", 0, "1"});
    ASSERT_EQ(sql->exec("insert into echo values (1)"), OCI_SUCCESS) << sql->error_text();
}

TEST_F(BoundedWork, WalksThatCycleOrNeverStopEndAsTheServerEndsThem)
{
    const BoundCase kCases[] = {
        // A row that repeats an ancestor, at once or after a turn of several rows.
        {"with r (n) as (select 1 from dual union all select n from r) select count(*) from r",
         32044},
        {"with r (n, m) as (select 1, 0 from dual union all select mod(n + 1, 3), 0 from r) "
         "select count(*) from r",
         32044},
        // A walk that ends, deep, and one that marks its cycle itself.
        {"with r (n) as (select 1 from dual union all select n + 1 from r where n < 3000) "
         "select count(*) || ':' || max(n) from r",
         0, "3000:3000"},
        {"with r (n) as (select 1 from dual union all select 1 - n from r) cycle n set c to "
         "'Y' default 'N' select count(*) || max(c) from r",
         0, "3Y"},
        // CONNECT BY without PRIOR: past any fixed stop, its rows in order.
        {"select count(*) || ':' || sum(level) from dual connect by level <= 150000", 0,
         "150000:11250075000"},
        {"select max(sys_connect_by_path(level, '/')) from dual connect by level <= 5", 0,
         "/1/2/3/4/5"},
        {"select max(length(sys_connect_by_path(level, '/'))) from dual connect by level <= "
         "2100",
         1489},
    };
    for (const BoundCase& c : kCases)
        check_bound(*sql, c);
}

TEST_F(BoundedWork, NamesThatReferToEachOtherAndUnknownParametersAreOracleErrors)
{
    for (const char* ddl :
         {"create view loop_a as select * from dual", "create view loop_b as select * from loop_a"})
        ASSERT_EQ(sql->exec(ddl), OCI_SUCCESS) << ddl << "\n" << sql->error_text();
    const BoundCase kCases[] = {
        {"create or replace view loop_a as select * from loop_b", 1731},
        {"select count(*) from loop_a", 0, "1"},
        {"select userenv('no_such_thing') from dual", 2003},
        {"select userenv('instance') from dual", 0, "1"},
        {"alter session set nls_language = 'klingon'", 12705},
    };
    for (const BoundCase& c : kCases)
        check_bound(*sql, c);
    // Each message says its argument once.
    for (const char* q : {"select regexp_instr('abc', 'b', 0) from dual",
                          "select regexp_substr('abc', 'b', 1, -1) from dual"}) {
        sql->one(q);
        EXPECT_EQ(sql->error_text().rfind("ORA-01428: argument '", 0), 0u) << q;
        EXPECT_EQ(sql->error_text().find("argument", 15), std::string::npos) << sql->error_text();
    }
}

} // namespace
