// The data dictionary at scale: a schema of 50,000 objects and 500,000 columns (seeded through
// the admin interface), the object-list queries of the object browser and the three completion
// queries, each timed through OCI (execute and fetch of every row in arrays of 100, median of
// three). Also the cost of keeping the dictionary up to date: CREATE TABLE through the
// statement engine into that schema. Usage: ocilite_dictionary_bench [objects]
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "bench_clock.h"
#include "bench_session.h"
#include "ocilite/api/admin_api.h"

namespace {

// Runs the query with its binds (:X0, :X1, ... as text) and fetches every row; -1 on an error.
long run(BenchSession& s, const char* sql, const std::vector<std::string>& binds)
{
    constexpr ub4 kArray = 100;
    // Also the step from one row's value to the next in a column's buffer: row 3 of an array
    // starts at byte 600.
    constexpr sb4 kWidth = 200;
    OCIStmt* st = nullptr;
    OCIHandleAlloc(s.env, reinterpret_cast<void**>(&st), OCI_HTYPE_STMT, 0, nullptr);
    OCIStmtPrepare(st, s.err, reinterpret_cast<const OraText*>(sql), std::strlen(sql),
                   OCI_NTV_SYNTAX, OCI_DEFAULT);
    // All names are built before the first bind points into one: a growing vector may move its
    // strings, and their characters with them.
    std::vector<std::string> names;
    for (size_t i = 0; i < binds.size(); ++i)
        names.push_back(":X" + std::to_string(i));
    for (size_t i = 0; i < binds.size(); ++i) {
        OCIBind* b = nullptr;
        // The bind holds the address of the text, which is read at execute, so binds must stay
        // unchanged until then. The length counts the terminator: "BENCH" is bound with 6 bytes.
        OCIBindByName(st, &b, s.err, reinterpret_cast<const OraText*>(names[i].c_str()),
                      static_cast<sb4>(names[i].size()), const_cast<char*>(binds[i].c_str()),
                      static_cast<sb4>(binds[i].size() + 1), SQLT_STR, nullptr, nullptr, nullptr, 0,
                      nullptr, OCI_DEFAULT);
    }
    // Zero iterations run the query without fetching, as no column has a buffer yet; how many to
    // define is asked of the statement afterwards.
    if (OCIStmtExecute(s.svc, st, s.err, 0, 0, nullptr, nullptr, OCI_DEFAULT) != OCI_SUCCESS) {
        OCIHandleFree(st, OCI_HTYPE_STMT);
        return -1;
    }
    ub4 cols = 0;
    OCIAttrGet(st, OCI_HTYPE_STMT, &cols, nullptr, OCI_ATTR_PARAM_COUNT, s.err);
    // Each column gets 100 values of 200 bytes, 20,000 in all. The defines below hand out
    // addresses that later fetches write to, so neither vector may be resized before the last
    // fetch.
    std::vector<std::vector<char>> buf(cols, std::vector<char>(kArray * kWidth));
    std::vector<std::vector<sb2>> ind(cols, std::vector<sb2>(kArray));
    for (ub4 c = 0; c < cols; ++c) {
        OCIDefine* d = nullptr;
        OCIDefineByPos(st, &d, s.err, c + 1, buf[c].data(), kWidth, SQLT_STR, ind[c].data(),
                       nullptr, nullptr, OCI_DEFAULT);
    }
    sword rc;
    // The fetch that runs out of rows returns OCI_NO_DATA and may still deliver part of an array:
    // 250 rows come as 100, 100 and 50. The total is therefore read from the statement, not worked
    // out from the number of fetches.
    do
        rc = OCIStmtFetch(st, s.err, kArray, OCI_FETCH_NEXT, OCI_DEFAULT);
    while (rc == OCI_SUCCESS || rc == OCI_SUCCESS_WITH_INFO);
    ub4 rows = 0;
    OCIAttrGet(st, OCI_HTYPE_STMT, &rows, nullptr, OCI_ATTR_ROW_COUNT, s.err);
    OCIHandleFree(st, OCI_HTYPE_STMT);
    // Only OCI_NO_DATA means the whole result was read; after any other code the rows counted so
    // far are dropped for -1.
    return rc == OCI_NO_DATA ? static_cast<long>(rows) : -1;
}

// One timed query. A text's position in binds gives its placeholder, so binds[1] goes to :X1.
struct Case {
    const char* what;
    const char* sql;
    std::vector<std::string> binds;
};

// With 50,000 objects the seed writes 45,000 tables and 5,000 views. Its 500,000 columns share at
// most 20,000 names and two data types, so the distinct of the last query leaves at most 40,000 of
// them.
const Case kCases[] = {
    {"object list TABLE: tables",
     "select a.table_name, a.tablespace_name \nfrom all_tables a \nwhere a.owner = :X0 \norder by "
     "table_name",
     {"BENCH"}},
    {"object list TABLE: comments",
     "select b.table_name, b.comments \nfrom all_tab_comments b \nwhere b.owner = :X0 \nand "
     "b.table_type = :X1 \n",
     {"BENCH", "TABLE"}},
    {"object list TABLE: snapshot comments",
     "select b.mview_name table_name, b.comments \nfrom all_mview_comments b \nwhere b.owner = :X0 "
     "\n",
     {"BENCH"}},
    {"object list VIEW: views",
     "select a.view_name \nfrom all_views a \nwhere a.owner = :X0 \norder by view_name",
     {"BENCH"}},
    {"object list other types (all_objects)",
     "select object_name, status, last_ddl_time, created \nfrom all_objects \nwhere owner = :X0 "
     "\nand object_type = :X1 \norder by object_name",
     {"BENCH", "TABLE"}},
    {"completion: objects with comments",
     "select distinct object_name, object_name as org_object_name, \n\tobject_type \n, (select "
     "comments from all_tab_comments b where a.owner = b.owner and a.object_name = b.table_name "
     "and a.object_type = b.table_type) as comments \nfrom all_objects a \nwhere owner = :X0 \n",
     {"BENCH"}},
    {"completion: objects of three types",
     "select distinct object_name, object_name as org_object_name, \n\tobject_type \n, '' as "
     "comments \nfrom all_objects a \nwhere owner = :X0 \nand object_type in (:X1,:X2,:X3) \n",
     {"BENCH", "TABLE", "VIEW", "SYNONYM"}},
    {"completion: public synonyms",
     "select distinct object_name, object_name as org_object_name, \n\t'PUBLIC SYNONYM' as "
     "object_type \nfrom all_objects \nwhere owner = 'PUBLIC' \nand object_type = 'SYNONYM' \nand "
     "object_name not like '%/%' \n",
     {}},
    {"completion: a schema's objects after \".\"",
     "select distinct object_name, object_type \nfrom all_objects \nwhere owner = :X0 \norder by "
     "object_name \n",
     {"BENCH"}},
    {"completion: columns",
     "select distinct column_name, column_name as org_column_name, data_type \nfrom "
     "all_tab_columns \nwhere owner = :X0",
     {"BENCH"}},
};

// Builds the seeding script. The insert into dict_objects must come first: the tables, views,
// columns and comments all select from it, the last two also using its object_id.
std::string seed_sql(long objects)
{
    std::string n = std::to_string(objects);
    // Every object gets ten columns, views included, as c is joined without a condition. Object_id
    // 3 gets COLUMN_22 to COLUMN_31 and object_id 4 COLUMN_29 to COLUMN_38, so names repeat across
    // objects; positions 3, 6 and 9 are NUMBER.
    return "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " + n +
           ") INSERT INTO dict_objects(owner, object_name, object_type, created, last_ddl_time) "
           "SELECT 'BENCH', 'OBJECT_' || i, CASE WHEN i % 10 = 0 THEN 'VIEW' ELSE 'TABLE' END, "
           "'2024-01-01 00:00:00', '2024-01-01 00:00:00' FROM n;"
           "INSERT INTO dict_tables(owner, table_name) SELECT owner, object_name FROM "
           "dict_objects WHERE owner = 'BENCH' AND object_type = 'TABLE';"
           "INSERT INTO dict_views(owner, view_name, text) SELECT owner, object_name, 'select 1 "
           "from dual' FROM dict_objects WHERE owner = 'BENCH' AND object_type = 'VIEW';"
           "WITH RECURSIVE c(j) AS (SELECT 1 UNION ALL SELECT j + 1 FROM c WHERE j < 10) INSERT "
           "INTO dict_columns(owner, table_name, column_name, column_id, data_type, data_length, "
           "nullable, char_length, char_used) SELECT o.owner, o.object_name, 'COLUMN_' || "
           "((o.object_id * 7 + c.j) % 20000), c.j, CASE WHEN c.j % 3 = 0 THEN 'NUMBER' ELSE "
           "'VARCHAR2' END, 22, 'Y', 0, NULL FROM dict_objects o, c WHERE o.owner = 'BENCH';"
           "INSERT INTO comments SELECT 'BENCH', object_name, '', 'comment of ' || object_name "
           "FROM dict_objects WHERE owner = 'BENCH' AND object_id % 3 = 0;";
}

} // namespace

