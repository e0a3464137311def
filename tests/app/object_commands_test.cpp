// The application's object commands against the demo schema: source documents for a table, a
// view and a procedure with their keys, the activate-or-open operation, the comment editor's
// COMMENT ON script (names and texts quoted so that the script does what it says), and both
// refused while disconnected.
// The document before the frame, which brings in Qt's "slots".
#include "document/pevrane_doc.h"

#include "app/main_frame.h"
#include "app/object_source.h"
#include "app/pevrane_app.h"
#include "objects/comment_editor_dlg.h"
#include "objects/object_bar.h"
#include "objects/object_bar_menu.h"
#include "oracle/connection_state.h"
#include "oracle/main_session.h"
#include "oracle/oci_dataset.h"
#include "oracle/oci_exec.h"
#include "oracle/oci_select.h"
#include "controls/edit/edit_ctrl.h"
#include "controls/grid/grid_ctrl.h"
#include "platform/base/message_box.h"
#include "platform/base/msg_buf.h"
#include "platform/ui/doc_template.h"
#include "platform/ui/wnd_impl.h"
#include "settings/option_data.h"
#include "support/modal_recorder.h"
#include "support/modal_script.h"
#include "support/ocilite_db.h"
#include "support/profile_sandbox.h"
#include "support/qt_app.h"
#include "support/u16.h"
#include "text/wstr.h"

#include "desktop_keys.h"
#include "running_app_fixture.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTimer>
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

// Every test here runs in the started application with an open session. The owner name taken from
// that session serves as the bind value, the object key part and the expected title text.
class ObjectCommandsTest : public RunningAppTest {
protected:
    void SetUp() override
    {
        RunningAppTest::SetUp();
        StartLoggedIn();
        // A copy of its own keeps the owner name at hand after Logout, when the disconnected test
        // still passes it on.
        m_owner = g_user.GetString();
    }
    void TearDown() override
    {
        // g_option is global and outlives the test, so a name format of 1 set by one test would
        // otherwise put owner names into the next test's scripts.
        g_option.OBJECT_NAME_FORMAT = 0;
        RunningAppTest::TearDown();
    }
    // Sums over the documents of every template, whichever one made them. Tests compare it with an
    // earlier count, so documents that were open at the start do not matter.
    int DocumentCount() const
    {
        int count = 0;
        for (const auto& docTemplate : m_app->GetDocTemplates())
            count += static_cast<int>(docTemplate->GetDocuments().size());
        return count;
    }
    // SendMessage returns only after the handler has run, including a modal dialog it opens, so
    // the tests can look at the documents right after the call.
    void Command(UINT id) { m_app->MainFrame()->SendMessage(WM_COMMAND, id, 0); }
    static std::string Text(CPevraneDoc* doc) { return to_utf8(doc->m_sqlText.GetAllText()); }
    // Reads the comment back from the data dictionary, which shows what the server stored rather
    // than what the script says. The buffer starts zeroed, so if nothing is written to it the
    // result is an empty string. The size passed is in bytes, not characters.
    std::u16string TableComment(const char16_t* table)
    {
        WCHAR out[200] = {};
        oci_select_str(g_session,
                       u"select comments from all_tab_comments where owner = :X0 and "
                       u"table_name = :X1",
                       out, sizeof out, g_msg_buf, u"SS", m_owner.c_str(), table);
        return out;
    }

    std::u16string m_owner;
};

