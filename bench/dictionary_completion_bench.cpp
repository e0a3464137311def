// Completion over the data dictionary of a schema of 10,000 tables (50,000 given as the
// argument), as a person gets it in the running program logged in to it: the completion word
// list read from the dictionary (as at login, here rebuilt as the options dialog does), Ctrl+Space
// after "ob_" (every table of the schema offered), "." typed after the schema's name (its
// objects listed, the program's cache of such lists emptied first) and "." typed after a table's
// name (its columns described, the column cache emptied first), each timed from the command or
// key to the painted popup. Beside them, in turn, the sqlite3 shell lists the tables of the same
// database file. Medians; the processor time of the whole program beside the wall time.
// Usage: dictionary_completion_bench [tables, default 10000] [runs, default 5]
#include "app/main_frame.h"
#include "app/pevrane_app.h"
#include "bench_db.h"
#include "bench_time.h"
#include "bench_window.h"
#include "editor/object_candidates.h"
#include "editor/sql_edit_ctrl.h"
#include "editor/sql_edit_view.h"
#include "editor/table_column_cache.h"
#include "objects/object_bar.h"
#include "oracle/identifier_utils.h"
#include "oracle/main_session.h"
#include "oracle/oci_exec.h"
#include "oracle/sql_str_token.h"
#include "platform/base/message_box.h"
#include "platform/base/modal.h"
#include "platform/base/msg_buf.h"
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
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace {

constexpr int kPaintLimitMs = 30000;

using Clock = std::chrono::steady_clock;

// The scratch database's own table goes: the schema's name is to name no table.
bool MakeTables(const std::string& home, int count)
{
    if (!AddStoredTables(home, "OB", count))
        return false;
    oci_session* s = BenchLogin();
    const bool taken = oci_exec_sql(s, u"drop table bench", g_msg_buf) == ORARC_OK;
    if (!taken)
        std::fprintf(stderr, "%s\n", u16_to_utf8(g_msg_buf).c_str());
    oci_ora_logout(s, nullptr);
    return taken;
}

struct Figures {
    std::vector<double> wall, cpu;
};

// One case: prepare (untimed), then act until the popup (or the list) is there; the rows it
// shows come back, 0 when it failed.
struct Case {
    const char* what;
    std::function<void()> prepare;
    std::function<int()> act;
    Figures figures{};
    int rows = 0;
};

// The popup painted now, as the next paint event would.
int PaintedPopupRows(CSqlEditCtrl& edit)
{
    if (!edit.m_popupShown)
        return 0;
    edit.m_popup.UpdateWindow();
    edit.UpdateWindow();
    QApplication::processEvents();
    return edit.m_popup.GetShownList() != nullptr ? edit.m_popup.GetShownList()->GetRowCount() : 0;
}

void SetText(CSqlEditCtrl& edit, const char16_t* sql)
{
    edit.HideCodeAssist();
    edit.m_pData->SetText(sql);
    edit.ClearSelection(FALSE);
    edit.m_pData->MoveCaretToEnd();
    edit.UpdateCaret(FALSE, TRUE);
    edit.SetFocus();
    QApplication::processEvents();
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
    std::ofstream(listing) << "SELECT name FROM sqlite_schema WHERE type = 'table';\n";
    SetModalAnswerer([](ModalRequest&) { return IDOK; });
    CPevraneApp app;
    if (!StartProgramOnBench(app, home))
        return 1;
    CMainFrame* frame = app.MainFrame();
    auto finish = [&app, &home](int code) {
        ClearTableColumnCache();
        ClearSynonymCache();
        app.ExitInstance();
        if (app.m_pMainWnd != nullptr)
            app.m_pMainWnd->DestroyWindow();
        std::filesystem::remove_all(home);
        return code;
    };
    PaintOnScreenNow(frame, kPaintLimitMs);
    CSQLEditView* view = ActiveEditorView(frame);
    if (view == nullptr) {
        std::fprintf(stderr, "no SQL editor\n");
        return finish(1);
    }
    CSqlEditCtrl& edit = view->m_edit;
    // The words the program read at login, on its own thread: waited for, then timed below.
    app.StopKeywordCompletionThread();
    const auto rebuild = [] {
        const WCHAR* types[kCotTypeCount] = {};
        const int count = get_enabled_object_types(types);
        WCHAR msg[OCI_MSG_LEN] = {};
        if (g_sql_token.initKeywordForCompletion(
                g_session, g_object_bar.GetOwner(), msg, g_option.TABLE_NAME_COMPLETION,
                g_option.COLUMN_NAME_COMPLETION, g_option.PUBLIC_SYNONYM_COMPLETION, types,
                count) != 0)
            return 0;
        // "<n> words"
        return std::atoi(u16_to_utf8(msg).c_str());
    };
    std::vector<Case> cases;
    cases.push_back({"completion words from the dictionary", [] {}, rebuild, {}, 0});
    cases.push_back({"Ctrl+Space after \"ob_\"",
                     [&edit] { SetText(edit, u"select * from ob_"); },
                     [&edit, frame] {
                         frame->SendMessage(WM_COMMAND, ID_CODE_ASSIST, 0);
                         return PaintedPopupRows(edit);
                     },
                     {},
                     0});
    cases.push_back({"\".\" after the schema's name",
                     [&edit] {
                         ClearSynonymCache();
                         SetText(edit, u"select * from bench");
                     },
                     [&edit] {
                         edit.SendMessage(WM_CHAR, u'.', 0);
                         return PaintedPopupRows(edit);
                     },
                     {},
                     0});
    cases.push_back({"\".\" after a table's name",
                     [&edit] {
                         ClearTableColumnCache();
                         SetText(edit, u"select ob_00042");
                     },
                     [&edit] {
                         edit.SendMessage(WM_CHAR, u'.', 0);
                         return PaintedPopupRows(edit);
                     },
                     {},
                     0});
    Figures shell;
    for (int r = 0; r < runs; ++r) {
        for (Case& c : cases) {
            c.prepare();
            const auto t0 = Clock::now();
            const double c0 = ProcessCpuSeconds();
            c.rows = c.act();
            c.figures.wall.push_back(SecondsSince(t0));
            c.figures.cpu.push_back(ProcessCpuSeconds() - c0);
            if (c.rows == 0) {
                std::fprintf(
                    stderr,
                    "%s: nothing listed (or not within the time the program gives a list)\n",
                    c.what);
                return finish(1);
            }
        }
        edit.HideCodeAssist();
        double listingCpu = 0;
        const double s = RunSqliteShell(home + "/BENCH/BENCH.db", listing, &listingCpu);
        if (s < 0) {
            std::fprintf(stderr, "the sqlite3 shell failed\n");
            return finish(1);
        }
        shell.wall.push_back(s);
        shell.cpu.push_back(listingCpu);
    }
    std::printf("completion over a schema of %d tables, median of %d\n", tables, runs);
    for (const Case& c : cases)
        std::printf("%-40s %7.3f s, %.3f s processor, %d rows, %.2fx the shell\n", c.what,
                    MedianOf(c.figures.wall), MedianOf(c.figures.cpu), c.rows,
                    MedianOf(c.figures.wall) / MedianOf(shell.wall));
    std::printf("%-40s %7.3f s, %.3f s processor\n",
                "sqlite3 shell, the tables' names:", MedianOf(shell.wall), MedianOf(shell.cpu));
    return finish(0);
}
