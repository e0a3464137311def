// Running a script that mixes every kind of statement, as a person does: the program is started
// logged in, File > Open opens a script (20 MB by default) of INSERT, UPDATE, DELETE, SELECT and
// PL/SQL blocks, then the main window's execute command runs it, timed until the last result is
// painted; beside it, in turn, the sqlite3 shell runs the same statements (a block's body for
// the block) in one transaction, its rows to /dev/null. The same with the SQL log on. Medians;
// processor time of the whole program (and of the shell) per statement beside the wall times. A
// run that meets an error ends the bench with the error's text instead of a time.
// Usage: mixed_script_bench [megabytes, default 20, may be a fraction] [runs, default 3] [kinds]
//   kinds: the statements of each round, letters of i (INSERT), c (INSERT with a column list),
//   b (a block holding an INSERT), u (UPDATE), s (SELECT), d (DELETE), U, S and D (a block
//   holding a keyed UPDATE, SELECT INTO or DELETE), k (an UPDATE and a block's UPDATE and SELECT
//   INTO of a table without a key); default icbusdUSDk (without i the other statements find no
//   rows).
#include "app/main_frame.h"
#include "app/pevrane_app.h"
#include "bench_db.h"
#include "bench_time.h"
#include "bench_window.h"
#include "document/pevrane_doc.h"
#include "document/sql_logger.h"
#include "oracle/main_session.h"
#include "oracle/oci_exec.h"
#include "oracle/oci_session.h"
#include "platform/base/message_box.h"
#include "platform/base/modal.h"
#include "platform/base/msg_buf.h"
#include "platform/base/utf8.h"
#include "platform/ui/command_ids.h"
#include "platform/ui/paint_on_screen.h"
#include "settings/option_data.h"
#include "shell_run.h"

#include <QApplication>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr int kPaintLimitMs = 30000;
constexpr char16_t kCreateTable[] = u"create table t (id number(10) primary key, name "
                                    u"varchar2(40), amount number(12,2), born date)";
// The table without a key, of one row.
constexpr char16_t kCreateCounter[] = u"create table c (n number)";

using Clock = std::chrono::steady_clock;

// One round of the script for row k: the program's text and the shell's.
struct Round {
    std::string ours, shell;
    int statements = 0;
};

// The kinds of statement a script holds, in the order of a round.
enum Kinds : unsigned {
    kInsert = 1,
    kBlock = 2,
    kUpdate = 4,
    kSelect = 8,
    kDelete = 16,
    kInsertColumns = 32,
    kBlockUpdate = 64,
    kBlockSelect = 128,
    kBlockDelete = 256,
    kUnkeyed = 512
};
constexpr unsigned kMixed = kInsert | kInsertColumns | kBlock | kUpdate | kSelect | kDelete |
                            kBlockUpdate | kBlockSelect | kBlockDelete | kUnkeyed;

struct KindName {
    char letter;
    Kinds kind;
    const char* name;
};
constexpr KindName kKindNames[] = {
    {'i', kInsert, "INSERT"},
    {'c', kInsertColumns, "INSERT with columns"},
    {'b', kBlock, "block INSERT"},
    {'u', kUpdate, "UPDATE"},
    {'s', kSelect, "SELECT"},
    {'d', kDelete, "DELETE"},
    {'U', kBlockUpdate, "block UPDATE"},
    {'S', kBlockSelect, "block SELECT INTO"},
    {'D', kBlockDelete, "block DELETE"},
    {'k', kUnkeyed, "unkeyed UPDATE, block UPDATE and SELECT INTO"},
};

unsigned KindOf(char letter)
{
    for (const KindName& k : kKindNames)
        if (k.letter == letter)
            return k.kind;
    return 0;
}

