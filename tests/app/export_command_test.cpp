// The table data export command and the result diff in the running application, offscreen on
// the demo schema: when the command is offered, the export dialog asked again after a clause
// the database rejects with the rows then added to the same document, the dialog's remembered
// name form, and grid_diff over the results of two tabs.
// The document before the frame, which brings in Qt's "slots".
#include "document/pevrane_doc.h"

#include "app/main_frame.h"
#include "app/pevrane_app.h"
#include "document/data_export_dlg.h"
#include "objects/object_bar.h"
#include "objects/object_bar_menu.h"
#include "oracle/connection_state.h"
#include "oracle/sql_str_token.h"
#include "platform/base/modal.h"
#include "platform/base/profile_store.h"
#include "platform/ui/cmd_target.h"
#include "support/modal_recorder.h"
#include "support/modal_script.h"
#include "support/ocilite_db.h"
#include "support/profile_sandbox.h"
#include "support/qt_app.h"
#include "support/u16.h"
#include "text/edit_data.h"

#include "running_app_fixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Drives the export and grid_diff commands of a logged-in application and judges them by what
// reaches the active document, the recorded dialogs and the profile. Modal windows never wait for
// a person: a recorder gives one fixed answer, or a script runs one step per window in order.
// SetUp logs in after the base fixture is up, so a test that needs the disconnected state logs out
// itself. Text flattens an edit buffer to UTF-8, which lets results be compared with plain
// literals.
class ExportCommandTest : public RunningAppTest {
protected:
    void SetUp() override
    {
        RunningAppTest::SetUp();
        StartLoggedIn();
    }
    // Sends a command update through the application's own handlers, the way a menu asks about its
    // items, so the answer covers the routing as well as the condition.
    bool ExportEnabled()
    {
        CCmdUI ui;
        ui.m_nID = ID_OBJECT_DATA_EXPORT;
        ui.DoUpdate(m_app.get(), FALSE);
        return ui.m_bEnabled != FALSE;
    }
    static std::string Text(const CEditData& text)
    {
        return to_utf8(text.GetAllText().GetString());
    }
};

TEST_F(ExportCommandTest, OfferedOnlyForASelectedTableWhileConnected)
{
    ASSERT_EQ(g_object_bar.SelectObjectByName(u"EMP"), 1);
    EXPECT_TRUE(ExportEnabled());
    // Logging out is the only step between the two checks, so the changed answer comes from the
    // connection.
    m_app->Logout();
    EXPECT_FALSE(ExportEnabled());
    // Asked for anyway, it says why it does nothing.
    ModalRecorder modal(IDOK);
    // The names are passed in directly, so the call does not go through the disabled command. It
    // returns 0 here and also after the successful export in the next test, so the recorded
    // message is what shows the refusal.
    EXPECT_EQ(m_app->ExportTableData(u"SCOTT", u"EMP", u"TABLE"), 0);
    ASSERT_EQ(modal.requests().size(), 1u);
    EXPECT_EQ(to_utf8(modal.requests()[0].text.c_str()), "データベースに接続していません");
}

TEST_F(ExportCommandTest, ARejectedClauseIsAskedAgainAndTheRowsJoinTheSameDocument)
{
    // Kept for comparison: an export that opens a document makes another one active, and a
    // cancelled one leaves this one in place.
    CPevraneDoc* start = ActiveDoc();
    {
        // Cancelled at once: no document.
        ModalRecorder cancel(IDCANCEL);
        m_app->ExportTableData(g_user, u"DEPT", u"TABLE");
        EXPECT_EQ(ActiveDoc(), start);
    }
    // The steps must match the windows in order: the dialog, the database error, then the dialog
    // again. Values a step writes into fields are what the dialog takes as typed.
    ModalScript person({
        [](ModalRequest& dialog) {
            EXPECT_EQ(to_utf8(dialog.title.c_str()), "データエクスポート");
            EXPECT_EQ(to_utf8(dialog.fields["ctrl2096"].c_str()), "");
            EXPECT_EQ(to_utf8(dialog.fields["ctrl2100"].c_str()), "スキーマ名.オブジェクト名");
            dialog.fields["ctrl2096"] = u"where nosuch = 1";
            dialog.fields["ctrl2100"] = u"オブジェクト名";
            return IDOK;
        },
        [](ModalRequest& box) {
            EXPECT_EQ(to_utf8(box.title.c_str()), "Error");
            EXPECT_NE(to_utf8(box.text.c_str()).find("ORA-00904"), std::string::npos);
            return IDOK;
        },
        [](ModalRequest& dialog) {
            // The second dialog has to come back with the rejected clause and the chosen name
            // form, so that only the mistake needs correcting.
            EXPECT_EQ(to_utf8(dialog.fields["ctrl2096"].c_str()), "where nosuch = 1");
            EXPECT_EQ(to_utf8(dialog.fields["ctrl2100"].c_str()), "オブジェクト名");
            // Blanks and line breaks around the clause must do no harm, and the order by has to
            // reach the query because the rows are compared in sequence below.
            dialog.fields["ctrl2096"] = u" \r\n where deptno in (10, 20) order by deptno \r\n";
            return IDOK;
        },
    });
    EXPECT_EQ(m_app->ExportTableData(g_user, u"DEPT", u"TABLE"), 0);
    // Three windows in all, so the successful second try ends without a further message.
    EXPECT_EQ(person.requests().size(), 3u);
    CPevraneDoc* doc = ActiveDoc();
    ASSERT_NE(doc, nullptr);
    ASSERT_NE(doc, start);
    EXPECT_EQ(to_utf8(doc->GetTitle().GetString()), "EXP_TABLE_DEPT");
    // With the object-only name form the table appears as DEPT without its schema. Departments 10
    // and 20 give one two-line statement each, numbers bare and text quoted, and nothing of the
    // rejected first try is left in the document.
    EXPECT_EQ(Text(doc->m_sqlText), "INSERT INTO DEPT (DEPTNO, DNAME, DNAME_KANJI, LOC) \r\n"
                                    "VALUES(10,'ACCOUNTING','経理部','NEW YORK');\r\n"
                                    "INSERT INTO DEPT (DEPTNO, DNAME, DNAME_KANJI, LOC) \r\n"
                                    "VALUES(20,'RESEARCH','研究開発部','DALLAS');\r\n");
    // Generated text must not count as an edit by the user.
    EXPECT_EQ(doc->m_sqlText.IsModified(), 0);
    // The default of -1 would show that nothing was stored; 0 is the form without the schema, 1
    // the qualified one.
    EXPECT_EQ(GetProfileInt(u"DATA_EXPORT", u"OBJECT_NAME_FORMAT", -1), 0);
}

