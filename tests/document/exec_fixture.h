// The execution engine's test fixture: an ocilite database logged in as SCOTT, a document,
// and a recorder in place of the cancel dialog that keeps what the views would be told as a
// transcript (echoed statements, result lines, error blocks, grid results, cancels) and plays
// the UI thread for logins and the bind editor. Shared by the engine's and the tool commands'
// tests.
#pragma once

#include "document/bind_param_editor_dlg.h"
#include "document/connection_service.h"
#include "document/exec_worker_link.h"
#include "document/execute_sql.h"
#include "document/pevrane_doc.h"
#include "document/sql_history.h"
#include "document/sql_logger.h"
#include "document/view_hints.h"
#include "oracle/connection_state.h"
#include "oracle/main_session.h"
#include "oracle/oci_dataset.h"
#include "oracle/oci_exec.h"
#include "oracle/oci_loader.h"
#include "oracle/oci_session.h"
#include "oracle/sql_message.h"
#include "oracle/sql_str_token.h"
#include "platform/base/file_utils.h"
#include "platform/base/message_box.h"
#include "platform/base/msg_buf.h"
#include "settings/option_data.h"
#include "support/ocilite_db.h"
#include "support/qt_app.h"
#include "support/scott_session.h"
#include "support/u16.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

// Plays the cancel dialog: keeps what the views would show, one line per hint, and can set
// the run's cancel flag when a statement begins or rows arrive.
class RecordingLink : public ExecWorkerLink {
public:
    void UpdateViews(LPARAM hint, void* object) override
    {
        if (hint == HINT_BATCH) {
            for (auto* pair = static_cast<const ViewHint*>(object); pair->hint != HINT_BATCH_END;
                 ++pair)
                UpdateViews(pair->hint, pair->object);
            return;
        }
        const auto* text = static_cast<const WCHAR*>(object);
        switch (hint) {
        case HINT_OUTPUT_APPEND:
            m_output += to_utf8(text);
            break;
        case HINT_OUTPUT_SEPARATOR:
            m_output += "----\n";
            break;
        case HINT_SHOW_RESULT_PANE:
            m_events.push_back("pane " + std::to_string(ResultPaneOf(object)));
            break;
        case HINT_SHOW_ERROR_POS:
            m_events.push_back("error at " + to_utf8(text).substr(0, to_utf8(text).find(']') + 1));
            break;
        case HINT_GRID_RESULT:
            m_events.push_back("grid " + (text ? to_utf8(text) : std::string("(none)")));
            break;
        case HINT_OUTPUT_CLEAR:
            m_output.clear();
            break;
        case HINT_SET_TITLE:
            m_events.push_back("title " + to_utf8(text));
            break;
        case HINT_STATUS_TEXT:
            if (text != nullptr && *text != 0)
                m_events.push_back("status " + to_utf8(text));
            break;
        default:
            break;
        }
    }
    void StatementBegin() override
    {
        ++m_statements;
        if (m_cancelAtStatement == m_statements)
            *m_flag = CANCEL_FLAG_CANCEL;
    }
    void StatementEnd() override {}
    void EnableCancel(BOOL enable) override { m_cancelEnabled = enable; }
    void SetText(int line, const WCHAR* text) override
    {
        if (line == 1 && std::u16string(text).rfind(u"SQL実行中", 0) == 0)
            m_events.push_back(to_utf8(text));
    }
    void FetchCount(long long rows) override
    {
        if (m_cancelAtRows > 0 && rows >= m_cancelAtRows)
            *m_flag = CANCEL_FLAG_CANCEL;
    }
    int GetState() override { return *m_flag; }
    void Done(int result) override { m_done = result; }
    // The test thread plays the UI thread: login, logout and the bind editor run in place.
    int Logout(WCHAR* msg) override
    {
        m_events.push_back("logout");
        return ConnectionLogout(msg);
    }
    int Login(const WCHAR* user, const WCHAR* password, const WCHAR* tns, int mode,
              WCHAR* msg) override
    {
        m_events.push_back("login " + to_utf8(user) + "@" + to_utf8(tns) + " mode " +
                           std::to_string(mode));
        return ConnectionLogin(user, password, tns, mode, msg);
    }
    int EditBindParams() override
    {
        CBindParamEditorDlg editor(&g_sql_token, m_doc->m_sqlBuffer.GetFirstToken(),
                                   &m_doc->m_bindVars, &m_doc->m_bindValues);
        return editor.DoModal() == IDOK ? 0 : 1;
    }

    // The output with every elapsed time shown as "#".
    std::string Output() const
    {
        return std::regex_replace(m_output, std::regex(R"(\(\d+ msec\.\))"), "(# msec.)");
    }

    CPevraneDoc* m_doc = nullptr;
    oci_cancel_flag* m_flag = nullptr;
    std::string m_output;
    std::vector<std::string> m_events;
    int m_statements = 0;
    int m_cancelAtStatement = 0;
    long long m_cancelAtRows = 0;
    BOOL m_cancelEnabled = TRUE;
    int m_done = -1;
};

class ExecuteSqlTest : public ScottSessionTest {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(ScottSessionTest::SetUp());
        g_sql_token.initSqlToken();
        g_connected = 1;
        g_user = u"SCOTT";
        g_tns = u"TESTDB";
        ASSERT_EQ(SqlMessageCreator::InitMessage((GetAppFolder() + u"data/messages.txt")), 0)
            << to_utf8(g_msg_buf);
        g_option.IGNORE_SQL_ERROR = 1;
        g_option.SQL_LOGGING = 0;
        g_option.SQL_LIMIT_CHECK_ENABLE = 0;
        g_sql_history = std::make_unique<CSqlHistory>();
        Exec(u"create table t (id number(4), name varchar2(10))");
        Exec(u"insert into t values (1, 'one')");
        Exec(u"insert into t values (2, 'two')");
        Exec(u"commit");
        m_link.m_flag = &m_flag;
        m_link.m_doc = &m_doc;
    }
    void TearDown() override
    {
        g_sql_history.reset();
        g_connected = 0;
        if (g_session != nullptr)
            oci_ora_logout(g_session, nullptr);
        g_session = nullptr;
        oci_free_library();
    }
    void Exec(const char16_t* sql)
    {
        ASSERT_EQ(oci_exec_sql(g_session, sql, g_msg_buf), ORARC_OK) << to_utf8(g_msg_buf);
    }
    // Runs text on the document through the statement loop.
    int Run(const char16_t* text)
    {
        m_doc.m_sqlText.SetText(text);
        SqlExecParam param;
        param.doc = &m_doc;
        param.link = &m_link;
        param.ddlFlag = &m_ddl;
        param.cancelFlag = &m_flag;
        const int r = ExecuteSqlThread(&param);
        m_runFlags = param.flags;
        return r;
    }
    std::vector<std::string> History() const
    {
        std::vector<std::string> texts;
        for (int i = 0; i < g_sql_history->GetCount(); ++i)
            texts.push_back(to_utf8(g_sql_history->GetEntry(i).m_sql.str()));
        return texts;
    }

    CPevraneDoc m_doc;
    RecordingLink m_link;
    oci_cancel_flag m_flag{CANCEL_FLAG_RUN};
    int m_ddl = 0;
    int m_runFlags = 0;
};
