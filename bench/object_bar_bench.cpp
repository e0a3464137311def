// Refreshing the object bar on a schema of 10,000 tables (50,000 given as the argument), as a
// person does: the program is started logged in with TABLE chosen in the bar's type list, then
// the refresh command of the object list runs (the owner list, the table list with its comments
// loaded on the bar's worker, the rows filled), timed until the frame is painted. Beside it, in
// turn, the sqlite3 shell lists the tables of the same database file (.tables). Medians; the
// processor time of the whole program beside the wall time.
// Usage: object_bar_bench [tables, default 10000] [runs, default 5]
#include "app/main_frame.h"
#include "app/pevrane_app.h"
#include "bench_db.h"
#include "bench_time.h"
#include "bench_window.h"
#include "objects/object_bar.h"
#include "oracle/oci_exec.h"
#include "platform/base/message_box.h"
#include "platform/base/modal.h"
#include "platform/base/msg_buf.h"
#include "platform/base/utf8.h"
#include "platform/ui/command_ids.h"
#include "platform/ui/paint_on_screen.h"
#include "shell_run.h"

#include <QApplication>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

constexpr int kPaintLimitMs = 30000;

using Clock = std::chrono::steady_clock;

// The tables, every tenth with a comment, as a schema has some, put in the schema file at once;
// one statement then takes them into the dictionary, so the program starts on it up to date.
bool MakeTables(const std::string& home, int count)
{
    if (!AddStoredTables(home, "OB", count))
        return false;
    oci_session* s = BenchLogin();
    const bool taken =
        oci_exec_sql(s, u"create table ob_taken_in (id number)", g_msg_buf) == ORARC_OK;
    if (!taken)
        std::fprintf(stderr, "%s\n", u16_to_utf8(g_msg_buf).c_str());
    oci_ora_logout(s, nullptr);
    return taken;
}

} // namespace

int main(int argc, char** argv)
{
    int tables = argc > 1 ? std::atoi(argv[1]) : 10000;
    int runs = argc > 2 ? std::atoi(argv[2]) : 5;
    if (tables <= 0)
        tables = 10000;
    if (runs <= 0)
        runs = 5;
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication qt(argc, argv);
    const std::string home = MakeBenchDatabase(0);
    if (home.empty() || !MakeTables(home, tables))
        return 1;
    const std::string listing = home + "/tables.sql";
    std::ofstream(listing) << ".tables\n";
    SetModalAnswerer([](ModalRequest&) { return IDOK; });
    CPevraneApp app;
    if (!StartProgramOnBench(app, home))
        return 1;
    CMainFrame* frame = app.MainFrame();
    auto finish = [&app, &home](int code) {
        app.ExitInstance();
        if (app.m_pMainWnd != nullptr)
            app.m_pMainWnd->DestroyWindow();
        std::filesystem::remove_all(home);
        return code;
    };
    PaintOnScreenNow(frame, kPaintLimitMs);
    CComboBox& types = g_object_bar.m_typeCombo;
    types.SetCurSel(types.FindStringExact(-1, u"TABLE"));
    g_object_bar.OnSelChangeObjectType();
    PaintOnScreenNow(frame, kPaintLimitMs);
    // The scratch database's own table besides those made here.
    const int listed = g_object_bar.m_list.GetItemCount();
    if (listed < tables) {
        std::fprintf(stderr, "the bar lists %d tables, not %d\n", listed, tables);
        return finish(1);
    }
    std::vector<double> refresh, cpu, shell, shellCpu;
    for (int r = 0; r < runs; ++r) {
        const auto t0 = Clock::now();
        const double c0 = ProcessCpuSeconds();
        frame->SendMessage(WM_COMMAND, ID_REFRESH_OBJECT_LIST, 0);
        PaintOnScreenNow(frame, kPaintLimitMs);
        refresh.push_back(SecondsSince(t0));
        cpu.push_back(ProcessCpuSeconds() - c0);
        if (g_object_bar.m_list.GetItemCount() != listed) {
            std::fprintf(stderr, "the refresh lists %d tables\n",
                         g_object_bar.m_list.GetItemCount());
            return finish(1);
        }
        double listingCpu = 0;
        const double s = RunSqliteShell(home + "/BENCH/BENCH.db", listing, &listingCpu);
        if (s < 0) {
            std::fprintf(stderr, "the sqlite3 shell failed\n");
            return finish(1);
        }
        shell.push_back(s);
        shellCpu.push_back(listingCpu);
    }
    std::printf("object bar of %d tables, median of %d\n", listed, runs);
    std::printf("%-38s %7.3f s, %.3f s processor\n",
                "refresh command, to the paint:", MedianOf(refresh), MedianOf(cpu));
    std::printf("%-38s %7.3f s, %.3f s processor\n", "sqlite3 shell, .tables:", MedianOf(shell),
                MedianOf(shellCpu));
    std::printf("ratio to the shell %.2f, processor time %.2fx\n",
                MedianOf(refresh) / MedianOf(shell), MedianOf(cpu) / MedianOf(shellCpu));
    return finish(0);
}