TEST_F(ExportCommandTest, TheWhereEditorStartsWithItsTextColouredAndNotUndoable)
{
    CDataExportDlg dialog;
    dialog.m_where = u"where a = 'b'";
    // The step captures the dialog by reference because it looks at the live editor while DoModal
    // is still running.
    ModalScript person({[&dialog](ModalRequest& request) {
        EXPECT_EQ(to_utf8(request.fields["ctrl2096"].c_str()), "where a = 'b'");
        EXPECT_EQ(dialog.m_whereText.m_strToken, &g_sql_token);
        // Were the initial text recorded as an edit, this Undo would empty the editor.
        dialog.m_whereText.Undo();
        EXPECT_EQ(to_utf8(dialog.m_whereText.GetAllText().GetString()), "where a = 'b'");
        return IDOK;
    }});
    ASSERT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(to_utf8(dialog.m_where.GetString()), "where a = 'b'");
    EXPECT_EQ(dialog.m_qualify, 1);
    // Accepting the dialog stores the name form even when it was left at its initial value.
    EXPECT_EQ(GetProfileInt(u"DATA_EXPORT", u"OBJECT_NAME_FORMAT", -1), 1);
}

TEST_F(ExportCommandTest, GridDiffComparesTheResultsOfTwoTabs)
{
    // Answers any message box during the runs, so none can hold up the test.
    ModalRecorder quiet(IDOK);
    CPevraneDoc* one = ActiveDoc();
    ASSERT_NE(one, nullptr);
    one->m_sqlText.SetText(u"select deptno, dname from dept order by deptno;\n");
    one->ExecuteSql(nullptr, 0, 0);
    // Tab numbers in grid_diff count from 1 in the order of opening, so this document is 2 and the
    // first one is 1.
    CPevraneDoc* two = m_app->NewDocument(u"two");
    ASSERT_NE(two, nullptr);
    two->m_sqlText.SetText(u"select deptno, dname from dept where deptno <> 20 order by 1;\n");
    two->ExecuteSql(nullptr, 0, 0);
    CPevraneDoc* three = m_app->NewDocument(u"three");
    ASSERT_NE(three, nullptr);
    // Three cases in one run: differing results, a result against itself, and a tab number that
    // does not exist.
    three->m_sqlText.SetText(u"!grid_diff 1 2\n!grid_diff 2 2\n!grid_diff 1 9\n");
    EXPECT_EQ(three->ExecuteSql(nullptr, 0, 0), 1);
    const std::string output = Text(three->m_resultText);
    // The listing has the shape of a context diff. Tab 1 has four rows and tab 2 three, hence the
    // ranges 1,4 and 1,3; row 20 exists only on the left and is marked with a minus. The right
    // side has no lines of its own to show, so its range stands without a body.
    const std::string listing = "*** " + to_utf8(one->GetTitle().GetString()) + "\r\n--- " +
                                to_utf8(two->GetTitle().GetString()) +
                                "\r\n*** 1,4\r\n  10\tACCOUNTING\r\n- 20\tRESEARCH\r\n"
                                "  30\tSALES\r\n  40\tOPERATIONS\r\n--- 1,3\r\n";
    EXPECT_NE(output.find(listing), std::string::npos) << output;
    EXPECT_NE(output.find("差分はありません"), std::string::npos) << output;
    // The message gives the zero-based index: 9 as typed becomes 8.
    EXPECT_NE(output.find("Tabのindexが無効です(8)"), std::string::npos) << output;
}

} // namespace
