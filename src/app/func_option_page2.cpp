// The options sheet's second function page: its controls and the object-type check list.
#include "app/func_option_page2.h"

#include "oracle/identifier_utils.h"
#include "platform/ui/combo_box.h"
#include "platform/ui/ddx.h"
#include "settings/option_data.h"
#include "platform/ui/list_ctrl.h"

#include <initializer_list>

namespace {

// Builds the page largely from three tables of check boxes, in which each row ties a control id
// and label to the int member it edits. OnCreateControls and DoDataExchange walk the same tables,
// so a row added to one of them gets both its control and its data exchange. The object types take
// another path: OnInitDialog ticks the list rows from m_cot, and OnApply copies the ticks back,
// because DoDataExchange does not touch the list.
struct Func2CheckSlot {
    UINT id;
    const WCHAR* label;
    int CFuncOptionPage2::*value;
};
const Func2CheckSlot kSourceChecks[] = {
    {IDC_FUNC_OPT_GET_GRANT_SQL, u"権限(GRANT SQL)も出力する", &CFuncOptionPage2::m_getGrantSql},
    {IDC_FUNC_OPT_GET_BODY_SQL, u"packageなどのソース取得時に，package bodyも同時に取得する",
     &CFuncOptionPage2::m_getBodySql},
};
const Func2CheckSlot kCompletionChecks[] = {
    {IDC_FUNC_OPT_TABLE_NAME_COMPLETION, u"オブジェクト名を補完",
     &CFuncOptionPage2::m_tableNameCompletion},
    {IDC_FUNC_OPT_COLUMN_NAME_COMPLETION, u"カラム名を補完",
     &CFuncOptionPage2::m_columnNameCompletion},
    {IDC_FUNC_OPT_PUBLIC_SYNONYM_COMPLETION, u"PUBLIC SYNONYMを補完",
     &CFuncOptionPage2::m_publicSynonymCompletion},
    {IDC_FUNC_OPT_PLSQL_COMPLETION, u"PL/SQL変数名を補完", &CFuncOptionPage2::m_plsqlCompletion},
    {IDC_FUNC_OPT_ALIAS_COMPLETION, u"Table Alias名を補完",
     &CFuncOptionPage2::m_tableAliasNameCompletion},
};
const Func2CheckSlot kAssistChecks[] = {
    {IDC_FUNC_OPT_KEYWORD_WINDOW, u"キーワード補完で，補完候補をウィンドウ表示する",
     &CFuncOptionPage2::m_useKeywordWindow},
    {IDC_FUNC_OPT_CODE_ASSIST, u"'．'入力時にSQL入力支援機能を有効にする",
     &CFuncOptionPage2::m_enableCodeAssist},
    {IDC_FUNC_OPT_CODE_ASSIST_DB_LINK, u"'@'入力時にSQL入力支援機能を有効にする",
     &CFuncOptionPage2::m_enableCodeAssistDbLink},
    {IDC_FUNC_OPT_PARAM_ASSIST, u"'('入力時に関数パラメータ表示機能を有効にする",
     &CFuncOptionPage2::m_enableParamAssist},
    {IDC_FUNC_OPT_GRAY_CANDIDATE, u"入力中のテキストに一致しない候補は色を薄くする",
     &CFuncOptionPage2::m_enableCodeAssistGrayCandidate},
    {IDC_FUNC_OPT_INCR_SEARCH, u"選択候補をテキストの入力によって動的に絞り込む",
     &CFuncOptionPage2::m_enableCodeAssistIncrSearch},
    {IDC_FUNC_OPT_COMMENT_ON_ASSIST, u"補完ウィンドウにTable/Columnのコメントを表示する",
     &CFuncOptionPage2::m_dispCommentOnCodeAssist},
};

constexpr int kFunc2Columns = 4;
constexpr int kTypeColumnWidth = 200;

void AddItems(CComboBox* combo, std::initializer_list<const WCHAR*> items)
{
    for (const WCHAR* item : items)
        combo->AddString(item);
}

} // namespace

CFuncOptionPage2::CFuncOptionPage2() : COptionPage(279, 348, u"機能(2)")
{
}

