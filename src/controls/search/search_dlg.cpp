// The find dialog: its controls, history, find buttons and sizing.
#include "controls/search/search_dlg.h"

#include "platform/base/message_box.h"
#include "platform/base/profile_store.h"
#include "platform/ui/combo_box.h"
#include "platform/ui/cursor.h"
#include "platform/ui/ddx.h"
#include "platform/ui/dlg_controls.h"
#include "platform/ui/message_queue.h"

namespace {

// Runs a modal find dialog whose state exists three times: in the controls, in the members and in
// the record shared with the owner view. Opening goes from record and history to members to
// controls; a find goes back from controls to members to record, then sends the owner a message
// and takes its result as the outcome. The history is rewritten after every message sent. The find
// text moves through exchange_combo_text and the check boxes through UpdateData, so a full
// transfer needs both calls.
constexpr int kSearchMinWidth = 450;
constexpr const WCHAR* kSearchDlgSection = u"SEARCH_DLG";

const DialogTemplate kSearchTemplate = [] {
    DialogTemplate t;
    t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME;
    t.cx = 323;
    t.cy = 86;
    t.title = u"検索";
    return t;
}();

} // namespace

BEGIN_MESSAGE_MAP(CSearchDlg, CDialog)
ON_COMMAND(IDC_FIND_NEXT, OnFindNext)
ON_COMMAND(IDC_FIND_PREV, OnFindPrev)
ON_CONTROL(CBN_EDITCHANGE, IDC_FIND_TEXT, UpdateButtons)
ON_CONTROL(CBN_SELCHANGE, IDC_FIND_TEXT, OnSelectHistory)
END_MESSAGE_MAP()

CSearchDlg::CSearchDlg() : CDialog(&kSearchTemplate)
{
    SetDefID(IDC_FIND_NEXT);
}

CSearchDlg::~CSearchDlg()
{
    // The window goes here, while m_items still exists; member destructors run only after this
    // body.
    if (m_hWnd != nullptr)
        DestroyWindow();
}

void CSearchDlg::OnCreateControls()
{
    using K = DlgItemKind;
    m_items.Create(
        this, {
                  {IDC_STATIC_ITEM, K::Label, u"検索文字列", 7, 13, 45, 13},
                  {IDC_FIND_TEXT, K::Combo, nullptr, 59, 11, 163, 66},
                  {IDC_USE_REGEX, K::Check, u"正規表現(&E)", 7, 31, 141, 10},
                  {IDC_MATCH_CASE, K::Check, u"大文字・小文字を区別する(&U)", 7, 45, 141, 10},
                  {IDC_MATCH_WIDTH, K::Check, u"英数字の全角・半角を区別する(&W)", 7, 59, 190, 10},
                  {IDC_FIND_NEXT, K::DefButton, u"次を検索(&F)", 266, 7, 50, 14},
                  {IDC_FIND_PREV, K::Button, u"前を検索(&P)", 266, 23, 50, 14},
                  {IDCANCEL, K::Button, u"閉じる", 266, 39, 50, 14},
                  {IDC_HEIGHT_BUTTON, K::HiddenButton, u"ダイアログの高さ計算用 (非表示)", 179, 65,
                   137, 14},
              });
}

void CSearchDlg::DoDataExchange(CDataExchange* dx)
{
    DDX_Check(dx, IDC_MATCH_CASE, m_matchCase);
    DDX_Check(dx, IDC_USE_REGEX, m_useRegex);
    DDX_Check(dx, IDC_MATCH_WIDTH, m_matchWidth);
}

BOOL CSearchDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    if (!m_caption.IsEmpty())
        SetWindowText(m_caption);
    // The handle is kept beside the pointer so that IsWindow can later tell whether the owner
    // still exists without touching m_pOwner.
    m_ownerWnd = m_pOwner != nullptr ? m_pOwner->m_hWnd : nullptr;
    m_height = SearchDlgHeight(this);
    m_findText = m_pParam->find_text;
    m_matchCase = m_pParam->match_case;
    m_useRegex = m_pParam->use_regex;
    m_matchWidth = m_pParam->match_width;
    CComboBox* combo = m_items.Combo(IDC_FIND_TEXT);
    load_search_history(kSearchTextSection, m_bits, combo, SEARCH_HISTORY_MAX);
    if (m_findText.IsEmpty() && combo->GetCount() > 0)
        m_findText = CString(combo->GetLBText(0));
    // The options of the last search made, even when the view gave the text.
    BitsToChecks(combo->GetCount() > 0 ? m_bits[0] : 0, &m_useRegex, &m_matchCase, &m_matchWidth);
    GotoDlgCtrl(combo);
    exchange_combo_text(COMBO_PUT_TEXT, combo, m_findText);
    UpdateData(FALSE);
    // Reads the text back from the combo, so it has to follow the exchange that fills it.
    UpdateButtons();
    // A resize here reaches OnSize, which aligns the controls to the restored width.
    FixSearchDlgSize(this, LoadSearchDlgWidth(kSearchDlgSection), kSearchMinWidth, m_height);
    // FALSE because GotoDlgCtrl has already set the focus; TRUE would let the dialog manager move
    // it to the default control.
    return FALSE;
}

