// Another user's writes through object and column grants on a table with triggers are allowed
// and refused as on the same table without them; the triggers themselves run as the table's
// owner, setting columns the grant does not cover and writing the owner's other tables.
#include <gtest/gtest.h>

#include <string>

#include "two_schema_fixture.h"

namespace {

class TriggeredColumnGrants : public TwoSchemaFixture {
protected:
    void SetUp() override
    {
        TwoSchemaFixture::SetUp();
        if (HasFatalFailure())
            return;
        for (const char* table : {"plain_g", "trig_g"}) {
            run(*owner, std::string("create table ") + table +
                            " (id number, c varchar2(10), d varchar2(10))");
            run(*owner, std::string("insert into ") + table + " values (1, 'a', 'b')");
            run(*owner, std::string("grant update (c) on ") + table + " to scott");
        }
        run(*owner, "create table trig_log (n number)");
        run(*owner, "create trigger trig_g_row before update on trig_g for each row "
                    "begin :new.d := 'set'; end;");
        run(*owner, "create trigger trig_g_statement after update on trig_g "
                    "begin insert into trig_log values (1); end;");
        run(*owner, "commit");
    }
    // The error code scott's statement gets on table (0: it ran), its changes rolled back.
    int code_on(const std::string& statement, const std::string& table)
    {
        std::string text = statement;
        text.replace(text.find("T"), 1, owner_name + "." + table);
        scott->exec(text);
        const int code = scott->error_code();
        scott->exec("rollback");
        return code;
    }
};

TEST_F(TriggeredColumnGrants, RightsAreTheSameAsWithoutTriggers)
{
    struct Case {
        const char* statement; // T stands for the table
        int code;
    };
    const Case kUpdateOfC[] = {
        {"update T set c = 'u'", 0},
        {"update T set c = 'u', d = 'u'", 1031},
        {"update T set d = 'u'", 1031},
        {"update T set c = 'v' where id = 1", 942}, // reading id needs SELECT
        {"delete from T", 1031},
        {"insert into T values (2, 'x', 'y')", 1031},
    };
    for (const Case& c : kUpdateOfC) {
        EXPECT_EQ(code_on(c.statement, "plain_g"), c.code) << c.statement;
        EXPECT_EQ(code_on(c.statement, "trig_g"), c.code) << c.statement;
    }
    run(*owner, "grant select on trig_g to scott");
    run(*owner, "grant select on plain_g to scott");
    for (const char* statement : {"update T set c = 'v' where id = 1", "update T set c = c || d"}) {
        EXPECT_EQ(code_on(statement, "plain_g"), 0) << statement;
        EXPECT_EQ(code_on(statement, "trig_g"), 0) << statement;
    }
}

TEST_F(TriggeredColumnGrants, TriggersRunAsTheOwner)
{
    run(*scott, "update " + owner_name + ".trig_g set c = 'u'");
    run(*scott, "commit");
    EXPECT_EQ(owner->query("select c, d from trig_g"), (Rows{{"u", "set"}}));
    EXPECT_EQ(owner->one("select count(*) from trig_log"), "1");
    // The owner's other table stays out of the grantee's reach.
    scott->exec("select count(*) from " + owner_name + ".trig_log");
    EXPECT_EQ(scott->error_code(), 942);
}

} // namespace
