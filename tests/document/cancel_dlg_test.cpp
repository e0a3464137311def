// The execution dialog offscreen: hidden for its first half second, then shown with the clock;
// fetch counts before it shows change nothing; the cancel question (Cancel lets the run go on,
// OK cancels and disables the button); a whole ExecuteSql with its worker and dialog, and a
// script whose login, bind editor and logout the dialog serves on the UI thread; queued output
// keeps its order with what the worker sends, a run's pane switches are coalesced, and a
// script's result text under the dialog is the one the views get when every hint is handled at
// once.
#include "document/cancel_dlg.h"
#include "document/execute_sql.h"
#include "document/grid_view.h"
#include "document/pevrane_doc.h"
#include "document/sql_explain_view.h"
#include "document/sql_history.h"
#include "document/view_hints.h"
#include "oracle/connection_state.h"
#include "oracle/main_session.h"
#include "oracle/oci_loader.h"
#include "oracle/oci_session.h"
#include "oracle/sql_message.h"
#include "oracle/sql_str_token.h"
#include "platform/base/file_utils.h"
#include "platform/base/message_box.h"
#include "platform/base/modal.h"
#include "platform/base/msg_buf.h"
#include "platform/base/poll_sleep.h"
#include "platform/base/suspended_thread.h"
#include "platform/base/utf8.h"
#include "platform/ui/main_frame_hook.h"
#include "platform/ui/message_queue.h"
#include "platform/ui/win_app.h"
#include "settings/option_data.h"
#include "support/modal_recorder.h"
#include "support/ocilite_db.h"
#include "support/qt_app.h"
#include "support/quiet_worker_link.h"
#include "support/read_on_ui.h"
#include "support/scott_session.h"
#include "support/u16.h"
#include "support/wait_until.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <regex>
#include <string>
#include <thread>

