// SQL completion where a person feels it. First the person's path in the running program, logged
// in: "." typed after "e" at the end of one 50,000-line statement (the table-reference scan's
// worst case), from the key the window system hands the main window to the painted popup of
// the column list; beside it, in the same run, its peers: the same list's making alone (the
// next list, which goes on from the scan of the last one, and the first list after an edit above
// the caret, which reads the whole statement) and a plain Qt list of the same rows painted
// (medians of 3 runs). Then the list's making alone at the end of a 50,000-line PL/SQL package
// body, the caret after "e." in a query of the last procedure: the statement range, the
// table-reference scan and the column list built (from the column cache, or described by
// ocilite when the cache is cleared first), and the alias rows of keyword completion at the
// same place.
// Run by hand on a scratch database: build/release/bin/sql_completion_bench. The key's path needs
// a display that leaves a non-activating window alone (DISPLAY=:N QT_QPA_PLATFORM=xcb, Xvfb with
// a window manager will do); offscreen, the rest runs without it.
#include "app/main_frame.h"
#include "app/pevrane_app.h"
#include "bench_db.h"
#include "bench_window.h"
#include "controls/edit/code_assist_data.h"
#include "editor/object_candidates.h"
#include "editor/sql_edit_ctrl.h"
#include "editor/sql_edit_view.h"
#include "editor/sql_list_maker.h"
#include "editor/table_column_cache.h"
#include "oracle/connection_state.h"
#include "oracle/main_session.h"
#include "oracle/oci_exec.h"
#include "oracle/oci_session.h"
#include "oracle/sql_str_token.h"
#include "platform/base/message_box.h"
#include "platform/base/modal.h"
#include "platform/base/msg_buf.h"
#include "platform/ui/paint_on_screen.h"
#include "text/edit_data.h"

#include <QApplication>
#include <QListWidget>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

constexpr int kRows = 50000;
// How long a paint may wait for the window system before the case fails.
constexpr int kPaintLimitMs = 30000;

// A package body of kRows rows ending in an unfinished query whose caret follows "e.".
std::u16string PackageText()
{
    std::u16string text = u"create or replace package body big_pkg as\n";
    int rows = 1;
    for (int n = 0; rows < kRows - 4; ++n, rows += 10) {
        std::u16string id = u"p";
        for (char digit : std::to_string(n))
            id += static_cast<char16_t>(digit);
        text += u"  procedure " + id +
                u"(p_id in number) is\n"
                u"    v_count number := 0;\n"
                u"    cursor c1 is select * from emp where deptno = p_id;\n"
                u"  begin\n"
                u"    select count(*) into v_count from emp e where e.deptno = p_id;\n"
                u"    for r in c1 loop\n"
                u"      update emp set sal = sal + 1 where empno = r.empno;\n"
                u"    end loop;\n"
                u"  end " +
                id +
                u";\n"
                u"\n";
    }
    text += u"  procedure last_one is\n  begin\n    select e.";
    text += u" from emp e";
    return text;
}

// One query of kRows rows without a terminator, "e." on its last row.
std::u16string LongStatementText()
{
    std::u16string text = u"select d.dname\n";
    for (int row = 1; row < kRows - 2; ++row)
        text += u"     , (select count(*) from dept x where x.deptno = d.deptno) c\n";
    text += u"from emp e, dept d\nwhere e.";
    return text;
}

// The program itself, started logged in to the scratch database (with the tables the texts'
// queries name) on settings of its own, as a person starts it; every case runs in it.
class Program {
public:
    Program()
    {
        if (m_home.empty() || !MakeTables())
            return;
        setenv("XDG_CONFIG_HOME", m_home.c_str(), 1);
        setenv("XDG_DATA_HOME", m_home.c_str(), 1);
        SetModalAnswerer([](ModalRequest&) { return IDOK; });
        m_app.SetCommandLine({u"tarnwick", u"-USER=bench/bench@BENCH"});
        m_started = true;
        if (!m_app.InitInstance() || m_app.MainFrame() == nullptr || g_connected == 0)
            return;
        PaintOnScreenNow(m_app.MainFrame(), kPaintLimitMs);
        m_ready = true;
    }
    ~Program()
    {
        ClearTableColumnCache();
        ClearSynonymCache();
        if (m_started)
            m_app.ExitInstance();
        if (m_app.m_pMainWnd != nullptr)
            m_app.m_pMainWnd->DestroyWindow();
        std::error_code ec;
        std::filesystem::remove_all(m_home, ec);
    }
    bool Ready() const { return m_ready; }
    CMainFrame* Frame() const { return m_app.MainFrame(); }

