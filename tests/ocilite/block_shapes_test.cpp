// Blocks that differ only in their literals share one parse and check, and each run still reads
// and writes what its own text says: literals of every kind in its SQL, literals in its PL/SQL
// code, subscripts and call arguments inside its SQL, texts of another length or another count
// of characters, and the line an error names.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "plsql_fixture.h"

namespace {

using BlockShapes = PlsqlFixture;

// Runs groups of PL/SQL blocks in which only the literals change, and checks that each run answers
// with its own literals and not with those of an earlier block. For each case the loop creates
// table bt, adds three rows, runs the blocks in turn on the one session, and gathers printed lines
// and errors into a single string. That string is compared once with the expected text, so a wrong
// value, a missing error or a changed order all show up. The rows stay uncommitted while the
// blocks run, and a rollback and a drop clear the way for the next case.
TEST_F(BlockShapes, EachBlockOfAShapeRunsItsOwnLiterals)
{
    SqlSession& s = pl->sql();
    struct Case {
        // Also steers the check: a title containing "line" or "column" adds that place to the
        // error text, so those words belong only in cases about it.
        const char* what;
        // Nothing is undone between the blocks of a case, so a later one sees earlier writes. In
        // the branch case the second run renames a row to b2 and the third another to b3, which
        // gives the counts 1 and then 2.
        std::vector<std::string> blocks; // run in turn
        const char* expected;            // each run's output, or E and its error number
    };
    // Expected values are worked out from each block's own text. In the column case the n after
    // INTO is character 93 with 'あい' and 97 with 'abcdef', four characters more, though both
    // literals take six bytes in UTF-8.
    const Case cases[] = {
        {"values of every kind",
         {"declare r bt%rowtype; begin insert into bt values (11, 'ab', date '2021-01-02', 1.5); "
          "select * into r from bt where id = 11; dbms_output.put_line(r.id || r.name || "
          "to_char(r.born, 'MMDD') || r.amount); end;",
          "declare r bt%rowtype; begin insert into bt values (12, 'cd', date '2021-12-31', 9.5); "
          "select * into r from bt where id = 12; dbms_output.put_line(r.id || r.name || "
          "to_char(r.born, 'MMDD') || r.amount); end;",
          "declare r bt%rowtype; begin insert into bt values (13, 'e''', date '2022-07-04', 2.5); "
          "select * into r from bt where id = 13; dbms_output.put_line(r.id || r.name || "
          "to_char(r.born, 'MMDD') || r.amount); end;"},
         "11ab01021.5|12cd12319.5|13e'07042.5|"},
        {"conditions and arithmetic",
         {"declare a number; begin update bt set amount = amount * 3 where id = 2; select amount "
          "into a from bt where id = 2; dbms_output.put_line(a); end;",
          "declare a number; begin update bt set amount = amount * 5 where id = 1; select amount "
          "into a from bt where id = 1; dbms_output.put_line(a); end;",
          "declare a number; begin update bt set amount = amount * 7 where id = 3; select amount "
          "into a from bt where id = 9; dbms_output.put_line(a); end;"},
         "6|5|E1403|"},
        {"a literal of the PL/SQL code",
         {"declare n number := 1; begin select count(*) into n from bt where id <= n; "
          "dbms_output.put_line(n); end;",
          "declare n number := 3; begin select count(*) into n from bt where id <= n; "
          "dbms_output.put_line(n); end;",
          "declare n number := 2; begin select count(*) into n from bt where id <= n; "
          "dbms_output.put_line(n); end;"},
         "1|3|2|"},
        {"a subscript and a call's argument in the SQL",
         {"declare type a is table of varchar2(9) index by pls_integer; v a; n varchar2(9); begin "
          "v(1) := 'one'; v(2) := 'two'; select substr(name, 1) into n from bt where name = v(2); "
          "dbms_output.put_line(n); end;",
          "declare type a is table of varchar2(9) index by pls_integer; v a; n varchar2(9); begin "
          "v(1) := 'one'; v(2) := 'two'; select substr(name, 2) into n from bt where name = v(1); "
          "dbms_output.put_line(n); end;",
          "declare type a is table of varchar2(9) index by pls_integer; v a; n varchar2(9); begin "
          "v(1) := 'one'; v(2) := 'two'; select substr(name, 3) into n from bt where name = v(2); "
          "dbms_output.put_line(n); end;"},
         "two|ne|o|"},
        {"texts of one length in bytes but not in characters",
         {"declare n varchar2(9); begin insert into bt (id, name) values (21, 'あい'); select name "
          "into n from bt where id = 21; dbms_output.put_line(n || length(n)); end;",
          "declare n varchar2(9); begin insert into bt (id, name) values (22, 'abcdef'); select "
          "name into n from bt where id = 22; dbms_output.put_line(n || length(n)); end;",
          "declare n varchar2(9); begin insert into bt (id, name) values (23, 'かき'); select name "
          "into n from bt where id = 23; dbms_output.put_line(n || length(n)); end;"},
         "あい2|abcdef6|かき2|"},
        {"a branch first taken by a later run",
         {"declare n number; begin select count(*) into n from bt where id = 5; if n = 1 then "
          "update bt set name = 'b5' where id = 5; end if; select count(*) into n from bt where "
          "name like 'b_'; dbms_output.put_line(n); end;",
          "declare n number; begin select count(*) into n from bt where id = 2; if n = 1 then "
          "update bt set name = 'b2' where id = 2; end if; select count(*) into n from bt where "
          "name like 'b_'; dbms_output.put_line(n); end;",
          "declare n number; begin select count(*) into n from bt where id = 3; if n = 1 then "
          "update bt set name = 'b3' where id = 3; end if; select count(*) into n from bt where "
          "name like 'b_'; dbms_output.put_line(n); end;"},
         "0|1|2|"},
        {"the column an error names",
         {"declare n number; begin insert into bt (id, name) values (31, 'あい') returning id, "
          "name into n; end;",
          "declare n number; begin insert into bt (id, name) values (32, 'abcdef') returning id, "
          "name into n; end;"},
         "E6550 column 93|E6550 column 97|"},
        {"the line an error names",
         {"declare n number;\nbegin\n  select id into n from bt where id = 1;\n  select id into "
          "n from bt where id = 9;\nend;",
          "declare n number;\nbegin\n  select id into n from bt where id = 8;\n  select id into "
          "n from bt where id = 1;\nend;"},
         "E1403 line 4|E1403 line 3|"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A failed ASSERT leaves the whole test, because later cases need the same table name and
        // starting rows.
        ASSERT_EQ(s.exec("create table bt (id number primary key, name varchar2(9), born date, "
                         "amount number)"),
                  OCI_SUCCESS)
            << s.error_text();
        // Amount equals id, so a result shows both the row and the factor used: id 2 times 3 gives
        // 6, id 1 times 5 gives 5. Ids 1 to 3 also make the count of id <= n equal n.
        for (const char* row : {"(1, 'one', null, 1)", "(2, 'two', null, 2)", "(3, 'six', null, 3)"})
            ASSERT_EQ(s.exec(std::string("insert into bt values ") + row), OCI_SUCCESS);
        std::string out;
        for (const std::string& block : c.blocks) {
            // A failing block is a result like any other, so the loop records it and goes on to
            // the next one.
            if (pl->run(block) != OCI_SUCCESS) {
                out += "E" + std::to_string(pl->error_code());
                // The place the error names, when the case is about it.
                for (const char* place : {"line", "column"}) {
                    const std::string& text = pl->error_text();
                    const std::size_t at = text.find(std::string(place) + " ");
                    if (std::string(c.what).find(place) != std::string::npos &&
                        at != std::string::npos)
                        out += " " + text.substr(at, text.find_first_of(":,\n", at) - at);
                }
                out += "|";
            }
            out += joined(pl->output());
        }
        // EXPECT rather than ASSERT, so a mismatch still reaches the cleanup below and the
        // remaining cases run.
        EXPECT_EQ(out, c.expected);
        // Removes the seeded rows and the blocks' writes; the table itself outlives this, as its
        // DDL has already committed, and needs the drop.
        ASSERT_EQ(s.exec("rollback"), OCI_SUCCESS);
        ASSERT_EQ(s.exec("drop table bt"), OCI_SUCCESS);
    }
}

} // namespace
