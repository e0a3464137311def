#include "newest_reads.h"

#include <sqlite3.h>

#include <cstring>
#include <memory>
#include <optional>
#include <utility>

#include "conn.h"
#include "dictionary_views.h"
#include "wal_index_header.h"

namespace ocilite {
namespace {

// The engine's snapshot of a WAL file is a copy of the index header it read at its read's start.
static_assert(sizeof(sqlite3_snapshot) == sizeof(WalIndexHeader::words));

struct SnapshotFree {
    void operator()(sqlite3_snapshot* s) const { sqlite3_snapshot_free(s); }
};
using Snapshot = std::unique_ptr<sqlite3_snapshot, SnapshotFree>;

struct Close {
    void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};

bool statement_running(sqlite3* db)
{
    for (sqlite3_stmt* st = sqlite3_next_stmt(db, nullptr); st; st = sqlite3_next_stmt(db, st))
        if (sqlite3_stmt_busy(st))
            return true;
    return false;
}

// Whether a commit reached the file after db's read of it began (a header being rewritten
// counts: a writer is at it).
bool behind_newest(sqlite3* db, const char* schema)
{
    sqlite3_snapshot* raw = nullptr;
    if (sqlite3_snapshot_get(db, schema, &raw) != SQLITE_OK)
        return false;
    Snapshot own(raw);
    std::optional<WalIndexHeader> now = read_wal_index_header(db, schema);
    return !now || std::memcmp(own.get(), now->words.data(), sizeof *own) != 0;
}

// A connection of its own reads the file's newest commit; db's read of it moves there while that
// read holds the commit in the log.
bool move_to_newest(sqlite3* db, const char* schema)
{
    const char* path = sqlite3_db_filename(db, schema);
    sqlite3* raw = nullptr;
    const int opened =
        path && *path
            ? sqlite3_open_v2(path, &raw, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr)
            : SQLITE_CANTOPEN;
    std::unique_ptr<sqlite3, Close> newest(raw);
    if (opened != SQLITE_OK)
        return false;
    // A log being recovered by another connection is waited for a moment, as any read waits.
    sqlite3_busy_timeout(newest.get(), 1000);
    if (sqlite3_exec(newest.get(), "BEGIN; SELECT count(*) FROM sqlite_schema", nullptr, nullptr,
                     nullptr) != SQLITE_OK)
        return false;
    sqlite3_snapshot* got = nullptr;
    if (sqlite3_snapshot_get(newest.get(), "main", &got) != SQLITE_OK)
        return false;
    Snapshot commit(got);
    const bool moved = sqlite3_snapshot_open(db, schema, commit.get()) == SQLITE_OK;
    sqlite3_exec(newest.get(), "COMMIT", nullptr, nullptr, nullptr);
    return moved;
}

} // namespace

bool read_newest_commits(Conn& c)
{
    if (!c.in_transaction())
        return false;
    bool moved = false;
    bool others_checked = false;
    for (int i = 0; const char* name = sqlite3_db_name(c.db, i); ++i) {
        // The second is the session's temporary store, which no other session writes.
        if (i == 1 || std::strcmp(name, kDictionaryAlias) == 0 ||
            std::strcmp(name, kDictionaryRowsAlias) == 0 ||
            sqlite3_txn_state(c.db, name) != SQLITE_TXN_READ || !behind_newest(c.db, name))
            continue;
        // The session may hold many statements: they are looked through only when a read is due.
        if (!std::exchange(others_checked, true) && statement_running(c.db))
            return false;
        if (move_to_newest(c.db, name))
            moved = true;
    }
    return moved;
}

} // namespace ocilite
