// The options sheet's second setup page: its controls, the format lists that keep a stored
// format of the user's own, and the object list choice.
#include "app/setup_page2.h"

#include "controls/common/combo_helpers.h"
#include "platform/ui/combo_box.h"
#include "platform/ui/ddx.h"
#include "settings/option_data.h"

namespace {

// Builds the second setup page and moves its values between controls and members. OnCreateControls
// makes the controls and fills the format lists, then OnInitDialog selects the stored formats,
// adding those a list lacks, and fills the object list. Checks, numbers and format texts pass
// through DoDataExchange, which checks the range of three of the numbers. The object list stays
// outside that exchange: its choice is set in OnInitDialog and read back in OnApply.
constexpr int kMaxFormatItems = 4;

// Ties a format's combo box to its label, member and ready-made items. Initialisers left out
// become null pointers, which the filling loop skips; a fifth item would not compile until
// kMaxFormatItems grows.
struct FormatSlot {
    UINT id;
    const WCHAR* label;
    CString CSetupPage2::*value;
    const WCHAR* items[kMaxFormatItems]; // the unused ones null
    bool keepsOwnText;                   // a stored text not in the list is added to it and chosen
};
const FormatSlot kFormats[] = {
    {IDC_SETUP_NLS_DATE_FORMAT,
     u"DATE型の書式",
     &CSetupPage2::m_nlsDateFormat,
     {u"YYYY-MM-DD", u"YYYY-MM-DD HH24:MI", u"YYYY-MM-DD HH24:MI:SS", u"YY-MM-DD"},
     true},
    {IDC_SETUP_NLS_TIMESTAMP_FORMAT,
     u"TIMESTAMP型の書式",
     &CSetupPage2::m_nlsTimestampFormat,
     {u"YYYY-MM-DD HH24:MI:SSXFF", u"YYYY-MM-DD"},
     true},
    {IDC_SETUP_NLS_TIMESTAMP_TZ_FORMAT,
     u"TIMESTAMP(TZ)型の書式",
     &CSetupPage2::m_nlsTimestampTzFormat,
     {u"YYYY-MM-DD HH24:MI:SSXFF TZH:TZM", u"YYYY-MM-DD HH24:MI:SS TZH:TZM",
      u"YYYY-MM-DD HH24:MI TZH:TZM"},
     true},
    {IDC_SETUP_TIMEZONE, u"TZ", &CSetupPage2::m_timezone, {u"+09:00", u"+00:00"}, true},
    // The blank item stands for no language; the session set-up trims it.
    {IDC_SETUP_NLS_DATE_LANGUAGE,
     u"NLS_DATE_LANGUAGE",
     &CSetupPage2::m_nlsDateLanguage,
     {u" ", u"AMERICAN", u"JAPANESE"},
     false},
};

// These texts are both what the list shows and what OnApply stores, so a reworded entry would no
// longer match a choice saved earlier.
const WCHAR* const kObjectListTypes[] = {u"", u"TABLE", u"VIEW", u"SYNONYM", u"TABLE|VIEW|SYNONYM"};

struct Setup2CheckSlot {
    UINT id;
    const WCHAR* label;
    int CSetupPage2::*value;
};
const Setup2CheckSlot kLoginChecks[] = {
    {IDC_SETUP_FILTER_SEARCH_COMMENT, u"オブジェクトリストのfilterで、コメントも検索対象にする",
     &CSetupPage2::m_filterSearchComment},
    {IDC_SETUP_LOGIN_CANCEL_EXIT, u"ログイン画面をキャンセルしたとき，アプリケーションを終了する",
     &CSetupPage2::m_whenLoginCancelExit},
    {IDC_SETUP_CONFIRM_LOGOUT,
     u"トランザクションがCOMMITされていないとき、ログアウトしてよいか確認する",
     &CSetupPage2::m_confirmLogoutInTransaction},
};

constexpr int kSetup2Columns = 4;

// Gives null when the page has no such control or it is not a combo box, so callers test the
// result before using it.
CComboBox* ComboOf(CWnd* page, UINT id)
{
    return dynamic_cast<CComboBox*>(page->GetDlgItem(static_cast<int>(id)));
}

} // namespace

