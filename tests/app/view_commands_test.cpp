// The views' commands in the running program as a person meets them: word wrap on a row wider
// than the editor, also as the window's size changes, the line jump bringing its row into view,
// the views' status texts reaching the main window's status bar.
#include "document/pevrane_doc.h"

#include "running_app_fixture.h"

#include "app/main_frame.h"
#include "controls/search/search_param.h"
#include "editor/sql_edit_view.h"
#include "platform/base/utf8.h"
#include "platform/ui/command_ids.h"
#include "platform/ui/first_view.h"
#include "settings/option_data.h"
#include "platform/base/key_state.h"
#include "support/modal_recorder.h"
#include "support/modal_script.h"
#include "support/u16.h"

#include <QApplication>
#include <QImage>
#include <QKeyEvent>

#include <gtest/gtest.h>

#include <string>

namespace {

// A key press as the toolkit delivers it: offered as a shortcut first, then pressed.
void PressKeys(CWnd& target, Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    key_state_set(VK_CONTROL, modifiers & Qt::ControlModifier);
    key_state_set(VK_SHIFT, modifiers & Qt::ShiftModifier);
    QWidget* widget = target.GetClientWidget();
    QKeyEvent shortcut(QEvent::ShortcutOverride, key, modifiers);
    shortcut.ignore();
    QApplication::sendEvent(widget, &shortcut);
    QKeyEvent press(QEvent::KeyPress, key, modifiers);
    QApplication::sendEvent(widget, &press);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers);
    QApplication::sendEvent(widget, &release);
    key_state_clear();
}

