// The shortcut SQL list dialog: the rows, the free command ids of new items, and saving.
#include "editor/shortcut_sql_list_dlg.h"

#include "document/shortcut_sql_list.h"
#include "editor/shortcut_key_dlg.h"
#include "editor/shortcut_sql_dlg.h"
#include "platform/base/message_box.h"
#include "platform/ui/command_ids.h"
#include "platform/ui/ddx.h"

namespace {

// The dialog loads the stored shortcut SQLs into list rows, lets the item dialog edit one at a
// time, and builds a new stored list from the rows on OK. The rows are the working data: name and
// flags are read back from the cells, the command id from the item data, and the full SQL from
// m_sqls at the same index. Rows and m_sqls must therefore be inserted and deleted together. Key
// changes go to m_accelTable, and SetRow and RefreshKeyColumn draw the key column from it.
const DialogTemplate kShortcutListTemplate = [] {
    DialogTemplate t;
    t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
    t.cx = 307;
    t.cy = 183;
    t.title = u"ショートカットSQLの設定";
    return t;
}();

// The values are the list's column numbers and must keep the order of kColumns, from which
// OnInitDialog creates the columns.
enum Column { kNameColumn, kSqlColumn, kKeyColumn, kConfirmColumn, kPasteColumn };
struct ColumnSpec {
    const WCHAR* title;
    int width;
};
const ColumnSpec kColumns[] = {
    {u"名前", 90}, {u"SQL", 200}, {u"キー", 80}, {u"確認", 40}, {u"貼付", 40},
};
// More than decoration: OnChange and SaveList get the flags back by comparing the cell text with
// this mark, so any other text in those cells reads as 0.
constexpr const WCHAR* kFlagMark = u"○";

const WCHAR* FlagText(int flag)
{
    return flag ? kFlagMark : u"";
}

} // namespace

BEGIN_MESSAGE_MAP(CShortCutSqlListDlg, CDialog)
ON_CONTROL(BN_CLICKED, IDC_SHORTCUT_SQL_ADD, OnAdd)
ON_CONTROL(BN_CLICKED, IDC_SHORTCUT_SQL_CHANGE, OnChange)
ON_CONTROL(BN_CLICKED, IDC_SHORTCUT_SQL_DELETE, OnDelete)
ON_CONTROL(BN_CLICKED, IDC_SHORTCUT_OK, OnOkButton)
END_MESSAGE_MAP()

CShortCutSqlListDlg::CShortCutSqlListDlg() : CDialog(&kShortcutListTemplate)
{
}

// Destroys the window while the controls and the font it uses are still alive as members.
CShortCutSqlListDlg::~CShortCutSqlListDlg()
{
    if (m_hWnd != nullptr)
        DestroyWindow();
}

void CShortCutSqlListDlg::OnCreateControls()
{
    m_font.CreatePointFont(90, u"ＭＳ Ｐゴシック");
    constexpr DWORD kTab = WS_VISIBLE | WS_TABSTOP;
    m_list.Create(kTab | WS_BORDER | LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS,
                  DialogUnitsRect(7, 7, 264, 135), this, IDC_SHORTCUT_SQL_LIST);
    m_addButton.Create(u"追加", kTab | WS_DISABLED, DialogUnitsRect(273, 19, 27, 13), this,
                       IDC_SHORTCUT_SQL_ADD);
    m_changeButton.Create(u"変更", kTab | WS_DISABLED, DialogUnitsRect(273, 37, 27, 13), this,
                          IDC_SHORTCUT_SQL_CHANGE);
    m_deleteButton.Create(u"削除", kTab | WS_DISABLED, DialogUnitsRect(273, 55, 27, 13), this,
                          IDC_SHORTCUT_SQL_DELETE);
    // The text is a placeholder; OnInitDialog puts the real limit in its place through
    // m_limitText.
    m_limitStatic.Create(u"最大xx個まで設定可能です", WS_VISIBLE | SS_RIGHT,
                         DialogUnitsRect(118, 146, 152, 10), this, IDC_SHORTCUT_SQL_LIMIT);
    m_okButton.Create(u"OK", kTab, DialogUnitsRect(95, 162, 50, 14), this, IDC_SHORTCUT_OK);
    m_cancelButton.Create(u"キャンセル", kTab, DialogUnitsRect(161, 162, 50, 14), this, IDCANCEL);
    for (CDlgControl* control : std::initializer_list<CDlgControl*>{
             &m_list, &m_addButton, &m_changeButton, &m_deleteButton, &m_limitStatic, &m_okButton,
             &m_cancelButton})
        control->SetFont(&m_font);
}

