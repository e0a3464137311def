// The file-format dialog: two combo boxes filled by the text layer's fillers.
#include "document/file_format_dlg.h"

#include "controls/common/combo_box_sink.h"
#include "document/db_ext_file_dialog.h"
#include "platform/base/message_box.h"
#include "platform/ui/dialog_layout.h"
#include "text/text_file.h"

namespace {

// Builds the dialog in code: a template for the frame, controls created with a dummy rectangle,
// and a layout that gives them their real places. Each choice makes a round trip through an int
// member, which OnInitDialog passes to the combo's filler and OnOK overwrites with the selected
// entry's item data.
const DialogTemplate kFileFormatTemplate = [] {
    DialogTemplate t;
    t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
    t.title = u"ファイルフォーマットの設定";
    return t;
}();

void ReadChoice(const CComboBox& combo, int* member)
{
    // GetCurSel gives -1 without a selection, and the member then keeps its preset.
    if (combo.GetCurSel() >= 0)
        *member = static_cast<int>(combo.GetItemData(combo.GetCurSel()));
}

} // namespace

CFileFormatDlg::CFileFormatDlg() : CDialog(&kFileFormatTemplate)
{
}

CFileFormatDlg::~CFileFormatDlg()
{
    // Destroys the window while the control members still exist, as they are torn down only after
    // this body.
    if (m_hWnd != nullptr)
        DestroyWindow();
}

void CFileFormatDlg::OnCreateControls()
{
    const CRect none(0, 0, 1, 1);
    m_codeLabel.Create(u"文字コード", WS_VISIBLE, none, this, 0xFFFF);
    m_codes.Create(WS_VISIBLE | WS_TABSTOP | CBS_DROPDOWNLIST, none, this, IDC_KANJI_CODE);
    m_lineEndLabel.Create(u"改行コード", WS_VISIBLE, none, this, 0xFFFF);
    m_lineEnds.Create(WS_VISIBLE | WS_TABSTOP | CBS_DROPDOWNLIST, none, this, IDC_LINE_END);
    m_okButton.Create(u"OK", WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, none, this, IDOK);
    m_cancelButton.Create(u"キャンセル", WS_VISIBLE | WS_TABSTOP, none, this, IDCANCEL);
    DialogLayout layout(this);
    layout.Add(&m_codeLabel, 0, 0, 1, 1);
    layout.Add(&m_codes, 0, 1, 1, 1);
    layout.Add(&m_lineEndLabel, 1, 0, 1, 1);
    layout.Add(&m_lineEnds, 1, 1, 1, 1);
    layout.StretchColumn(1);
    layout.AddButtons({&m_okButton, &m_cancelButton});
    layout.Apply();
}

BOOL CFileFormatDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    ComboBoxSink codes(&m_codes);
    FillKanjiCodeCombo(codes, m_kanjiCode, 0);
    ComboBoxSink lineEnds(&m_lineEnds);
    FillLineEndCombo(lineEnds, m_lineEnd);
    return TRUE;
}

void CFileFormatDlg::OnOK()
{
    // Both choices are read before the base class closes the dialog.
    ReadChoice(m_codes, &m_kanjiCode);
    ReadChoice(m_lineEnds, &m_lineEnd);
    CDialog::OnOK();
}
