// The shortcut SQL dialogs played through the modal seam: keys captured by pressing them and
// moved between commands in the key dialog, the item dialog's flags, key field and length
// limit, and the list dialog's rows, free command ids, deletion and saving.
#include "app/app_resources.h"
#include "document/shortcut_sql_list.h"
#include "editor/shortcut_key_dlg.h"
#include "editor/shortcut_sql_dlg.h"
#include "editor/shortcut_sql_list_dlg.h"
#include "platform/base/key_state.h"
#include "platform/base/message_box.h"
#include "platform/base/profile_store.h"
#include "platform/ui/accel_table.h"
#include "platform/ui/command_ids.h"
#include "platform/ui/wnd_impl.h"
#include "support/modal_script.h"
#include "support/profile_sandbox.h"
#include "support/qt_app.h"
#include "support/u16.h"

#include <QApplication>
#include <QKeyEvent>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// An accelerator given by virtual key and held with Ctrl.
constexpr BYTE kCtrl = kAccelBaseVirt | FCONTROL;
// The codes of the function keys follow one another, so F2 is F1 plus 1, F5 plus 4 and F9 plus 8.
constexpr UINT kVkF2 = VK_F1 + 1;
constexpr UINT kVkF5 = VK_F1 + 4;
constexpr UINT kVkF9 = VK_F1 + 8;

class ShortCutDialogsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        EnsureTestApplication();
        RegisterCommandTexts();
        // The key state is shared by the whole process; a key left down by another test would turn
        // F5 into Ctrl+F5 here.
        key_state_clear();
    }
    void TearDown() override { key_state_clear(); }

    std::unique_ptr<ProfileSandbox> m_sandbox = std::make_unique<ProfileSandbox>();
};

// Presses the keys one after the other into the control, holding each (as a person holding
// Ctrl, then Shift, then pressing F5); all are released afterwards.
void PressKeys(CWnd* control, std::vector<std::pair<Qt::Key, UINT>> keys)
{
    // A wrong id gives a null pointer, and the assertion then leaves this function before a key is
    // sent, though not the test that called it.
    auto* edit = dynamic_cast<CEdit*>(control);
    ASSERT_NE(edit, nullptr);
    // Grows with each modifier pressed, so for Ctrl, Shift, F5 the last event carries both
    // modifiers.
    Qt::KeyboardModifiers held;
    for (const auto& [key, vk] : keys) {
        // A key is reported in two ways, in the key state and in the modifiers of the event. The
        // state is set before the event goes out, so a handler that asks for it finds the key
        // already down.
        key_state_set(vk, true);
        if (key == Qt::Key_Control)
            held |= Qt::ControlModifier;
        else if (key == Qt::Key_Shift)
            held |= Qt::ShiftModifier;
        else if (key == Qt::Key_Alt)
            held |= Qt::AltModifier;
        // Only the letter comes with a text, as from a real keyboard. An ordinary edit field would
        // insert "a", while the key field has to show "A".
        const QString text = key == Qt::Key_A ? QString("a") : QString();
        QKeyEvent press(QEvent::KeyPress, key, held, text);
        // Delivered at once and not queued, so the control has dealt with this key before the next
        // one is pressed, and the event may live on the stack.
        QApplication::sendEvent(edit->GetEditorWidget(), &press);
    }
    // No release events are sent; only the key state is emptied, and the field keeps showing the
    // last combination.
    key_state_clear();
}

// Gives null when the id is missing or belongs to another kind of control.
CListCtrl* List(CDialog& dialog, UINT id)
{
    return dynamic_cast<CListCtrl*>(dialog.GetDlgItem(id));
}

std::string Cell(CListCtrl* list, int row, int column)
{
    return to_utf8(list->GetItemText(row, column));
}

// The dialog of that class the seam is playing now.
template <class Dialog> Dialog* OpenDialog()
{
    // Looks through the top-level widgets and takes the first one whose window is of that class,
    // so only one dialog of a class should be open. Without one the result is null.
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* dialog = dynamic_cast<Dialog*>(WndFromWidget(widget)))
            return dialog;
    return nullptr;
}