// One round of the script for rows k to k + 2: the program's text and the shell's (a block's
// body for a block). The UPDATE and the SELECTs find row k, the block's INSERT writes row k + 1
// and the DELETE removes it, the INSERT with columns writes row k + 2, which the block's UPDATE
// finds and its DELETE removes. The unkeyed statements read and write the one row of a table
// without a key.
Round MakeRound(long k, unsigned kinds)
{
    const std::string id = std::to_string(k), next = std::to_string(k + 1),
                      listed = std::to_string(k + 2);
    Round r;
    auto add = [&r](const std::string& ours, const std::string& shell) {
        r.ours += ours;
        r.shell += shell;
        ++r.statements;
    };
    auto block = [&add](const std::string& declare, const std::string& body,
                        const std::string& shell) {
        add(declare + "begin\n  " + body + "end;\n/\n", shell);
    };
    auto insert = [&](const std::string& at, const char* name, const char* amount,
                      const char* date, bool columns) {
        return std::string("insert into t ") + (columns ? "(id, name, amount, born) " : "") +
               "values (" + at + ", '" + name + " " + at + "', " + amount + ", " + date + ");\n";
    };
    const std::string amount = id + ".25";
    if (kinds & kInsert)
        add(insert(id, "name", amount.c_str(), "DATE '2024-01-01'", false),
            insert(id, "name", amount.c_str(), "'2024-01-01'", false));
    if (kinds & kInsertColumns)
        add(insert(listed, "listed", "2.5", "DATE '2024-03-01'", true),
            insert(listed, "listed", "2.5", "'2024-03-01'", true));
    const std::string updateListed =
        "update t set amount = amount * 2 where id = " + listed + ";\n";
    if (kinds & kBlockUpdate)
        block("", updateListed, updateListed);
    const std::string deleteListed = "delete from t where id = " + listed + ";\n";
    if (kinds & kBlockDelete)
        block("", deleteListed, deleteListed);
    if (kinds & kBlock)
        block("", insert(next, "block", "1.5", "DATE '2024-02-01'", false),
              insert(next, "block", "1.5", "'2024-02-01'", false));
    if (kinds & kUpdate)
        add("update t set amount = amount + 1 where id = " + id + ";\n",
            "update t set amount = amount + 1 where id = " + id + ";\n");
    if (kinds & kSelect)
        add("select id, name, amount from t where id = " + id + ";\n",
            "select id, name, amount from t where id = " + id + ";\n");
    if (kinds & kBlockSelect)
        block("declare\n  n number;\n",
              "select amount into n from t where id = " + id + ";\n",
              "select amount from t where id = " + id + ";\n");
    if (kinds & kDelete)
        add("delete from t where id = " + next + ";\n", "delete from t where id = " + next + ";\n");
    if (kinds & kUnkeyed) {
        const std::string count = "update c set n = n + " + id + ";\n";
        add(count, count);
        block("", "update c set n = n - " + id + ";\n", "update c set n = n - " + id + ";\n");
        block("declare\n  v number;\n", "select n into v from c where n < " + next + ";\n",
              "select n from c where n < " + next + ";\n");
    }
    return r;
}

// Writes both scripts; the program's statements, or 0 on failure.
long WriteScripts(const std::string& ours, const std::string& shell, double megabytes,
                  unsigned kinds)
{
    FILE* a = std::fopen(ours.c_str(), "w");
    FILE* b = std::fopen(shell.c_str(), "w");
    if (a == nullptr || b == nullptr)
        return 0;
    std::fprintf(b, "create table t (id integer primary key, name text, amount real, born "
                    "text);\ncreate table c (n integer);\ninsert into c values (0);\nbegin;\n");
    long statements = 0;
    size_t written = 0;
    const auto bytes = static_cast<size_t>(megabytes * 1000 * 1000);
    for (long k = 0; written < bytes; k += 3) {
        const Round r = MakeRound(k, kinds);
        std::fputs(r.ours.c_str(), a);
        std::fputs(r.shell.c_str(), b);
        written += r.ours.size();
        statements += r.statements;
    }
    std::fputs("commit;\n", b);
    const bool ok = std::fclose(a) == 0 && std::fclose(b) == 0;
    return ok ? statements : 0;
}

bool Exec(const char16_t* sql)
{
    if (oci_exec_sql(g_session, sql, g_msg_buf) == ORARC_OK)
        return true;
    std::fprintf(stderr, "%s: %s\n", u16_to_utf8(sql).c_str(), u16_to_utf8(g_msg_buf).c_str());
    return false;
}

struct Times {
    std::vector<double> wall, cpu;
};

// Whether the result text shows an error: the bench stops a run at its first one, so it is among
// the last rows the text keeps.
bool ShowsError(CPevraneDoc* doc)
{
    const CEditData& text = doc->m_resultText;
    for (int row = 0; row < text.GetLineCount(); ++row)
        if (std::u16string_view(text.GetLineText(row), text.GetLineLength(row)) == u"Error") {
            const int next = std::min(row + 1, text.GetLineCount() - 1);
            std::fprintf(
                stderr, "the script failed: %s\n",
                u16_to_utf8(std::u16string(text.GetLineText(next), text.GetLineLength(next)))
                    .c_str());
            return true;
        }
    return false;
}

// The execute command on the open script until the last result is painted; false when the run
// met an error.
bool ExecuteScript(CMainFrame* frame, Times& times)
{
    if (!Exec(u"drop table t") || !Exec(kCreateTable) || !Exec(u"drop table c") ||
        !Exec(kCreateCounter) || !Exec(u"insert into c values (0)") || !Exec(u"commit"))
        return false;
    // A failed statement ends the script there: such a run would time only a part of it.
    g_session->last_error = 0;
    const auto t0 = Clock::now();
    const double c0 = ProcessCpuSeconds();
    frame->SendMessage(WM_COMMAND, ID_SQL_EXECUTE, 0);
    PaintOnScreenNow(frame, kPaintLimitMs);
    if (g_session->last_error != 0) {
        std::fprintf(stderr, "the script failed with ORA-%05d\n", g_session->last_error);
        return false;
    }
    times.wall.push_back(SecondsSince(t0));
    times.cpu.push_back(ProcessCpuSeconds() - c0);
    CPevraneDoc* doc = GetActiveSqlDoc();
    return doc != nullptr && !ShowsError(doc);
}

} // namespace

