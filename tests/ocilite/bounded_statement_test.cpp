// Non-blocking calls of bounded statements (a one-row INSERT, or an UPDATE, DELETE or query of a
// row found through its key or in a table held on one page, in files the transaction holds
// already, and such a query's fetches; a DBMS_OUTPUT-only block) answer on the first call; everything else is handed to the
// session's worker as before and still answers correctly, and a lock held by another session
// never makes the caller wait.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "one_session_fixture.h"

namespace {

using BoundedClock = std::chrono::steady_clock;

class OciliteBoundedStatements : public OneSessionFixture {
protected:
    void SetUp() override
    {
        OneSessionFixture::SetUp();
        if (HasFatalFailure())
            return;
        for (const char* ddl :
             {"create table bnd (id number(6), name varchar2(20))",
              "create table bnd_log (id number(6))", "create sequence bnd_seq start with 100",
              "create table bnd_key (id number(6) primary key, name varchar2(20))",
              "create table bnd_trig (id number(6))",
              "create table bnd_dates (amount number(8,2), born date)",
              "create function bnd_fn(x number) return number is begin return x * 2; end;",
              "create function bnd_fn0 return number is begin return 11; end;",
              "create trigger bnd_trig_ai after insert on bnd_trig for each row begin insert "
              "into bnd_log values (:new.id); end;"})
            ASSERT_EQ(sql->exec(ddl), OCI_SUCCESS) << ddl << ": " << sql->error_text();
    }
    void TearDown() override { set_nonblocking(*l, false); }

    static void set_nonblocking(OciliteDb::Login& login, bool on)
    {
        ub1 mode = 0;
        OCIAttrGet(login.srv, OCI_HTYPE_SERVER, &mode, nullptr, OCI_ATTR_NONBLOCKING_MODE,
                   login.err);
        if ((mode != 0) != on)
            OCIAttrSet(login.srv, OCI_HTYPE_SERVER, nullptr, 0, OCI_ATTR_NONBLOCKING_MODE,
                       login.err);
    }

    struct Outcome {
        sword first = OCI_ERROR; // the answer to the first non-blocking call
        sword last = OCI_ERROR;  // the answer once it stopped executing
        int code = 0;
    };
    // Executes text once in non-blocking mode, polling (bounded) until it ends; line and status
    // are bound to :X0 and :X1 when the text names them.
    Outcome run(const std::string& text, OCIStmt* reuse = nullptr)
    {
        set_nonblocking(*l, true);
        OCIStmt* s = reuse ? reuse : prepare(text);
        if (text.find(":X0") != std::string::npos) {
            OCIBind* b = nullptr;
            OCIBindByName(s, &b, l->err, reinterpret_cast<const OraText*>(":X0"), 3, line,
                          sizeof line, SQLT_STR, &line_ind, nullptr, nullptr, 0, nullptr,
                          OCI_DEFAULT);
            OCIBindByName(s, &b, l->err, reinterpret_cast<const OraText*>(":X1"), 3, &status,
                          sizeof status, SQLT_INT, nullptr, nullptr, nullptr, 0, nullptr,
                          OCI_DEFAULT);
        }
        Outcome o;
        auto execute = [&] {
            return OCIStmtExecute(l->svc, s, l->err, 1, 0, nullptr, nullptr, OCI_DEFAULT);
        };
        o.first = o.last = execute();
        auto limit = BoundedClock::now() + std::chrono::seconds(30);
        while (o.last == OCI_STILL_EXECUTING && BoundedClock::now() < limit) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            o.last = execute();
        }
        o.code = o.last == OCI_SUCCESS ? 0 : error_of(l->err);
        if (!reuse)
            OCIHandleFree(s, OCI_HTYPE_STMT);
        set_nonblocking(*l, false);
        return o;
    }
    // Another session's uncommitted write holds what text needs: the first call is handed off,
    // and the statement ends once that session commits.
    void expect_handed_off_until_commit(SqlSession& other, const std::string& text)
    {
        OCIStmt* s = prepare(text);
        set_nonblocking(*l, true);
        EXPECT_EQ(OCIStmtExecute(l->svc, s, l->err, 1, 0, nullptr, nullptr, OCI_DEFAULT),
                  OCI_STILL_EXECUTING);
        EXPECT_EQ(other.exec("commit"), OCI_SUCCESS);
        Outcome o = run(text, s);
        EXPECT_EQ(o.last, OCI_SUCCESS) << o.code;
        OCIHandleFree(s, OCI_HTYPE_STMT);
    }

    char line[256] = "";
    sb2 line_ind = 0;
    int status = -1;
};

