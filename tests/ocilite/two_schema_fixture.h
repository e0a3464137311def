// A fixture with two sessions on one database: the database owner's and SCOTT's, for tests of
// what one schema sees of the other's objects.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "ocilite/api/admin_api.h"
#include "sql_session.h"

class TwoSchemaFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(db.ok()) << db.error();
        owner_login = db.login();
        scott_login = db.login("SCOTT", "tiger");
        ASSERT_EQ(owner_login->rc, OCI_SUCCESS);
        ASSERT_EQ(scott_login->rc, OCI_SUCCESS);
        owner = std::make_unique<SqlSession>(*owner_login);
        scott = std::make_unique<SqlSession>(*scott_login);
        owner_name = owner->one("select user from dual");
    }
    // An account DBA1 (password "secret") that may connect AS SYSDBA.
    void create_dba_account()
    {
        using CreateAccount =
            int (*)(const char*, const char*, const char*, unsigned, char*, size_t);
        auto create = reinterpret_cast<CreateAccount>(db.symbol("ocilite_admin_create_account"));
        ASSERT_NE(create, nullptr);
        char msg[256] = "";
        ASSERT_EQ(
            create(OciliteDb::tns(), "DBA1", "secret", OCILITE_ACCOUNT_SYSDBA, msg, sizeof msg), 0)
            << msg;
    }
    void run(SqlSession& s, const std::string& sql)
    {
        ASSERT_EQ(s.exec(sql), OCI_SUCCESS) << sql << "\n" << s.error_text();
    }
    // SCOTT's table T holding one row (x = 1), on which the owner has every right: the table
    // two sessions wait and write on.
    void make_shared_table()
    {
        run(*scott, "create table t (x number)");
        run(*scott, "insert into t values (1)");
        run(*scott, "commit");
        run(*scott, "grant all on t to " + owner_name);
    }
    OciliteDb db;
    std::unique_ptr<OciliteDb::Login> owner_login, scott_login;
    std::unique_ptr<SqlSession> owner, scott;
    std::string owner_name;
};
