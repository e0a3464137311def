// DBMS_METADATA.GET_DDL from SQL and PL/SQL: the DDL of each kind of object as the server writes
// it, and ORA-31603 for an object that does not exist or that the caller may not see.
#include <gtest/gtest.h>

#include "described_columns.h"
#include "plsql_fixture.h"
#include "two_schema_fixture.h"

namespace {

// Builds one SCOTT schema holding an object of each tested kind before each test, then compares
// what dbms_metadata.get_ddl returns with literal text. Three routes lead to that function: the
// owner asking without a schema, a DBA session naming the schema, and a PL/SQL block. SetUp runs
// the base fixture first because the scott session and the database come from there, then creates
// the objects, and last opens the DBA login that the tests share through dba. The tests add
// objects of the second schema only where visibility is in question.
class MetadataDdl : public TwoSchemaFixture {
protected:
    void SetUp() override
    {
        TwoSchemaFixture::SetUp();
        // The order matters: dept must exist before emp can reference it, emp before the objects
        // that read or change it, and the package before its body.
        for (const char* s : {
                 "create table dept (deptno number(2) primary key, dname varchar2(14) unique)",
                 "create table emp (empno number(4) not null, ename varchar2(10 char), "
                 "sal number default 100, hired date, deptno number(2), grade integer, "
                 "constraint emp_pk primary key (empno), "
                 "constraint emp_dept_fk foreign key (deptno) references dept (deptno) on delete "
                 "cascade, constraint emp_sal_ck check (sal > 0))",
                 "create index emp_name_ix on emp (ename, hired desc)",
                 "create view rich as select empno, ename from emp where sal > 1000",
                 "create sequence emp_seq start with 10 increment by 5 nocache",
                 "create synonym staff for emp",
                 "create procedure raise_all(pct number) is begin update emp set sal = sal * (1 + "
                 "pct / 100); end;",
                 "create function head_count return number is n number; begin select count(*) "
                 "into n from emp; return n; end;",
                 "create package payroll is procedure run; end;",
                 "create package body payroll is procedure run is begin null; end; end;",
                 "create trigger emp_stamp before insert on emp for each row begin :new.hired := "
                 "sysdate; end;",
             })
            run(*scott, s);
        create_dba_account();
        // A fatal assertion inside a called function only leaves that function, so SetUp has to
        // look for the failure itself before it logs in with an account that may not exist.
        if (HasFatalFailure())
            return;
        dba_login = db.login("DBA1", "secret");
        ASSERT_EQ(dba_login->rc, OCI_SUCCESS) << dba_login->message;
        dba = std::make_unique<SqlSession>(*dba_login);
    }
    // Declared before dba, which is constructed on it: members are destroyed in reverse order, so
    // the session goes before its login.
    std::unique_ptr<OciliteDb::Login> dba_login;
    std::unique_ptr<SqlSession> dba;
};

// The type and name are pasted into the call as string literals, so they must be spelled as the
// dictionary holds them, here in upper case. The ddl is the whole expected text, including leading
// newline and trailing blank.
struct DdlCase {
    const char* type;
    const char* name;
    const char* ddl;
};

TEST_F(MetadataDdl, EachKindOfObjectAsTheServerWritesIt)
{
    // Tables are rebuilt from their definition rather than echoed: number(4) comes back as
    // NUMBER(4,0), integer as NUMBER(*,0), a plain number stays bare, and the constraints follow
    // the columns. The check condition comes back as SAL > 0, while view and PL/SQL bodies keep
    // the case they were written in. Asking for a PACKAGE gives both specification and body, in
    // that order.
    const DdlCase cases[] = {
        {"TABLE", "EMP",
         "\n  CREATE TABLE \"SCOTT\".\"EMP\" \n   (\t\"EMPNO\" NUMBER(4,0) NOT NULL ENABLE, \n"
         "\t\"ENAME\" VARCHAR2(10 CHAR), \n\t\"SAL\" NUMBER DEFAULT 100, \n\t\"HIRED\" DATE, \n"
         "\t\"DEPTNO\" NUMBER(2,0), \n\t\"GRADE\" NUMBER(*,0), \n"
         "\t CONSTRAINT \"EMP_PK\" PRIMARY KEY (\"EMPNO\") ENABLE, \n"
         "\t CONSTRAINT \"EMP_DEPT_FK\" FOREIGN KEY (\"DEPTNO\")\n"
         "\t  REFERENCES \"SCOTT\".\"DEPT\" (\"DEPTNO\") ON DELETE CASCADE ENABLE, \n"
         "\t CONSTRAINT \"EMP_SAL_CK\" CHECK (SAL > 0) ENABLE\n   ) "},
        {"INDEX", "EMP_NAME_IX",
         "\n  CREATE INDEX \"SCOTT\".\"EMP_NAME_IX\" ON \"SCOTT\".\"EMP\" (\"ENAME\", \"HIRED\" "
         "DESC) "},
        {"VIEW", "RICH",
         "\n  CREATE OR REPLACE FORCE VIEW \"SCOTT\".\"RICH\" (\"EMPNO\", \"ENAME\") AS \n"
         "  select empno, ename from emp where sal > 1000"},
        {"SYNONYM", "STAFF",
         "\n  CREATE OR REPLACE SYNONYM \"SCOTT\".\"STAFF\" FOR \"SCOTT\".\"EMP\""},
        {"PROCEDURE", "RAISE_ALL",
         "\n  CREATE OR REPLACE EDITIONABLE PROCEDURE \"SCOTT\".\"RAISE_ALL\" (pct number) is "
         "begin update emp set sal = sal * (1 + pct / 100); end;"},
        {"FUNCTION", "HEAD_COUNT",
         "\n  CREATE OR REPLACE EDITIONABLE FUNCTION \"SCOTT\".\"HEAD_COUNT\" return number is n "
         "number; begin select count(*) into n from emp; return n; end;"},
        {"PACKAGE", "PAYROLL",
         "\n  CREATE OR REPLACE EDITIONABLE PACKAGE \"SCOTT\".\"PAYROLL\" is procedure run; end;\n"
         "\n  CREATE OR REPLACE EDITIONABLE PACKAGE BODY \"SCOTT\".\"PAYROLL\" is procedure run "
         "is begin null; end; end;"},
        {"TRIGGER", "EMP_STAMP",
         "\n  CREATE OR REPLACE EDITIONABLE TRIGGER \"SCOTT\".\"EMP_STAMP\" before insert on emp "
         "for each row begin :new.hired := sysdate; end;"},
    };
    // Both callers must get the same text. For EMP, scott sends 'TABLE', 'EMP' and so means its
    // own schema, while the DBA adds 'SCOTT' as the third argument.
    for (const DdlCase& c : cases) {
        std::string args = std::string("'") + c.type + "', '" + c.name + "'";
        EXPECT_EQ(scott->one("select dbms_metadata.get_ddl(" + args + ") from dual"), c.ddl)
            << c.type << " " << scott->error_text();
        EXPECT_EQ(dba->one("select dbms_metadata.get_ddl(" + args + ", 'SCOTT') from dual"), c.ddl)
            << c.type << " " << dba->error_text();
    }
    // Checks the column type a client is told, which the string comparisons above cannot show.
    EXPECT_EQ(describe(*scott_login, "select dbms_metadata.get_ddl('TABLE', 'EMP') ddl from dual")
                  .at(0)
                  .type,
              112);
    // A primary key's column is not null without a constraint of its own.
    EXPECT_EQ(scott->one("select dbms_metadata.get_ddl('TABLE', 'DEPT') from dual"),
              "\n  CREATE TABLE \"SCOTT\".\"DEPT\" \n   (\t\"DEPTNO\" NUMBER(2,0), \n"
              "\t\"DNAME\" VARCHAR2(14), \n\t CONSTRAINT \"" +
                  scott->one("select constraint_name from user_constraints where table_name = "
                             "'DEPT' and constraint_type = 'P'") +
                  "\" PRIMARY KEY (\"DEPTNO\") ENABLE, \n\t CONSTRAINT \"" +
                  scott->one("select constraint_name from user_constraints where table_name = "
                             "'DEPT' and constraint_type = 'U'") +
                  "\" UNIQUE (\"DNAME\") ENABLE\n   ) ");
    // Position 4 pins the start of the text: a newline and three blanks come before CREATE. What
    // follows MAXVALUE is not compared.
    EXPECT_EQ(scott->one("select dbms_metadata.get_ddl('SEQUENCE', 'EMP_SEQ') from dual")
                  .find("CREATE SEQUENCE  \"SCOTT\".\"EMP_SEQ\"  MINVALUE 1 MAXVALUE "),
              4u);
}

// Another schema's objects only for a holder of the catalog role: a grant on the object is
// not enough.
TEST_F(MetadataDdl, MissingOrHiddenObjectsAreNotFound)
{
    // The grant lets scott select from the table, so a refusal below cannot come from lacking
    // access to its rows.
    run(*owner, "create table secret (n number)");
    run(*owner, "create public synonym secret_syn for secret");
    run(*owner, "grant select on secret to scott");
    const std::string other =
        "select dbms_metadata.get_ddl('TABLE', 'SECRET', '" + owner_name + "') from dual";
    const std::string pub =
        "select dbms_metadata.get_ddl('SYNONYM', 'SECRET_SYN', 'PUBLIC') from dual";
    // Five ways to miss: no such name, a table asked for as a view, a name in the wrong case,
    // another schema's table, and a public synonym on that table. All give the same error, so a
    // caller cannot tell a hidden object from an absent one.
    for (const std::string& q :
         {std::string("select dbms_metadata.get_ddl('TABLE', 'NOPE') from dual"),
          std::string("select dbms_metadata.get_ddl('VIEW', 'EMP') from dual"),
          std::string("select dbms_metadata.get_ddl('TABLE', 'emp') from dual"), other, pub}) {
        EXPECT_EQ(scott->one(q), "<none>") << q;
        EXPECT_EQ(scott->error_code(), 31603) << q << "\n" << scott->error_text();
    }
    // An unknown kind of object has its own error, 31600, even though EMP exists.
    EXPECT_EQ(scott->one("select dbms_metadata.get_ddl('COLUMN', 'EMP') from dual"), "<none>");
    EXPECT_EQ(scott->error_code(), 31600) << scott->error_text();
    // The queries that failed for scott succeed here, which proves that the objects exist and that
    // only the caller made the difference.
    EXPECT_EQ(dba->one(other),
              "\n  CREATE TABLE \"" + owner_name + "\".\"SECRET\" \n   (\t\"N\" NUMBER\n   ) ")
        << dba->error_text();
    // A public synonym is written without a schema before its name; only its target carries one.
    EXPECT_EQ(dba->one(pub), "\n  CREATE OR REPLACE PUBLIC SYNONYM \"SECRET_SYN\" FOR \"" +
                                 owner_name + "\".\"SECRET\"")
        << dba->error_text();
}

// Calls the function from blocks that assign to a clob: by position, by name with the arguments
// out of order, and for a missing table, where the error must leave the block.
TEST_F(MetadataDdl, FromPlsql)
{
    PlsqlSession pl(*scott_login);
    ASSERT_EQ(pl.run("begin dbms_output.enable(null); end;"), OCI_SUCCESS);
    // In the expected output a | ends each printed line. The first case trims the leading newline
    // and blanks; the second keeps them, and its 38 characters end exactly at the closing quote of
    // "EMP_SEQ".
    run_ora_block_cases(
        pl,
        {{"declare c clob; begin c := dbms_metadata.get_ddl('SYNONYM', 'STAFF'); "
          "dbms_output.put_line(ltrim(c, chr(10) || ' ')); end;",
          "CREATE OR REPLACE SYNONYM \"SCOTT\".\"STAFF\" FOR \"SCOTT\".\"EMP\"|", 0},
         {"declare c clob; begin c := dbms_metadata.get_ddl(name => 'EMP_SEQ', "
          "object_type => 'SEQUENCE', schema => 'SCOTT'); dbms_output.put_line(substr(c, 1, "
          "38)); end;",
          "\n   CREATE SEQUENCE  \"SCOTT\".\"EMP_SEQ\"|", 0},
         {"declare c clob; begin c := dbms_metadata.get_ddl('TABLE', 'NOPE'); end;", "", 31603}});
}

} // namespace