CSetupPage2::CSetupPage2() : COptionPage(311, 377, u"設定(2)")
{
}

void CSetupPage2::OnCreateControls()
{
    OptionPageControls make(this, &m_controls);
    make.Label(u"接続時に表示するオブジェクトリスト", 0, 0, 2);
    make.Combo(IDC_SETUP_INIT_OBJECT_LIST, CBS_DROPDOWNLIST, 0, 2, 2);
    // Row 0 holds the object list. From here the counter moves on with each finished line, so a
    // line can be added without renumbering those below it.
    int row = 1;
    for (const Setup2CheckSlot& check : kLoginChecks)
        make.Check(check.id, check.label, row++);
    make.Label(u"実行結果欄のバッファサイズ(line)", row, 0, 3);
    make.Edit(IDC_SETUP_MAX_MSG_ROW, row++, 3);
    make.Label(u"起動時のエディタ欄の割合(%) (10～90)", row, 0, 3);
    make.Edit(IDC_SETUP_EDITOR_HEIGHT_RATE, row++, 3);
    make.Check(IDC_SETUP_EDITOR_HEIGHT_PREV, u"直前の画面と同じ割合で開く", row++, 1, 3);
    make.Label(u"テキスト貼付けの折り返し位置", row, 0, 3);
    make.Edit(IDC_SETUP_PASTE_LINE_SIZE, row++, 3);
    for (const FormatSlot& format : kFormats) {
        make.Label(format.label, row, 0, 2);
        // CBS_DROPDOWN lets the user type a format that is not offered. CBS_SORT orders the items,
        // so an item's place in kFormats is not its index in the list.
        CComboBox* combo =
            make.Combo(format.id, CBS_DROPDOWN | CBS_SORT | CBS_AUTOHSCROLL, row++, 2, 2);
        for (const WCHAR* item : format.items)
            if (item != nullptr)
                combo->AddString(item);
    }
    // The count of 3 includes the title's own row: title plus two edits. The buffer group below
    // has 6 for its title and five lines. A line added to a group needs its count raised too.
    make.Group(u"テキスト変換機能(VB)", row++, 3, 0, kSetup2Columns);
    make.Label(u"SQL変数名", row, 0, 2);
    make.Edit(IDC_SETUP_SQL_STMT_STR, row++, 2, 2);
    make.Label(u"改行文字列", row, 0, 2);
    make.Edit(IDC_SETUP_VB_CR_LF_STR, row++, 2, 2);
    make.Group(u"バッファサイズ", row++, 6, 0, kSetup2Columns);
    make.Label(u"1度にFetchするレコード数 (1 - 1000)", row, 0, 3);
    make.Edit(IDC_SETUP_FETCH_RECORD_CNT, row++, 3);
    make.Label(u"LONG型のバッファサイズ", row, 0, 3);
    make.Edit(IDC_SETUP_LONG_BUF_SIZE, row++, 3);
    make.Label(u"取得できるbyte数は buf_size - 1", row++, 0, kSetup2Columns);
    make.Label(u"CLOB型/Object型の\nバッファサイズ", row, 0, 3);
    make.Edit(IDC_SETUP_CLOB_BUF_SIZE, row++, 3);
    // For example, a buffer size of 2001 gives (2001 - 1) / 2 = 1000 characters.
    make.Label(u"CLOBで取得できる文字数は (buf_size - 1) / 2", row++, 0, kSetup2Columns);
    make.Group(u"UNICODE", row++, 3, 0, kSetup2Columns);
    make.Check(IDC_SETUP_NLS_UTF8, u"OracleとUnicode(UTF8)で通信する (Oracle Client 9.2以降で有効)",
               row++);
    make.Check(IDC_SETUP_REPLACE_WAVE_DASH, u"検索結果の'\u301C'を'～'に変換して表示する", row++);
    make.StretchRow(row);
    make.Finish();
}

