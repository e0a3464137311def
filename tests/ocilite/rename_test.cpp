// RENAME renames a table as the server does: the dictionary shows the new name, other tables'
// keys follow it, and a view that names the old name is INVALID with its errors until a table of
// that name is there again. What the engine cannot rename, or what the catalog keeps under the
// table's name, is refused, and nothing gives an internal error.
#include <gtest/gtest.h>

#include "one_session_fixture.h"
#include "statement_cases.h"

namespace {

class OciliteRename : public OneSessionFixture {
protected:
    void SetUp() override
    {
        OneSessionFixture::SetUp();
        if (HasFatalFailure())
            return;
        for (const char* ddl : {"create table par (id number primary key)",
                                "create table chi (pid number references par)",
                                "insert into par values (1)", "commit",
                                "create view par_v as select id from par",
                                "create sequence seq1", "create synonym syn1 for par",
                                "create materialized view mv1 as select * from dept"})
            ASSERT_EQ(sql->exec(ddl), OCI_SUCCESS) << ddl << "\n" << sql->error_text();
    }
};

TEST_F(OciliteRename, ATableTakesItsNewNameAndWhatNamesTheOldOneWaitsForIt)
{
    check_cases(*sql,
                {
                    {"rename par to par2", {}},
                    {"select id from par2", {{"1"}}},
                    {"select object_name from user_objects where object_name like 'PAR%' and "
                     "object_type = 'TABLE'",
                     {{"PAR2"}}},
                    {"select table_name from user_tables where table_name like 'PAR%'",
                     {{"PAR2"}}},
                    {"select status from user_objects where object_name = 'PAR_V'",
                     {{"INVALID"}}},
                    {"select id from par_v", {}, 4063},
                    {"select id from par", {}, 942},
                    // The key of CHI reads the renamed table.
                    {"insert into chi values (1)", {}},
                    {"insert into chi values (5)", {}, 2291},
                    {"create table par (id number)", {}},
                    {"insert into par values (7)", {}},
                    {"select id from par_v", {{"7"}}},
                    {"select status from user_objects where object_name = 'PAR_V'",
                     {{"VALID"}}},
                });
}

// Indexes and tables share one namespace here: a table, view or index given an index's or a
// table's name is refused as the name being taken, and nothing is half made.
TEST_F(OciliteRename, IndexNamesAndTableNamesAreOneNamespace)
{
    check_cases(*sql, {
                          {"create index chi_i on chi (pid)", {}},
                          {"create table chi_i (a number)", {}, 955},
                          {"create table chi_i as select * from dual", {}, 955},
                          {"create view chi_i as select 1 a from dual", {}, 955},
                          {"create index par on chi (pid)", {}, 955},
                          {"create index chi_i on par (id)", {}, 955},
                          {"rename par to chi_i", {}, 955},
                          {"select object_type from user_objects where object_name in "
                           "('CHI_I', 'PAR') order by 1",
                           {{"INDEX"}, {"TABLE"}}},
                          {"select count(*) from chi_i", {}, 942},
                      });
}

TEST_F(OciliteRename, WhatTheEngineCannotRenameIsRefusedAndNamesAreChecked)
{
    check_cases(*sql, {
                          {"rename par_v to par_v2", {}, 3001},
                          {"rename seq1 to seq2", {}, 3001},
                          {"rename syn1 to syn2", {}, 3001},
                          {"rename mv1 to mv2", {}, 3001},
                          {"rename par to \"par\"", {}, 3001},
                          {"rename par to par_v", {}, 955},
                          {"rename par to seq1", {}, 955},
                          {"rename par to syn1", {}, 955},
                          {"rename par to emp", {}, 955},
                          {"rename par to par", {}, 955},
                          {"rename nosuch to x", {}, 942},
                          {"rename dual to x", {}, 942},
                          {"rename user_tables to x", {}, 942},
                          {"comment on table par is 'kept'", {}},
                          {"rename par to par2", {}, 3001},
                          {"comment on table par is ''", {}},
                          {"create trigger chi_t before insert on chi for each row begin "
                           "null; end;",
                           {}},
                          {"rename chi to chi2", {}, 3001},
                          {"grant select on dept to public", {}},
                          {"rename dept to dept2", {}, 3001},
                          {"rename root.par to x", {}, 1765},
                          {"rename par to root.x", {}, 1765},
                          {"select view_name from user_views where view_name like 'PAR_V%'",
                           {{"PAR_V"}}},
                          {"select seq1.nextval from dual", {{"1"}}},
                          {"select count(*) from syn1", {{"1"}}},
                      });
    EXPECT_EQ(sql->exec("rename par_v to par_v2"), OCI_ERROR);
    EXPECT_NE(sql->error_text().find("RENAME of a VIEW"), std::string::npos) << sql->error_text();
    EXPECT_EQ(sql->parse_offset(), 7);
}

} // namespace
