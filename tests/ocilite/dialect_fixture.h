// The fixture of the dialect tests: a table of statements, each with the rows it must return
// (or the ORA error it must raise), run on the demo schema through the OCI interface.
#pragma once

#include <gtest/gtest.h>

#include "sql_session.h"

struct Case {
    const char* sql;
    Rows rows; // empty with code set: the statement fails
    int code = 0;
};

class OciliteDialect : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(db.ok()) << db.error();
        l = db.login();
        ASSERT_EQ(l->rc, OCI_SUCCESS);
        sql = std::make_unique<SqlSession>(*l);
    }
    void run(const std::vector<Case>& cases)
    {
        for (const auto& c : cases) {
            std::string text = c.sql;
            bool query = text.rfind("select", 0) == 0 || text.rfind("with", 0) == 0;
            Rows got;
            if (query)
                got = sql->query(text);
            else
                sql->exec(text);
            if (c.code) {
                EXPECT_EQ(sql->error_code(), c.code) << c.sql << "\n" << sql->error_text();
            } else {
                EXPECT_EQ(sql->error_code(), 0) << c.sql << "\n" << sql->error_text();
                EXPECT_EQ(got, c.rows) << c.sql;
            }
        }
    }
    OciliteDb db;
    std::unique_ptr<OciliteDb::Login> l;
    std::unique_ptr<SqlSession> sql;
};
