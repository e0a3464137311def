// The keys after a window closes, as a person meets it: the focus is in the editor, the result
// grid or the object list; a dialog of the menus, the options sheet or the modeless Grep opens
// over it and goes by one road (Esc; Shift+Tab, then Tab round to its Cancel button and Enter;
// a click on that button; the title bar's close; for Grep also its own command given again
// while it has the keys, then Esc); then the place that had the keys has them again and its own
// key acts there (a letter is typed, Down moves the grid's or the list's row). One suite per
// place and road, each window a test of its own, so that each test stays short.
#include "document/pevrane_doc.h"

#include "desktop_keys.h"
#include "focus_places.h"
#include "running_app_fixture.h"

#include "app/grep_dlg.h"
#include "app/main_frame.h"
#include "controls/grid/grid_ctrl.h"
#include "document/grid_view.h"
#include "editor/sql_edit_view.h"
#include "objects/object_bar.h"
#include "platform/base/utf8.h"
#include "platform/ui/command_ids.h"
#include "platform/ui/first_view.h"
#include "platform/ui/list_ctrl.h"
#include "platform/ui/wnd_impl.h"
#include "support/modal_deadline.h"
#include "support/pump_events.h"

#include <QApplication>
#include <QTest>

#include <functional>
#include <string>

namespace {

enum class KeysPlace { Editor, ResultGrid, ObjectList };

enum class DialogExit {
    Escape,
    TabToCancelAndEnter,
    ClickCancel,
    TitleBarClose,
    ShownAgainThenEscape
};

const char* DialogExitName(DialogExit road)
{
    switch (road) {
    case DialogExit::Escape:
        return "Esc";
    case DialogExit::TabToCancelAndEnter:
        return "Shift+Tab, Tab round to its Cancel button, Enter";
    case DialogExit::ClickCancel:
        return "click on its Cancel button";
    case DialogExit::TitleBarClose:
        return "title bar close";
    case DialogExit::ShownAgainThenEscape:
        return "its command again, then Esc";
    }
    return "";
}

// The button that closes the dialog without doing anything: its Cancel, else its only OK.
CWnd* CancelButtonOf(CWnd* dialog)
{
    CWnd* cancel = dialog->GetDlgItem(IDCANCEL);
    return cancel != nullptr ? cancel : dialog->GetDlgItem(IDOK);
}

// Closes the shown dialog by road, as a person does once it has the keys.
void CloseBy(DialogExit road, QWidget* shown)
{
    CWnd* dialog = WndFromWidget(shown);
    ASSERT_NE(dialog, nullptr) << shown->windowTitle().toStdString();
    CWnd* cancel = CancelButtonOf(dialog);
    ASSERT_NE(cancel, nullptr) << shown->windowTitle().toStdString();
    switch (road) {
    case DialogExit::Escape:
        PressKey(Qt::Key_Escape);
        return;
    case DialogExit::TabToCancelAndEnter:
        // Tab walks the controls round; Enter then presses the button reached.
        // Shift+Tab first wraps to the last stop, so that Tab leaves every control on its way
        // round; a list that hands its keys to the dialog posts them there.
        PressKey(Qt::Key_Tab, Qt::ShiftModifier);
        QCoreApplication::processEvents();
        for (int tabs = 0; tabs < 60 && !HasKeys(cancel); ++tabs) {
            PressKey(Qt::Key_Tab);
            QCoreApplication::processEvents();
        }
        if (!HasKeys(cancel)) {
            QWidget* keys = QApplication::focusWidget();
            ADD_FAILURE() << shown->windowTitle().toStdString()
                          << ": Tab does not reach its Cancel button, the keys stay in "
                          << (keys != nullptr ? keys->metaObject()->className() : "nothing");
            shown->window()->close();
            return;
        }
        PressKey(Qt::Key_Return);
        return;
    case DialogExit::ClickCancel:
        QTest::mouseClick(cancel->GetClientWidget(), Qt::LeftButton);
        return;
    case DialogExit::TitleBarClose:
    case DialogExit::ShownAgainThenEscape:
        shown->window()->close();
        return;
    }
}

// A window of the program and the command that opens it.
struct WindowCase {
    const char* name;
    UINT command;
    bool modeless;
    // False where the box that has the keys first takes Esc and Tab as keys to assign.
    bool escapeCloses;
    // False where Tab does not reach the Cancel button.
    bool tabReachesCancel;
};

const WindowCase kWindows[] = {
    {"Options", ID_OPTIONS, false, true, true},
    {"KeyAssignment", ID_KEY_ASSIGN, false, false, false},
    {"LoginInformation", ID_CONNECT_INFO, false, true, true},
    {"SqlLibrary", ID_SQL_LIBRARY, false, true, true},
    {"ShortcutSqlSettings", ID_SHORTCUT_SQL_SETTINGS, false, true, true},
    {"SqlHistory", ID_SQL_HISTORY, false, true, true},
    {"About", ID_APP_ABOUT, false, true, true},
    {"Grep", ID_GREP, true, true, true},
};

const WindowCase kModelessWindows[] = {
    {"Grep", ID_GREP, true, true, true},
};

std::string WindowCaseName(const ::testing::TestParamInfo<WindowCase>& info)
{
    return info.param.name;
}

class KeysAfterCloseTest : public RunningAppTest, public ::testing::WithParamInterface<WindowCase> {
protected:
    void SetUp() override
    {
        RunningAppTest::SetUp();
        StartLoggedIn();
        m_frame = ShowFrame();
        m_doc = ActiveDoc();
        ASSERT_NE(m_doc, nullptr);
        ASSERT_EQ(g_object_bar.SelectObjectByName(u"DEPT"), 1);
    }

