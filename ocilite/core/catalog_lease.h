// The catalog connection the Databases of one folder keep: opened at the first look-up and closed
// with the last Database of that folder in the process, so that the logins and look-ups of every
// session (the program's main and second sessions among them) read the catalog's schema (the
// dictionary's many views) once, not once each. A lease holds the connection for the lease's own
// duration; other threads wait for it. Any thread.
#pragma once

#include <memory>
#include <mutex>
#include <string>

#include "errors.h"

struct sqlite3;

namespace ocilite {

struct CatalogKeeper {
    std::recursive_mutex use;
    sqlite3* db = nullptr; // under use
    int depth = 0;         // leases of the holding thread, under use
    // The file db has open: a catalog made again in its place is opened again.
    unsigned long long device = 0, inode = 0; // under use
    ~CatalogKeeper();
};

// The keeper of the catalog file at path, shared while any Database of that folder holds it.
std::shared_ptr<CatalogKeeper> catalog_keeper(const std::string& path);
// Hands the keeper's open connection over to the caller, who closes it, and leaves the keeper
// to open another at its next lease; null when it has none or a lease holds it.
sqlite3* take_catalog_connection(CatalogKeeper& keeper, const std::string& path);

class CatalogLease {
public:
    // Takes the keeper's connection, opening the catalog file at path first when it has none:
    // setup (the catalog's own schema script) runs there unless made, a query naming what
    // setup makes, compiles. On failure the lease is empty and msg says why.
    CatalogLease(CatalogKeeper& keeper, const std::string& path, const char* made,
                 const char* setup, std::string& msg);
    // Hands the connection back as it was found: no transaction open, no authorizer.
    ~CatalogLease();
    CatalogLease(const CatalogLease&) = delete;
    CatalogLease& operator=(const CatalogLease&) = delete;

    sqlite3* get() const { return keeper_ ? keeper_->db : nullptr; }
    explicit operator bool() const { return get() != nullptr; }
    // The engine's primary result code of the failed open or set-up (0 when the lease holds).
    int failure() const { return failure_; }
    // The I/O error of the catalog's files when rc (the failure, or that of a call on the lease)
    // tells of one; empty otherwise.
    ErrorRecord file_error(int rc) const;

private:
    CatalogKeeper* keeper_ = nullptr;
    int failure_ = 0;
    std::string path_;
};

} // namespace ocilite
