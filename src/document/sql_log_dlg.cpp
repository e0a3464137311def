// The SQL history dialog: the list of remembered statements, the preview of the selected one,
// the layout and the remembered size.
#include "document/sql_log_dlg.h"

#include "controls/common/window_size_profile.h"
#include "document/sql_history.h"
#include "oracle/sql_str_token.h"
#include "platform/base/message_box.h"
#include "platform/base/profile_store.h"
#include "platform/ui/font.h"

#include <string>

namespace {

// The window size is restored and saved under this name, so both uses must keep the same one.
const WCHAR kSqlLogSection[] = u"SQL_LOG_DLG";
constexpr int kPreviewChars = 100;
constexpr int kMinStoredSize = 200;
constexpr int kGap = 10;
constexpr int kSqlColumnWidth = 310;
constexpr int kTimeColumnWidth = 70;
constexpr int kNumberColumnWidth = 30;

// In dialog units, written as left, top, left + width, top + height. MapDialogRect turns them into
// pixels, whereas kGap is already in pixels.
constexpr RECT kListPlace = {7, 7, 7 + 240, 7 + 112};
constexpr RECT kOkPlace = {67, 196, 67 + 50, 196 + 14};
constexpr RECT kCancelPlace = {133, 196, 133 + 50, 196 + 14};

// The list shows a statement on one line, cut to its first 100 characters.
std::u16string ListText(const CString& sql)
{
    // Works on a copy, so the history keeps its line breaks. Each CR and LF becomes a space of its
    // own, so a CRLF shows as two.
    std::u16string text(sql.GetString(), static_cast<size_t>(sql.GetLength()));
    if (text.size() > static_cast<size_t>(kPreviewChars))
        text.resize(kPreviewChars);
    for (char16_t& c : text)
        if (c == u'\r' || c == u'\n')
            c = u' ';
    return text;
}

} // namespace

// Only fills in the template and the preview's tokenizer; the windows are made later, in
// OnCreateControls and OnInitDialog.
CSqlLogDlg::CSqlLogDlg()
{
    m_dialogTemplate.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME;
    m_dialogTemplate.cx = 254;
    m_dialogTemplate.cy = 217;
    m_dialogTemplate.title = u"SQL実行履歴";
    m_template = &m_dialogTemplate;
    m_previewText.m_strToken = &g_sql_token;
}

// The window has to go while the controls and the preview text still exist. In the base destructor
// it would be too late, and this class's OnDestroy, which saves the size, would no longer be
// called.
CSqlLogDlg::~CSqlLogDlg()
{
    if (m_hWnd != nullptr)
        DestroyWindow();
}

void CSqlLogDlg::OnCreateControls()
{
    CRect list(kListPlace);
    MapDialogRect(&list);
    m_list.Create(WS_VISIBLE | WS_BORDER | WS_TABSTOP | LVS_REPORT | LVS_SINGLESEL |
                      LVS_SHOWSELALWAYS,
                  list, this, IDC_SQL_LOG_LIST);
    CRect ok(kOkPlace);
    MapDialogRect(&ok);
    // OK starts greyed; OnItemChanged enables it once a statement is selected.
    m_okButton.Create(u"OK", WS_VISIBLE | WS_TABSTOP | WS_DISABLED | BS_DEFPUSHBUTTON, ok, this,
                      IDOK);
    m_okButton.SetFont(GetFont());
    CRect cancel(kCancelPlace);
    MapDialogRect(&cancel);
    m_cancelButton.Create(u"キャンセル", WS_VISIBLE | WS_TABSTOP, cancel, this, IDCANCEL);
    m_cancelButton.SetFont(GetFont());
}

// The preview control and the columns are made before the list is filled and a row selected,
// because the selection makes OnItemChanged load the preview.
BOOL CSqlLogDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    CRect list;
    m_list.GetWindowRect(&list);
    ScreenToClient(&list);
    CRect ok;
    m_okButton.GetWindowRect(&ok);
    ScreenToClient(&ok);

    m_previewCtrl.m_pData = &m_previewText;
    m_previewCtrl.m_readOnly = 1;
    // The preview takes the space between the list and the buttons, less a gap on either side.
    m_previewCtrl.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE | WS_BORDER,
                         CRect(list.left, list.bottom + kGap, list.right, ok.top - kGap), this, 0);
    if (m_font != nullptr)
        m_previewCtrl.SetFontObject(m_font);
    m_previewCtrl.SetOptions(EOPT_CTRLKEYS);

    if (m_font != nullptr)
        m_list.SetFont(m_font, TRUE);
    m_list.InsertColumn(0, u"SQL", LVCFMT_LEFT, kSqlColumnWidth);
    m_list.InsertColumn(1, u"Time", LVCFMT_LEFT, kTimeColumnWidth);
    m_list.InsertColumn(2, u"No.", LVCFMT_RIGHT, kNumberColumnWidth);
    m_list.SetExtendedStyle(m_list.GetExtendedStyle() | LVS_EX_FULLROWSELECT);

    // FillList has already shown the message when it returns true, so the dialog just closes.
    if (FillList()) {
        EndDialog(IDCANCEL);
        return FALSE;
    }
    const int count = m_list.GetItemCount();
    if (count > 0) {
        // The history runs oldest first, so the last row is the newest statement. Setting its
        // state sends LVN_ITEMCHANGED, which fills the preview and enables OK.
        m_list.SetItemState(count - 1, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
        m_list.EnsureVisible(count - 1, FALSE);
        m_list.Invalidate();
    }
    RestoreWindowSize(this, kSqlLogSection, kMinStoredSize);
    // The list takes the keys, so that arrows choose a statement and Esc closes the dialog.
    m_list.SetFocus();
    // FALSE because the focus was set here; TRUE would let the dialog manager move it to its own
    // default control.
    return FALSE;
}

