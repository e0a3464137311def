// One table's DDL in schemas of growing size: CREATE TABLE, CREATE INDEX and two COMMENTs, then
// DROP TABLE, through OCI on a schema already holding 10 / 1,000 / 10,000 / 50,000 tables. The
// peer, in the same run, is the engine alone doing the same CREATE, index and DROP on a copy of
// the schema file. The tables are put in the schema file directly, in time linear in their
// count, and the first statement after the login takes them into the dictionary (timed apart,
// once per schema).
// Usage: [DDL_ROUNDS=n] ocilite_ddl_scale_bench [tables ...]
#include <sqlite3.h>
#include <stdlib.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "bench_clock.h"
#include "bench_session.h"

namespace {

// Five rounds, or DDL_ROUNDS of them: enough for a profile to see past the schema's making.
const int kRounds = getenv("DDL_ROUNDS") ? std::max(1, atoi(getenv("DDL_ROUNDS"))) : 5;

// A table as ocilite keeps a NUMBER(10) key, a mandatory VARCHAR2 and an optional one.
std::string stored_table(const std::string& name)
{
    return "CREATE TABLE " + name +
           " (ID NUMBER(10) PRIMARY KEY CONSTRAINT \"OCILITE_01722_1\" CHECK (typeof(\"ID\") <> "
           "'text') CONSTRAINT \"OCILITE_01438_1\" CHECK (\"ID\" IS NULL OR typeof(\"ID\") = "
           "'blob' OR abs(\"ID\") < 1e10) CONSTRAINT \"OCILITE_01400_ID\" CHECK (\"ID\" IS NOT "
           "NULL), NAME VARCHAR2(30) NOT NULL, NOTE VARCHAR2(100));";
}

bool exec_all(sqlite3* db, const std::string& sql)
{
    char* msg = nullptr;
    const bool ok = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &msg) == SQLITE_OK;
    if (!ok)
        std::fprintf(stderr, "fill failed: %s\n", msg ? msg : sqlite3_errmsg(db));
    sqlite3_free(msg);
    return ok;
}

struct SchemaRow {
    std::string type, name, table, sql;
    long long root = 0;
};

// Each CREATE makes the engine read its whole schema table and walk every table it holds in
// memory, so tables made one after another cost time in the square of their count. They are
// made in chunks instead, each on a schema table and a connection holding only that chunk; the
// rows come back at the end, and a table made and dropped moves the schema's version so that
// every connection reads the whole schema again.
bool fill(const std::string& file, long tables)
{
    constexpr long kChunk = 500;
    std::vector<SchemaRow> rows;
    bool ok = true;
    for (long first = 0; ok && first < tables; first += kChunk) {
        sqlite3* db = nullptr;
        ok = sqlite3_open(file.c_str(), &db) == SQLITE_OK;
        std::string sql = "BEGIN; PRAGMA writable_schema = ON;";
        for (long i = first; i < std::min(tables, first + kChunk); ++i)
            sql += stored_table("OLD_" + std::to_string(i));
        ok = ok && exec_all(db, sql);
        sqlite3_stmt* st = nullptr;
        ok = ok && sqlite3_prepare_v2(db, "SELECT type, name, tbl_name, rootpage, sql FROM "
                                          "main.sqlite_schema", -1, &st, nullptr) == SQLITE_OK;
        while (ok && sqlite3_step(st) == SQLITE_ROW) {
            auto text = [st](int k) {
                auto* p = sqlite3_column_text(st, k);
                return p ? std::string(reinterpret_cast<const char*>(p)) : std::string();
            };
            rows.push_back({text(0), text(1), text(2), text(4), sqlite3_column_int64(st, 3)});
        }
        sqlite3_finalize(st);
        ok = ok && exec_all(db, "DELETE FROM main.sqlite_schema; COMMIT;");
        sqlite3_close(db);
    }
    sqlite3* db = nullptr;
    ok = ok && sqlite3_open(file.c_str(), &db) == SQLITE_OK &&
         exec_all(db, "BEGIN; PRAGMA writable_schema = ON;");
    sqlite3_stmt* put = nullptr;
    ok = ok && sqlite3_prepare_v2(db, "INSERT INTO main.sqlite_schema VALUES (?1, ?2, ?3, ?4, ?5)",
                                  -1, &put, nullptr) == SQLITE_OK;
    for (const SchemaRow& row : rows) {
        if (!ok)
            break;
        sqlite3_bind_text(put, 1, row.type.c_str(), -1, SQLITE_STATIC);
        sqlite3_bind_text(put, 2, row.name.c_str(), -1, SQLITE_STATIC);
        sqlite3_bind_text(put, 3, row.table.c_str(), -1, SQLITE_STATIC);
        sqlite3_bind_int64(put, 4, row.root);
        if (row.sql.empty())
            sqlite3_bind_null(put, 5);
        else
            sqlite3_bind_text(put, 5, row.sql.c_str(), -1, SQLITE_STATIC);
        ok = sqlite3_step(put) == SQLITE_DONE && sqlite3_reset(put) == SQLITE_OK;
    }
    sqlite3_finalize(put);
    ok = ok && exec_all(db, "PRAGMA writable_schema = OFF; COMMIT; CREATE TABLE fill_done (x); "
                            "DROP TABLE fill_done;");
    sqlite3_close(db);
    return ok;
}

