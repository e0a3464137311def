// A session opens another schema's file only when it first needs it: each way a statement can
// name an object of a schema the session has not touched yet reaches it, also inside an open
// transaction, and a schema made after the login is reached like any other.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "two_schema_fixture.h"

namespace {

class OciliteSchemaReach : public TwoSchemaFixture {
protected:
    // The owner's objects SCOTT may read, and SCOTT's own names for them, made before each
    // case's fresh session of SCOTT logs in.
    void SetUp() override
    {
        TwoSchemaFixture::SetUp();
        for (const std::string& s : std::vector<std::string>{
                 "create table reach_t (n number)",
                 "insert into reach_t values (7)",
                 "commit",
                 "create view reach_v as select n * 2 n from reach_t",
                 "create global temporary table reach_g (n number) on commit preserve rows",
                 "create function reach_f return number is v reach_t.n%type; begin "
                 "select n into v from reach_t; return v; end;",
                 "grant select on reach_t to scott",
                 "grant select on reach_v to scott",
                 "grant select, insert on reach_g to scott",
                 "grant execute on reach_f to scott",
                 "create public synonym reach_ps for " + o("reach_t"),
             })
            run(*owner, s);
        for (const std::string& s : std::vector<std::string>{
                 "create table reach_log (n number)",
                 "create synonym reach_s for " + o("reach_t"),
             })
            run(*scott, s);
    }
    std::string o(const std::string& name) const { return owner_name + "." + name; }
};

TEST_F(OciliteSchemaReach, EveryPathReachesASchemaTheSessionHasNotNamedYet)
{
    struct Case {
        std::vector<std::string> first; // run before the query, in the same fresh session
        std::string query;
        std::string expected;
    };
    const std::string log = "select n from reach_log";
    const std::vector<Case> cases = {
        {{}, "select n from " + o("reach_t"), "7"},
        {{}, "select n from " + o("reach_v"), "14"},
        {{}, "select n from reach_ps", "7"},
        {{}, "select n from reach_s", "7"},
        {{}, "select " + o("reach_f") + " from dual", "7"},
        {{"begin insert into reach_log select n from " + o("reach_t") + "; end;"}, log, "7"},
        {{"begin insert into reach_log values (" + o("reach_f") + "()); end;"}, log, "7"},
        {{"begin execute immediate 'insert into reach_log select n from " + o("reach_t") +
          "'; end;"},
         log,
         "7"},
        {{"declare v " + o("reach_t") +
          ".n%type; begin select n into v from reach_ps; "
          "insert into reach_log values (v); end;"},
         log,
         "7"},
        {{"insert into " + o("reach_g") + " values (5)"}, "select n from " + o("reach_g"), "5"},
        // The public PLAN_TABLE is the session's rows of a temporary table of SYS.
        {{"explain plan for select n from reach_log"}, "select min(id) from plan_table", "0"},
        // The first statement opened a transaction before the schema is named.
        {{"insert into reach_log values (1)"}, "select n from " + o("reach_t"), "7"},
        {{},
         "select column_name from all_tab_columns where owner = '" + owner_name +
             "' and table_name = 'REACH_T'",
         "N"},
        {{},
         "select count(*) from all_objects where owner = '" + owner_name +
             "' and object_name like 'REACH%'",
         "4"},
    };
    for (const Case& c : cases) {
        auto login = db.login("SCOTT", "tiger");
        ASSERT_EQ(login->rc, OCI_SUCCESS) << login->message;
        SqlSession fresh(*login);
        for (const std::string& s : c.first)
            ASSERT_EQ(fresh.exec(s), OCI_SUCCESS) << s << "\n" << fresh.error_text();
        EXPECT_EQ(fresh.one(c.query), c.expected) << c.query << "\n" << fresh.error_text();
    }
}

TEST_F(OciliteSchemaReach, NamesThatAreNoSchemaStayUnknownAndASchemaMadeAfterLoginIsReached)
{
    // A path never comes from a statement's name.
    for (const char* name : {"NEWBIE", "\"../x\"", "\"temp\"", "nosuch"}) {
        EXPECT_NE(scott->exec(std::string("select * from ") + name + ".t"), OCI_SUCCESS) << name;
        EXPECT_EQ(scott->error_code(), 942) << name << "\n" << scott->error_text();
    }
    using CreateAccount = int (*)(const char*, const char*, const char*, unsigned, char*, size_t);
    auto create = reinterpret_cast<CreateAccount>(db.symbol("ocilite_admin_create_account"));
    ASSERT_NE(create, nullptr);
    char msg[256] = "";
    ASSERT_EQ(create(OciliteDb::tns(), "NEWBIE", "secret", 0, msg, sizeof msg), 0) << msg;
    auto newbie_login = db.login("NEWBIE", "secret");
    ASSERT_EQ(newbie_login->rc, OCI_SUCCESS) << newbie_login->message;
    SqlSession newbie(*newbie_login);
    for (const char* s : {"create table t (n number)", "insert into t values (3)", "commit",
                          "grant select on t to scott"})
        run(newbie, s);
    // SCOTT's session began before the schema existed and was told it was none.
    EXPECT_EQ(scott->one("select n from newbie.t"), "3") << scott->error_text();
}

} // namespace