namespace {

// The dialog's timer that ends its first half second hidden.
constexpr UINT_PTR kCancelDlgShowTimer = 1;

// The dialog whose real half-second timer is stopped as soon as it is armed, before the worker
// runs: the test fires the show timer itself, and a slow worker never finds it fired already.
class HeldShowCancelDlg : public CCancelDlg {
protected:
    BOOL OnInitDialog() override
    {
        const BOOL result = CCancelDlg::OnInitDialog();
        KillTimer(kCancelDlgShowTimer);
        return result;
    }
};

INT_PTR RunDialog(CCancelDlg& dialog, const std::function<void()>& work)
{
    SuspendedThread worker(work);
    dialog.m_workerThread = &worker;
    const INT_PTR result = dialog.DoModal();
    worker.Join();
    return result;
}

// The same with the dialog's hints going to a document that view shows.
void RunDialogOver(CView& view, CCancelDlg& dialog, const std::function<void()>& work)
{
    CPevraneDoc doc;
    doc.m_bAutoDelete = FALSE;
    doc.AddView(&view);
    dialog.m_targetDoc = &doc;
    RunDialog(dialog, work);
    doc.RemoveView(&view);
}

TEST(CancelDlgTest, HiddenAtFirstThenShownWithTheClock)
{
    EnsureTestApplication();
    HeldShowCancelDlg dialog;
    dialog.m_showElapsed = 1;
    bool hiddenAtStart = false;
    bool shown = false;
    std::u16string fetchBeforeShow;
    std::u16string clock;
    std::u16string fetchAfterShow;
    RunDialog(dialog, [&] {
        hiddenAtStart = !ReadOnUi([&] { return dialog.IsWindowVisible() != FALSE; });
        dialog.FetchCount(5);
        dialog.SetText(2, u"ignored line"); // line 1 of the dialog: the long-operation line
        // The worker's next message has the hidden dialog take in what was queued.
        dialog.EnableCancel(TRUE);
        // Half a second on, as the clock would have it.
        ::SendMessage(ReadOnUi([&] { return dialog.GetSafeHwnd(); }), WM_TIMER, kCancelDlgShowTimer,
                      0);
        shown = ReadOnUi([&] { return dialog.IsWindowVisible() != FALSE; });
        fetchBeforeShow = ReadOnUi([&] { return dialog.GetStatusText(0).str(); });
        clock = ReadOnUi([&] { return dialog.GetStatusText(2).str(); });
        dialog.FetchCount(7);
        WaitUntil([&] { return !ReadOnUi([&] { return dialog.GetStatusText(0).IsEmpty(); }); });
        fetchAfterShow = ReadOnUi([&] { return dialog.GetStatusText(0).str(); });
        dialog.EnableCancel(FALSE);
        dialog.Done(42);
    });
    EXPECT_TRUE(hiddenAtStart);
    EXPECT_TRUE(shown);
    EXPECT_EQ(fetchBeforeShow, u"");
    EXPECT_EQ(to_utf8(clock).rfind("経過時間 00:", 0), 0u) << to_utf8(clock);
    EXPECT_EQ(to_utf8(fetchAfterShow), "検索結果転送中(7)");
    EXPECT_EQ(to_utf8(dialog.GetStatusText(1).str()), "ignored line");
    EXPECT_EQ(dialog.m_result, 42);
}

TEST(CancelDlgTest, CancelAsksFirstAndOkCancelsTheRun)
{
    EnsureTestApplication();
    ModalRecorder recorder;
    recorder.QueueAnswer(IDCANCEL);
    recorder.QueueAnswer(IDOK);
    CCancelDlg dialog;
    int afterNo = -1;
    bool cancelled = false;
    bool buttonDisabled = false;
    RunDialog(dialog, [&] {
        HWND hwnd = ReadOnUi([&] { return dialog.GetSafeHwnd(); });
        ::SendMessage(hwnd, WM_COMMAND, IDCANCEL, 0);
        afterNo = dialog.GetState();
        ::SendMessage(hwnd, WM_COMMAND, IDCANCEL, 0);
        cancelled = WaitUntil([&] { return dialog.GetState() == CANCEL_FLAG_CANCEL; });
        buttonDisabled =
            !ReadOnUi([&] { return dialog.GetDlgItem(IDCANCEL)->IsWindowEnabled() != FALSE; });
        dialog.Done(ORARC_CANCELLED);
    });
    ASSERT_EQ(recorder.requests().size(), 2u);
    EXPECT_EQ(to_utf8(recorder.requests()[0].text), "キャンセルしますか？");
    EXPECT_EQ(to_utf8(recorder.requests()[0].title), "確認");
    EXPECT_EQ(afterNo, CANCEL_FLAG_RUN);
    EXPECT_TRUE(cancelled);
    EXPECT_TRUE(buttonDisabled);
    EXPECT_EQ(dialog.m_result, ORARC_CANCELLED);
}

// A view that asks for a second run of its document while the first one prints.
class NestedRunView : public CView {
public:
    void OnUpdate(CView*, LPARAM hint, void*) override
    {
        auto* doc = static_cast<CPevraneDoc*>(GetDocument());
        if (hint == HINT_OUTPUT_BEGIN && m_nestedResult < 0) {
            m_gridWhileRunning = doc->GetActiveGridData();
            m_nestedResult = doc->ExecuteSql(nullptr, 0, 0);
        }
    }
    int m_nestedResult = -1;
    CGridData* m_gridWhileRunning = nullptr;
};

TEST(CancelDlgTest, ExecuteSqlRunsUnderTheDialogAndRefusesANestedRun)
{
    EnsureTestApplication();
    ModalRecorder recorder;
    g_connected = 0;
    CPevraneDoc doc;
    doc.m_bAutoDelete = FALSE;
    CWnd parent;
    ASSERT_TRUE(parent.Create(nullptr, u"frame", WS_OVERLAPPED, CRect(0, 0, 640, 480), nullptr, 0));
    CSQLExplainView pane;
    NestedRunView nested;
    doc.AddView(&pane);
    doc.AddView(&nested);
    ASSERT_TRUE(
        pane.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 600, 400), &parent, 1));
    doc.m_sqlText.SetText(u"select 1 from dual;");

    EXPECT_EQ(doc.ExecuteSql(nullptr, 0, 0), 1); // not connected: the statement's error
    EXPECT_NE(to_utf8(doc.m_resultText.GetAllText().str())
                  .find("Error\r\nデータベースに接続していません"),
              std::string::npos)
        << to_utf8(doc.m_resultText.GetAllText().str());
    EXPECT_EQ(nested.m_nestedResult, 1);
    ASSERT_EQ(recorder.requests().size(), 1u);
    EXPECT_EQ(to_utf8(recorder.requests()[0].title), "Error");
    EXPECT_NE(nested.m_gridWhileRunning, &doc.m_gridData);
    EXPECT_EQ(nested.m_gridWhileRunning->GetRowCount(), 0);
    EXPECT_EQ(doc.IsRunning(), 0);
    EXPECT_EQ(doc.GetActiveGridData(), &doc.m_gridData);
}

