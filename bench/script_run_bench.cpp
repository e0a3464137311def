// Speed of running a big script: 660,000 short INSERTs (whole numbers, text with and without
// quotes, NULL, decimals, DATE literals and TO_DATE calls) run as the program runs a document's
// text (CPevraneDoc::ExecuteSql: the worker under the cancel dialog, its flag, the result text pane
// offscreen, server output on as by default), through the engine's statement loop alone
// (ExecuteSqlMain with a link that drops the views' hints), and through the bare statement
// runner (exec_non_query in non-blocking mode with the flag); the sqlite3 shell runs the
// equivalent script in one transaction beside them. Then a long query is cancelled through the
// flag and the time from the flag to the runner's return is printed. Beside the wall times:
// the processor time of the whole process per statement, the UI thread's share of it under
// the dialog, and the program and the engine loop with server output off (what the engine and
// the views cost over the runner when the server output read is left out). The program's first
// round runs on a new database, as a new user's first script does, and is printed apart.
// Usage: script_run_bench [statements, default 660000] [program]
//   program: only the ExecuteSql runs, for a profiler.
#include "bench_window.h"
#include "document/exec_worker_link.h"
#include "document/execute_sql.h"
#include "document/pevrane_doc.h"
#include "document/sql_explain_view.h"
#include "document/sql_history.h"
#include "oracle/connection_state.h"
#include "oracle/dbms_output.h"
#include "oracle/exec_runner.h"
#include "oracle/main_session.h"
#include "oracle/oci_exec.h"
#include "oracle/oci_loader.h"
#include "oracle/oci_session.h"
#include "oracle/sql_buffer.h"
#include "oracle/sql_message.h"
#include "oracle/sql_str_token.h"
#include "platform/base/file_utils.h"
#include "platform/base/msg_buf.h"
#include "platform/base/utf8.h"
#include "settings/option_data.h"
#include "text/edit_data.h"

#include "bench_time.h"
#include "shell_run.h"

#include <QApplication>

#include <dlfcn.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr int kRuns = 3;
constexpr char kTns[] = "BENCH";
constexpr char16_t kCreateTable[] =
    u"create table t (id number(10), name varchar2(40), amount number(12,2), born date)";
constexpr auto kCancelAfter = std::chrono::milliseconds(300);

using Clock = std::chrono::steady_clock;

double thread_cpu_seconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec + t.tv_nsec / 1e9;
}

// Wall, whole-process and calling-thread processor seconds of one measured step.
struct Times {
    std::vector<double> wall, process, thread;
};

template <class Step> bool measure(Times& times, Step step)
{
    const auto t0 = Clock::now();
    const double p0 = ProcessCpuSeconds();
    const double c0 = thread_cpu_seconds();
    if (!step())
        return false;
    times.thread.push_back(thread_cpu_seconds() - c0);
    times.process.push_back(ProcessCpuSeconds() - p0);
    times.wall.push_back(SecondsSince(t0));
    return true;
}

// A row of whole numbers, text (some with a quote, some NULL), decimals (every third one
// negative) and dates (DATE literals and TO_DATE calls by turns); the shell has neither and
// stores the date's text.
std::string insert_row(long i, bool shell = false)
{
    char amount[32], born[80];
    std::snprintf(amount, sizeof amount, "%s%ld.%02ld", i % 3 == 0 ? "-" : "", i % 100000, i % 100);
    const long year = i % 30, month = 1 + i % 12, day = 1 + i % 28;
    if (shell)
        std::snprintf(born, sizeof born, "'20%02ld-%02ld-%02ld'", year, month, day);
    else if (i % 2 == 0)
        std::snprintf(born, sizeof born, "DATE '20%02ld-%02ld-%02ld'", year, month, day);
    else
        std::snprintf(born, sizeof born, "TO_DATE('%02ld.%02ld.20%02ld', 'DD.MM.YYYY')", day, month,
                      year);
    const std::string name = i % 7 == 0   ? std::string("NULL")
                             : i % 5 == 0 ? "'O''Neil " + std::to_string(i) + "'"
                                          : "'name " + std::to_string(i) + "'";
    return "insert into t values (" + std::to_string(i) + ", " + name + ", " + amount + ", " +
           born + ");";
}

