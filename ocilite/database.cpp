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
#include <vector>

#include "catalog_lease.h"
#include "dictionary_views.h"
#include "sqlite_query.h"

namespace ocilite {
namespace {

// Keeps each database as a folder holding catalog.db and one SQLite file per schema. The static
// functions turn a name into a folder and check or create it; a Database object then works on that
// folder. Nearly every method takes a CatalogLease through open_catalog, tests it, runs its
// statement and lets the lease go on return. The text below is handed over with each such lease,
// and its IF NOT EXISTS clauses let it run again on a catalog that already has the tables.
const char kCatalogSchema[] =
    "PRAGMA journal_mode=WAL;"
    "CREATE TABLE IF NOT EXISTS accounts(name TEXT PRIMARY KEY, salt TEXT, hash TEXT,"
    " iterations INTEGER, external INTEGER, sysdba INTEGER, sysoper INTEGER, warning INTEGER);"
    "CREATE TABLE IF NOT EXISTS settings(key TEXT PRIMARY KEY, value TEXT);"
    "CREATE TABLE IF NOT EXISTS directories(name TEXT PRIMARY KEY, path TEXT);"
    "CREATE TABLE IF NOT EXISTS sequences(schema TEXT, name TEXT, next INTEGER, increment INTEGER,"
    " minvalue INTEGER, maxvalue INTEGER, cycle INTEGER, cache INTEGER, PRIMARY KEY (schema, "
    "name));"
    "CREATE TABLE IF NOT EXISTS comments(schema TEXT, table_name TEXT, column_name TEXT, text TEXT,"
    " PRIMARY KEY (schema, table_name, column_name));";

// Makes each missing folder along the path, outermost first: /a/b tries /a, then /a/b. Starting at
// 1 keeps a leading slash from giving an empty part.
bool make_dirs(const std::string& path)
{
    for (size_t pos = 1; pos <= path.size(); ++pos) {
        if (pos == path.size() || path[pos] == '/') {
            std::string part = path.substr(0, pos);
            // An existing folder is the usual case for the outer parts, so EEXIST is no failure.
            // New folders are open to their owner only.
            if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST)
                return false;
        }
    }
    return true;
}

} // namespace

// Uses the effective user's account name, then USER, then OCILITE, always in upper case.
std::string os_user_schema()
{
    // Sessions log in on several threads at once: getpwuid's one static record would be shared.
    struct passwd record {};
    struct passwd* pw = nullptr;
    std::vector<char> buffer(16384);
    getpwuid_r(geteuid(), &record, buffer.data(), buffer.size(), &pw);
    // pw stays null when the lookup fails or finds no entry. The name points into buffer and is
    // copied here.
    std::string name = pw && pw->pw_name ? pw->pw_name : "";
    if (name.empty()) {
        const char* u = std::getenv("USER");
        name = u ? u : "OCILITE";
    }
    return ascii_upper(name);
}

// A variable set to an empty string counts as unset for the first two, so the search goes on to
// the next.
std::string Database::home()
{
    if (const char* h = std::getenv("OCILITE_HOME"); h && *h)
        return h;
    if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x)
        return std::string(x) + "/ocilite";
    const char* home = std::getenv("HOME");
    return std::string(home ? home : "/tmp") + "/.local/share/ocilite";
}

// The name becomes a single folder name: a slash is not in the allowed set, and refusing a leading
// dot also rules out "." and "..".
bool Database::valid_name(const std::string& tns)
{
    if (tns.empty() || tns.size() > 128 || tns[0] == '.')
        return false;
    for (char c : tns)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '.' || c == '-'))
            return false;
    return true;
}

// Upper-casing makes names that differ only in case share one folder. The name is not checked
// here; exists and create call valid_name first.
std::string Database::folder_of(const std::string& tns)
{
    return home() + "/" + ascii_upper(tns);
}

// Only the presence of catalog.db is tested; a folder without it is no database, and a damaged
// catalog still counts.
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
    // The folder has to come first, since SQLite creates a database file but not the folder it
    // lies in.
    if (!make_dirs(folder_of(tns))) {
        msg = std::string("cannot create the database folder: ") + std::strerror(errno);
        return false;
    }
    Database db(tns);
    return static_cast<bool>(db.open_catalog(msg));
}

Database::Database(std::string tns)
    : tns_(ascii_upper(std::move(tns))), catalog_(catalog_keeper(folder() + "/catalog.db"))
{
}

// The schema name is used exactly as given, so its case must match that of the account's name.
std::string Database::schema_file(const std::string& schema) const
{
    return folder() + "/" + schema + ".db";
}

CatalogLease Database::open_catalog(std::string& msg) const
{
    return CatalogLease(*catalog_, folder() + "/catalog.db", kCatalogSchema, msg);
}

bool Database::catalog_unreadable() const
{
    std::string msg;
    CatalogLease db(open_catalog(msg));
    // Opening a SQLite file does not read it, so a small query forces the read. The mask reduces
    // an extended code to its primary one: 267 becomes 11, SQLITE_CORRUPT.
    int rc = db ? sqlite3_exec(db.get(), "SELECT count(*) FROM sqlite_schema", nullptr, nullptr,
                               nullptr) & 0xFF
                : db.failure();
    // Other failures, such as a busy catalog, do not count as unreadable.
    return rc == SQLITE_NOTADB || rc == SQLITE_CORRUPT || rc == SQLITE_CANTOPEN;
}

sqlite3* Database::take_catalog_connection() const
{
    // The qualifier is needed: inside the class the bare name would find this method, not the free
    // function.
    return ocilite::take_catalog_connection(*catalog_, folder() + "/catalog.db");
}