TEST(CancelDlgTest, ScriptLoginBindEditorAndLogoutRunOnTheUiThread)
{
    EnsureTestApplication();
    g_sql_token.initSqlToken();
    OciliteDb db(false);
    ASSERT_TRUE(db.ok()) << db.error();
    ASSERT_EQ(oci_load_library(), ORARC_OK);
    g_option.CHECK_BIND_PARAMS = 1;
    g_option.IGNORE_SQL_ERROR = 1;
    std::vector<ModalRequest> asked;
    ModalAnswerer previous = SetModalAnswerer([&asked](ModalRequest& request) {
        asked.push_back(request);
        request.fields["value0"] = u"hello";
        return IDOK;
    });
    CPevraneDoc doc;
    doc.m_bAutoDelete = FALSE;
    doc.m_sqlText.SetText(u"connect SCOTT/tiger@TESTDB\nselect :greeting from dual;\ndisconnect\n");
    EXPECT_EQ(doc.ExecuteSql(nullptr, 0, 0), 0);
    SetModalAnswerer(previous);
    g_option.CHECK_BIND_PARAMS = 0;
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].fields.at("name0"), u"greeting");
    EXPECT_EQ(to_utf8(doc.m_gridData.GetCellText(0, 0)), "hello");
    EXPECT_EQ(doc.m_bindValues.at(u"greeting"), u"hello");
    EXPECT_EQ(g_connected, 0);
    EXPECT_EQ(g_session, nullptr);
    oci_free_library();
}

} // namespace

namespace {

TEST(CancelDlgTest, MinimisingTheDialogMinimisesTheMainWindowAndActivationRestoresIt)
{
    EnsureTestApplication();
    CWinApp app(u"Tarnwick");
    CWnd main;
    ASSERT_TRUE(main.Create(nullptr, u"main", WS_OVERLAPPED, CRect(0, 0, 640, 480), nullptr, 0));
    main.ShowWindow(SW_SHOW);
    app.m_pMainWnd = &main;
    CCancelDlg dialog;
    bool mainMinimised = false;
    bool dialogMinimised = true;
    bool mainRestored = false;
    RunDialog(dialog, [&] {
        // As the window manager minimises it.
        ReadOnUi([&] { return dialog.ShowWindow(SW_MINIMIZE); });
        mainMinimised = ReadOnUi([&] { return main.IsIconic() != FALSE; });
        dialogMinimised = ReadOnUi([&] { return dialog.IsIconic() != FALSE; });
        mainRestored = ReadOnUi([&] {
            MainFrameNotifyActivateApp(TRUE);
            return main.IsIconic() == FALSE;
        });
        dialog.EnableCancel(FALSE);
        dialog.Done(0);
    });
    app.m_pMainWnd = nullptr;
    EXPECT_TRUE(mainMinimised);
    EXPECT_FALSE(dialogMinimised);
    EXPECT_TRUE(mainRestored);
}

} // namespace

