// The filter dialog: its controls, the search and run actions, the history and the condition.
#include "controls/search/filter_dlg.h"

#include "platform/base/message_box.h"
#include "platform/base/profile_store.h"
#include "platform/ui/combo_box.h"
#include "platform/ui/cursor.h"
#include "platform/ui/ddx.h"
#include "platform/ui/dlg_controls.h"
#include "platform/ui/message_queue.h"

namespace {

constexpr const WCHAR* kDlgSection = u"FILTER_DLG";
constexpr const WCHAR* kActionKey = u"ACTION";

const DialogTemplate kTemplate = [] {
    DialogTemplate t;
    t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
    t.cx = 337;
    t.cy = 103;
    t.title = u"フィルタ";
    return t;
}();

} // namespace

// Typing in the find box just updates the search button, while picking a history entry also brings
// back its options.
BEGIN_MESSAGE_MAP(CFilterDlg, CDialog)
ON_COMMAND(IDC_FIND_NEXT, OnSearch)
ON_COMMAND(IDC_FILTER_RUN, OnRun)
ON_CONTROL(CBN_EDITCHANGE, IDC_FIND_TEXT, UpdateSearchButton)
ON_CONTROL(CBN_SELCHANGE, IDC_FIND_TEXT, OnSelectHistory)
END_MESSAGE_MAP()

CFilterDlg::CFilterDlg() : CDialog(&kTemplate)
{
    SetDefID(IDC_FIND_NEXT);
}

CFilterDlg::~CFilterDlg()
{
    // Destroys the window while this class's members still exist, because messages sent during
    // destruction can reach its handlers.
    if (m_hWnd != nullptr)
        DestroyWindow();
}

void CFilterDlg::OnCreateControls()
{
    using K = DlgItemKind;
    m_items.Create(
        this,
        {
            {IDC_STATIC_ITEM, K::Label, u"検索文字列", 7, 13, 42, 13},
            {IDC_FIND_TEXT, K::Combo, nullptr, 54, 11, 219, 66},
            {IDC_USE_REGEX, K::Check, u"正規表現(&E)", 7, 36, 106, 10},
            {IDC_MATCH_CASE, K::Check, u"大文字・小文字を区別する(&U)", 7, 51, 162, 10},
            {IDC_FILTER_MATCH_WIDTH, K::Check, u"英数字の全角・半角を区別する(&W)", 7, 65, 190, 10},
            {IDC_STATIC_ITEM, K::Label, u"条件", 8, 83, 42, 13},
            {IDC_FILTER_CONDITION, K::DropList, nullptr, 54, 81, 149, 43},
            {IDC_FIND_NEXT, K::DefButton, u"検索(&F)", 283, 7, 50, 14},
            {IDC_FILTER_RUN, K::Button, u"実行(&R)", 283, 23, 50, 14},
            {IDCANCEL, K::Button, u"閉じる", 283, 39, 50, 14},
            {IDC_HEIGHT_BUTTON, K::HiddenButton, u"ダイアログの高さ計算用 (非表示)", 200, 85, 137,
             14},
        });
    // The position in the list is the value of m_condition, so the order must match
    // FILTER_KEEP_MATCHING (0) and FILTER_DELETE_MATCHING (1).
    CComboBox* condition = m_items.Combo(IDC_FILTER_CONDITION);
    condition->AddString(u"検索結果に一致する行を抽出する");
    condition->AddString(u"検索結果に一致する行を削除する");
}

// The find text is not exchanged here. It goes through exchange_combo_text, so reading the whole
// dialog takes both calls.
void CFilterDlg::DoDataExchange(CDataExchange* dx)
{
    DDX_Check(dx, IDC_MATCH_CASE, m_matchCase);
    DDX_Check(dx, IDC_USE_REGEX, m_useRegex);
    DDX_CBIndex(dx, IDC_FILTER_CONDITION, m_condition);
    DDX_Check(dx, IDC_FILTER_MATCH_WIDTH, m_matchWidth);
}

