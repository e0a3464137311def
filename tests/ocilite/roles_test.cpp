// Roles and column grants: what reaches a user through the roles the session has enabled
// (granted, revoked, SET ROLE, roles inside roles) and never inside definer's-rights code,
// grants of single columns, sequences of other schemas, and the dictionary views of all that.
#include <gtest/gtest.h>

#include "plsql_fixture.h"
#include "two_schema_fixture.h"

namespace {

// Each test plays a scenario between two live sessions, the schema owner's and SCOTT's, and
// compares query values and ORA numbers with what the grants made so far allow. Roles, grants and
// the enabled set carry over from step to step and between calls of run_steps, so the order of the
// steps is part of each test. Roles granted to a running session take effect through SET ROLE or
// through log_scott_in_again, which replaces both SCOTT's login and his session.
class OciliteRoles : public TwoSchemaFixture {
protected:
    // One statement of a scenario: run by the owner ('o') or SCOTT ('s'); a query when `value`
    // is given (its first column), else a statement that gives the ORA number `code` (0: none).
    struct Step {
        // Any letter other than 'o' selects SCOTT's session.
        char who;
        std::string sql;
        int code = 0;
        // Empty means the step is run as a statement, so a query whose expected answer is an empty
        // string cannot be written as a step.
        std::string value = {};
    };
    // A failed check does not stop the run, since the checks are EXPECTs. One wrong step can
    // therefore make later ones fail too, and the lowest step number in the output is the one to
    // look at first.
    void run_steps(const std::vector<Step>& steps)
    {
        for (size_t i = 0; i < steps.size(); ++i) {
            const Step& step = steps[i];
            // The number counts from 0 and starts again with each call, so a test that calls
            // run_steps twice can report the same number for different steps.
            SCOPED_TRACE("step " + std::to_string(i));
            SqlSession& s = step.who == 'o' ? *owner : *scott;
            std::string sql = named(step.sql);
            if (!step.value.empty()) {
                // The query has to run before error_code() is read, because the code belongs to
                // the session's latest statement.
                EXPECT_EQ(s.one(sql), step.value) << sql << "\n" << s.error_text();
                EXPECT_EQ(s.error_code(), step.code) << sql;
                continue;
            }
            s.exec(sql);
            EXPECT_EQ(s.error_code(), step.code) << sql << "\n" << s.error_text();
        }
    }
    // sql with every "O." standing for the owner's schema.
    std::string named(std::string sql) const
    {
        // Replaces the letter and keeps the dot. In "select count(*) from O.emp" the match at 21
        // follows a space, so it becomes the owner's name. A match after any other character, such
        // as the end of a longer name, stays as it is. The test for position 0 comes first so that
        // sql[at - 1] is never read before the start. The search goes on at at + 1, so the letter
        // just written is not matched again.
        for (size_t at = sql.find("O."); at != std::string::npos; at = sql.find("O.", at + 1))
            if (at == 0 || sql[at - 1] == ' ' || sql[at - 1] == '\'')
                sql.replace(at, 1, owner_name);
        return sql;
    }
    // A new session of SCOTT, which enables his default roles.
    void log_scott_in_again()
    {
        // The session was built on the old login, so it goes first; assigning scott_login then
        // ends that login with nothing left using it.
        scott.reset();
        scott_login = db.login("SCOTT", "tiger");
        ASSERT_EQ(scott_login->rc, OCI_SUCCESS) << scott_login->message;
        scott = std::make_unique<SqlSession>(*scott_login);
    }
};

// The privilege travels EMP to CLERK to STAFF to SCOTT, and the steps cut and mend that chain at
// different links. A table on which SCOTT has no privilege at all gives 942, as if it did not
// exist; once he may select from it, a DELETE he lacks gives 1031.
TEST_F(OciliteRoles, PrivilegesReachTheUserThroughEnabledRoles)
{
    const std::string count = "select count(*) from O.emp";
    // SET ROLE ALL EXCEPT STAFF leaves nothing, because SCOTT holds CLERK just through STAFF at
    // that point. After STAFF is revoked, the failed SET ROLE STAFF (1924) leaves the enabled set
    // unchanged, so the count is still 2000; SET ROLE ALL rebuilds the set from the current grants
    // and the table disappears.
    run_steps({
        {'o', "create role clerk"},
        {'o', "create role clerk", 1921},
        {'o', "create role scott", 1921},
        {'o', "grant select on emp to clerk"},
        {'o', "create role staff not identified"},
        {'o', "grant clerk to staff"},
        {'o', "grant staff to scott"},
        // A role granted while the session runs waits for SET ROLE (or the next login).
        {'s', count, 942, "<none>"},
        {'s', "set role staff"},
        {'s', count, 0, "2000"},
        {'s', "select count(*) from session_roles where role in ('STAFF', 'CLERK')", 0, "2"},
        {'s', "delete from O.emp", 1031},
        {'s', "grant clerk to scott", 1031},
        {'s', "set role dba", 1924},
        {'s', "set role no_such_role", 1924},
        {'s', "set role none"},
        {'s', count, 942, "<none>"},
        {'s', "set role all"},
        {'s', count, 0, "2000"},
        {'s', "set role all except staff"},
        {'s', count, 942, "<none>"},
        {'s', "set role all"},
        // What a role holds changes at once in every session that has it enabled.
        {'o', "revoke clerk from staff"},
        {'s', count, 942, "<none>"},
        {'o', "revoke clerk from staff", 1951},
        {'o', "grant clerk to staff"},
        {'s', count, 0, "2000"},
        {'o', "grant staff to clerk", 1934},
        {'o', "grant clerk to clerk", 1934},
        {'o', "grant no_such_role to scott", 1919},
        {'o', "grant clerk to nobody", 1917},
        {'o', "grant select on emp to clerk with grant option", 1926},
        // NOT IDENTIFIED leaves a role as it is; only its administrators may say it.
        {'o', "alter role staff not identified"},
        {'s', "alter role staff not identified", 1031},
        {'o', "alter role no_such_role not identified", 1919},
        {'o', "alter role staff identified by pw", 3001},
        // A revoked role stays enabled until the session sets its roles again.
        {'o', "revoke staff from scott"},
        {'s', count, 0, "2000"},
        {'s', "set role staff", 1924},
        {'s', count, 0, "2000"},
        {'s', "set role all"},
        {'s', count, 942, "<none>"},
        // A default role is enabled at login.
        {'o', "grant clerk to scott"},
    });
    // CLERK was granted directly to SCOTT in the last step and no SET ROLE followed, so the count
    // of 2000 below can come only from the login enabling it.
    log_scott_in_again();
    run_steps({
        {'s', count, 0, "2000"},
        {'o', "drop role clerk"},
        {'s', count, 942, "<none>"},
        {'o', "drop role clerk", 1919},
    });
}

// Three accounts with different standing take part: DBA1 grants through its role, the owner
// administers just the role it creates, and SCOTT administers the one privilege he got WITH ADMIN
// OPTION.
TEST_F(OciliteRoles, SystemPrivilegesAndThePredefinedRoles)
{
    // The DBA1 account has to exist before the login below.
    create_dba_account();
    auto dba_login = db.login("DBA1", "secret");
    ASSERT_EQ(dba_login->rc, OCI_SUCCESS) << dba_login->message;
    SqlSession dba(*dba_login);
    // An account that may connect AS SYSDBA holds the DBA role, which grants any role and
    // privilege; others need the ADMIN OPTION.
    EXPECT_EQ(dba.query("select role from session_roles"), (Rows{{"DBA"}}));
    EXPECT_EQ(dba.query("select granted_role, default_role from user_role_privs"),
              (Rows{{"DBA", "YES"}}));
    // The ADMIN OPTION on CREATE VIEW is what later lets SCOTT grant it to VIEWER and revoke it
    // again. It is also why his grant to NOBODY fails on the grantee (1917) and not for want of
    // privilege (1031).
    for (const char* sql :
         {"grant create session, create table to scott", "grant connect, resource to scott",
          "grant create view to scott with admin option"})
        EXPECT_EQ(dba.exec(sql), OCI_SUCCESS) << sql << "\n" << dba.error_text();
    run_steps({
        {'o', "grant create table to scott", 1031},
        {'o', "grant connect to scott", 1031},
        {'o', "grant create nothing to scott", 990},
        {'o', "grant all privileges to scott", 3001},
        {'o', "create role viewer"},
        {'s', "grant create view to nobody", 1917},
        {'o', "grant viewer to scott with admin option"},
        {'s', "grant create view to viewer"},
        {'s', "revoke create view from viewer"},
        {'s', "revoke create view from viewer", 1952},
        {'s', "select count(*) from dba_roles", 942, "<none>"},
    });
    // CONNECT, RESOURCE and VIEWER reached SCOTT while his session was running, so a new login is
    // needed before SESSION_PRIVS can reflect them.
    log_scott_in_again();
    // CREATE SEQUENCE is the one that shows roles at work: USER_SYS_PRIVS below lists no direct
    // grant of it, CONNECT holds just CREATE SESSION, and VIEWER's CREATE VIEW was revoked, which
    // leaves RESOURCE as the source.
    EXPECT_EQ(scott->query("select privilege from session_privs where privilege in ('CREATE "
                           "SESSION', 'CREATE TABLE', 'CREATE VIEW', 'CREATE SEQUENCE') order by "
                           "1"),
              (Rows{{"CREATE SEQUENCE"}, {"CREATE SESSION"}, {"CREATE TABLE"}, {"CREATE VIEW"}}));
    EXPECT_EQ(scott->query("select granted_role, admin_option, default_role, os_granted from "
                           "user_role_privs order by 1"),
              (Rows{{"CONNECT", "NO", "YES", "NO"},
                    {"RESOURCE", "NO", "YES", "NO"},
                    {"VIEWER", "YES", "YES", "NO"}}));
    EXPECT_EQ(scott->query("select privilege, admin_option from user_sys_privs order by 1"),
              (Rows{{"CREATE SESSION", "NO"}, {"CREATE TABLE", "NO"}, {"CREATE VIEW", "YES"}}));
    EXPECT_EQ(scott->query("select role, privilege from role_sys_privs where role = 'CONNECT'"),
              (Rows{{"CONNECT", "CREATE SESSION"}}));
    EXPECT_EQ(dba.query("select role, password_required, authentication_type from dba_roles "
                        "where role in ('CONNECT', 'VIEWER') order by 1"),
              (Rows{{"CONNECT", "NO", "NONE"}, {"VIEWER", "NO", "NONE"}}));
    // No step granted VIEWER to the owner: creating a role gives it to its creator with ADMIN
    // OPTION. The expected order needs the owner's name to sort before SCOTT.
    EXPECT_EQ(dba.query("select grantee, granted_role, admin_option from dba_role_privs where "
                        "granted_role = 'VIEWER' order by 1"),
              (Rows{{owner_name, "VIEWER", "YES"}, {"SCOTT", "VIEWER", "YES"}}));
    // The DBA role may drop any role; SET ROLE NONE leaves the account without it.
    EXPECT_EQ(dba.exec("drop role viewer"), OCI_SUCCESS) << dba.error_text();
    // Has to follow the DROP ROLE, which relies on the DBA role that this statement switches off.
    EXPECT_EQ(dba.exec("set role none"), OCI_SUCCESS) << dba.error_text();
    EXPECT_EQ(dba.one("select count(*) from dba_roles"), "<none>");
    EXPECT_EQ(dba.error_code(), 942);
    EXPECT_EQ(dba.exec("set role dba"), OCI_SUCCESS) << dba.error_text();
    EXPECT_EQ(dba.one("select count(*) from dba_roles where role = 'VIEWER'"), "0");
}

// The same query runs through definer's-rights code, invoker's-rights code, an anonymous block and
// plain SQL, so a difference in the result can come only from whose rights apply.
TEST_F(OciliteRoles, DefinersRightsCodeDoesNotSeeRolePrivileges)
{
    run(*owner, "create role reader");
    run(*owner, "grant select on emp to reader");
    run(*owner, "grant reader to scott");
    log_scott_in_again();
    // The single quotes are part of the text, since it is pasted into the procedures as a string
    // literal for EXECUTE IMMEDIATE.
    const std::string query = "'select count(*) from " + owner_name + ".emp'";
    // With dynamic SQL the table is looked up when the procedure runs. A static query would
    // already be resolved at creation, where the role does not count, and there would be no
    // run-time 942 to check.
    run(*scott, "create procedure definer_count(n out number) is begin execute immediate " + query +
                    " into n; end;");
    run(*scott, "create procedure invoker_count(n out number) authid current_user is begin "
                "execute immediate " +
                    query + " into n; end;");
    run(*scott, "create function role_count return number is n number; begin select count(*) "
                "into n from session_roles; return n; end;");
    // Opened after log_scott_in_again, because that call replaces the login this session is built
    // on.
    PlsqlSession pl(*scott_login);
    ASSERT_EQ(pl.run("begin dbms_output.enable(null); end;"), OCI_SUCCESS);
    const std::string definer = "declare n number; begin definer_count(n); "
                                "dbms_output.put_line(n); end;";
    run_ora_block_cases(
        pl,
        {{"declare n number; begin invoker_count(n); dbms_output.put_line(n); end;", "2000|", 0},
         {definer, "", 942},
         {"begin dbms_output.put_line(role_count); end;", "0|", 0},
         {"declare n number; begin select count(*) into n from " + owner_name +
              ".emp; dbms_output.put_line(n); end;",
          "2000|", 0}});
    // The role is still enabled outside the procedure, so the 942 above came from the definer's
    // rights and not from a lost role.
    EXPECT_EQ(scott->one("select count(*) from " + owner_name + ".emp"), "2000");
    // A grant to the definer itself counts there.
    run(*owner, "grant select on emp to scott");
    // The procedure is not created again: its query is resolved on each run and finds the direct
    // grant.
    run_ora_block_cases(pl, {{definer, "2000|", 0}});
}

// A grant run by another schema's code acts for that schema, not for the caller.
TEST_F(OciliteRoles, StoredCodeGrantsWithItsOwnersRights)
{
    create_dba_account();
    // Runs whatever text the caller passes, under SCOTT's rights because the procedure has no
    // AUTHID clause.
    run(*scott, "create procedure run_it(s varchar2) is begin execute immediate s; end;");
    run(*scott, "create procedure own_grant is begin execute immediate 'grant select on bonus "
                "to " +
                    owner_name + "'; end;");
    // Can come after own_grant, which names BONUS just inside a string.
    run(*scott, "create table bonus (n number)");
    run(*scott, "grant execute on run_it to public");
    run(*scott, "grant execute on own_grant to public");
    auto dba_login = db.login("DBA1", "secret");
    ASSERT_EQ(dba_login->rc, OCI_SUCCESS) << dba_login->message;
    // Both callers could make one of the refused grants themselves: the owner on its own EMP, DBA1
    // for the DBA role. Refusing them inside run_it shows that the caller's rights do not count
    // there.
    for (OciliteDb::Login* caller : {owner_login.get(), dba_login.get()}) {
        PlsqlSession pl(*caller);
        run_ora_block_cases(
            pl, {{"begin scott.run_it('grant select on " + owner_name + ".emp to scott'); end;", "",
                  942},
                 {"begin scott.run_it('grant dba to scott'); end;", "", 1031},
                 {"begin scott.run_it('set role none'); end;", "", 6565},
                 {"begin scott.own_grant; end;", "", 0}});
    }
    EXPECT_EQ(scott->one("select count(*) from " + owner_name + ".emp"), "<none>");
    // own_grant ran once for each caller, yet one row is expected, with SCOTT as grantor:
    // repeating a grant adds no second one.
    EXPECT_EQ(
        scott->query("select grantee, grantor from user_tab_privs_made where table_name = 'BONUS'"),
        (Rows{{owner_name, "SCOTT"}}));
}

// UPDATE columns come to SCOTT directly and INSERT columns through PAYROLL, so both paths are
// checked on one table.
TEST_F(OciliteRoles, ColumnGrantsAllowOnlyTheirColumns)
{
    run(*owner, "create table pay (id number primary key, name varchar2(20), sal number, note "
                "varchar2(20))");
    run(*owner, "insert into pay values (1, 'A', 10, null)");
    run(*owner, "commit");
    run(*owner, "create role payroll");
    // A statement touching one column outside the grant fails as a whole: the refused SET sal = 1,
    // name = 'X' leaves SAL at 1000, which the owner's count confirms. An INSERT without a column
    // list means all columns and is refused. Rows 2 and 6 get in, hence the 2, and SCOTT's COMMIT
    // is needed before the owner can see them.
    run_steps({
        {'o', "grant update (sal, note) on pay to scott"},
        {'o', "grant insert (id, name) on pay to payroll"},
        {'o', "grant references (deptno) on dept to scott"},
        {'o', "grant payroll to scott"},
        {'s', "set role payroll"},
        {'s', "update O.pay set sal = 1000, note = 'x'"},
        {'s', "update O.pay set name = 'X'", 1031},
        {'s', "update O.pay set sal = 1, name = 'X'", 1031},
        {'s', "insert into O.pay (id, name) values (2, 'NEW')"},
        {'s', "insert into O.pay (id, name, sal) values (4, 'NEW', 1)", 1031},
        {'s', "insert into O.pay values (5, 'NEW', null, null)", 1031},
        {'s', "insert into O.pay (id, name) select 6, 'NEW' from dual"},
        {'s', "delete from O.pay", 1031},
        {'s', "commit"},
        {'o', "select count(*) from pay where sal = 1000 and note = 'x'", 0, "1"},
        {'o', "select count(*) from pay where name = 'NEW'", 0, "2"},
        {'o', "grant select (sal) on pay to scott", 969},
        {'o', "grant update (no_such_column) on pay to scott", 904},
        {'o', "grant execute (sal) on pay to scott", 969},
        {'o', "revoke update (sal) on pay from scott", 1750},
        {'s', "grant update (sal) on O.pay to public", 1031},
    });
    // PAYROLL's INSERT columns are absent because this view covers grants naming SCOTT himself;
    // ALL_COL_PRIVS below adds those of his enabled role.
    EXPECT_EQ(scott->query("select grantee, owner, table_name, column_name, grantor, privilege, "
                           "grantable from user_col_privs order by column_name"),
              (Rows{{"SCOTT", owner_name, "DEPT", "DEPTNO", owner_name, "REFERENCES", "NO"},
                    {"SCOTT", owner_name, "PAY", "NOTE", owner_name, "UPDATE", "NO"},
                    {"SCOTT", owner_name, "PAY", "SAL", owner_name, "UPDATE", "NO"}}));
    EXPECT_EQ(scott->query("select grantee, table_schema, column_name, privilege from "
                           "all_col_privs where table_name = 'PAY' order by 3, 1"),
              (Rows{{"PAYROLL", owner_name, "ID", "INSERT"},
                    {"PAYROLL", owner_name, "NAME", "INSERT"},
                    {"SCOTT", owner_name, "NOTE", "UPDATE"},
                    {"SCOTT", owner_name, "SAL", "UPDATE"}}));
    EXPECT_EQ(scott->query("select role, table_name, column_name, privilege from role_tab_privs "
                           "order by column_name"),
              (Rows{{"PAYROLL", "PAY", "ID", "INSERT"}, {"PAYROLL", "PAY", "NAME", "INSERT"}}));
    // A grant of some columns shows the table in the ALL_ views.
    for (const char* view : {"all_tables where table_name", "all_objects where object_name",
                             "all_tab_columns where table_name"})
        EXPECT_NE(scott->one(std::string("select count(*) from ") + view +
                             " = 'PAY' and owner = '" + owner_name + "'"),
                  "0")
            << view;
    // Revoking the privilege of the whole table takes its column grants with it.
    run(*owner, "revoke update on pay from scott");
    // The answer is 1031 and not 942 because PAYROLL's column grants still make PAY visible. Once
    // that role is dropped and created anew, nothing does, and the INSERT at the end gives 942.
    EXPECT_EQ(scott->exec("update " + owner_name + ".pay set sal = 1"), OCI_ERROR);
    EXPECT_EQ(scott->error_code(), 1031);
    EXPECT_EQ(scott->one("select count(*) from user_col_privs where privilege = 'UPDATE'"), "0");
    // Dropping a role takes its column grants with it: a new role of its name holds none.
    run_steps({
        {'o', "drop role payroll"},
        {'o', "select count(*) from all_col_privs where grantee = 'PAYROLL'", 0, "0"},
        {'o', "create role payroll"},
        {'o', "grant payroll to scott"},
        {'s', "set role payroll"},
        {'s', "insert into O.pay (id, name) values (7, 'NEW')", 942},
    });
}

TEST_F(OciliteRoles, GrantViewsShowWhatWasMadeAndReceived)
{
    run(*owner, "create role auditor");
    run(*owner, "grant select on dept to scott with grant option");
    run(*owner, "grant select, delete on emp to auditor");
    run(*owner, "grant auditor to scott");
    // Enables AUDITOR, which the role and ALL_ views below depend on.
    log_scott_in_again();
    EXPECT_EQ(
        owner->query("select grantee, table_name, grantor, privilege, grantable from "
                     "user_tab_privs_made where grantee in ('AUDITOR', 'SCOTT') order by 1, 2, 4"),
        (Rows{{"AUDITOR", "EMP", owner_name, "DELETE", "NO"},
              {"AUDITOR", "EMP", owner_name, "SELECT", "NO"},
              {"SCOTT", "DEPT", owner_name, "SELECT", "YES"}}));
    // The grants on EMP went to AUDITOR, so they do not count as received by SCOTT.
    EXPECT_EQ(scott->query("select owner, table_name, grantor, privilege, grantable from "
                           "user_tab_privs_recd"),
              (Rows{{owner_name, "DEPT", owner_name, "SELECT", "YES"}}));
    // These grants cover the whole table, so there is no column to name and the expected rows hold
    // the text NULL.
    EXPECT_EQ(scott->query("select role, owner, table_name, column_name, privilege, grantable "
                           "from role_tab_privs order by privilege"),
              (Rows{{"AUDITOR", owner_name, "EMP", "NULL", "DELETE", "NO"},
                    {"AUDITOR", owner_name, "EMP", "NULL", "SELECT", "NO"}}));
    // The ALL_ views show what an enabled role makes visible.
    const std::string tables = "select count(*) from all_tables where owner = '" + owner_name +
                               "' and table_name in ('EMP', 'DEPT')";
    // DEPT is visible by SCOTT's own grant and EMP through AUDITOR, which makes 2; after SET ROLE
    // NONE just DEPT is left.
    EXPECT_EQ(scott->one(tables), "2");
    EXPECT_EQ(scott->one("select count(*) from all_tab_privs where grantee = 'AUDITOR'"), "2");
    run(*scott, "set role none");
    EXPECT_EQ(scott->one(tables), "1");
    EXPECT_EQ(scott->one("select count(*) from session_roles"), "0");
}

TEST_F(OciliteRoles, AnotherSchemasSequenceTakesASelectGrant)
{
    run(*owner, "create sequence order_seq");
    const std::string next = "select " + owner_name + ".order_seq.nextval from dual";
    // With no grant the sequence seems not to exist (2289); ALTER makes it visible but does not
    // allow NEXTVAL (1031). The refused tries use up no number, so SCOTT's first value is 1, and
    // the owner then draws 2 from the same sequence.
    run_steps({
        {'s', next, 2289, "<none>"},
        {'o', "grant alter on order_seq to scott"},
        {'s', next, 1031, "<none>"},
        {'o', "create role seq_users"},
        {'o', "grant select on order_seq to seq_users"},
        {'o', "grant seq_users to scott"},
        {'s', "set role seq_users"},
        {'s', next, 0, "1"},
        {'s', "select " + owner_name + ".order_seq.currval from dual", 0, "1"},
        {'o', next, 0, "2"},
    });
}

} // namespace
