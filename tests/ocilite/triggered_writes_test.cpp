// Triggers on the writes beyond plain INSERT, UPDATE and DELETE: MERGE with its branches and
// DELETE clause, DML RETURNING through BEFORE triggers, compound triggers; and the triggers going
// with their table.
#include <gtest/gtest.h>

#include "plsql_fixture.h"

namespace {

// Runs writes on a small stock table and compares the resulting rows, and in most tests the
// triggers' log, with exact strings. A test calls make_stock first, which creates the tables, a
// sequence and three committed rows, then just the triggers that test needs. Those triggers change
// the incoming row or write to stock_log, and stock() and log() read both tables back through the
// same session, so uncommitted changes show. The loops over many statements roll back after each
// one to get the committed rows again; the DROP TABLE test has to drop its objects instead.
class OciliteTriggeredWrites : public PlsqlFixture {
protected:
    // The table's rows as "id:name:qty," and the log as "line|", for comparing whole states.
    std::string stock()
    {
        // A null column reads as the word NULL, so a row inserted without a quantity appears as
        // "100:R:NULL,". Ordering by id makes the string independent of how the rows are stored.
        std::string out;
        for (const auto& r : pl->sql().query("select id, name, qty from stock order by id"))
            out += r[0] + ":" + r[1] + ":" + r[2] + ",";
        return out;
    }
    std::string log()
    {
        // Ordering by rowid stands in for the order of writing, since the log has no sequence
        // column. The expected strings depend on it to show which trigger ran first.
        std::string out;
        for (const auto& r : pl->sql().query("select what from stock_log order by rowid"))
            out += r[0] + "|";
        return out;
    }
    // An ASSERT in here leaves this helper only, not the calling test, which would go on with an
    // incomplete schema and report further failures.
    void make_stock(const std::vector<const char*>& triggers)
    {
        // The rows go in before any trigger exists, so their names stay in lower case and the log
        // starts empty. The commit makes them the state that a later rollback returns to.
        const char* tables[] = {
            "create table stock (id number not null primary key, name varchar2(20), qty number)",
            "create table stock_log (what varchar2(80))",
            "create sequence stock_seq start with 100",
            "insert into stock values (1, 'a', 10)",
            "insert into stock values (2, 'b', 20)",
            "insert into stock values (3, 'c', 30)",
            "commit",
        };
        for (const char* s : tables)
            ASSERT_EQ(pl->sql().exec(s), OCI_SUCCESS) << s << "\n" << pl->sql().error_text();
        // Triggers go through the PL/SQL runner rather than plain exec, and come last because
        // their bodies refer to the log table and the sequence.
        for (const char* s : triggers)
            ASSERT_EQ(pl->run(s), OCI_SUCCESS) << s << "\n" << pl->error_text();
    }
};

// Tests pick from this array by position: 0 fills a missing id and upper-cases the name, 1 logs
// each row. Reordering it would change what those tests run. The last one, stock_guard, raises
// error 20001 for a negative quantity, which serves both as a way to fail midway and as proof that
// a trigger is still there.
const char* const kStockTriggers[] = {
    "create trigger stock_id before insert on stock for each row\nbegin\n  if :new.id is null "
    "then\n    select stock_seq.nextval into :new.id from dual;\n  end if;\n  :new.name := "
    "upper(:new.name);\nend;",
    "create trigger stock_rows after insert or update or delete on stock for each row\nbegin\n"
    "  if inserting then insert into stock_log values ('I ' || :new.id);\n  elsif updating then "
    "insert into stock_log values ('U ' || :old.id || ':' || :old.qty || '>' || :new.qty);\n  "
    "else insert into stock_log values ('D ' || :old.id); end if;\nend;",
    "create trigger stock_big after update of qty on stock for each row when (new.qty > 25)\n"
    "begin\n  insert into stock_log values ('big ' || :new.id);\nend;",
    "create trigger stock_stmt before insert or update or delete on stock\nbegin\n  if "
    "inserting then insert into stock_log values ('SI'); elsif updating then insert into "
    "stock_log values ('SU'); else insert into stock_log values ('SD'); end if;\nend;",
    "create trigger stock_guard before update on stock for each row\nbegin\n  if :new.qty < 0 "
    "then raise_application_error(-20001, 'negative ' || :old.id); end if;\nend;",
};

TEST_F(OciliteTriggeredWrites, MergeFiresTheTriggersOfEachBranch)
{
    // The two pointers select the vector's iterator-range constructor, so the whole array is
    // copied. Braces around two trigger texts, as in other tests, make a list of two elements
    // instead.
    make_stock({std::begin(kStockTriggers), std::end(kStockTriggers)});
    // An error of 0 means the MERGE must succeed; otherwise it is the ORA number without its sign.
    // The stock and log strings are the state after the statement and before the rollback.
    struct Case {
        const char* merge;
        std::vector<std::string> binds;
        int error;
        const char* stock;
        const char* log;
    };
    const char* const untouched = "1:a:10,2:b:20,3:c:30,";
    // The expected logs hold SI and SU even when the MERGE has only one branch, and SD only when
    // it has a DELETE clause. Row triggers follow the rows really written: with "where t.qty > 15"
    // row 1 logs nothing. The DELETE condition sees the updated quantity, so row 2 logs "U 2:20>0"
    // and then "D 2". In the failing case 10 - id * 4 gives 6, 2 and -2, so the third row raises
    // after two were merged. A rollback does not rewind the sequence, so a new case drawing an id
    // ahead of the first would shift its 100.
    const Case cases[] = {
        // The key the BEFORE INSERT trigger fills would be refused without it.
        {"merge into stock t using (select :X0 name, 5 qty from dual) s on (t.name = s.name) "
         "when not matched then insert (name, qty) values (s.name, s.qty)",
         {"new"},
         0,
         "1:a:10,2:b:20,3:c:30,100:NEW:5,",
         "SI|SU|I 100|"},
        {"merge into stock t using (select 2 id, 7 qty from dual) s on (t.id = s.id) when "
         "matched then update set t.qty = t.qty + s.qty",
         {},
         0,
         "1:a:10,2:b:27,3:c:30,",
         "SI|SU|big 2|U 2:20>27|"},
        {"merge into stock t using (select 1 id, 5 qty from dual union all select 9, 1 from "
         "dual) s on (t.id = s.id) when matched then update set qty = s.qty when not matched "
         "then insert values (s.id, 'x', s.qty)",
         {},
         0,
         "1:a:5,2:b:20,3:c:30,9:X:1,",
         "SI|SU|U 1:10>5|I 9|"},
        // UPDATE OF qty stays quiet when the MERGE sets only the name.
        {"merge into stock t using (select 3 id from dual) s on (t.id = s.id) when matched "
         "then update set name = 'z'",
         {},
         0,
         "1:a:10,2:b:20,3:z:30,",
         "SI|SU|U 3:30>30|"},
        {"merge into stock t using (select id from stock) s on (t.id = s.id) when matched then "
         "update set name = 'z' where t.qty > 15",
         {},
         0,
         "1:a:10,2:z:20,3:z:30,",
         "SI|SU|U 2:20>20|U 3:30>30|"},
        {"merge into stock t using (select 1 id from dual union all select 2 from dual) s on "
         "(t.id = s.id) when matched then update set qty = 0 delete where t.qty = 0 and s.id = 2",
         {},
         0,
         "1:a:0,3:c:30,",
         "SI|SU|SD|U 1:10>0|U 2:20>0|D 2|"},
        // A failing trigger undoes the rows already merged and what other triggers wrote.
        {"merge into stock t using (select id, 10 - id * 4 qty from stock) s on (t.id = s.id) "
         "when matched then update set qty = s.qty",
         {},
         20001,
         untouched,
         ""},
        {"merge into stock t using (select 1 id from dual union all select 1 from dual) s on "
         "(t.id = s.id) when matched then update set qty = 1",
         {},
         30926,
         untouched,
         ""},
    };
    for (const auto& c : cases) {
        // The return code is left unchecked because some cases must fail; the error code compared
        // next covers both outcomes.
        pl->sql().exec(c.merge, c.binds);
        EXPECT_EQ(pl->sql().error_code(), c.error) << c.merge << "\n" << pl->sql().error_text();
        EXPECT_EQ(stock(), c.stock) << c.merge;
        EXPECT_EQ(log(), c.log) << c.merge;
        // The next case expects the three original rows and an empty log, so a failed rollback
        // ends the test instead of spoiling every later comparison.
        ASSERT_EQ(pl->sql().exec("rollback"), OCI_SUCCESS);
    }
}

// Refused whether or not any row would be written, before a statement trigger logs anything.
TEST_F(OciliteTriggeredWrites, ColumnsTheTableLacksAreRefused)
{
    make_stock({std::begin(kStockTriggers), std::end(kStockTriggers)});
    // Several of these would write nothing through the bad column: id 99 does not exist, "1 = 0"
    // selects no row, and source id 9 takes the insert branch while the unknown column stands in
    // the update branch. The name must therefore be checked before any row is looked at.
    const char* const statements[] = {
        "update stock set nosuch = 1 where id = 1",
        "update stock t set t.nosuch = 1 where id = 99",
        "insert into stock (id, nosuch) select id + 10, 1 from stock where 1 = 0",
        "merge into stock t using (select 1 id from dual) s on (t.id = s.id) when matched then "
        "update set t.nosuch = 1",
        "merge into stock t using (select 9 id from dual) s on (t.id = s.id) when matched then "
        "update set nosuch = 1 when not matched then insert values (s.id, 'n', 1)",
    };
    for (const char* sql : statements) {
        EXPECT_EQ(pl->sql().exec(sql), OCI_ERROR) << sql;
        EXPECT_EQ(pl->sql().error_code(), 904) << sql << "\n" << pl->sql().error_text();
        EXPECT_EQ(stock(), "1:a:10,2:b:20,3:c:30,") << sql;
        // An empty log shows that stock_stmt did not run, as it would have logged SU or SI before
        // the first row.
        EXPECT_EQ(log(), "") << sql;
        ASSERT_EQ(pl->sql().exec("rollback"), OCI_SUCCESS);
    }
}

// DROP TABLE takes the table's triggers with it, plain or purged: a table made again of the same
// name fires none of them, and their names are free again.
TEST_F(OciliteTriggeredWrites, DroppingATableDropsItsTriggers)
{
    // Both passes create the same names, so the second works only if the first leaves no table,
    // sequence or trigger behind.
    for (const char* drop : {"drop table stock", "drop table stock cascade constraints purge"}) {
        SCOPED_TRACE(drop);
        make_stock({std::begin(kStockTriggers), std::end(kStockTriggers)});
        // The last two statements would expose a surviving trigger: the insert would store 'D' and
        // log a line, and the quantity of -1 would be refused by stock_guard.
        const char* const statements[] = {
            drop,
            "create table stock (id number, name varchar2(20), qty number)",
            "insert into stock values (4, 'd', 40)",
            "update stock set qty = -1",
        };
        for (const char* sql : statements)
            ASSERT_EQ(pl->sql().exec(sql), OCI_SUCCESS) << sql << "\n" << pl->sql().error_text();
        EXPECT_EQ(stock(), "4:d:-1,");
        EXPECT_EQ(log(), "");
        EXPECT_EQ(pl->sql().one("select count(*) from user_triggers"), "0");
        EXPECT_EQ(pl->sql().one("select count(*) from user_objects where object_type = 'TRIGGER'"),
                  "0");
        // Creating stock_id again shows that its name is free. It needs stock_seq, so this has to
        // come before the sequence is dropped below.
        EXPECT_EQ(pl->run(kStockTriggers[0]), OCI_SUCCESS) << pl->error_text();
        for (const char* sql : {"drop table stock purge", "drop table stock_log purge",
                                "drop sequence stock_seq"})
            ASSERT_EQ(pl->sql().exec(sql), OCI_SUCCESS) << sql << "\n" << pl->sql().error_text();
        // The trigger just created again was never dropped by name, so a count of zero shows that
        // it went with the table here too.
        EXPECT_EQ(pl->sql().one("select count(*) from user_triggers"), "0");
    }
}

// Without triggers too: the set-wise MERGE would leave the rows the clause names, and a
// MERGE in PL/SQL would not run at all.
TEST_F(OciliteTriggeredWrites, MergeWithoutTriggersDeletesAndRunsInPlsql)
{
    make_stock({});
    // The quantities become -10, 0 and 10, and the DELETE clause tests these new values, so rows 1
    // and 2 go. Tested against the old values it would remove none.
    ASSERT_EQ(pl->sql().exec("merge into stock t using (select id from stock) s on (t.id = "
                             "s.id) when matched then update set qty = qty - 20 delete where "
                             "qty <= 0"),
              OCI_SUCCESS)
        << pl->sql().error_text();
    // Three rows were updated and two of them then deleted; a deleted row is not counted a second
    // time.
    EXPECT_EQ(pl->sql().row_count(), 3u);
    EXPECT_EQ(stock(), "3:c:10,");
    // DUAL supplies a single source row, which matches row 3. Its quantity is set to 0 and the row
    // is then deleted, for a count of 1 and an empty table.
    ASSERT_EQ(pl->run("begin merge into stock t using dual on (t.id = 3) when matched then "
                      "update set qty = 0 delete where qty = 0; dbms_output.put_line(sql%rowcount);"
                      " end;"),
              OCI_SUCCESS)
        << pl->error_text();
    EXPECT_EQ(joined(pl->output()), "1|");
    EXPECT_EQ(stock(), "");
    // The variable n is read in the source query and again in the inserted values, giving id 4 and
    // quantity 4 * 2 = 8.
    ASSERT_EQ(pl->run("declare n number := 4; begin merge into stock t using (select n id from "
                      "dual) s on (t.id = s.id) when not matched then insert values (s.id, 'd', "
                      "n * 2); end;"),
              OCI_SUCCESS)
        << pl->error_text();
    EXPECT_EQ(stock(), "4:d:8,");
}

// Every cut of a MERGE is answered, a result or an ORA error, and the session stays usable.
TEST_F(OciliteTriggeredWrites, CutMergeTextsAreAnswered)
{
    make_stock({kStockTriggers[0], kStockTriggers[1]});
    const std::string text =
        "merge into stock t using (select 2 id, 'q' name from dual) s on (t.id = s.id) when "
        "matched then update set t.qty = 5 where t.qty > 1 delete where t.qty = 5 when not "
        "matched then insert (t.name) values (s.name) where s.id > 0";
    // Some cuts are complete statements, such as the one ending after "t.qty = 5", and do change
    // row 2. The last pass runs the full text, which updates row 2 and then deletes it.
    for (size_t n = 1; n <= text.size(); ++n) {
        sword rc = pl->sql().exec(text.substr(0, n));
        // A failure that leaves the error code at 0 is what this catches; which error a cut gives
        // is left open.
        EXPECT_TRUE(rc == OCI_SUCCESS || pl->sql().error_code() != 0) << text.substr(0, n);
        ASSERT_EQ(pl->sql().exec("rollback"), OCI_SUCCESS);
    }
    EXPECT_EQ(stock(), "1:a:10,2:b:20,3:c:30,");
}

TEST_F(OciliteTriggeredWrites, MergeFromPlsqlCountsItsRows)
{
    make_stock({kStockTriggers[0], kStockTriggers[1]});
    // The first source row matches id 3 and sets 3 * 10 = 30, the value already there, yet it
    // still counts and is logged. The null id equals nothing, so the second row is inserted and
    // the trigger gives it id 100.
    ASSERT_EQ(pl->run("declare n number := 3; begin merge into stock t using (select n id, 'q' "
                      "name from dual union all select null, 'r' from dual) s on (t.id = s.id) "
                      "when matched then update set qty = n * 10 when not matched then insert "
                      "(name) values (s.name); dbms_output.put_line(sql%rowcount); end;"),
              OCI_SUCCESS)
        << pl->error_text();
    EXPECT_EQ(joined(pl->output()), "2|");
    EXPECT_EQ(stock(), "1:a:10,2:b:20,3:c:30,100:R:NULL,");
    EXPECT_EQ(log(), "U 3:30>30|I 100|");
}

TEST_F(OciliteTriggeredWrites, ReturningGivesTheRowsAsTheBeforeTriggersLeftThem)
{
    make_stock({kStockTriggers[0],
                "create trigger stock_tenfold before update on stock for each row begin "
                ":new.qty := :new.qty * 10; end;"});
    // The insert returns the id and upper-case name set by the trigger. The update returns (10 +
    // 1) * 10 = 110 and (20 + 1) * 10 = 210, and the delete returns the name the row had. The last
    // update finds no row: n, which held 100, becomes null and no exception is raised.
    ASSERT_EQ(pl->run("declare n number; s varchar2(20); type nums is table of number; qs nums; "
                      "begin\n"
                      "  insert into stock (name, qty) values ('pear', 4) returning id, name "
                      "into n, s;\n"
                      "  dbms_output.put_line(n || ' ' || s);\n"
                      "  update stock set qty = qty + 1 where id <= 2 returning qty bulk collect "
                      "into qs;\n"
                      "  dbms_output.put_line(qs.count || ' ' || qs(1) || ' ' || qs(2));\n"
                      "  delete from stock where id = n returning name into s;\n"
                      "  dbms_output.put_line(s || ' ' || sql%rowcount);\n"
                      "  update stock set qty = 0 where id = 99 returning id into n;\n"
                      "  dbms_output.put_line(nvl(to_char(n), 'none') || ' ' || sql%rowcount);\n"
                      "end;"),
              OCI_SUCCESS)
        << pl->error_text();
    EXPECT_EQ(joined(pl->output()), "100 PEAR|2 110 210|PEAR 1|none 0|");
    EXPECT_EQ(stock(), "1:a:110,2:b:210,3:c:30,");
}

TEST_F(OciliteTriggeredWrites, CompoundTriggerKeepsItsDeclarationsForOneStatement)
{
    make_stock({"create or replace trigger stock_batch for insert or update on stock compound "
                "trigger\n"
                "  seen pls_integer := 0;\n"
                "  total number := 0;\n"
                "  before statement is begin insert into stock_log values ('start ' || seen); "
                "end before statement;\n"
                // A timing point's own declarations start afresh for each row.
                "  before each row is step pls_integer := 1; begin :new.qty := nvl(:new.qty, 0) "
                "+ step; step := step + 1; end before each row;\n"
                "  after each row is begin seen := seen + 1; total := total + :new.qty; end "
                "after each row;\n"
                "  after statement is begin insert into stock_log values (seen || ' rows ' || "
                "total); end after statement;\n"
                "end stock_batch;"});
    EXPECT_EQ(pl->sql().one("select object_type || ' ' || status from user_objects where "
                            "object_name = 'STOCK_BATCH'"),
              "TRIGGER VALID");
    EXPECT_EQ(pl->sql().one("select trigger_type from user_triggers where trigger_name = "
                            "'STOCK_BATCH'"),
              "COMPOUND");
    // Doubling gives 20, 40 and 60, and step adds 1 to each, so the total is 21 + 41 + 61 = 123.
    // Had step kept its value between rows, the second would be 42.
    ASSERT_EQ(pl->sql().exec("update stock set qty = qty * 2"), OCI_SUCCESS)
        << pl->sql().error_text();
    // The omitted quantity counts as 0 and becomes 1. The log's second "start 0" and its "1 rows
    // 1" show that seen and total began again for this statement.
    ASSERT_EQ(pl->sql().exec("insert into stock (id, name) values (7, 'g')"), OCI_SUCCESS)
        << pl->sql().error_text();
    EXPECT_EQ(stock(), "1:a:21,2:b:41,3:c:61,7:g:1,");
    EXPECT_EQ(log(), "start 0|3 rows 123|start 0|1 rows 1|");
}

} // namespace
