// ocilite-admin as a user runs it: passwords from standard input or a file, never from the
// command line; databases and the demo schema.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "admin_tool.h"
#include "sql_session.h"

namespace {

TEST(OciliteAdmin, AccountsFromTheCommandLine)
{
    OciliteDb db(false);
    ASSERT_TRUE(db.ok()) << db.error();
    EXPECT_EQ(run_ocilite_admin({"create-user", OciliteDb::tns(), "alice"}, "wonder\n"), 0);
    EXPECT_EQ(db.login("ALICE", "wonder")->rc, OCI_SUCCESS);
    // A password on the command line is not taken.
    EXPECT_EQ(run_ocilite_admin({"create-user", OciliteDb::tns(), "bob", "secret"}), 2);
    EXPECT_EQ(db.login("BOB", "secret")->rc, OCI_ERROR);
    std::string file = db.home() + "/pw.txt";
    std::ofstream(file) << "from-file\n";
    EXPECT_EQ(run_ocilite_admin(
                  {"create-user", OciliteDb::tns(), "carol", "--sysdba", "--password-file", file}),
              0);
    EXPECT_EQ(db.login("CAROL", "from-file", OCI_SYSDBA)->rc, OCI_SUCCESS);
    EXPECT_EQ(run_ocilite_admin({"drop-user", OciliteDb::tns(), "carol"}), 0);
    EXPECT_EQ(db.login("CAROL", "from-file")->rc, OCI_ERROR);
}

TEST(OciliteAdmin, DatabasesAndDemoFromTheCommandLine)
{
    OciliteDb db(false);
    ASSERT_TRUE(db.ok()) << db.error();
    EXPECT_EQ(run_ocilite_admin({"create-db", "SECOND"}), 0);
    EXPECT_EQ(run_ocilite_admin({"load-demo", "SECOND"}), 0);
    EXPECT_EQ(run_ocilite_admin({"load-demo", "NOSUCH"}), 1);
    // Input it never reads, more than a pipe holds, fails the call, not the test program.
    EXPECT_EQ(run_ocilite_admin({"load-demo", "NOSUCH"}, std::string(1 << 20, 'x')), -1);
    EXPECT_TRUE(std::filesystem::exists(db.home() + "/SECOND/catalog.db"));
}

} // namespace
