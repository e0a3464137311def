// Logging in: credentials, modes, warnings, unknown names, and that no password is stored in
// the clear.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "ocilite/api/admin_api.h"
#include "ocilite/core/password.h"
#include "sql_session.h"

namespace {

// One login attempt and its expected outcome. A code of 0 means no error message is checked, and
// who is null where the login is refused, as it is read only after a success.
struct LoginCase {
    const char* user;
    const char* password;
    ub4 mode;
    sword rc;
    int code;
    const char* who; // USER after login
};

TEST(OciliteLogin, CredentialsAndModes)
{
    OciliteDb db(false);
    ASSERT_TRUE(db.ok()) << db.error();
    char msg[256];
    ASSERT_EQ(ocilite_admin_create_account(OciliteDb::tns(), "DBA1", "secret",
                                           OCILITE_ACCOUNT_SYSDBA, msg, sizeof msg),
              0);
    ASSERT_EQ(ocilite_admin_create_account(OciliteDb::tns(), "SCOTT", "tiger",
                                           OCILITE_ACCOUNT_EXTERNAL, msg, sizeof msg),
              0);
    // User names match in either case but passwords do not, and an unknown user gets the same
    // ORA-01017 as a wrong password. Asking for a privilege the account lacks gives ORA-01031
    // instead, even with the right password. The SYSDBA flag does not cover SYSOPER, and a SYSDBA
    // session runs as SYS, not under the account's own name.
    const LoginCase cases[] = {
        {"SCOTT", "tiger", OCI_DEFAULT, OCI_SUCCESS, 0, "SCOTT"},
        {"scott", "tiger", OCI_DEFAULT, OCI_SUCCESS, 0, "SCOTT"},
        {"SCOTT", "TIGER", OCI_DEFAULT, OCI_ERROR, 1017, nullptr},
        {"NOBODY", "tiger", OCI_DEFAULT, OCI_ERROR, 1017, nullptr},
        {"SCOTT", "tiger", OCI_SYSDBA, OCI_ERROR, 1031, nullptr},
        {"DBA1", "secret", OCI_SYSDBA, OCI_SUCCESS, 0, "SYS"},
        {"DBA1", "secret", OCI_SYSOPER, OCI_ERROR, 1031, nullptr},
    };
    for (const auto& c : cases) {
        auto l = db.login(c.user, c.password, c.mode);
        EXPECT_EQ(l->rc, c.rc) << c.user << " " << l->message;
        if (c.code) {
            // The codes in the table have four digits, so "ORA-0" plus 1017 gives the nine
            // characters "ORA-01017". A five-digit code would need the prefix without the zero, as
            // in the warnings test below.
            EXPECT_EQ(l->message.substr(0, 9), "ORA-0" + std::to_string(c.code)) << c.user;
        } else if (l->rc == OCI_SUCCESS) {
            SqlSession sql(*l);
            EXPECT_EQ(sql.one("select user from dual"), c.who);
        }
    }
}

TEST(OciliteLogin, ExternalCredentialsUseTheOsUserSchemaOnlyWhenAllowed)
{
    OciliteDb db(true);
    ASSERT_TRUE(db.ok()) << db.error();
    // With no user or password given, the session lands in a schema that holds the demo tables and
    // is not SCOTT.
    auto l = db.login();
    ASSERT_EQ(l->rc, OCI_SUCCESS) << l->message;
    SqlSession sql(*l);
    EXPECT_EQ(sql.one("select count(*) from dept"), "4");
    EXPECT_EQ(sql.one("select emp_seq.nextval from dual"), "10000");
    EXPECT_NE(sql.one("select user from dual"), "SCOTT");
    // SCOTT has a password but no external login: a password login of it works, and once
    // granted, it sees the demo through the owner's schema name.
    ASSERT_EQ(sql.exec("grant select on dept to scott"), OCI_SUCCESS) << sql.error_text();
    auto scott = db.login("SCOTT", "tiger");
    ASSERT_EQ(scott->rc, OCI_SUCCESS);
    SqlSession s2(*scott);
    // The owner's schema name depends on the operating system user running the test, so it is
    // asked of the session, not written out.
    std::string owner = sql.one("select user from dual");
    EXPECT_EQ(s2.one("select count(*) from " + owner + ".dept"), "4");
}

TEST(OciliteLogin, UnknownTnsNameAndPasswordWarnings)
{
    OciliteDb db(false);
    ASSERT_TRUE(db.ok()) << db.error();
    // The attach is tried on bare handles because the name must be refused there, before any user
    // or password is involved.
    OCIEnv* env = nullptr;
    OCIError* err = nullptr;
    OCIServer* srv = nullptr;
    OCIEnvCreate(&env, OCI_THREADED, nullptr, nullptr, nullptr, nullptr, 0, nullptr);
    OCIHandleAlloc(env, reinterpret_cast<void**>(&err), OCI_HTYPE_ERROR, 0, nullptr);
    OCIHandleAlloc(env, reinterpret_cast<void**>(&srv), OCI_HTYPE_SERVER, 0, nullptr);
    // An unknown plain name, a path-like name, a host and service form and a name with a space all
    // end in ORA-12154. The same server handle is reused, so a failed attach must leave it fit for
    // another try.
    for (const char* name : {"NOSUCHDB", "..", "host:1521/NOSUCH", "A B"}) {
        EXPECT_EQ(OCIServerAttach(srv, err, reinterpret_cast<const OraText*>(name),
                                  static_cast<sb4>(strlen(name)), 0),
                  OCI_ERROR);
        EXPECT_EQ(error_of(err), 12154) << name;
    }
    // The environment is freed last because the other two handles were allocated from it.
    OCIHandleFree(srv, OCI_HTYPE_SERVER);
    OCIHandleFree(err, OCI_HTYPE_ERROR);
    OCIHandleFree(env, OCI_HTYPE_ENV);

    char msg[256];
    // The second round sets its warning over the first, and the message must then begin with
    // ORA-28011. A warned login answers OCI_SUCCESS_WITH_INFO and still yields a working session,
    // which the query proves.
    for (int warning : {28002, 28011}) {
        ASSERT_EQ(
            ocilite_admin_set_account_warning(OciliteDb::tns(), "SCOTT", warning, msg, sizeof msg),
            0);
        auto l = db.login("SCOTT", "tiger");
        EXPECT_EQ(l->rc, OCI_SUCCESS_WITH_INFO);
        EXPECT_EQ(l->message.substr(0, 9), "ORA-" + std::to_string(warning));
        SqlSession sql(*l);
        EXPECT_EQ(sql.one("select 1 from dual"), "1");
    }
}

TEST(OciliteLogin, PasswordsAreStoredOnlyAsSaltedHashes)
{
    OciliteDb db(false);
    ASSERT_TRUE(db.ok()) << db.error();
    char msg[256];
    ASSERT_EQ(ocilite_admin_create_account(OciliteDb::tns(), "ALICE", "tiger", 0, msg, sizeof msg),
              0);
    // The write-ahead log is searched too, because SQLite may keep freshly written pages there
    // before they reach the main file.
    for (const char* file : {"/TESTDB/catalog.db", "/TESTDB/catalog.db-wal"}) {
        std::ifstream in(db.home() + file, std::ios::binary);
        // The extra parentheses around the first argument keep this from being parsed as a
        // function declaration.
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_EQ(bytes.find("tiger"), std::string::npos) << file;
    }
    // A catalog that others were let read is private again after a login.
    namespace fs = std::filesystem;
    const std::string catalog = db.home() + "/TESTDB/catalog.db";
    fs::permissions(catalog, fs::perms::group_read | fs::perms::others_read, fs::perm_options::add);
    auto scott = db.login("SCOTT", "tiger");
    auto alice = db.login("ALICE", "tiger");
    EXPECT_EQ(scott->rc, OCI_SUCCESS);
    EXPECT_EQ(alice->rc, OCI_SUCCESS);
    // Only the group and other bits are compared; the owner's own permissions are left out of the
    // check.
    EXPECT_EQ(fs::status(catalog).permissions() & (fs::perms::group_all | fs::perms::others_all),
              fs::perms::none);
}

// Hashes stored by earlier releases must keep matching: PBKDF2-HMAC-SHA256 against digests
// of the standard construction, with a key longer than a block and messages whose padding
// takes a second block or fills one exactly.
TEST(OciliteLogin, PasswordHashesAreTheStandardDigests)
{
    // Turns raw bytes into lower-case hex, since PasswordHash takes its salt in that form: "salt"
    // becomes "73616c74". The unsigned loop variable keeps bytes above 127 from giving a negative
    // index.
    auto hex_of = [](const std::string& bytes) {
        static const char kDigits[] = "0123456789abcdef";
        std::string hex;
        for (unsigned char c : bytes)
            hex += {kDigits[c >> 4], kDigits[c & 15]};
        return hex;
    };
    struct Case {
        std::string password;
        std::string salt;
        int iterations;
        const char* digest;
    };
    // SHA-256 works on 64-byte blocks. The 70-byte password exceeds one, so HMAC hashes it first.
    // PBKDF2 appends a 4-byte block number to the salt: 54 + 4 = 58 bytes leave too little room
    // for the 9 bytes padding needs at least, and 60 + 4 = 64 fill the block exactly.
    const Case cases[] = {
        {"password", "salt", 1, "1205e6fc161dddfb14f8287977a37bcd63783cab6d92f937beb974ae29ac28af"},
        {"password", "salt", 2, "ae47278a53b4057655595c429dcdabb20d3bd8ece4dcaa1d80193424c1e15c69"},
        {"password", "salt", 4096,
         "c5e478d59288c841aa530db6845c4c8d962893a001ce4e11a4963873aa98134a"},
        {std::string(70, 'k'), "salt", 3,
         "4ba3260ffd428c64d96cca0053c650980d43a80b139cbcab2f255d0f283184fd"},
        {"tiger", std::string(54, '\x01'), 5,
         "0e31be46435f3943f34b0ce4b204bd4bb4b52e642a611fb9d41c16633c058347"},
        {"tiger", std::string(60, '\x02'), 2,
         "cdeb57f1950cfc79de68443a375b509d67b35e9d8f85b050d328c6ea486eed0d"},
    };
    for (const Case& c : cases) {
        const ocilite::PasswordHash stored{hex_of(c.salt), c.digest, c.iterations};
        EXPECT_TRUE(ocilite::password_matches(c.password, stored)) << c.digest;
        EXPECT_FALSE(ocilite::password_matches(c.password + "x", stored)) << c.digest;
    }
    // A new hash is checked only by matching against it, not against a fixed digest.
    const ocilite::PasswordHash fresh = ocilite::password_hash_new("tiger");
    EXPECT_TRUE(ocilite::password_matches("tiger", fresh));
    EXPECT_FALSE(ocilite::password_matches("Tiger", fresh));
}

// The catalog's connection is kept between logins: a database made again in the same place
// must be read from its own new file, never from what the kept connection held.
TEST(OciliteLogin, ADatabaseMadeAgainInItsPlaceIsReadAfresh)
{
    OciliteDb db(false);
    ASSERT_TRUE(db.ok()) << db.error();
    char msg[256];
    ASSERT_EQ(ocilite_admin_create_account(OciliteDb::tns(), "ALICE", "tiger", 0, msg, sizeof msg),
              0);
    // This login comes before the removal so that a catalog connection is already being kept when
    // the files disappear.
    EXPECT_EQ(db.login("ALICE", "tiger")->rc, OCI_SUCCESS);
    std::filesystem::remove_all(db.home() + "/" + OciliteDb::tns());
    ASSERT_EQ(ocilite_admin_create_database(OciliteDb::tns(), msg, sizeof msg), 0) << msg;
    // The account returns under the same name with another password, so the next two logins tell
    // the catalogs apart: "tiger" would pass only against the old one, "lion" only against the
    // new.
    ASSERT_EQ(ocilite_admin_create_account(OciliteDb::tns(), "ALICE", "lion", 0, msg, sizeof msg),
              0);
    EXPECT_EQ(db.login("ALICE", "tiger")->rc, OCI_ERROR);
    auto alice = db.login("ALICE", "lion");
    ASSERT_EQ(alice->rc, OCI_SUCCESS) << alice->message;
    EXPECT_EQ(SqlSession(*alice).one("select user from dual"), "ALICE");
}

} // namespace
