// The document's shortcut SQL commands with the SQL editor view: a pasted SQL lands at the
// caret without a connection, unknown or empty items do nothing, a run needs a connection and
// asks first when its item says so, and runs on the document without touching its text.
#include "document/pevrane_doc.h"
#include "document/shortcut_sql_list.h"
#include "document/sql_history.h"
#include "editor/sql_edit_view.h"
#include "oracle/connection_state.h"
#include "oracle/main_session.h"
#include "oracle/oci_dataset.h"
#include "oracle/oci_loader.h"
#include "oracle/oci_session.h"
#include "oracle/sql_str_token.h"
#include "platform/base/message_box.h"
#include "platform/ui/command_ids.h"
#include "platform/ui/doc_template.h"
#include "platform/ui/splitter_wnd.h"
#include "settings/option_data.h"
#include "support/modal_recorder.h"
#include "support/ocilite_db.h"
#include "support/qt_app.h"
#include "support/scott_session.h"
#include "support/u16.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class ShortcutSqlCommandTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        EnsureTestApplication();
        g_option.TAB_AS_SPACE = 0;
        g_connected = 0;
        // The document is a member of the fixture, so it must not delete itself when its last view
        // closes.
        m_doc.m_bAutoDelete = FALSE;
        ASSERT_TRUE(
            m_parent.Create(nullptr, u"frame", WS_OVERLAPPED, CRect(0, 0, 640, 480), nullptr, 0));
        ASSERT_TRUE(m_splitter.CreateStatic(&m_parent, 1, 1));
        CCreateContext context;
        // The view created below is attached to the document through this context.
        context.m_pCurrentDoc = &m_doc;
        ASSERT_TRUE(m_splitter.CreateView(0, 0, RUNTIME_CLASS(CSQLEditView), {600, 400}, &context));
        g_shortcut_sql_list.RemoveAll();
        // The last two arguments are the confirm and the paste flag. With both set, as here, the
        // item pastes and does not ask.
        g_shortcut_sql_list.Add(u"paste", u"select 1\r\nfrom dual", ID_SHORTCUT_SQL_FIRST, 1, 1);
        g_shortcut_sql_list.Add(u"run", u"select 2 as n from dual", ID_SHORTCUT_SQL_FIRST + 1, 1,
                                0);
        // The next two items are incomplete on purpose: 35003 has a SQL but no name, 35004 a name
        // but no SQL.
        g_shortcut_sql_list.Add(u"", u"select 3 from dual", ID_SHORTCUT_SQL_FIRST + 2, 0, 0);
        g_shortcut_sql_list.Add(u"empty", u"", ID_SHORTCUT_SQL_FIRST + 3, 0, 0);
    }
    void TearDown() override
    {
        g_shortcut_sql_list.RemoveAll();
        g_connected = 0;
    }
    // Sends the command straight to the document. It has to count as handled even when its item
    // does nothing.
    void Shortcut(UINT id) { EXPECT_TRUE(m_doc.OnCmdMsg(id, CN_COMMAND, nullptr)); }
    std::string Text() const { return to_utf8(m_doc.m_sqlText.GetAllText().str()); }

    // Declared before the windows and so destroyed after them, which keeps the document alive
    // while its view closes.
    CPevraneDoc m_doc;
    CWnd m_parent;
    CSplitterWnd m_splitter;
};

TEST_F(ShortcutSqlCommandTest, PasteNeedsNoConnectionAndARunWithoutOneOnlySaysSo)
{
    // Answers each message box with OK and records it, so an unexpected question shows up in the
    // count.
    ModalRecorder modal(IDOK);
    m_doc.m_sqlText.SetText(u"-- mine\r\n");
    // The paste goes in at the caret, so it is moved behind the existing line first.
    m_doc.m_sqlText.MoveCaretToEnd();
    Shortcut(ID_SHORTCUT_SQL_FIRST);
    EXPECT_EQ(Text(), "-- mine\r\nselect 1\r\nfrom dual");
    // These are the item without a name, the item without a SQL and an id that no item has. None
    // of them may show a box.
    for (UINT nothing : {35003u, 35004u, 35007u})
        Shortcut(nothing);
    EXPECT_TRUE(modal.requests().empty());

    // This item is set to ask first, yet the only box is the one about the missing connection:
    // that check comes before the question.
    Shortcut(ID_SHORTCUT_SQL_FIRST + 1);
    ASSERT_EQ(modal.requests().size(), 1u);
    EXPECT_EQ(to_utf8(modal.requests()[0].text), "データベースに接続していません");
    EXPECT_EQ(m_doc.m_dataset->row_cnt, 0);
    EXPECT_EQ(Text(), "-- mine\r\nselect 1\r\nfrom dual");
}

TEST_F(ShortcutSqlCommandTest, RunAsksFirstAndRunsOnTheDocumentLeavingItsText)
{
    g_sql_token.initSqlToken();
    OciliteDb db(false);
    ASSERT_TRUE(db.ok()) << db.error();
    ASSERT_TRUE(LoginScottAsMainSession());
    g_connected = 1;
    g_sql_history = std::make_unique<CSqlHistory>();
    m_doc.m_sqlText.SetText(u"-- mine");

    ModalRecorder modal(IDOK);
    // The queued answer is used up by the first box; the second run gets the recorder's usual OK.
    modal.QueueAnswer(IDCANCEL);
    Shortcut(ID_SHORTCUT_SQL_FIRST + 1);
    ASSERT_EQ(modal.requests().size(), 1u);
    EXPECT_EQ(to_utf8(modal.requests()[0].text), "runを実行します。\nよろしいですか？");
    EXPECT_EQ(to_utf8(modal.requests()[0].title), "確認");
    EXPECT_EQ(m_doc.m_dataset->row_cnt, 0) << "Cancel runs nothing";

    Shortcut(ID_SHORTCUT_SQL_FIRST + 1);
    // The run fills the dataset of the document. If it fails, the result text is printed, since
    // the database error may be there.
    ASSERT_EQ(m_doc.m_dataset->row_cnt, 1) << to_utf8(m_doc.m_resultText.GetAllText().str());
    EXPECT_EQ(to_utf8(oci_get_data(m_doc.m_dataset, 0, 0)), "2");
    EXPECT_EQ(Text(), "-- mine");

    // The history, the flag and the session are globals that later tests share, so they are put
    // back here. The session is logged out while the library is still loaded, and its pointer is
    // cleared so that nobody uses it afterwards.
    g_sql_history.reset();
    g_connected = 0;
    oci_ora_logout(g_session, nullptr);
    g_session = nullptr;
    oci_free_library();
}

} // namespace
