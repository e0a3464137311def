// A fixture with one logged-in session on a fresh demo database and its SQL helper: the start of
// most of ocilite's statement tests.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "sql_session.h"

class OneSessionFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(db.ok()) << db.error();
        l = db.login();
        ASSERT_EQ(l->rc, OCI_SUCCESS) << l->message;
        sql = std::make_unique<SqlSession>(*l);
    }
    OciliteDb db;
    std::unique_ptr<OciliteDb::Login> l;
    std::unique_ptr<SqlSession> sql;
};
