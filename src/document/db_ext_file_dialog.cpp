// The encoding file dialog: its four panels, filling them from the members and reading them
// back when a name is confirmed.
#include "document/db_ext_file_dialog.h"

#include "text/item_sink.h"
#include "text/line_end.h"
#include "text/text_file.h"

namespace {

// The text layer fills combo boxes through this sink.
class ComboSink : public ComboItemSink {
public:
    explicit ComboSink(CComboBox* combo) : m_combo(combo) {}
    int AddItem(const WCHAR* text, DWORD_PTR data) override
    {
        int index = m_combo->AddString(text);
        m_combo->SetItemData(index, data);
        return index;
    }
    void SetCurSel(int index) override { m_combo->SetCurSel(index); }

private:
    CComboBox* m_combo;
};

constexpr int kRowHeight = 24;
constexpr int kLabelWidth = 90;
constexpr int kComboWidth = 180;
constexpr int kCheckWidth = 320;

} // namespace

void CDBExtFileDialog::UseTemplate(int templateId)
{
    m_templateId = templateId;
    const bool options = templateId == IDD_FILE_DOWNLOAD || templateId == IDD_FILE_GRID_SAVE;
    const int rows = (templateId == IDD_FILE_OPEN_ENCODING ? 1 : 2) +
                     (options ? (templateId == IDD_FILE_DOWNLOAD ? 4 : 3) : 0);
    m_panel = DialogTemplate();
    m_panel.cx = 200;
    m_panel.cy = static_cast<short>(rows * 14);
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
    int y = 0;
    auto label = [&](const WCHAR* text) {
        auto control = std::make_unique<CStatic>();
        control->Create(text, WS_VISIBLE, CRect(0, y + 4, kLabelWidth, y + kRowHeight), this,
                        static_cast<UINT>(-1));
        m_controls.push_back(std::move(control));
    };
    auto combo = [&](UINT id) {
        auto control = std::make_unique<CComboBox>();
        control->Create(WS_VISIBLE | WS_TABSTOP | CBS_DROPDOWNLIST,
                        CRect(kLabelWidth, y, kLabelWidth + kComboWidth, y + kRowHeight - 2), this,
                        id);
        m_controls.push_back(std::move(control));
        y += kRowHeight;
    };
    auto check = [&](const WCHAR* text, UINT id) {
        auto control = std::make_unique<CButton>();
        control->Create(text, WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX,
                        CRect(10, y, 10 + kCheckWidth, y + kRowHeight - 2), this, id);
        m_controls.push_back(std::move(control));
        y += kRowHeight;
    };
    label(u"文字コード");
    combo(IDC_KANJI_CODE);
    if (m_templateId == IDD_FILE_OPEN_ENCODING)
        return;
    label(u"改行コード");
    combo(IDC_LINE_END);
    if (m_templateId != IDD_FILE_DOWNLOAD && m_templateId != IDD_FILE_GRID_SAVE)
        return;
    auto group = std::make_unique<CButton>();
    const int groupRows = m_templateId == IDD_FILE_DOWNLOAD ? 3 : 2;
    group->Create(u"オプション", WS_VISIBLE | BS_GROUPBOX,
                  CRect(0, y, kCheckWidth + 20, y + (groupRows + 1) * kRowHeight), this,
                  static_cast<UINT>(-1));
    m_controls.push_back(std::move(group));
    y += kRowHeight;
    check(u"ダブルクォートを出力する", IDC_PUT_DQUOTE);
    check(u"1行目にカラム名を出力する", IDC_PUT_COLUMN_NAME);
    if (m_templateId == IDD_FILE_DOWNLOAD)
        check(u"検索結果のみファイルに保存する", IDC_RESULT_ONLY);
}

BOOL CDBExtFileDialog::OnInitDialog()
{
    CFileDialog::OnInitDialog();
    if (m_allowAuto == 0 && m_kanjiCode == KANJI_CODE_AUTO) {
        m_kanjiCode = KANJI_CODE_SJIS;
        m_lineEnd = LINE_END_CRLF;
    }
    if (auto* codes = dynamic_cast<CComboBox*>(GetDlgItem(IDC_KANJI_CODE))) {
        ComboSink sink(codes);
        FillKanjiCodeCombo(sink, m_kanjiCode, m_allowAuto);
    }
    if (auto* ends = dynamic_cast<CComboBox*>(GetDlgItem(IDC_LINE_END))) {
        ComboSink sink(ends);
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
    return FALSE;
}
