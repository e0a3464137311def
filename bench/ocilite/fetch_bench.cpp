// Fetches 1,000,000 rows of 10 columns through OCIStmtFetch in arrays of 100 into SQLT_STR
// buffers, and the same rows with a plain sqlite3_step / sqlite3_column_text loop on the same
// file; prints the median of three runs of each and the ratio. Usage: ocilite_fetch_bench [rows]
#include <sqlite3.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "bench_clock.h"
#include "bench_session.h"

namespace {

// Must match the select list of kQuery: both loops read or define this many columns.
constexpr int kColumns = 10;
constexpr ub4 kArray = 100;
// The widest column, c9, is varchar2(40); SQLT_STR adds a terminator, which makes 41.
constexpr sb4 kWidth = 41;
const char kQuery[] = "select c1, c2, c3, c4, c5, c6, c7, c8, c9, c10 from bench";

// Plain loop: step every row and take every column as text.
double plain(const std::string& file, size_t& bytes)
{
    // This side has its own read-only connection. Opening and preparing come before the clock
    // starts, and closing after it is read, so only the steps and column reads are timed.
    sqlite3* db = nullptr;
    sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, kQuery, -1, &st, nullptr);
    auto t0 = std::chrono::steady_clock::now();
    bytes = 0;
    while (sqlite3_step(st) == SQLITE_ROW)
        for (int c = 0; c < kColumns; ++c) {
            // The text call comes first, as it converts a number to text; the byte count then
            // measures that text, without its terminator.
            sqlite3_column_text(st, c);
            bytes += static_cast<size_t>(sqlite3_column_bytes(st, c));
        }
    double s = seconds_since(t0);
    sqlite3_finalize(st);
    sqlite3_close(db);
    return s;
}

double through_oci(BenchSession& session, size_t& bytes, ub4& rows)
{
    // One block for all columns, laid out column by column: each takes 100 * 41 = 4,100 bytes, so
    // column index 2 starts at byte 8,200 and its indicators and lengths at element 200.
    std::vector<char> buf(kColumns * kArray * kWidth);
    std::vector<sb2> ind(kColumns * kArray);
    std::vector<ub2> len(kColumns * kArray);
    auto t0 = std::chrono::steady_clock::now();
    OCIEnv* env = session.env;
    OCIError* err = session.err;
    OCIStmt* s = nullptr;
    OCIHandleAlloc(env, reinterpret_cast<void**>(&s), OCI_HTYPE_STMT, 0, nullptr);
    OCIStmtPrepare(s, err, reinterpret_cast<const OraText*>(kQuery), sizeof kQuery - 1,
                   OCI_NTV_SYNTAX, OCI_DEFAULT);
    // The column count is fixed here, so the defines can precede the execute, which fetches
    // nothing itself (zero iterations).
    for (int c = 0; c < kColumns; ++c) {
        OCIDefine* d = nullptr;
        OCIDefineByPos(s, &d, err, c + 1, &buf[c * kArray * kWidth], kWidth, SQLT_STR,
                       &ind[c * kArray], &len[c * kArray], nullptr, OCI_DEFAULT);
    }
    OCIStmtExecute(session.svc, s, err, 0, 0, nullptr, nullptr, OCI_DEFAULT);
    bytes = 0;
    sword rc;
    do {
        rc = OCIStmtFetch(s, err, kArray, OCI_FETCH_NEXT, OCI_DEFAULT);
        // Rows of this fetch alone, unlike the running total read after the loop. The lengths are
        // added before rc is tested, because the fetch that returns OCI_NO_DATA can still carry
        // rows: the last 50 of 250, for example.
        ub4 got = 0;
        OCIAttrGet(s, OCI_HTYPE_STMT, &got, nullptr, OCI_ATTR_ROWS_FETCHED, err);
        for (int c = 0; c < kColumns; ++c)
            for (ub4 r = 0; r < got; ++r)
                bytes += len[c * kArray + r];
    } while (rc == OCI_SUCCESS);
    OCIAttrGet(s, OCI_HTYPE_STMT, &rows, nullptr, OCI_ATTR_ROW_COUNT, err);
    OCIHandleFree(s, OCI_HTYPE_STMT);
    return seconds_since(t0);
}

} // namespace

int main(int argc, char** argv)
{
    long rows = argc > 1 ? std::atol(argv[1]) : 1000000;
    BenchDatabase database;
    // Two statements, each ended by a slash on its own line. Every value comes from level, so each
    // run of the program builds the same rows: level 200 gives c9 'text 583797', as 200 * 7919 =
    // 1,583,800 less 1,000,003.
    std::string script =
        "create table bench (c1 number(10), c2 varchar2(20), c3 number(10,2), c4 varchar2(30), c5 "
        "date,"
        " c6 number(8), c7 varchar2(10), c8 number(12,3), c9 varchar2(40), c10 number(4))\n/\n"
        "insert into bench select level, 'name ' || level, level * 1.25, 'description of row ' "
        "|| mod(level, 977), to_date('2024-01-01 12:00:00', 'YYYY-MM-DD HH24:MI:SS'), "
        "mod(level, 100000), 'K' || mod(level, 50), level / 7, 'text ' || to_char(mod(level * "
        "7919, 1000003)), mod(level, 1000) from dual connect by level <= " +
        std::to_string(rows) + "\n/\n";
    if (!database.create("ocilite-bench-", script))
        return 1;
    std::string file = database.file();

    BenchSession session;
    if (!session.login())
        return 1;

    std::vector<double> plain_runs, oci_runs;
    size_t plain_bytes = 0, oci_bytes = 0;
    ub4 oci_rows = 0;
    // The two sides take turns, so a slow spell of the machine is less likely to fall on one side
    // alone.
    for (int run = 0; run < 3; ++run) {
        plain_runs.push_back(plain(file, plain_bytes));
        oci_runs.push_back(through_oci(session, oci_bytes, oci_rows));
    }
    const double median_plain = median(plain_runs), median_oci = median(oci_runs);
    std::printf("rows %u, columns %d, array %u\n", oci_rows, kColumns, kArray);
    std::printf("plain sqlite3_step/column_text: %.3f s (%zu bytes of text)\n", median_plain,
                plain_bytes);
    std::printf("ocilite OCIStmtFetch SQLT_STR:  %.3f s (%zu bytes of text)\n", median_oci,
                oci_bytes);
    // Above 1 the OCI side is slower: 1.50x means it took half as long again.
    std::printf("ratio: %.2fx\n", median_oci / median_plain);

    return 0;
}
