// The program's dialogs under a person's keys, through the toolkit's own events: Enter presses
// the button that has the keys, Tab leaves a box of several lines, Esc closes a dialog whose box
// has the keys, and the grid's cell editor hands the keys back to the grid when an edit ends.
#include "document/pevrane_doc.h"

#include "desktop_keys.h"
#include "running_app_fixture.h"

#include "app/accelerator_dlg.h"
#include "app/main_frame.h"
#include "controls/grid/grid_ctrl.h"
#include "controls/search/search_dlg_parts.h"
#include "document/bind_param_editor_dlg.h"
#include "document/data_export_dlg.h"
#include "document/db_ext_file_dialog.h"
#include "document/tab_bar.h"
#include "editor/shortcut_key_dlg.h"
#include "editor/sql_edit_view.h"
#include "objects/comment_editor_dlg.h"
#include "objects/object_bar.h"
#include "oracle/connection_state.h"
#include "platform/base/message_box.h"
#include "platform/base/utf8.h"
#include "platform/ui/command_ids.h"
#include "platform/ui/first_view.h"
#include "platform/ui/wnd_impl.h"
#include "settings/option_data.h"
#include "support/modal_deadline.h"
#include "support/modal_recorder.h"
#include "support/pump_events.h"

#include <QApplication>
#include <QImage>
#include <QTest>

#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace {

// Letters as a person types them: the grid opens a cell's editor on the first one and posts it
// there, so each is handled before the next comes.
void Type(const char* letters)
{
    for (const char* c = letters; *c != 0; ++c) {
        QTest::keyClicks(QApplication::focusWidget(), QString(QChar(*c)));
        QCoreApplication::processEvents();
    }
}

// The cell as the grid shows it now, and as it paints it afresh.
std::pair<QImage, QImage> CellAsShownAndRepainted(CGridCtrl* grid, POINT cell)
{
    CRect rect;
    grid->GetCellRect(&cell, &rect);
    const QRect area(rect.left, rect.top, rect.Width(), rect.Height());
    QImage shown = grid->GetClientWidget()->grab(area).toImage();
    grid->Invalidate();
    QImage repainted = grid->GetClientWidget()->grab(area).toImage();
    return {shown, repainted};
}

class DialogKeysTest : public RunningAppTest {
protected:
    void SetUp() override
    {
        RunningAppTest::SetUp();
        StartLoggedIn();
        m_frame = ShowFrame();
    }

    CMainFrame* m_frame = nullptr;
};

struct SaveQuestionCase {
    const char* button;
    int tabs;
    int saved;
    int questions;
    bool closed;
};

// Two modified documents and the main window closed as the window manager closes it: the save
// question for one of them comes up with the keys on はい; Tab walks its buttons and Enter presses
// the one reached. A second question is cancelled with Esc.
class SaveQuestionKeysTest : public DialogKeysTest {
protected:
    void Answer(const SaveQuestionCase& c)
    {
        if (m_app->m_pMainWnd == nullptr) {
            Restart();
            m_frame = ShowFrame();
        }
        const std::filesystem::path folder(m_sandbox->folder());
        const std::filesystem::path files[] = {folder / "first.sql", folder / "second.sql"};
        for (int i = 0; i < 2; ++i) {
            std::filesystem::remove(files[i]);
            if (i > 0)
                m_frame->SendMessage(WM_COMMAND, ID_FILE_NEW, 0);
            CPevraneDoc* doc = ActiveDoc();
            doc->m_sqlText.SetText(u"select 1 from dual");
            doc->SetPathName(files[i].u16string().c_str());
        }
        EachShown question(ModalTitled(kAppTitle), [&](QWidget*) {
            if (question.count() > 1) {
                PressKey(Qt::Key_Escape);
                return;
            }
            for (int i = 0; i < c.tabs; ++i)
                PressKey(Qt::Key_Tab);
            PressKey(Qt::Key_Return);
        });
        {
            ModalDeadline deadline;
            m_frame->GetWidget()->window()->close();
        }
        EXPECT_EQ(question.count(), c.questions) << c.button;
        EXPECT_EQ(std::filesystem::exists(files[0]) + std::filesystem::exists(files[1]),
                  c.saved)
            << c.button;
        EXPECT_EQ(m_app->m_pMainWnd == nullptr, c.closed) << c.button;
        if (m_app->m_pMainWnd != nullptr) {
            ModalRecorder dontSave(IDNO);
            m_frame->SendMessage(WM_COMMAND, ID_TAB_CLOSE_OTHERS, 0);
            ASSERT_EQ(g_tab_bar.GetTabCount(), 1) << c.button;
        }
    }
};

