// The key-assignment dialog and the main frame's two key dialogs, played through the modal
// seam: keys captured and moved between commands, a command's only key removed, OK that saves
// and applies the table, Cancel (also after a reset to the defaults) that changes nothing, and
// a new shortcut SQL with its key reaching the frame and the program's list.
// The editor's headers before the frame's, which bring in Qt's "slots".
#include "document/shortcut_sql_list.h"
#include "editor/shortcut_key_dlg.h"
#include "editor/shortcut_sql_dlg.h"
#include "editor/shortcut_sql_list_dlg.h"

#include "app/accelerator_dlg.h"
#include "frame_fixture.h"
#include "platform/base/key_state.h"
#include "platform/base/message_box.h"
#include "platform/ui/command_ids.h"
#include "support/modal_script.h"
#include "support/u16.h"

#include <QApplication>
#include <QKeyEvent>

#include <string>

namespace {

// Category row that the steps choose in ctrl2106. They write it as a single character, u'0' + 5
// giving u"5", so it has to stay below 10.
constexpr int kSqlCategoryRow = 5;
// Function-key codes are consecutive, so F2 is one past F1.
constexpr UINT kVkF2 = VK_F1 + 1;

int Button(UINT id)
{
    return static_cast<int>(id);
}

// Holds Ctrl and Shift and presses key in the control, as a person would.
void PressWithCtrlShift(CWnd* control, Qt::Key key, UINT vk)
{
    // The key events go to the Qt widget inside the control. The cast yields null for anything but
    // a CEdit, so callers must pass an edit control.
    QWidget* widget = dynamic_cast<CEdit*>(control)->GetEditorWidget();
    Qt::KeyboardModifiers held;
    for (auto [modifier, modifierKey, modifierVk] :
         {std::tuple{Qt::ControlModifier, Qt::Key_Control, VK_CONTROL},
          std::tuple{Qt::ShiftModifier, Qt::Key_Shift, VK_SHIFT}}) {
        // Each modifier goes into both the key-state table and a Qt event. The modifiers build up
        // as for real fingers: the first press carries Ctrl, the second Ctrl and Shift.
        key_state_set(modifierVk, true);
        held |= modifier;
        QKeyEvent press(QEvent::KeyPress, modifierKey, held);
        QApplication::sendEvent(widget, &press);
    }
    // key and vk may differ on purpose. Shift+8 can arrive from Qt as an asterisk while the
    // virtual key is still '8', and the test expects the text "Ctrl+Shift+8".
    key_state_set(vk, true);
    QKeyEvent press(QEvent::KeyPress, key, held);
    QApplication::sendEvent(widget, &press);
    // Without this, Ctrl and Shift would still count as held during a later plain Press, which
    // does not touch the key state itself.
    key_state_clear();
}

void Press(CWnd* control, Qt::Key key)
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(dynamic_cast<CEdit*>(control)->GetEditorWidget(), &press);
}

// Reads the key column of a command row in the open dialog; the text is empty when the command has
// no key.
std::string Keys(CAcceleratorDlg& dialog, int row)
{
    auto* commands = dynamic_cast<CListCtrl*>(dialog.GetDlgItem(IDC_ACCEL_COMMAND_LIST));
    return to_utf8(commands->GetItemText(row, 2));
}

