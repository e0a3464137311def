// Constraint states written inside CREATE TABLE read in the dictionary as ALTER TABLE leaves
// them, and hold: a disabled constraint lets rows by, a deferred foreign key waits for the
// commit, and the states the engine cannot give are refused at their word.
#include <gtest/gtest.h>

#include "dialect_fixture.h"

namespace {

using CreatedConstraintStates = OciliteDialect;

TEST_F(CreatedConstraintStates, StatesWrittenInCreateTableAreKept)
{
    run({
        {"create table ccs_parent (id number constraint ccs_parent_pk primary key using index "
         "tablespace users enable validate, code varchar2(5) constraint ccs_code_uk unique rely)",
         {}},
        {"create table ccs_child (id number, parent_id number constraint ccs_child_fk "
         "references ccs_parent deferrable initially deferred, amount number constraint "
         "ccs_amount_ck check (amount > 0) disable, note varchar2(10), constraint ccs_note_ck "
         "check (note <> 'X') enable novalidate, constraint ccs_id_uk unique (id) disable "
         "novalidate, constraint ccs_later_fk foreign key (id) references ccs_parent not "
         "deferrable initially immediate norely)",
         {}},
        {"select constraint_name, status, validated, deferrable, deferred, rely from "
         "user_constraints where table_name like 'CCS\\_%' escape '\\' order by 1",
         {{"CCS_AMOUNT_CK", "DISABLED", "NOT VALIDATED", "NOT DEFERRABLE", "IMMEDIATE", "NULL"},
          {"CCS_CHILD_FK", "ENABLED", "VALIDATED", "DEFERRABLE", "DEFERRED", "NULL"},
          {"CCS_CODE_UK", "ENABLED", "VALIDATED", "NOT DEFERRABLE", "IMMEDIATE", "RELY"},
          {"CCS_ID_UK", "DISABLED", "NOT VALIDATED", "NOT DEFERRABLE", "IMMEDIATE", "NULL"},
          {"CCS_LATER_FK", "ENABLED", "VALIDATED", "NOT DEFERRABLE", "IMMEDIATE", "NULL"},
          {"CCS_NOTE_CK", "ENABLED", "NOT VALIDATED", "NOT DEFERRABLE", "IMMEDIATE", "NULL"},
          {"CCS_PARENT_PK", "ENABLED", "VALIDATED", "NOT DEFERRABLE", "IMMEDIATE", "NULL"}}},
        {"insert into ccs_parent values (1, 'A')", {}},
        // Disabled: let by; enabled without validation: new rows still held to it.
        {"insert into ccs_child values (1, 1, -5, 'a')", {}},
        {"insert into ccs_child values (1, 1, 5, 'b')", {}},
        {"insert into ccs_child values (2, 1, 5, 'X')", {}, 2290},
        // Deferred: a parent may come after its child, before the commit.
        {"insert into ccs_child values (1, 3, 5, 'c')", {}},
        {"insert into ccs_parent values (3, 'C')", {}},
        {"commit", {}},
        {"select count(*) from ccs_child where parent_id = 3", {{"1"}}},
        {"alter table ccs_child enable constraint ccs_amount_ck", {}, 2293},
        {"select count(*) from user_indexes where table_name = 'CCS_CHILD'", {{"0"}}},
    });
}

// A COMMIT that a deferred foreign key fails ends the transaction as Oracle does: rolled back,
// ORA-02091 over the constraint's own error, and the next statement starts afresh.
TEST_F(CreatedConstraintStates, CommitFailingOnADeferredKeyRollsTheTransactionBack)
{
    run({
        {"create table ccd_parent (id number primary key)", {}},
        {"create table ccd_child (id number, parent_id number constraint ccd_child_fk "
         "references ccd_parent deferrable initially deferred)",
         {}},
        {"insert into ccd_parent values (1)", {}},
        {"insert into ccd_parent values (2)", {}},
        {"insert into ccd_child values (1, 1)", {}},
        {"commit", {}},
    });
    // The engine tells a missing parent from a parent with children only while the statement
    // runs; at the commit the cause is the foreign key's error either way.
    for (const char* orphan : {"insert into ccd_child values (2, 9)", "delete from ccd_parent where id = 1",
                               "update ccd_child set parent_id = 7"}) {
        SCOPED_TRACE(orphan);
        ASSERT_EQ(sql->exec("insert into ccd_child values (3, 2)"), OCI_SUCCESS) << sql->error_text();
        ASSERT_EQ(sql->exec(orphan), OCI_SUCCESS) << sql->error_text();
        EXPECT_EQ(sql->exec("commit"), OCI_ERROR);
        EXPECT_EQ(sql->error_code(), 2091);
        EXPECT_NE(sql->error_text().find("\nORA-0229"), std::string::npos) << sql->error_text();
        run({
            {"select id, parent_id from ccd_child order by 1", {{"1", "1"}}},
            {"select count(*) from ccd_parent", {{"2"}}},
            {"create table ccd_after (id number)", {}},
            {"drop table ccd_after", {}},
        });
    }
}

TEST_F(CreatedConstraintStates, StatesTheEngineCannotGiveAreRefusedAtTheirWord)
{
    check_refused(
        *sql,
        {
            // Only a foreign key waits for the commit.
            "create table ccs_x (id number constraint ccs_x_pk primary key deferrable initially "
            "deferred)",
            // An unnamed constraint cannot be kept apart from its definition.
            "create table ccs_x (id number check (id > 0) disable)",
            "create table ccs_x (id number, check (id > 0) enable novalidate)",
            "create table ccs_x (id number constraint ccs_x_ck check (id > 0) disable validate)",
        },
        3001);
    EXPECT_EQ(sql->one("select count(*) from user_tables where table_name = 'CCS_X'"), "0");
}

} // namespace
