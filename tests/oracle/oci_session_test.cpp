// Sessions: login modes under both call sets, failures, expiry warning, the byte limit, connect
// texts, error positions and the call trace.
#include "oci_fixture.h"

#include "oracle/oci_cursor.h"
#include "oracle/oci_env.h"
#include "oracle/oci_error.h"
#include "oracle/oci_exec.h"
#include "oracle/oci_loader.h"
#include "oracle/oci_result.h"
#include "oracle/oci_trace.h"
#include "oracle/sql_secrets.h"
#include "support/u16.h"

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

using Account = int (*)(const char*, const char*, const char*, unsigned, char*, size_t);
using Warning = int (*)(const char*, const char*, int, char*, size_t);

} // namespace

// One call set a test: each login hashes its password, which is slow under the sanitizers.
class OciCallSetTest : public OciTest, public ::testing::WithParamInterface<const char*> {};

// Runs the same logins under the call set given by the parameter. Each one that succeeds is rolled
// back and logged out within its turn, so no session remains when the library is freed at the end.
TEST_P(OciCallSetTest, LoginAndLogoutInEveryMode)
{
    char text[256];
    auto account = reinterpret_cast<Account>(db->symbol("ocilite_admin_create_account"));
    ASSERT_EQ(account("TESTDB", "DBA1", "pw", 0x06, text, sizeof text), 0) << text;
    struct Case {
        const char16_t* user;
        const char16_t* password;
        int mode;
        int oci8_rc;
        const char* oci8_error;
        int oci7_rc; // OCI7 takes no connect mode
    };
    // The two result columns differ in one row: SCOTT as SYSDBA is refused under OCI8 but logs in
    // under OCI7, where the mode is not passed on. A wrong password fails under both.
    const Case cases[] = {
        {u"SCOTT", u"tiger", CONNECT_MODE_NORMAL, ORARC_OK, "", ORARC_OK},
        {u"scott", u"tiger", CONNECT_MODE_NORMAL, ORARC_OK, "", ORARC_OK},
        {u"", u"", CONNECT_MODE_NORMAL, ORARC_OK, "", ORARC_OK},
        {u"DBA1", u"pw", CONNECT_MODE_SYSDBA, ORARC_OK, "", ORARC_OK},
        {u"DBA1", u"pw", CONNECT_MODE_SYSOPER, ORARC_OK, "", ORARC_OK},
        {u"SCOTT", u"tiger", CONNECT_MODE_SYSDBA, ORARC_OCI_ERROR, "ORA-01031", ORARC_OK},
        {u"SCOTT", u"wrong", CONNECT_MODE_NORMAL, ORARC_OCI_ERROR, "ORA-01017", ORARC_OCI_ERROR},
    };
    const char* variant = GetParam();
    ASSERT_EQ(load(variant), ORARC_OK);
    // The empty variant stands for OCI8, and any other parameter is treated as OCI7.
    const bool oci7 = *variant != 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(variant) + " " + to_utf8(c.user) + " " + std::to_string(c.mode));
        // Cleared so that the error looked for below must come from this login.
        msg[0] = 0;
        int rc = -1;
        oci_session* s = login(c.user, c.password, c.mode, &rc);
        EXPECT_EQ(rc, oci7 ? c.oci7_rc : c.oci8_rc) << to_utf8(msg);
        if (!oci7 && *c.oci8_error) {
            EXPECT_NE(to_utf8(msg).find(c.oci8_error), std::string::npos) << to_utf8(msg);
        }
        if (rc == ORARC_OK) {
            ASSERT_NE(s, nullptr);
            EXPECT_EQ(s->oci7_mode, oci7 ? 1 : 0);
            EXPECT_EQ(oci_ora_rollback(s, msg), ORARC_OK);
            EXPECT_EQ(oci_ora_logout(s, msg), ORARC_OK) << to_utf8(msg);
        } else {
            EXPECT_EQ(s, nullptr);
        }
    }
    oci_free_library();
}

// Test names may not be empty, so the parameters are turned into words. Names must also be unique:
// a further non-empty variant would need a name of its own here.
INSTANTIATE_TEST_SUITE_P(CallSets, OciCallSetTest, ::testing::Values("", "no_oci8"),
                         [](const auto& info) { return *info.param != 0 ? "Oci7" : "Oci8"; });

