// Fills a dataset with 1,000,000 rows x 10 columns from ocilite and compares time and memory
// with fetching the same rows through ocilite into plain std::vector<std::u16string> cells; then
// downloads the rows as CSV with the statement runner and compares the time with the sqlite3
// command-line shell writing CSV from the underlying file. Each side runs in a child process of
// its own, so its peak RSS is its own. Usage: dataset_bench [rows] (release build).
#include "bench_db.h"
#include "child_run.h"
#include "oracle/exec_runner.h"
#include "oracle/main_session.h"
#include "oracle/oci_api.h"
#include "oracle/oci_dataset.h"
#include "oracle/oci_define.h"
#include "oracle/oci_env.h"
#include "oracle/oci_session.h"
#include "platform/base/msg_buf.h"
#include "platform/base/utf8.h"
#include "text/text_file.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// The two fills must fetch alike to be comparable: this sizes the plain loop's buffers and its
// OCIStmtFetch calls, and main also hands it to the cursor code and to g_max_fetch_records.
constexpr int kFetchRows = 100;

// A floor for the dataset's size: one pointer a row, plus row_size for each row the blocks count.
// With 8-byte pointers, 250 rows of 400 bytes give 2,000 + 100,000 = 102,000 bytes. Block headers
// and allocator overhead are left out, so the measured growth can be compared with it.
long long dataset_bytes(const oci_dataset* ds)
{
    long long bytes = static_cast<long long>(ds->row_cnt) * sizeof(char*);
    for (const oci_row_block* b = ds->blocks; b; b = b->next)
        bytes += static_cast<long long>(b->row_cnt) * ds->row_size;
    return bytes;
}

// Runs in the child, so the login and the filled dataset belong to that process alone. The dataset
// is still held when the function returns, and its memory is thus part of what the child has grown
// by.
void fill_dataset(BenchFigures& f)
{
    oci_session* s = BenchLogin();
    oci_dataset* ds = nullptr;
    oci_init_dataset(&ds);
    oci_cursor cursor;
    oci_init_cursor(&cursor);
    WCHAR msg[OCI_MSG_LEN] = {};
    int rc = oci_cre_sel_cursor(s, &cursor, kBenchQuery, kFetchRows, 0, msg);
    // The select runs only on a cursor that was made, so msg keeps the text of the first call that
    // failed.
    if (rc == ORARC_OK)
        rc = oci_select_dataset(s, &cursor, ds, msg, nullptr, nullptr);
    if (rc != ORARC_OK)
        std::fprintf(stderr, "fill failed: %s\n", u16_to_utf8(msg).c_str());
    oci_close_cursor(s, &cursor, nullptr);
    // Cells, not rows: 1,000,000 rows of 10 columns give 10,000,000. The per-cell figures in main
    // divide by this.
    f.count = static_cast<long long>(ds->row_cnt) * ds->col_cnt;
    f.bytes = dataset_bytes(ds);
}