void CSearchDlg::OnOK()
{
    // The base OnOK is not called, so confirming the dialog searches and leaves it open.
    OnFindNext();
}

void CSearchDlg::OnCancel()
{
    SaveSearchDlgWidth(this, kSearchDlgSection);
    EndDialog(IDCANCEL);
}

void CSearchDlg::OnFindNext()
{
    // Only 0 closes the dialog. The -1 for an empty text or a vanished owner is non-zero and
    // counts as not found. Closing goes through OnCancel so that the width is stored on this way
    // out too.
    if (Find(1) == 0 && m_closeOnFound)
        OnCancel();
}

void CSearchDlg::OnFindPrev()
{
    Find(-1);
}

LRESULT CSearchDlg::Find(int direction)
{
    if (!IsWindow(m_ownerWnd)) {
        ShowWindow(SW_HIDE);
        return -1;
    }
    CWaitCursor wait;
    exchange_combo_text(COMBO_GET_TEXT, m_items.Combo(IDC_FIND_TEXT), m_findText);
    UpdateData(TRUE);
    if (m_findText.IsEmpty())
        return -1;
    m_pParam->find_text = m_findText;
    m_pParam->match_case = m_matchCase;
    m_pParam->match_width = m_matchWidth;
    m_pParam->use_regex = m_useRegex;
    m_pParam->direction = direction;
    // The message carries no parameters, so every field of the record must be filled before this
    // line. SendMessage returns after the owner's handler has run, which makes the result the
    // answer to this very search.
    LRESULT result = ::SendMessage(m_ownerWnd, m_message, 0, 0);
    // Done whatever the result, so a text that was not found enters the history as well.
    SaveHistory();
    GotoDlgCtrl(m_items.Combo(IDC_FIND_TEXT));
    return result;
}

void CSearchDlg::SaveHistory()
{
    SaveSearchTextHistory(m_items.Combo(IDC_FIND_TEXT), m_findText, m_useRegex, m_matchCase,
                          m_matchWidth, m_bits);
    UpdateData(FALSE);
    UpdateButtons();
}

void CSearchDlg::OnSelectHistory()
{
    // A pick changes only the members and the combo; UpdateData then carries the options to the
    // check boxes.
    if (PickSearchTextHistory(m_items.Combo(IDC_FIND_TEXT), m_bits, &m_findText, &m_useRegex,
                              &m_matchCase, &m_matchWidth))
        UpdateData(FALSE);
    UpdateButtons();
}

void CSearchDlg::UpdateButtons()
{
    exchange_combo_text(COMBO_GET_TEXT, m_items.Combo(IDC_FIND_TEXT), m_findText);
    BOOL enable = m_findText.IsEmpty() ? FALSE : TRUE;
    m_items.Button(IDC_FIND_NEXT)->EnableWindow(enable);
    m_items.Button(IDC_FIND_PREV)->EnableWindow(enable);
}

void CSearchDlg::RecalcLayout()
{
    AlignSearchDlgControls(this, {IDC_FIND_NEXT, IDC_FIND_PREV, IDCANCEL}, {IDC_FIND_TEXT});
}

void CSearchDlg::OnSize(UINT type, int cx, int cy)
{
    CDialog::OnSize(type, cx, cy);
    // A size message can come before the controls are made; AlignSearchDlgControls returns without
    // doing anything then.
    RecalcLayout();
}

void CSearchDlg::OnShowWindow(BOOL show, UINT status)
{
    CDialog::OnShowWindow(show, status);
    if (!show)
        return;
    CenterSearchDlg(this, m_pOwner != nullptr && IsWindow(m_ownerWnd) ? m_pOwner : nullptr);
    GotoDlgCtrl(m_items.Combo(IDC_FIND_TEXT));
}
