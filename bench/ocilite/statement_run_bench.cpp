// Per-statement cost of ocilite on a script of short INSERTs, called as the program's runner
// calls it: a statement handle per statement, non-blocking mode with polling, the row count,
// and (second and third cases) a server-output read block after every statement: the
// gathering block, or the single GET_LINE call the runner asks first. The peer, in the same
// run, is plain SQLite preparing and stepping the same texts in one transaction. Prints
// statements per second and processor time. Usage: ocilite_statement_run_bench [statements]
#include <sqlite3.h>
#include <stdlib.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "bench_clock.h"
#include "bench_session.h"
#include "output_read_blocks.h"

namespace {

constexpr int kRuns = 3;
const char kCreate[] = "create table t (id number(10), name varchar2(40))";

std::string insert_text(long i)
{
    return "insert into t values (" + std::to_string(i) + ", 'name " + std::to_string(i) + "')";
}

// One statement as the runner makes it: its own handle, non-blocking execute polled until done.
bool run_one(BenchSession& s, const std::string& text, bool read_output)
{
    OCIStmt* st = nullptr;
    OCIHandleAlloc(s.env, reinterpret_cast<void**>(&st), OCI_HTYPE_STMT, 0, nullptr);
    OCIStmtPrepare(st, s.err, reinterpret_cast<const OraText*>(text.data()),
                   static_cast<ub4>(text.size()), OCI_NTV_SYNTAX, OCI_DEFAULT);
    int status = 0;
    static char result[32768], line[32768];
    sb2 ind[3] = {};
    if (read_output) {
        OCIBind* b = nullptr;
        OCIBindByName(st, &b, s.err, reinterpret_cast<const OraText*>(":X0"), 3, &status,
                      sizeof status, SQLT_INT, &ind[0], nullptr, nullptr, 0, nullptr, OCI_DEFAULT);
        if (text.find(":X1") != std::string::npos)
            OCIBindByName(st, &b, s.err, reinterpret_cast<const OraText*>(":X1"), 3, result,
                          sizeof result, SQLT_STR, &ind[1], nullptr, nullptr, 0, nullptr,
                          OCI_DEFAULT);
        OCIBindByName(st, &b, s.err, reinterpret_cast<const OraText*>(":X2"), 3, line, sizeof line,
                      SQLT_STR, &ind[2], nullptr, nullptr, 0, nullptr, OCI_DEFAULT);
    }
    const sword rc = s.polled(
        [&] { return OCIStmtExecute(s.svc, st, s.err, 1, 0, nullptr, nullptr, OCI_DEFAULT); }, 10);
    ub4 rows = 0;
    OCIAttrGet(st, OCI_HTYPE_STMT, &rows, nullptr, OCI_ATTR_ROW_COUNT, s.err);
    OCIHandleFree(st, OCI_HTYPE_STMT);
    if (rc != OCI_SUCCESS)
        std::fprintf(stderr, "%s: %s", text.c_str(), s.error_text().c_str());
    return rc == OCI_SUCCESS;
}

bool run_plain_text(BenchSession& s, const char* text)
{
    return run_one(s, text, false);
}

// The script through ocilite; every INSERT followed by the read block when there is one.
bool through_ocilite(BenchSession& s, long count, const char* read_block, Timing& cost)
{
    if (!run_plain_text(s, kCreate))
        return false;
    Stopwatch watch;
    for (long i = 0; i < count; ++i)
        if (!run_one(s, insert_text(i), false) || (read_block && !run_one(s, read_block, true)))
            return false;
    if (!run_plain_text(s, "commit"))
        return false;
    cost = watch.elapsed();
    return run_plain_text(s, "drop table t");
}

// The same texts prepared and stepped one by one on a plain SQLite file, in one transaction.
Timing plain_sqlite(const std::string& file, long count)
{
    std::remove(file.c_str());
    sqlite3* db = nullptr;
    sqlite3_open(file.c_str(), &db);
    sqlite3_exec(db, "PRAGMA journal_mode=WAL; create table t (id integer, name text)", nullptr,
                 nullptr, nullptr);
    Stopwatch watch;
    sqlite3_exec(db, "begin", nullptr, nullptr, nullptr);
    for (long i = 0; i < count; ++i) {
        std::string text = insert_text(i);
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, text.c_str(), static_cast<int>(text.size()), &st, nullptr);
        sqlite3_step(st);
        sqlite3_finalize(st);
    }
    sqlite3_exec(db, "commit", nullptr, nullptr, nullptr);
    Timing cost = watch.elapsed();
    sqlite3_close(db);
    return cost;
}

// The run of median wall time, whole: its processor time belongs with its wall time.
Timing median_run(std::vector<Timing> v)
{
    std::sort(v.begin(), v.end(), [](const Timing& a, const Timing& b) { return a.wall < b.wall; });
    return v[v.size() / 2];
}

void print(const char* what, long count, const Timing& c)
{
    std::printf("%-40s %9.0f statements/s  wall %.3f s  cpu %.3f s  (%.1f us cpu each)\n", what,
                static_cast<double>(count) / c.wall, c.wall, c.cpu,
                c.cpu * 1e6 / static_cast<double>(count));
}

} // namespace

int main(int argc, char** argv)
{
    const long count = BenchCount(argc, argv, 100000);
    BenchDatabase database;
    if (!database.create("ocilite-run-"))
        return 1;
    BenchSession s;
    if (!s.login())
        return 1;
    if (!run_plain_text(s, "begin dbms_output.enable(20000); end;"))
        return 1;

    std::vector<Timing> plain, inserts, with_output, with_first_line;
    for (int r = 0; r < kRuns; ++r) {
        plain.push_back(plain_sqlite(database.home() + "/plain.db", count));
        Timing c;
        if (!through_ocilite(s, count, nullptr, c))
            return 1;
        inserts.push_back(c);
        if (!through_ocilite(s, count, kOutputGatheringBlock, c))
            return 1;
        with_output.push_back(c);
        if (!through_ocilite(s, count, kOutputFirstLineCall, c))
            return 1;
        with_first_line.push_back(c);
    }
    std::printf("%ld INSERTs, median of %d\n", count, kRuns);
    print("plain SQLite, prepare and step each:", count, median_run(plain));
    print("ocilite, runner's calls:", count, median_run(inserts));
    print("ocilite, runner's calls + output block:", count, median_run(with_output));
    print("ocilite, runner's calls + GET_LINE call:", count, median_run(with_first_line));

    return 0;
}
