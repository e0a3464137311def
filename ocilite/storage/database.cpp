// Database folders and the catalog file of accounts, settings and directory aliases.
#include "database.h"

#include <pwd.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <vector>

#include "catalog_lease.h"
#include "dictionary_views.h"
#include "file_faults.h"
#include "io_errors.h"
#include "sqlite_query.h"

namespace ocilite {
namespace {

const char kCatalogSchema[] =
    "PRAGMA journal_mode=WAL;"
    "CREATE TABLE IF NOT EXISTS accounts(name TEXT PRIMARY KEY, salt TEXT, hash TEXT,"
    " iterations INTEGER, external INTEGER, sysdba INTEGER, sysoper INTEGER, warning INTEGER);"
    "CREATE TABLE IF NOT EXISTS settings(key TEXT PRIMARY KEY, value TEXT);"
    "CREATE TABLE IF NOT EXISTS directories(name TEXT PRIMARY KEY, path TEXT);"
    "CREATE TABLE IF NOT EXISTS sequences(schema TEXT, name TEXT, next INTEGER, increment INTEGER,"
    " minvalue INTEGER, maxvalue INTEGER, cycle INTEGER, cache INTEGER, order_flag TEXT,"
    " PRIMARY KEY (schema, name));"
    "CREATE TABLE IF NOT EXISTS comments(schema TEXT, table_name TEXT, column_name TEXT, text TEXT,"
    " PRIMARY KEY (schema, table_name, column_name));";

// Compiles when the catalog is made already: its set-up (which made it a WAL file first) then has
// nothing to do, and compiling this reads the file once where the set-up's statements read it
// once each. dict prefixes the table names.
std::string catalog_made_query(const std::string& dict)
{
    std::string sql = "SELECT 1 FROM ";
    const char* separator = "";
    for (const char* table : {"accounts", "settings", "directories", "sequences", "comments"}) {
        sql += separator + dict + table;
        separator = ", ";
    }
    return sql;
}

// An error's text as the admin interface reports it, without the final line break.
std::string in_words(const ErrorRecord& e)
{
    return e.text.substr(0, e.text.size() - 1);
}

// The folder at path with those above it; msg tells which could not be made and why.
bool make_dirs(const std::string& path, std::string& msg)
{
    for (size_t pos = 1; pos <= path.size(); ++pos) {
        if (pos == path.size() || path[pos] == '/') {
            std::string part = path.substr(0, pos);
            if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) {
                msg = in_words(file_fault_error({part, FileOperation::create, errno}));
                return false;
            }
        }
    }
    return true;
}

// Why a write of the catalog's, or a schema file's, failed: the I/O error naming the file when
// rc tells of one.
std::string write_failure(sqlite3* db, int rc, const std::string& file)
{
    if (!engine_file_failure(rc))
        return sqlite3_errmsg(db);
    return in_words(engine_file_error(rc, file, db ? sqlite3_system_errno(db) : 0));
}

// The engine's process-wide settings, made before its first use in the process. Its memory
// statistics would take one global lock around every allocation of every connection, and
// nothing here reads them (no soft heap limit, no memory status). A host that used the engine
// first keeps its settings: the call then changes nothing.
void configure_engine()
{
    static std::once_flag once;
    std::call_once(once, [] { sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0); });
}

} // namespace

std::string os_user_schema()
{
    // The user database is read once per user id, not at every login with external credentials
    // (it may be a file or a directory service). Sessions log in on several threads at once.
    static std::mutex known_mutex;
    static uid_t known_uid = 0;
    static std::string known_name;
    const uid_t uid = geteuid();
    {
        std::lock_guard lock(known_mutex);
        if (!known_name.empty() && known_uid == uid)
            return known_name;
    }
    // getpwuid's one static record would be shared between those threads.
    struct passwd record {};
    struct passwd* pw = nullptr;
    std::vector<char> buffer(16384);
    getpwuid_r(uid, &record, buffer.data(), buffer.size(), &pw);
    if (pw && pw->pw_name && *pw->pw_name) {
        std::lock_guard lock(known_mutex);
        known_uid = uid;
        known_name = ascii_upper(pw->pw_name);
        return known_name;
    }
    const char* u = std::getenv("USER");
    return ascii_upper(u ? u : "OCILITE");
}

std::string Database::home()
{
    if (const char* h = std::getenv("OCILITE_HOME"); h && *h)
        return h;
    if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x)
        return std::string(x) + "/ocilite";
    const char* home = std::getenv("HOME");
    return std::string(home ? home : "/tmp") + "/.local/share/ocilite";
}