// The database and an account of the operating-system user, through the library's admin entry
// points (the library the loader found, so one copy serves both).
bool make_database(const std::string& library)
{
    void* lib = dlopen(library.c_str(), RTLD_NOW);
    if (!lib)
        return false;
    using Create = int (*)(const char*, char*, size_t);
    using Account = int (*)(const char*, const char*, const char*, unsigned, char*, size_t);
    auto create = reinterpret_cast<Create>(dlsym(lib, "ocilite_admin_create_database"));
    auto account = reinterpret_cast<Account>(dlsym(lib, "ocilite_admin_create_account"));
    char msg[512] = "";
    return create && account && create(kTns, msg, sizeof msg) == 0 &&
           account(kTns, "BENCH", "bench", 0, msg, sizeof msg) == 0;
}

bool run(const char16_t* sql)
{
    int rc = exec_non_query(sql, nullptr, nullptr, nullptr, nullptr, nullptr);
    if (rc != ORARC_OK)
        std::fprintf(stderr, "%s: %s", u16_to_utf8(sql).c_str(), u16_to_utf8(g_msg_buf).c_str());
    return rc == ORARC_OK;
}

// The engine's loop: statements in order, each with the flag, stopping at the first failure.
bool run_script(CEditData& script, const oci_cancel_flag& flag, long* statements)
{
    CSqlBuffer buffer;
    *statements = 0;
    for (int row = 0; row < script.GetLineCount();) {
        if (script.IsBlankLine(row)) {
            ++row;
            continue;
        }
        row = buffer.GetNextSql(row, &script);
        if (row < 0)
            return false;
        int rc = exec_non_query(buffer.GetSql(), nullptr, nullptr, nullptr, &flag, nullptr);
        if (rc != ORARC_OK) {
            std::fprintf(stderr, "statement %ld: %s", *statements, u16_to_utf8(g_msg_buf).c_str());
            return false;
        }
        ++*statements;
    }
    return true;
}

// Stands in for the cancel dialog: takes every hint and line and shows nothing.
class QuietLink : public ExecWorkerLink {
public:
    void UpdateViews(LPARAM, void*) override { ++m_hints; }
    void StatementBegin() override {}
    void StatementEnd() override {}
    void EnableCancel(BOOL) override {}
    void SetText(int, const WCHAR*) override {}
    void FetchCount(long long) override {}
    int GetState() override { return CANCEL_FLAG_RUN; }
    void Done(int) override {}
    int Logout(WCHAR*) override { return 1; }
    int Login(const WCHAR*, const WCHAR*, const WCHAR*, int, WCHAR*) override { return 1; }
    int EditBindParams() override { return 1; }
    long long m_hints = 0;
};

// The document's text through the execution engine's loop; false at the first failure.
bool run_engine(CPevraneDoc& doc, const oci_cancel_flag& flag)
{
    QuietLink link;
    SqlExecParam param;
    param.doc = &doc;
    param.link = &link;
    param.cancelFlag = &flag;
    if (ExecuteSqlMain(&param) != 0) {
        std::fprintf(stderr, "engine: %s", u16_to_utf8(g_msg_buf).c_str());
        return false;
    }
    return true;
}

// The document's text as the execute command runs it; false at the first failure.
bool run_program(CPevraneDoc& doc)
{
    if (doc.ExecuteSql(nullptr, 0, 0) != 0) {
        std::fprintf(stderr, "program run: %s", u16_to_utf8(g_msg_buf).c_str());
        return false;
    }
    return true;
}