namespace {

// Keeps what the result text would receive, and the synchronous grid updates among it.
class TranscriptView : public CView {
public:
    void OnUpdate(CView*, LPARAM hint, void* object) override
    {
        const auto* text = static_cast<const WCHAR*>(object);
        if (hint == HINT_OUTPUT_APPEND)
            m_transcript += to_utf8(text);
        else if (hint == HINT_GRID_RESULT)
            m_transcript += "[grid " + to_utf8(text) + "]";
    }
    std::string m_transcript;
};

TEST(CancelDlgTest, QueuedOutputKeepsItsPlaceAmongWhatTheWorkerSends)
{
    EnsureTestApplication();
    TranscriptView view;
    CCancelDlg dialog;
    // More than the queue holds, so the worker also waits for the views to catch up.
    constexpr int kLines = 100000;
    constexpr int kSyncEvery = 9973;
    std::string expected;
    RunDialogOver(view, dialog, [&] {
        std::u16string line;
        for (int i = 0; i < kLines; ++i) {
            // The worker reuses its buffer at once: the queue must have copied the text.
            line = utf8_to_u16(std::to_string(i) + ",");
            dialog.QueueViews(HINT_OUTPUT_APPEND, line.data());
            line.assign(line.size(), u'#');
            expected += std::to_string(i) + ",";
            if (i % kSyncEvery == 0) {
                const std::u16string sql = utf8_to_u16("q" + std::to_string(i));
                dialog.UpdateViews(HINT_GRID_RESULT, const_cast<char16_t*>(sql.c_str()));
                expected += "[grid q" + std::to_string(i) + "]";
            }
            dialog.SetText(1, line.c_str());
        }
        dialog.SetText(1, u"last");
        dialog.EnableCancel(FALSE);
        dialog.Done(0);
    });
    EXPECT_TRUE(view.m_transcript == expected)
        << view.m_transcript.substr(0, 200) << " ... " << view.m_transcript.size() << " bytes";
    EXPECT_EQ(to_utf8(dialog.GetStatusText(0).str()), "last");
}

// Records the pane switches, status texts, grid results and grid activations that reach it.
class PaneView : public CView {
public:
    void OnUpdate(CView*, LPARAM hint, void* object) override
    {
        const auto* text = static_cast<const char16_t*>(object);
        if (hint == HINT_SHOW_RESULT_PANE) {
            ++m_switches;
            m_pane = ResultPaneOf(object);
        } else if (hint == HINT_STATUS_TEXT) {
            m_status = to_utf8(text);
        } else if (hint == HINT_GRID_RESULT) {
            ++m_results;
            m_statusAtResult = m_status;
        } else if (hint == HINT_ACTIVATE_GRID) {
            m_paneAtActivate = m_pane;
        }
    }
    int m_switches = 0;
    int m_pane = 0;
    int m_results = 0;
    int m_paneAtActivate = 0;
    std::string m_status;
    std::string m_statusAtResult;
};

// A script's statements ask for the text pane, its queries for the grid: the views get the last
// request once per display frame, whatever the worker's pace, before anything that may depend
// on the pane, and the last of all at the end.
TEST(CancelDlgTest, PaneSwitchesOfARunAreCoalescedAndTheLastOneShows)
{
    EnsureTestApplication();
    PaneView view;
    CCancelDlg dialog;
    constexpr int kQueries = 1000;
    int resultsAtActivate = 0;
    RunDialogOver(view, dialog, [&] {
        for (int i = 0; i < kQueries; ++i) {
            ViewHint statement[] = {{HINT_STATUS_TEXT, HintText(u"")},
                                    {HINT_SHOW_RESULT_PANE, ResultPaneHint(RESULT_PANE_TEXT)},
                                    {HINT_OUTPUT_APPEND, HintText(u"select\n")},
                                    {HINT_BATCH_END, nullptr}};
            dialog.QueueViews(HINT_BATCH, statement);
            const std::u16string status = utf8_to_u16("status " + std::to_string(i));
            ViewHint result[] = {{HINT_STATUS_TEXT, HintText(status.c_str())},
                                 {HINT_GRID_RESULT, HintText(u"select")},
                                 {HINT_SHOW_RESULT_PANE, ResultPaneHint(RESULT_PANE_GRID)},
                                 {HINT_BATCH_END, nullptr}};
            // As the engine hands a query's result over: without waiting.
            dialog.QueueViews(HINT_BATCH, result);
        }
        dialog.QueueViews(HINT_SHOW_RESULT_PANE, ResultPaneHint(RESULT_PANE_TEXT));
        dialog.UpdateViews(HINT_ACTIVATE_GRID, ResultPaneHint(RESULT_PANE_GRID));
        resultsAtActivate = ReadOnUi([&] { return view.m_results; });
        dialog.QueueViews(HINT_SHOW_RESULT_PANE, ResultPaneHint(RESULT_PANE_GRID));
        dialog.QueueViews(HINT_STATUS_TEXT, HintText(u"last"));
        dialog.EnableCancel(FALSE);
        dialog.Done(0);
    });
    EXPECT_LT(view.m_switches, kQueries / 2) << "of " << 2 * kQueries + 2 << " requests";
    EXPECT_EQ(view.m_paneAtActivate, RESULT_PANE_TEXT);
    EXPECT_EQ(resultsAtActivate, kQueries);
    EXPECT_EQ(view.m_pane, RESULT_PANE_GRID);
    EXPECT_EQ(view.m_status, "last");
    // The grid writes its message over the status text that came before its result.
    EXPECT_EQ(view.m_statusAtResult, "status " + std::to_string(kQueries - 1));
}

// The dialog that counts the worker's calls which wait for the views, and can set the cancel
// flag as the n-th statement begins (as an answered cancel question would).
class CountingCancelDlg : public CCancelDlg {
public:
    void UpdateViews(LPARAM hint, void* object) override
    {
        ++m_waits;
        CCancelDlg::UpdateViews(hint, object);
    }
    void StatementBegin() override
    {
        CCancelDlg::StatementBegin();
        if (++m_statements == m_cancelAtStatement)
            m_cancelFlag = CANCEL_FLAG_CANCEL;
    }
    std::atomic<int> m_waits{0};
    int m_statements = 0;
    int m_cancelAtStatement = 0;
};

// A document shown by a result text pane and a visible grid view, logged in as SCOTT, whose
// script runs on the engine's worker under the dialog.
class ScriptUnderDialogTest : public ScottSessionTest {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(ScottSessionTest::SetUp());
        g_sql_token.initSqlToken();
        g_connected = 1;
        ASSERT_EQ(SqlMessageCreator::InitMessage((GetAppFolder() + u"data/messages.txt")), 0);
        g_sql_history = std::make_unique<CSqlHistory>();
        g_option.IGNORE_SQL_ERROR = 1;
        m_doc.m_bAutoDelete = FALSE;
        ASSERT_TRUE(
            m_parent.Create(nullptr, u"frame", WS_OVERLAPPED, CRect(0, 0, 640, 480), nullptr, 0));
        m_doc.AddView(&m_text);
        m_doc.AddView(&m_grid);
        ASSERT_TRUE(m_text.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 600, 200),
                                  &m_parent, 1));
        ASSERT_TRUE(m_grid.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 200, 600, 400),
                                  &m_parent, 2));
        m_parent.ShowWindow(SW_SHOW);
    }
    void TearDown() override
    {
        m_doc.RemoveView(&m_text);
        m_doc.RemoveView(&m_grid);
        g_sql_history.reset();
        g_connected = 0;
        if (g_session != nullptr)
            oci_ora_logout(g_session, nullptr);
        g_session = nullptr;
        oci_free_library();
    }
    // The script's result, run by the worker under dialog.
    int Run(CountingCancelDlg& dialog, const char16_t* script)
    {
        m_doc.m_sqlText.SetText(script);
        dialog.m_targetDoc = &m_doc;
        oci_cancel_flag* flag = &dialog.m_cancelFlag;
        int result = -1;
        RunDialog(dialog, [&] {
            SqlExecParam param;
            param.doc = &m_doc;
            param.link = &dialog;
            param.cancelFlag = flag;
            result = ExecuteSqlMain(&param);
            dialog.EnableCancel(FALSE);
            dialog.Done(result);
        });
        return result;
    }
    std::string Column(int col)
    {
        std::string text;
        for (int r = 0; r < m_doc.m_gridData.GetRowCount(); ++r)
            text += to_utf8(m_doc.m_gridData.GetCellText(r, col)) + ";";
        return text;
    }

    CPevraneDoc m_doc;
    CWnd m_parent;
    CSQLExplainView m_text;
    CGridView m_grid;
};