bool run(BenchSession& s, const std::string& text)
{
    OCIStmt* st = nullptr;
    OCIHandleAlloc(s.env, reinterpret_cast<void**>(&st), OCI_HTYPE_STMT, 0, nullptr);
    OCIStmtPrepare(st, s.err, reinterpret_cast<const OraText*>(text.data()),
                   static_cast<ub4>(text.size()), OCI_NTV_SYNTAX, OCI_DEFAULT);
    const sword rc = OCIStmtExecute(s.svc, st, s.err, 1, 0, nullptr, nullptr, OCI_DEFAULT);
    OCIHandleFree(st, OCI_HTYPE_STMT);
    if (rc != OCI_SUCCESS)
        std::fprintf(stderr, "%s: %s", text.c_str(), s.error_text().c_str());
    return rc == OCI_SUCCESS;
}

std::vector<std::string> one_table(int round)
{
    const std::string t = "made_" + std::to_string(round);
    return {"create table " + t +
                " (id number(10) primary key, name varchar2(30) not null, note varchar2(100))",
            "create index " + t + "_name on " + t + " (name)",
            "comment on table " + t + " is 'made by the bench'",
            "comment on column " + t + ".name is 'the name'"};
}

// The engine alone: the same table, index and drop on a copy of the schema file.
bool peer(const std::string& file, long tables, Timing& create, Timing& drop)
{
    const std::string copy = file + ".peer";
    std::filesystem::copy_file(file, copy, std::filesystem::copy_options::overwrite_existing);
    sqlite3* db = nullptr;
    std::vector<Timing> creates, drops;
    bool ok = sqlite3_open(copy.c_str(), &db) == SQLITE_OK;
    for (int r = 0; ok && r < kRounds; ++r) {
        const std::string t = "MADE_" + std::to_string(r);
        Stopwatch w;
        ok = sqlite3_exec(db, (stored_table(t) + "CREATE INDEX " + t + "_NAME ON " + t + "(NAME);")
                                  .c_str(),
                          nullptr, nullptr, nullptr) == SQLITE_OK;
        creates.push_back(w.elapsed());
        Stopwatch d;
        ok = ok && sqlite3_exec(db, ("DROP TABLE " + t).c_str(), nullptr, nullptr, nullptr) ==
                       SQLITE_OK;
        drops.push_back(d.elapsed());
    }
    sqlite3_close(db);
    std::filesystem::remove(copy);
    if (!ok)
        std::fprintf(stderr, "peer failed at %ld tables\n", tables);
    create = median(creates);
    drop = median(drops);
    return ok;
}

} // namespace

int main(int argc, char** argv)
{
    std::vector<long> sizes;
    for (int i = 1; i < argc; ++i)
        sizes.push_back(std::atol(argv[i]));
    if (sizes.empty())
        sizes = {10, 1000, 10000, 50000};
    std::printf("%8s %10s %24s %24s %24s %24s\n", "tables", "first s", "table+index+2 comments",
                "engine", "drop", "engine");
    for (long tables : sizes) {
        BenchDatabase database;
        if (!database.create("ocilite-ddl-scale-") || !fill(database.file(), tables))
            return 1;
        BenchSession s;
        if (!s.login())
            return 1;
        Stopwatch first;
        if (!run(s, "create table first_one (id number)"))
            return 1;
        const Timing taken_in = first.elapsed();
        std::vector<Timing> creates, drops;
        for (int r = 0; r < kRounds; ++r) {
            Stopwatch w;
            for (const std::string& text : one_table(r))
                if (!run(s, text))
                    return 1;
            creates.push_back(w.elapsed());
            Stopwatch d;
            if (!run(s, "drop table made_" + std::to_string(r)))
                return 1;
            drops.push_back(d.elapsed());
        }
        Timing engine_create, engine_drop;
        if (!peer(database.file(), tables, engine_create, engine_drop))
            return 1;
        const Timing create = median(creates), drop = median(drops);
        std::printf("%8ld %10.3f %10.4f (cpu %.4f) %10.4f (cpu %.4f) %10.4f (cpu %.4f) %10.4f (cpu "
                    "%.4f)\n",
                    tables, taken_in.wall, create.wall, create.cpu, engine_create.wall,
                    engine_create.cpu, drop.wall, drop.cpu, engine_drop.wall, engine_drop.cpu);
    }
    return 0;
}
