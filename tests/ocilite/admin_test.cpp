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

// A script the administrator runs keeps the database's rights but meets every refusal a session
// meets: the engine's names, functions and statements stay out of reach.
TEST(OciliteAdmin, ScriptsMeetTheRefusalsOfASession)
{
    OciliteDb db;
    ASSERT_TRUE(db.ok()) << db.error();
    const std::string file = db.home() + "/script.sql";
    auto run = [&](const std::string& statements) {
        std::ofstream(file) << statements;
        return run_ocilite_admin({"run-script", OciliteDb::tns(), "SCOTT", file});
    };
    for (const char* refused : {"create table sqlite_master (a number)",
                                "create table t_admin as select sqlite_version() v from dual",
                                "create view v_admin as select * from sqlite_schema"}) {
        EXPECT_EQ(run(refused), 1) << refused;
    }
    EXPECT_EQ(run("create table t_admin (a number)\n/\ninsert into t_admin values (1)\n/\n"
                  "create public synonym t_admin for scott.t_admin\n"),
              0);
    auto login = db.login("SCOTT", "tiger");
    SqlSession scott(*login);
    EXPECT_EQ(scott.one("select count(*) from t_admin"), "1") << scott.error_text();
    EXPECT_EQ(scott.one("select count(*) from user_tables where table_name like 'SQLITE%'"), "0");
}

} // namespace
