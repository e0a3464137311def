// Fills a dataset with 1,000,000 rows x 10 columns from ocilite and compares time and memory
// with fetching the same rows through ocilite into plain std::vector<std::u16string> cells; then
// downloads the rows as CSV with the statement runner and compares the time with the sqlite3
// command-line shell writing CSV from the underlying file. Each side runs in a child process of
// its own, so its peak RSS is its own. Usage: dataset_bench [rows] (release build).
#include "oracle/exec_runner.h"
#include "oracle/main_session.h"
#include "oracle/oci_api.h"
#include "oracle/oci_dataset.h"
#include "oracle/oci_define.h"
#include "oracle/oci_env.h"
#include "oracle/oci_loader.h"
#include "oracle/oci_session.h"
#include "platform/base/msg_buf.h"
#include "platform/base/utf8.h"
#include "text/text_file.h"

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace {

constexpr int kColumns = 10;
constexpr int kFetchRows = 100;
const char16_t kQuery[] = u"select c1, c2, c3, c4, c5, c6, c7, c8, c9, c10 from bench";

struct Figures {
    double seconds = 0;
    long long peak_kb = 0;  // VmHWM of the child
    long long grown_kb = 0; // VmHWM minus VmRSS before the measured work
    long long cells = 0;
    long long own_bytes = 0; // bytes the result holds by its own count (0: not counted)
};

long long status_kb(const char* key)
{
    std::ifstream in("/proc/self/status");
    std::string line;
    size_t n = std::strlen(key);
    while (std::getline(in, line))
        if (line.compare(0, n, key) == 0)
            return std::atoll(line.c_str() + n);
    return 0;
}

// Runs work in a child process and reads its figures back through a pipe.
Figures in_child(const std::function<void(Figures&)>& work)
{
    int fds[2];
    if (pipe(fds) != 0)
        std::exit(1);
    pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        Figures f;
        std::ofstream("/proc/self/clear_refs") << "5";
        long long base = status_kb("VmRSS:");
        auto t0 = std::chrono::steady_clock::now();
        work(f);
        f.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        f.peak_kb = status_kb("VmHWM:");
        f.grown_kb = f.peak_kb - base;
        ssize_t w = write(fds[1], &f, sizeof f);
        _exit(w == static_cast<ssize_t>(sizeof f) ? 0 : 1);
    }
    close(fds[1]);
    Figures f;
    if (read(fds[0], &f, sizeof f) != static_cast<ssize_t>(sizeof f))
        std::fprintf(stderr, "child failed\n");
    close(fds[0]);
    waitpid(pid, nullptr, 0);
    return f;
}

oci_session* login()
{
    oci_session* s = nullptr;
    WCHAR msg[OCI_MSG_LEN] = {};
    if (oci_login2(&s, u"bench", u"bench", u"BENCH", nullptr, 1, msg, nullptr) != ORARC_OK) {
        std::fprintf(stderr, "login failed: %s\n", u16_to_utf8(msg).c_str());
        _exit(1);
    }
    return s;
}

long long dataset_bytes(const oci_dataset* ds)
{
    long long bytes = static_cast<long long>(ds->row_cnt) * sizeof(char*);
    for (const oci_row_block* b = ds->blocks; b; b = b->next)
        bytes += static_cast<long long>(b->row_cnt) * ds->row_size;
    return bytes;
}

void fill_dataset(Figures& f)
{
    oci_session* s = login();
    oci_dataset* ds = nullptr;
    oci_init_dataset(&ds);
    oci_cursor cursor;
    oci_init_cursor(&cursor);
    WCHAR msg[OCI_MSG_LEN] = {};
    int rc = oci_cre_sel_cursor(s, &cursor, kQuery, kFetchRows, 0, msg);
    if (rc == ORARC_OK)
        rc = oci_select_dataset(s, &cursor, ds, msg, nullptr, nullptr);
    if (rc != ORARC_OK)
        std::fprintf(stderr, "fill failed: %s\n", u16_to_utf8(msg).c_str());
    oci_close_cursor(s, &cursor, nullptr);
    f.cells = static_cast<long long>(ds->row_cnt) * ds->col_cnt;
    f.own_bytes = dataset_bytes(ds);
}

