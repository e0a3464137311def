// The cost of exact NUMBER order on plain INTEGER and REAL data, where no value is wide: window
// MIN / MAX and ROW_NUMBER over ORDER BY, a comparison nested in a CASE operand, a compound
// query's ORDER BY and inserts through a CHECK constraint, each through ocilite beside the same
// statement in plain SQLite on the same file, in one run; best of three of each and the ratio.
// Usage: ocilite_order_bench [rows]
#include <sqlite3.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

#include "ocilite/admin_api.h"
#include "oracle/oci_abi.h"

namespace {

double seconds_since(std::chrono::steady_clock::time_point t0)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

double plain(const std::string& file, const char* query, std::string& answer)
{
    sqlite3* db = nullptr;
    sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
    sqlite3_stmt* st = nullptr;
    auto t0 = std::chrono::steady_clock::now();
    sqlite3_prepare_v2(db, query, -1, &st, nullptr);
    if (sqlite3_step(st) == SQLITE_ROW)
        answer = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
    double s = seconds_since(t0);
    sqlite3_finalize(st);
    sqlite3_close(db);
    return s;
}

double through_oci(OCIEnv* env, OCIError* err, OCISvcCtx* svc, const char* query,
                   std::string& answer)
{
    char buf[64] = {};
    sb2 ind = 0;
    auto t0 = std::chrono::steady_clock::now();
    OCIStmt* s = nullptr;
    OCIHandleAlloc(env, reinterpret_cast<void**>(&s), OCI_HTYPE_STMT, 0, nullptr);
    OCIStmtPrepare(s, err, reinterpret_cast<const OraText*>(query),
                   static_cast<ub4>(std::char_traits<char>::length(query)), OCI_NTV_SYNTAX,
                   OCI_DEFAULT);
    OCIDefine* d = nullptr;
    OCIDefineByPos(s, &d, err, 1, buf, sizeof buf, SQLT_STR, &ind, nullptr, nullptr, OCI_DEFAULT);
    // An INSERT commits, so that the plain connection can write next.
    OCIStmtExecute(svc, s, err, 1, 0, nullptr, nullptr, OCI_COMMIT_ON_SUCCESS);
    answer = buf;
    OCIHandleFree(s, OCI_HTYPE_STMT);
    return seconds_since(t0);
}

} // namespace

