// A prepared SQLite statement that finalizes itself, for the fixed SQL of ocilite's own catalog
// reads and writes; a statement that failed to prepare reads no row and is never done.
#pragma once
#include <sqlite3.h>

#include <string>

namespace ocilite {

struct SqliteQuery {
    sqlite3_stmt* st = nullptr;

    SqliteQuery(sqlite3* db, const std::string& sql)
    {
        sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr);
    }
    ~SqliteQuery() { sqlite3_finalize(st); }
    SqliteQuery(const SqliteQuery&) = delete;
    SqliteQuery& operator=(const SqliteQuery&) = delete;

    SqliteQuery& bind(int i, const std::string& v)
    {
        sqlite3_bind_text(st, i, v.c_str(), static_cast<int>(v.size()), SQLITE_TRANSIENT);
        return *this;
    }
    SqliteQuery& bind(int i, long long v)
    {
        sqlite3_bind_int64(st, i, v);
        return *this;
    }
    bool row() { return st && sqlite3_step(st) == SQLITE_ROW; }
    bool done() { return st && sqlite3_step(st) == SQLITE_DONE; }
    std::string text(int col)
    {
        auto* t = sqlite3_column_text(st, col);
        return t ? reinterpret_cast<const char*>(t) : "";
    }
    long long num(int col) { return sqlite3_column_int64(st, col); }
};

} // namespace ocilite
