// The PL/SQL interpreter: blocks with their DBMS_OUTPUT and errors, binds in and out.
#include <gtest/gtest.h>

#include "plsql_support.h"

namespace {

class OciliteBlocks : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(db.ok()) << db.error();
        l = db.login();
        ASSERT_EQ(l->rc, OCI_SUCCESS) << l->message;
        pl = std::make_unique<PlsqlSession>(*l);
        ASSERT_EQ(pl->run("begin dbms_output.enable(null); end;"), OCI_SUCCESS)
            << pl->error_text();
    }
    std::string joined(const std::vector<std::string>& lines)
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

struct BlockCase {
    const char* block;
    const char* output; // lines joined with "|"
    const char* error;  // the error text, empty when the block succeeds
};

TEST_F(OciliteBlocks, BlocksPrintWhatTheServerPrints)
{
    const BlockCase cases[] = {
        {"begin dbms_output.put_line('hello'); end;", "hello|", ""},
    };
    for (const auto& c : cases) {
        pl->run(c.block);
        EXPECT_EQ(pl->error_text(), c.error) << c.block;
        EXPECT_EQ(joined(pl->output()), c.output) << c.block;
    }
}

} // namespace