// The peer: the same rows through the same client into one wide string per cell.
void fill_vector(Figures& f)
{
    oci_session* s = login();
    OCIStmt* stmt = nullptr;
    g_oci_api.OCIHandleAlloc(g_oci_env, reinterpret_cast<void**>(&stmt), OCI_HTYPE_STMT, 0,
                             nullptr);
    std::string sql = u16_to_utf8(kQuery);
    g_oci_api.OCIStmtPrepare(stmt, s->errhp, reinterpret_cast<const OraText*>(sql.c_str()),
                             static_cast<ub4>(sql.size()), OCI_NTV_SYNTAX, OCI_DEFAULT);
    const sb4 width = 133; // the widest define the layer gives these columns
    std::vector<char> buf(static_cast<size_t>(kColumns) * kFetchRows * width);
    std::vector<sb2> ind(kColumns * kFetchRows);
    for (int c = 0; c < kColumns; ++c) {
        OCIDefine* d = nullptr;
        g_oci_api.OCIDefineByPos(stmt, &d, s->errhp, c + 1,
                                 &buf[static_cast<size_t>(c) * kFetchRows * width], width, SQLT_STR,
                                 &ind[c * kFetchRows], nullptr, nullptr, OCI_DEFAULT);
    }
    g_oci_api.OCIStmtExecute(s->svchp, stmt, s->errhp, 0, 0, nullptr, nullptr, OCI_DEFAULT);
    std::vector<std::u16string> cells;
    cells.reserve(static_cast<size_t>(f.cells));
    std::vector<WCHAR> wide(width + 1);
    ub4 done = 0;
    sword rc;
    do {
        rc = g_oci_api.OCIStmtFetch(stmt, s->errhp, kFetchRows, OCI_FETCH_NEXT, OCI_DEFAULT);
        ub4 total = 0;
        g_oci_api.OCIAttrGet(stmt, OCI_HTYPE_STMT, &total, nullptr, OCI_ATTR_ROW_COUNT, s->errhp);
        for (ub4 r = 0; r < total - done; ++r)
            for (int c = 0; c < kColumns; ++c) {
                const char* src = &buf[(static_cast<size_t>(c) * kFetchRows + r) * width];
                int n =
                    ind[c * kFetchRows + r] == -1 ? 0 : g_oci_to_wide(src, wide.data(), width + 1);
                cells.emplace_back(wide.data(), n > 0 ? static_cast<size_t>(n - 1) : 0);
            }
        done = total;
    } while (rc == OCI_SUCCESS);
    g_oci_api.OCIHandleFree(stmt, OCI_HTYPE_STMT);
    f.cells = static_cast<long long>(cells.size());
}

void download_csv(const std::string& path, int quote, Figures& f)
{
    g_session = login();
    std::u16string wpath = utf8_to_u16(path);
    CTextFile file;
    file.Open(wpath.c_str(), u"w", KANJI_CODE_UTF8N, LINE_END_LF);
    int rc = exec_query_to_file(file, wpath.c_str(), kQuery, 1, nullptr, quote, nullptr, nullptr);
    if (rc != ORARC_OK || !file.Close())
        std::fprintf(stderr, "download failed: %s\n", u16_to_utf8(g_msg_buf).c_str());
    f.cells = static_cast<long long>(std::filesystem::file_size(path));
}

void sqlite_csv(const std::string& db, const std::string& path, Figures& f)
{
    std::string sql = "select c1, c2, c3, c4, c5, c6, c7, c8, c9, c10 from bench";
    std::string cmd = "sqlite3 -csv -header '" + db + "' '" + sql + "' > '" + path + "'";
    if (std::system(cmd.c_str()) != 0)
        std::fprintf(stderr, "sqlite3 failed\n");
    f.cells = static_cast<long long>(std::filesystem::file_size(path));
}

} // namespace

