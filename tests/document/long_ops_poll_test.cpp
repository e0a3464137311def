// The execution dialog's long-operation line against ocilite: nothing during a statement's first
// four seconds, then the main session's long operation read through the secondary session,
// emptied when the statement ends; a failing poll turns polling off. The dialog's seconds are
// fed as timer messages, so no test waits for the clock.
#include "document/cancel_dlg.h"
#include "document/execute_sql.h"
#include "document/pevrane_doc.h"
#include "oracle/connection_state.h"
#include "oracle/main_session.h"
#include "oracle/oci_loader.h"
#include "oracle/oci_session.h"
#include "oracle/oci_sub_session.h"
#include "oracle/session_stats.h"
#include "oracle/sql_message.h"
#include "oracle/sql_str_token.h"
#include "platform/base/file_utils.h"
#include "platform/base/msg_buf.h"
#include "platform/base/suspended_thread.h"
#include "platform/ui/message_queue.h"
#include "settings/option_data.h"
#include "support/ocilite_db.h"
#include "support/qt_app.h"
#include "support/read_on_ui.h"
#include "support/u16.h"
#include "support/wait_until.h"

#include <gtest/gtest.h>

#include <functional>
#include <regex>
#include <string>
#include <thread>

namespace {

// These tests play the execution dialog's clock while a statement really runs. RunWatched starts
// the statement on a worker thread under the modal dialog, and a second thread runs the watch
// function, which sends timer messages, reads dialog state through the UI thread and finally sets
// the cancel flag so that the dialog can close. The fixture logs in the main session first,
// because its session id is what the polls look up, and each test then opens a secondary session
// with a right or a wrong password. Global switches are shared with the engine, so they are set
// anew before each test.
constexpr UINT_PTR kElapsedTimer = 2;

using SetKnob = void (*)(const char*, const char*);

class LongOpsPollTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        EnsureTestApplication();
        g_sql_token.initSqlToken();
        m_db = std::make_unique<OciliteDb>(false);
        ASSERT_TRUE(m_db->ok()) << m_db->error();
        m_setKnob = reinterpret_cast<SetKnob>(m_db->symbol("ocilite_set_knob"));
        ASSERT_NE(m_setKnob, nullptr);
        m_setKnob("longops_seconds", "0");
        ASSERT_EQ(oci_load_library(), ORARC_OK);
        ASSERT_EQ(
            oci_login2(&g_session, u"SCOTT", u"tiger", u"TESTDB", nullptr, 1, g_msg_buf, nullptr),
            ORARC_OK)
            << to_utf8(g_msg_buf);
        g_connected = 1;
        ASSERT_EQ(SqlMessageCreator::InitMessage((GetAppFolder() + u"data/messages.txt")), 0);
        g_option.PRINT_SESSION_LONGOPS = 1;
        g_option.DBMS_OUTPUT_ENABLE = 0;
        // A failing poll sets this to 0, so every test has to start from 1 again.
        g_longops_enabled = 1;
        // Asked for only now because it needs the logged-in main session.
        g_session_sid = GetSessionSid();
        // The document is a member of the fixture, so it must not delete itself.
        m_doc.m_bAutoDelete = FALSE;
        m_dialog.m_targetDoc = &m_doc;
    }
    void TearDown() override
    {
        if (m_sub != nullptr) {
            // Stopped before it is freed, and both happen while the client library is still
            // loaded.
            oci_sub_session_stop(m_sub);
            oci_sub_session_free(m_sub);
        }
        m_setKnob("longops_seconds", "");
        g_session_sid = -1;
        g_longops_enabled = 0;
        g_connected = 0;
        // gtest calls TearDown even when SetUp stopped at a failed assertion, so there may be no
        // session to log out.
        if (g_session != nullptr)
            oci_ora_logout(g_session, nullptr);
        g_session = nullptr;
        oci_free_library();
    }
    void StartSubSession(const char16_t* password)
    {
        m_sub =
            oci_sub_session_create(u"SCOTT", password, u"TESTDB", nullptr, CONNECT_MODE_NORMAL, 60);
        // Creation is expected to succeed even with a wrong password; the failure shows only when
        // a poll uses the session.
        ASSERT_NE(m_sub, nullptr);
    }
    // One second of the dialog's clock, from another thread while the worker runs.
    void Tick()
    {
        ::SendMessage(ReadOnUi([&] { return m_dialog.GetSafeHwnd(); }), WM_TIMER, kElapsedTimer, 0);
    }
    void SetSinceLongAgo()
    {
        // The dialog's fields belong to the UI thread, so the write goes there too; the 0 is only
        // there because ReadOnUi hands a value back.
        ReadOnUi([&] {
            m_dialog.m_longOpsSince = u"2000-01-01 00:00:00";
            return 0;
        });
    }
    std::string Line1()
    {
        return to_utf8(ReadOnUi([&] { return m_dialog.GetStatusText(1).str(); }));
    }
    // Runs text through the engine under the dialog while watch plays the clock.
    void RunWatched(const char16_t* text, const std::function<void()>& watch)
    {
        m_doc.m_sqlText.SetText(text);
        SqlExecParam param;
        param.doc = &m_doc;
        param.link = &m_dialog;
        // The worker watches the dialog's own flag, so setting it from the watch function ends the
        // statement.
        param.cancelFlag = &m_dialog.m_cancelFlag;
        std::thread watcher;
        SuspendedThread worker([&] {
            // Started from inside the worker, so the watch function does not run before the worker
            // does.
            watcher = std::thread(watch);
            ExecuteSqlThread(&param);
        });
        m_dialog.m_workerThread = &worker;
        m_dialog.DoModal();
        // The worker is joined first: it assigns watcher, which may be read only after that. Both
        // joins also keep param and the lambdas' captured locals alive long enough.
        worker.Join();
        watcher.join();
    }

    std::unique_ptr<OciliteDb> m_db;
    SetKnob m_setKnob = nullptr;
    oci_sub_session* m_sub = nullptr;
    CPevraneDoc m_doc;
    CCancelDlg m_dialog;
};