int main(int argc, char** argv)
{
    long objects = argc > 1 ? std::atol(argv[1]) : 50000;
    BenchDatabase database;
    char msg[512];
    // Started before the database is created, so the printed seeding time includes that.
    auto t0 = std::chrono::steady_clock::now();
    if (!database.create("ocilite-dict-"))
        return 1;
    if (ocilite_admin_seed_dictionary("BENCH", seed_sql(objects).c_str(), msg, sizeof msg)) {
        std::fprintf(stderr, "setup failed: %s\n", msg);
        return 1;
    }
    // The 10 is the bound of the counter c(j) in seed_sql; the two must change together.
    std::printf("seeded %ld objects, %ld columns in %.2f s\n", objects, objects * 10,
                seconds_since(t0));

    BenchSession s;
    if (!s.login())
        return 1;

    for (const auto& c : kCases) {
        std::vector<double> runs;
        long rows = 0;
        for (int i = 0; i < 3; ++i) {
            auto t = std::chrono::steady_clock::now();
            rows = run(s, c.sql, c.binds);
            // Each sample spans all of run, from allocating the handle to freeing it.
            runs.push_back(seconds_since(t));
        }
        if (rows < 0) {
            std::fprintf(stderr, "%s failed\n", c.what);
            return 1;
        }
        std::printf("%-40s %8ld rows  %.3f s\n", c.what, rows, median(runs));
    }

    // Keeping the dictionary current: each CREATE TABLE is followed by the dictionary sync of
    // the whole (large) schema.
    constexpr int kTables = 20;
    std::string script;
    for (int i = 0; i < kTables; ++i)
        script +=
            "create table made_" + std::to_string(i) +
            " (id number(10) primary key, name varchar2(30) not null, note varchar2(100))\n/\n";
    t0 = std::chrono::steady_clock::now();
    if (ocilite_admin_run_script("BENCH", "BENCH", script.c_str(), msg, sizeof msg)) {
        std::fprintf(stderr, "DDL failed: %s\n", msg);
        return 1;
    }
    // The clock spans the whole script call, so any cost beyond the statements is shared among the
    // 20: 0.5 s prints as 25.0 ms each.
    std::printf("CREATE TABLE with dictionary sync: %.1f ms each\n",
                seconds_since(t0) * 1000 / kTables);
    return 0;
}