BOOL CFilterDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_ownerWnd = m_pOwner != nullptr ? m_pOwner->m_hWnd : nullptr;
    m_findText = m_pParam->find_text;
    m_useRegex = m_pParam->use_regex;
    m_matchCase = m_pParam->match_case;
    m_matchWidth = m_pParam->match_width;
    CComboBox* combo = m_items.Combo(IDC_FIND_TEXT);
    load_search_history(kSearchTextSection, m_bits, combo, SEARCH_HISTORY_MAX);
    // With no text handed in, the dialog starts with the first history entry and the options saved
    // with it; m_bits[0] belongs to list item 0.
    if (m_findText.IsEmpty() && combo->GetCount() > 0) {
        m_findText = CString(combo->GetLBText(0));
        BitsToChecks(m_bits[0], &m_useRegex, &m_matchCase, &m_matchWidth);
    }
    m_condition = GetProfileInt(kDlgSection, kActionKey, FILTER_KEEP_MATCHING);
    GotoDlgCtrl(combo);
    exchange_combo_text(COMBO_PUT_TEXT, combo, m_findText);
    UpdateData(FALSE);
    // Reads the controls straight back, so the members hold what the controls accepted.
    UpdateData(TRUE);
    UpdateSearchButton();
    // FALSE tells the dialog manager that the focus is already set; TRUE would let it choose the
    // control.
    return FALSE;
}

// Enter searches and leaves the dialog open, as the base OnOK is not called.
void CFilterDlg::OnOK()
{
    OnSearch();
}

void CFilterDlg::StoreParam()
{
    m_pParam->find_text = m_findText;
    m_pParam->match_case = m_matchCase;
    m_pParam->match_width = m_matchWidth;
    m_pParam->use_regex = m_useRegex;
}

bool CFilterDlg::Send(UINT message, bool filter)
{
    // Without a living owner nobody can take the message, so the dialog hides itself.
    if (!IsWindow(m_ownerWnd)) {
        ShowWindow(SW_HIDE);
        return false;
    }
    CWaitCursor wait;
    exchange_combo_text(COMBO_GET_TEXT, m_items.Combo(IDC_FIND_TEXT), m_findText);
    UpdateData(TRUE);
    // By now the members are up to date, but the shared record is still untouched.
    if (m_findText.IsEmpty())
        return false;
    // The message carries no arguments, so the record must be filled before it goes out.
    // SendMessage returns after the owner has handled it, and the history is saved after that.
    StoreParam();
    // The filter deletes the matching lines (1) or, to keep only those, the others (0).
    m_pParam->direction = !filter || m_condition == FILTER_DELETE_MATCHING ? 1 : 0;
    ::SendMessage(m_ownerWnd, message, 0, 0);
    SaveHistory();
    return true;
}

void CFilterDlg::OnSearch()
{
    if (Send(m_findMessage, false))
        GotoDlgCtrl(m_items.Combo(IDC_FIND_TEXT));
}

void CFilterDlg::OnRun()
{
    if (!Send(m_filterMessage, true))
        return;
    // The condition is remembered only when the filter was sent, so a run with an empty text
    // leaves the stored choice alone.
    WriteProfileInt(kDlgSection, kActionKey, m_condition);
    GotoDlgCtrl(m_items.Combo(IDC_FIND_TEXT));
}

void CFilterDlg::SaveHistory()
{
    SaveSearchTextHistory(m_items.Combo(IDC_FIND_TEXT), m_findText, m_useRegex, m_matchCase,
                          m_matchWidth, m_bits);
    UpdateSearchButton();
}

// The picked text and options are written to the controls if an entry was really taken; the button
// is updated either way.
void CFilterDlg::OnSelectHistory()
{
    if (PickSearchTextHistory(m_items.Combo(IDC_FIND_TEXT), m_bits, &m_findText, &m_useRegex,
                              &m_matchCase, &m_matchWidth))
        UpdateData(FALSE);
    UpdateSearchButton();
}

// Refreshes m_findText from the box as a side effect. The run button is not disabled for an empty
// text; Send rejects that case.
void CFilterDlg::UpdateSearchButton()
{
    exchange_combo_text(COMBO_GET_TEXT, m_items.Combo(IDC_FIND_TEXT), m_findText);
    m_items.Button(IDC_FIND_NEXT)->EnableWindow(m_findText.IsEmpty() ? FALSE : TRUE);
}

void CFilterDlg::OnShowWindow(BOOL show, UINT status)
{
    CDialog::OnShowWindow(show, status);
    if (!show)
        return;
    // Centering needs a living owner, while the find box gets the focus on every show.
    if (IsWindow(m_ownerWnd))
        CenterSearchDlg(this, m_pOwner);
    GotoDlgCtrl(m_items.Combo(IDC_FIND_TEXT));
}
