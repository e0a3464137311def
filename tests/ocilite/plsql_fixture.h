// The fixture of the PL/SQL tests: one logged-in session with DBMS_OUTPUT enabled, and the
// lines it printed joined for comparison.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "plsql_support.h"

class PlsqlFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(db.ok()) << db.error();
        l = db.login();
        ASSERT_EQ(l->rc, OCI_SUCCESS) << l->message;
        pl = std::make_unique<PlsqlSession>(*l);
        ASSERT_EQ(pl->run("begin dbms_output.enable(null); end;"), OCI_SUCCESS) << pl->error_text();
    }
    // Lines each followed by "|", so that an empty last line still shows.
    static std::string joined(const std::vector<std::string>& lines)
    {
        std::string out;
        for (const auto& s : lines)
            out += s + "|";
        return out;
    }
    OciliteDb db;
    std::unique_ptr<OciliteDb::Login> l;
    std::unique_ptr<PlsqlSession> pl;
};
