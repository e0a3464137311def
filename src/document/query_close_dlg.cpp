// The close query of a group close: its controls and its five answers.
#include "document/query_close_dlg.h"

#include "platform/base/message_box.h"
#include "platform/ui/ddx.h"
#include "platform/ui/dialog_layout.h"

namespace {

// The template supplies only the frame and caption; OnCreateControls adds the children and lets
// the layout place them. Yes, no, save all and save none go through Answer, which stores the code
// and ends the dialog with IDOK, so a caller has to test DoModal before it reads m_result.
const DialogTemplate kQueryCloseTemplate = [] {
    DialogTemplate t;
    t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
    t.title = kAppTitle;
    return t;
}();

} // namespace

BEGIN_MESSAGE_MAP(CQueryCloseDlg, CDialog)
ON_COMMAND(IDNO, OnNo)
ON_COMMAND(IDC_QUERY_CLOSE_SAVE_ALL, OnSaveAll)
ON_COMMAND(IDC_QUERY_CLOSE_SAVE_NONE, OnSaveNone)
END_MESSAGE_MAP()

CQueryCloseDlg::CQueryCloseDlg() : CDialog(&kQueryCloseTemplate)
{
}

CQueryCloseDlg::~CQueryCloseDlg()
{
    // Destroys a window that is still open while the control members exist, since they are
    // destructed only after this body.
    if (m_hWnd != nullptr)
        DestroyWindow();
}

void CQueryCloseDlg::OnCreateControls()
{
    // A placeholder size for creation; the layout applied at the end sets the real positions.
    const CRect none(0, 0, 1, 1);
    // The warning sign stands where the platform's exclamation icon would.
    m_icon.Create(u"⚠", WS_VISIBLE, none, this, IDC_QUERY_CLOSE_ICON);
    m_text.Create(u"", WS_VISIBLE, none, this, IDC_QUERY_CLOSE_TEXT);
    // Yes carries IDOK, so it arrives in OnOK, which turns it into IDYES.
    m_yes.Create(u"はい(&Y)", WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, none, this, IDOK);
    m_no.Create(u"いいえ(&N)", WS_VISIBLE | WS_TABSTOP, none, this, IDNO);
    m_saveAll.Create(u"すべて保存", WS_VISIBLE | WS_TABSTOP, none, this, IDC_QUERY_CLOSE_SAVE_ALL);
    m_saveNone.Create(u"すべて保存しない", WS_VISIBLE | WS_TABSTOP, none, this,
                      IDC_QUERY_CLOSE_SAVE_NONE);
    m_cancel.Create(u"キャンセル", WS_VISIBLE | WS_TABSTOP, none, this, IDCANCEL);
    DialogLayout layout(this);
    layout.Add(&m_icon, 0, 0);
    layout.Add(&m_text, 0, 1);
    layout.StretchColumn(1);
    layout.AddButtons({&m_yes, &m_no, &m_saveAll, &m_saveNone, &m_cancel});
    layout.Apply();
}

void CQueryCloseDlg::DoDataExchange(CDataExchange* dx)
{
    DDX_Text(dx, IDC_QUERY_CLOSE_TEXT, m_message);
}

void CQueryCloseDlg::Answer(int result)
{
    m_result = result;
    EndDialog(IDOK);
}

void CQueryCloseDlg::OnOK()
{
    Answer(IDYES);
}

void CQueryCloseDlg::OnNo()
{
    Answer(IDNO);
}

void CQueryCloseDlg::OnSaveAll()
{
    Answer(IDC_QUERY_CLOSE_SAVE_ALL);
}

void CQueryCloseDlg::OnSaveNone()
{
    Answer(IDC_QUERY_CLOSE_SAVE_NONE);
}

void CQueryCloseDlg::OnCancel()
{
    // m_result keeps its earlier value here, 0 in a new dialog.
    EndDialog(IDCANCEL);
}