TEST_F(ObjectCommandsTest, SourceDocumentsCarryTheObjectsKeyAndAreFoundAgain)
{
    // The unquoted name raise_sal is folded to upper case by Oracle, which is why the case below
    // asks for RAISE_SAL.
    ASSERT_EQ(oci_exec_sql(g_session,
                           u"create or replace procedure raise_sal(p number) as\n"
                           u"begin\n  update emp set sal = sal + p;\nend;\n",
                           g_msg_buf),
              0)
        << to_utf8(g_msg_buf);
    // Stays in place through the first part of the test, so that the loop further down can report
    // every question asked where none was due.
    ModalRecorder modal(IDOK);
    // The title is the type and the name joined by an underscore. The text is only a fragment that
    // the generated source must contain, so the test does not depend on its layout.
    struct Case {
        const char16_t* type;
        const char16_t* name;
        const char* title;
        const char* text;
    };
    const Case cases[] = {
        {u"TABLE", u"DEPT", "TABLE_DEPT", "CREATE TABLE"},
        {u"VIEW", u"EMP_DEPT_V", "VIEW_EMP_DEPT_V", "VIEW"},
        {u"PROCEDURE", u"RAISE_SAL", "PROCEDURE_RAISE_SAL", "sal + p"},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(OpenObjectSource(m_owner.c_str(), c.name, c.type), 0) << to_utf8(g_msg_buf);
        CPevraneDoc* doc = ActiveDoc();
        ASSERT_NE(doc, nullptr);
        EXPECT_EQ(to_utf8(doc->GetTitle()), c.title);
        EXPECT_NE(Text(doc).find(c.text), std::string::npos) << Text(doc);
        // The title leaves out the owner and the connection, so it cannot tell two owners' DEPT
        // tables apart. The key holds both and is what identifies the object.
        EXPECT_EQ(doc->m_sourceKey, FormatObjectSourceTitle(c.type, m_owner.c_str(), c.name));
        EXPECT_EQ(doc->m_sqlText.GetCaretPos().y, 0);
    }
    EXPECT_EQ(to_utf8(FormatObjectSourceTitle(u"TABLE", u"O", u"N")),
              to_utf8(g_user.GetString()) + "@TESTDB TABLE O.N");
    // Outer blanks are dropped and inner ones become underscores, so a two-word type such as
    // PACKAGE BODY gives a title without blanks.
    EXPECT_EQ(to_utf8(MakeBlankFreeTitle(u" PACKAGE BODY_PKG A ")), "PACKAGE_BODY_PKG_A");

    // The first document of the table is brought back; an object not open yet gets one.
    CPevraneDoc* table = nullptr;
    // The loop has no break, so the last match would win. Only one TABLE_DEPT has been opened by
    // now, so it is also the first.
    for (CDocument* doc : m_app->GetDocTemplates().front()->GetDocuments())
        if (auto* sql = dynamic_cast<CPevraneDoc*>(doc); sql && sql->GetTitle() == u"TABLE_DEPT")
            table = sql;
    ASSERT_NE(table, nullptr);
    // Taken with DEPT open and EMP not: activating DEPT must leave the count alone, and activating
    // EMP must raise it by one.
    const int before = DocumentCount();
    EXPECT_TRUE(m_app->ActivateDocument(u"TABLE", m_owner.c_str(), u"DEPT"));
    EXPECT_EQ(DocumentCount(), before);
    EXPECT_EQ(ActiveDoc(), table);
    EXPECT_TRUE(m_app->ActivateDocument(u"TABLE", m_owner.c_str(), u"EMP"));
    EXPECT_EQ(DocumentCount(), before + 1);

    // The command takes the object list's selection and brings back its open document too.
    ASSERT_EQ(g_object_bar.SelectObjectByName(u"DEPT"), 1);
    // EMP is the active document at this point, so finding DEPT's document active afterwards shows
    // that the command switched to it.
    Command(ID_OBJECT_SOURCE);
    EXPECT_EQ(DocumentCount(), before + 1);
    EXPECT_EQ(ActiveDoc(), table);
    for (const ModalRequest& request : modal.requests())
        ADD_FAILURE() << "unexpected question: " << to_utf8(request.text.c_str());

    // Changed since it was fetched, the object is offered again; no keeps the document's text,
    // yes fetches the new source into it.
    ASSERT_EQ(oci_exec_sql(g_session, u"comment on table dept is 'Departments'", g_msg_buf), 0)
        << to_utf8(g_msg_buf);
    const std::string old = Text(table);
    // The earlier recorder still exists, but the newest one gets the question. Each step therefore
    // has a recorder of its own and counts from zero.
    ModalRecorder refuse(IDNO);
    EXPECT_TRUE(m_app->ActivateDocument(u"TABLE", m_owner.c_str(), u"DEPT"));
    ASSERT_EQ(refuse.requests().size(), 1u);
    EXPECT_NE(to_utf8(refuse.requests()[0].text.c_str()).find(".DEPT "), std::string::npos);
    EXPECT_EQ(Text(table), old);
    ModalRecorder accept(IDYES);
    // Asks again although nothing changed since the refusal: answering no does not mark the
    // document as up to date.
    EXPECT_TRUE(m_app->ActivateDocument(u"TABLE", m_owner.c_str(), u"DEPT"));
    EXPECT_EQ(accept.requests().size(), 1u);
    EXPECT_NE(Text(table).find("'Departments'"), std::string::npos) << Text(table);
    EXPECT_EQ(DocumentCount(), before + 1);
    // After the source was fetched again the same call asks nothing, so accepting also renews
    // whatever the change check compares.
    ModalRecorder again(IDYES);
    EXPECT_TRUE(m_app->ActivateDocument(u"TABLE", m_owner.c_str(), u"DEPT"));
    EXPECT_TRUE(again.requests().empty());
}