TEST_F(SaveQuestionKeysTest, EnterOnAButtonThatKeepsTheWindowPressesThatButton)
{
    const SaveQuestionCase kCases[] = {
        {"はい", 0, 1, 2, false},
        {"いいえ", 1, 0, 2, false},
        {"キャンセル", 4, 0, 1, false},
    };
    for (const auto& c : kCases)
        Answer(c);
}

TEST_F(SaveQuestionKeysTest, EnterOnAButtonForEveryDocumentPressesThatButton)
{
    const SaveQuestionCase kCases[] = {
        {"すべて保存", 2, 2, 1, true},
        {"すべて保存しない", 3, 0, 1, true},
    };
    for (const auto& c : kCases)
        Answer(c);
}

// A person types into the bind editor's value cells: Return stores a cell and moves on with the
// keys in the grid, Esc drops a cell's edit, Esc again closes the editor, and Return on the last
// cell goes on to OK, which Enter presses.
TEST_F(DialogKeysTest, BindEditorCellsGiveTheKeysBackToTheGrid)
{
    g_option.CHECK_BIND_PARAMS = 1;
    const struct {
        const char* keys;
        std::vector<Qt::Key> press;
        bool ran;
    } kCases[] = {
        {"1 Return 2 Esc 3 Return Return",
         {Qt::Key_1, Qt::Key_Return, Qt::Key_2, Qt::Key_Escape, Qt::Key_3, Qt::Key_Return,
          Qt::Key_Return},
         true},
        {"x Esc Esc", {Qt::Key_X, Qt::Key_Escape, Qt::Key_Escape}, false},
    };
    for (const auto& c : kCases) {
        m_frame->SendMessage(WM_COMMAND, ID_FILE_NEW, 0);
        bool startedInTheCell = false;
        bool droppedCellShown = false;
        bool storedCellShown = false;
        WhenShown editor(ModalTitled(u"バインド変数の編集"), [&](QWidget* shown) {
            auto* dialog = dynamic_cast<CBindParamEditorDlg*>(WndFromWidget(shown));
            ASSERT_NE(dialog, nullptr);
            auto* grid = dynamic_cast<CGridCtrl*>(dialog->GetDlgItem(0));
            ASSERT_NE(grid, nullptr);
            CEditableStrGridData& data = dialog->GetGridData();
            startedInTheCell = HasKeys(grid) && data.m_cursor.x == 1 && data.m_cursor.y == 0;
            for (Qt::Key key : c.press) {
                const POINT cell = data.m_cursor;
                const bool editing = grid->IsEditing();
                PressKey(key);
                if (!editing)
                    continue;
                // The cell's editor hands its Return and Esc to the grid by a posted message.
                PumpEventsUntil([&] { return !grid->IsEditing(); });
                if (key == Qt::Key_Escape) {
                    const auto [asShown, repainted] = CellAsShownAndRepainted(grid, cell);
                    droppedCellShown = asShown == repainted &&
                                       to_utf8(data.GetCellText(cell.y, cell.x)).empty() &&
                                       !data.IsRowModified(cell.y);
                } else if (key == Qt::Key_Return) {
                    // Then the grid moves on: to the next row, or on the last one to OK.
                    PumpEventsUntil([&] { return data.m_cursor.y != cell.y || !HasKeys(grid); });
                    const auto [asShown, repainted] = CellAsShownAndRepainted(grid, cell);
                    storedCellShown = asShown == repainted;
                }
            }
        });
        {
            ModalDeadline deadline;
            RunInEditor(u"select :a a, :b b from dual");
            ASSERT_TRUE(PumpEventsUntil([this] { return ActiveDoc()->IsRunning() == 0; }));
        }
        EXPECT_TRUE(startedInTheCell) << c.keys;
        EXPECT_TRUE(droppedCellShown) << c.keys;
        CGridData* result = ActiveDoc()->GetActiveGridData();
        const int rows = result != nullptr ? result->GetRowCount() : 0;
        EXPECT_EQ(rows, c.ran ? 1 : 0) << c.keys;
        if (c.ran && rows == 1) {
            EXPECT_TRUE(storedCellShown) << c.keys;
            EXPECT_EQ(to_utf8(result->GetCellText(0, 0)) + to_utf8(result->GetCellText(0, 1)),
                      "13")
                << c.keys;
        }
        Activate(m_frame->GetWidget());
    }
}

