// The main session of the program's layers (g_session) logged in as SCOTT to the test database
// that an OciliteDb made: what the document and editor tests that run statements start from.
#pragma once

#include "support/ocilite_db.h"
#include "support/qt_app.h"

#include <gtest/gtest.h>

#include <memory>

// Loads the client and logs g_session in; the reason of a failure in the result.
::testing::AssertionResult LoginScottAsMainSession();

// A fixture on a fresh database without the demo schema, with g_session logged in to it.
class ScottSessionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        EnsureTestApplication();
        m_db = std::make_unique<OciliteDb>(false);
        ASSERT_TRUE(m_db->ok()) << m_db->error();
        ASSERT_TRUE(LoginScottAsMainSession());
    }

    std::unique_ptr<OciliteDb> m_db;
};