TEST_F(ObjectCommandsTest, GeneratorFailureKeepsTheDocumentAndDisconnectedOpensNothing)
{
    ModalRecorder modal(IDOK);
    // An empty name makes the source generator fail. The call reports it with one message and
    // returns 1, while 0 is the success value in the test above.
    EXPECT_EQ(OpenObjectSource(m_owner.c_str(), u"", u"TABLE"), 1);
    ASSERT_EQ(modal.requests().size(), 1u);
    EXPECT_EQ(to_utf8(modal.requests()[0].title.c_str()), "Error");
    // The document is there although the fetch failed, titled with the type, the underscore and
    // the empty name. Its key stays empty, so it does not pass for the source of an object.
    EXPECT_EQ(to_utf8(ActiveDoc()->GetTitle()), "TABLE_");
    EXPECT_TRUE(ActiveDoc()->m_sourceKey.IsEmpty());

    m_app->Logout();
    // Counted after the logout, so that only the two refused operations can change it.
    const int before = DocumentCount();
    ModalRecorder disconnected(IDOK);
    EXPECT_EQ(OpenObjectSource(m_owner.c_str(), u"DEPT", u"TABLE"), 1);
    Command(ID_OBJECT_EDIT_COMMENT); // disabled while disconnected
    // One message for two attempts: it comes from OpenObjectSource, as the disabled command does
    // not get as far as asking.
    ASSERT_EQ(disconnected.requests().size(), 1u);
    for (const ModalRequest& request : disconnected.requests())
        EXPECT_EQ(to_utf8(request.text.c_str()), "データベースに接続していません");
    EXPECT_EQ(DocumentCount(), before);
}

// The comment editor's fields as its answerer sees them, keyed by column name.
std::map<std::u16string, std::u16string> GridComments(const ModalRequest& request)
{
    std::map<std::u16string, std::u16string> comments;
    // Rows are numbered from 0 without gaps, and the first missing "columnN" ends the loop. With
    // column0 and column1 present, the lookup of column2 returns a map of two entries.
    for (int row = 0;; ++row) {
        auto column = request.fields.find("column" + std::to_string(row));
        if (column == request.fields.end())
            return comments;
        // at() throws if a column has no comment field beside it, instead of quietly adding an
        // empty one.
        comments[column->second] = request.fields.at("comment" + std::to_string(row));
    }
}

// Edits the request in place, which is how an answerer hands typed values back to the dialog. A
// column name that is not in the grid changes nothing and gives no error.
void SetGridComment(ModalRequest& request, const std::u16string& column, const char16_t* text)
{
    // count() tests for the row without creating it. The operator[] used below would insert an
    // empty "columnN" field if it ran past the last row.
    for (int row = 0; request.fields.count("column" + std::to_string(row)) != 0; ++row)
        if (request.fields["column" + std::to_string(row)] == column)
            request.fields["comment" + std::to_string(row)] = text;
}

