// Stored code of one schema run by another: definer's rights and names in functions called from
// SQL, dynamic SQL, triggers and package variables; invoker's rights where the unit asks for
// them; owner-qualified synonyms inside PL/SQL; the errors a missing grant gives.
#include <gtest/gtest.h>

#include <thread>

#include "ocilite/api/admin_api.h"
#include "plsql_fixture.h"
#include "support/wait_until.h"
#include "two_schema_fixture.h"

namespace {

// The database owner defines the code; SCOTT, who holds no role, calls it.
class DefinerRightsCalls : public TwoSchemaFixture {
protected:
    // Runs before each test. The owner's tables, sequence, trigger, synonyms and stored code come
    // first, then SCOTT's own ledger, then a PL/SQL session on each login. The expected values in
    // the tests follow from these rows: the owner's ledger holds 5 and 7 (sum 12, count 2),
    // SCOTT's holds 100 (count 1), so a result shows whose table was read.
    void SetUp() override
    {
        TwoSchemaFixture::SetUp();
        // The order matters: the trigger needs audit_trail, orders and audit_seq, and owners_names
        // calls double_it and reads through ledger_syn. The inserts are committed so that other
        // sessions see the rows.
        for (const char* s : {
                 "create table ledger (n number)",
                 "insert into ledger values (5)",
                 "insert into ledger values (7)",
                 "create table audit_trail (msg varchar2(60))",
                 "create table orders (id number)",
                 "create sequence audit_seq start with 1",
                 "create trigger orders_audit after insert on orders for each row begin "
                 "insert into audit_trail values ('order ' || :new.id || '#' || "
                 "audit_seq.nextval); end;",
                 "create synonym orders_syn for orders",
                 "create synonym ledger_syn for ledger",
                 "commit",
                 "create function ledger_total(k number) return number is s number; begin "
                 "select sum(n) * k into s from ledger; return s; end;",
                 "create procedure dyn_count(n out number) is begin "
                 "execute immediate 'select count(*) from ledger' into n; end;",
                 "create procedure dyn_insert(v number) is begin "
                 "execute immediate 'insert into ledger values (:1)' using v; end;",
                 "create function dyn_cursor_sum return number is c sys_refcursor; v number; "
                 "s number := 0; begin open c for 'select n from ledger'; loop fetch c into v; "
                 "exit when c%notfound; s := s + v; end loop; close c; return s; end;",
                 "create procedure dyn_block_count(n out number) is begin execute immediate "
                 "'begin select count(*) into :n from ledger; end;' using out n; end;",
                 "create procedure invoker_count(n out number) authid current_user is begin "
                 "select count(*) into n from ledger; end;",
                 "create synonym count_syn for dyn_count",
                 "create synonym limits_syn for limits",
                 "create function double_it(x number) return number is begin return x * 2; end;",
                 "create function owners_names return varchar2 is v audit_trail.msg%type; "
                 "s number; c number; begin select sum(double_it(n)) into s from ledger; "
                 "select count(*) into c from ledger_syn; v := s || '/' || c; return v; end;",
                 "create package limits is cap constant number := 42; counter number := 1; end;",
             })
            run(*owner, s);
        // The caller's own table of the name the owner's code uses.
        run(*scott, "create table ledger (n number)");
        // 100 differs from every sum the owner's rows can give, and one row differs from the
        // owner's two, so a name resolved in the wrong schema changes the result.
        run(*scott, "insert into ledger values (100)");
        run(*scott, "commit");
        scott_pl = std::make_unique<PlsqlSession>(*scott_login);
        owner_pl = std::make_unique<PlsqlSession>(*owner_login);
        // The blocks report through dbms_output, which keeps nothing until it is enabled; null
        // asks for a buffer without a limit. A failed ASSERT here ends SetUp, and gtest then skips
        // the test body.
        for (auto* p : {scott_pl.get(), owner_pl.get()})
            ASSERT_EQ(p->run("begin dbms_output.enable(null); end;"), OCI_SUCCESS);
    }
    // Qualifies a name with the owner's schema. A dotted name works too: o("limits.cap") gives the
    // owner, the package and its variable.
    std::string o(const std::string& name) { return owner_name + "." + name; }
    // Runs as the owner, so the object is named without a schema. SCOTT starts each test without
    // these grants, which lets a test check the refusal first and the success after.
    void grant(const std::string& what) { run(*owner, "grant " + what + " to scott"); }
    // Members of the derived fixture are destroyed before those of its base, so these sessions go
    // before the logins they were built on.
    std::unique_ptr<PlsqlSession> scott_pl, owner_pl;
};

TEST_F(DefinerRightsCalls, FunctionsCalledFromSqlNeedExecuteAndRunAsTheirOwner)
{
    // With the right granted this gives 12 * 2 = 24 from the owner's rows; reading SCOTT's ledger
    // instead would give 200.
    const std::string query = "select " + o("ledger_total") + "(2) from dual";
    EXPECT_NE(scott->exec(query), OCI_SUCCESS);
    // In SQL, a function the caller may not execute is reported as an unknown identifier, the same
    // as a name that does not exist.
    EXPECT_EQ(scott->error_code(), 904) << scott->error_text();
    grant("execute on ledger_total");
    EXPECT_EQ(scott->one(query), "24") << scott->error_text();
    // The two ledgers meet in one statement: the query reads SCOTT's row 100, while the function
    // sums the owner's rows to 12. 100 > 12 leaves one row; the owner's 5 and 7 would leave none.
    EXPECT_EQ(scott->one("select count(*) from ledger where n > " + o("ledger_total") + "(1)"), "1")
        << scott->error_text();
    // A case holds the block, the lines it prints with "|" after each, and the expected error
    // number, 0 for success. Here 12 * 3 = 36, through SQL inside PL/SQL.
    run_ora_block_cases(*scott_pl, {{"declare t number; begin select " + o("ledger_total") +
                                         "(3) into t from dual; dbms_output.put_line(t); end;",
                                     "36|", 0}});
    // A grant taken back refuses the function where the statement was compiled before.
    run(*owner, "revoke execute on ledger_total from scott");
    // This is the same text that succeeded above, so a compiled statement kept from that run must
    // not outlive the grant.
    EXPECT_NE(scott->exec(query), OCI_SUCCESS);
    EXPECT_EQ(scott->error_code(), 904) << scott->error_text();
}

// Inside the owner's code the owner is the current user; the session user stays the caller.
TEST_F(DefinerRightsCalls, CurrentUserInsideTheOwnersCodeIsTheOwner)
{
    // Returns both users in one string, so a single call shows that one changes inside the
    // function and the other does not.
    run(*owner, "create function who return varchar2 is begin return sys_context('USERENV', "
                "'CURRENT_USER') || ',' || sys_context('USERENV', 'SESSION_USER'); end;");
    grant("execute on who");
    EXPECT_EQ(scott->one("select " + o("who") + "() from dual"), owner_name + ",SCOTT")
        << scott->error_text();
    // Asked straight from the session after the call, the current user is SCOTT again: the switch
    // lasts no longer than the call.
    EXPECT_EQ(scott->one("select sys_context('USERENV', 'CURRENT_USER') from dual"), "SCOTT");
}

// Functions in its SQL, %TYPE and private synonyms the owner's code names without a schema are
// the owner's.
TEST_F(DefinerRightsCalls, OwnersCodeUsesItsOwnersFunctionsTypesAndSynonyms)
{
    // Execute on this one function is enough. SCOTT gets no right on double_it, ledger, ledger_syn
    // or audit_trail, which its body uses.
    grant("execute on owners_names");
    // The sum is 5 * 2 + 7 * 2 = 24 and the count through ledger_syn is 2, hence "24/2". SCOTT has
    // no double_it or audit_trail of his own, so resolving the body's names in his schema would
    // fail.
    run_ora_block_cases(
        *scott_pl, {{"begin dbms_output.put_line(" + o("owners_names") + "); end;", "24/2|", 0}});
}

TEST_F(DefinerRightsCalls, DynamicSqlInTheOwnersCodeUsesTheOwnersNamesAndRights)
{
    // The four units cover the ways to run dynamic SQL: a query with INTO, an insert with a bind,
    // a ref cursor opened on a string, and a nested anonymous block with an OUT bind.
    for (const char* unit : {"dyn_count", "dyn_insert", "dyn_cursor_sum", "dyn_block_count"})
        grant(std::string("execute on ") + unit);
    // The cases depend on their order. The count is 2 at first; inserting 9 makes the sum 5 + 7 +
    // 9 = 21; the nested block then counts 3 rows.
    run_ora_block_cases(
        *scott_pl,
        {{"declare n number; begin " + o("dyn_count") + "(n); dbms_output.put_line(n); end;", "2|",
          0},
         {"begin " + o("dyn_insert") + "(9); dbms_output.put_line(" + o("dyn_cursor_sum") +
              "); end;",
          "21|", 0},
         {"declare n number; begin " + o("dyn_block_count") + "(n); dbms_output.put_line(n); end;",
          "3|", 0}});
    // The insert of 9 went to the owner's ledger, so SCOTT's table of the same name still sums to
    // 100.
    EXPECT_EQ(scott->one("select sum(n) from ledger"), "100");
}

TEST_F(DefinerRightsCalls, TriggersRunWithTheirOwnersRights)
{
    // This is the one grant the test makes. Nothing is granted on audit_trail or audit_seq, so the
    // trigger can use them through its owner's rights alone.
    grant("insert on orders");
    // SCOTT may not read the audit table the trigger writes.
    EXPECT_NE(scott->exec("select count(*) from " + o("audit_trail")), OCI_SUCCESS);
    // For a table the missing right shows as "table or view does not exist", unlike the 904 a
    // function gives.
    EXPECT_EQ(scott->error_code(), 942);
    run(*scott, "insert into " + o("orders") + " values (1)");
    // The synonym has no grant of its own; the insert right on orders, the table behind it, covers
    // this path as well.
    run(*scott, "insert into " + o("orders_syn") + " values (2)");
    // The same two paths from PL/SQL. Nothing is printed, so the expected output is empty.
    run_ora_block_cases(*scott_pl,
                        {{"begin insert into " + o("orders") + " values (3); insert into " +
                              o("orders_syn") + " values (4); end;",
                          "", 0}});
    // Rows 3 and 4 came through scott_pl, which shares SCOTT's login, so this commit publishes all
    // four audit rows to the owner's session.
    run(*scott, "commit");
    // Each message joins the order's id and the next sequence number. They agree, 1#1 to 4#4, when
    // the trigger fires exactly once per insert and in this order.
    EXPECT_EQ(owner->one("select listagg(msg, ',') within group (order by msg) from audit_trail"),
              "order 1#1,order 2#2,order 3#3,order 4#4");
}

TEST_F(DefinerRightsCalls, PackageVariablesOfAnotherSchemaNeedExecute)
{
    const std::string read_cap = "begin dbms_output.put_line(" + o("limits.cap") + "); end;";
    // The name is checked when the block is compiled, so the missing right gives a compilation
    // error, 6550, and nothing is printed.
    run_ora_block_cases(*scott_pl, {{read_cap, "", 6550}});
    grant("execute on limits");
    // The counter starts at 1 in the session, so one increment prints 2. Execute allows writing a
    // package variable but not a constant: the assignment to cap stays a compilation error.
    run_ora_block_cases(*scott_pl,
                        {{read_cap, "42|", 0},
                         {"begin " + o("limits.counter") + " := " + o("limits.counter") +
                              " + 1; dbms_output.put_line(" + o("limits.counter") + "); end;",
                          "2|", 0},
                         {"begin " + o("limits.cap") + " := 1; end;", "", 6550}});
}

TEST_F(DefinerRightsCalls, InvokersRightsCodeUsesTheCallersTables)
{
    // Execute lets SCOTT call the unit, but its query runs with his names and rights; no right on
    // the owner's ledger is given or needed.
    grant("execute on invoker_count");
    // One row is SCOTT's ledger; the owner's would give 2.
    run_ora_block_cases(*scott_pl, {{"declare n number; begin " + o("invoker_count") +
                                         "(n); dbms_output.put_line(n); end;",
                                     "1|", 0}});
    // With his table gone the name must fail with 942. Falling back to the owner's ledger, which
    // still exists, would hide that the unit runs as its caller.
    run(*scott, "drop table ledger");
    run_ora_block_cases(*scott_pl,
                        {{"declare n number; begin " + o("invoker_count") + "(n); end;", "", 942}});
}

// SCOTT's code run by the DBA makes its objects in SCOTT's schema, with SCOTT's rights only.
TEST_F(DefinerRightsCalls, DynamicDdlInTheOwnersCodeMakesTheOwnersObjects)
{
    // The statements build on each other: the index, view and synonym need the table, and the copy
    // comes after the insert so that it holds the row. Starting the sequence at 5 makes the value
    // traceable: scratch, scratch_v and scratch_copy must all show 5.
    run(*scott, "create procedure make_scratch is begin "
                "execute immediate 'create table scratch (n number)'; "
                "execute immediate 'create index scratch_n on scratch (n)'; "
                "execute immediate 'create sequence scratch_seq start with 5'; "
                "execute immediate 'insert into scratch values (scratch_seq.nextval)'; "
                "execute immediate 'create view scratch_v as select n from scratch'; "
                "execute immediate 'create synonym scratch_syn for scratch'; "
                "execute immediate 'create table scratch_copy as select n from scratch'; end;");
    // Dropping the table takes its index with it. The sequence, the synonym and the copy stay.
    run(*scott, "create procedure drop_scratch is begin "
                "execute immediate 'drop view scratch_v'; "
                "execute immediate 'drop table scratch'; end;");
    // Names the other schema outright. The string is not looked at until the call, so the
    // procedure can be created although SCOTT may not create tables there.
    run(*scott, "create procedure make_elsewhere is begin execute immediate 'create table " +
                    o("intruder") + " (n number)'; end;");
    for (const char* unit : {"make_scratch", "drop_scratch", "make_elsewhere"})
        run(*scott, std::string("grant execute on ") + unit + " to " + owner_name);
    // The caller could create a table in its own schema, yet the second call fails with 1031:
    // inside the procedure SCOTT's rights count, and he has none there.
    run_ora_block_cases(*owner_pl, {{"begin scott.make_scratch; end;", "", 0},
                                    {"begin scott.make_elsewhere; end;", "", 1031}});
    // user_objects shows the current user's objects, so finding all six here means that the
    // unqualified names in the DDL were placed in SCOTT's schema.
    EXPECT_EQ(scott->query("select object_name, object_type from user_objects where object_name "
                           "like 'SCRATCH%' order by 1"),
              (Rows{{"SCRATCH", "TABLE"},
                    {"SCRATCH_COPY", "TABLE"},
                    {"SCRATCH_N", "INDEX"},
                    {"SCRATCH_SEQ", "SEQUENCE"},
                    {"SCRATCH_SYN", "SYNONYM"},
                    {"SCRATCH_V", "VIEW"}}));
    EXPECT_EQ(scott->one("select n from scratch_v"), "5") << scott->error_text();
    // The synonym's target was also written without a schema, and must be stored as SCOTT's table
    // rather than the caller's.
    EXPECT_EQ(scott->one("select table_owner || '.' || table_name from user_synonyms"),
              "SCOTT.SCRATCH");
    EXPECT_EQ(scott->one("select n from scratch_copy"), "5") << scott->error_text();
    // Covers both procedures: nothing from make_scratch landed in the caller's schema, and the
    // refused create table left nothing behind.
    EXPECT_EQ(owner->one("select count(*) from user_objects where object_name like 'SCRATCH%' "
                         "or object_name = 'INTRUDER'"),
              "0");
    run_ora_block_cases(*owner_pl, {{"begin scott.drop_scratch; end;", "", 0}});
    // The name is compared in full, so SCRATCH_COPY, which is not dropped, does not count.
    EXPECT_EQ(scott->one("select count(*) from user_tables where table_name = 'SCRATCH'"), "0");
}

// An invoker's-rights unit called from definer's-rights code runs as that code's owner; called
// straight from a session, as the session's user.
TEST_F(DefinerRightsCalls, InvokersRightsCodeCalledFromDefinersCodeUsesTheDefinersNames)
{
    // The function runs with the rights of whoever calls it; the next one is a plain
    // definer's-rights wrapper around it.
    run(*scott, "create function ledger_rows return number authid current_user is n number; "
                "begin select count(*) into n from ledger; return n; end;");
    run(*scott, "create function scotts_ledger_rows return number is begin return ledger_rows; "
                "end;");
    run(*scott, "grant execute on ledger_rows to " + owner_name);
    run(*scott, "grant execute on scotts_ledger_rows to " + owner_name);
    const std::string direct = "begin dbms_output.put_line(scott.ledger_rows); end;";
    // Called directly it counts the owner's 2 rows; through SCOTT's wrapper the current user is
    // SCOTT, giving 1. The repeated direct call shows that neither the switch nor a compiled query
    // from the middle call carries over.
    run_ora_block_cases(*owner_pl,
                        {{direct, "2|", 0},
                         {"begin dbms_output.put_line(scott.scotts_ledger_rows); end;", "1|", 0},
                         {direct, "2|", 0}});
}

TEST_F(DefinerRightsCalls, PublicSynonymsNameSubprogramsAndPackages)
{
    run(*owner, "create public synonym pub_total for " + o("ledger_total"));
    run(*owner, "create public synonym pub_count for " + o("dyn_count"));
    run(*owner, "create public synonym pub_limits for " + o("limits"));
    // One block uses a procedure, a function and a package variable through public synonyms: 2
    // rows, 12 * 1 and the constant 42 make "2/12/42".
    const std::string block = "declare n number; begin pub_count(n); dbms_output.put_line(n || "
                              "'/' || pub_total(1) || '/' || pub_limits.cap); end;";
    const std::string query = "select pub_total(2), pub_limits.cap from dual";
    // A public synonym makes the name visible to everyone but gives no right on what it stands
    // for, so the errors match those of the qualified names.
    run_ora_block_cases(*scott_pl, {{block, "", 6550}});
    EXPECT_NE(scott->exec("select pub_total(2) from dual"), OCI_SUCCESS);
    EXPECT_EQ(scott->error_code(), 904) << scott->error_text();
    for (const char* unit : {"ledger_total", "dyn_count", "limits"})
        grant(std::string("execute on ") + unit);
    run_ora_block_cases(*scott_pl, {{block, "2/12/42|", 0}});
    EXPECT_EQ(scott->one("select pub_total(2) from dual"), "24") << scott->error_text();
    // A function of the caller's own of that name comes first.
    run(*scott, "create function pub_total(k number) return number is begin return -k; end;");
    // SCOTT's function returns the negated argument, so -3 cannot come from the owner's total,
    // which would be 36.
    run_ora_block_cases(*scott_pl, {{"begin dbms_output.put_line(pub_total(3)); end;", "-3|", 0}});
    // This text gave 24 a few steps earlier. Creating the private function must also change what
    // an already compiled statement refers to.
    EXPECT_EQ(scott->one("select pub_total(2) from dual"), "-2") << scott->error_text();
}

TEST_F(DefinerRightsCalls, OwnerQualifiedSynonymsInsidePlsql)
{
    const std::string count = "declare n number; begin select count(*) into n from " +
                              o("ledger_syn") + "; dbms_output.put_line(n); end;";
    const std::string call =
        "declare n number; begin " + o("count_syn") + "(n); dbms_output.put_line(n); end;";
    const std::string cap = "begin dbms_output.put_line(" + o("limits_syn.cap") + "); end;";
    // The table synonym fails with 942 as SQL does, while the procedure and the package fail as
    // PL/SQL names with 6550.
    run_ora_block_cases(*scott_pl, {{count, "", 942}, {call, "", 6550}, {cap, "", 6550}});
    // The grants name the objects behind the synonyms; there is none on the synonyms themselves.
    grant("select on ledger");
    grant("execute on dyn_count");
    grant("execute on limits");
    // The last two cases declare variables through the table synonym. The column is a number
    // without precision or scale, so %type keeps 4.5 unrounded; n = 7 matches exactly one row, as
    // select into requires.
    run_ora_block_cases(
        *scott_pl,
        {{count, "2|", 0},
         {call, "2|", 0},
         {cap, "42|", 0},
         {"declare n " + o("ledger_syn.n") + "%type := 4.5; begin dbms_output.put_line(n); end;",
          "4.5|", 0},
         {"declare r " + o("ledger_syn") + "%rowtype; begin select * into r from " +
              o("ledger_syn") + " where n = 7; dbms_output.put_line(r.n); end;",
          "7|", 0}});
}

// A DBA calling another schema's code has that owner's rights inside it, not the DBA's.
// A trigger a DBA made in SCOTT's schema names SCOTT's tables, whoever fires it; the DBA's own
// table of the same name is left alone.
TEST_F(DefinerRightsCalls, TriggersMadeByADbaNameTheirOwnersTables)
{
    create_dba_account();
    auto dba_login = db.login("DBA1", "secret", OCI_SYSDBA);
    ASSERT_EQ(dba_login->rc, OCI_SUCCESS) << dba_login->message;
    SqlSession dba(*dba_login);
    // The trigger body writes to fire_log without a schema while both SCOTT and the DBA own such a
    // table. The DBA's own insert fires it first, and the commit lets SCOTT's session see the
    // result.
    for (const char* s :
         {"create table scott.fired (n number)", "create table scott.fire_log (n number)",
          "create table fire_log (n number)",
          "create trigger scott.fired_bi before insert on scott.fired for each row "
          "begin insert into fire_log values (:new.n); end;",
          "insert into scott.fired values (1)", "commit"})
        run(dba, s);
    run(*scott, "insert into fired values (2)");
    run(*scott, "commit");
    // Row 1 was fired by the DBA and row 2 by SCOTT, and both must end up in SCOTT's log.
    EXPECT_EQ(scott->one("select listagg(n, ',') within group (order by n) from fire_log"), "1,2");
    EXPECT_EQ(dba.one("select count(*) from fire_log"), "0");
}

TEST_F(DefinerRightsCalls, DbaCallerHasTheOwnersRightsInsideTheCode)
{
    using CreateAccount = int (*)(const char*, const char*, const char*, unsigned, char*, size_t);
    // The function is looked up by name at run time, so the compiler cannot check the cast: the
    // alias above must agree with the exported function's signature.
    auto create = reinterpret_cast<CreateAccount>(db.symbol("ocilite_admin_create_account"));
    ASSERT_NE(create, nullptr);
    char msg[256] = "";
    ASSERT_EQ(create(OciliteDb::tns(), "DBA1", "secret", OCILITE_ACCOUNT_SYSDBA, msg, sizeof msg),
              0)
        << msg;
    // SCOTT has no right on the owner's ledger yet. The query sits in a string, so creating the
    // procedure succeeds and the check happens at each call.
    run(*scott, "create procedure peek(n out number) is begin execute immediate "
                "'select count(*) from " +
                    o("ledger") + "' into n; end;");
    run(*scott, "create function own_count return number is n number; begin "
                "select count(*) into n from ledger; return n; end;");
    run(*scott, "grant execute on peek to dba1");
    run(*scott, "grant execute on own_count to dba1");
    const std::string peek = "declare n number; begin scott.peek(n); dbms_output.put_line(n); end;";
    // The account is tried with an ordinary login and as SYSDBA, since neither way of connecting
    // may widen the rights inside SCOTT's code.
    for (ub4 mode : {OCI_DEFAULT, OCI_SYSDBA}) {
        auto dba_login = db.login("DBA1", "secret", mode);
        ASSERT_EQ(dba_login->rc, OCI_SUCCESS) << dba_login->message;
        PlsqlSession dba(*dba_login);
        ASSERT_EQ(dba.run("begin dbms_output.enable(null); end;"), OCI_SUCCESS);
        // The control: the DBA reads the owner's table directly, so the 942 from peek below can
        // only come from running with SCOTT's rights.
        ASSERT_EQ(dba.sql().one("select count(*) from " + o("ledger")), "2")
            << dba.sql().error_text();
        run_ora_block_cases(
            dba, {{peek, "", 942}, {"begin dbms_output.put_line(scott.own_count); end;", "1|", 0}});
    }
    // Now SCOTT himself may read the table, and the same call by the same DBA returns the owner's
    // 2 rows.
    grant("select on ledger");
    auto dba_login = db.login("DBA1", "secret");
    PlsqlSession dba(*dba_login);
    ASSERT_EQ(dba.run("begin dbms_output.enable(null); end;"), OCI_SUCCESS);
    run_ora_block_cases(dba, {{peek, "2|", 0}});
}

// A statement the owner's code keeps and runs again in a loop compiles again in the engine when
// another session changed a schema it reads meanwhile: it does so under its own names, so the
// caller's table read through the owner's grant stays readable.
TEST_F(DefinerRightsCalls, KeptStatementCompiledAgainMidRunKeepsItsOwnNames)
{
    make_shared_table();
    run(*owner, "create table gate (n number)");
    run(*owner, "insert into gate values (0)");
    run(*owner, "commit");
    // The third round waits at the gate; the fourth runs the kept statement again.
    run(*owner, "create procedure count_through_gate(total out number) is k number; begin "
                "total := 0; for i in 1 .. 4 loop select count(*) into k from scott.t; "
                "total := total + k; if i = 3 then update gate set n = n + 1; end if; "
                "end loop; end;");
    grant("execute on count_through_gate");
    // The holder needs a login of its own, because a lock does not block the session that took it.
    // The DDL needs another, because scott_pl is busy inside the procedure.
    auto holder_login = db.login();
    auto scott_ddl_login = db.login("SCOTT", "tiger");
    SqlSession holder(*holder_login), scott_ddl(*scott_ddl_login);
    // Left uncommitted on purpose: the row stays locked, so the procedure's update in round three
    // has to wait.
    run(holder, "update gate set n = 5");
    // Reset before the thread starts, so that the "1" awaited below comes from a writer that began
    // to wait afterwards.
    ocilite_set_knob("writer_waiting", "");
    std::thread call([&] {
        run_ora_block_cases(*scott_pl, {{"declare n number; begin " + o("count_through_gate") +
                                             "(n); dbms_output.put_line(n); end;",
                                         "4|", 0}});
    });
    // Once a writer waits, three rounds have run and the fourth has not. This is EXPECT rather
    // than ASSERT because returning early would destroy a thread that is still joinable, which
    // ends the program.
    EXPECT_TRUE(WaitUntil([] {
        char value[8] = {};
        ocilite_get_knob("writer_waiting", value, sizeof value);
        return value[0] == '1';
    }));
    // Changes SCOTT's schema, which holds the table the kept statement reads, while the procedure
    // is between two runs of it.
    run(scott_ddl, "create table t_meanwhile (n number)");
    // Releases the gate. The fourth round then counts scott.t again, and the total of 4 is one row
    // in each of four rounds.
    run(holder, "rollback");
    call.join();
    // The procedure does not commit, so its update of gate is still open in SCOTT's session and is
    // undone here.
    run(*scott, "rollback");
}

} // namespace