    // The SQL editor of the active document; null when none.
    CSQLEditView* Editor() const { return ActiveEditorView(Frame()); }

private:
    bool MakeTables()
    {
        oci_session* session = BenchLogin();
        if (session == nullptr)
            return false;
        const char16_t* const tables[] = {
            u"create table emp (empno number(4), ename varchar2(10), sal number, deptno number(2))",
            u"create table dept (deptno number(2), dname varchar2(14))"};
        bool made = true;
        for (const char16_t* sql : tables)
            made = made && oci_exec_sql(session, sql, g_msg_buf) == ORARC_OK;
        oci_ora_logout(session, nullptr);
        if (!made)
            std::fprintf(stderr, "cannot make the tables\n");
        return made;
    }

    std::string m_home = MakeBenchDatabase(0);
    CPevraneApp m_app;
    bool m_started = false;
    bool m_ready = false;
};

Program* g_program = nullptr;

struct CompletionText {
    CEditData data;
    CSqlEditCtrl ctrl;
    CSqlListMaker maker{&ctrl};
    CCodeAssistData list;

    explicit CompletionText(const std::u16string& text)
    {
        data.m_strToken = &g_sql_token;
        data.SetText(text);
        int changed = 0;
        data.RecalcCommentState(0, -1, 0, &changed);
        // The caret follows the last "e.".
        data.MoveCaretToEnd();
        const CString last = data.GetLineText(data.m_caret.y);
        data.m_caret.x = last.ReverseFind(u'.') + 1;
        ctrl.m_pData = &data;
    }
    void Complete(benchmark::State& state)
    {
        const POINT caret = data.m_caret;
        if (maker.MakeList(&list, &data) != 1 || list.GetRowCount() == 0)
            state.SkipWithError("no column list");
        data.m_caret = caret;
    }
};

void BM_ColumnsAtPackageEnd_Cached(benchmark::State& state)
{
    CompletionText text(PackageText());
    text.Complete(state);
    for (auto _ : state)
        text.Complete(state);
}

void BM_ColumnsAtPackageEnd_Described(benchmark::State& state)
{
    CompletionText text(PackageText());
    for (auto _ : state) {
        ClearTableColumnCache();
        text.Complete(state);
    }
}

void BM_AliasRowsAtPackageEnd(benchmark::State& state)
{
    CompletionText text(PackageText());
    for (auto _ : state) {
        text.list.Reset(FALSE);
        text.maker.AddAliasCandidates(&text.list, &text.data, u"");
    }
}

void BM_ColumnsAtEndOfLongStatement_Cached(benchmark::State& state)
{
    CompletionText text(LongStatementText());
    text.Complete(state);
    for (auto _ : state)
        text.Complete(state);
}

// The same list where an edit on the statement's first row left nothing of the last scan to go
// on from: the first list after opening the text or editing above the caret.
void BM_ColumnsAtEndOfLongStatement_AfterEditAbove(benchmark::State& state)
{
    CompletionText text(LongStatementText());
    const POINT caret = text.data.m_caret;
    text.Complete(state);
    for (auto _ : state) {
        text.data.ReplaceRange({0, 0}, {1, 0}, u"s");
        text.data.m_caret = caret;
        text.Complete(state);
    }
}

// Notes the paint of one top-level window (and of the widgets inside it).
class PaintWatch : public QObject {
public:
    explicit PaintWatch(QWidget* window) : m_window(window)
    {
        QApplication::instance()->installEventFilter(this);
    }
    ~PaintWatch() override { QApplication::instance()->removeEventFilter(this); }

