// Keys typed into the grids that edit in place faster than the program takes them (a burst from
// the window system, nothing handled in between): the key that opens a cell's editor and those
// after it arrive in order, a Return, Tab or Esc of the same burst acts after the text, and what
// the dialog writes (the COMMENT ON script, the bind values a run uses) holds what was typed.
#include "document/pevrane_doc.h"

#include "desktop_keys.h"
#include "running_app_fixture.h"

#include "app/main_frame.h"
#include "controls/grid/grid_ctrl.h"
#include "document/bind_param_editor_dlg.h"
#include "objects/comment_editor_dlg.h"
#include "objects/object_bar.h"
#include "oracle/oci_dataset.h"
#include "platform/ui/command_ids.h"
#include "platform/ui/wnd_impl.h"
#include "settings/option_data.h"
#include "support/key_burst.h"
#include "support/modal_deadline.h"
#include "support/pump_events.h"
#include "support/u16.h"

#include <QApplication>
#include <QCoreApplication>
#include <QTest>

#include <string>
#include <vector>

namespace {

class CellBurstTest : public RunningAppTest {
protected:
    void SetUp() override
    {
        RunningAppTest::SetUp();
        StartLoggedIn();
        m_frame = ShowFrame();
    }

    CMainFrame* m_frame = nullptr;
};

// The window that has the keys, as the window system sends them there.
QWindow* KeyWindow()
{
    QWidget* focus = QApplication::focusWidget();
    return focus != nullptr ? focus->window()->windowHandle() : nullptr;
}

void ClickCell(CGridCtrl* grid, POINT cell)
{
    CRect rect;
    grid->GetCellRect(&cell, &rect);
    QTest::mouseClick(grid->GetClientWidget(), Qt::LeftButton, {},
                      QPoint((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2));
}

TEST_F(CellBurstTest, CommentCellsTakeABurstAndTheScriptHoldsIt)
{
    ASSERT_EQ(g_object_bar.SelectObjectByName(u"EMP"), 1);
    std::string columns[3];
    WhenShown editor(ModalTitled(u"コメントの編集"), [&](QWidget* shown) {
        auto* dialog = dynamic_cast<CCommentEditorDlg*>(WndFromWidget(shown));
        ASSERT_NE(dialog, nullptr);
        auto* grid = FindWnd<CGridCtrl>(shown);
        ASSERT_NE(grid, nullptr);
        for (int row = 0; row < 3; ++row)
            columns[row] = to_utf8(dialog->GetGridData().GetCellText(row, 0));
        ClickCell(grid, {1, 0});
        QWindow* window = KeyWindow();
        ASSERT_NE(window, nullptr);
        // Row 0 typed and ended by Return, row 1 by Return, row 2 typed and dropped by Esc.
        TypeBurst(window, QString::fromUtf8("it's 日本"));
        PressInBurst(window, Qt::Key_Return);
        TypeBurst(window, "second");
        PressInBurst(window, Qt::Key_Return);
        TypeBurst(window, "gone");
        PressInBurst(window, Qt::Key_Escape);
        EXPECT_TRUE(PumpEventsUntil(
            [&] { return !grid->IsEditing() && grid->GetGridData()->m_cursor.y == 2; },
            std::chrono::seconds(10)));
        QTest::mouseClick(dialog->GetDlgItem(IDC_COMMENT_OK)->GetClientWidget(), Qt::LeftButton);
    });
    {
        ModalDeadline deadline;
        m_frame->SendMessage(WM_COMMAND, ID_OBJECT_EDIT_COMMENT, 0);
    }
    const std::string script = to_utf8(ActiveDoc()->m_sqlText.GetAllText());
    EXPECT_NE(script.find("EMP." + columns[0] + " IS 'it''s 日本';"), std::string::npos) << script;
    EXPECT_NE(script.find("EMP." + columns[1] + " IS 'second';"), std::string::npos) << script;
    EXPECT_EQ(script.find(columns[2] + " IS"), std::string::npos) << script;
    EXPECT_EQ(script.find("gone"), std::string::npos) << script;
}

// One step of what a person types: a text, or a key with its modifiers.
struct Typed {
    QString text;
    Qt::Key key = Qt::Key_unknown;
    Qt::KeyboardModifiers modifiers = Qt::NoModifier;
};

// In one burst, or at a person's pace: everything a key posted handled before the next.
void Play(QWindow* window, const std::vector<Typed>& steps, bool burst)
{
    for (const Typed& step : steps) {
        if (step.key == Qt::Key_unknown)
            for (QChar c : step.text) {
                TypeBurst(window, QString(c));
                if (!burst)
                    QCoreApplication::processEvents();
            }
        else
            PressInBurst(window, step.key, step.modifiers);
        if (!burst)
            QCoreApplication::processEvents();
    }
}

// F2, the caret keys, Backspace and Delete, Return, Esc and the arrows act in the order typed,
// whether the keys come in one burst or one by one: the script is the same and holds them.
TEST_F(CellBurstTest, EditingKeysActInOrderInABurstAsOneByOne)
{
    ASSERT_EQ(g_object_bar.SelectObjectByName(u"EMP"), 1);
    const std::vector<Typed> steps = {
        // Row 0: F2 keeps the cell's text; the caret moves back one and Backspace takes the b.
        {{}, Qt::Key_F2},
        {"abc"},
        {{}, Qt::Key_Left},
        {{}, Qt::Key_Backspace},
        {{}, Qt::Key_Return},
        // Row 1: Japanese text, then cleared by Delete after coming back to it.
        {QString::fromUtf8("日本語")},
        {{}, Qt::Key_Return},
        // Row 2: dropped by Esc, then typed again.
        {"zz"},
        {{}, Qt::Key_Escape},
        {{}, Qt::Key_Up},
        {{}, Qt::Key_Delete},
        {{}, Qt::Key_Down},
        {"q"},
        {{}, Qt::Key_Return},
        // Row 3: the first key both opens the editor and is typed.
        {"x"},
        {{}, Qt::Key_Backspace},
        {"y"},
        {{}, Qt::Key_Down},
        {{}, Qt::Key_Return},
        // Row 4: the grid's undo typed after the Return takes back the stored text, not the
        // editor's last keys; row 5 then typed as usual.
        {"undone"},
        {{}, Qt::Key_Return},
        {{}, Qt::Key_Z, Qt::ControlModifier},
        {{}, Qt::Key_Down},
        {"w"},
        {{}, Qt::Key_Return},
    };
    std::string scripts[2];
    std::string columns[6];
    for (bool burst : {true, false}) {
        SCOPED_TRACE(burst ? "burst" : "one by one");
        WhenShown editor(ModalTitled(u"コメントの編集"), [&](QWidget* shown) {
            auto* dialog = dynamic_cast<CCommentEditorDlg*>(WndFromWidget(shown));
            ASSERT_NE(dialog, nullptr);
            auto* grid = FindWnd<CGridCtrl>(shown);
            ASSERT_NE(grid, nullptr);
            for (int row = 0; row < 6; ++row)
                columns[row] = to_utf8(dialog->GetGridData().GetCellText(row, 0));
            ClickCell(grid, {1, 0});
            QWindow* window = KeyWindow();
            ASSERT_NE(window, nullptr);
            Play(window, steps, burst);
            EXPECT_TRUE(PumpEventsUntil(
                [&] { return !grid->IsEditing() && grid->GetGridData()->m_cursor.y == 6; },
                std::chrono::seconds(10)))
                << grid->GetGridData()->m_cursor.y;
            QTest::mouseClick(dialog->GetDlgItem(IDC_COMMENT_OK)->GetClientWidget(),
                              Qt::LeftButton);
        });
        {
            ModalDeadline deadline;
            m_frame->SendMessage(WM_COMMAND, ID_OBJECT_EDIT_COMMENT, 0);
        }
        // Each script comes in a document of its own.
        scripts[burst ? 0 : 1] = to_utf8(ActiveDoc()->m_sqlText.GetAllText());
    }
    const std::string& script = scripts[0];
    EXPECT_NE(script.find("EMP." + columns[0] + " IS 'ac';"), std::string::npos) << script;
    EXPECT_NE(script.find("EMP." + columns[1] + " IS '';"), std::string::npos) << script;
    EXPECT_NE(script.find("EMP." + columns[2] + " IS 'q';"), std::string::npos) << script;
    EXPECT_NE(script.find("EMP." + columns[3] + " IS 'y';"), std::string::npos) << script;
    EXPECT_NE(script.find("EMP." + columns[5] + " IS 'w';"), std::string::npos) << script;
    EXPECT_EQ(script.find("zz"), std::string::npos) << script;
    EXPECT_EQ(script.find("undone"), std::string::npos) << script;
    EXPECT_EQ(script.find(columns[4] + " IS"), std::string::npos) << script;
    EXPECT_EQ(scripts[1], scripts[0]);
}

// The bind editor opens on the first value: the values typed with Return after each, and the
// last Return, which presses OK, in one burst; the run binds what was typed. An Esc in the
// burst drops the cell's text and a second one cancels the run.
TEST_F(CellBurstTest, BindValuesTypedInABurstAreTheOnesTheRunBinds)
{
    g_option.CHECK_BIND_PARAMS = 1;
    CPevraneDoc* doc = ActiveDoc();
    WhenShown typed(ModalTitled(u"バインド変数の編集"), [&](QWidget*) {
        QWindow* window = KeyWindow();
        ASSERT_NE(window, nullptr);
        TypeBurst(window, QString::fromUtf8("1'2"));
        PressInBurst(window, Qt::Key_Tab);
        TypeBurst(window, QString::fromUtf8("日本 x"));
        PressInBurst(window, Qt::Key_Return);
        PressInBurst(window, Qt::Key_Return);
    });
    {
        ModalDeadline deadline;
        RunInEditor(u"select :a x, :b y from dual");
    }
    ASSERT_NE(doc->m_dataset, nullptr);
    ASSERT_EQ(doc->m_dataset->row_cnt, 1);
    EXPECT_EQ(to_utf8(oci_get_data(doc->m_dataset, 0, 0)), "1'2");
    EXPECT_EQ(to_utf8(oci_get_data(doc->m_dataset, 0, 1)), "日本 x");

    WhenShown cancelled(ModalTitled(u"バインド変数の編集"), [&](QWidget*) {
        QWindow* window = KeyWindow();
        ASSERT_NE(window, nullptr);
        TypeBurst(window, "zz");
        PressInBurst(window, Qt::Key_Escape);
        PressInBurst(window, Qt::Key_Escape);
    });
    {
        ModalDeadline deadline;
        RunInEditor(u"select :a x, :c z from dual");
    }
    EXPECT_EQ(doc->IsRunning(), 0);
    EXPECT_EQ(to_utf8(doc->m_bindValues[u"a"]), "1'2") << "Cancel leaves the values";
    EXPECT_EQ(doc->m_bindValues.count(u"c"), 0u);
}

} // namespace