// Queries among other statements hand their rows over without waiting for the views; the grid,
// its message and the result text end as the last query and the last statement left them.
TEST_F(ScriptUnderDialogTest, QueriesHandTheirRowsOverWithoutWaitingAndTheLastOneShows)
{
    std::u16string script = u"create table t (n number, s varchar2(10));\n";
    for (int i = 1; i <= 40; ++i) {
        const std::u16string n = utf8_to_u16(std::to_string(i));
        script += u"insert into t values (" + n + u", 'v" + n + u"');\n";
        script += u"select s, n from t where n <= " + n + u" order by n desc;\n";
        script += u"update t set s = s || '+' where n = " + n + u";\n";
        script += u"begin\n  delete from t where n = " + n + u" + 1000;\nend;\n/\n";
    }
    script += u"select n from t where n in (2, 39) order by n;\n";
    script += u"delete from t where n > 38;\n";
    CountingCancelDlg dialog;
    EXPECT_EQ(Run(dialog, script.c_str()), 0);
    EXPECT_EQ(dialog.m_waits.load(), 0);
    EXPECT_EQ(m_doc.m_results.Waiting(), 0u);
    EXPECT_EQ(m_doc.m_dataset->col_cnt, 1);
    EXPECT_EQ(Column(0), "2;39;");
    EXPECT_EQ(to_utf8(m_grid.m_resultSql.str()), "select n from t where n in (2, 39) order by n ");
    EXPECT_TRUE(std::regex_match(to_utf8(m_grid.m_resultMessage.str()),
                                 std::regex(R"(2.*\(\d+ msec\.\)\n)")))
        << to_utf8(m_grid.m_resultMessage.str());
    const std::string text = to_utf8(m_doc.m_resultText.GetAllText().str());
    EXPECT_NE(text.rfind("delete from t where n > 38"), std::string::npos);
    EXPECT_LT(text.rfind("select n from t where n in"), text.rfind("delete from t where n > 38"));
}

