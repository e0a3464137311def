// The data version a session reads of the catalog before every statement: it must move with
// each commit of another connection at once and stay put otherwise, on a WAL file (where the WAL
// index spares the read) and on any other (where the engine is asked each time).
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <string>

#include "ocilite/core/schema_cache.h"
#include "support/ocilite_db.h"

namespace {

class VersionedFile {
public:
    VersionedFile(const std::string& path, const char* journal_mode)
    {
        sqlite3_open(path.c_str(), &reader);
        sqlite3_open(path.c_str(), &writer);
        exec(writer, std::string("PRAGMA journal_mode=") + journal_mode);
        exec(writer, "CREATE TABLE t(x)");
    }
    ~VersionedFile()
    {
        sqlite3_close(reader);
        sqlite3_close(writer);
    }
    VersionedFile(const VersionedFile&) = delete;
    VersionedFile& operator=(const VersionedFile&) = delete;
    static void exec(sqlite3* db, const std::string& sql)
    {
        ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK)
            << sql << ": " << sqlite3_errmsg(db);
    }
    sqlite3* reader = nullptr;
    sqlite3* writer = nullptr;
};

TEST(OciliteDataVersion, MovesWithEveryOtherConnectionsCommitAndOnlyThen)
{
    OciliteDb scratch(false);
    ASSERT_TRUE(scratch.ok()) << scratch.error();
    for (const char* mode : {"wal", "delete"}) {
        SCOPED_TRACE(mode);
        VersionedFile file(scratch.home() + "/versions-" + mode + ".db", mode);
        ocilite::SchemaCache cache(file.reader);
        const long long first = cache.data_version("main");
        ASSERT_GE(first, 0);
        EXPECT_EQ(cache.data_version("main"), first);

        VersionedFile::exec(file.writer, "INSERT INTO t VALUES (1)");
        const long long second = cache.data_version("main");
        EXPECT_NE(second, first);
        EXPECT_EQ(cache.data_version("main"), second);
        // The reader's own commit is no other connection's.
        VersionedFile::exec(file.reader, "INSERT INTO t VALUES (2)");
        EXPECT_EQ(cache.data_version("main"), second);

        // Inside a transaction the version is its snapshot's; the commit made meanwhile shows
        // as soon as the transaction ends. (Without WAL no commit gets past a reader.)
        if (std::string(mode) != "wal")
            continue;
        VersionedFile::exec(file.reader, "BEGIN");
        VersionedFile::exec(file.reader, "SELECT count(*) FROM t");
        VersionedFile::exec(file.writer, "INSERT INTO t VALUES (3)");
        EXPECT_EQ(cache.data_version("main"), second);
        VersionedFile::exec(file.reader, "COMMIT");
        const long long third = cache.data_version("main");
        EXPECT_NE(third, second);
        EXPECT_EQ(cache.data_version("main"), third);
    }
}

TEST(OciliteDataVersion, WalIndexHeaderIsReadOnlyFromWalFiles)
{
    OciliteDb scratch(false);
    ASSERT_TRUE(scratch.ok()) << scratch.error();
    VersionedFile wal(scratch.home() + "/header-wal.db", "wal");
    VersionedFile rollback(scratch.home() + "/header-rollback.db", "delete");
    EXPECT_TRUE(ocilite::wal_mode(wal.reader, "main"));
    EXPECT_FALSE(ocilite::wal_mode(rollback.reader, "main"));
    VersionedFile::exec(wal.reader, "SELECT count(*) FROM t");
    auto before = ocilite::read_wal_index_header(wal.reader, "main");
    ASSERT_TRUE(before);
    EXPECT_EQ(ocilite::read_wal_index_header(wal.reader, "main"), before);
    VersionedFile::exec(wal.writer, "INSERT INTO t VALUES (1)");
    EXPECT_NE(ocilite::read_wal_index_header(wal.reader, "main"), before);
}

} // namespace
