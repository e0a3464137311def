// The catalog connection a Database keeps: opened at its first look-up and closed with the last
// copy of the Database, so that the logins and look-ups through one server handle read the
// catalog's schema (the dictionary's many views) once, not once each. A lease holds the
// connection for the lease's own duration; other threads wait for it. Any thread.
#pragma once

#include <mutex>
#include <string>

struct sqlite3;

namespace ocilite {

struct CatalogKeeper {
    std::recursive_mutex use;
    sqlite3* db = nullptr; // under use
    int depth = 0;         // leases of the holding thread, under use
    ~CatalogKeeper();
};

class CatalogLease {
public:
    // Takes the keeper's connection, opening the catalog file at path first (setup being the
    // catalog's own schema script) when it has none; on failure the lease is empty and msg
    // says why.
    CatalogLease(CatalogKeeper& keeper, const std::string& path, const char* setup,
                 std::string& msg);
    // Hands the connection back as it was found: no transaction open, no authorizer.
    ~CatalogLease();
    CatalogLease(const CatalogLease&) = delete;
    CatalogLease& operator=(const CatalogLease&) = delete;

    sqlite3* get() const { return keeper_ ? keeper_->db : nullptr; }
    explicit operator bool() const { return get() != nullptr; }

private:
    CatalogKeeper* keeper_ = nullptr;
};

} // namespace ocilite