    // Serves the event loop until the window has painted, at most kPaintLimitMs; false when it
    // did not. Returns after the paint's event was handled whole.
    bool WaitForPaint()
    {
        QTimer limit;
        limit.setSingleShot(true);
        limit.start(kPaintLimitMs);
        while (!m_painted && limit.isActive())
            QApplication::processEvents(QEventLoop::WaitForMoreEvents);
        const bool painted = m_painted;
        m_painted = false;
        return painted;
    }

private:
    bool eventFilter(QObject* object, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && object->isWidgetType() &&
            static_cast<QWidget*>(object)->window() == m_window)
            m_painted = true;
        return false;
    }

    QWidget* m_window;
    bool m_painted = false;
};

// Makes window the active one, as a person's click on it does; false when it did not become so.
bool Activate(QWidget* window)
{
    window->activateWindow();
    QTimer limit;
    limit.setSingleShot(true);
    limit.start(kPaintLimitMs);
    while (QApplication::activeWindow() != window && limit.isActive())
        QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    return QApplication::activeWindow() == window;
}

double MillisecondsSince(std::chrono::steady_clock::time_point t0)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

// The program's SQL editor holding sql, the caret at its end, its main window active and the
// editor focused, as a person leaves it before typing; null when any of that failed.
CSqlEditCtrl* FocusedEditorWith(const std::u16string& sql)
{
    CSQLEditView* editor = g_program->Editor();
    if (editor == nullptr)
        return nullptr;
    CSqlEditCtrl& edit = editor->m_edit;
    edit.m_pData->SetText(sql.c_str());
    edit.ClearSelection(FALSE);
    edit.RecalcLayout(FALSE);
    edit.m_pData->MoveCaretToEnd();
    edit.UpdateCaret(FALSE, TRUE);
    CMainFrame* frame = g_program->Frame();
    PaintOnScreenNow(frame, kPaintLimitMs);
    // The rows off screen are measured while the program is idle: a person types into a text
    // that has been open for a while.
    QTimer limit;
    limit.setSingleShot(true);
    limit.start(kPaintLimitMs);
    while (edit.IsMeasuringWidths() && limit.isActive())
        QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    if (!Activate(frame->GetWidget()->window()))
        return nullptr;
    edit.SetFocus();
    return &edit;
}

QWindow* MainWindowHandle()
{
    return g_program->Frame()->GetWidget()->window()->windowHandle();
}

// "." typed where the caret stands, as the window system hands the key to the main window;
// true when the completion popup opened and painted a list.
bool TypePointUntilPainted(CSqlEditCtrl& edit, PaintWatch& popupPaint)
{
    QTest::keyClick(MainWindowHandle(), Qt::Key_Period);
    return edit.m_popupShown && popupPaint.WaitForPaint() && edit.m_candidates.GetRowCount() > 0;
}

// Esc and Backspace take the list and the "." away again, and the window system's answers
// to that (the editor's rows the list uncovered, repainted) are handled before the next key.
void TakePointBack()
{
    QTest::keyClick(MainWindowHandle(), Qt::Key_Escape);
    QTest::keyClick(MainWindowHandle(), Qt::Key_Backspace);
    QApplication::processEvents();
    QGuiApplication::sync();
    QApplication::processEvents();
}

// Whether this display shows the popup on a typed key at all. The offscreen platform does not:
// it activates every window it shows, the list's too, which takes the focus from the editor
// and closes the list at once.
bool KeyPathShowsPopup()
{
    CSqlEditCtrl* edit = FocusedEditorWith(u"select e.ename from emp e where e");
    if (edit == nullptr)
        return false;
    PaintWatch popupPaint(edit->m_popup.GetWidget()->window());
    const bool shown = TypePointUntilPainted(*edit, popupPaint);
    TakePointBack();
    return shown;
}