// Each statement runs three times in a row (its shape or block is known from the second run
// on); where the third run is bounded it answers on its first call. All answer correctly.
TEST_F(OciliteBoundedStatements, BoundedStatementsAnswerAtOnceAndAllAnswerCorrectly)
{
    struct Case {
        const char* text;
        bool bounded; // on the third run
    };
    const Case cases[] = {
        {"insert into bnd values (1, 'one')", true},
        {"insert into bnd_trig values (2)", false},
        {"insert into bnd_dates values (12.34, DATE '2024-01-31')", true},
        {"insert into bnd_dates values (-0.5, TO_DATE('31.01.2024', 'DD.MM.YYYY'))", true},
        {"insert into bnd_dates values (bnd_fn(3), DATE '2024-01-31')", false},
        {"insert into bnd values (bnd_seq.nextval, 'seq')", false},
        {"insert into bnd select id + 1000, name from bnd where id = 1", false},
        {"update bnd set name = 'upd' where id = 1", true},
        {"update bnd_key set name = name || 'u' where id = 1", true},
        {"delete from bnd_key where id = 5", true},
        {"select name from bnd_key where id = 1", true},
        {"select name from bnd where id = 1", true},
        {"select count(*) from bnd a, bnd b", false},
        {"select bnd_fn(id) from bnd_key where id = 1", false},
        {"select name from bnd_key where id = 1 for update", false},
        {"begin dbms_output.put_line('hello'); end;", true},
        {"begin insert into bnd values (7, 'blk'); end;", true},
        {"begin update bnd_key set name = name || 'b' where id = 1; delete from bnd_key where id "
         "= 6; end;",
         true},
        {"begin select name into :X0 from bnd_key where id = 1; end;", true},
        {"begin insert into bnd_trig values (8); end;", false},
        {"begin insert into bnd values (bnd_fn(4), 'blkfn'); end;", false},
        {"declare n number := 9; begin insert into bnd values (n, 'var'); end;", false},
        {"begin for i in 1 .. 2 loop insert into bnd values (10, 'loop'); end loop; end;", false},
        {"begin for i in 1 .. 2 loop dbms_output.put_line('x' || i); end loop; end;", false},
        // User code and waits, reached through a key or called without arguments: run right
        // wherever they run (their hand-off is proved by a break, in the program's own tests).
        {"update bnd_key set name = name || bnd_fn(0) where id = 1", false},
        {"update bnd_key set name = name || nvl(ocilite_sleep(0), '') where id = 1", false},
        {"begin update bnd_key set name = name || bnd_fn(0) where id = 1; end;", false},
        {"begin dbms_output.put_line(bnd_fn0); end;", false},
        // Variables of its own of built-in types are known to its SQL's plan, where a column of
        // the name still comes first; one its SQL reads, a label's or a nested block's are not.
        {"declare n varchar2(20); begin select name into n from bnd_key where id = 1; end;", true},
        {"declare name varchar2(20) := 'zz'; begin update bnd_key set name = name || 'd' where "
         "id = 1; end;",
         true},
        {"declare n number := 1; begin update bnd_key set name = name where id = n; end;", false},
        {"<<b>> declare n number; begin select id into n from bnd_key where id = 1; end;", false},
        {"declare n number; begin declare m number; begin select id into m from bnd_key where id "
         "= 1; end; end;",
         false},
    };
    ASSERT_EQ(sql->exec("begin dbms_output.enable(null); end;"), OCI_SUCCESS);
    ASSERT_EQ(sql->exec("insert into bnd_key values (1, 'key')"), OCI_SUCCESS);
    for (const Case& c : cases) {
        for (int run_number = 1; run_number <= 3; ++run_number) {
            Outcome o = run(c.text);
            EXPECT_EQ(o.last, OCI_SUCCESS) << c.text << ": " << o.code;
            if (run_number == 3 && c.bounded) {
                EXPECT_EQ(o.first, OCI_SUCCESS) << c.text;
            }
        }
    }
    // Every row is there, whichever thread ran its statement.
    EXPECT_EQ(sql->one("select count(*) from bnd where id = 1"), "3");
    EXPECT_EQ(sql->one("select count(*) from bnd where name = 'upd'"), "3");
    EXPECT_EQ(sql->query("select id from bnd where name = 'seq' order by id"),
              (Rows{{"100"}, {"101"}, {"102"}}));
    EXPECT_EQ(sql->one("select count(*) from bnd where id = 1001"), "9");
    EXPECT_EQ(sql->one("select count(*) from bnd_log where id = 2"), "3");
    EXPECT_EQ(sql->query("select id, name from bnd_key"), (Rows{{"1", "keyuuubbb000000ddd"}}));
    EXPECT_STREQ(line, "keyuuubbb");
    EXPECT_EQ(
        sql->query("select name, id, count(*) from bnd where id between 7 and 10 group by "
                   "name, id order by id"),
        (Rows{{"blk", "7", "3"}, {"blkfn", "8", "3"}, {"var", "9", "3"}, {"loop", "10", "6"}}));
    EXPECT_EQ(sql->one("select count(*) from bnd_log where id = 8"), "3");
    EXPECT_EQ(sql->query("select amount, count(*) from bnd_dates where born = date '2024-01-31' "
                         "group by amount order by amount"),
              (Rows{{"-.5", "3"}, {"6", "3"}, {"12.34", "3"}}));
    // The output written above is read back by the one-call read, bounded from its second run.
    std::vector<std::string> lines;
    for (int k = 0; k < 15; ++k) {
        Outcome o = run("begin dbms_output.get_line(:X0, :X1); end;");
        ASSERT_EQ(o.last, OCI_SUCCESS) << o.code;
        if (k >= 1) {
            EXPECT_EQ(o.first, OCI_SUCCESS);
        }
        if (status != 0)
            break;
        lines.push_back(line);
    }
    EXPECT_EQ(lines, (std::vector<std::string>{"hello", "hello", "hello", "x1", "x2", "x1", "x2",
                                               "x1", "x2", "11", "11", "11"}));
    EXPECT_EQ(status, 1);
}

