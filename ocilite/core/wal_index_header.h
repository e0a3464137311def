// The header at the start of a WAL database's shared index, read from the mapping the engine
// already holds: every commit of any connection, in this process or another, rewrites it, so a
// header that reads the same as before proves that nothing was committed in between. Reading
// it costs no system call, unlike a read transaction's locks. Used by the schema cache.
// Threads: call under whatever serialises the use of db; the engine's writers run anywhere.
#pragma once
#include <sqlite3.h>

#include <array>
#include <cstdint>
#include <optional>

namespace ocilite {

struct WalIndexHeader {
    std::array<std::uint32_t, 12> words{};
    bool operator==(const WalIndexHeader&) const = default;
};

// Whether the file of schema on db is in WAL mode, by the engine's own answer (one read).
bool wal_mode(sqlite3* db, const char* schema);

// The header as it stands; nullopt when the file has no index mapped or a writer is rewriting
// the header. Only for a file in WAL mode that db has read already: on any other the engine
// would make the index for the call.
std::optional<WalIndexHeader> read_wal_index_header(sqlite3* db, const char* schema);

} // namespace ocilite