BOOL CSetupPage2::OnInitDialog()
{
    // Runs before the selections below, so that they have the last word on what the lists show.
    CPropertyPage::OnInitDialog();
    for (const FormatSlot& format : kFormats) {
        CComboBox* combo = ComboOf(this, format.id);
        // The date language is passed over here: a stored language outside its list is not added
        // as an item.
        if (!format.keepsOwnText || combo == nullptr)
            continue;
        const CString& stored = this->*format.value;
        int found = combo->FindStringExact(-1, stored);
        if (found < 0) {
            // A stored "DD-MON-RR", say, is not among the four date formats, so it is added and
            // then selected. Its index is looked up again instead of being assumed.
            combo->InsertString(-1, stored);
            found = combo->FindStringExact(-1, stored);
        }
        combo->SetCurSel(found);
    }
    if (CComboBox* list = ComboOf(this, IDC_SETUP_INIT_OBJECT_LIST)) {
        for (const WCHAR* type : kObjectListTypes)
            list->AddString(type);
        list->SetCurSel(FindComboString(list, m_initObjectListType));
    }
    return TRUE;
}

void CSetupPage2::DoDataExchange(CDataExchange* dx)
{
    for (const Setup2CheckSlot& check : kLoginChecks)
        DDX_Check(dx, static_cast<int>(check.id), this->*check.value);
    DDX_Text(dx, IDC_SETUP_MAX_MSG_ROW, m_maxMsgRow);
    // Each range check directly follows the exchange of its own field: the value must have been
    // read first, and a failed check returns the user to the control exchanged last.
    DDV_MinMaxInt(dx, m_maxMsgRow, kMaxMsgRowRange.minimum, kMaxMsgRowRange.maximum);
    DDX_Text(dx, IDC_SETUP_EDITOR_HEIGHT_RATE, m_editorHeightRate);
    DDV_MinMaxUInt(dx, m_editorHeightRate, kEditorHeightRateRange.minimum,
                   kEditorHeightRateRange.maximum);
    DDX_Check(dx, IDC_SETUP_EDITOR_HEIGHT_PREV, m_editorHeightPrev);
    DDX_Text(dx, IDC_SETUP_PASTE_LINE_SIZE, m_pasteObjectNameLineSize);
    // Exchanges the combo box's text and not an index, so a typed format reaches the member as
    // well as a listed one.
    for (const FormatSlot& format : kFormats)
        DDX_CBString(dx, static_cast<int>(format.id), this->*format.value);
    DDX_Text(dx, IDC_SETUP_SQL_STMT_STR, m_sqlStmtStr);
    DDX_Text(dx, IDC_SETUP_VB_CR_LF_STR, m_vbCrLfStr);
    DDX_Text(dx, IDC_SETUP_FETCH_RECORD_CNT, m_fetchRecordCnt);
    DDV_MinMaxUInt(dx, m_fetchRecordCnt, kFetchRecordCntRange.minimum,
                   kFetchRecordCntRange.maximum);
    DDX_Text(dx, IDC_SETUP_LONG_BUF_SIZE, m_longReadBufSize);
    DDX_Text(dx, IDC_SETUP_CLOB_BUF_SIZE, m_clobReadBufSize);
    DDX_Check(dx, IDC_SETUP_NLS_UTF8, m_nlsUtf8);
    DDX_Check(dx, IDC_SETUP_REPLACE_WAVE_DASH, m_replaceWaveDash);
}

BOOL CSetupPage2::OnApply()
{
    // DoDataExchange does not cover this list, so its selection is fetched here, before the base
    // class applies the page. Without the control the member keeps its value.
    if (CComboBox* list = ComboOf(this, IDC_SETUP_INIT_OBJECT_LIST))
        m_initObjectListType = GetComboSelText(list);
    return CPropertyPage::OnApply();
}