// The sqlite3 shell on the equivalent script, in one transaction; seconds or -1.
double run_shell(const std::string& folder, long count)
{
    std::string script_path = folder + "/shell.sql", db_path = folder + "/shell.db";
    std::remove(db_path.c_str());
    FILE* f = std::fopen(script_path.c_str(), "w");
    if (!f)
        return -1;
    std::fputs("create table t (id integer, name text, amount real, born text);\nbegin;\n", f);
    for (long i = 0; i < count; ++i)
        std::fprintf(f, "%s\n", insert_row(i, true).c_str());
    std::fputs("commit;\n", f);
    std::fclose(f);
    return RunSqliteShell(db_path, script_path);
}

// Seconds from setting the flag to the runner's return, on a query that would run for minutes.
double cancel_latency()
{
    oci_cancel_flag flag{CANCEL_FLAG_RUN};
    Clock::time_point set_at;
    std::thread canceller([&] {
        std::this_thread::sleep_for(kCancelAfter);
        set_at = Clock::now();
        flag = CANCEL_FLAG_CANCEL;
    });
    int rc = exec_non_query(u"select count(*) from t a, t b, t c", nullptr, nullptr, nullptr, &flag,
                            nullptr);
    double latency = SecondsSince(set_at);
    canceller.join();
    return rc == ORARC_CANCELLED ? latency : -1;
}

// The runs of the full measurement, in the order they are printed.
struct AllTimes {
    const Times &program, &quiet_program, &engine, &quiet_engine, &runner;
};

void print_report(const AllTimes& t, const std::vector<double>& shell, long statements, long count)
{
    double cancel = cancel_latency();
    const double n = static_cast<double>(statements);
    double shell_rate = static_cast<double>(count) / MedianOf(shell);
    std::printf("%ld INSERTs, median of %d; processor time of the whole process per statement\n",
                statements, kRuns);
    auto line = [n](const char* name, const Times& times) {
        std::printf("%-42s %10.0f statements/s (%.2f s), %7.1f us processor\n", name,
                    n / MedianOf(times.wall), MedianOf(times.wall),
                    MedianOf(times.process) / n * 1e6);
    };
    line("ExecuteSql under the cancel dialog:", t.program);
    std::printf("%-42s %10s %7.1f us processor\n", "  of it the UI thread (views, dialog):", "",
                MedianOf(t.program.thread) / n * 1e6);
    std::printf("%-42s %10.0f statements/s (%.2f s), %7.1f us processor\n",
                "  first round, on a new database:", n / t.program.wall[0], t.program.wall[0],
                t.program.process[0] / n * 1e6);
    line("ExecuteSql, server output off:", t.quiet_program);
    std::printf("%-42s %10s %7.1f us processor\n", "  of it the UI thread (views, dialog):", "",
                MedianOf(t.quiet_program.thread) / n * 1e6);
    line("engine loop alone, with flag:", t.engine);
    line("engine loop, server output off:", t.quiet_engine);
    line("statement runner, non-blocking with flag:", t.runner);
    std::printf("%-42s %10.0f statements/s (%.2f s)\n",
                "sqlite3 shell, one transaction:", shell_rate, MedianOf(shell));
    std::printf("ratio, ExecuteSql to shell: %.2f\n", n / MedianOf(t.program.wall) / shell_rate);
    if (cancel < 0)
        std::printf("cancel of a long query: FAILED\n");
    else
        std::printf("cancel of a long query: returned %.3f s after the flag\n", cancel);
}

} // namespace