TEST_F(ObjectCommandsTest, CommentScriptQuotesItsTextsAndRunsAsWritten)
{
    ASSERT_EQ(g_object_bar.SelectObjectByName(u"EMP"), 1);
    // Format 0 writes the bare object name, so the expected script says EMP and not owner.EMP.
    g_option.OBJECT_NAME_FORMAT = 0;
    // The quotes could end the SQL literal early, and the semicolon and the double hyphen could be
    // taken for the end of the statement or the start of a comment.
    const std::u16string tableText = u"O'Brien's; staff -- not a comment";
    ModalScript edit({[&](ModalRequest& dialog) {
        EXPECT_EQ(dialog.kind, "CCommentEditorDlg");
        EXPECT_EQ(to_utf8(dialog.title.c_str()), "コメントの編集");
        // Fields without a name of their own are keyed by "ctrl" and the control's number. These
        // three hold the owner, the table name and the table's comment.
        EXPECT_EQ(dialog.fields["ctrl1957"], m_owner);
        EXPECT_EQ(dialog.fields["ctrl1944"], u"EMP");
        EXPECT_EQ(to_utf8(dialog.fields["ctrl1955"].c_str()), "従業員");
        const auto comments = GridComments(dialog);
        EXPECT_EQ(comments.size(), 9u);
        EXPECT_EQ(to_utf8(comments.at(u"ENAME_KANJI").c_str()), "氏名（漢字）");
        dialog.fields["ctrl1955"] = tableText;
        SetGridComment(dialog, u"ENAME", u"it's the name");
        return static_cast<int>(IDC_COMMENT_OK);
    }});
    Command(ID_OBJECT_EDIT_COMMENT);
    ASSERT_EQ(edit.requests().size(), 1u);
    CPevraneDoc* doc = ActiveDoc();
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(to_utf8(doc->GetTitle()), "COMMENT_ON_" + to_utf8(m_owner) + "_EMP");
    // Of the table and its nine columns only the two edited comments get a statement. Quotes
    // inside a literal are doubled, so O'Brien's is written as O''Brien''s.
    EXPECT_EQ(Text(doc), "-- 編集結果を反映するために，以下のSQLを実行してください \r\n"
                         "-- 注意：comment onを実行すると，Oracle内部でcommitが発行されます \r\n"
                         "\r\n"
                         "COMMENT ON TABLE EMP IS 'O''Brien''s; staff -- not a comment';\r\n"
                         "COMMENT ON COLUMN EMP.ENAME IS 'it''s the name';\r\n");
    EXPECT_EQ(doc->m_sqlText.GetCaretPos().y, 0);

    ModalRecorder run(IDOK);
    doc->ExecuteSql(nullptr, 0, 0);
    // The server gives back the text with single quotes again, which shows that the whole literal
    // reached it as one statement.
    EXPECT_EQ(TableComment(u"EMP"), tableText) << to_utf8(doc->m_resultText.GetAllText());

    // Nothing changed: the document holds only the header.
    ModalScript unchanged({[](ModalRequest&) { return IDOK; }});
    Command(ID_OBJECT_EDIT_COMMENT);
    // Two comment lines and a blank one, each ending in a line break, leave an empty fourth line.
    EXPECT_EQ(ActiveDoc()->m_sqlText.GetLineCount(), 4);
}

TEST_F(ObjectCommandsTest, CommentEditorQuotesNamesAndRefusesALineThatWouldEndTheStatement)
{
    // Quoted names keep their case and the blank, so they are only found again when quoted in the
    // script. The unquoted ID needs no quotes.
    ASSERT_EQ(oci_exec_sql(g_session, u"create table \"Mixed Case\" (\"low\" number, ID number)",
                           g_msg_buf),
              0)
        << to_utf8(g_msg_buf);
    // The table was created behind the object list's back, so the list has to be read again before
    // the table can be selected.
    m_app->RefreshObjectList();
    ASSERT_EQ(g_object_bar.SelectObjectByName(u"Mixed Case"), 1);
    // Format 1 puts the owner in front of the object name, so that the quoting of both parts is
    // tested.
    g_option.OBJECT_NAME_FORMAT = 1;
    std::vector<std::string> told;
    ModalScript edit({[&](ModalRequest& dialog) {
                          // A line holding nothing but a slash ends a statement in a script even
                          // inside a literal, and the drop after it would then stand as a
                          // statement. The editor has to refuse such text.
                          dialog.fields["ctrl1955"] = u"a\n/\ndrop table emp\n/\n";
                          SetGridComment(dialog, u"low", u"");
                          return static_cast<int>(IDC_COMMENT_OK);
                      },
                      [&](ModalRequest& box) {
                          told.push_back(to_utf8(box.title.c_str()));
                          return IDOK;
                      }});
    const int before = DocumentCount();
    Command(ID_OBJECT_EDIT_COMMENT);
    EXPECT_EQ(told, std::vector<std::string>{"Error"});
    EXPECT_EQ(DocumentCount(), before) << "the dialog stayed and was then cancelled";

    ModalScript fixed({[&](ModalRequest& dialog) {
        dialog.fields["ctrl1955"] = u"表";
        SetGridComment(dialog, u"low", u"x");
        return IDOK;
    }});
    Command(ID_OBJECT_EDIT_COMMENT);
    CPevraneDoc* doc = ActiveDoc();
    const std::string owner = to_utf8(m_owner);
    // The owner depends on the account the tests run under, so it is quoted here by the same rule
    // that the script uses. The table name always needs its quotes.
    const std::string qualified =
        (wstr_needs_quote(m_owner.c_str()) ? "\"" + owner + "\"" : owner) + ".\"Mixed Case\"";
    EXPECT_EQ(to_utf8(doc->GetTitle()), "COMMENT_ON_" + owner + "_Mixed_Case");
    EXPECT_NE(Text(doc).find("COMMENT ON TABLE " + qualified +
                             " IS '表';\r\n"
                             "COMMENT ON COLUMN " +
                             qualified + ".\"low\" IS 'x';\r\n"),
              std::string::npos)
        << Text(doc);
}