// The WHERE box of データエクスポート has the keys when it opens; Esc closes the dialog (it is
// no completion there), Ctrl+Tab types a tab, Tab moves on, Enter presses OK.
TEST_F(DialogKeysTest, ExportWhereBoxLeavesEnterEscAndTabToTheDialog)
{
    const struct {
        const char* keys;
        bool exported;
    } kCases[] = {{"x Esc", false}, {"where Ctrl+Tab deptno = 10 Tab Return", true}};
    for (const auto& c : kCases) {
        CPevraneDoc* start = ActiveDoc();
        bool startedInTheBox = false;
        bool tabLeftTheBox = false;
        std::string where;
        WhenShown exportDialog(ModalTitled(u"データエクスポート"), [&](QWidget* shown) {
            auto* dialog = dynamic_cast<CDataExportDlg*>(WndFromWidget(shown));
            ASSERT_NE(dialog, nullptr);
            startedInTheBox = HasKeys(&dialog->m_whereEdit);
            if (!c.exported) {
                Type("x");
                where = to_utf8(dialog->m_whereText.GetAllText());
                PressKey(Qt::Key_Escape);
                return;
            }
            Type("where");
            PressKey(Qt::Key_Tab, Qt::ControlModifier);
            Type("deptno = 10");
            PressKey(Qt::Key_Tab);
            tabLeftTheBox = HasKeys(dialog->GetDlgItem(IDC_DATA_EXPORT_NAME_FORMAT));
            where = to_utf8(dialog->m_whereText.GetAllText());
            PressKey(Qt::Key_Return);
        });
        {
            ModalDeadline deadline;
            m_app->ExportTableData(g_user, u"DEPT", u"TABLE");
        }
        EXPECT_TRUE(startedInTheBox) << c.keys;
        CPevraneDoc* doc = ActiveDoc();
        if (!c.exported) {
            EXPECT_EQ(where, "x") << c.keys;
            EXPECT_EQ(doc, start) << c.keys;
            continue;
        }
        EXPECT_EQ(where, "where\tdeptno = 10") << c.keys;
        EXPECT_TRUE(tabLeftTheBox) << c.keys;
        ASSERT_NE(doc, start) << c.keys;
        const std::string text = to_utf8(doc->m_sqlText.GetAllText());
        EXPECT_NE(text.find("VALUES(10,"), std::string::npos) << text;
        EXPECT_EQ(text.find("VALUES(20,"), std::string::npos) << text;
    }
}