TEST_F(ShortCutDialogsTest, KeyDialogShowsPressedKeysAndMovesAKeyToItsCommand)
{
    CShortCutKeyDlg dialog;
    // The dialog edits the second command, which owns Ctrl+F2, while the first owns Ctrl+F9. The
    // steps take Ctrl+F9 over from the first and then remove Ctrl+F2.
    dialog.m_command = ID_SHORTCUT_SQL_FIRST + 1;
    dialog.m_accelTable.Add(ID_SHORTCUT_SQL_FIRST, kVkF9, kCtrl);
    dialog.m_accelTable.Add(ID_SHORTCUT_SQL_FIRST + 1, kVkF2, kCtrl);
    // Runs while the dialog is open; the id it returns is the button that gets pressed next.
    auto pressing = [&](ModalRequest& request) {
        struct Case {
            std::vector<std::pair<Qt::Key, UINT>> keys;
            const char* text;
            bool assignable;
        };
        // A modifier alone is not yet a key, and a bare letter is refused because it is needed for
        // typing, while a bare F5 is fine. Enter, Esc and Tab would normally work the dialog, but
        // here they are taken as keys to assign.
        const Case kCases[] = {
            {{{Qt::Key_Control, VK_CONTROL}, {Qt::Key_Shift, VK_SHIFT}, {Qt::Key_F5, kVkF5}},
             "Ctrl+Shift+F5",
             true},
            {{{Qt::Key_Shift, VK_SHIFT}}, "Shift+", false},
            {{{Qt::Key_A, 'A'}}, "A", false},
            {{{Qt::Key_F5, kVkF5}}, "F5", true},
            {{{Qt::Key_Return, VK_RETURN}}, "ENTER", true},
            {{{Qt::Key_Escape, VK_ESCAPE}}, "ESCAPE", true},
            {{{Qt::Key_Tab, VK_TAB}}, "TAB", true},
        };
        CWnd* edit = dialog.GetDlgItem(IDC_SHORTCUT_KEY_EDIT);
        for (const Case& c : kCases) {
            PressKeys(edit, c.keys);
            EXPECT_EQ(to_utf8(edit->GetWindowText()), c.text);
            EXPECT_EQ(dialog.GetDlgItem(IDC_SHORTCUT_KEY_ASSIGN)->IsWindowEnabled(),
                      c.assignable ? TRUE : FALSE)
                << c.text;
        }
        // This key already belongs to the other command, so the dialog names that command before
        // anything is assigned.
        PressKeys(edit, {{Qt::Key_Control, VK_CONTROL}, {Qt::Key_F9, kVkF9}});
        EXPECT_EQ(to_utf8(dialog.GetDlgItemText(IDC_SHORTCUT_KEY_CURRENT)),
                  "現在の割り当て：ショートカットSQL1");
        request.fields.clear(); // the keys pressed stand
        return static_cast<int>(IDC_SHORTCUT_KEY_ASSIGN);
    };
    // After the assignment the list holds Ctrl+F2 in row 0 and Ctrl+F9 in row 1, and the key field
    // and the name of the owner are empty again. Row 0 is chosen for removal.
    auto removing = [&](ModalRequest& request) {
        CListCtrl* keys = List(dialog, IDC_SHORTCUT_KEY_LIST);
        EXPECT_EQ(keys->GetItemCount(), 2);
        EXPECT_EQ(Cell(keys, 1, 0), "Ctrl+F9");
        EXPECT_EQ(to_utf8(request.fields["ctrl1951"]), "");
        EXPECT_EQ(to_utf8(dialog.GetDlgItemText(IDC_SHORTCUT_KEY_CURRENT)), "");
        request.fields["ctrl2110"] = u"0";
        return static_cast<int>(IDC_SHORTCUT_KEY_REMOVE);
    };
    // The third step answers IDOK, which is what Enter sends in a dialog. It must not close this
    // one; only its own OK button in the fourth step does.
    ModalScript person({pressing, removing, [](ModalRequest&) { return IDOK; },
                        [](ModalRequest&) { return static_cast<int>(IDC_SHORTCUT_OK); }});
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(person.requests().size(), 4u) << "Enter, Esc and Tab did not end it, IDOK neither";
    // A key belongs to one command at a time: Ctrl+F9 now leads to the second command, so the
    // first has no key left. FindKey gives -1 for a key that nobody owns.
    EXPECT_EQ(dialog.m_accelTable.FindKey(u"Ctrl+F9"), ID_SHORTCUT_SQL_FIRST + 1);
    EXPECT_EQ(dialog.m_accelTable.FindKey(u"Ctrl+F2"), -1);
    EXPECT_EQ(dialog.m_accelTable.FindCommand(ID_SHORTCUT_SQL_FIRST, 0), -1);
}