// Sends the events straight to the client widget, so the result does not depend on which window
// has the focus. Press and release are delivered before it returns, and processEvents then handles
// what they queued.
void TypeKey(CWnd* target, Qt::Key key, const char* text)
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString::fromUtf8(text));
    QApplication::sendEvent(target->GetClientWidget(), &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, QString::fromUtf8(text));
    QApplication::sendEvent(target->GetClientWidget(), &release);
    QCoreApplication::processEvents();
}

// A person clicks a comment cell and types over it: the cell's editor starts with the whole
// comment selected, and the letters replace it. The dialog runs for real, as no answerer is
// installed; the person acts from its loop and then cancels.
TEST_F(ObjectCommandsTest, CommentCellTakesLettersTypedAfterAClick)
{
    ASSERT_EQ(g_object_bar.SelectObjectByName(u"EMP"), 1);
    bool acted = false;
    std::u16string typed;
    // A failed ASSERT returns from this lambda only. The timer handler that called it still goes
    // on to EndDialog, so the modal loop ends in that case too.
    auto typeIntoCell = [&](CCommentEditorDlg* dialog) {
        CGridCtrl* grid = FindWnd<CGridCtrl>(dialog->GetWidget());
        ASSERT_NE(grid, nullptr);
        CEditableOraGridData& data = dialog->GetGridData();
        int row = 0;
        while (row < data.GetRowCount() && std::u16string(data.GetCellText(row, 0)) != u"ENAME")
            ++row;
        ASSERT_LT(row, data.GetRowCount());
        // The point is a cell address and not a position: x is the column, here the comment column
        // 1, and y is the row.
        const POINT cell = {1, row};
        CRect rect;
        grid->GetCellRect(&cell, &rect);
        const QPointF at((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
        // During the press the left button counts as held, after the release no button does, as Qt
        // reports a real click.
        for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
            QMouseEvent click(type, at, grid->GetClientWidget()->mapToGlobal(at), Qt::LeftButton,
                              type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                              Qt::NoModifier);
            QApplication::sendEvent(grid->GetClientWidget(), &click);
        }
        // The first letter goes to the grid, which opens its cell editor and passes the letter on.
        // The editor can only be looked up after that.
        TypeKey(grid, Qt::Key_X, "x");
        CEditCtrl* editor = FindWnd<CEditCtrl>(grid->GetWidget());
        ASSERT_TRUE(editor != nullptr && grid->IsEditing());
        TypeKey(editor, Qt::Key_Y, "y");
        TypeKey(editor, Qt::Key_Return, "\r");
        EXPECT_FALSE(grid->IsEditing());
        // Read from the grid's data after Return closed the editor, so it shows what was taken
        // over. Had the old comment not been replaced, more than "xy" would be here.
        typed = data.GetCellText(row, 1);
    };
    QTimer person;
    person.setSingleShot(true);
    QObject::connect(&person, &QTimer::timeout, [&] {
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* dialog = FindWnd<CCommentEditorDlg>(top); dialog && dialog->IsWindowVisible()) {
                acted = true;
                typeIntoCell(dialog);
                dialog->EndDialog(IDCANCEL);
                return;
            }
        // The dialog may not be visible yet at the first tick, so the single-shot timer is started
        // again every 10 ms until it is.
        person.start(10);
    });
    // Has to be started before the command, because the command blocks in the dialog's loop and
    // the timer fires inside it.
    person.start(0);
    Command(ID_OBJECT_EDIT_COMMENT);
    EXPECT_TRUE(acted);
    EXPECT_EQ(to_utf8(typed), "xy");
}

} // namespace