// The peer: the same rows through the same client into one wide string per cell.
void fill_vector(BenchFigures& f)
{
    oci_session* s = BenchLogin();
    OCIStmt* stmt = nullptr;
    g_oci_api.OCIHandleAlloc(g_oci_env, reinterpret_cast<void**>(&stmt), OCI_HTYPE_STMT, 0,
                             nullptr);
    // A named string, because OCI may still read the statement text after OCIStmtPrepare has
    // returned.
    std::string sql = u16_to_utf8(kBenchQuery);
    g_oci_api.OCIStmtPrepare(stmt, s->errhp, reinterpret_cast<const OraText*>(sql.c_str()),
                             static_cast<ub4>(sql.size()), OCI_NTV_SYNTAX, OCI_DEFAULT);
    const sb4 width = 133; // the widest define the layer gives these columns
    // One block for each column, each holding kFetchRows slots of width bytes. Row r of column c
    // starts at (c * 100 + r) * 133, so row 5 of column 2 is at 205 * 133 = 27,265. The indicators
    // in ind follow the same order without the width.
    std::vector<char> buf(static_cast<size_t>(kBenchColumns) * kFetchRows * width);
    std::vector<sb2> ind(kBenchColumns * kFetchRows);
    for (int c = 0; c < kBenchColumns; ++c) {
        OCIDefine* d = nullptr;
        // OCI counts select-list positions from 1, hence c + 1. The width given here is also the
        // step from one row's slot to the next in an array fetch, so it must match the layout of
        // buf.
        g_oci_api.OCIDefineByPos(stmt, &d, s->errhp, c + 1,
                                 &buf[static_cast<size_t>(c) * kFetchRows * width], width, SQLT_STR,
                                 &ind[c * kFetchRows], nullptr, nullptr, OCI_DEFAULT);
    }
    // Zero iterations: the query is executed without fetching, and all rows come through the loop
    // below.
    g_oci_api.OCIStmtExecute(s->svchp, stmt, s->errhp, 0, 0, nullptr, nullptr, OCI_DEFAULT);
    std::vector<std::u16string> cells;
    // On entry f.count is the cell count of the dataset run, put there by main. Reserving that
    // many keeps the vector from regrowing, which would hold the old and new arrays at once and
    // raise the peak.
    cells.reserve(static_cast<size_t>(f.count));
    std::vector<WCHAR> wide(width + 1);
    ub4 done = 0;
    sword rc;
    do {
        // The last fetch may return OCI_NO_DATA together with a partly filled batch, so the rows
        // are copied first and rc is tested only at the loop's end.
        rc = g_oci_api.OCIStmtFetch(stmt, s->errhp, kFetchRows, OCI_FETCH_NEXT, OCI_DEFAULT);
        ub4 total = 0;
        // The row count attribute is cumulative, so the batch's own size is total - done. For 250
        // rows the totals 100, 200 and 250 give batches of 100, 100 and 50; a final fetch that
        // brings nothing gives 0 and copies nothing.
        g_oci_api.OCIAttrGet(stmt, OCI_HTYPE_STMT, &total, nullptr, OCI_ATTR_ROW_COUNT, s->errhp);
        for (ub4 r = 0; r < total - done; ++r)
            for (int c = 0; c < kBenchColumns; ++c) {
                const char* src = &buf[(static_cast<size_t>(c) * kFetchRows + r) * width];
                // An indicator of -1 marks a NULL, whose slot is not read. The length n counts the
                // terminator, so n = 6 makes a string of five units. NULLs and failed conversions
                // still add an empty string, which keeps the count at rows times columns.
                int n =
                    ind[c * kFetchRows + r] == -1 ? 0 : g_oci_to_wide(src, wide.data(), width + 1);
                cells.emplace_back(wide.data(), n > 0 ? static_cast<size_t>(n - 1) : 0);
            }
        done = total;
    } while (rc == OCI_SUCCESS);
    g_oci_api.OCIHandleFree(stmt, OCI_HTYPE_STMT);
    f.count = static_cast<long long>(cells.size());
}

void download_csv(const std::string& path, int quote, BenchFigures& f)
{
    // The global session is set in the child only; the parent's copy is not touched.
    g_session = BenchLogin();
    std::u16string wpath = utf8_to_u16(path);
    CTextFile file;
    file.Open(wpath.c_str(), u"w", KANJI_CODE_UTF8N, LINE_END_LF);
    int rc =
        exec_query_to_file(file, wpath.c_str(), kBenchQuery, 1, nullptr, quote, nullptr, nullptr);
    // The file is closed before its size is read below, and a failing Close counts as a failed
    // download.
    if (rc != ORARC_OK || !file.Close())
        std::fprintf(stderr, "download failed: %s\n", u16_to_utf8(g_msg_buf).c_str());
    // For the CSV sides count holds the file's bytes, not cells, so per_cell in main must not be
    // used on them.
    f.count = static_cast<long long>(std::filesystem::file_size(path));
}

// The shell opens the database file itself, without ocilite. Its time includes starting the
// command shell and the sqlite3 process.
void sqlite_csv(const std::string& db, const std::string& path, BenchFigures& f)
{
    std::string sql = "select c1, c2, c3, c4, c5, c6, c7, c8, c9, c10 from bench";
    std::string cmd = "sqlite3 -csv -header '" + db + "' '" + sql + "' > '" + path + "'";
    if (std::system(cmd.c_str()) != 0)
        std::fprintf(stderr, "sqlite3 failed\n");
    f.count = static_cast<long long>(std::filesystem::file_size(path));
}

} // namespace

