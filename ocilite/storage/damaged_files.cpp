// A database file that is missing, empty or not a database where the catalog says data lives:
// the login is refused with the server's errors for a lost or corrupted data file, naming the
// file, and the file is left as it is for whoever mends it.
#include <sqlite3.h>
#include <sys/stat.h>

#include "damaged_files.h"
#include "io_errors.h"
#include "sqlite_query.h"

namespace ocilite {

bool catalog_damaged(const Database& d, ErrorRecord& err)
{
    std::string path = d.folder() + "/catalog.db";
    struct stat st {};
    if (stat(path.c_str(), &st) != 0 || st.st_size == 0) {
        err = data_file_error(1157, path);
        return true;
    }
    err = d.catalog_failure();
    return !err.empty();
}

bool schema_file_lost(const Database& d, const std::string& schema, ErrorRecord& err)
{
    std::string path = d.schema_file(schema);
    struct stat st {};
    if (stat(path.c_str(), &st) != 0 || st.st_size == 0) {
        // A schema without tables has nothing to lose: its file is made at its first login.
        sqlite3* cat = nullptr;
        bool listed = false;
        std::string catalog = d.folder() + "/catalog.db";
        if (sqlite3_open_v2(catalog.c_str(), &cat, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
            SqliteQuery q(cat, "SELECT 1 FROM dict_objects WHERE owner = ?1 AND object_type IN "
                               "('TABLE', 'VIEW', 'INDEX') LIMIT 1");
            listed = q.bind(1, schema).row();
        }
        sqlite3_close_v2(cat);
        if (!listed)
            return false;
        err = data_file_error(1157, path);
        return true;
    }
    return false;
}

bool schema_file_unreadable(sqlite3* db, const std::string& path, ErrorRecord& err)
{
    int rc = sqlite3_exec(db, "SELECT count(*) FROM sqlite_schema", nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK)
        return false;
    err = engine_file_failure(rc) ? engine_file_error(rc, path, sqlite3_system_errno(db))
                                  : data_file_error(1578, path);
    return true;
}

} // namespace ocilite