// The comment editor opens in the table's comment, where Ctrl+Tab types a tab and Tab moves on;
// in the grid a second comment typed after Return is kept.
TEST_F(DialogKeysTest, CommentEditorTabLeavesTheTableCommentAndCellsTakeCommentsInTurn)
{
    ASSERT_EQ(g_object_bar.SelectObjectByName(u"EMP"), 1);
    bool startedInTheBox = false;
    bool tabLeftTheBox = false;
    std::string columns[2];
    WhenShown editor(ModalTitled(u"コメントの編集"), [&](QWidget* shown) {
        auto* dialog = dynamic_cast<CCommentEditorDlg*>(WndFromWidget(shown));
        ASSERT_NE(dialog, nullptr);
        startedInTheBox = HasKeys(dialog->GetDlgItem(IDC_COMMENT_TABLE_COMMENT));
        PressKey(Qt::Key_Tab, Qt::ControlModifier);
        Type("t");
        PressKey(Qt::Key_Tab);
        tabLeftTheBox = HasKeys(dialog->GetDlgItem(IDC_COMMENT_OK));

        auto* grid = FindWnd<CGridCtrl>(shown);
        ASSERT_NE(grid, nullptr);
        const POINT first = {1, 0};
        CRect rect;
        grid->GetCellRect(&first, &rect);
        QTest::mouseClick(grid->GetClientWidget(), Qt::LeftButton, {},
                          QPoint((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2));
        for (int row = 0; row < 2; ++row) {
            columns[row] = to_utf8(dialog->GetGridData().GetCellText(row, 0));
            Type(row == 0 ? "c1" : "c2");
            PressKey(Qt::Key_Return);
            PumpEventsUntil([&] { return !grid->IsEditing() && grid->GetGridData()->m_cursor.y > row; });
        }
        QTest::mouseClick(dialog->GetDlgItem(IDC_COMMENT_OK)->GetClientWidget(), Qt::LeftButton);
    });
    {
        ModalDeadline deadline;
        m_frame->SendMessage(WM_COMMAND, ID_OBJECT_EDIT_COMMENT, 0);
    }
    EXPECT_TRUE(startedInTheBox);
    EXPECT_TRUE(tabLeftTheBox);
    const std::string script = to_utf8(ActiveDoc()->m_sqlText.GetAllText());
    EXPECT_NE(script.find("EMP IS '\tt';"), std::string::npos) << script;
    for (int row = 0; row < 2; ++row)
        EXPECT_NE(script.find("EMP." + columns[row] + " IS 'c" +
                              std::to_string(row + 1) + "';"),
                  std::string::npos)
            << script;
}

// The dialogs open with the keys in their first box: a key-capture box takes the next key
// pressed, past the key lists before it.
TEST_F(DialogKeysTest, DialogsOpenWithTheKeysInTheirFirstBox)
{
    const struct {
        const char* name;
        const char16_t* title;
        UINT box;
        const char* typed; // what F5 leaves in the box; null: not typed into
        std::function<void()> open;
    } kCases[] = {
        {"shortcut key", u"キー割り当て", IDC_SHORTCUT_KEY_EDIT, "F5",
         [] {
             CShortCutKeyDlg dialog;
             dialog.m_command = static_cast<int>(ID_SHORTCUT_SQL_FIRST);
             dialog.DoModal();
         }},
        {"key assignment", u"キー割り当て", IDC_ACCEL_NEW_KEY, "F5",
         [this] { m_frame->SendMessage(WM_COMMAND, ID_KEY_ASSIGN, 0); }},
        {"file format", u"ファイルフォーマットの設定", IDC_KANJI_CODE, nullptr,
         [this] { m_frame->SendMessage(WM_COMMAND, ID_FILE_FORMAT, 0); }},
    };
    for (const auto& c : kCases) {
        bool startedInTheBox = false;
        std::string typed;
        WhenShown dialog(ModalTitled(c.title), [&](QWidget* shown) {
            CWnd* wnd = WndFromWidget(shown);
            ASSERT_NE(wnd, nullptr) << c.name;
            CWnd* box = wnd->GetDlgItem(static_cast<int>(c.box));
            startedInTheBox = HasKeys(box);
            if (c.typed != nullptr && startedInTheBox) {
                PressKey(Qt::Key_F5);
                typed = to_utf8(box->GetWindowText());
            }
            wnd->PostMessage(WM_COMMAND, IDCANCEL, 0);
        });
        {
            ModalDeadline deadline;
            c.open();
        }
        EXPECT_TRUE(startedInTheBox) << c.name;
        if (c.typed != nullptr) {
            EXPECT_EQ(typed, c.typed) << c.name;
        }
        Activate(m_frame->GetWidget());
    }
}

// Find and Replace take the word selected in the editor into their find box, selected, so that
// what a person types replaces it.
TEST_F(DialogKeysTest, FindBoxOffersTheSelectedWordToTypeOver)
{
    const struct {
        const char16_t* title;
        Qt::Key key;
    } kCases[] = {{u"検索", Qt::Key_F}, {u"置換", Qt::Key_H}};
    for (const auto& c : kCases) {
        CSQLEditView* view = FirstViewOf<CSQLEditView>(ActiveDoc());
        ASSERT_NE(view, nullptr);
        ActiveDoc()->m_sqlText.SetText(u"select ename from emp");
        view->m_edit.SetSelection(7, 0, 12, 0, FALSE);
        view->m_edit.SetFocus();
        std::string found;
        WhenShown dialog(ModalTitled(c.title), [&](QWidget* shown) {
            CWnd* wnd = WndFromWidget(shown);
            ASSERT_NE(wnd, nullptr);
            Type("job");
            found = to_utf8(wnd->GetDlgItem(static_cast<int>(IDC_FIND_TEXT))->GetWindowText());
            wnd->PostMessage(WM_COMMAND, IDCANCEL, 0);
        });
        {
            ModalDeadline deadline;
            PressKey(c.key, Qt::ControlModifier);
        }
        EXPECT_EQ(found, "job") << to_utf8(c.title);
        Activate(m_frame->GetWidget());
    }
}

} // namespace