    // Puts the keys at place; the window that has them.
    CWnd* PutKeysAt(KeysPlace place)
    {
        switch (place) {
        case KeysPlace::Editor:
            return PutFocusOn(m_frame, m_doc, FocusPlace::Editor);
        case KeysPlace::ResultGrid: {
            RunInEditor(u"select empno from emp order by empno");
            if (!PumpEventsUntil([this] { return m_doc->IsRunning() == 0; }))
                return nullptr;
            Activate(m_frame->GetWidget());
            CWnd* grid = PutFocusOn(m_frame, m_doc, FocusPlace::ResultGrid);
            ActiveGrid()->m_grid.GetGridData()->m_cursor = POINT{0, 0};
            return grid;
        }
        case KeysPlace::ObjectList:
            g_object_bar.m_list.SetFocus();
            return &g_object_bar.m_list;
        }
        return nullptr;
    }

    // The keys are back at place: it has them, and its own key acts there.
    void ExpectKeysBack(KeysPlace place, CWnd* had, const std::string& label)
    {
        ASSERT_TRUE(PumpEventsUntil([had] { return HasKeys(had); }, std::chrono::seconds(5)))
            << label << ": the keys did not come back";
        switch (place) {
        case KeysPlace::Editor: {
            const std::string before = to_utf8(m_doc->m_sqlText.GetAllText().GetString());
            PressKey(Qt::Key_Z);
            EXPECT_EQ(to_utf8(m_doc->m_sqlText.GetAllText().GetString()).size(), before.size() + 1)
                << label << ": the letter was not typed";
            return;
        }
        case KeysPlace::ResultGrid: {
            CGridData* data = ActiveGrid()->m_grid.GetGridData();
            const int row = data->m_cursor.y;
            PressKey(Qt::Key_Down);
            EXPECT_EQ(data->m_cursor.y, row + 1) << label << ": Down did not move the grid";
            return;
        }
        case KeysPlace::ObjectList: {
            const int row = g_object_bar.m_list.GetNextItem(-1, LVNI_SELECTED);
            PressKey(Qt::Key_Down);
            EXPECT_EQ(g_object_bar.m_list.GetNextItem(-1, LVNI_SELECTED), row + 1)
                << label << ": Down did not move the list";
            return;
        }
        }
    }

    // The window opened over place by its command and closed by exit.
    void OpenAndClose(const WindowCase& window, KeysPlace place, DialogExit exit)
    {
        if ((exit == DialogExit::TabToCancelAndEnter && !window.tabReachesCancel) ||
            (exit == DialogExit::Escape && !window.escapeCloses))
            GTEST_SKIP() << "not a road out of this window";
        const std::string label = std::string(window.name) + ", " + DialogExitName(exit);
        CWnd* had = PutKeysAt(place);
        ASSERT_NE(had, nullptr) << label;
        ASSERT_TRUE(PumpEventsUntil([had] { return HasKeys(had); })) << label;
        if (window.modeless) {
            m_frame->SendMessage(WM_COMMAND, window.command, 0);
            CGrepDlg* grep = GetGrepDlg();
            ASSERT_TRUE(grep->IsWindowVisible()) << label;
            Activate(grep->GetWidget());
            ASSERT_TRUE(grep->GetWidget()->isAncestorOf(QApplication::focusWidget())) << label;
            if (exit == DialogExit::ShownAgainThenEscape) {
                m_frame->SendMessage(WM_COMMAND, window.command, 0);
                Activate(grep->GetWidget());
                CloseBy(DialogExit::Escape, grep->GetWidget());
            } else {
                CloseBy(exit, grep->GetWidget());
            }
            EXPECT_FALSE(grep->IsWindowVisible()) << label;
        } else {
            bool shown = false;
            WhenShown close(ModalTitled(), [&](QWidget* dialog) {
                shown = true;
                CloseBy(exit, dialog);
            });
            {
                ModalDeadline deadline;
                m_frame->SendMessage(WM_COMMAND, window.command, 0);
            }
            ASSERT_TRUE(shown) << label << ": no window opened";
        }
        ExpectKeysBack(place, had, label);
    }

    CMainFrame* m_frame = nullptr;
    CPevraneDoc* m_doc = nullptr;
};

// One suite for each place and road out, each window a test of its own.
#define KEYS_BACK_AFTER(Place, Exit, windows)                                                      \
    class KeysBackAt##Place##After##Exit : public KeysAfterCloseTest {};                           \
    TEST_P(KeysBackAt##Place##After##Exit, TheWindowThatHadThemHasThemAgain)                       \
    {                                                                                              \
        OpenAndClose(GetParam(), KeysPlace::Place, DialogExit::Exit);                              \
    }                                                                                              \
    INSTANTIATE_TEST_SUITE_P(Windows, KeysBackAt##Place##After##Exit,                              \
                             ::testing::ValuesIn(windows), WindowCaseName);
#define KEYS_BACK_AT(Place)                                                                        \
    KEYS_BACK_AFTER(Place, Escape, kWindows)                                                       \
    KEYS_BACK_AFTER(Place, TabToCancelAndEnter, kWindows)                                          \
    KEYS_BACK_AFTER(Place, ClickCancel, kWindows)                                                  \
    KEYS_BACK_AFTER(Place, TitleBarClose, kWindows)                                                \
    KEYS_BACK_AFTER(Place, ShownAgainThenEscape, kModelessWindows)

KEYS_BACK_AT(Editor)
KEYS_BACK_AT(ResultGrid)
KEYS_BACK_AT(ObjectList)

} // namespace
