// Reading the WAL index header as the engine's own readers do: the writer stores the second
// copy, then the first; a reader takes the first, then the second, and trusts them only equal.
#include "wal_index_header.h"

#include <cstring>
#include <string>

namespace ocilite {
namespace {

// The engine maps its index in pages of this size; the header opens the first.
constexpr int kWalIndexPageBytes = 32768;
// The version number every header of the current index format carries.
constexpr std::uint32_t kWalIndexFormat = 3007000;
// Where the header's initialised flag sits: a byte after the version, padding and change count.
constexpr size_t kWalIndexInitByte = 12;

// Each word with acquire order, so that the second copy is read after the first.
WalIndexHeader load_header_copy(const volatile std::uint32_t* words)
{
    WalIndexHeader h;
    for (size_t i = 0; i < h.words.size(); ++i)
        h.words[i] = __atomic_load_n(&words[i], __ATOMIC_ACQUIRE);
    return h;
}

} // namespace

bool wal_mode(sqlite3* db, const char* schema)
{
    std::string sql = std::string("PRAGMA \"") + schema + "\".journal_mode";
    sqlite3_stmt* st = nullptr;
    bool wal = false;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) == SQLITE_OK &&
        sqlite3_step(st) == SQLITE_ROW) {
        auto* mode = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
        wal = mode && std::strcmp(mode, "wal") == 0;
    }
    sqlite3_finalize(st);
    return wal;
}

std::optional<WalIndexHeader> read_wal_index_header(sqlite3* db, const char* schema)
{
    sqlite3_file* file = nullptr;
    if (sqlite3_file_control(db, schema, SQLITE_FCNTL_FILE_POINTER, &file) != SQLITE_OK || !file ||
        !file->pMethods || file->pMethods->iVersion < 2 || !file->pMethods->xShmMap)
        return std::nullopt;
    volatile void* page = nullptr;
    if (file->pMethods->xShmMap(file, 0, kWalIndexPageBytes, 0, &page) != SQLITE_OK || !page)
        return std::nullopt;
    auto* words = static_cast<const volatile std::uint32_t*>(page);
    WalIndexHeader first = load_header_copy(words);
    WalIndexHeader second = load_header_copy(words + first.words.size());
    unsigned char bytes[sizeof first.words];
    std::memcpy(bytes, first.words.data(), sizeof bytes);
    if (first != second || first.words[0] != kWalIndexFormat || !bytes[kWalIndexInitByte])
        return std::nullopt;
    return first;
}

} // namespace ocilite