void CFuncOptionPage2::OnCreateControls()
{
    OptionPageControls make(this, &m_controls);
    // The height of 5 is fixed: the title on row 0, the two drop-down lists on rows 1 and 2, and
    // the two kSourceChecks entries on rows 3 and 4. Another entry in that table needs a larger
    // number here.
    make.Group(u"オブジェクトのソースを取得", 0, 5, 0, kFunc2Columns);
    make.Label(u"オブジェクト名の書式", 1, 0, 2);
    // The order of the items is part of the setting, because DDX_CBIndex exchanges the selected
    // index. Item 0 has to stay the bare name and item 1 the name with its schema.
    AddItems(make.Combo(IDC_FUNC_OPT_OBJECT_NAME_FORMAT, CBS_DROPDOWNLIST, 1, 2, 2),
             {u"オブジェクト名", u"スキーマ名.オブジェクト名"});
    make.Label(u"Storage句の書式", 2, 0, 2);
    AddItems(make.Combo(IDC_FUNC_OPT_STORAGE_FORMAT, CBS_DROPDOWNLIST, 2, 2, 2),
             {u"詳細", u"簡易(INITRANS,FREELISTなどを省略)"});
    int row = 3;
    for (const Func2CheckSlot& check : kSourceChecks)
        make.Check(check.id, check.label, row++);
    // The title takes row 5, so the check boxes start at row 6, which listRow keeps for the right
    // half of the group.
    const int completionGroup = row++;
    const int listRow = row;
    for (const Func2CheckSlot& check : kCompletionChecks)
        make.Check(check.id, check.label, row++, 0, 2);
    make.Label(u"補完するオブジェクト", listRow, 2, 2);
    // The list fills the right half beside the check boxes, under its label. With five completion
    // entries row is now 11 and listRow 6, so the list starts at row 7 and is 11 - 6 - 1 = 4 rows
    // high, ending level with the last check box.
    make.List(IDC_FUNC_OPT_OBJECT_TYPES, LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS,
              listRow + 1, 2, row - listRow - 1, 2);
    make.Check(IDC_FUNC_OPT_ESC_CANCEL,
               u"ESCをキーワード補完に割り当てているとき，2回目のESCでキャンセルする", row++);
    // The frame is made after its contents because its height is known only now: 12 - 5 = 7 rows.
    make.Group(u"キーワード補完", completionGroup, row - completionGroup, 0, kFunc2Columns);
    const int assistGroup = row++;
    for (const Func2CheckSlot& check : kAssistChecks)
        make.Check(check.id, check.label, row++);
    make.Label(u"カラムリストのソート順", row, 0, 2);
    AddItems(make.Combo(IDC_FUNC_OPT_SORT_COLUMN_KEY, CBS_DROPDOWNLIST, row++, 2, 2),
             {u"カラム名", u"カラムID"});
    make.Label(u"カラムリストの表示数 (10 - 30)", row, 0, 3);
    make.Edit(IDC_FUNC_OPT_DISP_CNT, row++, 3);
    make.Label(u"コメント列の最大幅 (200 - 1000)", row, 0, 3);
    make.Edit(IDC_FUNC_OPT_MAX_COMMENT_WIDTH, row++, 3);
    make.Group(u"SQL入力支援", assistGroup, row - assistGroup, 0, kFunc2Columns);
    make.StretchRow(row);
    make.Finish();
}

BOOL CFuncOptionPage2::OnInitDialog()
{
    CPropertyPage::OnInitDialog();
    auto* list = dynamic_cast<CListCtrl*>(GetDlgItem(IDC_FUNC_OPT_OBJECT_TYPES));
    if (list == nullptr)
        return TRUE;
    list->InsertColumn(0, u"OBJECT TYPE", 0, kTypeColumnWidth);
    list->SetExtendedStyle(LVS_EX_CHECKBOXES);
    // The loop indexes both g_cot_types and m_cot, so kCotTypeCount must not be greater than
    // kCotCount, the size of m_cot.
    for (int i = 0; i < kCotTypeCount; ++i) {
        const int item = list->InsertItem(i, g_cot_types[i]);
        // The type index travels with the row, so OnApply can find the m_cot entry without relying
        // on the row's position.
        list->SetItemData(item, static_cast<UINT_PTR>(i));
        list->SetCheck(item, m_cot[i] != 0 ? TRUE : FALSE);
    }
    return TRUE;
}

void CFuncOptionPage2::DoDataExchange(CDataExchange* dx)
{
    DDX_CBIndex(dx, IDC_FUNC_OPT_OBJECT_NAME_FORMAT, m_objectNameFormat);
    DDX_CBIndex(dx, IDC_FUNC_OPT_STORAGE_FORMAT, m_storageFormat);
    for (const Func2CheckSlot& check : kSourceChecks)
        DDX_Check(dx, static_cast<int>(check.id), this->*check.value);
    for (const Func2CheckSlot& check : kCompletionChecks)
        DDX_Check(dx, static_cast<int>(check.id), this->*check.value);
    DDX_Check(dx, IDC_FUNC_OPT_ESC_CANCEL, m_keywordCompletionEscCancel);
    for (const Func2CheckSlot& check : kAssistChecks)
        DDX_Check(dx, static_cast<int>(check.id), this->*check.value);
    DDX_CBIndex(dx, IDC_FUNC_OPT_SORT_COLUMN_KEY, m_sortColumnKey);
    DDX_Text(dx, IDC_FUNC_OPT_DISP_CNT, m_dispCnt);
    // The check works on the member, so on the way back from the controls it has to follow the
    // DDX_Text that fills it. The limits printed in the labels are plain text and do not follow
    // the range constants.
    DDV_MinMaxInt(dx, m_dispCnt, kDispCntRange.minimum, kDispCntRange.maximum);
    DDX_Text(dx, IDC_FUNC_OPT_MAX_COMMENT_WIDTH, m_maxCommentDispWidth);
    DDV_MinMaxInt(dx, m_maxCommentDispWidth, kCommentDispWidthRange.minimum,
                  kCommentDispWidthRange.maximum);
}

BOOL CFuncOptionPage2::OnApply()
{
    // A page that was never shown has no list, and m_cot then keeps the values it was given.
    if (auto* list = dynamic_cast<CListCtrl*>(GetDlgItem(IDC_FUNC_OPT_OBJECT_TYPES))) {
        for (int item = 0; item < list->GetItemCount(); ++item) {
            const auto type = static_cast<int>(list->GetItemData(item));
            // Item data outside the array is skipped, so it cannot write past m_cot.
            if (type >= 0 && type < kCotCount)
                m_cot[type] = list->GetCheck(item) ? 1 : 0;
        }
    }
    return CPropertyPage::OnApply();
}