void TypeCharacter(CWnd& target, char16_t c)
{
    const QString text(QChar(static_cast<ushort>(c)));
    const auto key = static_cast<Qt::Key>(c == u' ' ? Qt::Key_Space : Qt::Key_A + (c - u'a'));
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(target.GetClientWidget(), &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(target.GetClientWidget(), &release);
}

class ViewCommandsTest : public RunningAppTest {
protected:
    void SetUp() override
    {
        RunningAppTest::SetUp();
        StartLoggedIn();
        m_frame = m_app->MainFrame();
        m_doc = ActiveDoc();
        ASSERT_NE(m_doc, nullptr);
        m_editor = FirstViewOf<CSQLEditView>(m_doc);
        ASSERT_NE(m_editor, nullptr);
    }
    void TearDown() override
    {
        g_option.LINE_MODE = 0;
        RunningAppTest::TearDown();
    }
    void Command(UINT id) { m_frame->SendMessage(WM_COMMAND, id, 0); }

    CMainFrame* m_frame = nullptr;
    CPevraneDoc* m_doc = nullptr;
    CSQLEditView* m_editor = nullptr;
};

// A row wider than the editor, typed with wrap at the right edge on and wrapped again after
// wrap was off, in windows of several sizes: the rows pass the window's height (the vertical
// bar comes, narrowing the text), the text stays as typed and the layout settles.
TEST_F(ViewCommandsTest, WrapAtTheRightEdgeKeepsALongRowAndSettles)
{
    CEditCtrl& edit = m_editor->m_edit;
    for (const QSize size : {QSize(900, 600), QSize(520, 420), QSize(333, 700)}) {
        m_frame->MoveWindow(0, 0, size.width(), size.height());
        QCoreApplication::processEvents();
        Command(ID_LINE_MODE_RIGHT_EDGE);
        ASSERT_EQ(g_option.LINE_MODE, 1);
        m_doc->m_sqlText.SetText(u"");
        edit.RecalcLayout(FALSE);
        edit.SetFocus();
        std::u16string typed;
        for (int i = 0; m_doc->m_sqlText.m_disp.m_rowCount <= edit.GetVPageCount() + 2; ++i) {
            ASSERT_LT(i, 4000) << "the rows never passed the window's height";
            const char16_t c = i % 9 == 8 ? u' ' : static_cast<char16_t>(u'a' + i % 26);
            TypeCharacter(edit, c);
            typed += c;
        }
        for (UINT command : {ID_LINE_MODE_NONE, ID_LINE_MODE_RIGHT_EDGE}) {
            Command(command);
            QCoreApplication::processEvents();
        }
        ASSERT_EQ(m_doc->m_sqlText.GetLineCount(), 1);
        EXPECT_EQ(to_utf8(m_doc->m_sqlText.GetLineText(0)), to_utf8(typed));
        EXPECT_GT(m_doc->m_sqlText.m_disp.m_rowCount, edit.GetVPageCount());
    }
}

// The main window made narrower and wider again with wrap at the right edge on: what the editor
// shows is its rows as they break now, in full, not the old rows left where the new size
// uncovered nothing.
TEST_F(ViewCommandsTest, ResizedWindowShowsTheRowsWrappedAgain)
{
    CEditCtrl& edit = m_editor->m_edit;
    m_frame->ShowWindow(SW_SHOW);
    m_frame->MoveWindow(0, 0, 900, 600);
    QCoreApplication::processEvents();
    Command(ID_LINE_MODE_RIGHT_EDGE);
    std::u16string row;
    for (int i = 0; i < 60; ++i)
        row += u"col" + QString::number(i).toStdU16String() + u", ";
    m_doc->m_sqlText.SetText((u"select 1 from dual\nselect " + row + u"x from emp").c_str());
    edit.RecalcLayout(FALSE);
    for (const QSize size : {QSize(520, 420), QSize(900, 600), QSize(700, 600)}) {
        m_frame->MoveWindow(0, 0, size.width(), size.height());
        QCoreApplication::processEvents();
        const QImage shown = edit.GetClientWidget()->grab().toImage();
        edit.Invalidate(FALSE);
        const QImage repainted = edit.GetClientWidget()->grab().toImage();
        EXPECT_TRUE(shown == repainted) << size.width() << "x" << size.height();
    }
}

// Ctrl+G with a row far below the window: the caret goes to the row's start and the row is
// shown, whether or not the editor has the focus back from the dialog yet.
TEST_F(ViewCommandsTest, LineJumpShowsTheRowItMovesTo)
{
    std::u16string text;
    for (int row = 1; row <= 400; ++row)
        text += u"select " + QString::number(row).toStdU16String() + u" from dual;\n";
    m_doc->m_sqlText.SetText(text.c_str());
    CEditCtrl& edit = m_editor->m_edit;
    edit.RecalcLayout(FALSE);
    for (bool focused : {true, false}) {
        Command(ID_ACTIVATE_EDITOR);
        if (focused)
            edit.SetFocus();
        else
            m_frame->SetFocus();
        for (int target : {350, 12, 400}) {
            ModalScript jump({[&](ModalRequest& dialog) {
                dialog.fields["ctrl2211"] = QString::number(target).toStdU16String();
                return IDOK;
            }});
            PressKeys(edit, Qt::Key_G, Qt::ControlModifier);
            ASSERT_EQ(jump.requests().size(), 1u) << target;
            EXPECT_EQ(m_doc->m_sqlText.GetCaretPos().y, target - 1);
            const int top = edit.GetScrollPosEx(SB_VERT);
            EXPECT_LE(top, target - 1) << target << (focused ? " focused" : "");
            EXPECT_GT(top + edit.GetVPageCount(), target - 1) << target << (focused ? " focused" : "");
        }
    }
}

// The views' status texts reach the main window's status bar, and the caret pane follows a
// find made while the focus is elsewhere (in the find dialog).
TEST_F(ViewCommandsTest, FindResultsReachTheMainStatusBar)
{
    CStatusBar& status = m_frame->m_wndStatusBar;
    m_doc->m_sqlText.SetText(u"select ename\nfrom emp\nwhere sal > 100");
    m_editor->m_edit.RecalcLayout(FALSE);
    Command(ID_ACTIVATE_EDITOR);
    m_frame->SetFocus();
    g_search_param = SearchParam();
    g_search_param.find_text = u"nothing like it";
    Command(ID_EDIT_FIND_NEXT);
    EXPECT_EQ(to_utf8(status.GetPaneText(0)), "見つかりません");

    g_search_param.find_text = u"sal";
    Command(ID_EDIT_FIND_NEXT);
    m_app->OnIdle(0);
    EXPECT_EQ(to_utf8(status.GetPaneText(0)), "");
    EXPECT_EQ(m_doc->m_sqlText.GetCaretPos().y, 2);
    EXPECT_EQ(to_utf8(status.GetPaneText(status.CommandToIndex(ID_INDICATOR_CARET))),
              " 3 行，10 列");
}

} // namespace

// The bar toggles of the 表示 menu reach the main frame's bars while a document is active (its
// child frame is asked first and has no such bars).
TEST_F(ViewCommandsTest, ToolAndStatusBarTogglesHideAndShowTheMainFramesBars)
{
    for (UINT id : {ID_VIEW_TOOLBAR, ID_VIEW_STATUS_BAR}) {
        CControlBar* bar = m_frame->GetControlBar(id);
        ASSERT_NE(bar, nullptr) << id;
        ASSERT_TRUE(bar->IsVisible()) << id;
        Command(id);
        EXPECT_FALSE(bar->IsVisible()) << id;
        Command(id);
        EXPECT_TRUE(bar->IsVisible()) << id;
    }
}