int main(int argc, char** argv)
{
    long rows = argc > 1 ? std::atol(argv[1]) : 1000000;
    std::string home =
        (std::filesystem::temp_directory_path() / "ocilite-order-bench-XXXXXX").string();
    if (!mkdtemp(home.data()))
        return 1;
    setenv("OCILITE_HOME", home.c_str(), 1);
    char msg[512];
    std::string n = std::to_string(rows);
    std::string script =
        "create table short_numbers (a number, b number, c number)\n/\n"
        "insert into short_numbers with recursive n(i) as (select 1 union all select i + 1 from "
        "n where i < " +
        n +
        ") select i * 0.01, (i % 97) * 0.5, i % 1000 from n\n/\n"
        "create table checked (a number check (a < 1e9), b number check (b between 0 and 100))"
        "\n/\n"
        "create table unchecked (a number, b number)\n/\n";
    if (ocilite_admin_create_database("BENCH", msg, sizeof msg) ||
        ocilite_admin_create_account("BENCH", "bench", "bench", 0, msg, sizeof msg) ||
        ocilite_admin_run_script("BENCH", "BENCH", script.c_str(), msg, sizeof msg)) {
        std::fprintf(stderr, "setup failed: %s\n", msg);
        return 1;
    }
    std::string file = home + "/BENCH/BENCH.db";
    sqlite3* setup = nullptr;
    sqlite3_open(file.c_str(), &setup);
    sqlite3_exec(setup,
                 "create table checked_plain (a number check (a < 1e9), b number check (b between "
                 "0 and 100))",
                 nullptr, nullptr, nullptr);
    sqlite3_close(setup);

    OCIEnv* env = nullptr;
    OCIError* err = nullptr;
    OCIServer* srv = nullptr;
    OCISvcCtx* svc = nullptr;
    OCISession* ses = nullptr;
    OCIEnvCreate(&env, OCI_THREADED, nullptr, nullptr, nullptr, nullptr, 0, nullptr);
    OCIHandleAlloc(env, reinterpret_cast<void**>(&err), OCI_HTYPE_ERROR, 0, nullptr);
    OCIHandleAlloc(env, reinterpret_cast<void**>(&srv), OCI_HTYPE_SERVER, 0, nullptr);
    OCIHandleAlloc(env, reinterpret_cast<void**>(&svc), OCI_HTYPE_SVCCTX, 0, nullptr);
    OCIHandleAlloc(env, reinterpret_cast<void**>(&ses), OCI_HTYPE_SESSION, 0, nullptr);
    OCIServerAttach(srv, err, reinterpret_cast<const OraText*>("BENCH"), 5, OCI_DEFAULT);
    OCIAttrSet(svc, OCI_HTYPE_SVCCTX, srv, 0, OCI_ATTR_SERVER, err);
    OCIAttrSet(ses, OCI_HTYPE_SESSION, const_cast<char*>("bench"), 5, OCI_ATTR_USERNAME, err);
    OCIAttrSet(ses, OCI_HTYPE_SESSION, const_cast<char*>("bench"), 5, OCI_ATTR_PASSWORD, err);
    if (OCISessionBegin(svc, err, ses, OCI_CRED_RDBMS, OCI_DEFAULT) != OCI_SUCCESS) {
        std::fprintf(stderr, "login failed\n");
        return 1;
    }
    OCIAttrSet(svc, OCI_HTYPE_SVCCTX, ses, 0, OCI_ATTR_SESSION, err);

    struct Query {
        const char* label;
        const char* oracle;
        const char* sqlite; // the same in plain SQLite; null where it has no answer
    };
    const Query queries[] = {
        {"max over a sliding frame",
         "select max(m) from (select max(a) over (order by c rows between 9 preceding and "
         "current row) m from short_numbers)",
         "select max(m) from (select max(a) over (order by c rows between 9 preceding and "
         "current row) m from short_numbers)"},
        {"row_number over order by",
         "select sum(r * c) from (select row_number() over (order by a desc) r, c from "
         "short_numbers)",
         "select sum(r * c) from (select row_number() over (order by a desc) r, c from "
         "short_numbers)"},
        {"comparison in a CASE",
         "select count(*) from short_numbers where case when a < b then c end > 500",
         "select count(*) from short_numbers where case when a < b then c end > 500"},
        {"compound ORDER BY",
         "select max(x) from (select a x from short_numbers union all select b from "
         "short_numbers order by 1)",
         "select max(x) from (select a x from short_numbers union all select b from "
         "short_numbers order by 1)"},
        {"inserts through CHECK", "insert into checked select a, b from short_numbers",
         "insert into checked_plain select a, b from short_numbers"},
        // The same inserts without the CHECK constraints: what the exact checks add.
        {"inserts without CHECK", "insert into unchecked select a, b from short_numbers",
         "insert into checked_plain select a, b from short_numbers"},
    };
    std::printf("rows %ld\n", rows);
    for (const Query& q : queries) {
        double best_plain = 1e9, best_oci = 1e9;
        std::string plain_answer, oci_answer;
        for (int run = 0; run < 3; ++run) {
            if (q.sqlite)
                best_plain = std::min(best_plain, plain(file, q.sqlite, plain_answer));
            best_oci = std::min(best_oci, through_oci(env, err, svc, q.oracle, oci_answer));
        }
        if (q.sqlite)
            std::printf("%-26s ocilite %.3f s (%s)  sqlite %.3f s (%s)  ratio %.2fx\n", q.label,
                        best_oci, oci_answer.c_str(), best_plain, plain_answer.c_str(),
                        best_oci / best_plain);
        else
            std::printf("%-26s ocilite %.3f s (%s)\n", q.label, best_oci, oci_answer.c_str());
    }

    OCISessionEnd(svc, err, ses, OCI_DEFAULT);
    OCIHandleFree(ses, OCI_HTYPE_SESSION);
    OCIHandleFree(svc, OCI_HTYPE_SVCCTX);
    OCIHandleFree(srv, OCI_HTYPE_SERVER);
    OCIHandleFree(err, OCI_HTYPE_ERROR);
    OCIHandleFree(env, OCI_HTYPE_ENV);
    std::filesystem::remove_all(home);
    return 0;
}
