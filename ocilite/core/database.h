// A database is a folder under $OCILITE_HOME named after its TNS name: catalog.db holds the
// accounts (salted hashes), settings and directory aliases; one SQLite file per schema.
// Used by sessions at login and by the admin interface. Every call holds the catalog connection
// the Database keeps (catalog_lease.h) for its own duration, so any thread may call.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ascii.h"
#include "catalog_lease.h"
#include "errors.h"
#include "password.h"

struct sqlite3;

namespace ocilite {

struct Account {
    long long id = 0; // USER_ID in the dictionary
    std::string name;
    PasswordHash password;
    bool external = false;
    bool sysdba = false;
    bool sysoper = false;
    int warning = 0; // 0, 28002 or 28011: reported at every login with the password
};

class Database {
public:
    // $OCILITE_HOME, else $XDG_DATA_HOME/ocilite, else ~/.local/share/ocilite.
    static std::string home();
    // A TNS name is a plain word (letters, digits, _ . -), so it can never name another path.
    static bool valid_name(const std::string& tns);
    static std::string folder_of(const std::string& tns);
    static bool exists(const std::string& tns);
    static bool create(const std::string& tns, std::string& msg);

    explicit Database(std::string tns);
    const std::string& tns() const { return tns_; }
    std::string folder() const { return folder_of(tns_); }
    std::string schema_file(const std::string& schema) const;

    // No account of that name; failure (when given) is set to the I/O error when the catalog's
    // files failed the look-up.
    std::optional<Account> account(const std::string& name, ErrorRecord* failure = nullptr) const;
    // The account of that name read through db, where the catalog's tables are named with the
    // prefix dict; read is false when the query failed rather than found none.
    static std::optional<Account> read_account(sqlite3* db, const std::string& dict,
                                               const std::string& name, bool& read);
    // Whether the catalog read through db (table names prefixed by dict) is made and its
    // dictionary current, so that a login has nothing to set up in it.
    static bool catalog_made(sqlite3* db, const std::string& dict);
    bool put_account(const Account& a, std::string& msg);
    bool drop_account(const std::string& name, std::string& msg);
    std::string setting(const std::string& key, const std::string& fallback) const;
    bool put_setting(const std::string& key, const std::string& value, std::string& msg);
    std::optional<std::string> directory(const std::string& alias) const;
    // Why the catalog cannot be read: ORA-01578 when it is not a whole database, the I/O error
    // when its files fail; empty when it reads.
    ErrorRecord catalog_failure() const;
    // The catalog connection kept for look-ups, handed over to a session that needs one of its
    // own (its schema already read); null when there is none to hand over. The caller closes it.
    sqlite3* take_catalog_connection() const;
    // Creates or updates the data dictionary's tables and views in the catalog.
    bool prepare_dictionary(ErrorRecord& err) const;
    // Runs SQL on the catalog's dictionary tables (the admin interface's seeding of Oracle-only
    // properties); the accounts and settings stay out of its reach.
    bool seed_dictionary(const std::string& sql, std::string& msg) const;
    bool put_directory(const std::string& alias, const std::string& path, std::string& msg);

private:
    CatalogLease open_catalog(std::string& msg) const;
    std::string tns_;
    // Shared by the Databases of this folder, closed with the last of them.
    std::shared_ptr<CatalogKeeper> catalog_;
};

// The operating-system user's schema name, for external credentials.
std::string os_user_schema();

} // namespace ocilite
