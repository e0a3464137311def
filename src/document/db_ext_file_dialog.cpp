// The encoding file dialog: its four panels, filling them from the members and reading them
// back when a name is confirmed.
#include "document/db_ext_file_dialog.h"

#include "controls/common/combo_box_sink.h"
#include "platform/ui/dialog_layout.h"
#include "text/line_end.h"
#include "text/text_file.h"

// Adds a panel of encoding, line-end and output-option controls to a file dialog. UseTemplate has
// to come before the dialog runs, because the id it stores decides which controls OnCreateControls
// makes. OnInitDialog then copies the members into those controls, and OnFileNameOK copies the
// choices back once a name is confirmed. Both find controls by id and skip those the chosen panel
// lacks, so confirming a name leaves the members of absent controls as they were.
void CDBExtFileDialog::UseTemplate(int templateId)
{
    m_templateId = templateId;
    // The panel takes the size its controls need (OnCreateControls lays them out).
    m_panel = DialogTemplate();
    // m_ofn keeps the address of a member, so this object must stay alive and in place until the
    // dialog has closed.
    m_ofn.lpTemplate = &m_panel;
    m_ofn.Flags |= OFN_ENABLETEMPLATE;
}

CButton* CDBExtFileDialog::Check(UINT id) const
{
    return dynamic_cast<CButton*>(GetDlgItem(static_cast<int>(id)));
}

void CDBExtFileDialog::OnCreateControls()
{
    m_controls.clear();
    const CRect none(0, 0, 1, 1);
    DialogLayout layout(this);
    int row = 0;
    auto add = [&](std::unique_ptr<CWnd> control, int column, int rowSpan, int columnSpan) {
        // The layout takes the raw pointer before the move empties control; the window object
        // itself stays at the same address.
        layout.Add(control.get(), row, column, rowSpan, columnSpan);
        m_controls.push_back(std::move(control));
    };
    auto labelledCombo = [&](const WCHAR* text, UINT id) {
        auto label = std::make_unique<CStatic>();
        label->Create(text, WS_VISIBLE, none, this, static_cast<UINT>(-1));
        add(std::move(label), 0, 1, 1);
        auto combo = std::make_unique<CComboBox>();
        combo->Create(WS_VISIBLE | WS_TABSTOP | CBS_DROPDOWNLIST, none, this, id);
        add(std::move(combo), 1, 1, 1);
        ++row;
    };
    labelledCombo(u"文字コード", IDC_KANJI_CODE);
    if (m_templateId != IDD_FILE_OPEN_ENCODING)
        labelledCombo(u"改行コード", IDC_LINE_END);
    if (m_templateId == IDD_FILE_DOWNLOAD || m_templateId == IDD_FILE_GRID_SAVE) {
        const std::pair<const WCHAR*, UINT> checks[] = {
            {u"ダブルクォートを出力する", IDC_PUT_DQUOTE},
            {u"1行目にカラム名を出力する", IDC_PUT_COLUMN_NAME},
            {u"検索結果のみファイルに保存する", IDC_RESULT_ONLY}};
        // The results-only box is last in the array, so a count of 2 leaves it out.
        const int count = m_templateId == IDD_FILE_DOWNLOAD ? 3 : 2;
        auto group = std::make_unique<CButton>();
        group->Create(u"オプション", WS_VISIBLE | BS_GROUPBOX, none, this, static_cast<UINT>(-1));
        // The group box starts on the current row and spans one row more than the boxes: with 3
        // boxes it covers rows 2 to 5, and the boxes take rows 3 to 5.
        add(std::move(group), 0, count + 1, 2);
        for (int i = 0; i < count; ++i) {
            ++row;
            auto box = std::make_unique<CButton>();
            box->Create(checks[i].first, WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX, none, this,
                        checks[i].second);
            add(std::move(box), 1, 1, 1);
        }
    }
    layout.StretchColumn(1);
    layout.Apply();
}

BOOL CDBExtFileDialog::OnInitDialog()
{
    CFileDialog::OnInitDialog();
    // Without detection in the list an automatic preset cannot stand. This has to happen before
    // the combo boxes are filled, since they are filled from these two members.
    if (m_allowAuto == 0 && m_kanjiCode == KANJI_CODE_AUTO) {
        m_kanjiCode = KANJI_CODE_SJIS;
        m_lineEnd = LINE_END_CRLF;
    }
    if (auto* codes = dynamic_cast<CComboBox*>(GetDlgItem(IDC_KANJI_CODE))) {
        ComboBoxSink sink(codes);
        FillKanjiCodeCombo(sink, m_kanjiCode, m_allowAuto);
    }
    if (auto* ends = dynamic_cast<CComboBox*>(GetDlgItem(IDC_LINE_END))) {
        ComboBoxSink sink(ends);
        FillLineEndCombo(sink, m_lineEnd);
    }
    const std::pair<UINT, int> checks[] = {{IDC_PUT_DQUOTE, m_putDquote},
                                           {IDC_PUT_COLUMN_NAME, m_putColumnName},
                                           {IDC_RESULT_ONLY, m_resultOnly}};
    for (const auto& [id, value] : checks)
        if (CButton* box = Check(id))
            box->SetCheck(value ? BST_CHECKED : BST_UNCHECKED);
    return TRUE;
}

BOOL CDBExtFileDialog::OnFileNameOK()
{
    auto* codes = dynamic_cast<CComboBox*>(GetDlgItem(IDC_KANJI_CODE));
    // The code is the item's data, not its position in the list. Without a selection the member
    // keeps its value.
    if (codes != nullptr && codes->GetCurSel() >= 0)
        m_kanjiCode = static_cast<int>(codes->GetItemData(codes->GetCurSel()));
    auto* ends = dynamic_cast<CComboBox*>(GetDlgItem(IDC_LINE_END));
    if (ends != nullptr && ends->GetCurSel() >= 0)
        m_lineEnd = static_cast<int>(ends->GetItemData(ends->GetCurSel()));
    const std::pair<UINT, int*> checks[] = {{IDC_PUT_DQUOTE, &m_putDquote},
                                            {IDC_PUT_COLUMN_NAME, &m_putColumnName},
                                            {IDC_RESULT_ONLY, &m_resultOnly}};
    for (const auto& [id, member] : checks)
        if (CButton* box = Check(id))
            *member = box->GetCheck() == BST_CHECKED ? 1 : 0;
    // FALSE accepts the name and lets the dialog close.
    return FALSE;
}