int main(int argc, char** argv)
{
    long count = argc > 1 ? std::atol(argv[1]) : 660000;
    if (count <= 0)
        count = 660000;
    const bool programOnly = argc > 2 && std::string(argv[2]) == "program";
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    std::string home = (std::filesystem::temp_directory_path() / "script-run-XXXXXX").string();
    if (!mkdtemp(home.data()))
        return 1;
    setenv("OCILITE_HOME", home.c_str(), 1);
    std::string library =
        (std::filesystem::canonical("/proc/self/exe").parent_path() / "libocilite.so").string();
    if (oci_load_library() != ORARC_OK || !make_database(library)) {
        std::fprintf(stderr, "cannot load ocilite or make the database\n");
        return 1;
    }
    WCHAR msg[OCI_MSG_LEN] = {};
    if (oci_login2(&g_session, u"BENCH", u"bench", u"BENCH", nullptr, 1, msg, nullptr) !=
        ORARC_OK) {
        std::fprintf(stderr, "login: %s\n", u16_to_utf8(msg).c_str());
        return 1;
    }
    g_sql_token.initSqlToken();
    if (SqlMessageCreator::InitMessage((GetAppFolder() + u"data/messages.txt")) != 0) {
        std::fprintf(stderr, "no message table beside the program\n");
        return 1;
    }
    g_connected = 1;
    g_sql_history = std::make_unique<CSqlHistory>();
    // The settings a new user has: server output read after every statement, bind variables
    // checked before each, the result text kept to its last thousand rows.
    g_option.DBMS_OUTPUT_ENABLE = 1;
    g_option.CHECK_BIND_PARAMS = 1;
    g_option.MAX_MSG_ROW = 1000;
    g_option.LINE_LEN = 80;
    g_option.IGNORE_SQL_ERROR = 1;
    if (set_dbms_output(20000, 0) != ORARC_OK) {
        std::fprintf(stderr, "server output: %s\n", u16_to_utf8(g_msg_buf).c_str());
        return 1;
    }
    std::u16string text;
    for (long i = 0; i < count; ++i)
        text += utf8_to_u16(insert_row(i)) + u"\n";
    CEditData script;
    script.m_strToken = &g_sql_token;
    CPevraneDoc doc;
    CWnd frame;
    CSQLExplainView pane;
    if (script.SetText(text) != 0 || doc.m_sqlText.SetText(text) != 0 ||
        !ShowDocumentView(doc, frame, pane, CRect(0, 0, 800, 600), CRect(0, 0, 800, 300)))
        return 1;

    oci_cancel_flag flag{CANCEL_FLAG_RUN};
    Times program, quiet_program, engine, quiet_engine, ours;
    std::vector<double> shell;
    long statements = 0;
    auto fresh_table = [] { return run(u"drop table t") && run(kCreateTable); };
    for (int r = 0; r < kRuns; ++r) {
        if (!run(kCreateTable))
            return 1;
        if (!measure(program, [&] { return run_program(doc) && run(u"commit"); }))
            return 1;
        if (programOnly) {
            if (!run(u"drop table t"))
                return 1;
            continue;
        }
        if (!fresh_table() ||
            !measure(engine, [&] { return run_engine(doc, flag) && run(u"commit"); }) ||
            !fresh_table())
            return 1;
        g_option.DBMS_OUTPUT_ENABLE = 0;
        const bool quiet =
            measure(quiet_engine, [&] { return run_engine(doc, flag) && run(u"commit"); }) &&
            fresh_table() &&
            measure(quiet_program, [&] { return run_program(doc) && run(u"commit"); });
        g_option.DBMS_OUTPUT_ENABLE = 1;
        if (!quiet || !fresh_table() ||
            !measure(ours, [&] { return run_script(script, flag, &statements) && run(u"commit"); }))
            return 1;
        if (r + 1 < kRuns && !run(u"drop table t"))
            return 1;
        double s = run_shell(home, count);
        if (s < 0) {
            std::fprintf(stderr, "the sqlite3 shell failed\n");
            return 1;
        }
        shell.push_back(s);
    }
    if (programOnly)
        std::printf("%ld INSERTs through ExecuteSql: %.0f statements/s, %.1f us processor; first "
                    "round, on a new database: %.0f statements/s, %.1f us processor\n",
                    count, count / MedianOf(program.wall), MedianOf(program.process) / count * 1e6,
                    count / program.wall[0], program.process[0] / count * 1e6);
    else
        print_report({program, quiet_program, engine, quiet_engine, ours}, shell, statements,
                     count);
    doc.RemoveView(&pane);
    g_sql_history.reset();
    g_connected = 0;
    oci_ora_logout(g_session, nullptr);
    g_session = nullptr;
    oci_free_library();
    std::filesystem::remove_all(home);
    return 0;
}
