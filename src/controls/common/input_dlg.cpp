// The input dialog's layout and its OK.
#include "controls/common/input_dlg.h"

#include "platform/base/message_box.h"

namespace {

// The buttons end at y 64; 10 more pixels give the bottom the same margin as the top and the
// sides.
constexpr int kClientHeight = 74;

} // namespace

CInputDlg::~CInputDlg()
{
    // The window has to go while the edit, the buttons and the font still exist, since members are
    // destroyed after this body.
    if (m_hWnd != nullptr)
        DestroyWindow();
}

BOOL CInputDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    SetWindowText(m_caption);
    m_font.CreatePointFont(90, u"ＭＳ ゴシック");
    CRect client;
    GetClientRect(&client);
    const int width = client.Width();
    const int middle = width / 2;
    m_edit.Create(WS_VISIBLE | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL,
                  CRect(10, 10, width - 10, 30), this, IDC_INPUT_EDIT);
    m_ok.Create(u"OK", WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON,
                CRect(middle - 90, 40, middle - 10, 64), this, IDOK);
    m_cancel.Create(u"CANCEL", WS_VISIBLE | WS_TABSTOP, CRect(middle + 10, 40, middle + 90, 64),
                    this, IDCANCEL);
    for (CDlgControl* control :
         {static_cast<CDlgControl*>(&m_edit), static_cast<CDlgControl*>(&m_ok),
          static_cast<CDlgControl*>(&m_cancel)})
        control->SetFont(&m_font);
    m_edit.SetWindowText(m_text);
    // SWP_NOMOVE makes the two zeros void, so only the size changes.
    SetWindowPos(nullptr, 0, 0, width, kClientHeight, SWP_NOMOVE | SWP_NOZORDER);
    return TRUE;
}

void CInputDlg::OnOK()
{
    // Read while the edit still has its window. Cancel does not come through here and leaves
    // m_text at the caller's initial text.
    m_text = CString(m_edit.GetWindowText());
    EndDialog(IDOK);
}