// The person's path: the caret at the end of the long statement, after "e", and "." typed,
// timed from the key until the completion popup has painted its column list.
void BM_KeyToPaintedPopupAtEndOfLongStatement(benchmark::State& state)
{
    std::u16string sql = LongStatementText();
    sql.pop_back();
    CSqlEditCtrl* edit = FocusedEditorWith(sql);
    if (edit == nullptr) {
        state.SkipWithError("no focused SQL editor in an active main window");
        return;
    }
    PaintWatch popupPaint(edit->m_popup.GetWidget()->window());
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        const bool painted = TypePointUntilPainted(*edit, popupPaint);
        state.SetIterationTime(MillisecondsSince(t0) / 1000);
        if (!painted) {
            state.SkipWithError("no column list was painted");
            break;
        }
        TakePointBack();
    }
    state.counters["rows"] = edit->m_pData->GetLineCount();
}

// The peer of the key's path: a plain Qt list, a non-activating pop-up window as the program's
// is, filled with the same column rows, shown and timed until it has painted.
void BM_PlainQtListPainted(benchmark::State& state)
{
    CompletionText completion(LongStatementText());
    completion.Complete(state);
    CCodeAssistData& rows = completion.list;
    QListWidget list;
    list.setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                        Qt::WindowDoesNotAcceptFocus);
    list.setAttribute(Qt::WA_ShowWithoutActivating);
    list.move(100, 100);
    PaintWatch paint(&list);
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        list.clear();
        for (int row = 0; row < rows.GetRowCount(); ++row)
            list.addItem(QString::fromUtf16(rows.GetCellText(row, CA_COL_TEXT)) +
                         QStringLiteral("  ") +
                         QString::fromUtf16(rows.GetCellText(row, CA_COL_KIND)));
        list.show();
        const bool painted = paint.WaitForPaint();
        state.SetIterationTime(MillisecondsSince(t0) / 1000);
        if (!painted) {
            state.SkipWithError("the list did not paint");
            break;
        }
        list.hide();
        QApplication::processEvents();
    }
}

BENCHMARK(BM_ColumnsAtPackageEnd_Cached)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ColumnsAtPackageEnd_Described)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AliasRowsAtPackageEnd)->Unit(benchmark::kMillisecond);

// The key's path (with a display that can show it), and beside it in the same run its peers:
// the same list's making alone (going on from the last scan, and after an edit above that left
// nothing to go on from) and a plain Qt list painted; medians of 3 runs of 10 each.
void RegisterLongStatementCases(bool keyPath)
{
    const auto tenThrice = [](benchmark::internal::Benchmark* b) {
        b->Unit(benchmark::kMillisecond)
            ->Iterations(10)
            ->Repetitions(3)
            ->ReportAggregatesOnly(true);
    };
    if (keyPath)
        tenThrice(benchmark::RegisterBenchmark("BM_KeyToPaintedPopupAtEndOfLongStatement",
                                               BM_KeyToPaintedPopupAtEndOfLongStatement)
                      ->UseManualTime());
    tenThrice(benchmark::RegisterBenchmark("BM_ColumnsAtEndOfLongStatement_Cached",
                                           BM_ColumnsAtEndOfLongStatement_Cached));
    tenThrice(benchmark::RegisterBenchmark("BM_ColumnsAtEndOfLongStatement_AfterEditAbove",
                                           BM_ColumnsAtEndOfLongStatement_AfterEditAbove));
    if (keyPath)
        tenThrice(benchmark::RegisterBenchmark("BM_PlainQtListPainted", BM_PlainQtListPainted)
                      ->UseManualTime());
}

} // namespace

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    Program program;
    if (!program.Ready()) {
        std::fprintf(stderr, "the program did not start logged in\n");
        return 1;
    }
    g_program = &program;
    const bool keyPath = KeyPathShowsPopup();
    RegisterLongStatementCases(keyPath);
    if (!keyPath)
        std::fprintf(stderr, "the key's path is left out: this display shows no popup on a typed "
                             "key (the offscreen platform never does); run with DISPLAY=:N "
                             "QT_QPA_PLATFORM=xcb, a virtual display will do\n");
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    g_program = nullptr;
    return 0;
}
