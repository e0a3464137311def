// Context menus opened from the keyboard, by the Menu key and by Shift+F10, open where the keys
// work: at the caret in the editor, at the selected row of the object list and at the cursor's
// cell in a result grid, never at a corner of the screen.
#include "document/pevrane_doc.h"

#include "desktop_keys.h"
#include "running_app_fixture.h"

#include "app/main_frame.h"
#include "controls/grid/grid_ctrl.h"
#include "document/grid_view.h"
#include "editor/sql_edit_view.h"
#include "objects/object_bar.h"
#include "platform/ui/caret.h"
#include "platform/ui/first_view.h"
#include "platform/ui/list_ctrl.h"
#include "support/modal_deadline.h"
#include "support/pump_events.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QCursor>
#include <QScreen>
#include <QTest>

#include <chrono>
#include <functional>
#include <vector>

namespace {

class KeyboardMenuTest : public RunningAppTest {
protected:
    void SetUp() override
    {
        RunningAppTest::SetUp();
        StartLoggedIn();
        m_frame = ShowFrame();
    }

    struct Opened {
        QRect menu;    // where the menu shows, on the screen
        QPoint anchor; // what anchor() gave with the keys on the window, before the key
    };

    // The menu each key opens, the keys being on wnd.
    std::vector<Opened> MenusOpened(CWnd* wnd, const std::function<QPoint()>& anchor)
    {
        const std::function<void(QWidget*)> kKeys[] = {
            // The Menu key, as the window system hands it on.
            [](QWidget* focus) {
                QContextMenuEvent menuKey(QContextMenuEvent::Keyboard, QPoint(0, 0),
                                          QCursor::pos());
                QApplication::sendEvent(focus, &menuKey);
            },
            [](QWidget* focus) { QTest::keyClick(focus, Qt::Key_F10, Qt::ShiftModifier); },
        };
        std::vector<Opened> opened;
        for (const auto& press : kKeys) {
            Activate(m_frame->GetWidget()->window());
            wnd->SetFocus();
            if (!PumpEventsUntil([wnd] { return HasKeys(wnd); }, std::chrono::seconds(5))) {
                ADD_FAILURE() << "the keys are not on the window";
                return opened;
            }
            Opened menu{QRect(), anchor()};
            WhenShown shown([] { return QApplication::activePopupWidget(); },
                            [&](QWidget* popup) {
                                menu.menu = popup->frameGeometry();
                                popup->close();
                            });
            ModalDeadline deadline;
            press(QApplication::focusWidget());
            PumpEventsUntil([&] { return menu.menu.isValid(); }, std::chrono::seconds(5));
            opened.push_back(menu);
        }
        return opened;
    }

    // The menu's corner is at the anchor, or as high above it as the screen asks.
    static void ExpectAt(const Opened& opened)
    {
        ASSERT_TRUE(opened.menu.isValid()) << "no menu";
        const QRect screen = QApplication::primaryScreen()->availableGeometry();
        EXPECT_EQ(opened.menu.left(), opened.anchor.x());
        EXPECT_TRUE(opened.menu.top() == opened.anchor.y() ||
                    (opened.menu.bottom() == screen.bottom() &&
                     opened.menu.top() < opened.anchor.y()))
            << opened.menu.top() << " for " << opened.anchor.y();
    }

    CMainFrame* m_frame = nullptr;
};

TEST_F(KeyboardMenuTest, EditorMenuOpensAtTheCaret)
{
    CSQLEditView* editor = FirstViewOf<CSQLEditView>(ActiveDoc());
    ASSERT_NE(editor, nullptr);
    ActiveDoc()->m_sqlText.SetText(u"select ename\nfrom emp");
    editor->m_edit.SetSelection(4, 1, 4, 1, FALSE);
    const auto caretFoot = [editor] {
        EXPECT_EQ(GetCaretOwner(), &editor->m_edit);
        CRect caret = GetCaretRect();
        editor->m_edit.ClientToScreen(&caret);
        return QPoint(caret.left, caret.bottom);
    };
    for (const Opened& opened : MenusOpened(&editor->m_edit, caretFoot))
        ExpectAt(opened);
}

TEST_F(KeyboardMenuTest, ObjectListMenuOpensAtTheSelectedRow)
{
    ASSERT_EQ(g_object_bar.SelectObjectByName(u"EMP"), 1);
    CListCtrl& list = g_object_bar.m_list;
    const int selected = list.GetNextItem(-1, LVNI_SELECTED);
    ASSERT_GE(selected, 0);
    for (const Opened& opened : MenusOpened(&list, [] { return QPoint(); })) {
        // Just above the menu's corner lies the selected row.
        CPoint above(opened.menu.left(), opened.menu.top() - 1);
        list.ScreenToClient(&above);
        EXPECT_EQ(list.HitTest(above), selected) << opened.menu.top();
    }
}

TEST_F(KeyboardMenuTest, GridMenuOpensAtTheCursorCell)
{
    RunInEditor(u"select empno, ename from emp order by empno");
    CGridView* view = ActiveGrid();
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(PumpEventsUntil([&] { return view->m_grid.IsWindowVisible() != FALSE; }));
    CGridData* data = view->m_grid.GetGridData();
    ASSERT_NE(data, nullptr);
    ASSERT_GT(data->GetRowCount(), 2);
    data->m_cursor = {1, 2};
    const auto cellFoot = [view, data] {
        POINT cell = data->m_cursor;
        CRect rect;
        view->m_grid.GetCellRect(&cell, &rect);
        view->m_grid.ClientToScreen(&rect);
        return QPoint(rect.left, rect.bottom);
    };
    for (const Opened& opened : MenusOpened(&view->m_grid, cellFoot))
        ExpectAt(opened);
}

} // namespace