// Cancelling a query of a script keeps the rows its finished statement brought in the grid
// and runs nothing after it.
TEST_F(ScriptUnderDialogTest, ACancelledQueryStopsTheScriptWithItsRowsShown)
{
    CountingCancelDlg dialog;
    dialog.m_cancelAtStatement = 4;
    EXPECT_EQ(Run(dialog,
                  u"create table t (n number);\ninsert into t values (1);\n"
                  u"select n from t;\nselect n * 10 as m from t;\ninsert into t values (2);\n"),
              ORARC_CANCELLED);
    EXPECT_EQ(m_doc.m_results.Waiting(), 0u);
    EXPECT_EQ(to_utf8(m_grid.m_resultSql.str()), "select n * 10 as m from t ");
    EXPECT_EQ(to_utf8(m_doc.m_dataset->cols[0].wname), "M");
    EXPECT_EQ(Column(0), "10;");
    const std::string text = to_utf8(m_doc.m_resultText.GetAllText().str());
    EXPECT_NE(text.find("キャンセルしました"), std::string::npos) << text;
    EXPECT_EQ(text.find("insert into t values (2)"), std::string::npos) << text;
}

// The poll sleeper of the break tests: at the worker's first look at a running statement it
// presses the dialog's キャンセル, as a person would, then sleeps its round for real.
std::atomic<HWND> g_cancelDialog{nullptr};

void CancellingSleep(std::chrono::milliseconds ms)
{
    if (HWND hwnd = g_cancelDialog.exchange(nullptr))
        ::SendMessage(hwnd, WM_COMMAND, IDCANCEL, 0);
    std::this_thread::sleep_for(ms);
}

// A dialog that hands its window to the sleeper when a statement begins.
class CancelOnFirstPollDlg : public CountingCancelDlg {
public:
    void StatementBegin() override
    {
        CountingCancelDlg::StatementBegin();
        g_cancelDialog = ReadOnUi([&] { return GetSafeHwnd(); });
    }
};

// A statement whose time a waiting function decides, however it is reached (a keyed UPDATE or
// query, a block's SQL, a function called without arguments in a PL/SQL expression), goes to
// the worker, so that キャンセル ends it at once and undoes it: the row keeps its value.
TEST_F(ScriptUnderDialogTest, CancelEndsAStatementThatWaitsInAFunction)
{
    CountingCancelDlg setup;
    ASSERT_EQ(Run(setup, u"create table t (id number primary key, n number);\n"
                         u"insert into t values (1, 1);\ncommit;\n"
                         u"create function slow_value(v number) return number is\n"
                         u"begin dbms_session.sleep(8); return v; end;\n/\n"
                         u"create function slow_now return number is\n"
                         u"begin dbms_session.sleep(8); return 2; end;\n/\n"),
              ORARC_OK);
    const char16_t* const kWaiting[] = {
        u"update t set n = nvl(ocilite_sleep(8), 2) where id = 1;",
        u"update t set n = slow_value(2) where id = 1;",
        u"select slow_value(2) from t where id = 1;",
        u"begin\n  update t set n = slow_value(2) where id = 1;\nend;\n/",
        u"begin\n  dbms_output.put_line(slow_now);\nend;\n/",
        u"declare v number;\nbegin\n  select slow_value(2) into v from t where id = 1;\n"
        u"  update t set n = v where id = 1;\nend;\n/",
    };
    ModalRecorder recorder;
    poll_sleep_set(CancellingSleep);
    for (const char16_t* statement : kWaiting) {
        recorder.QueueAnswer(IDOK);
        CancelOnFirstPollDlg dialog;
        EXPECT_EQ(Run(dialog, statement), ORARC_CANCELLED) << to_utf8(statement);
        g_cancelDialog = nullptr;
        const std::string text = to_utf8(m_doc.m_resultText.GetAllText().str());
        EXPECT_NE(text.find("キャンセルしました"), std::string::npos) << text;
        CountingCancelDlg check;
        EXPECT_EQ(Run(check, u"select n from t where id = 1;"), ORARC_OK);
        EXPECT_EQ(Column(0), "1;") << to_utf8(statement);
    }
    poll_sleep_set(nullptr);
}