TEST_F(ShortCutDialogsTest, ItemDialogFlagsKeysAndLengthLimit)
{
    CShortCutSqlDlg dialog;
    dialog.m_command = ID_SHORTCUT_SQL_FIRST;
    dialog.m_accelTable.Add(ID_SHORTCUT_SQL_FIRST, '1', kCtrl);
    dialog.m_name = u"long";
    // One character over the limit, so that the first OK is refused.
    dialog.m_sql = std::u16string(kShortCutSqlMaxLength + 1, u'x');
    auto flags = [&](ModalRequest& request) {
        EXPECT_EQ(to_utf8(request.fields["ctrl1942"]), "Ctrl+1");
        EXPECT_EQ(to_utf8(request.fields["ctrl2222"]), "1") << "a new item asks by default";
        CWnd* confirm = dialog.GetDlgItem(IDC_SHORTCUT_SQL_CONFIRM);
        auto* paste = dynamic_cast<CButton*>(dialog.GetDlgItem(IDC_SHORTCUT_SQL_PASTE));
        // Three clicks turn the paste box on, off and on again. The confirm box is disabled while
        // paste is ticked, and paste is left ticked for the result checked at the end.
        paste->Click();
        EXPECT_FALSE(confirm->IsWindowEnabled());
        paste->Click();
        EXPECT_TRUE(confirm->IsWindowEnabled());
        paste->Click();
        request.fields.clear(); // the clicks stand
        return static_cast<int>(IDC_SHORTCUT_SQL_SET_KEY);
    };
    // Played in the key dialog that the previous step opened: row 0 is the only key, Ctrl+1.
    auto removeOnlyKey = [](ModalRequest& request) {
        request.fields["ctrl2110"] = u"0";
        return static_cast<int>(IDC_SHORTCUT_KEY_REMOVE);
    };
    auto keyOk = [](ModalRequest&) { return static_cast<int>(IDC_SHORTCUT_OK); };
    // Back in the item dialog, which has read its keys again after the key dialog closed. The SQL
    // is still too long, so this OK brings up the warning.
    auto tooLong = [](ModalRequest& request) {
        EXPECT_EQ(to_utf8(request.fields["ctrl1942"]), "") << "the removed key is gone";
        return static_cast<int>(IDC_SHORTCUT_OK);
    };
    auto warned = [](ModalRequest& box) {
        EXPECT_EQ(to_utf8(box.text), "SQLが長すぎます。\n8192バイト以内にして下さい。");
        // Only the icon bits of the type are compared, so the choice of buttons does not matter
        // here.
        EXPECT_EQ(box.type & MB_ICONMASK, MB_ICONWARNING);
        return IDOK;
    };
    // The warning left the item dialog open, so it is played once more. A text of exactly the
    // limit is accepted; the limit itself is still allowed.
    auto justFits = [&](ModalRequest&) {
        dialog.m_text.SetText(std::u16string(kShortCutSqlMaxLength, u'y'));
        return static_cast<int>(IDC_SHORTCUT_OK);
    };
    // The steps pass through three windows in a fixed order: item dialog, key dialog twice, item
    // dialog, warning box, item dialog. A window too many or too few would hand a step to the
    // wrong one.
    ModalScript person({flags, removeOnlyKey, keyOk, tooLong, warned, justFits});
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(dialog.m_sql.GetLength(), kShortCutSqlMaxLength);
    EXPECT_EQ(dialog.m_paste, 1);
    EXPECT_EQ(dialog.m_confirm, 0) << "a pasted SQL is never confirmed";
    // The removal made in the key dialog has to reach the table of the item dialog, or the caller
    // would keep Ctrl+1.
    EXPECT_EQ(dialog.m_accelTable.FindCommand(ID_SHORTCUT_SQL_FIRST, 0), -1);
}