// Without a history the list stays empty, which is no failure: the dialog opens with OK greyed.
bool CSqlLogDlg::FillList()
{
    m_list.DeleteAllItems();
    const int count = m_history != nullptr ? m_history->GetCount() : 0;
    for (int i = 0; i < count; ++i) {
        const CSqlHistoryEntry& entry = m_history->GetEntry(i);
        const int row = m_list.InsertItem(i, ListText(entry.m_sql).c_str());
        if (row < 0) {
            MessageBox(m_hWnd, u"リストビュー初期化エラー", u"Error", MB_OK | MB_ICONWARNING);
            return true;
        }
        // The row carries its index in the history, which becomes m_selected.
        m_list.SetItemData(row, static_cast<UINT_PTR>(i));
        m_list.SetItemText(row, 1, entry.m_time);
        CString number;
        // The number goes on counting after old entries are dropped, so it can differ from the
        // row: after 150 statements with a maximum of 100, the first row shows 51.
        number.Format(u"%d", entry.m_number + 1);
        m_list.SetItemText(row, 2, number);
    }
    return false;
}

LRESULT CSqlLogDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_NOTIFY) {
        const auto* header = reinterpret_cast<const NMHDR*>(lParam);
        if (header->idFrom == IDC_SQL_LOG_LIST && header->code == LVN_ITEMCHANGED) {
            OnItemChanged(reinterpret_cast<const NMLISTVIEW*>(lParam));
            return 0;
        }
        if (header->idFrom == IDC_SQL_LOG_LIST && header->code == NM_DBLCLK) {
            OnDblClk();
            return 0;
        }
    }
    return CDialog::WindowProc(message, wParam, lParam);
}

// Runs for a row losing the selection as well as for one gaining it. It therefore asks the list
// for the current selection instead of trusting the change, and empties the preview when there is
// none.
void CSqlLogDlg::OnItemChanged(const NMLISTVIEW* change)
{
    if (!(change->uChanged & LVIF_STATE))
        return;
    // The selection is reset first, so that it never refers to text already removed.
    m_previewText.m_disp.ResetSelection();
    m_previewText.ClearText();
    m_previewText.ResetUndo();
    const int row = m_list.GetNextItem(-1, LVNI_SELECTED);
    if (row >= 0 && m_history != nullptr) {
        m_selected = static_cast<int>(m_list.GetItemData(row));
        m_previewText.SetText(m_history->GetEntry(m_selected).m_sql.GetString());
        // Drops the loading itself from the undo steps, as the reset above did for the clearing.
        m_previewText.ResetUndo();
        m_okButton.EnableWindow(TRUE);
    } else {
        // m_selected keeps its old value here, so it means something only after the dialog has
        // ended with IDOK.
        m_okButton.EnableWindow(FALSE);
    }
    if (m_previewCtrl.GetSafeHwnd() != nullptr)
        m_previewCtrl.RecalcAllViews(FALSE);
}

void CSqlLogDlg::OnDblClk()
{
    // A double click beside the rows leaves nothing selected and must not end the dialog.
    const int row = m_list.GetNextItem(-1, LVNI_SELECTED);
    if (row < 0)
        return;
    m_selected = static_cast<int>(m_list.GetItemData(row));
    EndDialog(IDOK);
}

void CSqlLogDlg::OnSize(UINT type, int cx, int cy)
{
    CDialog::OnSize(type, cx, cy);
    // A size message can come before the controls exist.
    if (m_okButton.GetSafeHwnd() == nullptr || m_cancelButton.GetSafeHwnd() == nullptr)
        return;
    CRect ok;
    m_okButton.GetWindowRect(&ok);
    const int y = cy - ok.Height() - kGap;
    m_okButton.SetWindowPos(nullptr, cx / 2 - ok.Width() - kGap, y, 0, 0,
                            SWP_NOSIZE | SWP_NOZORDER);
    m_cancelButton.SetWindowPos(nullptr, cx / 2 + kGap, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    if (m_previewCtrl.GetSafeHwnd() != nullptr) {
        // With cy 400 and a button 23 high, y is 367 and the preview is 367 / 3 - 10 = 112 high,
        // from 245 to 357. The list gets 122 * 2 - 20 = 224, from 10 to 234, so the two never
        // overlap.
        const int height = y / 3 - kGap;
        m_previewCtrl.MoveWindow(kGap, y - height - kGap, cx - 2 * kGap, height);
    }
    if (m_list.GetSafeHwnd() != nullptr)
        m_list.MoveWindow(kGap, kGap, cx - 2 * kGap, (y / 3) * 2 - 2 * kGap);
}

void CSqlLogDlg::OnDestroy()
{
    // Has to come while the window still exists, since its size is read here.
    SaveWindowSize(this, kSqlLogSection);
    CDialog::OnDestroy();
}