bool Database::prepare_dictionary(std::string& msg) const
{
    CatalogLease db(open_catalog(msg));
    return db && ensure_dictionary(db.get(), msg);
}

namespace {

// Seeding writes the dictionary's own tables (and comments) only.
int seed_authorizer(void*, int action, const char* a1, const char*, const char*, const char*)
{
    // For these three write actions SQLite passes the table's name as a1.
    switch (action) {
    case SQLITE_INSERT:
    case SQLITE_UPDATE:
    case SQLITE_DELETE:
        // sqlite_sequence is the table where SQLite keeps its AUTOINCREMENT counters.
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
    // ensure_dictionary must run before the authorizer is set, which would refuse any table it
    // creates.
    if (!db || !ensure_dictionary(db.get(), msg))
        return false;
    sqlite3_set_authorizer(db.get(), seed_authorizer, nullptr);
    char* err = nullptr;
    // The script may hold several statements; sqlite3_exec stops at the first that fails.
    if (sqlite3_exec(db.get(), sql.c_str(), nullptr, nullptr, &err) == SQLITE_OK)
        return true;
    // The message is copied before the buffer SQLite allocated for it is freed.
    msg = err ? err : "cannot seed the dictionary";
    sqlite3_free(err);
    return false;
}

// An unopenable catalog gives an empty list too, so the caller cannot tell it from one without
// accounts.
std::vector<std::string> Database::schemas() const
{
    std::vector<std::string> out;
    std::string msg;
    CatalogLease db(open_catalog(msg));
    if (!db)
        return out;
    SqliteQuery s(db.get(), "SELECT name FROM accounts ORDER BY name");
    while (s.row())
        out.push_back(s.text(0));
    return out;
}

// Gives nullopt both for an unknown name and for a catalog that does not open. Columns are read by
// position from 0, so the SELECT list and the indices below must change together.
std::optional<Account> Database::account(const std::string& name) const
{
    std::string msg;
    CatalogLease db(open_catalog(msg));
    if (!db)
        return std::nullopt;
    SqliteQuery s(db.get(),
           "SELECT name, salt, hash, iterations, external, sysdba, sysoper, warning, rowid FROM "
           "accounts"
           " WHERE name = ?");
    s.bind(1, name);
    if (!s.row())
        return std::nullopt;
    Account a;
    a.name = s.text(0);
    a.password = {s.text(1), s.text(2), static_cast<int>(s.num(3))};
    a.external = s.num(4) != 0;
    a.sysdba = s.num(5) != 0;
    a.sysoper = s.num(6) != 0;
    a.warning = static_cast<int>(s.num(7));
    // The id is SQLite's rowid, which the table does not declare. Since put_account replaces the
    // whole row, storing an existing account again can change it.
    a.id = s.num(8);
    return a;
}

bool Database::put_account(const Account& a, std::string& msg)
{
    CatalogLease db(open_catalog(msg));
    if (!db)
        return false;
    // With no column list the values follow the order in kCatalogSchema, so a column added there
    // needs a value here.
    SqliteQuery s(db.get(), "INSERT OR REPLACE INTO accounts VALUES(?,?,?,?,?,?,?,?)");
    s.bind(1, a.name).bind(2, a.password.salt_hex).bind(3, a.password.hash_hex);
    s.bind(4, static_cast<long long>(a.password.iterations)).bind(5, (long long)a.external);
    s.bind(6, (long long)a.sysdba).bind(7, (long long)a.sysoper).bind(8, (long long)a.warning);
    if (!s.done()) {
        msg = sqlite3_errmsg(db.get());
        return false;
    }
    // The schema file exists from the account's creation, so other sessions can attach it.
    sqlite3* schema = nullptr;
    std::string path = schema_file(a.name);
    int rc =
        sqlite3_open_v2(path.c_str(), &schema, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    // This writes the file's header, as opening alone may leave nothing on disk; the mode is
    // stored in the file and holds for later connections. An existing schema file keeps its
    // contents.
    if (rc == SQLITE_OK)
        rc = sqlite3_exec(schema, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
    // SQLite usually returns a handle even when the open fails, for reading the message, so it is
    // closed on either outcome; closing null does nothing.
    if (rc != SQLITE_OK)
        msg = schema ? sqlite3_errmsg(schema) : "cannot create the schema file";
    sqlite3_close_v2(schema);
    chmod(path.c_str(), 0600);
    return rc == SQLITE_OK;
}

bool Database::drop_account(const std::string& name, std::string& msg)
{
    CatalogLease db(open_catalog(msg));
    if (!db)
        return false;
    SqliteQuery s(db.get(), "DELETE FROM accounts WHERE name = ?");
    s.bind(1, name);
    // A DELETE that matches no row still succeeds, so the change count is what reveals an unknown
    // name.
    if (!s.done() || sqlite3_changes(db.get()) == 0) {
        msg = "no such account: " + name;
        return false;
    }
    // The WAL and shared-memory files go too, so that a later account of the same name does not
    // start beside old ones. Missing files are ignored.
    for (const char* suffix : {".db", ".db-wal", ".db-shm"})
        unlink((folder() + "/" + name + suffix).c_str());
    return true;
}

// The fallback serves both a missing key and a catalog that does not open.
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
    msg = sqlite3_errmsg(db.get());
    return false;
}

// The alias is compared as given while put_directory stores it in upper case, so pass it
// upper-cased: one stored as tmp is found as TMP.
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
    // Storing an alias again replaces its path.
    SqliteQuery s(db.get(), "INSERT OR REPLACE INTO directories VALUES(?,?)");
    s.bind(1, ascii_upper(alias)).bind(2, path);
    if (s.done())
        return true;
    msg = sqlite3_errmsg(db.get());
    return false;
}

} // namespace ocilite
