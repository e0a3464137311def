// The replace dialog: its controls, the range choice, the four actions and the histories.
#include "controls/search/replace_dlg.h"

#include "platform/base/message_box.h"
#include "platform/ui/combo_box.h"
#include "platform/ui/cursor.h"
#include "platform/ui/ddx.h"
#include "platform/ui/dlg_controls.h"
#include "platform/ui/message_queue.h"

namespace {

constexpr int kMinWidth = 461;
constexpr const WCHAR* kReplaceDlgSection = u"REPLACE_DLG";

// The thick frame lets the user resize the dialog, which is why it has OnSize, RecalcLayout and a
// saved width.
const DialogTemplate kReplaceTemplate = [] {
    DialogTemplate t;
    t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME;
    t.cx = 329;
    t.cy = 114;
    t.title = u"置換";
    return t;
}();

} // namespace

BEGIN_MESSAGE_MAP(CReplaceDlg, CDialog)
ON_COMMAND(IDC_FIND_NEXT, OnFindNext)
ON_COMMAND(IDC_FIND_PREV, OnFindPrev)
ON_COMMAND(IDC_REPLACE, OnReplace)
ON_COMMAND(IDC_REPLACE_ALL, OnReplaceAll)
ON_COMMAND(IDC_RANGE_SELECTION, UpdateButtons)
ON_COMMAND(IDC_RANGE_WHOLE, UpdateButtons)
ON_CONTROL(CBN_EDITCHANGE, IDC_FIND_TEXT, UpdateButtons)
ON_CONTROL(CBN_EDITCHANGE, IDC_REPLACE_TEXT, UpdateButtons)
ON_CONTROL(CBN_SELCHANGE, IDC_FIND_TEXT, OnSelectHistory)
END_MESSAGE_MAP()

CReplaceDlg::CReplaceDlg() : CDialog(&kReplaceTemplate)
{
    SetDefID(IDC_FIND_NEXT);
}

CReplaceDlg::~CReplaceDlg()
{
    // The window must go before the members do, since its handlers use m_items and the texts.
    if (m_hWnd != nullptr)
        DestroyWindow();
}

void CReplaceDlg::OnCreateControls()
{
    using K = DlgItemKind;
    m_items.Create(this,
                   {
                       {IDC_STATIC_ITEM, K::Label, u"検索文字列", 7, 14, 54, 13},
                       {IDC_STATIC_ITEM, K::Label, u"置換後の文字列", 7, 32, 59, 13},
                       {IDC_FIND_TEXT, K::Combo, nullptr, 70, 11, 195, 66},
                       {IDC_REPLACE_TEXT, K::Combo, nullptr, 70, 29, 195, 66},
                       {IDC_USE_REGEX, K::Check, u"正規表現(&E)", 7, 53, 102, 10},
                       {IDC_MATCH_CASE, K::Check, u"大文字・小文字を区別する(&U)", 7, 68, 122, 10},
                       {IDC_REPLACE_MATCH_WIDTH, K::Check, u"英数字の全角・半角を区別する(&W)", 7,
                        82, 158, 10},
                       {IDC_STATIC_ITEM, K::Group, u"範囲", 169, 49, 76, 42},
                       {IDC_RANGE_SELECTION, K::RadioFirst, u"選択範囲", 175, 62, 60, 9},
                       {IDC_RANGE_WHOLE, K::Radio, u"全体", 175, 75, 61, 9},
                       {IDC_FIND_NEXT, K::DefButton, u"次を検索(&F)", 272, 7, 50, 14},
                       {IDC_FIND_PREV, K::Button, u"前を検索(&P)", 272, 23, 50, 14},
                       {IDC_REPLACE, K::Button, u"置換(&R)", 272, 39, 50, 14},
                       {IDC_REPLACE_ALL, K::Button, u"全て置換(&A)", 272, 55, 50, 14},
                       {IDCANCEL, K::Button, u"閉じる", 272, 71, 50, 14},
                       {IDC_HEIGHT_BUTTON, K::HiddenButton, u"ダイアログの高さ計算用 (非表示)", 185,
                        93, 137, 14},
                   });
}

void CReplaceDlg::DoDataExchange(CDataExchange* dx)
{
    DDX_Check(dx, IDC_MATCH_CASE, m_matchCase);
    DDX_Check(dx, IDC_USE_REGEX, m_useRegex);
    // The two range buttons are exchanged as one index counted from the first of the group, so
    // their order in OnCreateControls must fit the REPLACE_RANGE_ constants.
    DDX_Radio(dx, IDC_RANGE_SELECTION, m_range);
    DDX_Check(dx, IDC_REPLACE_MATCH_WIDTH, m_matchWidth);
}

