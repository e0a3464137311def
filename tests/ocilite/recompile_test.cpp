// A session parses and checks a block it runs again and again only once: whatever may change
// the block's meaning in between (DDL of the names it uses, the session's settings, another
// session's DDL) must make the next run compile it afresh.
#include <gtest/gtest.h>

#include "plsql_fixture.h"

namespace {

class OciliteRecompile : public PlsqlFixture {
protected:
    // Runs text with one text bind :X0; its value or "error N".
    static std::string answer(PlsqlSession& session, const std::string& text)
    {
        std::vector<PlsqlSession::Bind> binds{{"X0"}};
        if (session.run(text, binds) != OCI_SUCCESS)
            return "error " + std::to_string(session.error_code());
        return binds[0].text;
    }
    void run(PlsqlSession& session, const std::string& text)
    {
        ASSERT_EQ(session.run(text), OCI_SUCCESS) << text << "\n" << session.error_text();
    }
};

TEST_F(OciliteRecompile, ABlockFollowsTheDdlOfTheNamesItUsesInEitherSession)
{
    const std::string block = "begin :X0 := f; end;";
    run(*pl, "create or replace function f return varchar2 is begin return 'one'; end;");
    EXPECT_EQ(answer(*pl, block), "one");
    run(*pl, "create or replace function f return varchar2 is begin return 'two'; end;");
    EXPECT_EQ(answer(*pl, block), "two");
    run(*pl, "drop function f");
    EXPECT_EQ(answer(*pl, block), "error 6550");
    EXPECT_NE(pl->error_text().find("PLS-00201: identifier 'F' must be declared"),
              std::string::npos)
        << pl->error_text();

    // A unit that no longer compiles is reported where the block names it, before it runs.
    run(*pl, "create function f return varchar2 is begin return 'three'; end;");
    EXPECT_EQ(answer(*pl, block), "three");
    EXPECT_EQ(pl->run("create or replace function f return varchar2 is begin return nothing; end;"),
              OCI_SUCCESS_WITH_INFO);
    EXPECT_EQ(answer(*pl, block), "error 6550");
    EXPECT_NE(pl->error_text().find("is invalid"), std::string::npos) << pl->error_text();

    run(*pl, "create or replace function f return varchar2 is begin return 'three'; end;");
    EXPECT_EQ(answer(*pl, block), "three");
    auto other_login = db.login();
    ASSERT_EQ(other_login->rc, OCI_SUCCESS);
    PlsqlSession other(*other_login);
    run(other, "drop function f");
    EXPECT_EQ(answer(*pl, block), "error 6550");
}

// The units a block calls are looked up once while the catalog stays as it was; another
// session's replacement must reach the next run, whichever names the block also uses.
TEST_F(OciliteRecompile, ABlockCallsTheUnitAnotherSessionReplaced)
{
    auto other_login = db.login();
    ASSERT_EQ(other_login->rc, OCI_SUCCESS);
    PlsqlSession other(*other_login);
    run(*pl, "create or replace function f return varchar2 is begin return 'one'; end;");
    for (const std::string block : {"begin :X0 := f; end;", "begin :X0 := nvl(f, 'none'); end;"}) {
        SCOPED_TRACE(block);
        EXPECT_EQ(answer(*pl, block), "one");
        EXPECT_EQ(answer(*pl, block), "one");
        run(other, "create or replace function f return varchar2 is begin return 'two'; end;");
        EXPECT_EQ(answer(*pl, block), "two");
        run(other, "create or replace function f return varchar2 is begin return 'one'; end;");
        EXPECT_EQ(answer(*pl, block), "one");
    }
}

TEST_F(OciliteRecompile, ABlockFollowsTheSessionsDateFormat)
{
    const std::string block = "begin :X0 := to_char(to_date('2020-01-02', 'YYYY-MM-DD')); end;";
    EXPECT_EQ(answer(*pl, block), "2020-01-02 00:00:00");
    run(*pl, "alter session set nls_date_format = 'DD.MM.YYYY'");
    EXPECT_EQ(answer(*pl, block), "02.01.2020");
}

// A block run between two statements leaves what they read of the schema to the DDL itself.
TEST_F(OciliteRecompile, InsertsAroundBlocksSeeTheTableAsItIsNow)
{
    SqlSession& sql = pl->sql();
    run(*pl, "create table grown (a number(3))");
    run(*pl, "insert into grown values (1)");
    run(*pl, "begin null; end;");
    run(*pl, "alter table grown add (b varchar2(3))");
    run(*pl, "begin null; end;");
    EXPECT_EQ(sql.exec("insert into grown values (2, 'abcd')"), OCI_ERROR);
    EXPECT_EQ(sql.error_code(), 12899);
    run(*pl, "insert into grown values (3, 'abc')");
    EXPECT_EQ(sql.one("select count(*) from grown where b = 'abc'"), "1");
}

} // namespace
