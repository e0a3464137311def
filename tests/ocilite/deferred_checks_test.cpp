// Deferrable checks and NOT NULL constraints: a row that breaks one waits while the constraint
// is deferred, by INITIALLY DEFERRED or by SET CONSTRAINTS; the commit, or SET CONSTRAINTS ...
// IMMEDIATE, reads the rows again, and a commit that finds one breaking it rolls the transaction
// back under ORA-02091. Keys and foreign keys keep the mode they were made with.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dialect_fixture.h"

// Named: the test sources are compiled in batches, where unnamed namespaces meet.
namespace deferred_checks {

struct Kind {
    const char* name;
    const char* constraint; // on column W
    const char* broken;     // a value of W that breaks it
};

const Kind kKinds[] = {
    {"check", "check (w > 0)", "-1"},
    {"not null", "not null", "null"},
};

// How the constraint comes to be deferred: its state, then what the transaction says first.
struct State {
    const char* state;
    const char* set; // %s: the constraint's name; none when null
};

const State kStates[] = {
    {"deferrable initially deferred", nullptr},
    {"initially deferred", nullptr},
    {"deferrable initially immediate", "set constraint %s deferred"},
    {"deferrable", "set constraints all deferred"},
};

// Where the writes and the commit are made.
enum class Road { Sql, Block, Trigger };

struct DeferCase {
    const Kind* kind;
    Road road;
};

std::string Named(const char* pattern, const std::string& name)
{
    std::string out = pattern;
    if (size_t at = out.find("%s"); at != std::string::npos)
        out.replace(at, 2, name);
    return out;
}

class DeferredChecks : public OneSessionFixture, public ::testing::WithParamInterface<DeferCase> {
protected:
    // The statement as the road runs it.
    std::string Along(const std::string& statement) const
    {
        return GetParam().road == Road::Block ? "begin " + statement + "; end;" : statement;
    }
    // Writes row `id` with W = value into the table, by the road.
    sword Write(const std::string& table, int id, const std::string& value)
    {
        if (GetParam().road == Road::Trigger)
            return sql->exec("insert into " + table + "_src values (" + std::to_string(id) + ", " +
                             value + ")");
        return sql->exec(
            Along("insert into " + table + " values (" + std::to_string(id) + ", " + value + ")"));
    }
    void Expect(sword rc, int code, const std::string& what)
    {
        EXPECT_EQ(rc, code ? OCI_ERROR : OCI_SUCCESS) << what << "\n" << sql->error_text();
        EXPECT_EQ(sql->error_code(), code) << what << "\n" << sql->error_text();
    }
    std::string Count(const std::string& table)
    {
        return sql->one("select count(*) from " + table);
    }
};

TEST_P(DeferredChecks, ABrokenRowWaitsForTheCommit)
{
    const Kind& kind = *GetParam().kind;
    int serial = 0;
    for (const State& state : kStates) {
        const std::string table = "DC" + std::to_string(++serial);
        const std::string name = table + "_C";
        SCOPED_TRACE(std::string(kind.name) + " " + state.state);
        ASSERT_EQ(sql->exec("create table " + table + " (id number, w number constraint " + name +
                            " " + kind.constraint + " " + state.state + ")"),
                  OCI_SUCCESS)
            << sql->error_text();
        if (GetParam().road == Road::Trigger) {
            ASSERT_EQ(sql->exec("create table " + table + "_src (id number, w number)"),
                      OCI_SUCCESS);
            ASSERT_EQ(sql->exec("create trigger " + table + "_t after insert on " + table +
                                "_src for each row begin insert into " + table +
                                " values (:new.id, :new.w); end;"),
                      OCI_SUCCESS)
                << sql->error_text();
        }
        const std::string broken_error =
            "\nORA-02290: check constraint (ROOT." + name + ") violated";
        auto defer = [&] {
            if (state.set)
                Expect(sql->exec(Named(state.set, name)), 0, "set");
        };
        // Mended before the commit: kept.
        defer();
        Expect(Write(table, 1, kind.broken), 0, "broken row");
        Expect(sql->exec(Along("update " + table + " set w = 1")), 0, "mend");
        Expect(sql->exec(Along("commit")), 0, "commit");
        EXPECT_EQ(Count(table), "1");
        // Still broken at the commit: rolled back, the constraint named under ORA-02091.
        defer();
        Expect(Write(table, 2, "5"), 0, "good row");
        Expect(Write(table, 3, kind.broken), 0, "broken row");
        Expect(sql->exec(Along("commit")), 2091, "commit");
        EXPECT_NE(sql->error_text().find(broken_error), std::string::npos) << sql->error_text();
        EXPECT_EQ(Count(table), "1");
        // Rolled back: nothing stays, and a mode the transaction set ends with it.
        defer();
        Expect(Write(table, 4, kind.broken), 0, "broken row");
        Expect(sql->exec(Along("rollback")), 0, "rollback");
        EXPECT_EQ(Count(table), "1");
        Expect(Write(table, 5, kind.broken), state.set ? 2290 : 0, "after the rollback");
        Expect(sql->exec("rollback"), 0, "rollback");
        // IMMEDIATE reads the rows at once and leaves the constraint deferred when they break it.
        defer();
        Expect(Write(table, 6, kind.broken), 0, "broken row");
        Expect(sql->exec("set constraint " + name + " immediate"), 2290, "immediate");
        Expect(sql->exec(Along("update " + table + " set w = 2 where id = 6")), 0, "mend");
        Expect(sql->exec("set constraints all immediate"), 0, "immediate");
        Expect(Write(table, 7, kind.broken), 2290, "broken row once immediate");
        Expect(sql->exec("commit"), 0, "commit");
        EXPECT_EQ(Count(table), "2");
    }
}

INSTANTIATE_TEST_SUITE_P(
    Roads, DeferredChecks,
    ::testing::Values(DeferCase{&kKinds[0], Road::Sql}, DeferCase{&kKinds[1], Road::Sql},
                      DeferCase{&kKinds[0], Road::Block}, DeferCase{&kKinds[1], Road::Block},
                      DeferCase{&kKinds[0], Road::Trigger}, DeferCase{&kKinds[1], Road::Trigger}),
    [](const ::testing::TestParamInfo<DeferCase>& info) {
        const char* road = info.param.road == Road::Sql     ? "Sql"
                           : info.param.road == Road::Block ? "Block"
                                                            : "Trigger";
        return std::string(road) + (info.param.kind == &kKinds[0] ? "Check" : "NotNull");
    });

using DeferrableStates = OciliteDialect;

TEST_F(DeferrableStates, ImmediateUntilDeferredAndReadInTheDictionary)
{
    run({
        {"create table ds (id number, v number constraint ds_nn not null deferrable, w number "
         "constraint ds_ck check (w > 0) deferrable initially immediate, x number constraint "
         "ds_plain check (x > 0), y number constraint ds_late check (y > 0) initially deferred)",
         {}},
        {"insert into ds values (1, null, 1, 1, 1)", {}, 2290},
        {"insert into ds values (1, 1, -1, 1, 1)", {}, 2290},
        {"insert into ds values (1, 1, 1, -1, 1)", {}, 2290},
        {"select constraint_name, search_condition, deferrable, deferred, status, validated from "
         "user_constraints where table_name = 'DS' order by 1",
         {{"DS_CK", "W > 0", "DEFERRABLE", "IMMEDIATE", "ENABLED", "VALIDATED"},
          {"DS_LATE", "Y > 0", "DEFERRABLE", "DEFERRED", "ENABLED", "VALIDATED"},
          {"DS_NN", "\"V\" IS NOT NULL", "DEFERRABLE", "IMMEDIATE", "ENABLED", "VALIDATED"},
          {"DS_PLAIN", "X > 0", "NOT DEFERRABLE", "IMMEDIATE", "ENABLED", "VALIDATED"}}},
        // A deferrable NOT NULL keeps its column NOT NULL.
        {"select column_name, nullable from user_tab_columns where table_name = 'DS' order by "
         "column_id",
         {{"ID", "Y"}, {"V", "N"}, {"W", "Y"}, {"X", "Y"}, {"Y", "Y"}}},
        // Named with its owner, one of a list, or all: each name must be a constraint, and only
        // a deferrable one waits.
        {"set constraints root.ds_nn, ds_ck deferred", {}},
        {"insert into ds values (1, null, -1, 1, -1)", {}},
        {"set constraint ds_plain deferred", {}, 2447},
        {"set constraint ds_none deferred", {}, 2448},
        {"set constraint ds_plain immediate", {}},
        {"set constraints ds_ck immediate", {}, 2290},
        {"set constraints ds_nn deferred later", {}, 933},
        {"set constraints ds_nn", {}, 922},
        {"rollback", {}},
        {"insert into ds values (1, null, 1, 1, 1)", {}, 2290},
    });
}

// The engine checks keys and foreign keys in the mode they were made with: SET CONSTRAINTS that
// would move one is refused at its name (or at ALL), and so is a key made to wait.
TEST_F(DeferrableStates, KeysAndForeignKeysKeepTheirMode)
{
    run({
        {"create table dk_parent (id number constraint dk_pk primary key deferrable, code number "
         "constraint dk_uk unique deferrable initially immediate)",
         {}},
        {"create table dk_child (id number, p number constraint dk_fk references dk_parent "
         "deferrable initially deferred)",
         {}},
        {"set constraint dk_pk immediate", {}},
        {"set constraint dk_fk deferred", {}},
        {"insert into dk_parent values (1, 1)", {}},
        {"insert into dk_parent values (1, 2)", {}, 1},
        {"insert into dk_child values (1, 5)", {}},
        {"rollback", {}},
    });
    check_refused(*sql,
                  {"set constraint dk_pk deferred", "set constraints dk_uk deferred",
                   "set constraint dk_fk immediate", "set constraints all immediate",
                   "set constraints all deferred",
                   "create table dk_x (id number constraint dk_x_uk unique initially deferred)"},
                  3001);
    EXPECT_EQ(sql->parse_offset(), 65);
}

// ALTER TABLE ... ADD keeps the states as CREATE TABLE does, and RENAME CONSTRAINT keeps them
// with the new name; the mode of a constraint there is its own (MODIFY refuses to move it).
TEST_F(DeferrableStates, AddedAndRenamedConstraintsKeepTheirStates)
{
    run({
        {"create table da_parent (id number primary key)", {}},
        {"create table da (id number, w number, p number)", {}},
        {"alter table da add constraint da_ck check (w > 0) deferrable initially deferred", {}},
        {"alter table da add constraint da_fk foreign key (p) references da_parent initially "
         "deferred",
         {}},
        {"alter table da add constraint da_uk unique (id) deferrable rely", {}},
        {"select constraint_name, deferrable, deferred, rely from user_constraints where "
         "table_name = 'DA' order by 1",
         {{"DA_CK", "DEFERRABLE", "DEFERRED", "NULL"},
          {"DA_FK", "DEFERRABLE", "DEFERRED", "NULL"},
          {"DA_UK", "DEFERRABLE", "IMMEDIATE", "RELY"}}},
        {"insert into da values (1, -1, 9)", {}},
        {"update da set w = 1", {}},
        {"insert into da_parent values (9)", {}},
        {"commit", {}},
        {"insert into da values (2, 1, 8)", {}},
        {"commit", {}, 2091},
        {"alter table da rename constraint da_ck to da_ck2", {}},
        {"select constraint_name, deferrable, deferred from user_constraints where table_name = "
         "'DA' and constraint_type = 'C'",
         {{"DA_CK2", "DEFERRABLE", "DEFERRED"}}},
        {"insert into da values (3, -1, null)", {}},
        {"set constraint da_ck2 immediate", {}, 2290},
        {"rollback", {}},
        {"select count(*) from da", {{"1"}}},
    });
    check_refused(*sql,
                  {"alter table da add constraint da_pk primary key (id) initially deferred",
                   "alter table da add check (w < 100) deferrable",
                   "alter table da modify constraint da_ck2 initially immediate",
                   "alter table da modify constraint da_uk not deferrable"},
                  3001);
    EXPECT_EQ(sql->one("select count(*) from user_constraints where table_name = 'DA'"), "3");
}

} // namespace deferred_checks