int main(int argc, char** argv)
{
    double megabytes = argc > 1 ? std::strtod(argv[1], nullptr) : 20;
    int runs = argc > 2 ? std::atoi(argv[2]) : 3;
    unsigned kinds = argc > 3 ? 0 : kMixed;
    for (const char* c = argc > 3 ? argv[3] : ""; *c != 0; ++c)
        kinds |= KindOf(*c);
    if (kinds == 0)
        kinds = kMixed;
    if (megabytes <= 0)
        megabytes = 20;
    if (runs <= 0)
        runs = 3;
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication qt(argc, argv);
    const std::string home = MakeBenchDatabase(0);
    if (home.empty())
        return 1;
    const std::string ours = home + "/script.sql", shell = home + "/shell.sql";
    const long statements = WriteScripts(ours, shell, megabytes, kinds);
    if (statements == 0) {
        std::fprintf(stderr, "cannot write the scripts\n");
        return 1;
    }
    {
        oci_session* s = BenchLogin();
        const bool made = oci_exec_sql(s, kCreateTable, g_msg_buf) == ORARC_OK &&
                          oci_exec_sql(s, kCreateCounter, g_msg_buf) == ORARC_OK;
        oci_ora_logout(s, nullptr);
        if (!made)
            return 1;
    }
    AnswerFileOpenWith(utf8_to_u16(ours));
    CPevraneApp app;
    if (!StartProgramOnBench(app, home))
        return 1;
    CMainFrame* frame = app.MainFrame();
    // A run that fails stops at once, so that a failure is never timed as a run.
    g_option.IGNORE_SQL_ERROR = 0;
    PaintOnScreenNow(frame, kPaintLimitMs);
    frame->SendMessage(WM_COMMAND, ID_FILE_OPEN, 0);
    PaintOnScreenNow(frame, kPaintLimitMs);
    const std::string logFolder = home + "/log/";
    Times plain, logged;
    std::vector<double> peer, peerCpu;
    // The program without and with the log in turn, each first in every other round, the shell
    // between them.
    auto withLog = [&](bool on) {
        g_option.SQL_LOGGING = on ? 1 : 0;
        if (on) {
            std::filesystem::remove_all(logFolder);
            g_sql_logger->SetLogDir(utf8_to_u16(logFolder).c_str());
        }
        return ExecuteScript(frame, on ? logged : plain);
    };
    for (int r = 0; r < runs; ++r) {
        if (!withLog(r % 2 == 1))
            return 1;
        // A new database each time.
        std::remove((home + "/shell.db").c_str());
        double cpu = 0;
        const double s = RunSqliteShell(home + "/shell.db", shell, &cpu);
        if (s < 0) {
            std::fprintf(stderr, "the sqlite3 shell failed\n");
            return 1;
        }
        peer.push_back(s);
        peerCpu.push_back(cpu);
        if (!withLog(r % 2 == 0))
            return 1;
    }
    g_option.SQL_LOGGING = 0;
    const double n = static_cast<double>(statements);
    std::string names;
    for (const KindName& k : kKindNames)
        if (kinds & k.kind)
            names += (names.empty() ? "" : ", ") + std::string(k.name);
    std::printf("%ld statements (%s), %g MB, median of %d\n", statements, names.c_str(), megabytes,
                runs);
    auto line = [n](const char* name, const Times& t) {
        std::printf("%-40s %8.2f s %9.0f statements/s, %6.1f us processor each\n", name,
                    MedianOf(t.wall), n / MedianOf(t.wall), MedianOf(t.cpu) / n * 1e6);
    };
    line("execute command, to the last paint:", plain);
    line("the same with the SQL log on:", logged);
    std::printf("%-40s %8.2f s %9.0f statements/s, %6.1f us processor each\n",
                "sqlite3 shell, one transaction:", MedianOf(peer), n / MedianOf(peer),
                MedianOf(peerCpu) / n * 1e6);
    std::printf("ratio to the shell %.2f, with the log %.2f; the log costs %.2fx; processor "
                "time %.2fx the shell's\n",
                MedianOf(plain.wall) / MedianOf(peer), MedianOf(logged.wall) / MedianOf(peer),
                MedianOf(logged.wall) / MedianOf(plain.wall),
                MedianOf(plain.cpu) / MedianOf(peerCpu));
    app.ExitInstance();
    if (app.m_pMainWnd != nullptr)
        app.m_pMainWnd->DestroyWindow();
    std::filesystem::remove_all(home);
    return 0;
}
