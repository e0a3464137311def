// A disk that fills, a folder that turns read-only and a file that will not open: logins and
// statements are refused with the server's I/O error naming the file and the system's reason
// (never a wrong password, a corrupted block or success), what was committed stays, and the
// session or the next login works once the fault is gone.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "ocilite/api/admin_api.h"
#include "sql_session.h"

namespace {

namespace fs = std::filesystem;

const char kFullDisk[] = "Error: 28: No space left on device\n";
const char kNoAccess[] = "Error: 13: Permission denied\n";
const char kReadFails[] = "Error: 5: Input/output error\n";

// The file knob stays set for one step of a case only.
struct FileFault {
    explicit FileFault(const std::string& spec) { ocilite_set_knob("file_fault", spec.c_str()); }
    ~FileFault() { ocilite_set_knob("file_fault", ""); }
};

std::string folder_of(const OciliteDb& db)
{
    return db.home() + "/" + OciliteDb::tns() + "/";
}

// The error's text: first the error, then the file, then the system's reason.
void expect_file_error(const std::string& text, const char* code, const std::string& file,
                       const char* reason)
{
    EXPECT_EQ(text.rfind(code, 0), 0u) << text;
    EXPECT_NE(text.find("'" + file + "'"), std::string::npos) << file << "\n" << text;
    EXPECT_NE(text.find(reason), std::string::npos) << text;
    EXPECT_EQ(text.find("ORA-01017"), std::string::npos) << text;
    EXPECT_EQ(text.find("ORA-01578"), std::string::npos) << text;
}

TEST(OciliteFileFaults, LoginsSayWhichFileFailedAndWhy)
{
    OciliteDb db(false);
    ASSERT_TRUE(db.ok()) << db.error();
    // A database made afresh, whose first login makes the data dictionary.
    const std::string folder = folder_of(db);
    fs::remove_all(folder);
    char msg[512];
    ASSERT_EQ(ocilite_admin_create_database(OciliteDb::tns(), msg, sizeof msg), 0) << msg;
    for (const char* user : {"SCOTT", "ALLEN"})
        ASSERT_EQ(ocilite_admin_create_account(OciliteDb::tns(), user, "tiger", 0, msg, sizeof msg),
                  0)
            << msg;
    struct Case {
        const char* what;
        std::string fault;
        const char* code;
        std::string file;
        const char* reason;
        bool new_schema_file = false; // SCOTT's file is made at this login
        bool old_dictionary = false;  // the dictionary is made again at this login
    };
    const Case kCases[] = {
        {"first login of a database on a full disk", "write:ENOSPC", "ORA-01114",
         folder + "catalog.db-shm", kFullDisk},
        {"a login that brings the dictionary up to date on a full disk",
         "write:ENOSPC:catalog.db-wal", "ORA-01114", folder + "catalog.db-wal", kFullDisk, false,
         true},
        {"a login that makes its schema's file on a full disk", "write:ENOSPC:SCOTT", "ORA-01114",
         folder + "SCOTT.db-journal", kFullDisk, true},
        {"a read-only folder", "create:EACCES:" + folder, "ORA-01119", folder + "catalog.db-wal",
         kNoAccess},
        {"a schema file that cannot be opened", "open:EACCES:SCOTT.db", "ORA-01157",
         folder + "SCOTT.db", kNoAccess},
        {"a schema file that cannot be read", "read:EIO:SCOTT.db", "ORA-01115", folder + "SCOTT.db",
         kReadFails},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.what);
        if (c.new_schema_file)
            fs::remove(folder + "SCOTT.db");
        if (c.old_dictionary) {
            ASSERT_EQ(ocilite_admin_seed_dictionary(OciliteDb::tns(),
                                                    "DELETE FROM dict_meta WHERE key = 'views'",
                                                    msg, sizeof msg),
                      0)
                << msg;
        }
        {
            FileFault fault(c.fault);
            auto login = db.login("SCOTT", "tiger");
            EXPECT_EQ(login->rc, OCI_ERROR);
            expect_file_error(login->message, c.code, c.file, c.reason);
        }
        auto login = db.login("SCOTT", "tiger");
        ASSERT_EQ(login->rc, OCI_SUCCESS) << login->message;
        EXPECT_EQ(SqlSession(*login).one("select count(*) from user_tables"), "0");
    }
    // Another schema's file opens when a statement first names the schema: one that cannot be
    // opened fails that statement, saying why, and never the login.
    FileFault fault("open:EACCES:ALLEN.db");
    auto login = db.login("SCOTT", "tiger");
    ASSERT_EQ(login->rc, OCI_SUCCESS) << login->message;
    SqlSession scott(*login);
    EXPECT_NE(scott.exec("select * from allen.t"), OCI_SUCCESS);
    expect_file_error(scott.error_text(), "ORA-01157", folder + "ALLEN.db", kNoAccess);
}