TEST_F(ShortCutDialogsTest, ListDialogGivesNewItemsTheLowestFreeIdsAndSavesOnOk)
{
    CShortCutSqlList stored;
    // Four items are stored but only "one" and "three" can be shown. The nameless item does not
    // keep 35002 taken, so that is the lowest free id, and 35004 is the next one after it.
    stored.Add(u"one", u"select 1\r\nfrom dual", ID_SHORTCUT_SQL_FIRST, 1, 0);
    stored.Add(u"", u"nameless", ID_SHORTCUT_SQL_FIRST + 1, 0, 0);
    stored.Add(u"no command", u"select 0 from dual", 0, 0, 0);
    stored.Add(u"three", u"select 3 from dual", ID_SHORTCUT_SQL_FIRST + 2, 0, 0);
    ASSERT_TRUE(stored.Save());
    // Both runs start from the same keys. Ctrl+2 points to 35002, the id that the first new item
    // is about to get.
    auto FillTable = [](CAccelTable* table) {
        table->Add(ID_SHORTCUT_SQL_FIRST + 2, '3', kCtrl);
        table->Add(ID_SHORTCUT_SQL_FIRST + 1, '2', kCtrl); // left behind by the nameless item
    };
    CListCtrl* rows = nullptr;
    auto shown = [&](ModalRequest&) {
        CShortCutSqlListDlg* open = OpenDialog<CShortCutSqlListDlg>();
        // Set anew at the start of each run, since the list of the cancelled dialog is gone by the
        // time the second one opens.
        rows = List(*open, IDC_SHORTCUT_SQL_LIST);
        EXPECT_EQ(rows->GetItemCount(), 2) << "items without a name or command are not shown";
        EXPECT_EQ(Cell(rows, 0, 1), "select 1\r\nfrom dual");
        // The columns are name, SQL, keys, confirm and paste. Column 3 is ticked because "one" is
        // stored with its confirm flag set.
        EXPECT_EQ(Cell(rows, 0, 3), "○");
        EXPECT_EQ(Cell(rows, 1, 0), "three");
        EXPECT_EQ(Cell(rows, 1, 2), "Ctrl+3");
        EXPECT_EQ(to_utf8(open->GetDlgItemText(IDC_SHORTCUT_SQL_LIMIT)),
                  "最大10個まで設定可能です。");
        return static_cast<int>(IDC_SHORTCUT_SQL_ADD);
    };
    // The new item gets 35002. Its key field has to be empty, or the item would inherit Ctrl+2
    // from the one that had the id before.
    auto second = [&](ModalRequest& item) {
        EXPECT_EQ(to_utf8(item.fields["ctrl1942"]), "") << "the stale key is not the new item's";
        item.fields["ctrl1934"] = u"two";
        OpenDialog<CShortCutSqlDlg>()->m_text.SetText(u"select 2\r\nfrom dual");
        return static_cast<int>(IDC_SHORTCUT_OK);
    };
    auto added = [&](ModalRequest&) {
        // The row data holds the command id. The new row is appended behind the two shown and
        // selected.
        EXPECT_EQ(rows->GetItemData(2), 35002u);
        EXPECT_EQ(rows->GetNextItem(-1, LVNI_SELECTED), 2);
        return static_cast<int>(IDC_SHORTCUT_SQL_ADD);
    };
    // 35002 and 35003 are taken by now, so this item gets 35004. Its SQL stays empty, which the
    // dialog accepts.
    auto fourth = [](ModalRequest& item) {
        item.fields["ctrl1934"] = u"four";
        item.fields["ctrl2225"] = u"1"; // pasted: the confirm box's tick does not count
        return static_cast<int>(IDC_SHORTCUT_OK);
    };
    // The confirm column of the pasted item is empty although a new item starts with that box
    // ticked. Then row 0, "one", is chosen for deletion.
    auto deleteFirst = [&](ModalRequest& request) {
        EXPECT_EQ(rows->GetItemData(3), 35004u);
        EXPECT_EQ(Cell(rows, 3, 3), "");
        EXPECT_EQ(Cell(rows, 3, 4), "○");
        request.fields["ctrl2080"] = u"0";
        return static_cast<int>(IDC_SHORTCUT_SQL_DELETE);
    };
    auto confirmDelete = [](ModalRequest& box) {
        EXPECT_EQ(to_utf8(box.text), "oneを削除します。\nよろしいですか？");
        EXPECT_EQ(to_utf8(box.title), "確認");
        return IDOK;
    };
    auto ok = [](ModalRequest&) { return static_cast<int>(IDC_SHORTCUT_OK); };
    {
        // The same steps run twice, first to Cancel and then to OK, so the difference in the store
        // comes from the last button alone. The block ends the first script before the second
        // begins.
        ModalScript person({shown, second, added, fourth, deleteFirst, confirmDelete,
                            [](ModalRequest&) { return IDCANCEL; }});
        CShortCutSqlListDlg cancelled;
        FillTable(&cancelled.m_accelTable);
        EXPECT_EQ(cancelled.DoModal(), IDCANCEL);
    }
    CShortCutSqlListDlg dialog;
    FillTable(&dialog.m_accelTable);
    // The count is still four, including the two items the dialog does not show.
    CShortCutSqlList unchanged;
    unchanged.Load();
    EXPECT_EQ(unchanged.GetCount(), 4) << "Cancel writes nothing";

    ModalScript person({shown, second, added, fourth, deleteFirst, confirmDelete, ok});
    EXPECT_EQ(dialog.DoModal(), IDOK);
    // The stale key is gone for good, even though 35002 is in use again.
    EXPECT_EQ(dialog.m_accelTable.FindKey(u"Ctrl+2"), -1);
    CShortCutSqlList saved;
    ASSERT_TRUE(saved.Load());
    // Saved are the rows as shown: "three", then the two added ones. "one" was deleted, and the
    // two items that were never shown are not written back.
    ASSERT_EQ(saved.GetCount(), 3);
    EXPECT_EQ(to_utf8(saved.GetAt(0)->m_name), "three");
    EXPECT_EQ(to_utf8(saved.GetAt(1)->m_name), "two");
    EXPECT_EQ(saved.GetAt(1)->m_command, ID_SHORTCUT_SQL_FIRST + 1);
    EXPECT_EQ(to_utf8(saved.GetAt(1)->m_sql), "select 2\r\nfrom dual");
    EXPECT_EQ(saved.GetAt(2)->m_command, ID_SHORTCUT_SQL_FIRST + 3);
    EXPECT_EQ(saved.GetAt(2)->m_paste, 1);
    EXPECT_EQ(saved.GetAt(2)->m_confirm, 0);
}

