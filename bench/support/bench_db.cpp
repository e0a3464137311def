// Creating and logging in to the benchmarks' scratch database.
#include "bench_db.h"

#include "oracle/oci_env.h"
#include "oracle/oci_loader.h"
#include "oracle/oci_result.h"
#include "oracle/oci_session.h"
#include "platform/base/module.h"
#include "platform/base/utf8.h"
#include "shell_run.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

std::string MakeBenchDatabase(long rows)
{
    std::string home = (std::filesystem::temp_directory_path() / "tarnwick-bench-XXXXXX").string();
    if (!mkdtemp(home.data()))
        return {};
    setenv("OCILITE_HOME", home.c_str(), 1);
    if (oci_load_library() != ORARC_OK) {
        std::fprintf(stderr, "no client library beside the program\n");
        return {};
    }
    using admin_fn = int (*)(const char*, char*, size_t);
    using account_fn = int (*)(const char*, const char*, const char*, unsigned, char*, size_t);
    using script_fn = int (*)(const char*, const char*, const char*, char*, size_t);
    auto create_db =
        reinterpret_cast<admin_fn>(GetProcAddress(g_oci_module, "ocilite_admin_create_database"));
    auto create_account =
        reinterpret_cast<account_fn>(GetProcAddress(g_oci_module, "ocilite_admin_create_account"));
    auto run_script =
        reinterpret_cast<script_fn>(GetProcAddress(g_oci_module, "ocilite_admin_run_script"));
    char msg[512] = {};
    const std::string script =
        "create table bench (c1 number(10), c2 varchar2(20), c3 number(10,2), c4 varchar2(30), "
        "c5 date, c6 number(8), c7 varchar2(10), c8 number(12,3), c9 varchar2(40), c10 "
        "number(4))\n/\n"
        "insert into bench select level, 'name ' || level, level * 1.25, 'description of row ' "
        "|| mod(level, 977), to_date('2024-01-01 12:00:00', 'YYYY-MM-DD HH24:MI:SS'), "
        "mod(level, 100000), 'K' || mod(level, 50), level / 7, 'text ' || to_char(mod(level * "
        "7919, 1000003)), mod(level, 1000) from dual connect by level <= " +
        std::to_string(rows) + "\n/\n";
    if (!create_db || !create_account || !run_script || create_db("BENCH", msg, sizeof msg) ||
        create_account("BENCH", "bench", "bench", 0, msg, sizeof msg) ||
        run_script("BENCH", "BENCH", script.c_str(), msg, sizeof msg)) {
        std::fprintf(stderr, "setup failed: %s\n", msg);
        return {};
    }
    return home;
}

oci_session* BenchLogin()
{
    oci_session* s = nullptr;
    WCHAR msg[OCI_MSG_LEN] = {};
    if (oci_login2(&s, u"bench", u"bench", u"BENCH", nullptr, 1, msg, nullptr) != ORARC_OK) {
        std::fprintf(stderr, "login failed: %s\n", u16_to_utf8(msg).c_str());
        _exit(1);
    }
    return s;
}

bool AddStoredTables(const std::string& home, const std::string& prefix, int count)
{
    const std::string folder = home + "/BENCH";
    const std::string schemaFile = folder + "/BENCH.db", side = home + "/stored_rows.db";
    // Each CREATE makes the engine read its whole schema table and walk every table it holds in
    // memory, so tables made one after another cost time in the square of their count. Here the
    // tables are made in chunks, each on a schema table and a connection holding only that
    // chunk: after a chunk its schema rows move to a side file and the shell opens the file
    // anew. The rows go back at the end, and a last table made and dropped moves the schema's
    // version, so that every connection reads the whole schema again.
    constexpr int kChunk = 500;
    const std::string open = ".open '" + schemaFile + "'\nATTACH '" + side + "' AS side;\n";
    const std::string moveRows =
        "INSERT INTO side.schema_rows SELECT type, name, tbl_name, rootpage, sql FROM "
        "main.sqlite_schema;\nDELETE FROM main.sqlite_schema;\nCOMMIT;\n";
    std::string script =
        open + "CREATE TABLE side.schema_rows (type, name, tbl_name, rootpage, sql);\n";
    for (int i = 0; i < count; ++i) {
        if (i % kChunk == 0) {
            if (i > 0)
                script += moveRows;
            script += open + "ATTACH '" + folder +
                      "/catalog.db' AS catalog;\nBEGIN;\nPRAGMA writable_schema = ON;\n";
        }
        char name[64];
        std::snprintf(name, sizeof name, "%s_%05d", prefix.c_str(), i);
        script += std::string("CREATE TABLE ") + name +
                  " (ID NUMBER(10) PRIMARY KEY CONSTRAINT \"OCILITE_01722_1\" CHECK "
                  "(typeof(\"ID\") <> 'text') CONSTRAINT \"OCILITE_01438_1\" CHECK (\"ID\" IS "
                  "NULL OR typeof(\"ID\") = 'blob' OR abs(\"ID\") < 1e10) CONSTRAINT "
                  "\"OCILITE_01400_ID\" CHECK (\"ID\" IS NOT NULL), NAME VARCHAR2(40), BORN "
                  "DATE);\n";
        if (i % 10 == 0)
            script += std::string("INSERT INTO catalog.comments VALUES ('BENCH', '") + name +
                      "', '', 'table " + name + "');\n";
    }
    if (count > 0)
        script += moveRows;
    script += open +
              "BEGIN;\nPRAGMA writable_schema = ON;\nINSERT INTO main.sqlite_schema SELECT * FROM "
              "side.schema_rows ORDER BY rowid;\nPRAGMA writable_schema = OFF;\nCOMMIT;\n"
              "CREATE TABLE stored_tables_made (x);\nDROP TABLE stored_tables_made;\n";
    const std::string file = home + "/stored_tables.sql";
    std::ofstream(file) << script;
    const bool made = RunSqliteShell(schemaFile, file) >= 0;
    std::filesystem::remove(file);
    std::filesystem::remove(side);
    if (!made)
        std::fprintf(stderr, "the sqlite3 shell could not add the tables\n");
    return made;
}