BOOL CShortCutSqlListDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_list.SetExtendedStyle(m_list.GetExtendedStyle() | LVS_EX_FULLROWSELECT);
    // The columns come before FillList, because AddRow writes the cells of columns 1 to 4 as well
    // as the name.
    for (int column = 0; column < static_cast<int>(std::size(kColumns)); ++column)
        m_list.InsertColumn(column, kColumns[column].title, LVCFMT_LEFT, kColumns[column].width);
    if (!FillList()) {
        MessageBox(m_hWnd, u"ListView初期化エラー", u"Error", MB_OK | MB_ICONERROR);
        // Ending with IDCANCEL makes a failed load look like a cancel to the caller, and no
        // half-filled list can be saved over the stored one.
        EndDialog(IDCANCEL);
        return TRUE;
    }
    m_limitText.Format(u"最大%d個まで設定可能です。", SHORTCUT_SQL_MAX);
    UpdateData(FALSE);
    UpdateButtons();
    return TRUE;
}

void CShortCutSqlListDlg::DoDataExchange(CDataExchange* dx)
{
    DDX_Control(dx, IDC_SHORTCUT_SQL_CHANGE, m_changeButton);
    DDX_Control(dx, IDC_SHORTCUT_SQL_DELETE, m_deleteButton);
    DDX_Control(dx, IDC_SHORTCUT_SQL_ADD, m_addButton);
    DDX_Control(dx, IDC_SHORTCUT_SQL_LIST, m_list);
    DDX_Text(dx, IDC_SHORTCUT_SQL_LIMIT, m_limitText);
}

LRESULT CShortCutSqlListDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_NOTIFY) {
        const auto* header = reinterpret_cast<const NMHDR*>(lParam);
        if (header->idFrom == IDC_SHORTCUT_SQL_LIST && header->code == LVN_ITEMCHANGED) {
            UpdateButtons();
            return 0;
        }
    }
    return CDialog::WindowProc(message, wParam, lParam);
}

BOOL CShortCutSqlListDlg::FillList()
{
    CShortCutSqlList stored;
    if (!stored.Load())
        return FALSE;
    m_list.DeleteAllItems();
    m_sqls.clear();
    for (int i = 0; i < stored.GetCount(); ++i) {
        const CShortCutSqlItem* item = stored.GetAt(i);
        // The index is only the wanted row. If item 1 of three has no name, item 2 asks for row 2
        // while the list has one row; the list view puts it at the end, and AddRow goes on with
        // the row 1 it gets back.
        if (!AddRow(item->m_name, item->m_sql, item->m_command, item->m_confirm, item->m_paste, i))
            return FALSE;
    }
    return TRUE;
}

BOOL CShortCutSqlListDlg::AddRow(const WCHAR* name, const WCHAR* sql, WORD command, int confirm,
                                 int paste, int row)
{
    if (*name == 0 || command == 0)
        return TRUE;
    // A skipped item leaves no row behind: the row goes where the list really put it.
    const int at = m_list.InsertItem(row < 0 ? m_list.GetItemCount() : row, name);
    if (at < 0)
        return FALSE;
    m_list.SetItemData(at, command);
    // Opens the slot that SetRow fills next and moves the SQL of later rows along with them.
    // Without it SetRow would overwrite another row's SQL or write past the end.
    m_sqls.insert(m_sqls.begin() + at, CString());
    SetRow(name, sql, command, confirm, paste, at);
    return TRUE;
}

// Rewrites an existing row, its cells and its m_sqls entry, but not the command id in the item
// data. The key text comes from m_accelTable, so OnAdd and OnChange copy the item dialog's table
// back before they call this.
void CShortCutSqlListDlg::SetRow(const WCHAR* name, const WCHAR* sql, WORD command, int confirm,
                                 int paste, int row)
{
    m_list.SetItemText(row, kNameColumn, name);
    m_list.SetItemText(row, kSqlColumn, sql);
    CString keys;
    m_accelTable.GetKeyTextList(command, keys);
    m_list.SetItemText(row, kKeyColumn, keys);
    m_list.SetItemText(row, kConfirmColumn, FlagText(confirm));
    m_list.SetItemText(row, kPasteColumn, FlagText(paste));
    m_sqls[static_cast<size_t>(row)] = sql;
}

// Run for all rows after an edit, since a key given to one item may have been taken from another.
void CShortCutSqlListDlg::RefreshKeyColumn()
{
    for (int row = 0; row < m_list.GetItemCount(); ++row) {
        CString keys;
        m_accelTable.GetKeyTextList(static_cast<WORD>(m_list.GetItemData(row)), keys);
        m_list.SetItemText(row, kKeyColumn, keys);
    }
}

int CShortCutSqlListDlg::SelectedRow() const
{
    return m_list.GetNextItem(-1, LVNI_SELECTED);
}