TEST_F(ShortCutDialogsTest, TenRowsStopAddingUntilADeletionFreesAnId)
{
    CShortCutSqlList stored;
    // Fills the ten ids from 35001 to 35010, so that none is free.
    for (WORD id = ID_SHORTCUT_SQL_FIRST; id <= ID_SHORTCUT_SQL_LAST; ++id)
        stored.Add(u"item", u"select 1 from dual", id, 0, 0);
    ASSERT_TRUE(stored.Save());
    CShortCutSqlListDlg dialog;
    // Ctrl+5 belongs to the fifth item, the one in row 4 that is deleted below.
    dialog.m_accelTable.Add(ID_SHORTCUT_SQL_FIRST + 4, '5', kCtrl);
    // With ten rows the Add button is disabled. Deleting row 4 frees 35005 and has to enable the
    // button again.
    auto full = [&](ModalRequest& request) {
        EXPECT_FALSE(dialog.GetDlgItem(IDC_SHORTCUT_SQL_ADD)->IsWindowEnabled());
        request.fields["ctrl2080"] = u"4";
        return static_cast<int>(IDC_SHORTCUT_SQL_DELETE);
    };
    auto add = [&](ModalRequest&) {
        EXPECT_TRUE(dialog.GetDlgItem(IDC_SHORTCUT_SQL_ADD)->IsWindowEnabled());
        return static_cast<int>(IDC_SHORTCUT_SQL_ADD);
    };
    // The new item gets 35005, the only free id, and must not find Ctrl+5 still attached to it.
    auto named = [](ModalRequest& item) {
        EXPECT_EQ(to_utf8(item.fields["ctrl1942"]), "") << "the deleted item took its keys";
        item.fields["ctrl1934"] = u"again";
        return static_cast<int>(IDC_SHORTCUT_OK);
    };
    // The second step says OK to the question about the deletion, and the last one closes the list
    // dialog.
    ModalScript person({full, [](ModalRequest&) { return IDOK; }, add, named,
                        [](ModalRequest&) { return static_cast<int>(IDC_SHORTCUT_OK); }});
    EXPECT_EQ(dialog.DoModal(), IDOK);
    CShortCutSqlList saved;
    saved.Load();
    ASSERT_EQ(saved.GetCount(), 10);
    // The new item stands last although its id is from the middle: the order is that of the rows,
    // not that of the ids.
    EXPECT_EQ(saved.GetAt(9)->m_command, ID_SHORTCUT_SQL_FIRST + 4);
    EXPECT_EQ(to_utf8(saved.GetAt(9)->m_name), "again");
}

} // namespace
