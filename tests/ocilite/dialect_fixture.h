// The fixture of the dialect tests: a table of statements, each with the rows it must return
// (or the ORA error it must raise), run on the demo schema through the OCI interface.
#pragma once

#include <gtest/gtest.h>

#include "statement_cases.h"

class OciliteDialect : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(db.ok()) << db.error();
        l = db.login();
        ASSERT_EQ(l->rc, OCI_SUCCESS);
        sql = std::make_unique<SqlSession>(*l);
    }
    void run(const std::vector<Case>& cases) { check_cases(*sql, cases); }
    OciliteDb db;
    std::unique_ptr<OciliteDb::Login> l;
    std::unique_ptr<SqlSession> sql;
};
