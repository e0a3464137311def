// The fixture of the PL/SQL tests: one logged-in session with DBMS_OUTPUT enabled, the lines
// it printed joined for comparison, and a table of blocks with their output or error.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "plsql_support.h"

class PlsqlFixture : public ::testing::Test {
public:
    // Lines each followed by "|", so that an empty last line still shows.
    static std::string joined(const std::vector<std::string>& lines)
    {
        std::string out;
        for (const auto& s : lines)
            out += s + "|";
        return out;
    }

protected:
    void SetUp() override
    {
        ASSERT_TRUE(db.ok()) << db.error();
        l = db.login();
        ASSERT_EQ(l->rc, OCI_SUCCESS) << l->message;
        pl = std::make_unique<PlsqlSession>(*l);
        ASSERT_EQ(pl->run("begin dbms_output.enable(null); end;"), OCI_SUCCESS) << pl->error_text();
    }
    OciliteDb db;
    std::unique_ptr<OciliteDb::Login> l;
    std::unique_ptr<PlsqlSession> pl;
};

struct OraBlockCase {
    std::string block;
    const char* output; // lines joined with "|"
    int error;          // the ORA number the block fails with, 0 when it succeeds
};

inline void run_ora_block_cases(PlsqlSession& pl, const std::vector<OraBlockCase>& cases)
{
    for (const auto& c : cases) {
        pl.run(c.block);
        EXPECT_EQ(pl.error_code(), c.error) << c.block << "\n" << pl.error_text();
        EXPECT_EQ(PlsqlFixture::joined(pl.output()), c.output) << c.block;
    }
}