TEST_F(FrameTest, KeyAssignmentMovesCapturedKeysAndRemovesThem)
{
    CAcceleratorDlg dialog;
    dialog.m_accelTable.LoadDefaults();
    // Shared by the steps through reference captures: capture finds the row, removeIt and cancel
    // check it. -1 means no row found yet.
    int keyless = -1;
    auto assignCtrlC = [](ModalRequest& request) {
        EXPECT_EQ(to_utf8(request.fields["ctrl2107"]), "-1") << "no category chosen yet";
        request.fields["ctrl1951"] = u"Ctrl+C";
        request.fields["ctrl2106"] = std::u16string(1, u'0' + kSqlCategoryRow);
        request.fields["ctrl2107"] = u"0"; // SQL実行, 32773
        return Button(IDC_ACCEL_ASSIGN);
    };
    auto capture = [&](ModalRequest& request) {
        EXPECT_NE(Keys(dialog, 0).find("Ctrl+C"), std::string::npos) << Keys(dialog, 0);
        EXPECT_EQ(to_utf8(request.fields["ctrl1951"]), "");
        CWnd* edit = dialog.GetDlgItem(IDC_ACCEL_NEW_KEY);
        PressWithCtrlShift(edit, Qt::Key_Asterisk, '8');
        EXPECT_EQ(to_utf8(edit->GetWindowText()), "Ctrl+Shift+8");
        PressWithCtrlShift(edit, Qt::Key_F2, kVkF2);
        EXPECT_EQ(to_utf8(edit->GetWindowText()), "Ctrl+Shift+F2");
        // Ctrl+Shift+F2 already belongs to a command, and the label names that owner before
        // anything is assigned.
        EXPECT_EQ(to_utf8(dialog.GetDlgItemText(IDC_ACCEL_CURRENT)),
                  "現在の割り当て：すべてのブックマークを解除");
        // These keys would normally close a dialog or move the focus; here they must land in the
        // edit as key names.
        for (auto [key, text] :
             {std::pair{Qt::Key_Return, "ENTER"}, std::pair{Qt::Key_Escape, "ESCAPE"},
              std::pair{Qt::Key_Tab, "TAB"}}) {
            Press(edit, key);
            EXPECT_EQ(to_utf8(edit->GetWindowText()), text);
        }
        // Drops the values the request arrived with, so the answer carries only the two fields set
        // below.
        request.fields.clear();
        auto* commands = dynamic_cast<CListCtrl*>(dialog.GetDlgItem(IDC_ACCEL_COMMAND_LIST));
        // Stops at the first command without a key, so the key assigned next is its only one and
        // removing it empties the row.
        for (int row = 0; row < commands->GetItemCount() && keyless < 0; ++row)
            if (commands->GetItemText(row, 2).empty())
                keyless = row;
        request.fields["ctrl1951"] = u"Ctrl+Shift+F12";
        // Holds for one digit only: row 3 gives u"3", but row 10 would give u":". The assertions
        // after DoModal check that range.
        request.fields["ctrl2107"] = std::u16string(1, u'0' + keyless);
        return Button(IDC_ACCEL_ASSIGN);
    };
    auto removeIt = [&](ModalRequest& request) {
        EXPECT_EQ(Keys(dialog, keyless), "Ctrl+Shift+F12");
        request.fields["ctrl2110"] = u"0";
        return Button(IDC_ACCEL_REMOVE);
    };
    auto cancel = [&](ModalRequest&) {
        EXPECT_EQ(Keys(dialog, keyless), "");
        EXPECT_FALSE(dialog.GetDlgItem(IDC_ACCEL_REMOVE)->IsWindowEnabled());
        return IDCANCEL;
    };
    // The steps run in this order, one per modal request. Returning a button's id presses it, and
    // the dialog then asks again, until IDCANCEL ends it.
    ModalScript person({assignCtrlC, capture, removeIt, cancel});
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    ASSERT_GE(keyless, 0);
    ASSERT_LT(keyless, 10);
    EXPECT_EQ(person.requests().size(), 4u) << "Enter, Esc and Tab did not end it";
    // The dialog edits its own table in place, so the changes are still there after Cancel. Ctrl+C
    // has moved to the SQL command, while the copy command keeps its other key, Ctrl+INSERT.
    EXPECT_EQ(dialog.m_accelTable.FindKey(u"Ctrl+C"), ID_SQL_EXECUTE);
    EXPECT_EQ(dialog.m_accelTable.FindKey(u"Ctrl+INSERT"), ID_EDIT_COPY);
    EXPECT_EQ(dialog.m_accelTable.FindKey(u"Ctrl+Shift+F12"), -1);
}

