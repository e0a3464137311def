// The engine reads again only the newest rows of its schema table after a CREATE TABLE or CREATE
// INDEX: every index a created table made, and a created index, is known to the connection that
// made it at once, as to a connection that reads the whole schema afresh, whatever the row ids.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <string>

namespace {

class CreatedSchemaRows : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(sqlite3_open(":memory:", &db), SQLITE_OK);
        for (int i = 0; i < 20; ++i)
            exec("create table old_" + std::to_string(i) + " (id integer primary key, a unique)");
    }
    void TearDown() override { sqlite3_close(db); }
    void exec(const std::string& text)
    {
        ASSERT_EQ(sqlite3_exec(db, text.c_str(), nullptr, nullptr, nullptr), SQLITE_OK)
            << text << ": " << sqlite3_errmsg(db);
    }
    long long number(const std::string& text)
    {
        sqlite3_stmt* st = nullptr;
        EXPECT_EQ(sqlite3_prepare_v2(db, text.c_str(), -1, &st, nullptr), SQLITE_OK)
            << text << ": " << sqlite3_errmsg(db);
        const long long n = sqlite3_step(st) == SQLITE_ROW ? sqlite3_column_int64(st, 0) : -1;
        sqlite3_finalize(st);
        return n;
    }
    // The indexes of table as the connection holds them, beside the schema table's rows.
    void expect_indexes(const std::string& schema, const std::string& table, long long count)
    {
        EXPECT_EQ(
            number("select count(*) from pragma_index_list('" + table + "', '" + schema + "')"),
            count)
            << table;
        EXPECT_EQ(number("select count(*) from " + schema +
                         ".sqlite_master where type = 'index' "
                         "and tbl_name = '" +
                         table + "'"),
                  count)
            << table;
    }
    sqlite3* db = nullptr;
};

TEST_F(CreatedSchemaRows, AreKnownAtOnce)
{
    // More indexes than the read spares rows for, the first AUTOINCREMENT's sqlite_sequence
    // after them, then an index of its own, in the main and the temporary schema.
    std::string columns = "id integer primary key autoincrement";
    for (int i = 0; i < 12; ++i)
        columns += ", u" + std::to_string(i) + " unique";
    for (const std::string schema : {"main", "temp"}) {
        exec("create " + std::string(schema == "temp" ? "temp " : "") + "table wide (" + columns +
             ")");
        exec("create index " + schema + ".wide_u0_u1 on wide (u0, u1)");
        expect_indexes(schema, "wide", 13);
        EXPECT_EQ(number("select count(*) from " + schema + ".wide"), 0);
    }
    expect_indexes("main", "old_19", 1);
}

TEST_F(CreatedSchemaRows, AreKnownWhereRowIdsReachedTheTop)
{
    // Row ids past the top are chosen at random, anywhere among the others (where the engine's
    // own read of a table's key index may come before the table's, so the table has none).
    exec("create view top_row as select 1 as one");
    exec("pragma writable_schema = on");
    exec("update sqlite_master set rowid = 9223372036854775807 where name = 'top_row'");
    exec("pragma writable_schema = off");
    const long long version = number("pragma schema_version");
    exec("pragma schema_version = " + std::to_string(version + 1));
    for (int i = 0; i < 5; ++i) {
        const std::string t = "late_" + std::to_string(i);
        exec("create table " + t + " (id integer primary key, a, b)");
        exec("create index " + t + "_ab on " + t + " (a, b)");
        expect_indexes("main", t, 1);
        EXPECT_EQ(number("select count(*) from " + t), 0);
    }
}

} // namespace
