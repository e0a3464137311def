// Leases of a Database's kept catalog connection.
#include "catalog_lease.h"

#include <sqlite3.h>
#include <sys/stat.h>

namespace ocilite {

CatalogKeeper::~CatalogKeeper()
{
    sqlite3_close_v2(db);
}

CatalogLease::CatalogLease(CatalogKeeper& keeper, const std::string& path, const char* setup,
                           std::string& msg)
{
    std::unique_lock lock(keeper.use);
    if (keeper.db == nullptr) {
        sqlite3* h = nullptr;
        if (sqlite3_open_v2(path.c_str(), &h, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                            nullptr) != SQLITE_OK) {
            msg = h ? sqlite3_errmsg(h) : "cannot open the catalog";
            sqlite3_close_v2(h);
            return;
        }
        chmod(path.c_str(), 0600);
        sqlite3_busy_timeout(h, 10000);
        char* err = nullptr;
        if (sqlite3_exec(h, setup, nullptr, nullptr, &err) != SQLITE_OK) {
            msg = err ? err : "cannot set up the catalog";
            sqlite3_free(err);
            sqlite3_close_v2(h);
            return;
        }
        // Stored only after the setup script succeeds, so a failed opening leaves db null and the
        // next lease tries again.
        keeper.db = h;
    }
    ++keeper.depth;
    keeper_ = &keeper;
    // The mutex stays locked beyond the constructor, until the destructor unlocks it. The early
    // returns never get here, so there lock frees it itself.
    lock.release();
}

CatalogLease::~CatalogLease()
{
    if (!keeper_)
        return;
    // One thread may nest leases: with depth 2, the inner one's end leaves 1 and must not roll
    // back the outer one's work.
    if (--keeper_->depth == 0) {
        sqlite3_set_authorizer(keeper_->db, nullptr, nullptr);
        if (!sqlite3_get_autocommit(keeper_->db))
            sqlite3_exec(keeper_->db, "ROLLBACK", nullptr, nullptr, nullptr);
    }
    keeper_->use.unlock();
}

} // namespace ocilite