bool Database::valid_name(const std::string& tns)
{
    if (tns.empty() || tns.size() > 128 || tns[0] == '.')
        return false;
    for (char c : tns)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '.' || c == '-'))
            return false;
    return true;
}

std::string Database::folder_of(const std::string& tns)
{
    return home() + "/" + ascii_upper(tns);
}

bool Database::exists(const std::string& tns)
{
    if (!valid_name(tns))
        return false;
    struct stat st;
    return stat((folder_of(tns) + "/catalog.db").c_str(), &st) == 0;
}

bool Database::create(const std::string& tns, std::string& msg)
{
    if (!valid_name(tns)) {
        msg = "invalid database name";
        return false;
    }
    if (!make_dirs(folder_of(tns), msg))
        return false;
    Database db(tns);
    return static_cast<bool>(db.open_catalog(msg));
}

Database::Database(std::string tns)
    : tns_(ascii_upper(std::move(tns))), catalog_(catalog_keeper(folder() + "/catalog.db"))
{
    configure_engine();
    use_file_layer();
}

std::string Database::schema_file(const std::string& schema) const
{
    return folder() + "/" + schema + ".db";
}

CatalogLease Database::open_catalog(std::string& msg) const
{
    static const std::string made = catalog_made_query("");
    return CatalogLease(*catalog_, folder() + "/catalog.db", made.c_str(), kCatalogSchema, msg);
}

ErrorRecord Database::catalog_failure() const
{
    std::string msg;
    CatalogLease db(open_catalog(msg));
    int rc = db ? sqlite3_exec(db.get(), "SELECT count(*) FROM sqlite_schema", nullptr, nullptr,
                               nullptr) &
                      0xFF
                : db.failure();
    if (rc == SQLITE_NOTADB || rc == SQLITE_CORRUPT)
        return data_file_error(1578, folder() + "/catalog.db");
    return db.file_error(rc);
}

sqlite3* Database::take_catalog_connection() const
{
    return ocilite::take_catalog_connection(*catalog_, folder() + "/catalog.db");
}

bool Database::prepare_dictionary(ErrorRecord& err) const
{
    // Making the dictionary reports a failure in words (and may roll back after it): the file
    // layer tells whether the catalog's files failed it.
    FileFaultWatch watch;
    std::string msg;
    CatalogLease db(open_catalog(msg));
    if (db && ensure_dictionary(db.get(), msg))
        return true;
    if (!watch.failed(err))
        err = ora_error(600, "dictionary], [" + msg);
    return false;
}

namespace {

// Seeding writes the dictionary's own tables (and comments) only.
int seed_authorizer(void*, int action, const char* a1, const char*, const char*, const char*)
{
    switch (action) {
    case SQLITE_INSERT:
    case SQLITE_UPDATE:
    case SQLITE_DELETE:
        return a1 && (std::strncmp(a1, "dict_", 5) == 0 || std::strcmp(a1, "comments") == 0 ||
                      std::strcmp(a1, "sqlite_sequence") == 0)
                   ? SQLITE_OK
                   : SQLITE_DENY;
    case SQLITE_SELECT:
    case SQLITE_READ:
    case SQLITE_FUNCTION:
    case SQLITE_TRANSACTION:
    case SQLITE_RECURSIVE:
        return SQLITE_OK;
    default:
        return SQLITE_DENY;
    }
}

} // namespace

bool Database::seed_dictionary(const std::string& sql, std::string& msg) const
{
    CatalogLease db(open_catalog(msg));
    if (!db || !ensure_dictionary(db.get(), msg))
        return false;
    sqlite3_set_authorizer(db.get(), seed_authorizer, nullptr);
    char* err = nullptr;
    if (sqlite3_exec(db.get(), sql.c_str(), nullptr, nullptr, &err) == SQLITE_OK)
        return true;
    msg = err ? err : "cannot seed the dictionary";
    sqlite3_free(err);
    return false;
}

std::optional<Account> Database::account(const std::string& name, ErrorRecord* failure) const
{
    std::string msg;
    CatalogLease db(open_catalog(msg));
    if (!db) {
        if (failure)
            *failure = db.file_error(db.failure());
        return std::nullopt;
    }
    bool read = true;
    auto a = read_account(db.get(), "", name, read);
    if (!a && failure)
        *failure = db.file_error(sqlite3_errcode(db.get()));
    return a;
}

