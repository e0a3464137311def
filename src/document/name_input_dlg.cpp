// The name dialog: one edit field, OK enabled while it holds a name.
#include "document/name_input_dlg.h"

#include "platform/base/message_box.h"
#include "platform/ui/ddx.h"
#include "platform/ui/dialog_layout.h"

namespace {

const DialogTemplate kNameInputTemplate = [] {
    DialogTemplate t;
    t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
    t.title = u"ダイアログ";
    return t;
}();

} // namespace

BEGIN_MESSAGE_MAP(CNameInputDlg, CDialog)
ON_CONTROL(EN_CHANGE, IDC_NAME_INPUT, OnNameChange)
END_MESSAGE_MAP()

CNameInputDlg::CNameInputDlg() : CDialog(&kNameInputTemplate)
{
}

CNameInputDlg::~CNameInputDlg()
{
    // The window is destroyed while the edit field and buttons are still alive; the base
    // destructor runs only after these members are gone.
    if (m_hWnd != nullptr)
        DestroyWindow();
}

void CNameInputDlg::OnCreateControls()
{
    // The controls start with a 1 by 1 placeholder rectangle; the layout below gives them their
    // places.
    const CRect none(0, 0, 1, 1);
    m_edit.Create(WS_VISIBLE | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, none, this, IDC_NAME_INPUT);
    m_okButton.Create(u"OK", WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, none, this, IDOK);
    m_cancelButton.Create(u"キャンセル", WS_VISIBLE | WS_TABSTOP, none, this, IDCANCEL);
    DialogLayout layout(this);
    layout.Add(&m_edit, 0, 0);
    layout.StretchColumn(0);
    layout.AddButtons({&m_okButton, &m_cancelButton});
    layout.Apply();
}

void CNameInputDlg::DoDataExchange(CDataExchange* dx)
{
    DDX_Text(dx, IDC_NAME_INPUT, m_name);
    DDV_MaxChars(dx, m_name, kNameInputMax);
}

BOOL CNameInputDlg::OnInitDialog()
{
    SetWindowText(m_caption);
    m_edit.SetLimitText(kNameInputMax);
    // The base call moves m_name into the field through DoDataExchange, so a name the caller set
    // beforehand is shown, and OK then starts enabled.
    CDialog::OnInitDialog();
    m_okButton.EnableWindow(!m_name.IsEmpty());
    return TRUE;
}

void CNameInputDlg::OnNameChange()
{
    // m_name still holds the text from before the edit until this transfer, so the button's state
    // has to be set after it.
    UpdateData(TRUE);
    m_okButton.EnableWindow(!m_name.IsEmpty());
}
