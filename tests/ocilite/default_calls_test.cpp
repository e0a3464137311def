// A column's DEFAULT is checked where the table is made or changed: a stored function is not
// allowed there, a function nobody has is not either, and a sequence must be one the table's
// owner reaches.
#include <gtest/gtest.h>

#include <string>

#include "dialect_fixture.h"
#include "two_schema_fixture.h"

// Named: the test sources are compiled in batches, where unnamed namespaces meet.
namespace default_calls {

using DefaultCalls = OciliteDialect;

TEST_F(DefaultCalls, AStoredFunctionOrAMissingSequenceIsRefused)
{
    run({
        {"create function df(n number) return number is begin return n + 1; end;", {}},
        {"create sequence dsq", {}},
        {"create table dc1 (a number default df(1), b number)", {}, 4044},
        {"create table dc1 (a number default 1 + df(1))", {}, 4044},
        {"create table dc1 (a number default nosuch_seq.nextval)", {}, 2289},
        {"create table dc1 (a number default abs(-1), b number default dsq.nextval)", {}},
        {"alter table dc1 add (c number default df(2))", {}, 4044},
        {"alter table dc1 modify (a default df(2))", {}, 4044},
        // A function no query could call is refused where it is written, not at each INSERT;
        // the server's own functions, translated or not, are not.
        {"create table dc2 (a number default nosuchfn(1))", {}, 904},
        {"create table dc2 (a varchar2(5) default on null lower(nosuchfn(1)))", {}, 904},
        {"alter table dc1 add (c number default nosuchfn(2))", {}, 904},
        {"alter table dc1 modify (a default nosuchfn(2))", {}, 904},
        {"create table dc3 (v varchar2(10) default decode(1, 1, 'a', 'b'), w varchar2(30) "
         "default sys_context('USERENV', 'OS_USER'), x number default nvl2(null, 1, 2), y date "
         "default trunc(sysdate), z varchar2(40) default on null sys_guid())",
         {}},
        {"insert into dc1 (b) values (null)", {}},
        {"select a, b from dc1", {{"1", "NULL"}}},
        {"insert into dc1 (a) values (5)", {}},
        {"select b from dc1 where a = 5", {{"1"}}},
    });
}

using OtherSchemasSequence = TwoSchemaFixture;

TEST_F(OtherSchemasSequence, IsADefaultOnlyWithAGrant)
{
    run(*owner, "create sequence osq");
    const std::string create =
        "create table dco (a number default " + owner_name + ".osq.nextval, b number)";
    EXPECT_NE(scott->exec(create), OCI_SUCCESS);
    EXPECT_EQ(scott->error_code(), 2289) << scott->error_text();
    run(*owner, "grant select on osq to scott");
    run(*scott, create);
    run(*scott, "insert into dco (b) values (1)");
    EXPECT_EQ(scott->one("select a from dco"), "1");
}

} // namespace default_calls
