// The conversion and formatting commands in the running program, reached as a person reaches
// them: from the tool menu of the main window (Perl DBI describing the query on the demo
// database, the SQL formatter) and from the editor's context menu; one undo command restores.
#include "document/pevrane_doc.h"
#include "editor/sql_edit_convert.h"
#include "editor/sql_edit_view.h"
#include "app/main_frame.h"
#include "platform/ui/command_ids.h"
#include "support/modal_recorder.h"
#include "support/u16.h"

#include "running_app_fixture.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QCoreApplication>
#include <QMenu>
#include <QMenuBar>

#include <initializer_list>
#include <string>

namespace {

class TextConvertMenuTest : public RunningAppTest {
protected:
    void SetUp() override
    {
        RunningAppTest::SetUp();
        StartLoggedIn();
    }
    // The item at the end of path in the main window's menu bar, its popups opened on the way
    // as a person opens them.
    QAction* MenuAction(std::initializer_list<const char16_t*> path)
    {
        QList<QAction*> actions = m_app->MainFrame()->GetWidget()->findChild<QMenuBar*>()->actions();
        QAction* found = nullptr;
        for (const char16_t* title : path) {
            found = nullptr;
            for (QAction* action : actions)
                if (action->text() == QString::fromUtf16(title))
                    found = action;
            if (found == nullptr)
                return nullptr;
            if (found->menu() != nullptr) {
                emit found->menu()->aboutToShow();
                actions = found->menu()->actions();
            }
        }
        return found;
    }
    CSQLEditView* Editor()
    {
        return dynamic_cast<CSQLEditView*>(m_app->MainFrame()->GetActiveFrame()->GetActiveView());
    }
    void Choose(QAction* action)
    {
        ASSERT_NE(action, nullptr);
        EXPECT_TRUE(action->isEnabled()) << action->text().toStdString();
        action->trigger();
        QCoreApplication::processEvents();
    }
    // Puts text into the active document as a load would: the editor lays out its rows anew.
    void SetText(const char16_t* text, int row, int column)
    {
        ActiveDoc()->m_sqlText.SetText(text);
        ActiveDoc()->m_sqlText.SetCaretPos(row, column);
        Editor()->m_edit.UpdateWrapRows(TRUE, 0, 0);
    }
    std::string Text() { return to_utf8(ActiveDoc()->m_sqlText.GetAllText().GetString()); }
    void Undo()
    {
        m_app->MainFrame()->SendMessage(WM_COMMAND, ID_EDIT_UNDO, 0);
    }
};

TEST_F(TextConvertMenuTest, PerlDbiFromTheToolMenuDescribesTheQueryAndUndoRestoresIt)
{
    ASSERT_NE(Editor(), nullptr);
    const char16_t* kText = u"-- report\r\nselect empno, ename from emp where deptno = :d;";
    SetText(kText, 1, 4);
    Choose(MenuAction({u"ツール(&T)", u"テキスト変換", u"Perl(DBI)"}));
    EXPECT_EQ(Text(), "-- report\r\n"
                      "my $cur = $dbh->prepare(\r\n"
                      "\t\"select empno, ename from emp where deptno = ? \\n\"\r\n"
                      ");\r\n\r\n"
                      "$cur->bind_param(1, $BIND_PARAM_1);\r\n"
                      "$cur->execute();\r\n\r\n"
                      "my($empno, $ename);\r\n"
                      "$cur->bind_columns(undef, \r\n"
                      "\t\\($empno, $ename));\r\n\r\n"
                      "while($cur->fetch) {\r\n\r\n}\r\n\r\n$cur->finish;\r\n");
    Undo();
    EXPECT_EQ(Text(), to_utf8(kText));
}

TEST_F(TextConvertMenuTest, FormatterFromTheToolMenuLaysOutTheWholeText)
{
    ASSERT_NE(Editor(), nullptr);
    SetText(u"select a, b from t where x = 1 and y = 2", 0, 0);
    Choose(MenuAction({u"ツール(&T)", u"SQL整形"}));
    EXPECT_EQ(Text(), "select a,\r\n\tb\r\nfrom t\r\nwhere x = 1\r\nand y = 2;\r\n");
    Undo();
    EXPECT_EQ(Text(), "select a, b from t where x = 1 and y = 2");
}

TEST_F(TextConvertMenuTest, ContextMenuOffersTheConversions)
{
    CSQLEditView* editor = Editor();
    ASSERT_NE(editor, nullptr);
    SetText(u"select '<a>' from dual", 0, 0);
    ModalRecorder menu(static_cast<int>(ID_TEXT_TO_HTML));
    editor->SendMessage(WM_CONTEXTMENU, 0, 0);
    QCoreApplication::processEvents();
    ASSERT_FALSE(menu.requests().empty());
    EXPECT_EQ(menu.requests().back().kind, "TrackPopupMenu");
    EXPECT_EQ(Text(), "select '&lt;a&gt;' from dual");
}

} // namespace
