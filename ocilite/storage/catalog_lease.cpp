// Leases of the catalog connection the Databases of one folder share.
#include "catalog_lease.h"

#include <sqlite3.h>
#include <sys/stat.h>

#include <map>
#include <utility>

#include "io_errors.h"

namespace ocilite {
namespace {

// Whether the file at path is still the one the keeper opened (false when it is gone).
bool same_file(const CatalogKeeper& keeper, const std::string& path)
{
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && st.st_dev == keeper.device && st.st_ino == keeper.inode;
}

// Runs setup on db unless made compiles there; a file that cannot be read gets setup, which then
// tells why (err as sqlite3_exec gives it).
int set_up(sqlite3* db, const char* made, const char* setup, char*& err)
{
    // Compiling the made statement is the test: it resolves its table names against the schema
    // without running anything, so it fails while they are missing. On success err stays
    // untouched.
    sqlite3_stmt* st = nullptr;
    const bool done = sqlite3_prepare_v2(db, made, -1, &st, nullptr) == SQLITE_OK;
    sqlite3_finalize(st);
    return done ? SQLITE_OK : sqlite3_exec(db, setup, nullptr, nullptr, &err);
}

} // namespace

CatalogKeeper::~CatalogKeeper()
{
    // A null db is a harmless no-op here, as after take_catalog_connection has handed the
    // connection away.
    sqlite3_close_v2(db);
}

std::shared_ptr<CatalogKeeper> catalog_keeper(const std::string& path)
{
    static std::mutex registry_mutex;
    static std::map<std::string, std::weak_ptr<CatalogKeeper>> registry;
    std::lock_guard lock(registry_mutex);
    // Entries whose keeper has died are dropped on each call, so the map does not grow with every
    // path once opened.
    for (auto it = registry.begin(); it != registry.end();)
        it = it->second.expired() ? registry.erase(it) : std::next(it);
    std::weak_ptr<CatalogKeeper>& entry = registry[path];
    std::shared_ptr<CatalogKeeper> keeper = entry.lock();
    if (!keeper) {
        keeper = std::make_shared<CatalogKeeper>();
        // The registry holds only a weak reference: the keeper, and its connection with it, lives
        // as long as some caller keeps the returned pointer.
        entry = keeper;
    }
    return keeper;
}

sqlite3* take_catalog_connection(CatalogKeeper& keeper, const std::string& path)
{
    std::lock_guard lock(keeper.use);
    if (keeper.depth > 0 || !keeper.db || !same_file(keeper, path))
        return nullptr;
    // The caller now owns the connection and must close it; the next lease finds null and opens a
    // new one.
    return std::exchange(keeper.db, nullptr);
}

CatalogLease::CatalogLease(CatalogKeeper& keeper, const std::string& path, const char* made,
                           const char* setup, std::string& msg)
    : path_(path)
{
    std::unique_lock lock(keeper.use);
    // Only an outermost lease may swap a connection whose file was replaced or removed; at a
    // greater depth an outer lease is still using it.
    if (keeper.db && keeper.depth == 0 && !same_file(keeper, path)) {
        sqlite3_close_v2(keeper.db);
        keeper.db = nullptr;
    }
    if (keeper.db == nullptr) {
        sqlite3* h = nullptr;
        if (sqlite3_open_v2(path.c_str(), &h, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                            nullptr) != SQLITE_OK) {
            // The message and code are read before the close, since they belong to the handle. The
            // mask cuts an extended code to its primary one: 526 becomes 14, SQLITE_CANTOPEN.
            msg = h ? sqlite3_errmsg(h) : "cannot open the catalog";
            failure_ = h ? sqlite3_errcode(h) & 0xFF : SQLITE_CANTOPEN;
            sqlite3_close_v2(h);
            return;
        }
        chmod(path.c_str(), 0600);
        sqlite3_busy_timeout(h, 10000);
        char* err = nullptr;
        if (int rc = set_up(h, made, setup, err); rc != SQLITE_OK) {
            msg = err ? err : "cannot set up the catalog";
            failure_ = rc & 0xFF;
            sqlite3_free(err);
            sqlite3_close_v2(h);
            return;
        }
        struct stat st {};
        stat(path.c_str(), &st);
        keeper.device = st.st_dev;
        keeper.inode = st.st_ino;
        keeper.db = h;
    }
    ++keeper.depth;
    keeper_ = &keeper;
    // The mutex stays locked past the constructor; the destructor unlocks it, so a lease must end
    // on the thread that took it.
    lock.release();
}

ErrorRecord CatalogLease::file_error(int rc) const
{
    if (!engine_file_failure(rc))
        return {};
    return engine_file_error(rc, path_, get() ? sqlite3_system_errno(get()) : 0);
}

CatalogLease::~CatalogLease()
{
    if (!keeper_)
        return;
    // Only the outermost lease clears the authorizer and rolls back a transaction left open,
    // before the unlock lets another thread in.
    if (--keeper_->depth == 0) {
        sqlite3_set_authorizer(keeper_->db, nullptr, nullptr);
        if (!sqlite3_get_autocommit(keeper_->db))
            sqlite3_exec(keeper_->db, "ROLLBACK", nullptr, nullptr, nullptr);
    }
    keeper_->use.unlock();
}

} // namespace ocilite