TEST(OciliteFileFaults, WritesThatFailLoseNothingCommitted)
{
    OciliteDb db(false);
    ASSERT_TRUE(db.ok()) << db.error();
    char msg[512];
    ASSERT_EQ(ocilite_admin_create_account(OciliteDb::tns(), "DBA1", "secret",
                                           OCILITE_ACCOUNT_SYSDBA, msg, sizeof msg),
              0)
        << msg;
    const std::string folder = folder_of(db);
    struct Case {
        const char* what;
        std::string fault;
        const char* statement; // run under the fault after an uncommitted insert
        const char* code;
        std::string file;
        const char* reason;
        const char* after; // shows the session usable once the fault is gone
    };
    const Case kCases[] = {
        {"COMMIT on a full disk", "write:ENOSPC", "commit", "ORA-01114", folder + "SYS.db-wal",
         kFullDisk, "commit"},
        {"CREATE TABLE on a full disk", "write:ENOSPC", "create table u (n number)", "ORA-01114",
         folder + "SYS.db-wal", kFullDisk, "create table u (n number)"},
        {"NEXTVAL, whose draw the catalog keeps, on a full disk", "write:ENOSPC:catalog.db",
         "insert into t values (s.nextval)", "ORA-01114", folder + "catalog.db-wal", kFullDisk,
         "insert into t values (s.nextval)"},
        {"CREATE USER in a read-only folder", "create:EACCES:" + folder,
         "create user alice identified by secret", "ORA-01119", folder + "ALICE.db", kNoAccess,
         "create user alice identified by secret"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.what);
        auto login = db.login("DBA1", "secret", OCI_SYSDBA);
        ASSERT_EQ(login->rc, OCI_SUCCESS) << login->message;
        SqlSession s(*login);
        ASSERT_EQ(s.exec("create table t (n number)"), OCI_SUCCESS) << s.error_text();
        ASSERT_EQ(s.exec("create sequence s start with 10"), OCI_SUCCESS) << s.error_text();
        ASSERT_EQ(s.exec("insert into t values (1)"), OCI_SUCCESS) << s.error_text();
        ASSERT_EQ(s.exec("commit"), OCI_SUCCESS) << s.error_text();
        ASSERT_EQ(s.exec("insert into t values (2)"), OCI_SUCCESS) << s.error_text();
        {
            FileFault fault(c.fault);
            EXPECT_EQ(s.exec(c.statement), OCI_ERROR);
            expect_file_error(s.error_text(), c.code, c.file, c.reason);
        }
        EXPECT_EQ(s.exec(c.after), OCI_SUCCESS) << s.error_text();
        EXPECT_EQ(s.one("select min(n) from t"), "1");
        // A value drawn is drawn once.
        EXPECT_EQ(s.one("select count(*) - count(distinct n) from t"), "0");
        auto again = db.login("DBA1", "secret", OCI_SYSDBA);
        ASSERT_EQ(again->rc, OCI_SUCCESS) << again->message;
        EXPECT_EQ(SqlSession(*again).one("select min(n) from t"), "1");
        ASSERT_EQ(s.exec("drop table t"), OCI_SUCCESS) << s.error_text();
        ASSERT_EQ(s.exec("drop sequence s"), OCI_SUCCESS) << s.error_text();
    }
}

} // namespace