// Takes the starting values from the shared record, fills gaps from the histories, and then writes
// everything to the controls.
BOOL CReplaceDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_ownerWnd = m_pOwner != nullptr ? m_pOwner->m_hWnd : nullptr;
    // Measured before the dialog is resized; FixSearchDlgSize gets this height at the end,
    // together with the saved width.
    m_height = SearchDlgHeight(this);
    m_findText = m_pParam->find_text;
    m_replaceText = m_pParam->replace_text;
    m_matchCase = m_pParam->match_case;
    m_matchWidth = m_pParam->match_width;
    m_useRegex = m_pParam->use_regex;
    // Without a selection only the whole text can be the range.
    m_range =
        m_pParam->in_selection && !m_noSelection ? REPLACE_RANGE_SELECTION : REPLACE_RANGE_WHOLE;
    if (m_noSelection)
        m_items.Button(IDC_RANGE_SELECTION)->EnableWindow(FALSE);
    LoadHistory();
    CComboBox* find = m_items.Combo(IDC_FIND_TEXT);
    CComboBox* replace = m_items.Combo(IDC_REPLACE_TEXT);
    // An empty find text is replaced by the first history entry along with its options. The
    // replacement text below falls back on its own, as its history has no options.
    if (m_findText.IsEmpty() && find->GetCount() > 0) {
        m_findText = CString(find->GetLBText(0));
        BitsToChecks(m_bits[0], &m_useRegex, &m_matchCase, &m_matchWidth);
    }
    if (m_replaceText.IsEmpty() && replace->GetCount() > 0)
        m_replaceText = CString(replace->GetLBText(0));
    GotoDlgCtrl(find);
    exchange_combo_text(COMBO_PUT_TEXT, find, m_findText);
    exchange_combo_text(COMBO_PUT_TEXT, replace, m_replaceText);
    // Must come before UpdateButtons, which starts by reading the controls back and would
    // overwrite the members with stale values.
    UpdateData(FALSE);
    UpdateButtons();
    FixSearchDlgSize(this, LoadSearchDlgWidth(kReplaceDlgSection), kMinWidth, m_height);
    return FALSE;
}

// Fills both lists. m_bits[i] holds the options of find entry i; the replacement history passes
// nullptr because it has none.
void CReplaceDlg::LoadHistory()
{
    load_search_history(kSearchTextSection, m_bits, m_items.Combo(IDC_FIND_TEXT),
                        SEARCH_HISTORY_MAX);
    load_search_history(kReplaceTextSection, nullptr, m_items.Combo(IDC_REPLACE_TEXT),
                        SEARCH_HISTORY_MAX);
}

// Overwrites the text, option and range members from the controls. The result depends on the find
// text alone, so an empty replacement is accepted.
bool CReplaceDlg::ReadControls()
{
    exchange_combo_text(COMBO_GET_TEXT, m_items.Combo(IDC_FIND_TEXT), m_findText);
    exchange_combo_text(COMBO_GET_TEXT, m_items.Combo(IDC_REPLACE_TEXT), m_replaceText);
    UpdateData(TRUE);
    return !m_findText.IsEmpty();
}

// Leaves direction and replace_all alone; each action sets what it needs after this call and
// before Send.
void CReplaceDlg::StoreParam()
{
    m_pParam->find_text = m_findText;
    m_pParam->replace_text = m_replaceText;
    m_pParam->match_case = m_matchCase;
    m_pParam->match_width = m_matchWidth;
    m_pParam->use_regex = m_useRegex;
    m_pParam->in_selection = m_range == REPLACE_RANGE_SELECTION ? 1 : 0;
}

// The owner finds its input in the record, which must be complete by now. SendMessage waits for
// the owner, so the history is saved after the action is done.
void CReplaceDlg::Send(UINT message)
{
    ::SendMessage(m_ownerWnd, message, 0, 0);
    SaveHistory();
}

void CReplaceDlg::OnFindNext()
{
    CWaitCursor wait;
    if (!ReadControls())
        return;
    StoreParam();
    m_pParam->direction = 1;
    Send(m_findMessage);
}

void CReplaceDlg::OnFindPrev()
{
    CWaitCursor wait;
    if (!ReadControls())
        return;
    StoreParam();
    // The sole difference from OnFindNext: -1 searches backward.
    m_pParam->direction = -1;
    Send(m_findMessage);
}

