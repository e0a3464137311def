// A block's statements are compiled once per shape and reused by the blocks of a script that
// differ only in their literals; the statement kept follows the table's DDL between runs: a
// column added or dropped changes what the next block of the same shape reads and writes. A
// block kept as checked reaches the units another session made or dropped since its last run.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "plsql_fixture.h"

namespace {

using PlsqlStatementCache = PlsqlFixture;

TEST_F(PlsqlStatementCache, ABlocksKeptStatementFollowsTheTablesColumns)
{
    SqlSession& s = pl->sql();
    ASSERT_EQ(s.exec("create table sc (id number primary key, name varchar2(20))"), OCI_SUCCESS);
    auto block = [](const std::string& body) {
        return "declare n number; r sc%rowtype; begin " + body + " end;";
    };
    auto insert = [&](int id) {
        return block("insert into sc values (" + std::to_string(id) + ", 'n" +
                             std::to_string(id) + "');");
    };
    auto star = [&](int id) {
        return block("select * into r from sc where id = " + std::to_string(id) +
                             "; dbms_output.put_line(r.id || r.name);");
    };
    // Each shape seen often enough to be kept.
    for (int id = 1; id <= 4; ++id) {
        EXPECT_EQ(pl->run(insert(id)), OCI_SUCCESS) << pl->error_text();
        EXPECT_EQ(pl->run(star(id)), OCI_SUCCESS) << pl->error_text();
    }
    EXPECT_EQ(joined(pl->output()), "1n1|2n2|3n3|4n4|");
    ASSERT_EQ(s.exec("alter table sc add (extra number default 7)"), OCI_SUCCESS);
    // Two values for three columns; the record reads the new column.
    EXPECT_EQ(pl->run(insert(5)), OCI_ERROR);
    EXPECT_NE(pl->error_text().find("ORA-00947"), std::string::npos) << pl->error_text();
    EXPECT_EQ(pl->run(block("insert into sc values (5, 'n5', 8); select * into r from sc "
                               "where id = 5; dbms_output.put_line(r.name || r.extra);")),
              OCI_SUCCESS)
        << pl->error_text();
    EXPECT_EQ(pl->run(star(2)), OCI_SUCCESS) << pl->error_text();
    EXPECT_EQ(joined(pl->output()), "n58|2n2|");
    ASSERT_EQ(s.exec("alter table sc drop column name"), OCI_SUCCESS);
    // The kept shapes of the dropped column are refused, the others run as the table is now.
    EXPECT_EQ(pl->run(star(3)), OCI_ERROR) << "a record field of a dropped column";
    EXPECT_EQ(pl->run(block("insert into sc values (6, 9); select extra into n from sc where "
                               "id = 6; dbms_output.put_line(n);")),
              OCI_SUCCESS)
        << pl->error_text();
    EXPECT_EQ(pl->run(block("update sc set name = 'x' where id = 1;")), OCI_ERROR);
    EXPECT_NE(pl->error_text().find("ORA-00904"), std::string::npos) << pl->error_text();
    EXPECT_EQ(joined(pl->output()), "9|");
}

// One block shape, run with several literals before DDL and with another after it, reads and
// writes the table and package as they are at its last run: nothing compiled for the earlier
// runs outlives a column added or dropped, a table made anew, or a package body replaced, by
// this session or another.
TEST_F(PlsqlStatementCache, OneBlockShapeFollowsDdlBetweenItsRuns)
{
    SqlSession& s = pl->sql();
    auto other = db.login();
    ASSERT_EQ(other->rc, OCI_SUCCESS) << other->message;
    SqlSession second(*other);
    const char* kPackage = "create or replace package bp as function f return number; end;";
    auto body = [](int value) {
        return "create or replace package body bp as function f return number is begin return " +
               std::to_string(value) + "; end; end;";
    };
    const std::string readBack = "declare v varchar2(9); begin insert into bs (id, name) values "
                                 "({n}, 'q'); select name into v from bs where id = {n}; "
                                 "dbms_output.put_line(v || {n}); end;";
    struct Case {
        const char* what;
        std::string block; // {n} stands for each run's literal
        std::vector<std::string> ddl;
        bool by_other;
        int error;          // of the run after the DDL
        const char* output; // of that run
    };
    const Case cases[] = {
        {"column added", "begin insert into bs values ({n}, 'a'); end;",
         {"alter table bs add (extra number)"}, false, 947, ""},
        {"column added by another session", "begin insert into bs values ({n}, 'a'); end;",
         {"alter table bs add (extra number)"}, true, 947, ""},
        {"column added, read as a row",
         "declare r bs%rowtype; begin insert into bs (id, name) values ({n}, 'r'); select * "
         "into r from bs where id = {n}; dbms_output.put_line(r.id || r.name); end;",
         {"alter table bs add (extra number default 7)"}, false, 0, "4r|"},
        {"column dropped", "begin update bs set name = 'b' where id = {n}; end;",
         {"alter table bs drop column name"}, false, 904, ""},
        {"column dropped by another session",
         "declare v number; begin select count(name) into v from bs where id = {n}; end;",
         {"alter table bs drop column name"}, true, 904, ""},
        {"table made anew, narrower", "begin insert into bs (id, name) values ({n}, 'abcd'); end;",
         {"drop table bs", "create table bs (id number, name varchar2(3))"}, true, 12899, ""},
        {"table made anew, columns in another order", readBack,
         {"drop table bs", "create table bs (name varchar2(5), id number)"}, false, 0, "q4|"},
        {"package body replaced",
         "declare v number; begin v := bp.f; insert into bs (id, name) values ({n}, 'p'); "
         "dbms_output.put_line(v + {n}); end;",
         {body(10)}, false, 0, "14|"},
        {"package body replaced by another session",
         "begin insert into bs (id, name) values ({n}, 'p'); update bs set name = bp.f() where "
         "id = {n}; end;",
         {body(123456)}, true, 12899, ""},
    };
    auto with = [](std::string block, int n) {
        for (std::size_t at; (at = block.find("{n}")) != std::string::npos;)
            block.replace(at, 3, std::to_string(n));
        return block;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(s.exec("create table bs (id number primary key, name varchar2(5))"),
                  OCI_SUCCESS)
            << s.error_text();
        ASSERT_EQ(s.exec(kPackage), OCI_SUCCESS) << s.error_text();
        ASSERT_EQ(s.exec(body(1)), OCI_SUCCESS) << s.error_text();
        for (int n = 1; n <= 3; ++n)
            ASSERT_EQ(pl->run(with(c.block, n)), OCI_SUCCESS) << pl->error_text();
        pl->output();
        ASSERT_EQ(s.exec("commit"), OCI_SUCCESS);
        for (const std::string& ddl : c.ddl)
            ASSERT_EQ((c.by_other ? second : s).exec(ddl), OCI_SUCCESS) << ddl;
        pl->run(with(c.block, 4));
        EXPECT_EQ(pl->error_code(), c.error) << pl->error_text();
        EXPECT_EQ(joined(pl->output()), c.output);
        ASSERT_EQ(s.exec("rollback"), OCI_SUCCESS);
        ASSERT_EQ(s.exec("drop table bs"), OCI_SUCCESS) << s.error_text();
    }
}

// The same block run again and again, as the program reads DBMS_OUTPUT after each statement:
// the package its unqualified call reaches follows another session's CREATE and DROP.
TEST_F(PlsqlStatementCache, AKeptBlockReachesTheUnitsAnotherSessionMadeSinceItsLastRun)
{
    const std::string block = "begin dbms_output.put_line('x'); end;";
    for (int run = 0; run < 3; ++run)
        ASSERT_EQ(pl->run(block), OCI_SUCCESS) << pl->error_text();
    auto other = db.login();
    ASSERT_EQ(other->rc, OCI_SUCCESS) << other->message;
    SqlSession s(*other);
    ASSERT_EQ(s.exec("create or replace package dbms_output as procedure put_line(s varchar2); "
                     "end;"),
              OCI_SUCCESS)
        << s.error_text();
    ASSERT_EQ(s.exec("create or replace package body dbms_output as procedure put_line(s "
                     "varchar2) is begin sys.dbms_output.put_line('own ' || s); end; end;"),
              OCI_SUCCESS)
        << s.error_text();
    ASSERT_EQ(pl->run(block), OCI_SUCCESS) << pl->error_text();
    ASSERT_EQ(pl->run(block), OCI_SUCCESS) << pl->error_text();
    ASSERT_EQ(s.exec("drop package dbms_output"), OCI_SUCCESS) << s.error_text();
    ASSERT_EQ(pl->run(block), OCI_SUCCESS) << pl->error_text();
    EXPECT_EQ(joined(pl->output()), "x|x|x|own x|own x|x|");
}

} // namespace