TEST_F(LongOpsPollTest, LineAppearsFromTheFifthSecondAndGoesWithTheStatement)
{
    StartSubSession(u"tiger");
    // Starting values that differ from the expected empty ones, so the checks cannot pass if the
    // watch function stops early.
    std::string quietLine = "unset";
    CString quietSince = u"unset";
    CString firstSince;
    std::string shown;
    RunWatched(u"select ocilite_sleep(30) from dual;", [&] {
        // The count is -1 outside a statement and 0 once one has begun, so the ticks below are
        // counted from the statement's start.
        ASSERT_TRUE(
            WaitUntil([&] { return ReadOnUi([&] { return m_dialog.m_stmtSeconds; }) == 0; }));
        for (int second = 1; second <= 4; ++second)
            Tick();
        quietLine = Line1();
        quietSince = ReadOnUi([&] { return m_dialog.m_longOpsSince; });
        Tick();
        firstSince = ReadOnUi([&] { return m_dialog.m_longOpsSince; });
        // Operations count from the first poll's database time; one from long before shows
        // the running statement without waiting for the next second.
        SetSinceLongAgo();
        // The result is not asserted, so a timeout still reaches the cancel below and shows up as
        // an empty text in the final check.
        WaitUntil([&] {
            Tick();
            return !Line1().empty();
        });
        shown = Line1();
        m_dialog.m_cancelFlag = CANCEL_FLAG_CANCEL;
    });
    EXPECT_EQ(quietLine, "");
    // The first poll fills in the start time, so an empty one after four ticks means no poll has
    // happened.
    EXPECT_TRUE(quietSince.IsEmpty()) << "polled before the fifth second";
    EXPECT_TRUE(std::regex_match(to_utf8(firstSince.str()),
                                 std::regex(R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d)")))
        << to_utf8(firstSince.str());
    EXPECT_EQ(shown, "Table Scan:(0.0%)");
    // The statement's end empties the line and stops the count.
    EXPECT_EQ(to_utf8(m_dialog.GetStatusText(1).str()), "");
    EXPECT_EQ(m_dialog.m_stmtSeconds, -1);
    EXPECT_EQ(g_longops_enabled, 1);
}

TEST_F(LongOpsPollTest, AFailingPollTurnsPollingOffUntilTheNextLogin)
{
    // The main session stays logged in; only the secondary session used for polling fails.
    StartSubSession(u"wrong");
    int enabledAfter = -1;
    RunWatched(u"select ocilite_sleep(30) from dual;", [&] {
        ASSERT_TRUE(
            WaitUntil([&] { return ReadOnUi([&] { return m_dialog.m_stmtSeconds; }) == 0; }));
        SetSinceLongAgo();
        // Four quiet seconds and the fifth, which is the first to poll.
        for (int second = 1; second <= 5; ++second)
            Tick();
        enabledAfter = ReadOnUi([] { return g_longops_enabled; });
        m_dialog.m_cancelFlag = CANCEL_FLAG_CANCEL;
    });
    EXPECT_EQ(enabledAfter, 0);
    EXPECT_EQ(to_utf8(m_dialog.GetStatusText(1).str()), "");
}

} // namespace