void CReplaceDlg::OnReplace()
{
    // OnOK calls this method directly and not through the button, so a disabled button has to be
    // checked here.
    if (!m_items.Button(IDC_REPLACE)->IsWindowEnabled())
        return;
    CWaitCursor wait;
    if (!ReadControls())
        return;
    StoreParam();
    m_pParam->direction = 1;
    // One replace and replace all send the same message; this flag tells them apart and must be
    // set each time, as the record keeps its last value.
    m_pParam->replace_all = 0;
    Send(m_replaceMessage);
    GotoDlgCtrl(m_items.Combo(IDC_FIND_TEXT));
}

// Works with either range, which the owner reads from in_selection.
void CReplaceDlg::OnReplaceAll()
{
    CWaitCursor wait;
    if (!ReadControls())
        return;
    StoreParam();
    m_pParam->direction = 1;
    m_pParam->replace_all = 1;
    Send(m_replaceMessage);
}

// Enter replaces once and keeps the dialog open, because the base OnOK is not called.
void CReplaceDlg::OnOK()
{
    OnReplace();
}

void CReplaceDlg::OnCancel()
{
    // The width is read from the window, so it is saved before the dialog ends.
    SaveSearchDlgWidth(this, kReplaceDlgSection);
    EndDialog(IDCANCEL);
}

// Saves both texts, then reloads both lists so that m_bits matches the new order of the entries.
// The texts and options are put back before UpdateButtons reads the controls.
void CReplaceDlg::SaveHistory()
{
    CComboBox* find = m_items.Combo(IDC_FIND_TEXT);
    CComboBox* replace = m_items.Combo(IDC_REPLACE_TEXT);
    save_search_history(kSearchTextSection, m_findText,
                        search_history_bits(m_useRegex, m_matchCase, m_matchWidth),
                        SEARCH_HISTORY_MAX, TRUE);
    save_search_history(kReplaceTextSection, m_replaceText, 0, SEARCH_HISTORY_MAX, FALSE);
    LoadHistory();
    exchange_combo_text(COMBO_PUT_TEXT, find, m_findText);
    exchange_combo_text(COMBO_PUT_TEXT, replace, m_replaceText);
    UpdateData(FALSE);
    UpdateButtons();
}

void CReplaceDlg::OnSelectHistory()
{
    CComboBox* find = m_items.Combo(IDC_FIND_TEXT);
    int index = find->GetCurSel();
    // No choice gives a negative index. The upper bound keeps the access to m_bits inside the
    // array.
    if (index >= 0 && index < SEARCH_HISTORY_MAX) {
        // Taken from the list, since the edit part of a combo box still shows the old text during
        // CBN_SELCHANGE.
        m_findText = CString(find->GetLBText(index));
        BitsToChecks(m_bits[index], &m_useRegex, &m_matchCase, &m_matchWidth);
        exchange_combo_text(COMBO_GET_TEXT, m_items.Combo(IDC_REPLACE_TEXT), m_replaceText);
        exchange_combo_text(COMBO_PUT_TEXT, find, m_findText);
        // Shows the picked options before UpdateButtons runs; it reads the check boxes and would
        // otherwise bring the old ones back.
        UpdateData(FALSE);
    }
    UpdateButtons();
}

// Reads the controls first, so the members must already have been written to them. With a find
// text and the selection as range, replace all is the one action enabled; finding and single
// replacing also need the whole text as range. An empty find text disables all four.
void CReplaceDlg::UpdateButtons()
{
    bool hasText = ReadControls();
    bool whole = m_range == REPLACE_RANGE_WHOLE;
    m_items.Button(IDC_REPLACE_ALL)->EnableWindow(hasText ? TRUE : FALSE);
    for (UINT id : {IDC_FIND_NEXT, IDC_FIND_PREV, IDC_REPLACE})
        m_items.Button(id)->EnableWindow(hasText && whole ? TRUE : FALSE);
}

void CReplaceDlg::RecalcLayout()
{
    AlignSearchDlgControls(this,
                           {IDC_FIND_NEXT, IDC_FIND_PREV, IDC_REPLACE, IDC_REPLACE_ALL, IDCANCEL},
                           {IDC_FIND_TEXT, IDC_REPLACE_TEXT});
}

// Repositions the controls on each size change, after the base class has handled it.
void CReplaceDlg::OnSize(UINT type, int cx, int cy)
{
    CDialog::OnSize(type, cx, cy);
    RecalcLayout();
}

void CReplaceDlg::OnShowWindow(BOOL show, UINT status)
{
    CDialog::OnShowWindow(show, status);
    // Skipped on hiding, and when the owner window is gone and there is nothing to center on.
    if (show && IsWindow(m_ownerWnd))
        CenterSearchDlg(this, m_pOwner);
}
