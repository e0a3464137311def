// Exact NUMBER arithmetic beside double arithmetic: the same query over 1,000,000 rows through
// ocilite (every + - * / and SUM exact) and through plain SQLite on the same file (doubles),
// for numbers that REAL holds and for 30-digit ones; medians of three runs of each, processor
// time (user + sys, the fairer figure on a busy machine) beside wall time, and their ratio.
// Usage: ocilite_number_bench [rows]
#include <sqlite3.h>
#include <stdlib.h>

#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "ocilite/admin_api.h"
#include "oracle/oci_abi.h"

namespace {

// Wall and processor seconds of one run.
struct Timing {
    double wall = 0;
    double cpu = 0;
};

double process_seconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

class Stopwatch {
public:
    Timing elapsed() const
    {
        return {std::chrono::duration<double>(std::chrono::steady_clock::now() - wall_).count(),
                process_seconds() - cpu_};
    }

private:
    std::chrono::steady_clock::time_point wall_ = std::chrono::steady_clock::now();
    double cpu_ = process_seconds();
};

Timing median(std::vector<Timing> runs)
{
    auto mid = [&](double Timing::*field) {
        std::vector<double> v;
        for (const Timing& t : runs)
            v.push_back(t.*field);
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    };
    return {mid(&Timing::wall), mid(&Timing::cpu)};
}

Timing plain(const std::string& file, const char* query, std::string& answer)
{
    sqlite3* db = nullptr;
    sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* st = nullptr;
    Stopwatch watch;
    sqlite3_prepare_v2(db, query, -1, &st, nullptr);
    if (sqlite3_step(st) == SQLITE_ROW)
        answer = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
    Timing t = watch.elapsed();
    sqlite3_finalize(st);
    sqlite3_close(db);
    return t;
}

Timing through_oci(OCIEnv* env, OCIError* err, OCISvcCtx* svc, const char* query,
                   std::string& answer)
{
    char buf[64] = {};
    sb2 ind = 0;
    Stopwatch watch;
    OCIStmt* s = nullptr;
    OCIHandleAlloc(env, reinterpret_cast<void**>(&s), OCI_HTYPE_STMT, 0, nullptr);
    OCIStmtPrepare(s, err, reinterpret_cast<const OraText*>(query),
                   static_cast<ub4>(std::char_traits<char>::length(query)), OCI_NTV_SYNTAX,
                   OCI_DEFAULT);
    OCIDefine* d = nullptr;
    OCIDefineByPos(s, &d, err, 1, buf, sizeof buf, SQLT_STR, &ind, nullptr, nullptr, OCI_DEFAULT);
    OCIStmtExecute(svc, s, err, 1, 0, nullptr, nullptr, OCI_DEFAULT);
    answer = ind == -1 ? "NULL" : buf;
    OCIHandleFree(s, OCI_HTYPE_STMT);
    return watch.elapsed();
}

} // namespace

int main(int argc, char** argv)
{
    long rows = argc > 1 ? std::atol(argv[1]) : 1000000;
    std::string home = (std::filesystem::temp_directory_path() / "ocilite-bench-XXXXXX").string();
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
        "create table wide_numbers (a number, b number, c number)\n/\n"
        "insert into wide_numbers select a + 0.123456789012345678901234567, b + "
        "1234567890123456789012.5, c from short_numbers\n/\n";
    if (ocilite_admin_create_database("BENCH", msg, sizeof msg) ||
        ocilite_admin_create_account("BENCH", "bench", "bench", 0, msg, sizeof msg) ||
        ocilite_admin_run_script("BENCH", "BENCH", script.c_str(), msg, sizeof msg)) {
        std::fprintf(stderr, "setup failed: %s\n", msg);
        return 1;
    }
    std::string file = home + "/BENCH/BENCH.db";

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
        const char* sqlite; // the same with doubles; null where SQLite has no answer
    };
    const Query queries[] = {
        {"sum(a * b + c), short", "select sum(a * b + c) from short_numbers",
         "select sum(a * b + c) from short_numbers"},
        {"sum(a / (b + 1)), short", "select sum(a / (b + 1)) from short_numbers",
         "select sum(a / (b + 1)) from short_numbers"},
        {"count where a < b, short", "select count(*) from short_numbers where a < b",
         "select count(*) from short_numbers where a < b"},
        {"sum(a * b + c), 30 digits", "select sum(a * b + c) from wide_numbers", nullptr},
        {"sum(a / (b + 1)), 30 digits", "select sum(a / (b + 1)) from wide_numbers", nullptr},
    };
    std::printf("rows %ld\n", rows);
    std::printf("%-28s %-23s %-23s %s\n", "query", "exact cpu / wall s", "double cpu / wall s",
                "ratio cpu / wall");
    for (const Query& q : queries) {
        std::vector<Timing> plain_runs, oci_runs;
        std::string plain_answer, oci_answer;
        for (int run = 0; run < 3; ++run) {
            if (q.sqlite)
                plain_runs.push_back(plain(file, q.sqlite, plain_answer));
            oci_runs.push_back(through_oci(env, err, svc, q.oracle, oci_answer));
        }
        Timing exact = median(oci_runs);
        std::printf("%-28s %7.3f / %-13.3f", q.label, exact.cpu, exact.wall);
        if (q.sqlite) {
            Timing doubles = median(plain_runs);
            std::printf(" %7.3f / %-13.3f %.2fx / %.2fx", doubles.cpu, doubles.wall,
                        exact.cpu / doubles.cpu, exact.wall / doubles.wall);
        }
        std::printf("\n    exact %s%s%s\n", oci_answer.c_str(), q.sqlite ? ", double " : "",
                    q.sqlite ? plain_answer.c_str() : "");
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