int main(int argc, char** argv)
{
    long rows = argc > 1 ? std::atol(argv[1]) : 1000000;
    std::string home = (std::filesystem::temp_directory_path() / "dataset-bench-XXXXXX").string();
    if (!mkdtemp(home.data()))
        return 1;
    setenv("OCILITE_HOME", home.c_str(), 1);
    if (oci_load_library() != ORARC_OK) {
        std::fprintf(stderr, "no client library beside the program\n");
        return 1;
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
    char msg[512];
    std::string script =
        "create table bench (c1 number(10), c2 varchar2(20), c3 number(10,2), c4 varchar2(30), "
        "c5 date, c6 number(8), c7 varchar2(10), c8 number(12,3), c9 varchar2(40), c10 "
        "number(4))\n/\n"
        "insert into bench with recursive n(i) as (select 1 union all select i + 1 from n where "
        "i < " +
        std::to_string(rows) +
        ") select i, 'name ' || i, i * 1.25, 'description of row ' || (i % 977), '2024-01-01 "
        "12:00:00', i % 100000, 'K' || (i % 50), i / 7.0, 'text ' || hex(i), i % 1000 from n\n/\n";
    if (!create_db || !create_account || !run_script || create_db("BENCH", msg, sizeof msg) ||
        create_account("BENCH", "bench", "bench", 0, msg, sizeof msg) ||
        run_script("BENCH", "BENCH", script.c_str(), msg, sizeof msg)) {
        std::fprintf(stderr, "setup failed: %s\n", msg);
        return 1;
    }
    g_max_fetch_records = kFetchRows;

    Figures best_ds, best_vec, best_csv, best_quoted, best_sqlite;
    auto keep = [](Figures& best, const Figures& f) {
        if (best.seconds == 0 || f.seconds < best.seconds)
            best = f;
    };
    for (int run = 0; run < 3; ++run) {
        keep(best_ds, in_child(fill_dataset));
        keep(best_vec, in_child([&](Figures& f) {
                 f.cells = best_ds.cells;
                 fill_vector(f);
             }));
        keep(best_csv, in_child([&](Figures& f) { download_csv(home + "/ours.csv", 0, f); }));
        keep(best_quoted, in_child([&](Figures& f) { download_csv(home + "/quoted.csv", 1, f); }));
        keep(best_sqlite, in_child([&](Figures& f) {
                 sqlite_csv(home + "/BENCH/BENCH.db", home + "/peer.csv", f);
             }));
    }
    auto per_cell = [](const Figures& f) {
        return f.cells ? static_cast<double>(f.grown_kb) * 1024 / static_cast<double>(f.cells) : 0;
    };
    std::printf("rows %ld, columns %d, %d rows per fetch, best of 3\n", rows, kColumns, kFetchRows);
    std::printf("dataset fill:        %.3f s, peak RSS %lld KiB, grown %lld KiB, %.1f bytes/cell "
                "(rows and row pointers alone %.1f bytes/cell)\n",
                best_ds.seconds, best_ds.peak_kb, best_ds.grown_kb, per_cell(best_ds),
                best_ds.cells ? static_cast<double>(best_ds.own_bytes) / best_ds.cells : 0.0);
    std::printf("vector<u16string>:   %.3f s, peak RSS %lld KiB, grown %lld KiB, %.1f bytes/cell\n",
                best_vec.seconds, best_vec.peak_kb, best_vec.grown_kb, per_cell(best_vec));
    std::printf("time ratio %.2fx, memory ratio (grown) %.2fx\n",
                best_ds.seconds / best_vec.seconds,
                static_cast<double>(best_ds.grown_kb) / static_cast<double>(best_vec.grown_kb));
    std::printf("CSV download:        %.3f s, %lld bytes\n", best_csv.seconds, best_csv.cells);
    std::printf("CSV download quoted: %.3f s, %lld bytes\n", best_quoted.seconds,
                best_quoted.cells);
    std::printf("sqlite3 -csv:        %.3f s, %lld bytes\n", best_sqlite.seconds,
                best_sqlite.cells);
    std::printf("CSV time ratio %.2fx, quoted %.2fx\n", best_csv.seconds / best_sqlite.seconds,
                best_quoted.seconds / best_sqlite.seconds);
    std::filesystem::remove_all(home);
    return 0;
}