std::optional<Account> Database::read_account(sqlite3* db, const std::string& dict,
                                              const std::string& name, bool& read)
{
    SqliteQuery s(db, "SELECT name, salt, hash, iterations, external, sysdba, sysoper, warning, "
                      "rowid FROM " +
                          dict + "accounts WHERE name = ?");
    s.bind(1, name);
    const int rc = s.st ? sqlite3_step(s.st) : SQLITE_ERROR;
    read = rc == SQLITE_ROW || rc == SQLITE_DONE;
    if (rc != SQLITE_ROW)
        return std::nullopt;
    Account a;
    a.name = s.text(0);
    a.password = {s.text(1), s.text(2), static_cast<int>(s.num(3))};
    a.external = s.num(4) != 0;
    a.sysdba = s.num(5) != 0;
    a.sysoper = s.num(6) != 0;
    a.warning = static_cast<int>(s.num(7));
    a.id = s.num(8);
    return a;
}

bool Database::catalog_made(sqlite3* db, const std::string& dict)
{
    const std::string sql = catalog_made_query(dict);
    sqlite3_stmt* st = nullptr;
    const bool made = sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) == SQLITE_OK;
    sqlite3_finalize(st);
    return made && dictionary_current(db, dict);
}

bool Database::put_account(const Account& a, std::string& msg)
{
    // The schema file exists from the account's creation, so other sessions can attach it; it is
    // made first, so that a folder where it cannot be made leaves no account without one.
    sqlite3* schema = nullptr;
    std::string path = schema_file(a.name);
    int rc =
        sqlite3_open_v2(path.c_str(), &schema, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc == SQLITE_OK)
        rc = sqlite3_exec(schema, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK)
        msg = write_failure(schema, rc, path);
    sqlite3_close_v2(schema);
    chmod(path.c_str(), 0600);
    if (rc != SQLITE_OK)
        return false;
    CatalogLease db(open_catalog(msg));
    if (!db)
        return false;
    SqliteQuery s(db.get(), "INSERT OR REPLACE INTO accounts VALUES(?,?,?,?,?,?,?,?)");
    s.bind(1, a.name).bind(2, a.password.salt_hex).bind(3, a.password.hash_hex);
    s.bind(4, static_cast<long long>(a.password.iterations)).bind(5, (long long)a.external);
    s.bind(6, (long long)a.sysdba).bind(7, (long long)a.sysoper).bind(8, (long long)a.warning);
    if (s.done())
        return true;
    msg = write_failure(db.get(), sqlite3_errcode(db.get()), folder() + "/catalog.db");
    return false;
}

bool Database::drop_account(const std::string& name, std::string& msg)
{
    CatalogLease db(open_catalog(msg));
    if (!db)
        return false;
    SqliteQuery s(db.get(), "DELETE FROM accounts WHERE name = ?");
    s.bind(1, name);
    if (!s.done() || sqlite3_changes(db.get()) == 0) {
        msg = "no such account: " + name;
        return false;
    }
    for (const char* suffix : {".db", ".db-wal", ".db-shm"})
        unlink((folder() + "/" + name + suffix).c_str());
    return true;
}

std::string Database::setting(const std::string& key, const std::string& fallback) const
{
    std::string msg;
    CatalogLease db(open_catalog(msg));
    if (!db)
        return fallback;
    SqliteQuery s(db.get(), "SELECT value FROM settings WHERE key = ?");
    s.bind(1, key);
    return s.row() ? s.text(0) : fallback;
}

bool Database::put_setting(const std::string& key, const std::string& value, std::string& msg)
{
    CatalogLease db(open_catalog(msg));
    if (!db)
        return false;
    SqliteQuery s(db.get(), "INSERT OR REPLACE INTO settings VALUES(?,?)");
    s.bind(1, key).bind(2, value);
    if (s.done())
        return true;
    msg = write_failure(db.get(), sqlite3_errcode(db.get()), folder() + "/catalog.db");
    return false;
}

std::optional<std::string> Database::directory(const std::string& alias) const
{
    std::string msg;
    CatalogLease db(open_catalog(msg));
    if (!db)
        return std::nullopt;
    SqliteQuery s(db.get(), "SELECT path FROM directories WHERE name = ?");
    s.bind(1, alias);
    if (!s.row())
        return std::nullopt;
    return s.text(0);
}

bool Database::put_directory(const std::string& alias, const std::string& path, std::string& msg)
{
    CatalogLease db(open_catalog(msg));
    if (!db)
        return false;
    SqliteQuery s(db.get(), "INSERT OR REPLACE INTO directories VALUES(?,?)");
    s.bind(1, ascii_upper(alias)).bind(2, path);
    if (s.done())
        return true;
    msg = write_failure(db.get(), sqlite3_errcode(db.get()), folder() + "/catalog.db");
    return false;
}

} // namespace ocilite
