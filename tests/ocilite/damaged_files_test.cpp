// A database file that is missing, empty or damaged refuses the login with errors naming the
// file (never a wrong password or an internal error), and is left as it was.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "sql_session.h"

namespace {

namespace fs = std::filesystem;

std::string file_of(const OciliteDb& db, const char* name)
{
    return db.home() + "/" + OciliteDb::tns() + "/" + name;
}

void overwrite(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

TEST(OciliteDamagedFiles, LoginNamesTheLostOrDamagedFile)
{
    const std::string kJunk = "not a database file, just some text of no use to anyone at all";
    struct Case {
        bool catalog;       // else the schema's own file, whose tables the catalog lists
        const char* damage; // nullptr: the file is removed
        int code;
        // A session of the database stays logged in meanwhile, having asked for the server's
        // version as the program does after its login.
        bool session_lives = false;
    };
    const Case kCases[] = {
        {false, nullptr, 1157},           {false, "", 1157},
        {false, kJunk.c_str(), 1578},     {true, kJunk.c_str(), 1578},
        {true, "", 1157},                 {true, kJunk.c_str(), 1578, true},
        {false, kJunk.c_str(), 1578, true},
    };
    for (const auto& c : kCases) {
        OciliteDb db;
        ASSERT_TRUE(db.ok()) << db.error();
        auto owner = db.login();
        ASSERT_EQ(owner->rc, OCI_SUCCESS) << owner->message;
        const std::string schema = SqlSession(*owner).one("select user from dual");
        if (c.session_lives) {
            OraText version[128];
            ASSERT_EQ(OCIServerVersion(owner->svc, owner->err, version, sizeof version,
                                       OCI_HTYPE_SVCCTX),
                      OCI_SUCCESS);
        } else {
            owner.reset();
        }
        const std::string path = file_of(db, c.catalog ? "catalog.db" : (schema + ".db").c_str());
        ASSERT_TRUE(fs::exists(path)) << path;
        if (c.damage)
            overwrite(path, c.damage);
        else
            fs::remove(path);
        auto login = db.login();
        EXPECT_EQ(login->rc, OCI_ERROR) << path;
        EXPECT_EQ(login->message.rfind("ORA-" + std::to_string(100000 + c.code).substr(1), 0), 0u)
            << path << "\n" << login->message;
        EXPECT_NE(login->message.find("ORA-01110: data file 1: '" + path + "'"), std::string::npos)
            << login->message;
        // Nothing was made or mended in its place.
        EXPECT_EQ(fs::exists(path), c.damage != nullptr) << path;
        if (c.damage) {
            std::ifstream in(path, std::ios::binary);
            EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), c.damage) << path;
        }
    }
}

TEST(OciliteDamagedFiles, ASchemaWithoutTablesGetsItsFileAtLogin)
{
    OciliteDb db;
    ASSERT_TRUE(db.ok()) << db.error();
    const std::string path = file_of(db, "SCOTT.db");
    fs::remove(path);
    auto login = db.login("SCOTT", "tiger");
    ASSERT_EQ(login->rc, OCI_SUCCESS) << login->message;
    EXPECT_TRUE(fs::exists(path));
}

} // namespace