void CShortCutSqlListDlg::UpdateButtons()
{
    // Adding stops at the limit and becomes possible again once a row is deleted.
    m_addButton.EnableWindow(m_list.GetItemCount() < SHORTCUT_SQL_MAX);
    const BOOL selected = SelectedRow() >= 0;
    m_changeButton.EnableWindow(selected);
    m_deleteButton.EnableWindow(selected);
}

void CShortCutSqlListDlg::OnAdd()
{
    // Finds the lowest command id that no row uses. The rows are not sorted by id, so each hit
    // starts the scan again from row 0. With rows holding FIRST+1 and FIRST, row 1 rules out
    // FIRST, row 0 then rules out FIRST+1, and the next pass finds FIRST+2 free.
    WORD command = ID_SHORTCUT_SQL_FIRST;
    for (int row = 0; row < m_list.GetItemCount();) {
        if (m_list.GetItemData(row) == command) {
            ++command;
            row = 0;
        } else {
            ++row;
        }
    }
    // Keys left on the id by a deleted item are not the new item's.
    m_accelTable.RemoveCommand(command);
    CShortCutSqlDlg dialog;
    dialog.m_command = command;
    dialog.m_accelTable.Copy(m_accelTable);
    if (dialog.DoModal() == IDOK) {
        m_accelTable.Copy(dialog.m_accelTable);
        AddRow(dialog.m_name, dialog.m_sql, command, dialog.m_confirm, dialog.m_paste, -1);
        RefreshKeyColumn();
        // The new row was appended, so it is the last one; the item dialog's OK button is off
        // while the name is empty, so AddRow does not skip it for that.
        const int last = m_list.GetItemCount() - 1;
        m_list.SetItemState(last, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    }
    UpdateButtons();
}

void CShortCutSqlListDlg::OnChange()
{
    const int row = SelectedRow();
    if (row < 0)
        return;
    const auto command = static_cast<WORD>(m_list.GetItemData(row));
    CShortCutSqlDlg dialog;
    dialog.m_command = command;
    dialog.m_accelTable.Copy(m_accelTable);
    dialog.m_name = m_list.GetItemText(row, kNameColumn).c_str();
    // Taken from m_sqls and not from the cell, so that the line breaks survive the edit.
    dialog.m_sql = m_sqls[static_cast<size_t>(row)];
    dialog.m_confirm = m_list.GetItemText(row, kConfirmColumn) == kFlagMark ? 1 : 0;
    dialog.m_paste = m_list.GetItemText(row, kPasteColumn) == kFlagMark ? 1 : 0;
    if (dialog.DoModal() == IDOK) {
        m_accelTable.Copy(dialog.m_accelTable);
        SetRow(dialog.m_name, dialog.m_sql, command, dialog.m_confirm, dialog.m_paste, row);
        RefreshKeyColumn();
    }
    UpdateButtons();
}

void CShortCutSqlListDlg::OnDelete()
{
    const int row = SelectedRow();
    if (row < 0)
        return;
    CString question;
    question.Format(u"%sを削除します。\nよろしいですか？",
                    CString(m_list.GetItemText(row, kNameColumn)));
    if (MessageBox(m_hWnd, question, u"確認", MB_OKCANCEL | MB_ICONQUESTION) != IDOK)
        return;
    // The id is read before the row goes; after DeleteItem the same index would mean the next
    // item.
    m_accelTable.RemoveCommand(static_cast<WORD>(m_list.GetItemData(row)));
    m_list.DeleteItem(row);
    // Keeps m_sqls in step. Left in place, the deleted SQL would be shown and saved under the row
    // that moved up.
    m_sqls.erase(m_sqls.begin() + row);
    UpdateButtons();
}

// Builds a fresh list in row order. A row that Add refuses ends the function before Save is
// called, so a partial list is not stored.
BOOL CShortCutSqlListDlg::SaveList()
{
    CShortCutSqlList list;
    for (int row = 0; row < m_list.GetItemCount(); ++row)
        if (!list.Add(m_list.GetItemText(row, kNameColumn).c_str(),
                      m_sqls[static_cast<size_t>(row)], static_cast<WORD>(m_list.GetItemData(row)),
                      m_list.GetItemText(row, kConfirmColumn) == kFlagMark ? 1 : 0,
                      m_list.GetItemText(row, kPasteColumn) == kFlagMark ? 1 : 0))
            return FALSE;
    return list.Save();
}

void CShortCutSqlListDlg::OnOkButton()
{
    if (!SaveList()) {
        MessageBox(m_hWnd, u"データ保存でエラーが発生しました", u"Error", MB_OK | MB_ICONERROR);
        return;
    }
    EndDialog(IDOK);
}