// Hands every hint to the views at once, on the calling thread: the run as if each one waited.
class DirectLink : public QuietWorkerLink {
public:
    explicit DirectLink(CDocument* doc) : m_doc(doc) {}
    void UpdateViews(LPARAM hint, void* object) override { DispatchViewHint(m_doc, hint, object); }

private:
    CDocument* m_doc;
};

std::string WithoutTimes(const CString& text)
{
    return std::regex_replace(to_utf8(text.str()), std::regex(R"(\(\d+ msec\.\))"), "(#)");
}

TEST(CancelDlgTest, ScriptOutputUnderTheDialogIsTheOutputOfOneHintAtATime)
{
    EnsureTestApplication();
    g_sql_token.initSqlToken();
    OciliteDb db(false);
    ASSERT_TRUE(db.ok()) << db.error();
    ASSERT_EQ(oci_load_library(), ORARC_OK);
    ASSERT_EQ(oci_login2(&g_session, u"SCOTT", u"tiger", u"TESTDB", nullptr, 1, g_msg_buf, nullptr),
              ORARC_OK)
        << to_utf8(g_msg_buf);
    g_connected = 1;
    ASSERT_EQ(SqlMessageCreator::InitMessage((GetAppFolder() + u"data/messages.txt")), 0);
    g_sql_history = std::make_unique<CSqlHistory>();
    g_option.IGNORE_SQL_ERROR = 1;
    g_option.DBMS_OUTPUT_ENABLE = 1;
    g_option.MAX_MSG_ROW = 100;
    g_option.LINE_LEN = 40;
    // Statements of many rows each, so that the result text is trimmed several times; a failing
    // statement, a query and server output among them.
    std::u16string script = u"create table q (n number);\n";
    for (int i = 0; i < 12; ++i) {
        script += u"insert into q values (";
        for (int term = 0; term < 20; ++term)
            script += u"1 +\n";
        script += utf8_to_u16(std::to_string(i) + ");\n");
    }
    script += u"insert into nowhere values (1);\nselect count(*) from q;\n";
    script += u"begin dbms_output.enable(null); dbms_output.put_line('said'); end;\n/\n";
    script += u"drop table q;\n";
    CWnd parent;
    ASSERT_TRUE(parent.Create(nullptr, u"frame", WS_OVERLAPPED, CRect(0, 0, 640, 480), nullptr, 0));
    std::string texts[2];
    for (int run = 0; run < 2; ++run) {
        CPevraneDoc doc;
        doc.m_bAutoDelete = FALSE;
        CSQLExplainView pane;
        doc.AddView(&pane);
        ASSERT_TRUE(pane.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 600, 400),
                                &parent, 1));
        doc.m_sqlText.SetText(script);
        if (run == 0) {
            EXPECT_EQ(doc.ExecuteSql(nullptr, 0, 0), 0);
        } else {
            DirectLink link(&doc);
            oci_cancel_flag flag{CANCEL_FLAG_RUN};
            SqlExecParam param;
            param.doc = &doc;
            param.link = &link;
            param.cancelFlag = &flag;
            EXPECT_EQ(ExecuteSqlMain(&param), 0);
        }
        texts[run] = WithoutTimes(doc.m_resultText.GetAllText());
        doc.RemoveView(&pane);
    }
    g_option.DBMS_OUTPUT_ENABLE = 0;
    g_option.MAX_MSG_ROW = 0;
    g_option.LINE_LEN = 0;
    g_sql_history.reset();
    g_connected = 0;
    oci_ora_logout(g_session, nullptr);
    g_session = nullptr;
    oci_free_library();
    EXPECT_EQ(texts[0], texts[1]);
    EXPECT_NE(texts[0].find("said"), std::string::npos) << texts[0];
    EXPECT_NE(texts[0].find("ORA-00942"), std::string::npos) << texts[0];
    EXPECT_NE(texts[0].find("drop table q"), std::string::npos) << texts[0];
}

} // namespace