// Blocks that differ only in their literals answer at once once their shape is known, each with
// the rows its own literals name.
TEST_F(OciliteBoundedStatements, BlocksOfOneShapeAnswerAtOnceWithTheirOwnLiterals)
{
    for (const char* row : {"(1, 'k')", "(2, 'k')", "(3, 'k')", "(4, 'k')"})
        ASSERT_EQ(sql->exec(std::string("insert into bnd_key values ") + row), OCI_SUCCESS);
    const char* const kSuffixes[] = {"a", "b", "c", "d"};
    for (int id = 1; id <= 4; ++id) {
        const std::string n = std::to_string(id), suffix = kSuffixes[id - 1];
        Outcome o = run("begin update bnd_key set name = name || '" + suffix +
                        "' where id = " + n + "; end;");
        EXPECT_EQ(o.last, OCI_SUCCESS) << o.code;
        Outcome read = run("begin select name into :X0 from bnd_key where id = " + n + "; end;");
        EXPECT_EQ(read.last, OCI_SUCCESS) << read.code;
        EXPECT_EQ(line, "k" + suffix);
        if (id >= 3) {
            EXPECT_EQ(o.first, OCI_SUCCESS) << id;
            EXPECT_EQ(read.first, OCI_SUCCESS) << id;
        }
    }
}

// A query of a row through its key in a transaction that reads the table answers its execution
// and its fetches at once, with the row its own literal finds; a query the server would lock
// rows for still waits for another session's lock.
TEST_F(OciliteBoundedStatements, AKeyedQueryAnswersItsFetchesAtOnce)
{
    for (const char* text :
         {"insert into bnd_key values (1, 'one')", "insert into bnd_key values (2, 'two')"})
        ASSERT_EQ(sql->exec(text), OCI_SUCCESS) << sql->error_text();
    // Known from its second run on, as every shape.
    for (int i = 0; i < 2; ++i)
        ASSERT_EQ(sql->query("select name from bnd_key where id = 2"), (Rows{{"two"}}));
    set_nonblocking(*l, true);
    for (const char* id : {"1", "2", "3"}) {
        char name[16] = "";
        OCIStmt* s = prepare_into(std::string("select name from bnd_key where id = ") + id, name);
        EXPECT_EQ(OCIStmtExecute(l->svc, s, l->err, 0, 0, nullptr, nullptr, OCI_DEFAULT),
                  OCI_SUCCESS);
        const sword first = OCIStmtFetch(s, l->err, 1, OCI_FETCH_NEXT, OCI_DEFAULT);
        if (std::string(id) == "3") {
            EXPECT_EQ(first, OCI_NO_DATA);
        } else {
            EXPECT_EQ(first, OCI_SUCCESS) << id;
            EXPECT_EQ(name, std::string(id) == "1" ? std::string("one") : std::string("two"));
            EXPECT_EQ(OCIStmtFetch(s, l->err, 1, OCI_FETCH_NEXT, OCI_DEFAULT), OCI_NO_DATA);
        }
        OCIHandleFree(s, OCI_HTYPE_STMT);
    }
    set_nonblocking(*l, false);
    ASSERT_EQ(sql->exec("commit"), OCI_SUCCESS);
    auto other = db.login();
    ASSERT_EQ(other->rc, OCI_SUCCESS) << other->message;
    SqlSession other_sql(*other);
    ASSERT_EQ(other_sql.exec("update bnd_key set name = 'other' where id = 1"), OCI_SUCCESS);
    expect_handed_off_until_commit(other_sql, "select name from bnd_key where id = 1 for update");
}