int main(int argc, char** argv)
{
    long rows = argc > 1 ? std::atol(argv[1]) : 1000000;
    const std::string home = MakeBenchDatabase(rows);
    if (home.empty())
        return 1;
    // Set in the parent ahead of the first RunInChild, so that each child starts with it.
    g_max_fetch_records = kFetchRows;

    std::vector<BenchFigures> ds_runs, vec_runs, csv_runs, quoted_runs, sqlite_runs;
    // The five sides take turns within a round, so a slow spell of the machine is spread over them
    // instead of falling on one side's three runs.
    for (int run = 0; run < 3; ++run) {
        ds_runs.push_back(RunInChild(fill_dataset));
        vec_runs.push_back(RunInChild([&](BenchFigures& f) {
            // Needs the dataset run of the same round to have finished: its cell count becomes the
            // size fill_vector reserves.
            f.count = ds_runs.back().count;
            fill_vector(f);
        }));
        csv_runs.push_back(
            RunInChild([&](BenchFigures& f) { download_csv(home + "/ours.csv", 0, f); }));
        quoted_runs.push_back(
            RunInChild([&](BenchFigures& f) { download_csv(home + "/quoted.csv", 1, f); }));
        sqlite_runs.push_back(RunInChild(
            [&](BenchFigures& f) { sqlite_csv(home + "/BENCH/BENCH.db", home + "/peer.csv", f); }));
    }
    const BenchFigures mid_ds = MedianRun(ds_runs), mid_vec = MedianRun(vec_runs),
                       mid_csv = MedianRun(csv_runs), mid_quoted = MedianRun(quoted_runs),
                       mid_sqlite = MedianRun(sqlite_runs);
    // Growth in KiB turned into bytes for each cell: 400,000 KiB over 10,000,000 cells is 40.96.
    // An empty result gives 0 instead of a division by zero.
    auto per_cell = [](const BenchFigures& f) {
        return f.count ? static_cast<double>(f.grownKb) * 1024 / static_cast<double>(f.count) : 0;
    };
    std::printf("rows %ld, columns %d, %d rows per fetch, median of 3\n", rows, kBenchColumns,
                kFetchRows);
    std::printf("dataset fill:        %.3f s, peak RSS %lld KiB, grown %lld KiB, %.1f bytes/cell "
                "(rows and row pointers alone %.1f bytes/cell)\n",
                mid_ds.seconds, mid_ds.peakKb, mid_ds.grownKb, per_cell(mid_ds),
                mid_ds.count ? static_cast<double>(mid_ds.bytes) / mid_ds.count : 0.0);
    std::printf("vector<u16string>:   %.3f s, peak RSS %lld KiB, grown %lld KiB, %.1f bytes/cell\n",
                mid_vec.seconds, mid_vec.peakKb, mid_vec.grownKb, per_cell(mid_vec));
    // Dataset over vector: above 1 the dataset is slower or larger.
    std::printf("time ratio %.2fx, memory ratio (grown) %.2fx\n", mid_ds.seconds / mid_vec.seconds,
                static_cast<double>(mid_ds.grownKb) / static_cast<double>(mid_vec.grownKb));
    std::printf("CSV download:        %.3f s, %lld bytes\n", mid_csv.seconds, mid_csv.count);
    std::printf("CSV download quoted: %.3f s, %lld bytes\n", mid_quoted.seconds, mid_quoted.count);
    std::printf("sqlite3 -csv:        %.3f s, %lld bytes\n", mid_sqlite.seconds, mid_sqlite.count);
    std::printf("CSV time ratio %.2fx, quoted %.2fx\n", mid_csv.seconds / mid_sqlite.seconds,
                mid_quoted.seconds / mid_sqlite.seconds);
    // The CSV files were written under home too, so they go with the database.
    std::filesystem::remove_all(home);
    return 0;
}