TEST_F(FrameTest, KeyAssignmentOkSavesAndAppliesAndCancelKeepsTheUsersKeys)
{
    CTestSqlDoc* doc = NewDocument();
    m_frame->SetAccelMode(ACCEL_MODE_FULL);
    {
        // Three requests from one command: the reset button, its confirmation box, then Cancel in
        // the dialog. The enclosing block ends this script before the next one is created.
        ModalScript person({[](ModalRequest&) { return Button(IDC_ACCEL_DEFAULT); },
                            [](ModalRequest& box) {
                                EXPECT_EQ(
                                    to_utf8(box.text),
                                    "キー割り当てをデフォルトの設定に戻します。\nよろしいですか？");
                                return IDOK;
                            },
                            [](ModalRequest&) { return IDCANCEL; }});
        // Takes the command's keys away and saves, so that defaults leaking through Cancel could
        // be told from the user's own table.
        m_frame->m_accelTable.RemoveCommand(ID_SQL_EXECUTE);
        m_frame->m_accelTable.Save();
        Command(ID_KEY_ASSIGN);
    }
    EXPECT_EQ(m_frame->m_accelTable.FindCommand(ID_SQL_EXECUTE, 0), -1) << "Cancel after a reset";
    // A separate table loaded from storage shows that the saved keys, and not just the frame's
    // copy, survived the cancelled reset.
    CAccelTable stored;
    stored.Load();
    EXPECT_EQ(stored.FindCommand(ID_SQL_EXECUTE, 0), -1);

    ModalScript person({[](ModalRequest& request) {
                            request.fields["ctrl1951"] = u"Ctrl+Shift+Q";
                            request.fields["ctrl2106"] = std::u16string(1, u'0' + kSqlCategoryRow);
                            request.fields["ctrl2107"] = u"0";
                            return Button(IDC_ACCEL_ASSIGN);
                        },
                        [](ModalRequest&) { return IDOK; }});
    Command(ID_KEY_ASSIGN);
    stored.Load();
    EXPECT_EQ(stored.FindKey(u"Ctrl+Shift+Q"), ID_SQL_EXECUTE);
    key_state_set(VK_CONTROL, true);
    key_state_set(VK_SHIFT, true);
    QKeyEvent key(QEvent::KeyPress, Qt::Key_Q, Qt::ControlModifier | Qt::ShiftModifier);
    // Sent to the view's client widget, where typing would arrive, so the shortcut has to be
    // picked up from there.
    QApplication::sendEvent(doc->GetViews().at(0)->GetClientWidget(), &key);
    key_state_clear();
    EXPECT_EQ(doc->m_executed, 1) << "the new key runs its command at once";
}

TEST_F(FrameTest, NewShortcutSqlWithItsKeyReachesTheFrameAndTheList)
{
    // The list is global to the program, so entries left by another test would upset the counts
    // and the first id expected below.
    g_shortcut_sql_list.RemoveAll();
    auto add = [](ModalRequest&) { return Button(IDC_SHORTCUT_SQL_ADD); };
    auto item = [](ModalRequest& request) {
        request.fields["ctrl1934"] = u"depts";
        request.fields["ctrl2225"] = u"1";
        return Button(IDC_SHORTCUT_SQL_SET_KEY);
    };
    auto key = [](ModalRequest& request) {
        request.fields["ctrl1951"] = u"Ctrl+Shift+W";
        return Button(IDC_SHORTCUT_KEY_ASSIGN);
    };
    auto ok = [](ModalRequest&) { return Button(IDC_SHORTCUT_OK); };
    {
        // Three nested dialogs: add opens the item, item opens the key dialog, and key assigns
        // there. The two ok steps close the key dialog and the item, so the last step answers the
        // outer list and decides whether anything is kept.
        ModalScript person({add, item, key, ok, ok, [](ModalRequest&) { return IDCANCEL; }});
        Command(ID_SHORTCUT_SQL_SETTINGS);
    }
    EXPECT_EQ(m_frame->m_accelTable.FindKey(u"Ctrl+Shift+W"), -1)
        << "Cancel keeps the frame's keys";
    EXPECT_EQ(g_shortcut_sql_list.GetCount(), 0);

    ModalScript person({add, item, key, ok, ok, ok});
    Command(ID_SHORTCUT_SQL_SETTINGS);
    // The list was empty, so the new entry receives the first shortcut id, and the key maps to
    // that id.
    EXPECT_EQ(m_frame->m_accelTable.FindKey(u"Ctrl+Shift+W"), ID_SHORTCUT_SQL_FIRST);
    CAccelTable stored;
    stored.Load();
    EXPECT_EQ(stored.FindKey(u"Ctrl+Shift+W"), ID_SHORTCUT_SQL_FIRST);
    // Has to stop the test on failure, since the result of Find is dereferenced next.
    ASSERT_EQ(g_shortcut_sql_list.GetCount(), 1);
    EXPECT_EQ(to_utf8(g_shortcut_sql_list.Find(ID_SHORTCUT_SQL_FIRST)->m_name), "depts");
    EXPECT_EQ(g_shortcut_sql_list.Find(ID_SHORTCUT_SQL_FIRST)->m_paste, 1);
    g_shortcut_sql_list.RemoveAll();
}

} // namespace