// A statement that reuses its handle with new binds is decided once for that compiled statement.
TEST_F(OciliteBoundedStatements, AReusedHandleWithBindsRunsBoundedFromItsSecondRun)
{
    ASSERT_EQ(sql->exec("insert into bnd values (0, 'begin')"), OCI_SUCCESS);
    const std::string text = "insert into bnd values (:id, 'bound')";
    OCIStmt* s = prepare(text);
    int id = 0;
    OCIBind* b = nullptr;
    OCIBindByName(s, &b, l->err, reinterpret_cast<const OraText*>(":id"), 3, &id, sizeof id,
                  SQLT_INT, nullptr, nullptr, nullptr, 0, nullptr, OCI_DEFAULT);
    for (id = 1; id <= 3; ++id) {
        Outcome o = run(text, s);
        EXPECT_EQ(o.last, OCI_SUCCESS) << o.code;
        if (id > 1) {
            EXPECT_EQ(o.first, OCI_SUCCESS);
        }
    }
    OCIHandleFree(s, OCI_HTYPE_STMT);
    EXPECT_EQ(sql->query("select id from bnd where name = 'bound' order by id"),
              (Rows{{"1"}, {"2"}, {"3"}}));
}

// Another session writing the same schema file: the INSERT cannot be bounded (it would wait for
// the lock), so the caller gets "still executing" and the statement ends once the lock goes.
TEST_F(OciliteBoundedStatements, ALockHeldByAnotherSessionHandsTheInsertOff)
{
    ASSERT_EQ(sql->exec("commit"), OCI_SUCCESS);
    auto other = db.login();
    ASSERT_EQ(other->rc, OCI_SUCCESS) << other->message;
    SqlSession other_sql(*other);
    ASSERT_EQ(other_sql.exec("insert into bnd values (7, 'other')"), OCI_SUCCESS);
    expect_handed_off_until_commit(other_sql, "insert into bnd values (8, 'mine')");
    EXPECT_EQ(sql->query("select id from bnd where id in (7, 8) order by id"),
              (Rows{{"7"}, {"8"}}));
}

// A long statement handed off in non-blocking mode is still broken by OCIBreak.
TEST_F(OciliteBoundedStatements, BreakStillInterruptsAHandedOffLoop)
{
    set_nonblocking(*l, true);
    const std::string text = "begin loop dbms_output.put_line('spin'); end loop; end;";
    OCIStmt* s = prepare(text);
    EXPECT_EQ(OCIStmtExecute(l->svc, s, l->err, 1, 0, nullptr, nullptr, OCI_DEFAULT),
              OCI_STILL_EXECUTING);
    EXPECT_EQ(OCIBreak(l->svc, l->err), OCI_SUCCESS);
    Outcome o = run(text, s);
    EXPECT_EQ(o.last, OCI_ERROR);
    EXPECT_EQ(o.code, 1013);
    OCIReset(l->svc, l->err);
    OCIHandleFree(s, OCI_HTYPE_STMT);
    EXPECT_EQ(sql->one("select count(*) from bnd_log"), "0");
}

// LOCK TABLE without NOWAIT or WAIT waits for another session's write as DML does, until a
// break; a NOWAIT lock that failed leaves the session's DML waiting so too.
TEST_F(OciliteBoundedStatements, LockTableWaitsAsDmlWaitsUntilABreak)
{
    ASSERT_EQ(sql->exec("commit"), OCI_SUCCESS);
    auto other = db.login();
    ASSERT_EQ(other->rc, OCI_SUCCESS) << other->message;
    SqlSession other_sql(*other);
    ASSERT_EQ(other_sql.exec("lock table bnd in exclusive mode"), OCI_SUCCESS);
    EXPECT_EQ(sql->exec("lock table bnd in share mode nowait"), OCI_ERROR);
    EXPECT_EQ(sql->error_code(), 54);
    for (const std::string text :
         {"lock table bnd in share mode", "insert into bnd values (9, 'w')"}) {
        OCIStmt* s = prepare(text);
        set_nonblocking(*l, true);
        EXPECT_EQ(OCIStmtExecute(l->svc, s, l->err, 1, 0, nullptr, nullptr, OCI_DEFAULT),
                  OCI_STILL_EXECUTING)
            << text;
        EXPECT_EQ(OCIBreak(l->svc, l->err), OCI_SUCCESS);
        Outcome o = run(text, s);
        EXPECT_EQ(o.code, 1013) << text;
        OCIReset(l->svc, l->err);
        OCIHandleFree(s, OCI_HTYPE_STMT);
    }
    ASSERT_EQ(other_sql.exec("commit"), OCI_SUCCESS);
    EXPECT_EQ(sql->exec("lock table bnd in share mode nowait"), OCI_SUCCESS) << sql->error_text();
}

} // namespace