TEST_F(OciTest, UnknownTnsNameAndOci7SwitchAndRollbackWithoutSession)
{
    ASSERT_EQ(load(), ORARC_OK);
    oci_session* s = nullptr;
    EXPECT_EQ(oci_login2(&s, u"SCOTT", u"tiger", u"NOWHERE", nullptr, 1, msg, nullptr),
              ORARC_OCI_ERROR);
    EXPECT_EQ(s, nullptr);
    EXPECT_NE(to_utf8(msg).find("ORA-12154"), std::string::npos) << to_utf8(msg);
    // With no session there is nothing to roll back, and that counts as success.
    EXPECT_EQ(oci_ora_rollback(nullptr, msg), ORARC_OK);

    // Makes new logins use OCI7 even though the loaded client offers OCI8 as well.
    g_oci_use_oci7 = 1;
    session = login(u"", u"");
    ASSERT_NE(session, nullptr) << to_utf8(msg);
    EXPECT_EQ(session->oci7_mode, 1);
    EXPECT_EQ(query_first(session, u"select ename from emp where empno = 7839"), u"KING");
    // An open session can change its call set in both directions; the same query is run before and
    // after the first change to show that the connection survives it.
    EXPECT_EQ(oci_set_oci7_mode(session, 0, msg), ORARC_OK) << to_utf8(msg);
    EXPECT_EQ(query_first(session, u"select ename from emp where empno = 7839"), u"KING");
    EXPECT_EQ(oci_set_oci7_mode(session, 1, msg), ORARC_OK) << to_utf8(msg);
    EXPECT_EQ(oci_ora_logout(session, msg), ORARC_OK) << to_utf8(msg);
    // Already logged out, so the fixture must not keep the pointer.
    session = nullptr;
}

