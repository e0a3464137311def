// The options sheet's second editor page: one check box per behaviour.
#include "app/editor_option_page2.h"

#include "platform/ui/ddx.h"

namespace {

// One table drives the whole page: OnCreateControls makes a check box for each row, and
// DoDataExchange moves each box's state to or from the field named in the same row.
struct EditorCheckSlot {
    UINT id;
    const WCHAR* label;
    int CEditorOptionPage2::*value;
};
// Table order is screen order. The doubled && shows as one &, since a single one would mark a
// shortcut letter.
const EditorCheckSlot kEditorChecks[] = {
    {IDC_EDIT_OPT_COPY_LOWER_NAME, u"オブジェクト名を小文字でコピー",
     &CEditorOptionPage2::m_copyLowerName},
    {IDC_EDIT_OPT_COPY_QUOTED_NAME, u"オブジェクト名を常にダブルクオートで囲んでコピー",
     &CEditorOptionPage2::m_copyQuotedName},
    {IDC_EDIT_OPT_AUTO_INDENT, u"自動インデント", &CEditorOptionPage2::m_autoIndent},
    {IDC_EDIT_OPT_DRAG_DROP_EDIT, u"Drag&&Dropで編集", &CEditorOptionPage2::m_dragDropEdit},
    {IDC_EDIT_OPT_TAB_AS_SPACE, u"Tabでスペースを挿入", &CEditorOptionPage2::m_tabAsSpace},
    {IDC_EDIT_OPT_ROW_COPY_AT_NO_SEL, u"選択範囲が無いときは，行全体をコピーする",
     &CEditorOptionPage2::m_rowCopyAtNoSel},
    {IDC_EDIT_OPT_CLEAR_AFTER_COPY, u"コピーしたら選択範囲を解除する",
     &CEditorOptionPage2::m_clearAfterCopy},
};

} // namespace

CEditorOptionPage2::CEditorOptionPage2() : COptionPage(269, 243, u"エディタ(2)")
{
}

void CEditorOptionPage2::OnCreateControls()
{
    OptionPageControls make(this, &m_controls);
    int row = 0;
    for (const EditorCheckSlot& check : kEditorChecks)
        make.Check(check.id, check.label, row++);
    // The row after the last box takes up the spare height, so the boxes stay together at the top.
    make.StretchRow(row);
    make.Finish();
}

void CEditorOptionPage2::DoDataExchange(CDataExchange* dx)
{
    for (const EditorCheckSlot& check : kEditorChecks)
        DDX_Check(dx, static_cast<int>(check.id), this->*check.value);
}
