// A block's statements are compiled once per shape and reused by the blocks of a script that
// differ only in their literals; the statement kept follows the table's DDL between runs: a
// column added or dropped changes what the next block of the same shape reads and writes. A
// block kept as checked reaches the units another session made or dropped since its last run.
#include <gtest/gtest.h>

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