TEST(OciTrace, TraceGoesToThePerUserFolderOnly)
{
    std::filesystem::path home = std::filesystem::temp_directory_path() / "oci-trace-home";
    // Removes what an interrupted run may have left, so the permissions checked below belong to a
    // folder made by this test.
    std::filesystem::remove_all(home);
    std::filesystem::create_directories(home);
    const char* old = std::getenv("XDG_DATA_HOME");
    // Copied because the pointer from getenv() may no longer hold the old value after setenv().
    std::string saved = old ? old : "";
    setenv("XDG_DATA_HOME", home.c_str(), 1);
    // Asking for the path also creates the folder, which the stat() below relies on.
    EXPECT_EQ(oci_trace_default_path(), (home / "tarnwick" / "ocitrc.txt").u16string());
    struct stat st {};
    ASSERT_EQ(stat((home / "tarnwick").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    // A variable that was not set is removed again and not set to an empty text, which would be a
    // different state.
    if (old)
        setenv("XDG_DATA_HOME", saved.c_str(), 1);
    else
        unsetenv("XDG_DATA_HOME");
    std::filesystem::remove_all(home);
}

TEST_F(OciTest, LoginReadsTheServerCharacterSetWhenTheServerShowsIt)
{
    ASSERT_EQ(load(), ORARC_OK);
    session = login(u"", u"");
    ASSERT_NE(session, nullptr) << to_utf8(msg);
    std::u16string value = query_first(
        session, u"select value from nls_database_parameters where parameter = 'NLS_CHARACTERSET'");
    // query_first() gives a failed query back as a text that starts with <error. In that case the
    // session is expected to hold an empty character set name.
    if (value.rfind(u"<error", 0) == 0)
        value.clear(); // a server that does not show it still logs in
    EXPECT_EQ(std::u16string(session->charset), value);
    // The flag follows from the name: JA16SJIS gives 1, AL32UTF8 gives 0.
    EXPECT_EQ(session->sjis_server, value.find(u"SJIS") != std::u16string::npos ? 1 : 0);
}

TEST_F(OciTest, PasswordInGracePeriodLogsInWithTheExpiryFlag)
{
    char text[256];
    auto warn = reinterpret_cast<Warning>(db->symbol("ocilite_admin_set_account_warning"));
    // Set before the login, which is where the server gives the warning.
    ASSERT_EQ(warn("TESTDB", "SCOTT", 28002, text, sizeof text), 0) << text;
    ASSERT_EQ(load(), ORARC_OK);
    int expiry = 0;
    // The login succeeds with a warning: the code is ORARC_OK, the session is usable, and msg
    // still carries the ORA text, so a filled msg alone does not mean failure.
    EXPECT_EQ(oci_login2(&session, u"SCOTT", u"tiger", u"TESTDB", nullptr, 1, msg, &expiry),
              ORARC_OK);
    EXPECT_EQ(expiry, 1);
    EXPECT_NE(to_utf8(msg).find("ORA-28002"), std::string::npos) << to_utf8(msg);
}

TEST_F(OciTest, ConnectLimitHoldsForConvertedBytes)
{
    ASSERT_EQ(load(), ORARC_OK);
    ASSERT_EQ(oci_init_env(msg), 0);
    // The byte counts below hold only for UTF-8, where あ takes three bytes.
    ASSERT_EQ(g_oci_code_page, 65001);
    struct Case {
        std::u16string password;
        int rc;
    };
    // ORARC_OCI_ERROR means here that the password got past the length check and was then refused
    // as wrong. 167 characters are far below 500, yet they are too long as 501 bytes, so the limit
    // cannot be counting characters.
    const Case cases[] = {
        {std::u16string(499, u'x'), ORARC_OCI_ERROR},
        {std::u16string(500, u'x'), ORARC_CONNECT_TOO_LONG},
        {std::u16string(166, u'あ'), ORARC_OCI_ERROR},        // 498 bytes
        {std::u16string(167, u'あ'), ORARC_CONNECT_TOO_LONG}, // 501 bytes
    };
    for (const auto& c : cases) {
        oci_session* s = nullptr;
        EXPECT_EQ(oci_login2(&s, u"SCOTT", c.password.c_str(), u"TESTDB", nullptr, 1, msg, nullptr),
                  c.rc)
            << c.password.size();
        EXPECT_EQ(s, nullptr);
    }
}

TEST(OciConnect, ConnectTextsSplitIntoUserPasswordAndTns)
{
    struct Case {
        const char16_t* text;
        const char16_t* user;
        const char16_t* password;
        const char16_t* tns;
    };
    // The first slash ends the user name and the last @ starts the TNS name, so a password may
    // contain both signs: scott/p@ss@db gives p@ss, and scott/a/b@db gives a/b. A part that is
    // absent comes back as an empty text.
    const Case cases[] = {
        {u"scott/tiger@db", u"scott", u"tiger", u"db"},
        {u"scott/tiger", u"scott", u"tiger", u""},
        {u"scott@db", u"scott", u"", u"db"},
        {u"scott", u"scott", u"", u""},
        {u"scott/p@ss@db", u"scott", u"p@ss", u"db"},
        {u"scott/a/b@db", u"scott", u"a/b", u"db"},
        {u"/@db", u"", u"", u"db"},
    };
    for (const auto& c : cases) {
        // The parser is told no sizes, so each of the three buffers must have this one.
        WCHAR user[OCI_CONNECT_BUF_SIZE], password[OCI_CONNECT_BUF_SIZE], tns[OCI_CONNECT_BUF_SIZE];
        oci_parse_connect_str(c.text, user, password, tns);
        EXPECT_EQ(std::u16string(user), c.user) << to_utf8(c.text);
        EXPECT_EQ(std::u16string(password), c.password) << to_utf8(c.text);
        EXPECT_EQ(std::u16string(tns), c.tns) << to_utf8(c.text);
    }
}

TEST(OciErrors, PositionsCountRowsAndCharacters)
{
    struct Case {
        int code_page;
        const char* sql;
        int offset;
        int row;
        int col;
    };
    // The offset counts bytes from 0, while row and column start at 1. In "ab\r\ncde" offset 6 is
    // the e, the third character of row 2. A two-byte Shift_JIS or three-byte UTF-8 character
    // moves the column by one, but the four-byte one moves it by two, as it takes two UTF-16
    // units.
    const Case cases[] = {
        {0, "select", 0, 1, 1},
        {0, "ab\r\ncde", 6, 2, 3},
        {0, "a\nb\nc", 4, 3, 1},
        {0, "\x82\xA0x", 2, 1, 2},
        {65001, "\xE3\x81\x82x", 3, 1, 2},
        {65001, "\xF0\x9F\x98\x80x", 4, 1, 3},
    };
    for (const auto& c : cases) {
        g_oci_code_page = c.code_page;
        int row = 0, col = 0;
        oci_err_pos(c.sql, c.offset, &row, &col);
        EXPECT_EQ(row, c.row) << c.sql;
        EXPECT_EQ(col, c.col) << c.sql;
    }
    g_oci_code_page = 0;
}

TEST_F(OciTest, ErrorsArePositionedAndNameTheMissingTable)
{
    ASSERT_EQ(load(), ORARC_OK);
    session = login(u"", u"");
    ASSERT_NE(session, nullptr) << to_utf8(msg);
    std::u16string text = query_first(session, u"select *\r\n  from no_such_table x");
    // The table name starts in the second line after two spaces, "from" and another space, which
    // makes column 8.
    EXPECT_EQ(to_utf8(text).rfind("<error: [row:2,col:8] ORA-00942", 0), 0u) << to_utf8(text);
    EXPECT_EQ(session->last_error, 942);
    // The session keeps the name as the statement wrote it, in lower case.
    EXPECT_EQ(std::u16string(session->err_object), u"no_such_table");
}

TEST_F(OciTest, TraceRecordsCallsButNoSecrets)
{
    ASSERT_EQ(load(), ORARC_OK);
    std::filesystem::path path = std::filesystem::path(db->home()) / "trace" / "ocitrc.txt";
    std::filesystem::create_directories(path.parent_path());
    // Switched on before the login, which receives the trace path and is itself one of the
    // recorded calls.
    g_oci_trace = 1;
    std::u16string wpath = path.u16string();
    ASSERT_EQ(oci_login2(&session, u"", u"", u"TESTDB", wpath.c_str(), 1, msg, nullptr), ORARC_OK);
    // The result is not checked, because only the traced text matters: both the new and the
    // replaced password must be masked in it.
    oci_exec_sql(session, u"alter user scott identified by \"s3cret\" replace tiger", msg);
    oci_cursor cursor;
    oci_init_cursor(&cursor);
    ASSERT_EQ(oci_cre_cursor(session, &cursor, u"select ename from emp where ename = :n", msg),
              ORARC_OK);
    // The trace may name the placeholder :n but must not show the value bound to it.
    EXPECT_EQ(oci_bind_str(session, &cursor, u":n", u"topsecret", msg), ORARC_OK);
    oci_close_cursor(session, &cursor, msg);
    // Fails on purpose to put an error entry into the trace.
    oci_exec_sql(session, u"select * from missing_table", msg);
    EXPECT_EQ(oci_ora_logout(session, msg), ORARC_OK);
    session = nullptr;
    oci_session* failed = nullptr;
    // A failed login is traced as well, with user and TNS name but without the password.
    EXPECT_EQ(oci_login2(&failed, u"SCOTT", u"hunter2", u"TESTDB", wpath.c_str(), 1, msg, nullptr),
              ORARC_OCI_ERROR);

    std::ifstream in(path);
    std::stringstream all;
    all << in.rdbuf();
    std::string trace = all.str();
    // These entries prove that the calls were really recorded; without them the search for secrets
    // below would also pass on an empty file.
    for (const char* want : {"\nlogin\n---\n", "identified by *** replace ***", "bind: :n\n",
                             "error in oci8_exec_non_block_cursor", "\nlogout\n---\n",
                             "\n---\nerror in oci_login2:\n user:SCOTT tns:TESTDB\n"})
        EXPECT_NE(trace.find(want), std::string::npos) << want << "\n" << trace;
    for (const char* secret : {"s3cret", "tiger", "topsecret", "hunter2"})
        EXPECT_EQ(trace.find(secret), std::string::npos) << secret;
    struct stat st {};
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    // Only the owner may read or write the trace file.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST(OciTrace, SecretsAreMasked)
{
    struct Case {
        std::u16string sql, masked;
    };
    // The password is replaced together with its own quotes, while whatever ends it stays: the
    // semicolon, the rest of the statement or the closing quote of a string. Keywords match in any
    // case. Text inside a string literal is masked where the string is run as SQL, as with execute
    // immediate or dbms_sql.parse, but not where it is plain data in a select.
    const Case kCases[] = {
        {u"CREATE USER a IDENTIFIED BY pw;", u"CREATE USER a IDENTIFIED BY ***;"},
        {u"create database link l connect to u identified by \"p w\" using 'x'",
         u"create database link l connect to u identified by *** using 'x'"},
        {u"alter user scott identified by new1 replace old1",
         u"alter user scott identified by *** replace ***"},
        {u"connect scott/tiger@TESTDB", u"connect scott/***@TESTDB"},
        {u"  CONN scott/\"t ig\" as sysdba", u"  CONN scott/*** as sysdba"},
        {u"begin execute immediate 'alter user u identified by p1'; end;",
         u"begin execute immediate 'alter user u identified by ***'; end;"},
        {u"begin dbms_utility.exec_ddl_statement('create user u identified by \"p''x\"'); end;",
         u"begin dbms_utility.exec_ddl_statement('create user u identified by ***'); end;"},
        {u"begin Sys.Dbms_Sql.Parse(c, 'Alter User u Identified By p2', 1); end;",
         u"begin Sys.Dbms_Sql.Parse(c, 'Alter User u Identified By ***', 1); end;"},
        {u"begin dbms_credential.create_credential('c', 'u', password => 'p1'); end;",
         u"begin dbms_credential.create_credential('c', 'u', password => ***); end;"},
        // Data and other statements stay as written.
        {u"select 'identified by x' from dual", u"select 'identified by x' from dual"},
        {u"create user a identified externally", u"create user a identified externally"},
        {u"select * from emp connect by prior empno = mgr",
         u"select * from emp connect by prior empno = mgr"},
    };
    for (const auto& c : kCases)
        EXPECT_EQ(to_utf8(mask_sql_secrets(c.sql)), to_utf8(c.masked)) << to_utf8(c.sql);
}
