// Constraints switched off and on as the server keeps them: ENABLED / DISABLED and VALIDATED /
// NOT VALIDATED in USER_CONSTRAINTS, no enforcement while disabled, the rows already there
// checked on ENABLE (unless NOVALIDATE) with the error naming the constraint, keys that foreign
// keys depend on, and a load script that needs its foreign key off while it loads.
#include <gtest/gtest.h>

#include "dialect_fixture.h"

namespace {

using ConstraintStates = OciliteDialect;

// Covers both tables in one result, and the ordering by name makes the row order fixed, so that a
// state can be compared before and after the changes.
const char* const kStates = "select constraint_name, status, validated from user_constraints "
                            "where table_name in ('CS_DEPT', 'CS_EMP') order by 1";

// One long script in which steps build on the rows and states left by earlier ones, so a step
// cannot be moved or removed alone. The optional number at the end of a step is the error code
// expected from it.
TEST_F(ConstraintStates, DisabledRulesLetRowsByAndEnableReadsThem)
{
    // The employee row (1, 10, -5) breaks both disabled rules: there is no department 10 and sal
    // is not positive. That is why both validating ENABLEs fail. Once department 10 is inserted
    // the foreign key validates, while the check stays NOT VALIDATED because -5 is still there.
    // Later, with the primary key off, a second 10 and a null deptno get in; both must be deleted
    // before the key can be enabled, after which a further 10 fails with error 1. The same is
    // shown for the unique key with a second 'SALES'.
    run({
        {"create table cs_dept (deptno number(2) constraint cs_dept_pk primary key, dname "
         "varchar2(14) constraint cs_dname_u unique)",
         {}},
        {"create table cs_emp (empno number(4) constraint cs_emp_pk primary key, deptno "
         "number(2) constraint cs_emp_fk references cs_dept, sal number constraint cs_sal_ck "
         "check (sal > 0))",
         {}},
        {"alter table cs_emp disable constraint cs_emp_fk", {}},
        {"alter table cs_emp modify constraint cs_sal_ck disable novalidate", {}},
        {kStates,
         {{"CS_DEPT_PK", "ENABLED", "VALIDATED"},
          {"CS_DNAME_U", "ENABLED", "VALIDATED"},
          {"CS_EMP_FK", "DISABLED", "NOT VALIDATED"},
          {"CS_EMP_PK", "ENABLED", "VALIDATED"},
          {"CS_SAL_CK", "DISABLED", "NOT VALIDATED"}}},
        {"insert into cs_emp values (1, 10, -5)", {}},
        // ENABLE validates by default and names what the rows break.
        {"alter table cs_emp enable constraint cs_emp_fk", {}, 2298},
        {"alter table cs_emp enable validate constraint cs_sal_ck", {}, 2293},
        // NOVALIDATE leaves the rows there and holds new ones to the rule.
        {"alter table cs_emp enable novalidate constraint cs_sal_ck", {}},
        {"insert into cs_emp values (2, null, -1)", {}, 2290},
        {"alter table cs_emp modify constraint cs_emp_fk enable novalidate", {}},
        {"insert into cs_emp values (3, 20, 1)", {}, 2291},
        {"insert into cs_dept values (10, 'SALES')", {}},
        {"alter table cs_emp modify constraint cs_emp_fk validate", {}},
        {kStates,
         {{"CS_DEPT_PK", "ENABLED", "VALIDATED"},
          {"CS_DNAME_U", "ENABLED", "VALIDATED"},
          {"CS_EMP_FK", "ENABLED", "VALIDATED"},
          {"CS_EMP_PK", "ENABLED", "VALIDATED"},
          {"CS_SAL_CK", "ENABLED", "NOT VALIDATED"}}},
        // A key a foreign key depends on goes off only with CASCADE, and takes the key's index.
        {"alter table cs_dept disable primary key", {}, 2297},
        {"alter table cs_dept disable primary key cascade", {}},
        {"select constraint_name, status from user_constraints where constraint_name in "
         "('CS_DEPT_PK', 'CS_EMP_FK') order by 1",
         {{"CS_DEPT_PK", "DISABLED"}, {"CS_EMP_FK", "DISABLED"}}},
        {"select index_name from user_indexes where table_name = 'CS_DEPT' order by 1",
         {{"CS_DNAME_U"}}},
        {"insert into cs_dept values (10, 'AGAIN')", {}},
        {"insert into cs_dept values (null, 'NONE')", {}},
        {"alter table cs_dept enable primary key", {}, 2437},
        {"delete from cs_dept where dname in ('AGAIN', 'NONE')", {}},
        {"alter table cs_dept enable primary key", {}},
        {"insert into cs_dept values (10, 'THIRD')", {}, 1},
        {"alter table cs_dept disable unique (dname)", {}},
        {"insert into cs_dept values (11, 'SALES')", {}},
        {"alter table cs_dept enable constraint cs_dname_u", {}, 2299},
        // A constraint may be added off, and dropped while off.
        {"alter table cs_dept add constraint cs_dname_ck check (dname = upper(dname)) disable", {}},
        {"select constraint_type, status from user_constraints where constraint_name = "
         "'CS_DNAME_CK'",
         {{"C", "DISABLED"}}},
        {"alter table cs_dept drop constraint cs_dname_ck", {}},
        {"select count(*) from user_constraints where constraint_name = 'CS_DNAME_CK'", {{"0"}}},
        {"alter table cs_emp enable constraint no_such", {}, 2430},
        {"alter table cs_emp disable constraint no_such", {}, 2431},
    });
}

// A sales script's shape: a fact table whose foreign keys go off for the load and on again in
// turn; each stays in the dictionary, and each holds the rows to its rule once on.
TEST_F(ConstraintStates, EachOfSeveralForeignKeysKeepsItsOwnState)
{
    const char* states = "select constraint_name, status from user_constraints where table_name "
                         "= 'CS_SALES' and constraint_type = 'R' order by 1";
    // The row (1, 2, 3, 10) is loaded with all three parents empty, so a key can be enabled only
    // after its own parent value is inserted: 3 in cs_time, then 2 in cs_cust. A failed ENABLE
    // leaves the key DISABLED. With just the time key on, (1, 2, 4, 10) fails because of time 4,
    // although product 1 and customer 2 are missing too. At the end the customer key is the only
    // one left, so it is what refuses the row of nines.
    run({
        {"create table cs_prod (id number constraint cs_prod_pk primary key)", {}},
        {"create table cs_cust (id number constraint cs_cust_pk primary key)", {}},
        {"create table cs_time (id number constraint cs_time_pk primary key)", {}},
        {"create table cs_sales (prod_id number constraint cs_s_prod references cs_prod, cust_id "
         "number, time_id number, amount number, constraint cs_s_cust foreign key (cust_id) "
         "references cs_cust, constraint cs_s_time foreign key (time_id) references cs_time)",
         {}},
        {"alter table cs_sales disable constraint cs_s_cust", {}},
        {"alter table cs_sales disable constraint cs_s_time", {}},
        {"alter table cs_sales disable constraint cs_s_prod", {}},
        {states, {{"CS_S_CUST", "DISABLED"}, {"CS_S_PROD", "DISABLED"}, {"CS_S_TIME", "DISABLED"}}},
        {"insert into cs_sales values (1, 2, 3, 10)", {}},
        {"alter table cs_sales enable constraint cs_s_time", {}, 2298},
        {"insert into cs_time values (3)", {}},
        {"alter table cs_sales enable constraint cs_s_time", {}},
        {"alter table cs_sales enable constraint cs_s_cust", {}, 2298},
        {states, {{"CS_S_CUST", "DISABLED"}, {"CS_S_PROD", "DISABLED"}, {"CS_S_TIME", "ENABLED"}}},
        {"insert into cs_sales values (1, 2, 4, 10)", {}, 2291},
        // Dropping one while others wait disabled leaves theirs as they are.
        {"alter table cs_sales drop constraint cs_s_time", {}},
        {"alter table cs_sales drop constraint cs_s_prod", {}},
        {states, {{"CS_S_CUST", "DISABLED"}}},
        {"insert into cs_cust values (2)", {}},
        {"alter table cs_sales enable constraint cs_s_cust", {}},
        {"insert into cs_sales values (9, 9, 9, 1)", {}, 2291},
        {states, {{"CS_S_CUST", "ENABLED"}}},
    });
}

// A refused option is reported with code 3001 at the offset of the word that asks for it, so that
// it is not silently ignored.
TEST_F(ConstraintStates, StatesTheEngineCannotKeepAreRefusedAtTheirWord)
{
    run({
        {"create table cs_t (a number constraint cs_t_u unique, b number not null)", {}},
    });
    // The numbers are zero-based offsets into the statement. In the first, `alter table cs_t `
    // takes 17 characters and `disable ` 8, so `validate` starts at 25. In the other two the
    // offset is that of `exceptions`. Changing a name in a statement means counting again.
    const std::vector<std::pair<const char*, ub2>> refused = {
        // DISABLE VALIDATE would make the table read-only to DML.
        {"alter table cs_t disable validate constraint cs_t_u", 25},
        {"alter table cs_t enable constraint cs_t_u exceptions into my_exceptions", 42},
        {"alter table cs_t add constraint cs_t_ck check (a > 0) exceptions into ex", 54},
    };
    for (const auto& [text, offset] : refused) {
        sql->exec(text);
        EXPECT_EQ(sql->error_code(), 3001) << text;
        EXPECT_EQ(sql->parse_offset(), offset) << text;
    }
}

// A sample-schema style load: the foreign key goes off, children load before their parents, and
// the key comes back on, reading every row.
std::vector<std::string> load_script(const char* extra_row)
{
    // The two tables refer to each other, so the manager key can be added only once both exist.
    // Departments go in first because the employees' key on them stays enabled; their managers 200
    // and 201 do not exist yet, which is why the manager key must be off.
    std::vector<std::string> script = {
        "CREATE TABLE ld_departments (department_id NUMBER(4) CONSTRAINT ld_dept_id_pk PRIMARY "
        "KEY, department_name VARCHAR2(30) NOT NULL, manager_id NUMBER(6))",
        "CREATE TABLE ld_employees (employee_id NUMBER(6) CONSTRAINT ld_emp_id_pk PRIMARY KEY, "
        "last_name VARCHAR2(25) NOT NULL, department_id NUMBER(4), CONSTRAINT ld_emp_dept_fk "
        "FOREIGN KEY (department_id) REFERENCES ld_departments)",
        "ALTER TABLE ld_departments ADD (CONSTRAINT ld_dept_mgr_fk FOREIGN KEY (manager_id) "
        "REFERENCES ld_employees (employee_id))",
        "ALTER TABLE ld_departments DISABLE CONSTRAINT ld_dept_mgr_fk",
        "INSERT INTO ld_departments VALUES (10, 'Administration', 200)",
        "INSERT INTO ld_departments VALUES (20, 'Marketing', 201)",
        "INSERT INTO ld_employees VALUES (200, 'Whalen', 10)",
        "INSERT INTO ld_employees VALUES (201, 'Hartstein', 20)",
        "INSERT INTO ld_employees VALUES (202, 'Fay', 20)",
    };
    // A null pointer means no extra row. The row goes in before the ENABLE, so that statement is
    // the one to judge it.
    if (extra_row)
        script.push_back(extra_row);
    // This must stay the last statement, since the orphan test takes the final element as the one
    // that fails.
    script.push_back("ALTER TABLE ld_departments ENABLE CONSTRAINT ld_dept_mgr_fk");
    return script;
}

TEST_F(ConstraintStates, LoadScriptNeedsItsForeignKeyOffWhileLoading)
{
    // The first failure ends the test, as later statements need the tables and rows of earlier
    // ones.
    for (const std::string& statement : load_script(nullptr))
        ASSERT_EQ(sql->exec(statement), OCI_SUCCESS) << statement << "\n" << sql->error_text();
    // Employee 202 manages no department, so the join gives two rows for three employees.
    EXPECT_EQ(sql->query("select d.department_name, e.last_name from ld_departments d join "
                         "ld_employees e on e.employee_id = d.manager_id order by 1"),
              (Rows{{"Administration", "Whalen"}, {"Marketing", "Hartstein"}}));
    EXPECT_EQ(sql->one("select status || ' ' || validated from user_constraints where "
                       "constraint_name = 'LD_DEPT_MGR_FK'"),
              "ENABLED VALIDATED");
    // Shows that the key is enforced again after the load: no employee has the number 999.
    EXPECT_NE(sql->exec("INSERT INTO ld_departments VALUES (30, 'Purchasing', 999)"), OCI_SUCCESS);
    EXPECT_EQ(sql->error_code(), 2291);
}

TEST_F(ConstraintStates, LoadScriptWithAnOrphanFailsAtEnable)
{
    // Manager 114 is not among the employees 200 to 202, but the row is accepted because the key
    // is off when it is inserted.
    std::vector<std::string> script =
        load_script("INSERT INTO ld_departments VALUES (30, 'Purchasing', 114)");
    // Runs all statements but the last. Comparing i + 1 with the size avoids subtracting from an
    // unsigned number, which would wrap around for an empty script.
    for (size_t i = 0; i + 1 < script.size(); ++i)
        ASSERT_EQ(sql->exec(script[i]), OCI_SUCCESS) << script[i] << "\n" << sql->error_text();
    EXPECT_NE(sql->exec(script.back()), OCI_SUCCESS);
    EXPECT_EQ(sql->error_code(), 2298);
    // The searched text starts at the dot before the constraint name, so the test does not depend
    // on which user owns the table.
    EXPECT_NE(sql->error_text().find(".LD_DEPT_MGR_FK) - parent keys not found"),
              std::string::npos)
        << sql->error_text();
    // The failed ENABLE must not leave the key half switched on: it keeps the state it had before.
    EXPECT_EQ(sql->one("select status from user_constraints where constraint_name = "
                       "'LD_DEPT_MGR_FK'"),
              "DISABLED");
}

// An index that backs a key has to appear in USER_INDEXES and USER_OBJECTS alike, and go from the
// latter when its key is disabled or its table dropped.
TEST_F(ConstraintStates, KeyIndexesAreObjectsWhileTheirKeysAreOn)
{
    // The two indexes are those of the unnamed primary key and of KI_CODE_U. The latter takes the
    // name given to its constraint, so GENERATED is N. The join by name shows that both are also
    // listed as objects.
    run({
        {"create table ki (id number primary key, code varchar2(5) constraint ki_code_u unique)",
         {}},
        {"select count(*) from user_indexes where table_name = 'KI'", {{"2"}}},
        {"select object_type, generated from user_objects where object_name = 'KI_CODE_U'",
         {{"INDEX", "N"}}},
        {"select count(*) from user_objects o join user_indexes i on i.index_name = "
         "o.object_name where i.table_name = 'KI' and o.object_type = 'INDEX'",
         {{"2"}}},
        {"alter table ki disable constraint ki_code_u", {}},
        {"select count(*) from user_objects where object_name = 'KI_CODE_U'", {{"0"}}},
        {"drop table ki", {}},
        {"select count(*) from user_objects where object_type = 'INDEX' and object_name like "
         "'KI%'",
         {{"0"}}},
    });
}

} // namespace
