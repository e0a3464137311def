// Running a script that creates a schema, as a person does: the program is started logged in,
// File > Open opens a script of 10,000 tables by default (for each a CREATE TABLE, a CREATE INDEX
// and a COMMENT on the table and on a column), then the main window's execute command runs it,
// timed until the last result is painted. Beside it, after it, the sqlite3 shell runs the same
// tables and indexes (the engine has no comments) one statement at a time on a new database in
// the same journal mode (WAL) as ocilite's files. One run per process, as a schema is made once:
// run it several times for medians. Processor time of the whole program (and of the shell) beside
// the wall times. A run that meets an error ends with the error's text instead of a time.
// Usage: schema_script_bench [tables, default 10000]
#include "app/main_frame.h"
#include "app/pevrane_app.h"
#include "bench_db.h"
#include "bench_time.h"
#include "bench_window.h"
#include "document/pevrane_doc.h"
#include "oracle/main_session.h"
#include "oracle/oci_session.h"
#include "platform/base/message_box.h"
#include "platform/base/modal.h"
#include "platform/base/utf8.h"
#include "platform/ui/command_ids.h"
#include "platform/ui/paint_on_screen.h"
#include "settings/option_data.h"
#include "shell_run.h"

#include <QApplication>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

// Long enough for the whole script: the paint that ends the run waits for its last result.
constexpr int kPaintLimitMs = 3600 * 1000;

// Writes both scripts; false on failure.
bool WriteScripts(const std::string& ours, const std::string& shell, long tables)
{
    FILE* a = std::fopen(ours.c_str(), "w");
    FILE* b = std::fopen(shell.c_str(), "w");
    if (a == nullptr || b == nullptr)
        return false;
    std::fputs("pragma journal_mode = wal;\n", b);
    for (long k = 0; k < tables; ++k) {
        const std::string t = "part_" + std::to_string(k);
        std::fprintf(a,
                     "create table %s (id number(10) primary key, name varchar2(30) not null, "
                     "note varchar2(100));\ncreate index %s_name on %s (name);\ncomment on table "
                     "%s is 'part %ld';\ncomment on column %s.name is 'the name';\n",
                     t.c_str(), t.c_str(), t.c_str(), t.c_str(), k, t.c_str());
        std::fprintf(b,
                     "create table %s (id integer primary key, name text not null, note text);\n"
                     "create index %s_name on %s (name);\n",
                     t.c_str(), t.c_str(), t.c_str());
    }
    return std::fclose(a) == 0 && std::fclose(b) == 0;
}

} // namespace

int main(int argc, char** argv)
{
    long tables = argc > 1 ? std::atol(argv[1]) : 10000;
    if (tables <= 0)
        tables = 10000;
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication qt(argc, argv);
    const std::string home = MakeBenchDatabase(0);
    if (home.empty())
        return 1;
    const std::string ours = home + "/schema.sql", shell = home + "/shell.sql";
    if (!WriteScripts(ours, shell, tables)) {
        std::fprintf(stderr, "cannot write the scripts\n");
        return 1;
    }
    AnswerFileOpenWith(utf8_to_u16(ours));
    CPevraneApp app;
    if (!StartProgramOnBench(app, home))
        return 1;
    CMainFrame* frame = app.MainFrame();
    // A failed statement stops the script, so that a failure is never timed as a run.
    g_option.IGNORE_SQL_ERROR = 0;
    PaintOnScreenNow(frame, 30000);
    frame->SendMessage(WM_COMMAND, ID_FILE_OPEN, 0);
    PaintOnScreenNow(frame, 30000);
    g_session->last_error = 0;
    const auto t0 = std::chrono::steady_clock::now();
    const double c0 = ProcessCpuSeconds();
    frame->SendMessage(WM_COMMAND, ID_SQL_EXECUTE, 0);
    PaintOnScreenNow(frame, kPaintLimitMs);
    const double wall = SecondsSince(t0), cpu = ProcessCpuSeconds() - c0;
    if (g_session->last_error != 0) {
        std::fprintf(stderr, "the script failed with ORA-%05d\n", g_session->last_error);
        return 1;
    }
    double shellCpu = 0;
    const double shellWall = RunSqliteShell(home + "/shell.db", shell, &shellCpu);
    if (shellWall < 0) {
        std::fprintf(stderr, "the sqlite3 shell failed\n");
        return 1;
    }
    std::printf("%ld tables, %ld statements\n", tables, tables * 4);
    std::printf("%-36s %9.2f s, processor %9.2f s\n", "execute command, to the last paint:", wall,
                cpu);
    std::printf("%-36s %9.2f s, processor %9.2f s\n", "sqlite3 shell, tables and indexes:",
                shellWall, shellCpu);
    std::printf("ratio to the shell %.2f wall, %.2f processor\n", wall / shellWall,
                cpu / shellCpu);
    app.ExitInstance();
    if (app.m_pMainWnd != nullptr)
        app.m_pMainWnd->DestroyWindow();
    std::filesystem::remove_all(home);
    return 0;
}
